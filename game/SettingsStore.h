// The Settings store: the one key of the launcher, its value names, the reading rule and the start-up reset.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "os/KeyStore.h"

namespace game {

// Value names, each written once; the names are those of the controls whose state they hold.
namespace Value {
inline constexpr char Quakelocation[] = "Quakelocation";
inline constexpr char Nohealth[] = "Nohealth";
inline constexpr char Nopowerups[] = "Nopowerups";
inline constexpr char Weaponsstay[] = "Weaponsstay";
inline constexpr char Nofallingdamage[] = "Nofallingdamage";
inline constexpr char Instantpowerups[] = "Instantpowerups";
inline constexpr char Samemap[] = "Samemap";
inline constexpr char Teamsbyskin[] = "Teamsbyskin";
inline constexpr char Teamsbymodel[] = "Teamsbymodel";
inline constexpr char Nofriendlyfire[] = "Nofriendlyfire";
inline constexpr char Spawnfurthest[] = "Spawnfurthest";
inline constexpr char Forcerespawn[] = "Forcerespawn";
inline constexpr char Noarmour[] = "Noarmour";
inline constexpr char Allowexit[] = "Allowexit";
inline constexpr char Infiniteammo[] = "Infiniteammo";
inline constexpr char Quaddrop[] = "Quaddrop";
inline constexpr char Fixedfov[] = "Fixedfov";
inline constexpr char CTFforcedjoin[] = "CTFforcedjoin";
inline constexpr char Armourprotect[] = "Armourprotect";
inline constexpr char CTFnotechpowerups[] = "CTFnotechpowerups";
inline constexpr char Total[] = "Total";
inline constexpr char Fragbar[] = "Fragbar";
inline constexpr char Fragcheckbox[] = "Fragcheckbox";
inline constexpr char Timebar[] = "Timebar";
inline constexpr char Timecheckbox[] = "Timecheckbox";
}  // namespace Value

inline constexpr char kSettingsKeyPath[] = "SOFTWARE\\Kestrix\\Settings";
// Stored under Quakelocation: no game directory has been given.
inline constexpr char kLocationSentinel[] = " ";

struct ResetWrite {
    const char* Name;
    const char* Text;
};
// The start-up reset: these twenty-four writes, in this order.
extern const std::array<ResetWrite, 24> kResetTable;

// One short-lived use of the key: Open, reads and writes, Close. The destructor closes a store
// left open by a failure, so the writes made before it are kept; a failure of that close is
// dropped in favour of the failure already on its way.
class SettingsStore {
public:
    SettingsStore() = default;
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    void Open();
    // The stored text, or the default only when no value of that name exists.
    std::string ReadValue(const std::string& name, const std::string& defaultText);
    void WriteValue(const std::string& name, const std::string& text);
    void Close();

private:
    std::unique_ptr<os::KeyHandle> key_;
};

// Open, the twenty-four writes of kResetTable, Close.
void ResetGameplayValues();

}  // namespace game
