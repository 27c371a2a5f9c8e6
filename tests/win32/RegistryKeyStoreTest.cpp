// The Settings store on the real registry of a throwaway wine prefix: the shared cases, raw data, the key's life.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/SettingsBackendFixture.h"
#include "os/Failure.h"
#include "game/SettingsStore.h"
#include "tests/win32/Win32TestSupport.h"

namespace kestrix::test {

using namespace game;
namespace {

using os::RawValue;
using win32test::PutRawValue;
using win32test::RawValueOf;

// REG_MULTI_SZ is left out on purpose of the zero handling below: its data passes through PutRaw
// and Peek unchanged.
bool IsStringType(std::uint32_t type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// The registry keeps strings with a terminating zero (and wine adds one when reading a string
// stored without it), while the shared cases speak of the bytes before it: string data gains
// one zero on the way in and loses one on the way out. The raw bytes themselves are checked
// by the tests further down.
class RegistrySettingsBackend : public SettingsBackend {
public:
    // Each backend starts without the key, so values left by an earlier case cannot leak into this
    // one. The check is repeated here because the backend is also made when the test is being
    // skipped, and outside the throwaway prefix the key must stay untouched.
    RegistrySettingsBackend() {
        if (win32test::InThrowawayPrefix()) win32test::DeleteKestrixKey();
    }
    ~RegistrySettingsBackend() override {
        if (win32test::InThrowawayPrefix()) win32test::DeleteKestrixKey();
    }
    os::KeyStore& Store() override { return os::NativeUserKeyStore(); }
    void PutRaw(const std::string& name, const RawValue& value) override {
        // Empty string data stays at zero bytes, so a shared case can still store a value with no
        // data at all. "20" goes in as three bytes, "" as none.
        const bool terminate = IsStringType(value.Type) && !value.Data.empty();
        PutRawValue(name, value.Type, terminate ? value.Data + '\0' : value.Data);
    }
    std::optional<RawValue> Peek(const std::string& name) override {
        auto value = RawValueOf(name);
        // One zero at most comes off, so data ending in two keeps one. A lone zero comes back as
        // "", the same as data of no bytes; the raw tests below tell the two apart.
        if (value && IsStringType(value->Type) && !value->Data.empty() && value->Data.back() == '\0') {
            value->Data.pop_back();
        }
        return value;
    }
};

// GTEST_SKIP returns from this function only. The caller runs on, so whatever follows the call
// must do no harm outside the prefix.
void SkipOutsideThrowawayPrefix() {
    if (!win32test::InThrowawayPrefix()) GTEST_SKIP() << "wipes HKEY_CURRENT_USER\\SOFTWARE\\Kestrix: runs under wine only";
}

const BackendMaker kRegistryBackend{"Registry", [] {
                                        SkipOutsideThrowawayPrefix();
                                        return std::make_unique<RegistrySettingsBackend>();
                                    }};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Registry, SettingsReadingTest,
                         testing::Combine(testing::Values(kRegistryBackend), testing::ValuesIn(ReadingCases())),
                         ReadingTestName);
INSTANTIATE_TEST_SUITE_P(Registry, SettingsBackendTest, testing::Values(kRegistryBackend), BackendTestName);

namespace {

using RegistryStoreTest = win32test::RegistryTest;

// The default is a text that no case stores, so a row expecting "" fails if an empty value is
// taken for a missing one.
std::string Read(const std::string& name, const std::string& defaultText = "dflt") {
    SettingsStore store;
    store.Open();
    std::string text = store.ReadValue(name, defaultText);
    store.Close();
    return text;
}

struct RawCase {
    const char* Label;
    DWORD Type;
    // A std::string, since the data may hold zero bytes. Rows that need them give the length:
    // "%TEMP%\0" with 7 is six characters and the zero.
    std::string Data;
    std::string Read;  // "!" followed by the failure's message when it fails
};

TEST_F(RegistryStoreTest, ReadingRuleOverRawRegistryData) {
    const std::string longText(100000, 'q');
    const RawCase cases[] = {
        {"string without terminating zero", REG_SZ, "C:\\Games\\Quake2", "C:\\Games\\Quake2"},
        {"string of a zero alone", REG_SZ, std::string(1, '\0'), ""},
        {"empty string data", REG_SZ, "", ""},
        {"expandable of a set variable stays unexpanded", REG_EXPAND_SZ, "%SystemRoot%\\q2", "%SystemRoot%\\q2"},
        {"expandable with its zero", REG_EXPAND_SZ, std::string("%TEMP%\0", 7), "%TEMP%"},
        {"bytes above 127 in the ANSI code page", REG_SZ, std::string("Qu\xe4ke \xff\0", 8), "Qu\xe4ke \xff"},
        {"long string, longer than any first guess", REG_SZ, longText + '\0', longText},
        {"empty dword", REG_DWORD, "", ""},
        {"empty binary", REG_BINARY, "", ""},
        {"dword", REG_DWORD, std::string("\x01\0\0\0", 4), "!Invalid data type for 'Quakelocation'"},
        {"binary", REG_BINARY, "q2", "!Invalid data type for 'Quakelocation'"},
        {"multi-string", REG_MULTI_SZ, std::string("a\0b\0\0", 5), "!Invalid data type for 'Quakelocation'"},
        {"qword", REG_QWORD, std::string(8, '\x02'), "!Invalid data type for 'Quakelocation'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        PutRawValue(game::Value::Quakelocation, c.Type, c.Data);
        // A row that should fail but reads well still mismatches, because the "!" is put before
        // whatever FailureOf returns. An empty expectation is fine here: index 0 of an empty
        // std::string is the zero character.
        const std::string read =
            c.Read[0] == '!' ? "!" + win32test::FailureOf([] { Read(game::Value::Quakelocation); })
                             : Read(game::Value::Quakelocation);
        // Only the first 200 characters are compared, to keep a failure of the 100000-character
        // row printable; the size check below catches a cut or lengthened text.
        EXPECT_EQ(read.substr(0, 200), c.Read.substr(0, 200));
        EXPECT_EQ(read.size(), c.Read.size());
    }
}

TEST_F(RegistryStoreTest, WritesAreRegSzWithTheirTerminatingZeroOverAnyOldType) {
    // Values of other types are planted first, so the writes must change the type as well as the
    // data.
    PutRawValue(game::Value::Fragbar, REG_DWORD, std::string("\x14\0\0\0", 4));
    PutRawValue(game::Value::Total, REG_BINARY, "\x01\x02");
    const std::string location = "C:\\Spiele\\Qu\xe4ke 2\\";
    {
        SettingsStore store;
        store.Open();
        store.WriteValue(game::Value::Fragbar, "20");
        store.WriteValue(game::Value::Total, "");
        store.WriteValue(game::Value::Quakelocation, location);
        store.Close();
    }
    EXPECT_EQ(RawValueOf(game::Value::Fragbar), (RawValue{REG_SZ, std::string("20\0", 3)}));
    // Written empty text is one zero byte, not empty data.
    EXPECT_EQ(RawValueOf(game::Value::Total), (RawValue{REG_SZ, std::string(1, '\0')}));
    EXPECT_EQ(RawValueOf(game::Value::Quakelocation), (RawValue{REG_SZ, location + '\0'}));
    // The A functions hand the user's code page bytes through unchanged both ways.
    EXPECT_EQ(Read(game::Value::Quakelocation), location);
    EXPECT_EQ(Read(game::Value::Total), "");
}

TEST_F(RegistryStoreTest, FirstStartCreatesTheKeyWithTheTwentyFourValuesOnly) {
    ASSERT_FALSE(win32test::KeyExists(win32test::kKestrixKey));
    ResetGameplayValues();
    std::vector<std::string> names = win32test::ValueNames();
    std::vector<std::string> expected;
    // The expected names come from the reset table itself, so a row added there is expected here
    // too. Both lists are sorted because the comparison goes by position, and it catches missing
    // and extra values alike.
    for (const auto& write : kResetTable) expected.push_back(write.Name);
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST_F(RegistryStoreTest, ClosedOrUnopenableKeyFailsEachReadAndWriteWithItsName) {
    auto closed = os::NativeUserKeyStore().OpenOrCreate(kSettingsKeyPath);
    closed->SetString(game::Value::Total, "5");
    closed->Close();
    // A second Close must do nothing.
    closed->Close();
    // A key name longer than the registry allows can be neither opened nor created.
    auto unopenable = os::NativeUserKeyStore().OpenOrCreate("SOFTWARE\\" + std::string(300, 'k'));
    // OpenOrCreate reports no failure for the unopenable key; it shows only at each Query or
    // SetString, with the value's name in the message.
    for (auto* key : {closed.get(), unopenable.get()}) {
        EXPECT_EQ(win32test::FailureOf([&] { key->Query(game::Value::Total); }), "Failed to get data for 'Total'");
        EXPECT_EQ(win32test::FailureOf([&] { key->SetString(game::Value::Total, "6"); }),
                  "Failed to set data for 'Total'");
    }
    // The "5" written before the close is still there, so neither failed write of "6" reached the
    // registry.
    EXPECT_EQ(RawValueOf(game::Value::Total), (RawValue{REG_SZ, std::string("5\0", 2)}));
}

}  // namespace
}  // namespace kestrix::test
