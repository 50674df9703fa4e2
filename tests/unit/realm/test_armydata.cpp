// The army data file: a realm written and read back equal, the file's exact text, older files, and
// damaged ones refused (or clamped) with the realm left as it was.
#include "captured_log.h"
#include "engine/engine.h"
#include "kingdom/gamedata.h"
#include "kingdom/kingdomscripts.h"
#include "realm/armyconfig.h"
#include "realm/playereditor.h"
#include "save_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>

namespace {

using savetest::DataFile;
using savetest::ReadText;
using savetest::Scratch;

// Builds a unit named after its race, with fixed move speed, range, ice and dark upkeep, and a
// squad of `size` soldiers. The soldier count is set to the same number as a float. For example,
// MakeUnit(RACE_ANGEL, 3.0f, 4) gives four soldiers and a count of 4.0.
std::unique_ptr<KRUnit> MakeUnit(Race race, float hp, int32_t size) {
    auto unit = std::make_unique<KRUnit>(RaceToName(race));
    unit->m_race = race;
    unit->HP = hp;
    unit->MoveSpd = 0.5f;
    unit->Range = 3;
    unit->m_upkeep[UPKEEP_ICE] = 0.05f;
    unit->m_upkeep[UPKEEP_DARK] = 0.35f;
    unit->Size = size;
    // Each soldier holds unit.get(). Moving the unique_ptr into a realm's vector later does not
    // move the unit itself, so that pointer stays valid.
    unit->m_soldiers.resize(static_cast<size_t>(size), KRMiniUnit(unit.get(), kElementalUnitFile));
    unit->m_soldierCount = static_cast<float>(size);
    return unit;
}

// Each test gets a fresh world, a PlayerEditor built over it with a null first argument, and its
// own scratch folder for written files.
class ArmyFile : public testing::Test {
  protected:
    void SetUp() override { realm = std::make_unique<PlayerEditor>(nullptr, &world); }
    // The world's player-unit list holds raw pointers to units the realm owns. It is emptied
    // before the realm, and with it those units, is destroyed.
    void TearDown() override {
        world.m_playerUnits.clear();
        realm.reset();
    }

