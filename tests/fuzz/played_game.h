// An army file played, not only read: restored into a realm on the default kingdom and run headless on
// the null platform for a bounded stretch of game time. The economy and the waves for three minutes,
// the unit editor's raises of the first units' statistics, the first wave's battle until its invaders
// have warped in and fought, then its victory and reward, then masteries bought and the info pages
// composed. The realm has the kingdom HUD's rosters, whose boxes count an offer's time down. The play fuzz
// target runs it on every input; a unit test holds it to a real fight. Its realm, fight and editor's
// raises serve the saved-game test too.
#pragma once

#include "battle/uniteditorstate.h"
#include "battle/warringstate.h"
#include "engine/engine.h"
#include "kingdom/gamedata.h"
#include "kingdom/kingdomhud.h"
#include "kingdom/mapfiles.h"
#include "realm/armyconfig.h"
#include "realm/playereditor.h"
#include "scene/boxactions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <utility>

namespace played {

inline constexpr float kEconomyStep = 0.1f;
inline constexpr int kEconomySteps = 1800; // three minutes
inline constexpr float kBattleStep = 1.0f / 30.0f;
// Ten seconds. The gates warp the first invaders in at 3 s; on the default kingdom, guards placed by the
// capital (as in the seed realm) meet them a few seconds later, while the far gate's invaders reach the
// capital only after 12 s: the forced victory comes while it stands.
inline constexpr int kBattleSteps = 300;
// Nine seconds, where the battle is saved: the first invaders have met the guards, both sides have taken
// hits and the invaders have lost soldiers.
inline constexpr int kBattleSaveStep = 270;
// Many squads firing every frame keep tens of thousands of missiles in the air, seconds of work a step
// under the sanitizers: such a fight ends here, well past the few dozen of an ordinary one.
inline constexpr size_t kMostMissiles = 500;
inline constexpr int kVictorySteps = 30;
// The units of each roster taken through the editor, and the points each statistic is raised by.
inline constexpr int kEditedUnits = 3;
inline constexpr int kRaises = 2;

struct Kingdom {
    std::unique_ptr<KRMapConfig> map;
    std::unique_ptr<BuildingConfig> buildings;
};

// Read from "../Assets", as the game does; null when it is missing or does not fit together.
inline std::unique_ptr<Kingdom> ReadDefaultKingdom() {
    auto read = std::make_unique<Kingdom>();
    read->map = ReadMapFile("../Assets/SaveData/default_mapdata.xml", false);
    read->buildings = ReadBuildingFile("../Assets/SaveData/default_buildingdata.xml", false);
    if (!read->map || !read->buildings || !BuildingsFitMap(*read->buildings, *read->map)) {
        return nullptr;
    }
    return read;
}

// Where a caller looks in. The world is the battle's between the steps of the fight, before what stands
// of the wave is made to fall; the engine in the battle is the realm at kBattleSaveStep while the fight
// goes on, and after the play the realm as played, before it is torn down.
struct Hooks {
    std::function<void(const GameData&)> afterBattleStep;
    std::function<void(Engine&)> inBattle;
    std::function<void(Engine&)> afterPlay;
};

// The battle's end and what the realm held on either side of it.
struct Outcome {
    int fightSteps = 0;
    BattleResult fightResult = BATTLE_RUNNING;
    int32_t wins = 0;
    int32_t masteryPointsBefore = 0;
    int32_t masteryPointsAfter = 0;
    float landBefore = 0.0f;
    float landAfter = 0.0f;
};

// The same numbers on every run from `seed`, drawn as the C standard's sample rand() draws them.
inline PlayerEditor::RandomDraw SeededDraw(uint32_t& seed) {
    return [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) & 0x7FFF);
    };
}

// A realm in the engine's world; EndRealm takes it down.
inline PlayerEditor& StartRealm(Engine& engine, PlayerEditor::RandomDraw draw) {
    GameData& world = *engine.m_gameData;
    world.m_playerEditor = std::make_unique<PlayerEditor>(&engine, &world, std::move(draw));
    engine.m_playerEditor = world.m_playerEditor.get();
    return *engine.m_playerEditor;
}

// A realm on the kingdom, ready for its army file. Of the HUD it has the rosters, built as the game builds
// them: an offer's box there counts its time down, and the save reads it. The whole HUD would treble
// the time an input takes.
inline PlayerEditor& StartRealmOnKingdom(Engine& engine, const Kingdom& kingdom,
                                         PlayerEditor::RandomDraw draw) {
    PlayerEditor& realm = StartRealm(engine, std::move(draw));
    BuildMerchantTechButtons(engine, realm);
    GameData& world = *engine.m_gameData;
    ApplyMapConfig(world.m_tileMap, *kingdom.map);
    ApplyBuildingConfig(world.m_tileMap, *kingdom.buildings);
    world.FindCapitalTile();
    return realm;
}

