// An army file played, not only read: restored into a realm on the default kingdom and run headless on
// the null platform for a bounded stretch of game time. The economy and the waves for three minutes,
// the unit editor's raises of the first units' statistics, a few seconds of the first wave's battle
// with its victory and reward, then masteries bought and the info pages composed. A value that reads
// well can still fault where the game uses it.
#include "battle/uniteditorstate.h"
#include "battle/warringstate.h"
#include "engine/engine.h"
#include "fuzz_support.h"
#include "kingdom/gamedata.h"
#include "kingdom/mapfiles.h"
#include "realm/armyconfig.h"
#include "realm/playereditor.h"
#include "scene/boxactions.h"

#include <cstdint>
#include <cstdlib>
#include <list>
#include <memory>

namespace {

constexpr float kEconomyStep = 0.1f;
constexpr int kEconomySteps = 1800; // three minutes
constexpr float kBattleStep = 1.0f / 30.0f;
constexpr int kBattleSteps = 90; // three seconds
constexpr int kVictorySteps = 30;
// The units of each roster taken through the editor, and the points each statistic is raised by.
constexpr int kEditedUnits = 3;
constexpr int kRaises = 2;

struct Kingdom {
    std::unique_ptr<KRMapConfig> map;
    std::unique_ptr<BuildingConfig> buildings;
};

// The default kingdom, read once; run from build-fuzz/ as scripts/fuzz does.
const Kingdom& DefaultKingdom() {
    static const Kingdom kingdom = [] {
        Kingdom read{ReadMapFile("../Assets/SaveData/default_mapdata.xml", false),
                     ReadBuildingFile("../Assets/SaveData/default_buildingdata.xml", false)};
        if (!read.map || !read.buildings || !BuildingsFitMap(*read.buildings, *read.map)) {
            std::abort();
        }
        return read;
    }();
    return kingdom;
}

void RaiseAndConfirm(Engine& engine, PlayerEditor& realm, KRUnit& unit) {
    realm.m_selectedUnit = &unit;
    UnitEditorState editor;
    editor.m_preview = unit;
    for (StatIndex stat = 0; stat < kStatCount; ++stat) {
        for (int i = 0; i < kRaises; ++i) {
            editor.AddPoint(stat);
        }
    }
    editor.RemovePoint(STAT_STR);
    editor.Confirm(engine);
    realm.m_selectedUnit = nullptr;
}

void EditFirstUnits(Engine& engine, PlayerEditor& realm, std::list<std::unique_ptr<KRUnit>>& roster) {
    int edited = 0;
    for (auto& unit : roster) {
        if (edited++ == kEditedUnits) {
            break;
        }
        RaiseAndConfirm(engine, realm, *unit);
    }
}

void FightFirstWave(Engine& engine, GameData& world) {
    WarringState battle;
    battle.Initialize(engine);
    engine.m_timer.gameDelta = kBattleStep;
    engine.m_timer.rawDelta = kBattleStep;
    for (int i = 0; i < kBattleSteps && world.m_battleResult == BATTLE_RUNNING; ++i) {
        battle.Update(engine);
    }
    // Whatever stands of the wave falls, so that the victory and its reward are played too.
    for (auto& unit : world.m_enemyUnits) {
        for (KRMiniUnit& soldier : unit->m_soldiers) {
            soldier.HP = 0.0f;
            soldier.m_dead = true;
        }
    }
    for (int i = 0; i < kVictorySteps; ++i) {
        battle.Update(engine);
    }
    battle.Cleanup(engine);
}

void ComposePages(PlayerEditor& realm, GameData& world) {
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

void Play(ArmyConfig& army) {
    Engine engine;
    GameData& world = *engine.m_gameData;
    // Each input draws the same numbers, so that a finding replays.
    uint32_t seed = 1;
    world.m_playerEditor = std::make_unique<PlayerEditor>(&engine, &world, [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) & 0x7FFF);
    });
    engine.m_playerEditor = world.m_playerEditor.get();
    PlayerEditor& realm = *engine.m_playerEditor;

    const Kingdom& kingdom = DefaultKingdom();
    ApplyMapConfig(world.m_tileMap, *kingdom.map);
    ApplyBuildingConfig(world.m_tileMap, *kingdom.buildings);
    world.FindCapitalTile();
    realm.ApplyArmyConfig(army);

    for (int i = 0; i < kEconomySteps; ++i) {
        realm.Update(kEconomyStep);
    }
    EditFirstUnits(engine, realm, realm.m_baseUnits);
    EditFirstUnits(engine, realm, realm.m_purchasedUnits);
    FightFirstWave(engine, world);
    ComposePages(realm, world);

    // The world's lists borrow from the realm: they go first, as the game's own teardown does.
    world.m_projectiles.clear();
    world.m_scatterEffects.clear();
    world.m_enemyUnits.clear();
    world.m_playerUnits.clear();
    engine.m_playerEditor = nullptr;
    world.m_playerEditor.reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DefaultKingdom();
    const std::string& file = fuzz::WriteInput(data, size);
    if (std::unique_ptr<ArmyConfig> army = ReadArmyFile(file, false)) {
        Play(*army);
    }
    return 0;
}
