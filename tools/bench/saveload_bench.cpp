// How long a save and a load take on a 32 x 32 map with a full roster: the three files of a slot
// written as the game saves them, then read, checked and applied to a fresh world. Run by saveload.sh
// from the build folder (the units read their pictures' configurations from "../Assets").
#include "engine/krlog.h"
#include "flow/slotstore.h"
#include "kingdom/gamedata.h"
#include "kingdom/mapfiles.h"
#include "realm/armyconfig.h"
#include "realm/playereditor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSide = 32;
constexpr int kTechUnits = 8;
constexpr int kPurchasedUnits = 60;
constexpr int kWaves = 5;
constexpr int kRuns = 20;

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void MakeWorld(GameData& world, PlayerEditor& realm) {
    TileMap& map = world.m_tileMap;
    map.StartGrid(kSide, kSide);
    for (uint32_t row = 0; row < kSide; ++row) {
        for (uint32_t col = 0; col < kSide; ++col) {
            map.AppendTile(std::make_unique<KRTile>(row, col, static_cast<TileType>((row * 7 + col) % 7)));
        }
    }
    for (uint32_t i = 0; i < 200; ++i) {
        map.PlaceBuilding(i / kSide, i % kSide, static_cast<BuildingType>(2 + i % 8));
    }
    for (int i = 0; i < kTechUnits; ++i) {
        realm.m_baseUnits.push_back(std::make_unique<KRUnit>(RaceToName(i)));
        realm.m_baseUnits.back()->m_race = i;
    }
    for (int i = 0; i < kPurchasedUnits; ++i) {
        KRUnit model(RaceToName(i % 8));
        model.m_race = i % 8;
        model.Size = 9;
        model.m_pos = {static_cast<float>(1 + i % 30), 0.0f, static_cast<float>(1 + i / 30)};
        realm.m_purchasedUnits.push_back(std::make_unique<KRUnit>(model));
    }
    // Five waves of the largest size: a thousand units each, of four kinds of eight soldiers.
    const char* const kinds[] = {"Taipen Prowler", "Angel", "Demon Spawn", "Watcher Golem"};
    for (int w = 0; w < kWaves; ++w) {
        Invasion& wave = realm.m_invasions.emplace_back();
        wave.m_commanderName = "General Bench";
        wave.m_countdown = 200.0f * static_cast<float>(w + 1);
        for (size_t i = 0; i < kMaxArmyRecords; ++i) {
            const int kind = static_cast<int>((i * 7 + i / 3) % 4);
            KRUnit model(kinds[kind]);
            model.m_typeName = kinds[kind];
            model.m_race = RaceFromName(RaceToName(kind + 4));
            model.STR = 3.0f + static_cast<float>(kind);
            model.Size = 8;
            model.m_playerSide = false;
            wave.m_units.push_back(std::make_unique<KRUnit>(model));
        }
    }
    for (float& stock : realm.m_stock) {
        stock = 1234.5f;
    }
}

// A battle fought on the first wave: each invader a copy with a squad of its own, some soldiers fallen
// and some squads wholly, as a save taken during the battle finds them.
void StartBattle(GameData& world, PlayerEditor& realm) {
    Invasion& wave = realm.m_invasions.front();
    wave.m_battleStarted = true;
    size_t i = 0;
    for (const auto& unit : wave.m_units) {
        auto copy = std::make_unique<KRUnit>(*unit);
        size_t fallen = 0;
        for (KRMiniUnit& soldier : copy->m_soldiers) {
            soldier.m_dead = fallen++ < i % 10;
        }
        world.m_enemyUnits.push_back(std::move(copy));
        ++i;
    }
}

// Saves the slot and loads it into a fresh world kRuns times; false, after a line, when one fails.
bool Measure(GameData& world, PlayerEditor& realm, const std::string& folder, const char* what) {
    std::vector<double> saves;
    std::vector<double> loads;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        // As the game saves a slot: the three files written beside it, which then take its place.
        const std::string failure = WriteSlotAsOne(folder, [&](const std::string& where, const char* suffix) {
            return realm.SaveArmyData("ArmyData", where + "armydata.xml" + suffix) &&
                   world.m_tileMap.WriteMapData(where + "mapdata.xml" + suffix, "MapData") &&
                   world.m_tileMap.WriteBuildingData(where + "buildingdata.xml" + suffix, "BuildData");
        });
        if (!failure.empty()) {
            std::fprintf(stderr, "the slot was not saved: %s\n", failure.c_str());
            return false;
        }
        saves.push_back(Milliseconds(std::chrono::steady_clock::now() - start));

        GameData loadedWorld;
        PlayerEditor loaded(nullptr, &loadedWorld);
        const auto begin = std::chrono::steady_clock::now();
        auto map = ReadMapFile(folder + "mapdata.xml", false);
        auto buildings = ReadBuildingFile(folder + "buildingdata.xml", false);
        auto army = ReadArmyFile(folder + "armydata.xml", false);
        if (!map || !buildings || !army) {
            std::fprintf(stderr, "the slot did not read back\n");
            return false;
        }
        ApplyMapConfig(loadedWorld.m_tileMap, *map);
        ApplyBuildingConfig(loadedWorld.m_tileMap, *buildings);
        loaded.ApplyArmyConfig(*army);
        loads.push_back(Milliseconds(std::chrono::steady_clock::now() - begin));
        loadedWorld.m_playerUnits.clear();
    }
    std::sort(saves.begin(), saves.end());
    std::sort(loads.begin(), loads.end());
    std::printf("%s\n", what);
    std::printf("save: median %.2f ms, worst %.2f ms\n", saves[kRuns / 2], saves.back());
    std::printf("load: median %.2f ms, worst %.2f ms\n", loads[kRuns / 2], loads.back());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = (argc > 1 ? std::string(argv[1]) : std::string("/tmp")) + "/";
    GameData world;
    PlayerEditor realm(nullptr, &world);
    MakeWorld(world, realm);
    std::printf("32 x 32 map, 200 buildings, %d technologies, %d purchased units of 9 soldiers, %d waves of "
                "%zu units of 8 soldiers, %d runs\n",
                kTechUnits, kPurchasedUnits, kWaves, kMaxArmyRecords, kRuns);
    if (!Measure(world, realm, folder, "in the kingdom:")) {
        return 1;
    }
    StartBattle(world, realm);
    const bool measured = Measure(world, realm, folder, "during the first wave's battle:");
    world.m_enemyUnits.clear();
    return measured ? 0 : 1;
}
