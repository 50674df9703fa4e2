// How a slot is written on disk: all its new files or all its old ones, through a spare beside it or
// files staged within it or where its link leads; what a save that stopped part way left, put right.
#include "flow/slotstore.h"

#include "engine/krconfig.h"
#include "engine/krlog.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Beside a slot "Data0" while it is saved into: the spare ".Data0.saving" the new files are written to,
// and, where folders cannot be exchanged in one step, ".Data0.old" holding the old slot between the two
// renames. Old files that could not be removed wait under a fresh ".Data0.saving.1.stale" until they can
// be. None is ever a slot, and only these exact names, as real folders, are ever taken for them.
constexpr std::string_view kSpareSuffix = ".saving";
constexpr std::string_view kAsideSuffix = ".old";
constexpr std::string_view kStaleSuffix = ".stale";
// A slot folder that holds anything of the player's keeps its place: the three files are written beside
// the old ones under this suffix, and only then renamed over them.
constexpr const char* kStagedSuffix = ".saving";
// Meanwhile each old file is kept under "." + its name + this suffix until the new one stands.
constexpr const char* kKeptSuffix = ".old";

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The slot a name beside the slots was made for by a save, or empty when the game never makes that name:
// "." + slot + ".saving" or ".old", or either followed by "." + a number + ".stale".
std::string_view SlotOfLeftover(std::string_view name) {
    if (name.size() < 2 || name.front() != '.') {
        return {};
    }
    name.remove_prefix(1);
    if (EndsWith(name, kStaleSuffix)) {
        name.remove_suffix(kStaleSuffix.size());
        const size_t dot = name.find_last_of('.');
        const std::string_view number =
            dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) {
            return {};
        }
        name = name.substr(0, dot);
    }
    for (const std::string_view suffix : {kSpareSuffix, kAsideSuffix}) {
        if (EndsWith(name, suffix) && IsSlotName(name.substr(0, name.size() - suffix.size()))) {
            return name.substr(0, name.size() - suffix.size());
        }
    }
    return {};
}

bool IsRealFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error)) && !error;
}

// The files a save writes into a slot folder, its temporaries, staged copies and kept old files included.
bool IsOwnSlotFile(const std::string& name) {
    for (const char* file : kSlotFiles) {
        const std::string staged = file + std::string(kStagedSuffix);
        const std::string stem = fs::path(file).stem().string();
        if (name == file || name == staged || name == "." + stem + ".tmp" ||
            name == "." + std::string(file) + ".tmp" || name == "." + std::string(file) + kKeptSuffix) {
            return true;
        }
    }
    return false;
}

// True when every entry of the folder is a file the game writes there.
bool HoldsOnlyOwnFiles(const std::string& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (!IsOwnSlotFile(it->path().filename().string()) || !it->is_regular_file(typeError) ||
            it->is_symlink(typeError)) {
            return false;
        }
    }
    return !error;
}

// Why a save failed, in the player's words.
std::string PlainCause(const std::error_code& error) {
    if (error == std::errc::no_space_on_device || error.value() == EDQUOT) {
        return "the disk is full";
    }
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        return "the game may not write in the save folder";
    }
    if (error == std::errc::read_only_file_system) {
        return "the disk can only be read, not written";
    }
    if (error == std::errc::io_error) {
        return "the disk could not be written";
    }
    if (error == std::errc::no_such_file_or_directory) {
        return "the save folder has gone";
    }
    if (!error) {
        return "its files could not be written";
    }
    std::string text = error.message();
    if (text.empty()) {
        return "its files could not be written";
    }
    text.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(text.front())));
    return text;
}

std::error_code StepError(const char* step, const std::string& path) {
    return std::error_code(FileStepError(step, path), std::generic_category());
}

bool HoldsOthers(const std::error_code& error) {
    return error == std::errc::directory_not_empty || error == std::errc::file_exists ||
           error == std::errc::not_a_directory;
}

std::error_code Rename(const std::string& from, const std::string& to) {
    std::error_code error = StepError("rename", to);
    if (!error) {
        fs::rename(from, to, error);
    }
    return error;
}

