// The save screen's slots: the documents folder, which folders are slots and in what order, the selected
// index after a rescan, new slot names, the arrows, and saving and loading through the scripts, damaged
// and failed cases and the letters they leave included.
#include "battle/uniteditorscripts.h"
#include "battle/uniteditorstate.h"
#include "battle/warringstate.h"
#include "engine/recordingstate.h"
#include "flow/savescripts.h"
#include "flow/slots_support.h"
#include "kingdom/kingdomeditorstate.h"
#include "platform/documents.h"
#include "save_support.h"
#include "scene/boxobject.h"

namespace {

namespace fs = std::filesystem;
using flowtest::Captured;
using flowtest::Has;
using flowtest::Lines;
using flowtest::Slots;
using savetest::EnvVar;
using savetest::Scratch;

// The documents folder comes from XDG_DOCUMENTS_DIR when that holds an absolute path, otherwise
// from user-dirs.dirs under XDG_CONFIG_HOME with $HOME expanded, otherwise from $HOME/Documents;
// an empty value falls through to the next source.
TEST(DocumentsFolder, FollowsTheEnvironmentThenUserDirsThenHome) {
    Scratch scratch;
    EnvVar config("XDG_CONFIG_HOME", scratch.Folder().c_str());
    EnvVar home("HOME", "/home/tester");
    {
        // Spaces and non-ASCII letters in the value come back unchanged.
        EnvVar docs("XDG_DOCUMENTS_DIR", "/srv/Dokumente Éloïse");
        EXPECT_EQ(plat::DocumentsFolder(), "/srv/Dokumente Éloïse");
    }
    // The variable is set but empty, and no user-dirs file exists yet, so the home's Documents
    // folder is the answer.
    EnvVar docs("XDG_DOCUMENTS_DIR", "");
    EXPECT_EQ(plat::DocumentsFolder(), "/home/tester/Documents");
    savetest::WriteText(scratch.Folder() + "user-dirs.dirs",
                        "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Papiers\"\n");
    // The file's quoted value, with $HOME replaced, now beats the home fallback; the comment line
    // before it does not stop it being read.
    EXPECT_EQ(plat::DocumentsFolder(), "/home/tester/Papiers");
    // Nothing absolute: no folder at all, rather than the working folder.
    EnvVar relative("XDG_DOCUMENTS_DIR", "Documents");
    // The user-dirs file is still there but is not used: a relative environment value wins over it
    // and yields the empty string.
    EXPECT_EQ(plat::DocumentsFolder(), "");
}

// Folders whose names contain Data count as slots, case mattering, so data1 is left out, and so is
// the plain file Data5. DataN folders come first in numeric order (2, 9, 10, not the text order
// 10, 2, 9), then the other names.
TEST_F(Slots, FoldersNamedWithDataAreSlotsInNumberOrderAndTheIndexStaysInTheList) {
    MakeFolders({"OldData", "Database", "data1", "Data10", "Data9", "Data2"});
    savetest::WriteText(SaveFolder() + "Data5", "a file");
    Captured([] { EXPECT_TRUE(screen().ScanSaveFolder()); });
    EXPECT_EQ(
        screen().m_slotPaths,
        (std::vector<std::string>{SaveFolder() + "Data2/", SaveFolder() + "Data9/", SaveFolder() + "Data10/",
                                  SaveFolder() + "Database/", SaveFolder() + "OldData/"}));
    // Index 5 is one past the five slots, which is the New Data entry.
    screen().m_selectedSlot = 5;
    fs::remove(SaveFolder() + "OldData");
    fs::remove(SaveFolder() + "Database");
    Captured([] { screen().ScanSaveFolder(); });
    // Two folders go, leaving three slots, and the index is brought down from 5 to 3, New Data
    // again, whose path is empty.
    EXPECT_EQ(screen().m_selectedSlot, 3u);
    EXPECT_EQ(screen().SlotPath(), "");
    // Index 4 would lie past New Data, so it is refused.
    EXPECT_FALSE(screen().SelectSlot(4));

    // Selecting New Data returns false yet still redraws the boxes. The slot number is shown
    // one-based, so 4, the time box reads New Data, and the load box is disabled and frozen.
    const auto lines = Captured([] { EXPECT_FALSE(screen().SelectSlot(3)); });
    EXPECT_TRUE(Has(lines, "Box Stuff Changing "));
    EXPECT_EQ(Shown(kSaveSlotBox), "4");
    EXPECT_EQ(Shown(kSaveGameTimeBox), "New Data");
    EXPECT_FALSE(FirstLoadBox()->m_enabled);
    EXPECT_TRUE(FirstLoadBox()->m_frozen);
    // A slot whose army file cannot be read is not offered for loading either, nor shown as the one before.
    screen().m_selectedSlot = 0;
    // Data2 holds no army file, so selecting it succeeds but leaves loading disabled and the time
    // box empty; index 0 shows as 1.
    Captured([] { EXPECT_TRUE(screen().SelectSlot(0)); });
    EXPECT_FALSE(FirstLoadBox()->m_enabled);
    EXPECT_EQ(Shown(kSaveSlotBox), "1");
    EXPECT_EQ(Shown(kSaveGameTimeBox), "");
}

// Data2 is a file, not a folder, so with New Data selected at index 2 the new slot becomes Data3.
TEST_F(Slots, NewSlotsTakeTheFirstFreeNumberAndNothingIsMadeWithoutADocumentsFolder) {
    MakeFolders({"Data0", "Data1"});
    savetest::WriteText(SaveFolder() + "Data2", "a file in the way");
    Captured([] { screen().ScanSaveFolder(); });
    screen().m_selectedSlot = 2;
    const auto lines =
        Captured([] { EXPECT_EQ(screen().GetOrCreateSlotFolder(), screen().m_saveFolder + "Data3/"); });
    // The exact line Data3 is logged twice during the call.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Data3"), 2);
    EXPECT_TRUE(fs::is_directory(SaveFolder() + "Data3"));

    // A relative documents path makes the scan fail and empties the slot list, so no slot can be
    // created and a save is refused with its own message.
    EnvVar relative("XDG_DOCUMENTS_DIR", "relative");
    Captured([] { EXPECT_FALSE(screen().ScanSaveFolder()); });
    EXPECT_TRUE(screen().m_slotPaths.empty());
    EXPECT_EQ(screen().GetOrCreateSlotFolder(), "");
    const auto refused = Captured(SaveGameToSlot);
    EXPECT_TRUE(Has(refused, "Game not saved: there is no save folder to write to"));
}

// A new account's home: no documents folder yet and no user-dirs file, nor anything naming one.
class NewHome : public Slots {
  protected:
    // The base SetUp runs first, then an empty home folder is made, so any documents folder under
    // it must come from the scan.
    void SetUp() override {
        Slots::SetUp();
        fs::create_directory(Home());
    }
    std::string Home() const { return scratch.Folder() + "home"; }
    // The game's own folders under the documents folder named by path, below the home.
    std::string SaveFolderIn(const std::string& path) const {
        // path is expected to begin with a slash, as in /Documents.
        return Home() + path + "/Thornvale Oriskar/SaveData/";
    }

