// The deathmatch flag table as data, and the dmflags sum of the ticked rows.
#include "game/DeathmatchFlags.h"

#include "game/SettingsStore.h"

namespace game {

// Bit 0x10000 is deliberately absent: the game gives it a meaning the launcher does not offer.
const std::array<DeathmatchFlag, 19> kDeathmatchFlags = {{
    {Value::Nohealth, "No Health", "Tick to remove all health packs", 0x1, false},
    {Value::Nopowerups, "No Powerups", "Tick to remove all power ups", 0x2, false},
    {Value::Weaponsstay, "Weapons Stay", "Tick to keep weapons after pick up", 0x4, true},
    {Value::Nofallingdamage, "No Falling Damage", "Tick to stop damage when falling", 0x8, false},
    {Value::Instantpowerups, "Instant Powerups", "Tick to enable instant powerups", 0x10, true},
    {Value::Samemap, "Same map", "Tick to enable same map", 0x20, false},
    {Value::Teamsbyskin, "Teams by skin", "Tick to enable teams by skin", 0x40, false},
    {Value::Teamsbymodel, "Teams by model", "Tick to enable teams by model", 0x80, false},
    {Value::Nofriendlyfire, "No Friendly Fire", "Tick to enable friendly fire", 0x100, false},
    {Value::Spawnfurthest, "Spawn furthest", "Tick to spawn far away from opponent", 0x200, true},
    {Value::Forcerespawn, "Force respawn", "Tick to force re-spawn", 0x400, false},
    {Value::Noarmour, "No armour", "Tick to remove armour", 0x800, false},
    {Value::Allowexit, "Allow exit", "Tick to allow players to exit the level", 0x1000, false},
    {Value::Infiniteammo, "Infinite ammo", "Tick to enable infinite ammo", 0x2000, false},
    {Value::Quaddrop, "Quad drop", "Tick to enable quad drop", 0x4000, false},
    {Value::Fixedfov, "Fixed FOV", "Tick to fix the field of view", 0x8000, false},
    {Value::CTFforcedjoin, "CTF forced join", "Tick to force CTF join", 0x20000, false},
    {Value::Armourprotect, "Armour protect", "Tick to enable armour protect", 0x40000, false},
    {Value::CTFnotechpowerups, "CTF no tech powerups", "Tick to remove the tech powerups", 0x80000, false},
}};

// Asks ticked once for each row, in table order, whatever the earlier answers were. With just the
// rows marked TickedAtDesign ticked, the sum is 0x4 + 0x10 + 0x200 = 0x214, or 532; with every row
// ticked it is 0xEFFFF, which leaves 0x10000 clear. No row ticked gives 0. An empty function
// throws std::bad_function_call at the first row.
std::uint32_t DmflagsSum(const std::function<bool(const DeathmatchFlag&)>& ticked) {
    std::uint32_t sum = 0;
    for (const auto& flag : kDeathmatchFlags) {
        // Adding equals setting bits only because each row holds a single bit that no other row
        // has. A new row must keep to that: if two ticked rows shared 0x4, they would add up to
        // 0x8, which is the bit of Nofallingdamage.
        if (ticked(flag)) sum += flag.Bit;
    }
    return sum;
}

}  // namespace game