// Old files go, or, when they cannot (another user's, a folder not ours to change), are set aside under
// a fresh hidden name, so that they never stand in the way of a later save. An error only when neither
// could be done, or when the folder holds what is not the game's: that is left where it is.
std::error_code Discard(const std::string& path) {
    const std::error_code error = RemoveOwn(path);
    if (!error || HoldsOthers(error) || !HoldsOnlyOwnFiles(path)) {
        return error;
    }
    const fs::path where(path);
    std::string stem = where.filename().string();
    if (!stem.empty() && stem.front() == '.') {
        stem.erase(0, 1);
    }
    for (uint32_t number = 1; number < kMaxSlotNumberSearch; ++number) {
        const std::string fresh =
            (where.parent_path() / ("." + stem + "." + std::to_string(number) + std::string(kStaleSuffix)))
                .string();
        std::error_code taken;
        if (fs::symlink_status(fresh, taken).type() != fs::file_type::not_found) {
            continue;
        }
        if (Rename(path, fresh)) {
            break;
        }
        LogLine("Cannot remove " + path + " (" + error.message() + "): set aside as " + fresh);
        return {};
    }
    return error;
}

// The new slot keeps the permissions its folder and files had (each file staged under suffix).
void KeepPermissions(const std::string& slot, const std::string& spare, const std::string& suffix) {
    for (const char* file : kSlotFiles) {
        std::error_code error;
        const fs::file_status old = fs::status(slot + "/" + file, error);
        if (!error && fs::is_regular_file(old)) {
            fs::permissions(spare + "/" + file + suffix, old.permissions(), error);
        }
    }
    if (!suffix.empty()) {
        return;
    }
    std::error_code error;
    const fs::file_status folder = fs::status(slot, error);
    if (!error && fs::is_directory(folder)) {
        fs::permissions(spare, folder.permissions(), error);
    }
}

// Both folders stay whole whatever happens: the kernel swaps their names in one step.
std::error_code Exchange(const std::string& a, const std::string& b) {
    std::error_code error = StepError("exchange", b);
    if (!error && ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0) {
        error.assign(errno, std::generic_category());
    }
    return error;
}

bool ExchangeUnsupported(const std::error_code& error) {
    return error == std::errc::invalid_argument || error == std::errc::function_not_supported ||
           error == std::errc::operation_not_supported;
}

// A link is never taken for an empty slot folder: it, and what it leads to, are the player's.
bool IsEmptyFolder(const std::string& path) {
    std::error_code error;
    return IsRealFolder(path) && fs::is_empty(path, error) && !error;
}

// A spare beside an empty slot folder is a new slot's first save that never finished: both go, the
// slot first, so that an empty slot is never left without the spare that marks it. A spare that holds
// what the game did not write marks nothing: both stay.
std::error_code DropSpare(const std::string& spare, const std::string& slot) {
    if (!IsRealFolder(spare)) {
        return Discard(spare);
    }
    if (!HoldsOnlyOwnFiles(spare)) {
        return std::make_error_code(std::errc::directory_not_empty);
    }
    if (IsEmptyFolder(slot)) {
        if (std::error_code error = StepError("remove", slot); error || !fs::remove(slot, error)) {
            return error;
        }
    }
    return Discard(spare);
}

// Makes the renames in a folder outlast a power cut.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string KeptOf(const std::string& folder, const char* file) {
    return folder + "." + file + kKeptSuffix;
}

bool IsRegularFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(path, error));
}

std::error_code RemoveFile(const std::string& path) {
    std::error_code error = StepError("remove", path);
    if (!error) {
        fs::remove(path, error);
    }
    return error;
}

// The old file stays under its kept name until the new one stands: as a second name of the same file,
// so that the slot never lacks it, or, where the file system has no hard links, moved there.
std::error_code Keep(const std::string& path, const std::string& kept) {
    std::error_code error = StepError("link", kept);
    if (!error && ::link(path.c_str(), kept.c_str()) != 0) {
        error.assign(errno, std::generic_category());
    }
    if (error == std::errc::cross_device_link || error == std::errc::operation_not_permitted ||
        error == std::errc::operation_not_supported || error == std::errc::too_many_links) {
        error = Rename(path, kept);
    }
    return error;
}

// Removes those of names in folder (ending in "/") that are files; the first error, after trying all.
std::error_code RemoveEach(const std::string& folder, const std::vector<std::string>& names) {
    std::error_code first;
    for (const std::string& name : names) {
        if (IsRegularFile(folder + name)) {
            if (const std::error_code error = RemoveFile(folder + name); error && !first) {
                first = error;
            }
        }
    }
    return first;
}

std::vector<std::string> SlotFileNames(const char* prefix, const char* suffix) {
    std::vector<std::string> names;
    for (const char* file : kSlotFiles) {
        names.push_back(prefix + std::string(file) + suffix);
    }
    return names;
}

