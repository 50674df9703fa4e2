// What a game can reach, for every number the save files hold: the army file ("armydata.xml"), the map
// file ("mapdata.xml") and the building file ("buildingdata.xml"), and the unit statistics of the
// blueprint file. Each range is judged by where the number is used; the readers bring a number into its
// range, or refuse the file where they refuse other damage.
#pragma once

#include "kingdom/tilemap.h"
#include "realm/playereditor.h"

#include <cstdint>

template <class T> struct FileReach {
    T low;
    T high;
    // NaN never reaches here: the readers refuse it first.
    constexpr T Clamp(T value) const { return value < low ? low : (high < value ? high : value); }
};

// ---- Army file ----

// A long game: ten thousand waves. Two waves arrive at least 180 s apart, so that is some five hundred
// hours of play.
inline constexpr int32_t kLongGameWaves = 10000;

// Stocks: the economy keeps them at 0 or more; the money script adds 1000 a press, so this is a million
// presses. Used as floats, shown and compared with whole costs.
inline constexpr FileReach<float> kStockReach{0.0f, 1.0e9f};
// Written and read, nothing gives it another value and nothing uses it.
inline constexpr FileReach<float> kDifficultyReach{0.0f, 0.0f};
// The clock alone is a double: far from where it loses its tenths.
inline constexpr FileReach<double> kGameTimeReach{0.0, 1.0e9};
// Land stays countable in whole tiles.
inline constexpr FileReach<float> kLandReach{0.0f, 1.0e6f};
// One a battle begun, the War tab's too; the next battle adds one more.
inline constexpr FileReach<int32_t> kLevelReach{0, 1000000};
// Each wave adds kStrengthPerWave to the strength, a new game starting at 1.
inline constexpr float kLongGameStrength =
    kNewGameStrengthFactor + static_cast<float>(kLongGameWaves) * kStrengthPerWave;
inline constexpr FileReach<float> kStrengthReach{kNewGameStrengthFactor, kLongGameStrength};
// Each wave adds at most 15 x 4 x its strength to the budget; the strength tells how many waves were made.
// At the strongest that is some 6e8, where a unit's cost still takes the budget down.
constexpr FileReach<float> InvasionBudgetReach(float strength) {
    const float waves = (strength - kNewGameStrengthFactor) / kStrengthPerWave + 1.0f;
    return {0.0f, kNewGameInvasionBudget + 60.0f * waves * strength};
}
// A victory gives one point and the money script ten: a hundred thousand presses. Both add to it.
inline constexpr FileReach<int32_t> kMasteryPointsReach{0, 1000000};
// A level costs a point.
inline constexpr FileReach<float> kMasteryLevelReach{0.0f, 1000000.0f};
// Current and next values start at 11 at most and grow by at most 6 a level. Cast to int on every hit,
// and times 100 on the mastery page.
inline constexpr FileReach<float> kMasteryValueReach{0.0f, 11.0f + 6.0f * kMasteryLevelReach.high};
// A unit's statistics, cost and upkeep: a blueprint's few points, a merchant's fourfold roll, and one point
// a tech point in the editor. Never below 0, as the editor's lowering stops there. Range is raised by one
// in the editor and is an int.
inline constexpr FileReach<float> kUnitStatReach{0.0f, 1.0e6f};
inline constexpr FileReach<int32_t> kUnitRangeReach{0, 1000000};
// Soldiers of a squad; no creator makes more.
inline constexpr FileReach<int32_t> kSquadSizeReach{0, 9};
// A placed unit stands on a map cell; its position is cast to a cell in the battle.
inline constexpr FileReach<float> kUnitPositionReach{0.0f, static_cast<float>(kMaxMapSide)};
// 0 biological, 1 magical, 2 both.
inline constexpr FileReach<int32_t> kUnitClassReach{0, 2};
// A wave's race is an invader race number.
inline constexpr FileReach<int32_t> kInvaderRaceReach{1, 8};
// Each wave arrives at most some 260 s after the one before it, five queued, and a wave past due is
// fought at once; an hour either way is past any of that. Cast to whole seconds for the countdown shown.
inline constexpr FileReach<float> kWaveCountdownReach{-3600.0f, 3600.0f};
// Set to 180 s at most, and a merchant comes once it is down to 0.1.
inline constexpr FileReach<float> kMerchantCountdownReach{0.0f, 180.0f};
// An offer lasts a minute at most, 500 s more in the tutorial.
inline constexpr FileReach<float> kOfferTimeReach{0.0f, 560.0f};
// Queued waves: kFullInvasionQueue; offers on sale: kMaxArmyRecords, as a roster.
// Units a roster or a wave holds: kMaxArmyRecords (realm/playereditor.h). Date and time stamps:
// kMaxStampLength characters. Visible: read and of no use.

// ---- Map and building files (refused, not clamped) ----

// Rows and cols: 1 to kMaxMapSide, the largest grid.
inline constexpr FileReach<int32_t> kMapSideReach{1, static_cast<int32_t>(kMaxMapSide)};
// Tile x and y: a cell inside them; tile unit: a known TileType (0 to
// kTileTypeCount - 1); z is not used. Building Type: a known BuildingType; Row and Col: a cell of the map;
// Health: finite, brought to 0 to the building's most.
