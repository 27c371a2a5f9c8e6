// The Settings store on any backend: the reading rule, the start-up reset, failures and the store's lifetime.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SettingsBackendFixture.h"
#include "os/Failure.h"
#include "os/memory/MemoryKeyStore.h"
#include "game/SettingsStore.h"

namespace kestrix::test {

using namespace game;
namespace {

using os::RawValue;
namespace Type = os::ValueType;

// The reset's writes as the start-up reset lays them down: these names, in this order, and
// only Weaponsstay, Instantpowerups and Spawnfurthest set to "1".
const std::vector<os::memory::MemoryKeyStore::Write> kExpectedReset = {
    {"Nohealth", "0"},     {"Nopowerups", "0"},    {"Weaponsstay", "1"},       {"Nofallingdamage", "0"},
    {"Instantpowerups", "1"}, {"Samemap", "0"},    {"Teamsbyskin", "0"},       {"Teamsbymodel", "0"},
    {"Nofriendlyfire", "0"}, {"Forcerespawn", "0"}, {"Spawnfurthest", "1"},    {"Noarmour", "0"},
    {"Allowexit", "0"},    {"Infiniteammo", "0"},  {"Quaddrop", "0"},          {"Fixedfov", "0"},
    {"CTFforcedjoin", "0"}, {"Armourprotect", "0"}, {"CTFnotechpowerups", "0"}, {"Total", "0"},
    {"Fragbar", "0"},      {"Fragcheckbox", "0"},  {"Timebar", "0"},           {"Timecheckbox", "0"},
};

// Reads with a store of its own and hands back the failure's text. There is no Close, so the key
// is released by the destructor on return.
std::string ReadFailure(const std::string& name) {
    SettingsStore store;
    // Outside the lambda on purpose: a failure to open escapes to the test instead of passing for
    // a failure to read.
    store.Open();
    return FailureOf([&] { store.ReadValue(name, "dflt"); });
}

// Forwards the backend interface to a memory store that it owns, so destroying the backend also
// drops all its values.
class MemorySettingsBackend : public SettingsBackend {
public:
    os::KeyStore& Store() override { return store_; }
    void PutRaw(const std::string& name, const RawValue& value) override { store_.PutRaw(name, value); }
    std::optional<RawValue> Peek(const std::string& name) override { return store_.Peek(name); }

private:
    os::memory::MemoryKeyStore store_;
};

// Makes a new backend at each call, so no test sees values left by another.
const BackendMaker kMemoryBackend{"Memory", [] { return std::make_unique<MemorySettingsBackend>(); }};

}  // namespace

// Shared with the other backends' instantiations.
TEST_P(SettingsReadingTest, ReadsEachStoredKind) {
    const ReadingCase& c = std::get<1>(GetParam());
    // The "Missing" case stores nothing, which is how the default comes to be read.
    if (c.Stored) Backend().PutRaw(Value::Quakelocation, *c.Stored);
    // Tests whether a text is expected, not whether it is empty: an empty Dword reads as "" and
    // takes this branch, while a Dword of four bytes has no reading and must fail.
    if (c.Read) {
        SettingsStore store;
        store.Open();
        EXPECT_EQ(store.ReadValue(Value::Quakelocation, "dflt"), *c.Read);
        store.Close();
    } else {
        EXPECT_EQ(ReadFailure(Value::Quakelocation), "Invalid data type for 'Quakelocation'");
    }
    // Reading changes nothing.
    EXPECT_EQ(Backend().Peek(Value::Quakelocation), c.Stored);
}

TEST_P(SettingsBackendTest, ResetOnAnEmptyStoreWritesTheTwentyFourTexts) {
    ResetGameplayValues();
    for (const auto& write : kExpectedReset) EXPECT_EQ(Backend().Peek(write.Name), (RawValue{Type::String, write.Text})) << write.Name;
    // The location is not one of the reset's values, so an empty store stays without one.
    EXPECT_EQ(Backend().Peek(Value::Quakelocation), std::nullopt);
}

// Each value first gets the opposite of its reset text, "0" where "1" is due and "1" elsewhere, so
// a write that the reset left out would show.
TEST_P(SettingsBackendTest, ResetOverAGameplayOkRestoresTheTextsAndKeepsTheLocation) {
    // What a gameplay OK leaves, plus values of other types that some other program left.
    for (const auto& write : kExpectedReset) Backend().PutRaw(write.Name, {Type::String, write.Text[0] == '1' ? "0" : "1"});
    // Names ignore case, so this replaces the "Total" put by the loop instead of adding a second
    // value.
    Backend().PutRaw("TOTAL", {Type::String, "532"});
    // The four bytes are 20 in little-endian order. The reset must change the type as well as the
    // data, or the comparison below fails.
    Backend().PutRaw(Value::Fragbar, {Type::Dword, Bytes("\x14\0\0\0", 4)});
    Backend().PutRaw(Value::Timebar, {Type::Binary, "\x01"});
    Backend().PutRaw(Value::Quakelocation, {Type::String, "C:\\Games\\Quake 2\\"});

    ResetGameplayValues();

    for (const auto& write : kExpectedReset) EXPECT_EQ(Backend().Peek(write.Name), (RawValue{Type::String, write.Text})) << write.Name;
    EXPECT_EQ(Backend().Peek(Value::Quakelocation), (RawValue{Type::String, "C:\\Games\\Quake 2\\"}));
    SettingsStore store;
    store.Open();
    // The defaults here and on the next read differ from the expected texts, so a missing value
    // cannot pass for a reset one.
    EXPECT_EQ(store.ReadValue(Value::Weaponsstay, "Error"), "1");
    EXPECT_EQ(store.ReadValue(Value::Total, ""), "0");
    store.Close();
}

TEST_P(SettingsBackendTest, WriteReplacesAValueOfAnyTypeWhateverTheCaseOfItsName) {
    // Stored in capitals, written as Value::Fragbar and read as "fragBAR": all three must reach
    // the same value.
    Backend().PutRaw("FRAGBAR", {Type::Dword, Bytes("\x05\0\0\0", 4)});
    SettingsStore store;
    store.Open();
    store.WriteValue(Value::Fragbar, "20");
    store.WriteValue(Value::Quakelocation, "");
    EXPECT_EQ(store.ReadValue("fragBAR", "dflt"), "20");
    // The empty text exists: it reads as itself, not as the default.
    EXPECT_EQ(store.ReadValue(Value::Quakelocation, "dflt"), "");
    store.Close();
    EXPECT_EQ(Backend().Peek(Value::Fragbar), (RawValue{Type::String, "20"}));
    EXPECT_EQ(Backend().Peek(Value::Quakelocation), (RawValue{Type::String, ""}));
}

TEST_P(SettingsBackendTest, WritesBeforeAFailureAreKeptByTheDestructor) {
    try {
        SettingsStore store;
        store.Open();
        store.WriteValue(Value::Fragbar, "7");
        // Leaves the block without a Close, so only the destructor, run as the exception unwinds,
        // ends the store's use. The "7" must still be there afterwards.
        throw os::Failure("a later step failed");
    } catch (const os::Failure&) {
    }
    EXPECT_EQ(Backend().Peek(Value::Fragbar), (RawValue{Type::String, "7"}));
}

// Pairs the one backend with each reading case and names the tests from both, such as
// "Memory_Missing".
INSTANTIATE_TEST_SUITE_P(Memory, SettingsReadingTest,
                         testing::Combine(testing::Values(kMemoryBackend), testing::ValuesIn(ReadingCases())),
                         ReadingTestName);
INSTANTIATE_TEST_SUITE_P(Memory, SettingsBackendTest, testing::Values(kMemoryBackend), BackendTestName);

// What only the memory backend can show: the order of the writes and injected failures.
class SettingsStoreTest : public testing::Test {
protected:
    void SetUp() override { os::InstallUserKeyStore(&store_); }
    // Takes the pointer out before the fixture and its store_ are destroyed, so the installed
    // store never points to a dead object.
    void TearDown() override { os::InstallUserKeyStore(nullptr); }
    os::memory::MemoryKeyStore store_;
};

TEST_F(SettingsStoreTest, ResetIsOneOpeningOfTheKeyWithTheWritesInOrder) {
    ResetGameplayValues();
    // Compares the whole list, so order, names and texts must all match and no extra write may
    // appear.
    EXPECT_EQ(store_.Writes(), kExpectedReset);
    EXPECT_EQ(store_.OpenedPaths(), std::vector<std::string>{"SOFTWARE\\Kestrix\\Settings"});
    EXPECT_EQ(store_.Closes(), 1u);
    EXPECT_EQ(store_.OpenHandles(), 0u);
}

TEST_F(SettingsStoreTest, FailureAtTheNthWriteKeepsTheFirstNMinusOneAndReleasesTheKey) {
    // Covers the first, second, a middle and the last of the 24 writes.
    for (const std::size_t nth : {1u, 2u, 11u, 24u}) {
        SCOPED_TRACE(nth);
        // The rounds share one store, so its record of writes and its values must start afresh
        // each time.
        store_.Reset();
        // The reset never writes "9", so a value it did not reach stays recognisable. PutRaw does
        // not count as a write, or Writes() would not match below.
        for (const auto& write : kExpectedReset) store_.PutRaw(write.Name, {Type::String, "9"});
        store_.FailAtWrite(nth);
        EXPECT_EQ(FailureOf(ResetGameplayValues),
                  "Failed to set data for '" + std::string(kExpectedReset[nth - 1].Name) + "'");
        // For nth = 11 these are the first ten entries, and the failure names entry 10 counted
        // from zero, Spawnfurthest. For nth = 1 the list is empty.
        const std::vector<os::memory::MemoryKeyStore::Write> before(kExpectedReset.begin(), kExpectedReset.begin() + nth - 1);
        EXPECT_EQ(store_.Writes(), before);
        // Starts at the failed entry itself: a failed write must leave the old value in place.
        for (std::size_t i = nth - 1; i < kExpectedReset.size(); ++i)
            EXPECT_EQ(store_.Peek(kExpectedReset[i].Name), (RawValue{Type::String, "9"})) << kExpectedReset[i].Name;
        EXPECT_EQ(store_.OpenHandles(), 0u);
    }
}

TEST_F(SettingsStoreTest, BackendFailuresReachTheCallerUnchanged) {
    store_.FailQuery(Value::Quakelocation);
    // The injected failure matches the name in any case, while the message keeps the caller's
    // spelling.
    EXPECT_EQ(ReadFailure("quakelocation"), "Failed to get data for 'quakelocation'");
    store_.FailSet(Value::Total);
    SettingsStore store;
    store.Open();
    EXPECT_EQ(FailureOf([&] { store.WriteValue(Value::Total, "3"); }), "Failed to set data for 'Total'");
    // No value may appear from the failed write.
    EXPECT_EQ(store_.Peek(Value::Total), std::nullopt);
}

TEST_F(SettingsStoreTest, DestructorClosesAStoreLeftOpenAndDropsItsCloseFailure) {
    store_.FailClose("close failed");
    // Destructors are noexcept by default, so a close failure escaping from one would end the
    // whole test program, not just fail this check.
    EXPECT_NO_THROW({
        SettingsStore store;
        store.Open();
    });
    EXPECT_EQ(store_.Closes(), 1u);
    // The key counts as released even though its close failed.
    EXPECT_EQ(store_.OpenHandles(), 0u);

    // An explicit Close reports the failure, and the destructor does not close a second time.
    {
        SettingsStore store;
        store.Open();
        EXPECT_EQ(FailureOf([&] { store.Close(); }), "close failed");
    }
    // One close from the first block and one from the explicit Close; a retry by the destructor
    // would make it three.
    EXPECT_EQ(store_.Closes(), 2u);
}

TEST_F(SettingsStoreTest, ReadsAndWritesOfAClosedStoreFailWithTheValueName) {
    SettingsStore store;
    store.Open();
    store.Close();
    // Closing twice is allowed and must not reach the backend again, as the count of one at the
    // end shows.
    store.Close();
    // A closed store must fail rather than hand back the default, which would look like a missing
    // value.
    EXPECT_EQ(FailureOf([&] { store.ReadValue(Value::Total, ""); }), "Failed to get data for 'Total'");
    EXPECT_EQ(FailureOf([&] { store.WriteValue(Value::Total, "0"); }), "Failed to set data for 'Total'");
    EXPECT_EQ(store_.Closes(), 1u);
}

}  // namespace kestrix::test