// An in-place save undone (folder ends in "/"): the kept old files go back over the new ones, and then
// the staged files go, and the new files in added that had no old one. Should an old file not go
// back, the staged ones stay, so that the next scan knows to try again.
std::error_code RollBack(const std::string& folder, const std::vector<std::string>& added = {}) {
    for (const char* file : kSlotFiles) {
        const std::string kept = KeptOf(folder, file);
        if (!IsRegularFile(kept)) {
            continue;
        }
        std::error_code error = Rename(kept, folder + file);
        // Two names of one file are left as they are by a rename.
        if (!error && IsRegularFile(kept)) {
            error = RemoveFile(kept);
        }
        if (error) {
            return error;
        }
    }
    const std::error_code error = RemoveEach(folder, added);
    const std::error_code staged = RemoveEach(folder, SlotFileNames("", kStagedSuffix));
    return error ? error : staged;
}

// An in-place save that stopped part way (folder ends in "/"): while a staged file is left, not all the
// new files were in, and the old ones go back; once none is, the new ones stand and the kept ones go.
std::error_code SettleInPlace(const std::string& folder) {
    bool staged = false;
    bool kept = false;
    for (const char* file : kSlotFiles) {
        staged = staged || IsRegularFile(folder + file + kStagedSuffix);
        kept = kept || IsRegularFile(KeptOf(folder, file));
    }
    if (!kept) {
        return {};
    }
    return staged ? RollBack(folder) : RemoveEach(folder, SlotFileNames(".", kKeptSuffix));
}

// The three files are written beside the old ones under staged names, all of them, and only then renamed
// over them one by one, each old file kept until all three new ones stand: a save that fails at any step
// puts the old three back as they were. Nothing else in the folder is touched. slot is the folder as
// listed, folder where its files are; both end in "/".
std::string ReplaceInPlace(const std::string& slot, const std::string& folder, const SlotWriter& write) {
    // Kept files of an earlier save that stopped part way are not to be taken for this one's.
    if (const std::error_code error = SettleInPlace(folder)) {
        LogLine(slot + " holds a save that stopped part way and cannot be settled: " + error.message());
        return PlainCause(error);
    }
    if (!write(folder, kStagedSuffix)) {
        const std::error_code cause = LastConfigWriteError();
        LogLine("The files could not be written in " + folder + (cause ? ": " + cause.message() : ""));
        RemoveEach(folder, SlotFileNames("", kStagedSuffix));
        return PlainCause(cause);
    }
    KeepPermissions(folder, folder, kStagedSuffix);
    std::vector<std::string> added;
    int renamed = 0;
    for (const char* file : kSlotFiles) {
        const std::string path = folder + file;
        const bool old = IsRegularFile(path);
        std::error_code error = old ? Keep(path, KeptOf(folder, file)) : std::error_code();
        if (!error) {
            error = Rename(path + kStagedSuffix, path);
        }
        if (error) {
            LogLine(slot + " could not be replaced (" + std::to_string(renamed) +
                    " of 3 files were): " + error.message());
            if (const std::error_code undo = RollBack(folder, added)) {
                LogLine("The old files of " + slot + " are put back by the next scan: " + undo.message());
            }
            return PlainCause(error);
        }
        if (!old) {
            added.push_back(file);
        }
        ++renamed;
    }
    for (const char* file : kSlotFiles) {
        ConfigCache::Instance().ForgetFile(slot + file);
    }
    SyncFolder(folder);
    // The save is done; kept files left over are removed by the next save or scan.
    if (const std::error_code failed = RemoveEach(folder, SlotFileNames(".", kKeptSuffix))) {
        LogLine("Cannot remove the old files in " + folder + ": " + failed.message());
    }
    return "";
}

