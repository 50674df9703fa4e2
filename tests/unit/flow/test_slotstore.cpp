// The slot folders on disk through the save screen: a save that fails or stops at any step, into a new
// slot, an old one, one saved in place or a link, leaves each slot whole, and what the player keeps in
// and beside the slots is never touched.
#include "engine/krconfig.h"
#include "flow/slots_support.h"
#include "kingdom/mapfiles.h"

namespace {

using namespace flowtest;

// Each step of a save (each write, rename, exchange, cleanup) fails in turn, or the save stops there as
// by a crash; into an old slot and into "New Data", with the folders exchanged in one step and by two
// renames where the file system refuses that. The slot holds its old files byte for byte or all three
// new ones, is listed alone and loads, and the next save goes through and leaves nothing behind.
TEST_F(Slots, ASaveThatFailsOrStopsAtAnyStepLeavesTheSlotWhole) {
    const std::string slot = SaveFolder() + "Data0/";
    const auto slotFiles = [&] {
        std::vector<std::string> texts;
        for (const char* name : kSlotFiles) {
            texts.push_back(savetest::ReadText(slot + name));
        }
        return texts;
    };
    for (const bool exchange : {true, false}) {
        for (const bool fresh : {false, true}) {
            for (const bool crash : {false, true}) {
                int step = 0;
                for (bool reached = true; reached; ++step) {
                    SCOPED_TRACE(testing::Message() << "exchange " << exchange << ", new slot " << fresh
                                                    << ", crash " << crash << ", step " << step);
                    fs::remove_all(SaveFolder());
                    Captured([] { screen().ScanSaveFolder(); });
                    MakeMap({TILE_PATH, TILE_PATH}, 2);
                    realm().m_stock[RESOURCE_MONEY] = 100.0f;
                    if (!fresh) {
                        Captured(SaveGameToSlot);
                    }
                    const std::vector<std::string> old = slotFiles();
                    // The new game differs from the old in each of the three files.
                    MakeMap({TILE_PATH, TILE_CRACK}, 2);
                    engine().m_gameData->m_tileMap.PlaceBuilding(0, 0, BUILDING_FARM);
                    realm().m_stock[RESOURCE_MONEY] = 200.0f;
                    screen().m_selectedSlot = 0;

                    const Lines lines =
                        SaveBrokenAt(step, crash, reached, exchange ? nullptr : "exchange", EINVAL);

                    Captured([] { screen().ScanSaveFolder(); });
                    const std::vector<std::string> now = slotFiles();
                    bool allNew = screen().m_slotPaths == std::vector<std::string>{slot};
                    for (size_t i = 0; i < now.size(); ++i) {
                        allNew = allNew && now[i] != old[i];
                    }
                    const bool allOld = now == old && screen().m_slotPaths.size() == (fresh ? 0u : 1u);
                    EXPECT_TRUE(allOld || allNew);
                    if (!crash) {
                        EXPECT_EQ(allNew, Has(lines, "Game saved to " + slot));
                    }
                    if (allNew || !fresh) {
                        std::unique_ptr<ArmyConfig> army;
                        std::unique_ptr<KRMapConfig> map;
                        std::unique_ptr<BuildingConfig> buildings;
                        Captured([&] {
                            army = ReadArmyFile(slot + kSlotFiles[0], false);
                            map = ReadMapFile(slot + kSlotFiles[1], false);
                            buildings = ReadBuildingFile(slot + kSlotFiles[2], false);
                        });
                        ASSERT_TRUE(army && map && buildings);
                        EXPECT_TRUE(BuildingsFitMap(*buildings, *map));
                        EXPECT_EQ(army->m_block.resources[RESOURCE_MONEY], allNew ? 200.0f : 100.0f);
                    }

                    screen().m_selectedSlot = 0;
                    EXPECT_TRUE(Has(Captured(SaveGameToSlot), "Game saved to " + slot));
                    std::vector<std::string> left;
                    for (const auto& entry : fs::directory_iterator(SaveFolder())) {
                        left.push_back(entry.path().filename().string());
                    }
                    EXPECT_EQ(left, std::vector<std::string>{"Data0"});
                }
                // At least the spare, three writes and three renames, the swap and the cleanup.
                EXPECT_GE(step, 10);
            }
        }
    }
}

// Old files that cannot be removed (another user's, in a folder not ours) are set aside: every later
// save goes through, they are never listed, and a scan tidies them once it can.
TEST_F(Slots, OldFilesThatCannotBeRemovedNeverBlockALaterSaveOfTheSlot) {
    SaveOnce(100.0f);
    SetFileStepHook(
        [](const char* step, const std::string&) { return std::string(step) == "remove" ? EACCES : 0; });
    for (const float money : {200.0f, 300.0f}) {
        EXPECT_EQ(SaveOnce(money), money);
        EXPECT_EQ(screen().m_slotPaths, std::vector<std::string>{SaveFolder() + "Data0/"});
    }
    EXPECT_EQ(Entries(SaveFolder()).size(), 3u);
    SetFileStepHook(nullptr);
    Captured([] { screen().ScanSaveFolder(); });
    EXPECT_EQ(Entries(SaveFolder()), std::vector<std::string>{"Data0"});
}

TEST_F(Slots, ASavedOverSlotKeepsThePermissionsOfItsFolderAndFiles) {
    const std::string slot = SaveFolder() + "Data0/";
    SaveOnce(100.0f);
    std::vector<fs::perms> before{fs::perms::owner_all};
    fs::permissions(slot, before[0]);
    for (const char* file : kSlotFiles) {
        fs::permissions(slot + file, before.emplace_back(fs::perms::owner_read | fs::perms::owner_write));
    }
    SaveOnce(200.0f);
    std::vector<fs::perms> after{fs::status(slot).permissions()};
    for (const char* file : kSlotFiles) {
        after.push_back(fs::status(slot + file).permissions());
    }
    EXPECT_EQ(after, before);
}

// A linked slot is saved where it leads, beside the player's own files there, and the link stays; a
// save stopped at any step leaves it listed and loadable, and one that fails before the last new file
// is in leaves all three old ones. A link to a folder that holds the saves, or into them, is never
// written through.
TEST_F(Slots, ASlotThatIsALinkIsSavedWhereItLeadsAndNothingElseThereIsTouched) {
    struct Crash {};
    const std::string kept = scratch.Folder() + "Kept/";
    SaveOnce(100.0f);
    fs::rename(SaveFolder() + "Data0", kept);
    fs::create_directory(kept + "photos");
    savetest::WriteText(kept + "notes.txt", "mine");
    fs::create_directory_symlink(kept, SaveFolder() + "Data0");
    const std::vector<std::string> mine{"armydata.xml", "buildingdata.xml", "mapdata.xml", "notes.txt",
                                        "photos"};
    const auto sortedEntries = [&] {
        std::vector<std::string> left = Entries(kept);
        std::sort(left.begin(), left.end());
        return left;
    };
    // Each file is written and renamed to its staged name, and then each old one is kept aside and the
    // new one renamed into place.
    for (int step = 0; step < 12; ++step) {
        int seen = 0;
        SetFileStepHook([&](const char*, const std::string&) { return seen++ == step ? ENOSPC : 0; });
        EXPECT_EQ(SaveOnce(200.0f), 100.0f) << step;
        SetFileStepHook(nullptr);
        EXPECT_EQ(sortedEntries(), mine) << step;
    }
    int crashes = 0;
    for (int step = 0; step <= crashes; ++step) {
        int seen = 0;
        SetFileStepHook([&](const char*, const std::string&) {
            if (seen++ == step) {
                throw Crash{};
            }
            return 0;
        });
        try {
            SaveOnce(200.0f);
        } catch (const Crash&) {
            ++crashes;
        }
        SetFileStepHook(nullptr);
        Captured([&] {
            EXPECT_TRUE(ReadArmyFile(kept + kSlotFiles[0], false) &&
                        ReadMapFile(kept + kSlotFiles[1], false));
        });
        EXPECT_EQ(SaveOnce(300.0f), 300.0f) << step;
        EXPECT_EQ(sortedEntries(), mine) << step;
    }
    // Six steps to stage the files, two to put each in place, and one to remove each old one.
    EXPECT_EQ(crashes, 15);
    EXPECT_TRUE(fs::is_symlink(SaveFolder() + "Data0"));

    const std::string game = scratch.Folder() + "Thornvale Oriskar";
    const std::string sub = SaveFolder() + "Data5/sub/";
    fs::create_directories(sub);
    savetest::WriteText(sub + "armydata.xml", "the player's");
    fs::create_directory_symlink(game, SaveFolder() + "Data1");
    fs::create_directory_symlink(sub, SaveFolder() + "Data8");
    const std::vector<std::string> before = Entries(game);
    for (const uint32_t index : {1u, 3u}) {
        Captured([] { screen().ScanSaveFolder(); });
        screen().m_selectedSlot = index;
        EXPECT_TRUE(Has(Captured(SaveGameToSlot), "Game not saved to " + screen().SlotPath()));
    }
    EXPECT_EQ(Entries(game), before);
    EXPECT_EQ(Entries(sub), std::vector<std::string>{"armydata.xml"});
    EXPECT_EQ(savetest::ReadText(sub + "armydata.xml"), "the player's");
    EXPECT_EQ(Entries(SaveFolder()).size(), 4u);
}

// A slot saved in place (a folder holding a player's file, or a link to the player's folder) where
// each step fails in turn or the save stops there as by a crash, with and without hard links: after
// a failure the slot holds its old files byte for byte, after a crash and the next scan its old files
// or all three new ones, either a whole game; the player's files in and beside it stay as they were.
TEST_F(Slots, ASlotSavedInPlaceHoldsAllItsOldFilesOrAllNewOnesAfterAnyStep) {
    const std::string slot = SaveFolder() + "Data0/";
    const std::string linked = scratch.Folder() + "Linked/";
    for (const bool link : {false, true}) {
        const std::string where = link ? linked : slot;
        const std::string beside = (link ? scratch.Folder() : SaveFolder()) + "readme.txt";
        const auto slotFiles = [&] {
            std::vector<std::string> texts;
            for (const char* name : kSlotFiles) {
                texts.push_back(savetest::ReadText(where + name));
            }
            return texts;
        };
        const std::vector<std::string> mine{"armydata.xml", "buildingdata.xml", "mapdata.xml", "notes.txt"};
        const auto sortedEntries = [&] {
            std::vector<std::string> left = Entries(where);
            std::sort(left.begin(), left.end());
            return left;
        };
        for (const bool hardLinks : {true, false}) {
            for (const bool crash : {false, true}) {
                int step = 0;
                for (bool reached = true; reached; ++step) {
                    SCOPED_TRACE(testing::Message() << "link " << link << ", hard links " << hardLinks
                                                    << ", crash " << crash << ", step " << step);
                    fs::remove_all(SaveFolder());
                    fs::remove_all(linked);
                    Captured([] { screen().ScanSaveFolder(); });
                    MakeMap({TILE_PATH, TILE_PATH}, 2);
                    realm().m_stock[RESOURCE_MONEY] = 100.0f;
                    screen().m_selectedSlot = 0;
                    Captured(SaveGameToSlot);
                    if (link) {
                        fs::rename(slot, linked);
                        fs::create_directory_symlink(linked, SaveFolder() + "Data0");
                    }
                    savetest::WriteText(where + "notes.txt", "mine");
                    savetest::WriteText(beside, "beside");
                    const std::vector<std::string> old = slotFiles();
                    MakeMap({TILE_PATH, TILE_CRACK}, 2);
                    engine().m_gameData->m_tileMap.PlaceBuilding(0, 0, BUILDING_FARM);
                    realm().m_stock[RESOURCE_MONEY] = 200.0f;
                    Captured([] { screen().ScanSaveFolder(); });
                    screen().m_selectedSlot = 0;

                    const Lines lines =
                        SaveBrokenAt(step, crash, reached, hardLinks ? nullptr : "link", EPERM);
                    if (!crash && !Has(lines, "Game saved to " + slot)) {
                        EXPECT_EQ(slotFiles(), old);
                        EXPECT_EQ(sortedEntries(), mine);
                    }

                    Captured([] { screen().ScanSaveFolder(); });
                    const std::vector<std::string> now = slotFiles();
                    bool allNew = true;
                    for (size_t i = 0; i < now.size(); ++i) {
                        allNew = allNew && now[i] != old[i];
                    }
                    EXPECT_TRUE(now == old || allNew);
                    if (!crash) {
                        EXPECT_EQ(allNew, Has(lines, "Game saved to " + slot));
                    }
                    EXPECT_EQ(screen().m_slotPaths, std::vector<std::string>{slot});

                    screen().m_selectedSlot = 0;
                    EXPECT_TRUE(Has(Captured(SaveGameToSlot), "Game saved to " + slot));
                    EXPECT_EQ(sortedEntries(), mine);
                    EXPECT_EQ(savetest::ReadText(where + "notes.txt"), "mine");
                    EXPECT_EQ(savetest::ReadText(beside), "beside");
                }
                // Six steps to stage the files, and two to put each in place.
                EXPECT_GE(step, 12);
            }
        }
        // Old files kept by a save that could not remove them are not taken for the next one's, even
        // with no scan between.
        SetFileStepHook(
            [](const char* step, const std::string&) { return std::string(step) == "remove" ? EACCES : 0; });
        Captured(SaveGameToSlot);
        SetFileStepHook(nullptr);
        EXPECT_NE(sortedEntries(), mine);
        realm().m_stock[RESOURCE_MONEY] = 300.0f;
        EXPECT_TRUE(Has(Captured(SaveGameToSlot), "Game saved to " + slot));
        std::unique_ptr<ArmyConfig> army;
        Captured([&] { army = ReadArmyFile(slot + kSlotFiles[0], false); });
        ASSERT_NE(army, nullptr);
        EXPECT_EQ(army->m_block.resources[RESOURCE_MONEY], 300.0f);
        EXPECT_EQ(sortedEntries(), mine);
    }
}

// Folders named like a save's leftovers that hold a player's file, an empty folder the player made
// and saved into, and a new slot's folder the player put a file in while its first save failed are
// neither removed, renamed nor emptied, by the failed save or by the scans after it.
TEST_F(Slots, NothingThatHoldsAPlayersFileIsTidiedAndOnlyTheGamesOwnNewFolderGoes) {
    struct Crash {};
    Captured([] { screen().ScanSaveFolder(); });
    MakeMap({TILE_PATH}, 1);
    const std::string fresh = SaveFolder() + "Data0";
    fs::create_directory(SaveFolder() + ".Data0.saving");
    savetest::WriteText(SaveFolder() + ".Data0.saving/readme.txt", "spare");
    for (const bool theirs : {true, false}) {
        SCOPED_TRACE(theirs);
        Captured([] { screen().ScanSaveFolder(); });
        screen().m_selectedSlot = 0;
        SetFileStepHook([&](const char* step, const std::string&) {
            if (std::string(step) != "write") {
                return 0;
            }
            if (theirs) {
                savetest::WriteText(fresh + "/photo.png", "png");
            }
            return ENOSPC;
        });
        EXPECT_TRUE(Has(Captured(SaveGameToSlot), "Game not saved to " + fresh + "/"));
        SetFileStepHook(nullptr);
        Captured([] { screen().ScanSaveFolder(); });
        if (theirs) {
            EXPECT_EQ(Entries(fresh), std::vector<std::string>{"photo.png"});
            EXPECT_EQ(savetest::ReadText(fresh + "/photo.png"), "png");
            fs::remove_all(fresh);
        } else {
            EXPECT_FALSE(fs::exists(fresh));
        }
        EXPECT_EQ(Entries(SaveFolder() + ".Data0.saving"), std::vector<std::string>{"readme.txt"});
    }
    fs::remove_all(SaveFolder() + ".Data0.saving");

    SaveOnce(100.0f);
    const std::vector<std::pair<std::string, std::string>> mine{
        {".Data0.old/armydata.xml", "a"},           {".Data0.old/mapdata.xml", "m"},
        {".Data0.old/buildingdata.xml", "b"},       {".Data0.old/readme.txt", "old"},
        {".Data1.old/readme.txt", "aside"},         {".Data2.saving/armydata.xml.saving", "s"},
        {".Data2.saving/readme.txt", "spare"},      {".Data3.old.1.stale/mapdata.xml", "m"},
        {".Data3.old.1.stale/readme.txt", "stale"}, {"readme.txt", "beside"}};
    MakeFolders({".Data0.old", ".Data1.old", ".Data2.saving", "Data2", ".Data3.old.1.stale", ".Data4.old"});
    for (const auto& [file, text] : mine) {
        savetest::WriteText(SaveFolder() + file, text);
    }
    // A leftover holding the game's files alone is still tidied: this one goes back into its slot.
    for (const char* file : kSlotFiles) {
        fs::copy_file(SaveFolder() + "Data0/" + file, SaveFolder() + ".Data4.old/" + file);
    }
    Captured([] { screen().ScanSaveFolder(); });
    EXPECT_EQ(screen().m_slotPaths,
              (std::vector<std::string>{SaveFolder() + "Data0/", SaveFolder() + "Data2/",
                                        SaveFolder() + "Data4/"}));
    for (const auto& [file, text] : mine) {
        EXPECT_EQ(savetest::ReadText(SaveFolder() + file), text) << file;
    }

    // The player's empty folder, saved into with the disk full, with its second new file refused its
    // place, or stopped at its first step.
    const std::string empty = SaveFolder() + "My Data/";
    MakeFolders({"My Data"});
    for (const char* how : {"full", "refused", "crash"}) {
        SCOPED_TRACE(how);
        Captured([] { screen().ScanSaveFolder(); });
        screen().m_selectedSlot = 3;
        ASSERT_EQ(screen().SlotPath(), empty);
        SetFileStepHook([&](const char* step, const std::string& path) {
            const std::string what = how;
            if (what == "crash" && std::string(step) == "write") {
                throw Crash{};
            }
            if (what == "full") {
                return std::string(step) == "write" ? ENOSPC : 0;
            }
            return what == "refused" && std::string(step) == "rename" && path == empty + kSlotFiles[1] ? EIO
                                                                                                       : 0;
        });
        try {
            EXPECT_TRUE(Has(Captured(SaveGameToSlot), "Game not saved to " + empty));
        } catch (const Crash&) {
        }
        SetFileStepHook(nullptr);
        Captured([] { screen().ScanSaveFolder(); });
        ASSERT_TRUE(fs::is_directory(empty));
        if (std::string(how) != "crash") {
            EXPECT_TRUE(fs::is_empty(empty));
        }
        EXPECT_EQ(screen().m_slotPaths.size(), 4u);
        EXPECT_EQ(savetest::ReadText(SaveFolder() + "readme.txt"), "beside");
    }
}

// What the player keeps in a slot folder, and folders beside the slots that only look like a save's
// leftovers, outlive saves and scans; a spare that is not a real folder of the game's is never used.
TEST_F(Slots, ThePlayersOwnFilesInAndBesideTheSlotsOutliveSavesAndScans) {
    const std::string slot = SaveFolder() + "Data0/";
    SaveOnce(100.0f);
    savetest::WriteText(slot + "notes.txt", "mine");
    fs::create_directory(slot + "screenshots");
    savetest::WriteText(slot + "screenshots/a.png", "png");
    MakeFolders({"My Old Data", ".mine.saving", ".photos.stale", ".archive.old"});
    for (const char* file :
         {"My Old Data/letter.txt", ".mine.saving/a", ".photos.stale/b", ".archive.old/c"}) {
        savetest::WriteText(SaveFolder() + file, file);
    }
    EXPECT_EQ(SaveOnce(200.0f), 200.0f);
    EXPECT_EQ(savetest::ReadText(slot + "notes.txt"), "mine");
    EXPECT_EQ(savetest::ReadText(slot + "screenshots/a.png"), "png");

    // "My Old Data" is a slot by its name; it is saved into with the letter kept.
    Captured([] { screen().ScanSaveFolder(); });
    screen().m_selectedSlot = 1;
    EXPECT_TRUE(Has(Captured(SaveGameToSlot), "Game saved to " + SaveFolder() + "My Old Data/"));
    for (const char* file :
         {"My Old Data/letter.txt", ".mine.saving/a", ".photos.stale/b", ".archive.old/c"}) {
        EXPECT_EQ(savetest::ReadText(SaveFolder() + file), file);
    }

    // The spare's name, taken by a link to the player's folder elsewhere.
    const std::string precious = scratch.Folder() + "precious/";
    fs::create_directory(precious);
    savetest::WriteText(precious + "f.txt", "precious");
    fs::remove_all(slot + "screenshots");
    fs::remove(slot + "notes.txt");
    fs::create_directory_symlink(precious, SaveFolder() + ".Data0.saving");
    EXPECT_EQ(SaveOnce(300.0f), 300.0f);
    EXPECT_EQ(Entries(precious), std::vector<std::string>{"f.txt"});
    EXPECT_TRUE(fs::is_symlink(SaveFolder() + ".Data0.saving"));
    EXPECT_FALSE(fs::is_symlink(SaveFolder() + "Data0"));
}

} // namespace
