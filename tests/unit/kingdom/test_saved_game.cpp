// A game played headless, saved, and loaded into a fresh game gives back the same game, field by field;
// and a battle saved while it is fought is fought again from its start.
#include "battle/warringstate.h"
#include "engine/krassetpaths.h"
#include "engine/krlog.h"
#include "fuzz/played_game.h"
#include "kingdom/kingdomeditorstate.h"
#include "kingdom/kingdomhud.h"
#include "kingdom/mapfiles.h"
#include "kingdom_support.h"
#include "realm/armyconfig.h"
#include "realm/playereditor.h"
#include "save_support.h"
#include "scene/boxobject.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>

using kingdomtest::KingdomEngineTest;

namespace {

using Fields = std::map<std::string, std::string>;

// Numbers as the file keeps them: six decimals.
std::string Num(double value) {
    return FormatString("%f", value);
}

void AddUnit(Fields& fields, const std::string& at, const KRUnit& unit, bool queued = false) {
    const auto put = [&](const char* name, const std::string& value) { fields[at + "." + name] = value; };
    put("name", unit.m_name);
    put("type", unit.m_typeName);
    put("sprite", unit.m_sprite.m_xmlName);
    if (!queued) {
        put("visible", std::to_string(unit.m_sprite.m_visible));
        put("soldiers", std::to_string(unit.m_soldiers.size()));
    }
    put("race", std::to_string(unit.m_race));
    put("class", std::to_string(unit.m_unitClass));
    put("side", std::to_string(unit.m_playerSide));
    put("stance", std::to_string(unit.m_stance));
    put("aura", unit.m_auraName);
    // clang-format off
    const std::pair<const char*, float> stats[] = {
        {"HP", unit.HP}, {"STR", unit.STR}, {"VIT", unit.VIT}, {"DEF", unit.DEF}, {"MoveSpd", unit.MoveSpd},
        {"Accuracy", unit.Accuracy}, {"AttkSpd", unit.AttkSpd}, {"Force", unit.Force}, {"Evade", unit.Evade},
        {"Energy", unit.Energy}, {"Slots", unit.Slots}, {"Cost", unit.Cost}, {"battleHP", unit.m_battleHP},
        {"damage", unit.m_damage}, {"radius", unit.m_radius}, {"capitalCooldown", unit.m_cooldown},
        {"soldierCount", unit.m_soldierCount}};
    // clang-format on
    for (const auto& [name, value] : stats) {
        put(name, Num(value));
    }
    put("Range", std::to_string(unit.Range));
    put("Size", std::to_string(unit.Size));
    for (int i = 0; i < UPKEEP_COUNT; ++i) {
        put(("upkeep" + std::to_string(i)).c_str(), Num(unit.m_upkeep[i]));
    }
    put("home", Num(unit.m_homePos.x) + "," + Num(unit.m_homePos.y) + "," + Num(unit.m_homePos.z));
}

// The whole game but its screen state. Left out, each for its reason:
// - the message log, the letters, the camera, the open page, the selection and hover, and the pause
//   byte: screen state, put back to rest by every load;
// - the soldiers' health, places, targets and cooldowns, a unit's battle step, waypoint and targets:
//   set anew when a battle warps the units in, and the kingdom does not read them;
// - where a unit not on the map stands: nothing reads it until it is placed;
// - a queued invader's squad and body: the battle fights a copy, which builds its own from the size;
// - the recruit group size: set by the load from the last group read, as loads always did;
// - the victories of this sitting (m_wins): read by nothing but the battle's end;
// - the random draws and the units' sound channels: not the game's.
Fields Snapshot(const Engine& engine) {
    const GameData& world = *engine.m_gameData;
    const PlayerEditor& realm = *engine.m_playerEditor;
    Fields fields;
    for (int i = 0; i < RESOURCE_COUNT; ++i) {
        fields["stock" + std::to_string(i)] = Num(realm.m_stock[i]);
    }
    for (int i = 0; i < MASTERY_COUNT; ++i) {
        fields["mastery" + std::to_string(i)] = Num(realm.m_masteryLevel[i]) + "/" +
                                                Num(realm.m_masteryMod[i]) + "/" +
                                                Num(realm.m_masteryNextMod[i]);
    }
    fields["clock"] = Num(realm.m_clock);
    fields["land"] = Num(realm.m_land);
    fields["level"] = std::to_string(realm.m_level);
    fields["points"] = std::to_string(realm.m_masteryPoints);
    fields["strength"] = Num(realm.m_strengthFactor);
    fields["budget"] = Num(realm.m_invasionBudget);
    fields["merchantCountdown"] = Num(realm.m_merchantCountdown);
    fields["tutorial"] = std::to_string(realm.m_tutorial);
    fields["mode"] = std::to_string(world.m_gameMode);

    const auto roster = [&](const char* name, const std::list<std::unique_ptr<KRUnit>>& units) {
        fields[std::string(name) + ".count"] = std::to_string(units.size());
        int i = 0;
        for (const auto& unit : units) {
            const std::string at = name + std::to_string(i++);
            AddUnit(fields, at, *unit);
            const bool placed = std::find(world.m_playerUnits.begin(), world.m_playerUnits.end(),
                                          unit.get()) != world.m_playerUnits.end();
            fields[at + ".placed"] = std::to_string(placed);
            if (placed) {
                fields[at + ".pos"] = Num(unit->m_pos.x) + "," + Num(unit->m_pos.z);
                fields[at + ".life"] = std::to_string(unit->m_lifeState);
            }
            for (const auto& box : world.m_hudBoxes) {
                if (box->m_linkedUnit == unit.get()) {
                    fields[at + ".box"] = std::to_string(box->m_actionId) + " " + box->m_label.m_text + " " +
                                          (box->HasLifetime() ? Num(box->Lifetime()) : "-");
                }
            }
        }
    };
    roster("tech", realm.m_baseUnits);
    roster("offer", realm.m_merchantUnits);
    roster("army", realm.m_purchasedUnits);
    fields["onMap"] = std::to_string(world.m_playerUnits.size());

    fields["waves"] = std::to_string(realm.m_invasions.size());
    int w = 0;
    for (const Invasion& wave : realm.m_invasions) {
        const std::string at = "wave" + std::to_string(w++);
        fields[at] = std::to_string(wave.m_race) + " " + wave.m_commanderName + " " + Num(wave.m_countdown) +
                     " alert " + std::to_string(wave.m_alertPending) + " fought " +
                     std::to_string(wave.m_battleStarted) + " units " + std::to_string(wave.m_units.size());
        int u = 0;
        for (const auto& unit : wave.m_units) {
            AddUnit(fields, at + ".unit" + std::to_string(u++), *unit, true);
        }
    }

    const TileMap& map = world.m_tileMap;
    std::string tiles;
    for (const auto& tile : map.Grid()) {
        tiles += std::to_string(tile->m_type);
    }
    fields["tiles"] = std::to_string(map.Rows()) + "x" + std::to_string(map.Cols()) + " " + tiles;
    for (const auto& building : map.Buildings()) {
        fields["building" + std::to_string(building->m_row) + "," + std::to_string(building->m_col)] =
            std::to_string(building->m_buildingType) + " " + Num(building->m_health) + "/" +
            Num(building->m_maxHealth);
    }
    fields["capital"] = world.m_capitalTile == nullptr ? "none"
                                                       : std::to_string(world.m_capitalTile->m_row) + "," +
                                                             std::to_string(world.m_capitalTile->m_col);
    return fields;
}

// Each field that differs, with both values.
std::vector<std::string> Differences(const Fields& before, const Fields& after) {
    std::vector<std::string> out;
    for (const auto& [name, value] : before) {
        const auto found = after.find(name);
        const std::string other = found == after.end() ? "(missing)" : found->second;
        if (other != value) {
            out.push_back(name + ": " + value + " -> " + other);
        }
    }
    for (const auto& [name, value] : after) {
        if (before.count(name) == 0) {
            out.push_back(name + ": (missing) -> " + value);
        }
    }
    return out;
}

// The army file without its save date, time and stamp.
std::string Undated(std::string text) {
    text = std::regex_replace(text, std::regex("type=\"ArmyData[0-9]+\""), "");
    text = std::regex_replace(text, std::regex("<DateStamp>[^<]*</DateStamp>"), "");
    return std::regex_replace(text, std::regex("<TimeStamp>[^<]*</TimeStamp>"), "");
}

// The squads of the battle's invaders that have fallen whole, and those that still stand.
size_t Fallen(const std::list<std::unique_ptr<KRUnit>>& units) {
    return static_cast<size_t>(std::count_if(units.begin(), units.end(),
                                             [](const auto& unit) { return LivingSoldiers(*unit) == 0; }));
}
size_t Standing(const std::list<std::unique_ptr<KRUnit>>& units) {
    return units.size() - Fallen(units);
}

class SavedGame : public KingdomEngineTest {
  protected:
    void SetUp() override {
        KingdomEngineTest::SetUp();
        // The crack a merchant spreads draws from rand().
        std::srand(3);
        StartRealm();
    }
    void TearDown() override {
        played::EndRealm(*engine);
        KingdomEngineTest::TearDown();
    }

