// The slot folders on disk: a slot written all new or left all old, the spares and staged files that
// takes, what a save that stopped part way leaves behind, and slots that are links to folders elsewhere.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

// Files of a slot, in the order they are written.
inline constexpr const char* kSlotFiles[3] = {"armydata.xml", "mapdata.xml", "buildingdata.xml"};
// How far a fresh number is looked for: past the slot count for a new slot, and for old files set aside.
inline constexpr uint32_t kMaxSlotNumberSearch = 10000;

// Writes the three files of a game into folder (ending in "/"), each file name followed by suffix.
using SlotWriter = std::function<bool(const std::string& folder, const char* suffix)>;

// Replaces the three files of a slot folder (ending in "/") as one. A folder that holds only the game's
// files gets a spare beside it with the new files, which then takes its place in one step; one that holds
// anything else of the player's, an empty one not made with its spare, or a slot that is a link to a
// folder elsewhere, keeps its place: the three files are written there before any replaces an old one,
// and the old ones are kept until all three new ones stand. Empty when the slot holds the new files;
// otherwise why not, in the player's words, and the slot keeps its old files.
std::string WriteSlotAsOne(const std::string& slot, const SlotWriter& write);
// Removes a slot folder (ending in "/") made for a save that then failed, when it holds nothing but the
// game's files; anything else in it, and the folder with it, stays.
void RemoveUnsavedSlot(const std::string& slot);

// True for a folder name that may be a slot.
bool IsSlotName(std::string_view name);
// True for a name a save makes beside the slots, never itself a slot.
bool IsLeftover(std::string_view name);
// The spare beside the slot named name in saveFolder (ending in "/"), made before a new slot's folder.
std::string SpareOf(const std::string& saveFolder, const std::string& name);
// Makes a folder, one already there being no error; made tells whether this call made it.
std::error_code MakeFolder(const std::string& path, bool* made = nullptr);
// Removes a folder with the game's files in it, or keeps it emptied of them, when it holds nothing else.
std::error_code RemoveOwn(const std::string& path, bool keepFolder = false);
// Puts back or removes what stopped saves left in and beside the slots of saveFolder (ending in "/").
void TidyInterruptedSaves(const std::string& saveFolder);
