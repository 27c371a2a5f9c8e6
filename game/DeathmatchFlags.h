// The nineteen deathmatch flags with their bits, and the dmflags sum of the ticked ones.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace game {

struct DeathmatchFlag {
    const char* Name;     // check box name and stored value name
    const char* Caption;
    const char* Hint;
    std::uint32_t Bit;
    bool TickedAtDesign;  // also what the start-up reset stores: "1" or "0"
};

// In order of increasing bits: the dialog's left column, then its right column.
extern const std::array<DeathmatchFlag, 19> kDeathmatchFlags;

// The sum of the bits of the rows for which ticked(row) is true.
std::uint32_t DmflagsSum(const std::function<bool(const DeathmatchFlag&)>& ticked);

}  // namespace game