    // A realm on the HUD, with the same draws every run.
    void StartRealm() {
        played::StartRealm(*engine, played::SeededDraw(seed));
        kingdomtest::Log log;
        BuildKingdomHud(*engine);
    }
    // A new game on the default kingdom, its tutorial skipped.
    void NewGame() {
        kingdomtest::Log log;
        world().ResetForNewGame();
        realm().m_tutorial = false;
        world().SpawnPlayerUnits();
        world().WarpInPlayerUnits();
        ASSERT_TRUE(world().m_tileMap.LoadMapData(AssetPaths::kDefaultMapData));
        ASSERT_TRUE(world().m_tileMap.LoadBuildingData(AssetPaths::kDefaultBuildingData));
        world().FindCapitalTile();
    }
    void Play(float seconds, float step = 0.1f) {
        kingdomtest::Log log;
        for (float t = 0.0f; t < seconds; t += step) {
            realm().Update(step);
            world().UpdateHudBoxes(step);
        }
    }
    void Save(const std::string& folder) {
        kingdomtest::Log log;
        ASSERT_TRUE(realm().SaveArmyData("ArmyData", folder + "armydata.xml"));
        ASSERT_TRUE(world().m_tileMap.WriteMapData(folder + "mapdata.xml", "MapData"));
        ASSERT_TRUE(world().m_tileMap.WriteBuildingData(folder + "buildingdata.xml", "BuildData"));
    }
    // Into a fresh process's game: a new engine, realm and HUD, then the slot's three files.
    void LoadFresh(const std::string& folder) {
        TearDown();
        KingdomEngineTest::SetUp();
        StartRealm();
        kingdomtest::Log log;
        auto map = ReadMapFile(folder + "mapdata.xml", false);
        auto buildings = ReadBuildingFile(folder + "buildingdata.xml", false);
        auto army = ReadArmyFile(folder + "armydata.xml", false);
        ASSERT_TRUE(map && buildings && army);
        ApplyMapConfig(world().m_tileMap, *map);
        ApplyBuildingConfig(world().m_tileMap, *buildings);
        world().FindCapitalTile();
        realm().ApplyArmyConfig(*army);
    }
    // Runs the realm until the oldest wave is due.
    void WaitForWave() {
        kingdomtest::Log log;
        for (int i = 0; i < 100000 && (realm().m_invasions.size() < kFullInvasionQueue ||
                                       realm().m_invasions.front().m_countdown > 0.0f);
             ++i) {
            realm().Update(0.5f);
        }
        ASSERT_LE(realm().m_invasions.front().m_countdown, 0.0f);
    }
    KRUnit* Recruit() {
        realm().m_selectedUnit = realm().m_baseUnits.back().get();
        realm().RecruitSelectedUnit();
        return realm().m_purchasedUnits.back().get();
    }
    PlayerEditor& realm() { return *engine->m_playerEditor; }