// The folder a linked slot leads to is the player's: the link stays and the three files are replaced
// there. A link to the save folder, into it or to a folder above it would write among the slots:
// refused. Empty with the folder (ending in "/") when the slot may be written.
std::string LinkedSlotFolder(const std::string& slot, std::string& refusal, bool log = true) {
    const auto note = [log](const std::string& line) {
        if (log) {
            LogLine(line);
        }
    };
    const fs::path link = fs::path(slot).parent_path();
    std::error_code error;
    const fs::path target = fs::canonical(link, error);
    fs::path saves;
    if (!error) {
        saves = fs::canonical(link.parent_path(), error);
    }
    if (error || !fs::is_directory(target, error)) {
        note(slot + " leads to no folder" + (error ? ": " + error.message() : ""));
        refusal = "the slot leads to no folder";
        return "";
    }
    const auto [end, rest] = std::mismatch(target.begin(), target.end(), saves.begin(), saves.end());
    if (end == target.end()) {
        note(slot + " leads to " + target.string() + ", which holds the save folder: not saved there");
        refusal = "the slot leads to a folder that holds the saved games";
        return "";
    }
    if (rest == saves.end()) {
        note(slot + " leads to " + target.string() + ", inside the save folder: not saved there");
        refusal = "the slot leads into the folder of the saved games";
        return "";
    }
    return target.string() + "/";
}

} // namespace

bool IsSlotName(std::string_view name) {
    return name.find("Data") != std::string_view::npos;
}

bool IsLeftover(std::string_view name) {
    return !SlotOfLeftover(name).empty();
}

// saveFolder ends in "/".
std::string SpareOf(const std::string& saveFolder, const std::string& name) {
    return saveFolder + "." + name + std::string(kSpareSuffix);
}

// An existing folder is fine.
std::error_code MakeFolder(const std::string& path, bool* made) {
    std::error_code error = StepError("make", path);
    const bool created = !error && fs::create_directory(path, error);
    if (made != nullptr) {
        *made = created;
    }
    return error;
}

// A folder the game made goes with the game's files in it (or, with keepFolder, is emptied of them), but
// only when it holds nothing else: otherwise nothing of it is touched. Never follows a link.
std::error_code RemoveOwn(const std::string& path, bool keepFolder) {
    std::error_code error = StepError("remove", path);
    if (error) {
        return error;
    }
    const fs::file_type type = fs::symlink_status(path, error).type();
    if (type == fs::file_type::not_found) {
        return {};
    }
    if (type != fs::file_type::directory) {
        return std::make_error_code(std::errc::not_a_directory);
    }
    std::vector<fs::path> own;
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (!IsOwnSlotFile(it->path().filename().string()) || !it->is_regular_file(typeError) ||
            it->is_symlink(typeError)) {
            return std::make_error_code(std::errc::directory_not_empty);
        }
        own.push_back(it->path());
    }
    if (error) {
        return error;
    }
    // A slot kept read-only by its owner is old files all the same: its entries could not go otherwise.
    std::error_code ignored;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const fs::path& file : own) {
        if (!error) {
            fs::remove(file, error);
        }
    }
    if (!error && keepFolder && !fs::is_empty(path, error) && !error) {
        error = std::make_error_code(std::errc::directory_not_empty);
    }
    if (!error && !keepFolder) {
        fs::remove(path, error);
    }
    return error;
}

// What a save stopped part way left beside the slots (saveFolder ends in "/"), and in slots saved in
// place. A slot set aside goes back when its place is empty (the save had not finished), else it is old
// and goes; spares go. Only what holds nothing but the game's files is ever tidied.
void TidyInterruptedSaves(const std::string& saveFolder) {
    std::vector<std::string> spares;
    std::vector<std::string> asides;
    std::vector<std::string> stale;
    std::vector<std::string> slots;
    std::error_code error;
    for (fs::directory_iterator it(saveFolder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!IsLeftover(name)) {
            if (IsSlotName(name)) {
                slots.push_back(name);
            }
        } else if (IsRealFolder(it->path().string())) {
            (EndsWith(name, kStaleSuffix)   ? stale
             : EndsWith(name, kSpareSuffix) ? spares
                                            : asides)
                .push_back(name);
        }
    }
    for (const std::string& name : stale) {
        if (const std::error_code failed = RemoveOwn(saveFolder + name)) {
            LogLine("Cannot tidy " + saveFolder + name + ": " + failed.message());
        }
    }
    const auto slotOf = [&](const std::string& name) {
        return saveFolder + std::string(SlotOfLeftover(name));
    };
    for (const std::string& name : asides) {
        const std::string slot = slotOf(name);
        const std::string aside = saveFolder + name;
        std::error_code missing;
        const bool restore = fs::symlink_status(slot, missing).type() == fs::file_type::not_found;
        std::error_code failed = std::make_error_code(std::errc::directory_not_empty);
        if (!restore) {
            failed = Discard(aside);
        } else if (HoldsOnlyOwnFiles(aside)) {
            failed = Rename(aside, slot);
        }
        if (failed) {
            LogLine("Cannot tidy " + aside + ": " + failed.message());
        }
    }
    for (const std::string& name : spares) {
        if (const std::error_code failed = DropSpare(saveFolder + name, slotOf(name))) {
            LogLine("Cannot tidy " + saveFolder + name + ": " + failed.message());
        }
    }
    for (const std::string& name : slots) {
        const std::string path = saveFolder + name;
        std::string folder = IsRealFolder(path) ? path + "/" : "";
        std::error_code linkError;
        if (fs::is_symlink(fs::symlink_status(path, linkError))) {
            std::string refusal;
            folder = LinkedSlotFolder(path + "/", refusal, false);
        }
        if (const std::error_code failed = folder.empty() ? std::error_code() : SettleInPlace(folder)) {
            LogLine("Cannot tidy " + folder + ": " + failed.message());
        }
    }
}