    // Home() reads scratch, a base member that is already built when these are. They are built
    // after the base's docs, so their values are the ones in force.
    EnvVar home{"HOME", Home().c_str()};
    EnvVar unnamed{"XDG_DOCUMENTS_DIR", nullptr};
    EnvVar config{"XDG_CONFIG_HOME", nullptr};
};

// No variable and no user-dirs file name a folder, so the scan makes HOME/Documents and logs it,
// and the first save lands in Data0 there.
TEST_F(NewHome, ANewGameIsSavedIntoADocumentsFolderMadeForItAndLoadsBack) {
    const auto scanned = Captured([] { EXPECT_TRUE(screen().ScanSaveFolder()); });
    EXPECT_TRUE(Has(scanned, "Made the documents folder " + Home() + "/Documents"));
    MakeMap({TILE_PATH, TILE_CAPITAL}, 2);
    realm().m_stock[RESOURCE_MONEY] = 77.5f;
    const auto saved = Captured(SaveGameToSlot);
    EXPECT_TRUE(Has(saved, "Game saved to " + SaveFolderIn("/Documents") + "Data0/"));
    realm().m_stock[RESOURCE_MONEY] = 1.0f;
    // The load is applied only by the frame that follows it, so money is checked after Frame.
    const auto loaded = Captured([] {
        LoadGameFromSlot();
        engine().Frame();
    });
    EXPECT_TRUE(Has(loaded, "Game loaded from " + SaveFolderIn("/Documents") + "Data0/"));
    EXPECT_EQ(realm().m_stock[RESOURCE_MONEY], 77.5f);
}

// XDG_CONFIG_HOME has no value here, and the file under HOME/.config is the one read.
TEST_F(NewHome, TheFolderTheUserDirsFileNamesIsMadeWithItsParentsAndUsed) {
    fs::create_directory(Home() + "/.config");
    savetest::WriteText(Home() + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente/Eigene\"\n");
    Captured([] { EXPECT_TRUE(screen().ScanSaveFolder()); });
    // Both missing levels, Dokumente and Eigene, are made by the scan.
    EXPECT_EQ(screen().m_saveFolder, SaveFolderIn("/Dokumente/Eigene"));
    MakeMap({TILE_PATH}, 1);
    const auto saved = Captured(SaveGameToSlot);
    EXPECT_TRUE(Has(saved, "Game saved to " + SaveFolderIn("/Dokumente/Eigene") + "Data0/"));
    // The fallback Documents folder is not created when the file names another.
    EXPECT_FALSE(fs::exists(Home() + "/Documents"));
}

// Whatever stands in the documents folder's place stays as it is, and the save says where it could not go.
TEST_F(NewHome, AFileOrABrokenLinkInTheDocumentsFolderPlaceIsLeftAloneAndTheSaveSaysWhy) {
    // A regular file stands where Documents would go; the scan fails and leaves the file in place.
    savetest::WriteText(Home() + "/Documents", "the player's own notes");
    Captured([] { EXPECT_FALSE(screen().ScanSaveFolder()); });
    MakeMap({TILE_PATH}, 1);
    engine().m_gameData->m_mailList.Clear();
    const auto refused = Captured(SaveGameToSlot);
    EXPECT_TRUE(Has(refused, "Game not saved: there is no save folder to write to"));
    // The refusal also leaves an alert letter naming the save folder that could not be used.
    ASSERT_NE(engine().m_gameData->m_mailList.MailAt(0), nullptr);
    EXPECT_EQ(engine().m_gameData->m_mailList.MailAt(0)->m_text,
              "Could not save the game: no new slot folder could be made in " + SaveFolderIn("/Documents"));
    EXPECT_EQ(savetest::ReadText(Home() + "/Documents"), "the player's own notes");

    // A link to a drive not mounted: nothing is made where it leads.
    fs::remove(Home() + "/Documents");
    // The link's target does not exist. The scan fails, keeps the link, and creates nothing along
    // the path it points to.
    fs::create_directory_symlink(scratch.Folder() + "drive/Documents", Home() + "/Documents");
    Captured([] { EXPECT_FALSE(screen().ScanSaveFolder()); });
    EXPECT_TRUE(fs::is_symlink(Home() + "/Documents"));
    EXPECT_FALSE(fs::exists(scratch.Folder() + "drive"));
}

TEST_F(Slots, ASaveIntoNewDataShowsTheSlotJustWritten) {
    MakeFolders({"Data0", "Data3", "Data5"});
    Captured([] { screen().ScanSaveFolder(); });
    // Index 3 is New Data, past the three slots; the new folder turns out to be Data4, not the
    // free Data1.
    screen().m_selectedSlot = 3;
    MakeMap({TILE_PATH}, 1);
    // The rescan after the save lists Data0, Data3, Data4, Data5, so Data4 sits at index 2.
    Captured(SaveGameToSlot);
    // Data3 is taken, so the new slot is Data4, listed before Data5.
    EXPECT_EQ(screen().m_selectedSlot, 2u);
    EXPECT_EQ(screen().SlotPath(), SaveFolder() + "Data4/");
}

TEST_F(Slots, ASavedGameLoadsBackAndADamagedSlotLeavesTheGameAlone) {
    Captured([] { screen().ScanSaveFolder(); });
    // With three columns, cell 1 (the capital) is at row 0, column 1, and cell 4 (TILE_CRACK) is
    // at 4/3 = 1, 4%3 = 1; both are checked after the load.
    MakeMap({TILE_PATH, TILE_CAPITAL, TILE_GATE, TILE_EMPTY, TILE_CRACK, TILE_PATH}, 3);
    realm().m_stock[RESOURCE_MONEY] = 321.5f;
    realm().m_stock[RESOURCE_FIRE] = 12.9f;
    const auto saved = Captured(SaveGameToSlot);
    EXPECT_TRUE(Has(saved, "Game saved to " + SaveFolder() + "Data0/")) << saved.back();
    for (const char* name : kSlotFiles) {
        EXPECT_TRUE(fs::is_regular_file(SaveFolder() + "Data0/" + name)) << name;
    }
    EXPECT_EQ(screen().m_slotPaths.size(), 1u);
    // Fire of 12.9 is shown as 12, with the fraction dropped.
    EXPECT_EQ(Shown(kSaveResourceRow1), "12");
    EXPECT_TRUE(FirstLoadBox()->m_enabled);

    // A second save within the same second, into a new slot: each slot shows its own game.
    realm().m_stock[RESOURCE_FIRE] = 40.0f;
    // Index 1 is New Data now, so the second save makes Data1 and leaves Data0 as it was.
    screen().m_selectedSlot = 1;
    Captured(SaveGameToSlot);
    Captured([] { screen().SelectSlot(0); });
    EXPECT_EQ(Shown(kSaveResourceRow1), "12");
    screen().m_selectedSlot = 0;

    realm().m_stock[RESOURCE_MONEY] = 3.0f;
    MakeMap({TILE_EMPTY}, 1);
    // Money, map and invasions all differ from the save, so the load's effect on each can be seen.
    QueueWave(3);
    // The game is replaced when the frame after the load takes the screens down.
    const auto loaded = Captured([] {
        LoadGameFromSlot();
        engine().Frame();
    });
    EXPECT_TRUE(Has(loaded, "Game loaded from " + SaveFolder() + "Data0/"));
    EXPECT_EQ(realm().m_stock[RESOURCE_MONEY], 321.5f);
    EXPECT_FALSE(realm().m_tutorial);
    const TileMap& map = engine().m_gameData->m_tileMap;
    ASSERT_EQ(map.Rows() * map.Cols(), 6u);
    EXPECT_EQ(map.GetTile(1, 1)->m_type, TILE_CRACK);
    EXPECT_EQ(engine().m_gameData->m_capitalTile, map.GetTile(0, 1));
    EXPECT_EQ(engine().m_gameData->m_gameMode, GAME_MODE_KINGDOM);
    // The abandoned game's invasions went with it.
    EXPECT_TRUE(realm().m_invasions.empty());
    // The values QueueWave set (3, 1.5 and 80) are replaced by 0, 1.0 and 25 after the load.
    EXPECT_EQ(realm().m_level, 0);
    EXPECT_EQ(realm().m_strengthFactor, 1.0f);
    EXPECT_EQ(realm().m_invasionBudget, 25.0f);

    // Request and target are put back as SetUp set them, so the next load goes through the engine
    // like the first.
    engine().m_request = REQUEST_RUN;
    engine().m_lastRequestedState = &screen();
    // A map file with rows and cols but no tiles is taken as damaged; the load is refused without
    // touching money or the map.
    savetest::WriteText(SaveFolder() + "Data0/mapdata.xml", "<Map type=\"MapData1\" rows=\"2\" cols=\"2\"/>");
    realm().m_stock[RESOURCE_MONEY] = 5.0f;
    const auto refused = Captured(LoadGameFromSlot);
    EXPECT_TRUE(Has(refused, "Game not loaded from " + SaveFolder() + "Data0/"));
    EXPECT_EQ(realm().m_stock[RESOURCE_MONEY], 5.0f);
    EXPECT_EQ(map.GetTile(1, 1)->m_type, TILE_CRACK);
}

TEST_F(Slots, ABuildingOutsideTheSlotsMapRefusesTheSlotBeforeAnythingIsReset) {
    Captured([] { screen().ScanSaveFolder(); });
    // A two by two map is saved, so the slot's grid has only rows 0 and 1.
    MakeMap({TILE_PATH, TILE_CAPITAL, TILE_GATE, TILE_EMPTY}, 2);
    Captured(SaveGameToSlot);
    // Inside the running game's grid of three rows, outside the slot's two.
    savetest::WriteText(SaveFolder() + "Data0/buildingdata.xml",
                        "<?xml version=\"1.0\" ?>\n<Building type=\"BuildDataOutside\">\n"
                        "<Building id=\"0\"><Name>Farm</Name><Type>3</Type><Health>5</Health>"
                        "<Row>2</Row><Col>0</Col></Building>\n</Building>\n");
    // One column of three cells gives rows 0 to 2, so row 2 fits the running game.
    MakeMap({TILE_PATH, TILE_PATH, TILE_EMPTY}, 1);
    realm().m_stock[RESOURCE_MONEY] = 9.0f;
    QueueWave(1);
    engine().m_gameData->m_mailList.Clear();
    Captured(LoadGameFromSlot);
    // Money, the queued wave and the three-row map are all as they were set just before the load.
    EXPECT_EQ(realm().m_stock[RESOURCE_MONEY], 9.0f);
    EXPECT_EQ(realm().m_invasions.size(), 1u);
    EXPECT_EQ(engine().m_gameData->m_tileMap.Rows(), 3u);
    ASSERT_NE(engine().m_gameData->m_mailList.MailAt(0), nullptr);
    EXPECT_EQ(engine().m_gameData->m_mailList.MailAt(0)->m_text,
              "Could not load the game: buildingdata.xml of " + SaveFolder() + "Data0/ is damaged");
}

TEST_F(Slots, AFailedSaveSaysSoAndLeavesTheOldSlotWhole) {
    Captured([] { screen().ScanSaveFolder(); });
    MakeMap({TILE_PATH}, 1);
    realm().m_stock[RESOURCE_MONEY] = 100.0f;
    Captured(SaveGameToSlot);
    const std::string slot = SaveFolder() + "Data0/";
    // The map cannot be written: the army file is, then must not replace the old one.
    SetFileStepHook([](const char* step, const std::string& path) {
        return std::string(step) == "write" && path.find("mapdata.xml") != std::string::npos ? ENOSPC : 0;
    });
    realm().m_stock[RESOURCE_MONEY] = 200.0f;
    engine().m_gameData->m_mailList.Clear();
    const auto lines = Captured(SaveGameToSlot);
    SetFileStepHook(nullptr);
    EXPECT_TRUE(Has(lines, "Game not saved to " + slot));
    EXPECT_FALSE(Has(lines, "Game saved to " + slot));
    ASSERT_NE(engine().m_gameData->m_mailList.MailAt(0), nullptr);
    EXPECT_EQ(engine().m_gameData->m_mailList.MailAt(0)->m_kind, MAIL_ALERT);
    // rfind at position 0 checks that the text begins with the prefix.
    EXPECT_EQ(engine().m_gameData->m_mailList.MailAt(0)->m_text.rfind("Could not save the game: ", 0), 0u);
    std::unique_ptr<ArmyConfig> army;
    Captured([&] { army = ReadArmyFile(slot + "armydata.xml", false); });
    ASSERT_NE(army, nullptr);
    // The army file still holds the old save's 100, not the failed save's 200.
    EXPECT_EQ(army->m_block.resources[RESOURCE_MONEY], 100.0f);
    // No staging folder named after the slot is left behind.
    EXPECT_FALSE(fs::exists(SaveFolder() + ".Data0.saving"));
}

TEST_F(Slots, LeavingTheSaveScreenPutsBackTheModeOfTheScreenBelow) {
    Engine& e = engine();
    std::vector<std::string> journal;
    RecordingState below("Below", journal);
    // below is a local, so the stack is cleared before the test returns.
    e.m_stack.push_back(&below);
    e.m_gameData->m_gameMode = GAME_MODE_UNIT_EDITOR;
    Captured([&] {
        OpenSaveScreen();
        e.Frame();
    });
    // Opening the screen switches the mode to save and load.
    EXPECT_EQ(e.m_gameData->m_gameMode, GAME_MODE_SAVE_LOAD);
    Captured([&] {
        e.PopState();
        e.Frame();
    });
    // Popping the screen restores the mode that was set before it opened.
    EXPECT_EQ(e.m_gameData->m_gameMode, GAME_MODE_UNIT_EDITOR);
    e.m_stack.clear();
}

// A load over the unit editor or the battle takes every screen above the main menu down, each through
// its own Cleanup and Unload, before the game is replaced: the kingdom lands on the menu alone, the
// loaded game as saved, no battle's reward or defeat paid, and its tabs reach the other screen again.
TEST_F(Slots, ALoadOverTheUnitEditorOrTheBattleLeavesTheKingdomAloneOnTheMenu) {
    Engine& e = engine();
    KingdomEditorState& kingdom = KingdomEditorState::Instance();
    std::vector<std::string> journal;
    RecordingState menu("Menu", journal);
    Captured([] { screen().ScanSaveFolder(); });
    // A single row with the capital at column 2, which is checked after each load.
    MakeMap({TILE_GATE, TILE_PATH, TILE_CAPITAL}, 3);
    realm().m_stock[RESOURCE_MONEY] = 321.0f;
    realm().m_masteryPoints = 4;
    Captured(SaveGameToSlot);
    const std::string loadedLine = "Game loaded from " + SaveFolder() + "Data0/";
    // The stack becomes menu, then kingdom, with a frame after each push.
    Captured([&] {
        e.PushState(&menu);
        e.Frame();
        e.PushState(&kingdom);
        e.Frame();
    });
    // tab opens the screen to leave from; leaving is the name expected in the teardown lines.
    const auto loadOver = [&](void (*tab)(), KRState* tabScreen, const std::string& leaving) {
        QueueWave(2);
        realm().m_stock[RESOURCE_MONEY] = 5.0f;
        Captured([&] {
            tab();
            e.Frame();
            ASSERT_EQ(e.Top(), tabScreen);
            if (tabScreen == &WarringState::Instance()) {
                e.m_gameData->m_battleResult = BATTLE_VICTORY; // won, its reward still to pay
            }
            OpenSaveScreen();
            e.Frame();
        });
        const Lines loading = Captured([] {
            LoadGameFromSlot();
            engine().Frame();
        });
        Lines order;
        // Only teardown lines and the loaded line are kept, so their order is compared without the
        // rest of the log.
        std::copy_if(loading.begin(), loading.end(), std::back_inserter(order), [&](const std::string& line) {
            return line.starts_with("Cleanup ") || line.starts_with("Unloading ") || line == loadedLine;
        });
        EXPECT_EQ(order, (Lines{"Cleanup MainMenuState", "Unloading MainMenuState", "Cleanup " + leaving,
                                "Unloading " + leaving, loadedLine}));
        // Only the menu and the kingdom remain; the screens pushed above them were taken down.
        EXPECT_EQ(e.m_stack, (std::vector<KRState*>{&menu, &kingdom}));
        EXPECT_EQ(e.m_gameData->m_gameMode, GAME_MODE_KINGDOM);
        EXPECT_EQ(realm().m_stock[RESOURCE_MONEY], 321.0f);
        EXPECT_EQ(realm().m_masteryPoints, 4);
        // The won battle's reward was not paid.
        EXPECT_EQ(e.m_gameData->m_wins, 0);
        EXPECT_EQ(e.m_gameData->m_tileMap.GetTile(0, 2)->m_type, TILE_CAPITAL);
    };
    loadOver(ScriptUnit, &UnitEditorState::Instance(), "MainMenuState");
    loadOver(ScriptWarring, &WarringState::Instance(), "WarringState");
    // The menu was loaded and initialized once, when first pushed; neither load took it down or
    // rebuilt it.
    EXPECT_EQ(journal, (Lines{"Menu.Load", "Menu.Initialize"}));
    // The kingdom unloads, as the next test that loads it expects.
    Captured([&] {
        // The stack goes back to its root so that the kingdom is unloaded.
        e.ReturnToRootState();
        e.Frame();
    });
}

// Two slots plus New Data give indexes 0 to 2, so four steps either way stop at the ends.
TEST_F(Slots, TheArrowsStopAtNewDataAndAtTheFirstSlot) {
    MakeFolders({"Data0", "Data1"});
    Captured([] { screen().ScanSaveFolder(); });
    Captured([] {
        for (int i = 0; i < 4; ++i) {
            NextSaveSlot();
        }
    });
    EXPECT_EQ(screen().m_selectedSlot, 2u);
    Captured([] {
        for (int i = 0; i < 4; ++i) {
            PreviousSaveSlot();
        }
    });
    EXPECT_EQ(screen().m_selectedSlot, 0u);
}

TEST_F(Slots, AFailedSavesLetterNamesTheSystemsCause) {
    // A good save at 100 comes first, so each failing save writes over an existing slot.
    SaveOnce(100.0f);
    // Each errno maps to its own phrase in the letter.
    for (const auto& [error, words] :
         {std::pair{ENOSPC, "disk is full"}, std::pair{EACCES, "may not write"}}) {
        SetFileStepHook([error = error](const char* step, const std::string&) {
            return std::string(step) == "write" ? error : 0;
        });
        // Every write fails with that code, and the letter from this latest save is checked.
        SaveOnce(200.0f);
        SetFileStepHook(nullptr);
        ASSERT_NE(engine().m_gameData->m_mailList.MailAt(0), nullptr);
        EXPECT_NE(engine().m_gameData->m_mailList.MailAt(0)->m_text.find(words), std::string::npos);
    }
}

// Only the menu is on the stack, as when loading from the main menu, and the letter belongs to an
// earlier game.
TEST_F(Slots, TheLoadScreenFromTheMainMenuShowsNoLetterOfAGameLeftBehind) {
    std::vector<std::string> journal;
    RecordingState menu("Menu", journal);
    engine().m_stack.assign(1, &menu);
    engine().m_gameData->m_mailList.AddMail("A letter of the game", MAIL_ALERT);
    Captured([] {
        ScriptLoadGame();
        engine().Frame();
    });
    // Opening the load screen this way clears the waiting letter.
    EXPECT_FALSE(engine().m_gameData->m_mailList.HasPendingMail());
    // menu is a local, so it must not stay on the stack.
    engine().m_stack.clear();
}

} // namespace