    // What a won battle adds to.
    struct Counts {
        int32_t level = 0;
        int32_t points = 0;
        float land = 0.0f;
    };
    Counts Count() { return {realm().m_level, realm().m_masteryPoints, realm().m_land}; }
    // The battle being fought saved into the scratch folder, and then left.
    void SaveAndLeave(kingdomtest::Log& log, WarringState& battle) {
        log.Text();
        Save(scratch.Folder());
        kingdomtest::Log after;
        battle.Cleanup(*engine);
    }
    // Loaded, the battle's wave is due and announced, and the level its battle added is not counted.
    void ExpectDueWave(const Counts& before) {
        EXPECT_EQ(realm().m_level, before.level);
        EXPECT_EQ(realm().m_masteryPoints, before.points);
        ASSERT_EQ(realm().m_invasions.size(), kFullInvasionQueue);
        const Invasion& due = realm().m_invasions.front();
        EXPECT_LE(due.m_countdown, 0.0f);
        EXPECT_FALSE(due.m_alertPending);
        EXPECT_FALSE(due.m_battleStarted);
    }
    // The battle begun again, won: its level, mastery point and land each counted once, its wave gone.
    void ExpectWonOnce(WarringState& battle, const Counts& before) {
        EXPECT_EQ(realm().m_level, before.level + 1);
        played::FightSteps(*engine, battle, played::kVictorySteps);
        battle.Cleanup(*engine);
        EXPECT_EQ(realm().m_level, before.level + 1);
        EXPECT_EQ(realm().m_masteryPoints, before.points + 1);
        EXPECT_EQ(realm().m_land, before.land + 1.0f);
        EXPECT_EQ(realm().m_invasions.size(), kFullInvasionQueue - 1);
    }
    KRTile* CellOf(const plat::Vector3& home) {
        return world().m_tileMap.GetTile(static_cast<uint32_t>(home.z), static_cast<uint32_t>(home.x));
    }