std::string WriteSlotAsOne(const std::string& slot, const SlotWriter& write) {
    const fs::path slotPath = fs::path(slot).parent_path();
    std::error_code linkError;
    if (fs::is_symlink(fs::symlink_status(slotPath, linkError))) {
        std::string refusal;
        const std::string folder = LinkedSlotFolder(slot, refusal);
        return folder.empty() ? refusal : ReplaceInPlace(slot, folder, write);
    }
    const std::string target = slotPath.string();
    const std::string saveFolder = slotPath.parent_path().string() + "/";
    const std::string name = slotPath.filename().string();
    const std::string spare = SpareOf(saveFolder, name);
    const std::string aside = saveFolder + "." + name + std::string(kAsideSuffix);
    // The player's own files in a slot folder stay where they are: the folder is not exchanged. Nor is an
    // empty folder that was not made with its spare: a spare beside it would mark it as the game's.
    if (!HoldsOnlyOwnFiles(target) || (IsEmptyFolder(target) && !IsRealFolder(spare))) {
        return ReplaceInPlace(slot, slot, write);
    }

    // A new slot's spare is already there, made with it; anything of the game's in a spare is an
    // unfinished save's. A spare that is a link, a file or holds what the game did not write is not ours
    // to use.
    std::error_code error;
    const fs::file_type spareType = fs::symlink_status(spare, error).type();
    error = spareType == fs::file_type::not_found   ? std::error_code()
            : spareType == fs::file_type::directory ? RemoveOwn(spare, true)
                                                    : std::make_error_code(std::errc::not_a_directory);
    if (HoldsOthers(error)) {
        LogLine(spare + " is not the game's own folder: the slot is saved in its place instead");
        return ReplaceInPlace(slot, slot, write);
    }
    if (error) {
        // Old files there that cannot go are set aside with the spare, and a fresh one is made.
        error = Discard(spare);
    }
    if (!error) {
        error = MakeFolder(spare);
    }
    if (error) {
        LogLine(spare + " could not be made ready: " + error.message());
        DropSpare(spare, target);
        return PlainCause(error);
    }
    if (!write(spare + "/", "")) {
        const std::error_code cause = LastConfigWriteError();
        LogLine("The files could not be written in " + spare + (cause ? ": " + cause.message() : ""));
        DropSpare(spare, target);
        return PlainCause(cause);
    }
    KeepPermissions(target, spare, "");
    error = Exchange(spare, target);
    const bool exchanged = !error;
    if (ExchangeUnsupported(error)) {
        // The old slot is set aside, the spare takes its name, and then the old one goes. Until then
        // the slot is missing, and a scan puts the set-aside one back.
        error = Discard(aside);
        if (!error) {
            error = Rename(target, aside);
        }
        if (!error) {
            error = Rename(spare, target);
            if (error) {
                Rename(aside, target);
            }
        }
    }
    if (error) {
        LogLine(slot + " could not be replaced: " + error.message());
        DropSpare(spare, target);
        return PlainCause(error);
    }
    for (const char* file : kSlotFiles) {
        ConfigCache::Instance().ForgetFile(slot + file);
    }
    SyncFolder(saveFolder);
    // The save is done; old files left over are removed by the next save or scan.
    const std::string& old = exchanged ? spare : aside;
    if (const std::error_code failed = Discard(old)) {
        LogLine("Cannot remove the old files in " + old + ": " + failed.message());
    }
    return "";
}

void RemoveUnsavedSlot(const std::string& slot) {
    const std::string folder = fs::path(slot).parent_path().string();
    if (const std::error_code error = RemoveOwn(folder)) {
        LogLine("Left " + folder + " where it is: " + error.message());
    }
}
