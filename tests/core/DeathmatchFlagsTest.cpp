// The deathmatch flag table's invariants, its agreement with the start-up reset, and the dmflags sum.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "game/DeathmatchFlags.h"
#include "game/SettingsStore.h"

namespace kestrix {

using namespace game;
namespace {

// Pins the flag table down in stages: the bits and their order, the design state against the reset
// text, then each flag against the store's kResetTable. With those fixed, the last test can check
// DmflagsSum against sums written out as plain numbers. The bits step from 0x8000 to 0x20000,
// leaving out 0x10000.
TEST(DeathmatchFlagsTest, BitsAreTheGameBitsInIncreasingOrderWithoutSixtyFiveThousand) {
    const std::uint32_t expected[] = {0x1,   0x2,   0x4,    0x8,    0x10,   0x20,   0x40,
                                      0x80,  0x100, 0x200,  0x400,  0x800,  0x1000, 0x2000,
                                      0x4000, 0x8000, 0x20000, 0x40000, 0x80000};
    ASSERT_EQ(kDeathmatchFlags.size(), std::size(expected));
    for (std::size_t i = 0; i < kDeathmatchFlags.size(); ++i) {
        EXPECT_EQ(kDeathmatchFlags[i].Bit, expected[i]) << kDeathmatchFlags[i].Name;
    }
}

// The store's reset, in its own order, and this table are written separately; a flag renamed
// or reset differently in one of them would silently store a value the dialog never loads.
TEST(DeathmatchFlagsTest, EveryFlagIsResetUnderItsOwnNameToItsDesignState) {
    for (const auto& flag : kDeathmatchFlags) {
        int found = 0;
        for (const auto& write : kResetTable) {
            if (std::strcmp(write.Name, flag.Name) == 0) {
                ++found;
                EXPECT_STREQ(write.Text, flag.TickedAtDesign ? "1" : "0") << flag.Name;
            }
        }
        EXPECT_EQ(found, 1) << flag.Name;
    }
}

TEST(DeathmatchFlagsTest, SumOfTickedRows) {
    // Builds a predicate that ticks one row, comparing the text of the names and not their
    // addresses.
    const auto named = [](const char* name) {
        return [name](const DeathmatchFlag& flag) { return std::strcmp(flag.Name, name) == 0; };
    };
    struct Case {
        const char* What;
        std::function<bool(const DeathmatchFlag&)> Ticked;
        std::uint32_t Sum;
    };
    // All nineteen give 983039 = 1048575 - 65536: twenty low bits set, less the omitted one.
    const Case cases[] = {
        {"none", [](const DeathmatchFlag&) { return false; }, 0},
        {"the design state", [](const DeathmatchFlag& flag) { return flag.TickedAtDesign; }, 532},
        {"all nineteen", [](const DeathmatchFlag&) { return true; }, 983039},
        {"CTF forced join alone", named(Value::CTFforcedjoin), 131072},
        {"Fixed FOV alone", named(Value::Fixedfov), 32768},
        {"No Health alone", named(Value::Nohealth), 1},
        {"CTF no tech powerups alone", named(Value::CTFnotechpowerups), 524288},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DmflagsSum(c.Ticked), c.Sum) << c.What;
    }
    // Even with every row ticked the omitted bit stays clear.
    EXPECT_EQ(DmflagsSum([](const DeathmatchFlag&) { return true; }) & 0x10000u, 0u);
}

}  // namespace
}  // namespace kestrix
