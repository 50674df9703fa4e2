// What the tests of the save screen and of the slot folders share: the screen on a scratch documents
// folder, with a game to save into its slots and a save that a file step can refuse or cut short.
#pragma once

#include "flow/flow_support.h"
#include "flow/saveloadstate.h"
#include "flow/savescripts.h"
#include "realm/armyconfig.h"
#include "save_support.h"
#include "scene/boxobject.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace flowtest {

namespace fs = std::filesystem;

class Slots : public testing::Test {
  protected:
    void SetUp() override {
        flowtest::StartSingleton();
        Engine& e = engine();
        if (e.m_playerEditor == nullptr) {
            e.m_gameData->m_playerEditor = std::make_unique<PlayerEditor>(&e, e.m_gameData.get());
            e.m_playerEditor = e.m_gameData->m_playerEditor.get();
        }
        Captured([&] { BuildSaveSlotScreen(e); });
        savedTarget = e.m_lastRequestedState;
        savedRequest = e.m_request;
        e.m_lastRequestedState = &screen();
        e.m_request = REQUEST_RUN;
        // Loads go through the engine's requests: no quit pending and no screen left by another test.
        e.m_quitting = false;
        e.m_stack.clear();
        screen().m_selectedSlot = 0;
    }
    void TearDown() override {
        engine().m_lastRequestedState = savedTarget;
        engine().m_request = savedRequest;
    }

    static Engine& engine() { return Engine::Instance(); }
    static SaveLoadState& screen() { return SaveLoadState::Instance(); }
    static PlayerEditor& realm() { return *engine().m_playerEditor; }
    std::string SaveFolder() const { return scratch.Folder() + "Thornvale Oriskar/SaveData/"; }
    void MakeFolders(std::initializer_list<const char*> names) const {
        for (const char* name : names) {
            fs::create_directories(SaveFolder() + name);
        }
    }
    // The first value shown beside a display box.
    static std::string Shown(int box) { return realm().m_saveScreenBoxes[box]->m_next->m_label.m_text; }
    static BoxObject* FirstLoadBox() {
        for (const auto& box : engine().m_gameData->m_hudBoxes) {
            if (box->m_actionId == kBoxActionLoadGame) {
                return box.get();
            }
        }
        return nullptr;
    }
    // One wave with a unit in the queue, and the level, strength and budget a longer game would have.
    static void QueueWave(int32_t level) {
        realm().m_invasions.clear();
        realm().m_invasions.emplace_back().m_units.push_back(std::make_unique<KRUnit>("Demon"));
        realm().m_level = level;
        realm().m_strengthFactor = 1.5f;
        realm().m_invasionBudget = 80.0f;
    }
    // Saves the selected slot, Data0, with this much money; what its army file then holds.
    float SaveOnce(float money) const {
        Captured([] { screen().ScanSaveFolder(); });
        MakeMap({TILE_PATH}, 1);
        realm().m_stock[RESOURCE_MONEY] = money;
        screen().m_selectedSlot = 0;
        engine().m_gameData->m_mailList.Clear();
        Captured(SaveGameToSlot);
        std::unique_ptr<ArmyConfig> army;
        Captured([&] { army = ReadArmyFile(SaveFolder() + "Data0/" + kSlotFiles[0], false); });
        return army ? army->m_block.resources[RESOURCE_MONEY] : -1.0f;
    }
    static std::vector<std::string> Entries(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
    static void MakeMap(const std::vector<TileType>& cells, uint32_t cols) {
        TileMap& map = engine().m_gameData->m_tileMap;
        ASSERT_TRUE(map.StartGrid(static_cast<uint32_t>(cells.size()) / cols, cols));
        for (size_t i = 0; i < cells.size(); ++i) {
            ASSERT_TRUE(map.AppendTile(std::make_unique<KRTile>(i / cols, i % cols, cells[i])));
        }
    }

    struct Crash {};
    // Saves the selected slot with its file step numbered `step` refused, or with crash the save stopped
    // there as by a crash; every step named `refused` fails with `refusal`. reached tells whether the
    // save came that far. What the save logged; nothing after a crash.
    static Lines SaveBrokenAt(int step, bool crash, bool& reached, const char* refused = nullptr,
                              int refusal = 0) {
        int seen = 0;
        reached = false;
        SetFileStepHook([&](const char* name, const std::string&) {
            if (refused != nullptr && std::string(name) == refused) {
                return refusal;
            }
            if (seen++ != step) {
                return 0;
            }
            reached = true;
            if (crash) {
                throw Crash{};
            }
            return EIO;
        });
        Lines lines;
        try {
            lines = Captured(SaveGameToSlot);
        } catch (const Crash&) {
        }
        SetFileStepHook(nullptr);
        return lines;
    }

    savetest::Scratch scratch;
    savetest::EnvVar docs{"XDG_DOCUMENTS_DIR", scratch.Folder().c_str()};
    KRState* savedTarget = nullptr;
    uint32_t savedRequest = 0;
};

} // namespace flowtest