// The world's lists borrow from the realm: they go first, as the game's own teardown does.
inline void EndRealm(Engine& engine) {
    GameData& world = *engine.m_gameData;
    world.m_projectiles.clear();
    world.m_scatterEffects.clear();
    world.m_enemyUnits.clear();
    world.m_playerUnits.clear();
    engine.m_playerEditor = nullptr;
    world.m_playerEditor.reset();
}

// Battle frames of the fixed step: `steps`, or fewer when `fighting`, asked before each, says it is over;
// `look` sees the world after each. The frames fought.
inline int FightSteps(Engine& engine, WarringState& battle, int steps,
                      const std::function<bool()>& fighting = {},
                      const std::function<void(const GameData&)>& look = {}) {
    engine.m_timer.gameDelta = kBattleStep;
    engine.m_timer.rawDelta = kBattleStep;
    int fought = 0;
    for (; fought < steps && (!fighting || fighting()); ++fought) {
        battle.Update(engine);
        if (look) {
            look(*engine.m_gameData);
        }
    }
    return fought;
}

// Whatever stands of the wave falls, so that the victory and its reward are played too.
inline void FellTheWave(GameData& world) {
    for (auto& unit : world.m_enemyUnits) {
        for (KRMiniUnit& soldier : unit->m_soldiers) {
            soldier.HP = 0.0f;
            soldier.m_dead = true;
        }
    }
}

// The unit through the editor: every statistic raised `raises` points, one STR point taken back unless
// `takeBackStr` is false, and the whole confirmed.
inline void RaiseAndConfirm(Engine& engine, PlayerEditor& realm, KRUnit& unit, int raises = kRaises,
                            bool takeBackStr = true) {
    realm.m_selectedUnit = &unit;
    UnitEditorState editor;
    editor.m_preview = unit;
    for (StatIndex stat = 0; stat < kStatCount; ++stat) {
        for (int i = 0; i < raises; ++i) {
            editor.AddPoint(stat);
        }
    }
    if (takeBackStr) {
        editor.RemovePoint(STAT_STR);
    }
    editor.Confirm(engine);
    realm.m_selectedUnit = nullptr;
}

inline void EditFirstUnits(Engine& engine, PlayerEditor& realm, std::list<std::unique_ptr<KRUnit>>& roster) {
    int edited = 0;
    for (auto& unit : roster) {
        if (edited++ == kEditedUnits) {
            break;
        }
        RaiseAndConfirm(engine, realm, *unit);
    }
}

inline void FightFirstWave(Engine& engine, GameData& world, const Hooks& hooks, Outcome& outcome) {
    WarringState battle;
    battle.Initialize(engine);
    const auto fighting = [&world] {
        return world.m_battleResult == BATTLE_RUNNING && world.m_projectiles.size() < kMostMissiles;
    };
    outcome.fightSteps = FightSteps(engine, battle, kBattleSaveStep, fighting, hooks.afterBattleStep);
    if (outcome.fightSteps == kBattleSaveStep && fighting() && hooks.inBattle) {
        hooks.inBattle(engine);
    }
    outcome.fightSteps +=
        FightSteps(engine, battle, kBattleSteps - outcome.fightSteps, fighting, hooks.afterBattleStep);
    outcome.fightResult = world.m_battleResult;
    FellTheWave(world);
    FightSteps(engine, battle, kVictorySteps);
    battle.Cleanup(engine);
}

inline void ComposePages(PlayerEditor& realm, GameData& world) {
    world.m_gameMode = GAME_MODE_UNIT_EDITOR;
    for (int32_t page : {kPanelModeMerchant, kPanelModeInvaders, 5, 12}) {
        realm.m_panelMode = page;
        realm.DrawHudTexts();
    }
    realm.m_panelMode = kPanelModeMasteries;
    for (int32_t id = kBoxActionFirstMastery; id < kBoxActionFirstMastery + MASTERY_COUNT; ++id) {
        realm.BuyMasteryLevel(id);
        realm.m_chosenMastery = id;
        realm.DrawHudTexts();
    }
    world.m_gameMode = GAME_MODE_KINGDOM;
    realm.DrawHudTexts();
}