    // Declared before realm, so it is built first and destroyed after it; the editor is handed its
    // address.
    GameData world;
    std::unique_ptr<PlayerEditor> realm;
    Scratch scratch;
};

TEST_F(ArmyFile, ARealmWrittenAndReadBackIsTheSame) {
    // Ten stocks mixing fractions and whole numbers. Every one is later compared exactly, so the
    // written text must give back each float bit for bit.
    const float stocks[RESOURCE_COUNT] = {4.5f, 0.2f, 1, 2, 3, 4, 5.25f, 6, 1234.75f, 17};
    std::copy(std::begin(stocks), std::end(stocks), std::begin(realm->m_stock));
    realm->m_clock = 345.125f;
    realm->m_land = 2.0f;
    realm->m_level = 3;
    realm->m_strengthFactor = 1.7f;
    realm->m_invasionBudget = 310.5f;
    realm->m_masteryPoints = 3;
    realm->m_masteryLevel[MASTERY_FATALITY] = 2.0f;
    realm->m_masteryMod[MASTERY_FATALITY] = 21.33f;
    realm->m_masteryNextMod[MASTERY_FATALITY] = 22.5f;
    realm->m_baseUnits.push_back(MakeUnit(RACE_GOLEM, 7.5f, 1));
    // Past six decimals: written with the digits that give it back.
    realm->m_baseUnits.back()->AttkSpd = 2.4710002f;
    realm->m_baseUnits.push_back(MakeUnit(RACE_UNKNOWN, 2.0f, 1));
    // The Angel squad has four soldiers. It is the only unit put on the world's list, so the
    // reload can show which units go back on the map.
    realm->m_purchasedUnits.push_back(MakeUnit(RACE_ANGEL, 3.0f, 4));
    // On the map at its home cell, saved where a battle has taken it.
    realm->m_purchasedUnits.back()->m_homePos = {3.0f, 0.0f, 4.0f};
    realm->m_purchasedUnits.back()->m_pos = {6.5f, 0.0f, 2.0f};
    world.AddPlayerUnit(realm->m_purchasedUnits.back().get());
    realm->m_purchasedUnits.push_back(MakeUnit(RACE_DEMON, 3.0f, 2));
    // The Demon has a position but is never added to the world. After loading it must still be
    // absent from the world's list.
    realm->m_purchasedUnits.back()->m_pos = {2.0f, 0.0f, 5.0f};
    // Wiped out in a battle: gone, as the battle's end would have it.
    realm->m_purchasedUnits.push_back(MakeUnit(RACE_DRAGONKIN, 3.0f, 1));
    // Its single soldier is marked dead. The reloaded realm holds only two purchased units, the
    // Angel and the Demon, so this unit is not brought back.
    realm->m_purchasedUnits.back()->m_soldiers.front().m_dead = true;
    const std::string file = scratch.Folder() + "armydata.xml";
    // Captured runs the save and returns what it logged. A successful save logs exactly a start
    // line and a completion line.
    const auto lines = logtest::Captured([&] { EXPECT_TRUE(realm->SaveArmyData("ArmyData", file)); });
    EXPECT_EQ(lines, (std::vector<std::string>{"Saving ArmyData...", "Completed Saving ArmyData..."}));

    const std::string text = ReadText(file);
    // Fixes the file's layout. The root's type attribute is ArmyData followed by digits, nesting
    // is four spaces per level, and floats have six decimals. A Difficulty entry of zero comes
    // before the first stock.
    EXPECT_TRUE(std::regex_search(text, std::regex("<ArmyData type=\"ArmyData[0-9]+\">\n    <Resource>\n"
                                                   "        <Difficulty>0.000000</Difficulty>\n"
                                                   "        <Fire>4.500000</Fire>\n"
                                                   "        <Earth>0.200000</Earth>\n")))
        << text;
    // Date and time depend on when the test runs, so only their shape is matched.
    EXPECT_TRUE(std::regex_search(text, std::regex("<DateStamp>[1-9][0-9]?/[1-9][0-9]?/[0-9]{4}</DateStamp>\n"
                                                   "        <TimeStamp>[0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}<")));
    // Mastery points are written as a whole number, and each mastery as a six-decimal float,
    // nested twelve spaces deep.
    EXPECT_NE(text.find("<Current>\n            <Points>3</Points>\n            <BioMastery>0.000000<"),
              std::string::npos);
    EXPECT_NE(text.find("<Fatality>21.330000</Fatality>"), std::string::npos);
    // A unit of RACE_UNKNOWN is written under the tag UnknownRace.
    EXPECT_NE(text.find("<UnknownRace>\n            <HP>2.000000</HP>"), std::string::npos);
    // MapX carries the home cell's x (3) rather than the battle position's x (6.5). Visible
    // follows Size.
    EXPECT_NE(text.find("<Angel>\n            <Size>4</Size>\n            <Visible>1</Visible>\n"
                        "            <MapX>3.000000</MapX>"),
              std::string::npos);
    EXPECT_NE(text.find("<MoveSpd>0.500000</MoveSpd>\n            <Range>3</Range>"), std::string::npos);

    // Empties the world's list so that only the load can put units back on it.
    world.m_playerUnits.clear();
    PlayerEditor loaded(nullptr, &world);
    ASSERT_TRUE(loaded.ApplyArmyData(file));
    // Exact equality, not a tolerance: every stock must survive the write and read unchanged.
    for (int i = 0; i < RESOURCE_COUNT; ++i) {
        EXPECT_EQ(loaded.m_stock[i], stocks[i]) << i;
    }
    EXPECT_EQ(loaded.m_clock, 345.125f);
    EXPECT_EQ(loaded.m_land, 2.0f);
    EXPECT_EQ(loaded.m_level, 3);
    EXPECT_EQ(loaded.m_strengthFactor, 1.7f);
    EXPECT_EQ(loaded.m_invasionBudget, 310.5f);
    EXPECT_EQ(loaded.m_masteryPoints, 3);
    EXPECT_EQ(loaded.m_masteryMod[MASTERY_FATALITY], 21.33f);
    EXPECT_EQ(loaded.m_masteryNextMod[MASTERY_FATALITY], 22.5f);
    ASSERT_EQ(loaded.m_baseUnits.size(), 2u);
    EXPECT_EQ(loaded.m_baseUnits.front()->m_race, RACE_GOLEM);
    EXPECT_EQ(loaded.m_baseUnits.front()->HP, 7.5f);
    EXPECT_EQ(loaded.m_baseUnits.front()->MoveSpd, 0.5f);
    EXPECT_EQ(loaded.m_baseUnits.front()->AttkSpd, 2.4710002f);
    // The cost as it stood, not the cost rule's: a save of the loaded realm writes it again.
    EXPECT_EQ(loaded.m_baseUnits.front()->Cost, realm->m_baseUnits.front()->Cost);
    EXPECT_EQ(loaded.m_baseUnits.front()->m_upkeep[UPKEEP_ICE], 0.05f);
    EXPECT_EQ(loaded.m_baseUnits.back()->m_race, RACE_UNKNOWN);
    ASSERT_EQ(loaded.m_purchasedUnits.size(), 2u);
    const KRUnit& placed = *loaded.m_purchasedUnits.front();
    EXPECT_EQ(placed.m_soldiers.size(), 4u);
    // Whatever name the unit had, a loaded purchased unit comes back as "New Purchased Unit".
    EXPECT_EQ(placed.m_name, "New Purchased Unit");
    EXPECT_EQ(placed.m_homePos.x, 3.0f);
    EXPECT_EQ(placed.m_lifeState, UNIT_ACTIVE);
    // The bounding box's z is the home z negated. Home (3, 0, 4) gives a box z of -4.
    EXPECT_EQ(placed.m_boundingBox.m_position.z, -4.0f);
    // Not on the map, it stays off it.
    EXPECT_EQ(world.m_playerUnits, std::list<KRUnit*>{loaded.m_purchasedUnits.front().get()});
    // The Demon is second and the dead Dragonkin is gone, leaving two purchased units.
    EXPECT_EQ(loaded.m_purchasedUnits.back()->m_race, RACE_DEMON);
    EXPECT_EQ(loaded.m_purchasedUnits.back()->m_soldiers.size(), 2u);
}

TEST_F(ArmyFile, OlderWholeNumberFilesAndClampedSquadsLoad) {
    // These non-default values are set first so the test shows the older file replacing them, not
    // leaving them as they were.
    realm->m_land = 6.0f;
    realm->m_level = 4;
    realm->m_strengthFactor = 2.0f;
    realm->m_invasionBudget = 90.0f;
    ASSERT_TRUE(realm->ApplyArmyData(DataFile("army_clamped.xml")));
    // Stocks and the clock are read as floats, whether or not the file wrote them as whole
    // numbers.
    EXPECT_EQ(realm->m_stock[RESOURCE_FIRE], 5.0f);
    EXPECT_EQ(realm->m_stock[RESOURCE_MONEY], 300.0f);
    EXPECT_EQ(realm->m_clock, 12.5f);
    // Kept before land, level and the waves' strength were: a new game's.
    EXPECT_EQ(realm->m_land, 1.0f);
    EXPECT_EQ(realm->m_level, 0);
    EXPECT_EQ(realm->m_strengthFactor, 1.0f);
    EXPECT_EQ(realm->m_invasionBudget, 25.0f);
    ASSERT_EQ(realm->m_purchasedUnits.size(), 2u);
    // The first squad comes back with nine soldiers and its range at the top of kUnitRangeReach.
    const KRUnit& big = *realm->m_purchasedUnits.front();
    EXPECT_EQ(big.m_soldiers.size(), 9u);
    EXPECT_EQ(big.Range, kUnitRangeReach.high);
    const KRUnit& unknown = *realm->m_purchasedUnits.back();
    EXPECT_EQ(unknown.m_race, RACE_UNKNOWN);
    // A unit whose race is unknown is kept in the roster but gets no soldiers.
    EXPECT_TRUE(unknown.m_soldiers.empty());
    EXPECT_EQ(realm->m_purchaseGroupSize, 1.0f);
    // Only one of the two loaded units is put on the world's list.
    EXPECT_EQ(world.m_playerUnits.size(), 1u);
}

// A wave keeps each kind of unit once and the order of its units by kind; a wave without an order holds
// its records one unit each. An order that names no kind, or more waves than the queue holds, is damage.
TEST_F(ArmyFile, AQueueIsReadKindByKindAndAnOrderNamingNoKindIsDamage) {
    // Wraps the given waves in a whole file: one money stock, then a merchants block with
    // countdown 900 and a single Golem offer of three soldiers. Each call overwrites the same
    // path.
    const auto write = [&](const std::string& waves) {
        const std::string file = scratch.Folder() + "waves.xml";
        savetest::WriteText(file, "<?xml version=\"1.0\" ?>\n<ArmyData type=\"ArmyDataWaves\"><Resource>"
                                  "<Money>1</Money></Resource><Waves>" +
                                      waves +
                                      "</Waves><Merchants><Countdown>900</Countdown><Offers><Golem><TypeName>"
                                      "Watcher Golem</TypeName><UnitClass>1</UnitClass><Size>3</Size>"
                                      "<TimeLeft>31.5</TimeLeft></Golem></Offers></Merchants></ArmyData>\n");
        return file;
    };
    // Two kinds that the orders index from zero: 0 is a Taipen squad of two with STR 4, and 1 is
    // an Angel squad of five.
    const std::string kinds = "<Units><Taipen><TypeName>Taipen Prowler</TypeName><Size>2</Size><STR>4</STR>"
                              "</Taipen><Angel><TypeName>Angel</TypeName><Size>5</Size></Angel></Units>";
    // A wave header with a commander, race 12, a 1e9 countdown and Alerted 1. It is left open so
    // each case can append kinds, an order and the closing tag.
    const std::string wave = "<Wave><Commander>King Varn</Commander><Race>12</Race><Countdown>1e9</Countdown>"
                             "<Alerted>1</Alerted>";
    std::unique_ptr<ArmyConfig> army;
    logtest::Captured([&] {
        // The first wave's order " 1 0\n1 " is split on any whitespace, newlines included. It
        // names kinds 1, 0, 1, which gives Angel, Taipen, Angel. The second wave has no order, so
        // each of its two records makes one unit.
        army = ReadArmyFile(write(wave + kinds + "<Order> 1 0\n1 </Order></Wave>" + wave + kinds + "</Wave>"),
                            false);
    });
    ASSERT_TRUE(army);
    realm->ApplyArmyConfig(*army);
    ASSERT_EQ(realm->m_invasions.size(), 2u);
    const Invasion& ordered = realm->m_invasions.front();
    EXPECT_EQ(ordered.m_commanderName, "King Varn");
    // Race 12 from the file reads as 8, and the 1e9 countdown reads as the top of
    // kWaveCountdownReach.
    EXPECT_EQ(ordered.m_race, 8);
    EXPECT_EQ(ordered.m_countdown, kWaveCountdownReach.high);
    // Alerted 1 in the file leaves no alert pending.
    EXPECT_FALSE(ordered.m_alertPending);
    std::vector<std::string> types;
    for (const auto& unit : ordered.m_units) {
        types.push_back(unit->m_typeName + " " + std::to_string(unit->m_soldiers.size()));
        // Every wave unit is on the enemy side and is named after its type.
        EXPECT_FALSE(unit->m_playerSide);
        EXPECT_EQ(unit->m_name, unit->m_typeName);
    }
    EXPECT_EQ(types, (std::vector<std::string>{"Angel 5", "Taipen Prowler 2", "Angel 5"}));
    EXPECT_EQ(ordered.m_units.back()->m_race, RACE_ANGEL);
    EXPECT_EQ(realm->m_invasions.back().m_units.size(), 2u);
    // The merchants as they were, each number within what a game reaches.
    EXPECT_EQ(realm->m_merchantCountdown, kMerchantCountdownReach.high);
    ASSERT_EQ(realm->m_merchantUnits.size(), 1u);
    // UnitClass 1 reads as UNIT_CLASS_MAGICAL. Size 3 builds three soldiers, and the name is the
    // fixed "New Merchant Unit".
    EXPECT_EQ(realm->m_merchantUnits.front()->m_unitClass, UNIT_CLASS_MAGICAL);
    EXPECT_EQ(realm->m_merchantUnits.front()->m_soldiers.size(), 3u);
    EXPECT_EQ(realm->m_merchantUnits.front()->m_name, "New Merchant Unit");

    // Six waves, one more than the queue takes.
    std::string six;
    for (int i = 0; i < 6; ++i) {
        six += wave + "</Wave>";
    }
    // Four damaged cases: an order naming kind 2 when only 0 and 1 exist, an order entry that is
    // not a number, an order in a wave with no kinds, and six waves. Each read must return null.
    for (const std::string& damaged :
         {wave + kinds + "<Order>0 2</Order></Wave>", wave + kinds + "<Order>0 x</Order></Wave>",
          wave + "<Order>0</Order></Wave>", six}) {
        logtest::Captured([&] { EXPECT_FALSE(ReadArmyFile(write(damaged), false)) << damaged; });
    }
}

TEST_F(ArmyFile, WithoutAResourceSectionTheStocksAreZero) {
    // Set beforehand so the test can show that a file without a Resource section zeroes them
    // rather than keeping them.
    realm->m_stock[RESOURCE_MONEY] = 77.0f;
    realm->m_clock = 9.0f;
    ASSERT_TRUE(realm->ApplyArmyData(DataFile("army_no_resource.xml")));
    EXPECT_EQ(realm->m_stock[RESOURCE_MONEY], 0.0f);
    EXPECT_EQ(realm->m_clock, 0.0f);
    // The file's other sections still apply: its mastery points are read.
    EXPECT_EQ(realm->m_masteryPoints, 4);
}

// Numbers no game reaches are brought within reach and the file's other values kept; every use of them
// then stays defined: the rewards, the editor's raise, a hit, the mastery page and the next wave.
TEST_F(ArmyFile, NumbersNoGameReachesAreClampedToWhatOneCan) {
    // Writes a file named after `name` with money 40, the given resource entries and the given
    // sections after them. It applies the file to the realm and returns what the load logged.
    const auto load = [&](const std::string& name, const std::string& resource, const std::string& rest) {
        const std::string file = scratch.Folder() + name + ".xml";
        savetest::WriteText(file, "<?xml version=\"1.0\" ?>\n<ArmyData type=\"ArmyData" + name +
                                      "\"><Resource><Money>40</Money>" + resource + "</Resource>" + rest +
                                      "</ArmyData>\n");
        return logtest::Captured([&] { EXPECT_TRUE(realm->ApplyArmyData(file)); });
    };
    // Used three times, once each in Current, Mod and NextMod.
    const std::string huge = "<Fatality>1e30</Fatality><SharpenedAttacks>1e30</SharpenedAttacks>";
    // The count of 18: six resource entries (Fire, GameTime, Land, Level, StrengthFactor,
    // InvasionBudget), seven mastery numbers (Points plus two each in Current, Mod and NextMod),
    // two Tech stats, and the unit's MapX, MapZ and Range.
    const auto hugeLines =
        load("Huge",
             "<Fire>1e30</Fire><GameTime>1e20</GameTime><Land>1e38</Land><Level>99999999999</Level>"
             "<StrengthFactor>1e30</StrengthFactor><InvasionBudget>1e30</InvasionBudget>",
             "<Mastery><Current><Points>99999999999</Points>" + huge + "</Current><Mod>" + huge +
                 "</Mod><NextMod>" + huge +
                 "</NextMod></Mastery><Tech><Golem><STR>1e30</STR><Range>99999999999</Range></Golem></Tech>"
                 "<Unit><Golem><Size>3</Size><MapX>1e30</MapX><MapZ>1e30</MapZ><Range>-99999999999</Range>"
                 "</Golem></Unit>");
    // Each number brought within reach is counted, and said.
    EXPECT_TRUE(std::count(hugeLines.begin(), hugeLines.end(),
                           "18 numbers of " + scratch.Folder() +
                               "Huge.xml lay past what a game reaches and were brought within it") == 1);
    // Money is within reach, so it stays exactly as written.
    EXPECT_EQ(realm->m_stock[RESOURCE_MONEY], 40.0f);
    EXPECT_EQ(realm->m_stock[RESOURCE_FIRE], kStockReach.high);
    EXPECT_EQ(realm->m_clock, kGameTimeReach.high);
    EXPECT_EQ(realm->m_land, kLandReach.high);
    EXPECT_EQ(realm->m_level, kLevelReach.high);
    EXPECT_EQ(realm->m_strengthFactor, kStrengthReach.high);
    // The budget's bound is computed from the already clamped strength factor, so 1e30 lands far
    // below a billion.
    EXPECT_EQ(realm->m_invasionBudget, InvasionBudgetReach(kStrengthReach.high).high);
    EXPECT_LT(realm->m_invasionBudget, 1.0e9f);
    EXPECT_EQ(realm->m_masteryPoints, kMasteryPointsReach.high);
    EXPECT_EQ(realm->m_masteryMod[MASTERY_FATALITY], kMasteryValueReach.high);
    ASSERT_EQ(realm->m_baseUnits.size(), 1u);
    KRUnit& tech = *realm->m_baseUnits.front();
    EXPECT_EQ(tech.STR, kUnitStatReach.high);
    // A range clamped to its top still leaves room for the editor to raise it once more.
    EXPECT_TRUE(tech.AddStat(STAT_RANGE));
    EXPECT_EQ(tech.Range, kUnitRangeReach.high + 1);
    ASSERT_EQ(realm->m_purchasedUnits.size(), 1u);
    // The unit's -99999999999 range is brought up to zero.
    EXPECT_EQ(realm->m_purchasedUnits.front()->Range, 0);
    // A MapX of 1e30 puts the home cell's x at the map's largest side.
    EXPECT_EQ(realm->m_purchasedUnits.front()->m_homePos.x, static_cast<float>(kMaxMapSide));

    // The engine singleton is pointed at this realm so the money script and the damage code act on
    // it. It is cleared again before the HUD is drawn.
    Engine& engine = Engine::Instance();
    engine.m_playerEditor = realm.get();
    // A victory's point, and the money script's ten.
    realm->m_masteryPoints += 1;
    ScriptAddMoney();
    // Points are not clamped again after the load. The top of the reach plus the victory's 1 and
    // the script's 10 gives high + 11.
    EXPECT_EQ(realm->m_masteryPoints, kMasteryPointsReach.high + 11);
    KRMiniUnit soldier(&tech, kElementalUnitFile);
    soldier.HP = 10.0f;
    // The soldier belongs to a unit whose STR is clamped to its top. A hit must still lower its HP
    // by a defined amount.
    soldier.TakeDamage(5.0f, "Golem", 1, RACE_GOLEM, true);
    EXPECT_LT(soldier.HP, 10.0f);
    engine.m_playerEditor = nullptr;
    std::vector<std::string> page;
    // Collects each line of text the HUD draws, so the mastery page can be searched.
    realm->m_onTextLine = [&](const std::string& text, float, float, float) { page.push_back(text); };
    world.m_gameMode = GAME_MODE_UNIT_EDITOR;
    realm->m_panelMode = kPanelModeMasteries;
    // The chosen mastery is the first mastery box plus the index of sharpened attacks.
    realm->m_chosenMastery = kBoxActionFirstMastery + MASTERY_SHARPENED_ATTACKS;
    realm->DrawHudTexts();
    EXPECT_EQ(std::count_if(page.begin(), page.end(),
                            [](const std::string& line) {
                                return line.starts_with("Current Critical Rate : 6000011.");
                            }),
              1);
    // The strongest wave is as large as a battle carries, however far its budget reaches past that.
    world.m_gameMode = GAME_MODE_KINGDOM;
    // Frames with no elapsed time until a wave is rolled, capped at 10000 so the test ends even if
    // none comes.
    for (int frame = 0; frame < 10000 && realm->m_invasions.empty(); ++frame) {
        realm->Update(0.0f);
    }
    ASSERT_EQ(realm->m_invasions.size(), 1u);
    EXPECT_EQ(realm->m_invasions.front().m_units.size(), kMaxArmyRecords);

    // At the first strength, no wave has added to the budget yet.
    load("Low",
         "<GameTime>-1e12</GameTime><Land>-3</Land><Level>-2</Level><StrengthFactor>-4</StrengthFactor>"
         "<InvasionBudget>1e9</InvasionBudget>",
         "");
    // Each number from the Low file below its reach comes back up: game time, land and level to
    // zero, and strength to 1.
    EXPECT_EQ(realm->m_clock, 0.0);
    EXPECT_EQ(realm->m_land, 0.0f);
    EXPECT_EQ(realm->m_level, 0);
    EXPECT_EQ(realm->m_strengthFactor, 1.0f);
    EXPECT_LE(realm->m_invasionBudget, 100.0f);

    // A whole number that is not finite is refused as a float would be.
    for (const char* bad : {"<Level>nan</Level>", "<Level>inf</Level>"}) {
        // The same path is overwritten for each case. A Level of nan or inf must make ReadArmyFile
        // return null.
        const std::string file = scratch.Folder() + "bad.xml";
        savetest::WriteText(
            file, std::string("<?xml version=\"1.0\" ?>\n<ArmyData type=\"ArmyDataBad\"><Resource>") + bad +
                      "</Resource></ArmyData>\n");
        logtest::Captured([&] { EXPECT_FALSE(ReadArmyFile(file, false)) << bad; });
    }
}

// ArmyFile's fixture, run once for each data file name given below.
class DamagedArmyFile : public ArmyFile, public testing::WithParamInterface<const char*> {};

TEST_P(DamagedArmyFile, IsRefusedAndTheRealmStaysAsItWas) {
    // Set first so the test can show that a refused file leaves them as they were.
    realm->m_stock[RESOURCE_MONEY] = 77.0f;
    realm->m_masteryPoints = 6;
    const std::string file = DataFile(GetParam());
    const auto lines = logtest::Captured([&] { EXPECT_FALSE(realm->ApplyArmyData(file)); });
    EXPECT_EQ(realm->m_stock[RESOURCE_MONEY], 77.0f);
    EXPECT_EQ(realm->m_masteryPoints, 6);
    EXPECT_TRUE(realm->m_baseUnits.empty());
    ASSERT_FALSE(lines.empty());
    // rfind with a start position of 0 tests whether the last log line begins with the failure
    // message followed by the file's path.
    EXPECT_EQ(lines.back().rfind("Fail to load ArmyData from " + file, 0), 0u) << lines.back();
}

// Each of these five files goes through the same refusal test.
INSTANTIATE_TEST_SUITE_P(SaveFiles, DamagedArmyFile,
                         testing::Values("army_nan_stock.xml", "army_infinite_mastery.xml",
                                         "army_wrong_root.xml", "army_infinite_unit_stat.xml",
                                         "missing.xml"));

TEST_F(ArmyFile, ARosterPastTheLimitIsRefusedBeforeAnyUnitIsBuilt) {
    std::string text = "<?xml version=\"1.0\" ?>\n<ArmyData type=\"ArmyDataMany\"><Resource/><Tech>";
    // The loop runs up to and including kMaxArmyRecords, so it writes one Golem record past the
    // limit.
    for (size_t i = 0; i <= kMaxArmyRecords; ++i) {
        text += "<Golem/>";
    }
    savetest::WriteText(scratch.Folder() + "many.xml", text + "</Tech></ArmyData>\n");
    logtest::Captured([&] { EXPECT_FALSE(realm->ApplyArmyData(scratch.Folder() + "many.xml")); });
    // The refusal comes before any unit is built, so the roster stays empty.
    EXPECT_TRUE(realm->m_baseUnits.empty());
}

TEST_F(ArmyFile, AFailedWriteIsReportedAndWhatStoodThereStays) {
    // A folder in the file's place cannot be replaced, whoever runs the test.
    const std::string file = scratch.Folder() + "armydata.xml";
    // A directory at the file's path, with a file inside it, so the save cannot replace it.
    std::filesystem::create_directory(file);
    savetest::WriteText(file + "/keep", "old");
    const auto lines = logtest::Captured([&] { EXPECT_FALSE(realm->SaveArmyData("ArmyData", file)); });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Failed to save ArmyData to " + file);
    // A failed save must not also claim it completed.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Completed Saving ArmyData..."), 0);
    // The file already inside the directory keeps its contents.
    EXPECT_EQ(ReadText(file + "/keep"), "old");
}

} // namespace