    uint32_t seed = 7;
    savetest::Scratch scratch;
};

TEST_F(SavedGame, APlayedGameSavedAndLoadedIntoAFreshGameIsTheSameGame) {
    NewGame();
    Play(30.0f);
    // Rich enough for whatever the merchants ask: the money script's way.
    for (float& stock : realm().m_stock) {
        stock += 100000.0f;
    }
    ASSERT_FALSE(realm().m_merchantUnits.empty());
    realm().m_selectedUnit = realm().m_merchantUnits.front().get();
    realm().BuySelectedFromMerchant();
    ASSERT_EQ(realm().m_baseUnits.size(), 1u);
    KRUnit* recruit = Recruit();
    ASSERT_EQ(realm().m_purchasedUnits.size(), 3u);

    // The unit editor's raises, a point on every statistic and none taken back, confirmed, on the new
    // technology and on the Guardian.
    for (KRUnit* unit : {realm().m_baseUnits.front().get(), realm().m_purchasedUnits.front().get()}) {
        kingdomtest::Log log;
        played::RaiseAndConfirm(*engine, realm(), *unit, 1, false);
    }

    // The recruit marches onto a path laid on row 0.
    KRTile* edge = world().m_tileMap.GetTile(0, 10);
    ASSERT_NE(edge, nullptr);
    {
        kingdomtest::Log log;
        if (edge->m_type != TILE_CRACK) {
            world().m_clickedTile = edge;
            world().m_toolMode = TOOL_PATH;
            KingdomEditorState::ApplyToolToTile(*engine);
            edge = world().m_tileMap.GetTile(0, 10);
            ASSERT_EQ(edge->m_type, TILE_PATH);
        }
        world().m_clickedTile = edge;
        world().m_toolMode = TOOL_SELECT;
        realm().m_selectedUnit = recruit;
        KingdomEditorState::ApplyToolToTile(*engine);
    }
    ASSERT_EQ(recruit->m_homePos.z, 0.0f);
    ASSERT_EQ(world().FindUnitOnTile(edge), recruit);

    // A battle won, its reward paid, and the masteries it gave bought.
    WaitForWave();
    {
        kingdomtest::Log log;
        WarringState battle;
        battle.Initialize(*engine);
        played::FightSteps(*engine, battle, 5);
        played::FellTheWave(world());
        played::FightSteps(*engine, battle, 30);
        battle.Cleanup(*engine);
    }
    ASSERT_EQ(realm().m_masteryPoints, 2);
    realm().BuyMasteryLevel(kBoxActionFirstMastery + MASTERY_BIO);
    realm().BuyMasteryLevel(kBoxActionFirstMastery + MASTERY_FATALITY);
    // The queue fills again, its next alert given, and a new merchant is on sale.
    Play(40.0f);
    ASSERT_EQ(realm().m_invasions.size(), kFullInvasionQueue);
    ASSERT_FALSE(realm().m_merchantUnits.empty());

    const std::string first = scratch.Folder() + "first/";
    const std::string second = scratch.Folder() + "second/";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    Save(first);
    const Fields before = Snapshot(*engine);
    LoadFresh(first);
    EXPECT_EQ(Differences(before, Snapshot(*engine)), std::vector<std::string>{});

    // Saved again, the same file but for its date.
    Save(second);
    EXPECT_EQ(Undated(savetest::ReadText(second + "armydata.xml")),
              Undated(savetest::ReadText(first + "armydata.xml")));
    // And the loaded game goes on: no merchant or wave of the load's own.
    const size_t offers = realm().m_merchantUnits.size();
    const float strength = realm().m_strengthFactor;
    Play(0.2f);
    EXPECT_EQ(realm().m_merchantUnits.size(), offers);
    EXPECT_EQ(realm().m_strengthFactor, strength);
}

TEST_F(SavedGame, ABattleSavedWhileFoughtIsFoughtAgainFromItsStartWithItsLossesKept) {
    NewGame();
    WaitForWave();
    const Counts before = Count();
    KRUnit& guardian = *realm().m_purchasedUnits.front();
    KRUnit& wiped = *realm().m_purchasedUnits.back();
    ASSERT_NE(&guardian, &wiped);
    const plat::Vector3 home = guardian.m_homePos;
    const plat::Vector3 wipedHome = wiped.m_homePos;
    std::vector<int32_t> invaders;
    float livingReward = 0.0f;
    {
        kingdomtest::Log log;
        WarringState battle;
        battle.Initialize(*engine);
        // Until one invader squad has fallen whole while another still stands.
        const auto fallen = [&] {
            return Fallen(world().m_enemyUnits) > 0 && Standing(world().m_enemyUnits) > 0;
        };
        played::FightSteps(*engine, battle, 900, [&] { return !fallen(); });
        ASSERT_TRUE(fallen());
        ASSERT_EQ(world().m_battleResult, BATTLE_RUNNING);
        // The guards took no loss on this seed: the Guardian steps off its cell and loses a soldier the
        // battle has not yet taken away, and the Mage's squad is wiped out.
        guardian.m_pos = {home.x + 1.5f, 0.0f, home.z - 2.0f};
        guardian.m_soldiers.front().HP = 0.0f;
        guardian.m_soldiers.front().m_dead = true;
        for (KRMiniUnit& soldier : wiped.m_soldiers) {
            soldier.HP = 0.0f;
            soldier.m_dead = true;
        }
        for (const auto& unit : world().m_enemyUnits) {
            if (const int32_t living = LivingSoldiers(*unit); living > 0) {
                invaders.push_back(living);
                livingReward += static_cast<float>(living) * unit->ComputeCost() / 10.0f;
            }
        }
        ASSERT_EQ(realm().m_level, before.level + 1);
        SaveAndLeave(log, battle);
    }
    LoadFresh(scratch.Folder());
    ASSERT_NO_FATAL_FAILURE(ExpectDueWave(before));
    // The invaders that stood, each with the soldiers it had left; the fallen stay fallen.
    std::vector<int32_t> back;
    for (const auto& unit : realm().m_invasions.front().m_units) {
        back.push_back(unit->Size);
    }
    EXPECT_EQ(back, invaders);
    // The wiped-out squad is gone from the army and from its cell.
    ASSERT_EQ(realm().m_purchasedUnits.size(), 1u);
    const KRUnit& guard = *realm().m_purchasedUnits.front();
    EXPECT_EQ(guard.m_pos, home);
    EXPECT_EQ(guard.m_homePos, home);
    EXPECT_EQ(guard.m_soldiers.size(), 6u);
    EXPECT_EQ(world().FindUnitOnTile(CellOf(home)), &guard);
    EXPECT_EQ(world().FindUnitOnTile(CellOf(wipedHome)), nullptr);

    // Fought again, its kills pay for the invaders that stood.
    kingdomtest::Log log;
    WarringState battle;
    battle.Initialize(*engine);
    const float money = realm().m_stock[RESOURCE_MONEY];
    for (const auto& unit : world().m_enemyUnits) {
        for (KRMiniUnit& soldier : unit->m_soldiers) {
            soldier.HP = 0.0f;
            ApplyKill(soldier, true, &realm().m_stock[RESOURCE_MONEY]);
        }
    }
    EXPECT_LE(realm().m_stock[RESOURCE_MONEY] - money, livingReward * 1.0001f);
    ExpectWonOnce(battle, before);
}

// Begun from the War tab minutes before its wave was due, and saved after its last invader fell but before
// the victory was paid: loaded, the wave is due at once and won at once.
TEST_F(SavedGame, ABattleBegunFromTheWarTabIsSavedDueAndAWaveWhollyFallenIsWonOnceWhenLoaded) {
    NewGame();
    Play(5.0f);
    ASSERT_EQ(realm().m_invasions.size(), kFullInvasionQueue);
    ASSERT_GT(realm().m_invasions.front().m_countdown, 60.0f);
    ASSERT_TRUE(realm().m_invasions.front().m_alertPending);
    const Counts before = Count();
    {
        kingdomtest::Log log;
        WarringState battle;
        battle.Initialize(*engine);
        played::FightSteps(*engine, battle, 30);
        played::FellTheWave(world());
        played::FightSteps(*engine, battle, 2);
        ASSERT_EQ(world().m_battleResult, BATTLE_VICTORY);
        ASSERT_EQ(realm().m_masteryPoints, before.points);
        ASSERT_EQ(realm().m_level, before.level + 1);
        SaveAndLeave(log, battle);
    }
    LoadFresh(scratch.Folder());
    ASSERT_NO_FATAL_FAILURE(ExpectDueWave(before));
    EXPECT_TRUE(realm().m_invasions.front().m_units.empty());

    kingdomtest::Log log;
    WarringState battle;
    battle.Initialize(*engine);
    ExpectWonOnce(battle, before);
}

} // namespace