inline Outcome Play(const Kingdom& kingdom, ArmyConfig& army, const Hooks& hooks = {}) {
    Outcome outcome;
    Engine engine;
    GameData& world = *engine.m_gameData;
    // Each input draws the same numbers, the battle's own draws included, so that a finding replays.
    std::srand(1);
    uint32_t seed = 1;
    PlayerEditor& realm = StartRealmOnKingdom(engine, kingdom, SeededDraw(seed));
    realm.ApplyArmyConfig(army);

    for (int i = 0; i < kEconomySteps; ++i) {
        // As the kingdom screen's frame does.
        realm.Update(kEconomyStep);
        world.UpdateHudBoxes(kEconomyStep);
    }
    EditFirstUnits(engine, realm, realm.m_baseUnits);
    EditFirstUnits(engine, realm, realm.m_purchasedUnits);
    outcome.masteryPointsBefore = realm.m_masteryPoints;
    outcome.landBefore = realm.m_land;
    FightFirstWave(engine, world, hooks, outcome);
    outcome.masteryPointsAfter = realm.m_masteryPoints;
    outcome.landAfter = realm.m_land;
    outcome.wins = world.m_wins;
    ComposePages(realm, world);
    if (hooks.afterPlay) {
        hooks.afterPlay(engine);
    }
    EndRealm(engine);
    return outcome;
}

// The realm of a saved army file, loaded into a fresh realm on the kingdom and saved again to `again`;
// false when the file does not read back or the second save fails. clamped counts the numbers of the
// saved realm that had grown past what a file may hold (a file at its bounds, played on) and were
// brought back within reach: the second save then differs there.
inline bool LoadAndSaveAgain(const Kingdom& kingdom, const std::string& saved, const std::string& again,
                             size_t& clamped) {
    std::unique_ptr<ArmyConfig> army = ReadArmyFile(saved, false);
    if (!army) {
        return false;
    }
    clamped = army->m_clampedNumbers;
    Engine engine;
    PlayerEditor& realm = StartRealmOnKingdom(engine, kingdom, [] { return 0; });
    realm.ApplyArmyConfig(*army);
    const bool written = realm.SaveArmyData("ArmyData", again);
    EndRealm(engine);
    return written;
}

// The first line in which two army files differ, the save's stamps aside (the root's type, the date and
// the time); empty when they are the same save.
inline std::string FirstDifference(const std::string& first, const std::string& second) {
    const auto stamp = [](const std::string& line) {
        const size_t text = line.find_first_not_of(' ');
        return text != std::string::npos &&
               (line.compare(text, 15, "<ArmyData type=") == 0 ||
                line.compare(text, 11, "<DateStamp>") == 0 || line.compare(text, 11, "<TimeStamp>") == 0);
    };
    // The line at `at`, and `at` past it; a text that has ended has empty lines.
    const auto next = [](const std::string& text, size_t& at) {
        if (at >= text.size()) {
            return std::string();
        }
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, end - at);
        at = end + 1;
        return line;
    };
    size_t a = 0;
    size_t b = 0;
    for (int number = 1; a < first.size() || b < second.size(); ++number) {
        const std::string lineA = next(first, a);
        const std::string lineB = next(second, b);
        if (lineA != lineB && !(stamp(lineA) && stamp(lineB))) {
            return "line " + std::to_string(number) + ": " + lineA + " | " + lineB;
        }
    }
    return {};
}

inline std::string ReadWhole(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A save loaded into a fresh realm and saved again to `scratch` + "again.xml" must be the same save. When
// the load brought numbers within reach (clamped), the save held a realm played past a file's bounds and
// the two may differ there: then the second save, loaded and saved to `scratch` + "third.xml", must be
// the same. Empty when it is; else what went wrong.
inline std::string RoundTrip(const Kingdom& kingdom, const std::string& saved, const std::string& scratch,
                             size_t& clamped) {
    const std::string again = scratch + "again.xml";
    if (!LoadAndSaveAgain(kingdom, saved, again, clamped)) {
        return "the save did not load back and save again";
    }
    std::string before = saved;
    std::string after = again;
    if (clamped > 0) {
        before = again;
        after = scratch + "third.xml";
        size_t clampedAgain = 0;
        if (!LoadAndSaveAgain(kingdom, before, after, clampedAgain)) {
            return "the save brought within reach did not load back and save again";
        }
    }
    const std::string difference = FirstDifference(ReadWhole(before), ReadWhole(after));
    return difference.empty() ? difference : "saved again after a load, the realm differs at " + difference;
}

} // namespace played
