// The Settings store over whichever key store is installed: the reading rule, the reset table and the start-up reset.
#include "game/SettingsStore.h"

#include "os/Failure.h"

namespace game {

namespace {
constexpr char kInvalidDataType[] = "Invalid data type for '%s'";
}

const std::array<ResetWrite, 24> kResetTable = {{
    {Value::Nohealth, "0"},
    {Value::Nopowerups, "0"},
    {Value::Weaponsstay, "1"},
    {Value::Nofallingdamage, "0"},
    {Value::Instantpowerups, "1"},
    {Value::Samemap, "0"},
    {Value::Teamsbyskin, "0"},
    {Value::Teamsbymodel, "0"},
    {Value::Nofriendlyfire, "0"},
    {Value::Forcerespawn, "0"},
    {Value::Spawnfurthest, "1"},
    {Value::Noarmour, "0"},
    {Value::Allowexit, "0"},
    {Value::Infiniteammo, "0"},
    {Value::Quaddrop, "0"},
    {Value::Fixedfov, "0"},
    {Value::CTFforcedjoin, "0"},
    {Value::Armourprotect, "0"},
    {Value::CTFnotechpowerups, "0"},
    {Value::Total, "0"},
    {Value::Fragbar, "0"},
    {Value::Fragcheckbox, "0"},
    {Value::Timebar, "0"},
    {Value::Timecheckbox, "0"},
}};

SettingsStore::~SettingsStore() {
    if (!key_) return;
    try {
        key_->Close();
    } catch (const os::Failure&) {
        // A failure is already on its way out of the handler; it is the one the user sees.
    }
}

void SettingsStore::Open() {
    // A store opened twice keeps the writes of the first opening.
    if (key_) Close();
    key_ = os::UserKeyStore().OpenOrCreate(kSettingsKeyPath);
}

std::string SettingsStore::ReadValue(const std::string& name, const std::string& defaultText) {
    if (!key_) throw os::Failure(os::FormatMessage(os::kFailedToGetData, name));
    const auto stored = key_->Query(name);
    if (!stored) return defaultText;
    if (stored->Data.empty()) return std::string();
    if (stored->Type == os::ValueType::String || stored->Type == os::ValueType::ExpandString)
        return stored->Data.substr(0, stored->Data.find('\0'));
    throw os::Failure(os::FormatMessage(kInvalidDataType, name));
}

void SettingsStore::WriteValue(const std::string& name, const std::string& text) {
    if (!key_) throw os::Failure(os::FormatMessage(os::kFailedToSetData, name));
    key_->SetString(name, text);
}

void SettingsStore::Close() {
    // Let go of the handle first, so a failing close is not retried by the destructor.
    const auto key = std::move(key_);
    if (key) key->Close();
}

void ResetGameplayValues() {
    SettingsStore store;
    store.Open();
    for (const auto& write : kResetTable) store.WriteValue(write.Name, write.Text);
    store.Close();
}

}  // namespace game
