// The play target: every army file that reads is played (played_game.h). A value that reads well can
// still fault where the game uses it.
#include "fuzz_support.h"
#include "played_game.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// The default kingdom, read once; run from build-fuzz/ as scripts/fuzz does.
const played::Kingdom& DefaultKingdom() {
    static const std::unique_ptr<played::Kingdom> kingdom = [] {
        std::unique_ptr<played::Kingdom> read = played::ReadDefaultKingdom();
        if (!read) {
            std::abort();
        }
        return read;
    }();
    return *kingdom;
}

std::string ReadWhole(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const played::Kingdom& kingdom = DefaultKingdom();
    const std::string& file = fuzz::WriteInput(data, size);
    std::unique_ptr<ArmyConfig> army = ReadArmyFile(file, false);
    if (!army) {
        return 0;
    }
    // What was played is saved, loaded into a fresh realm and saved again: the same save.
    static const std::string first = file + ".played.xml";
    static const std::string again = file + ".again.xml";
    static const int removed = std::atexit([] {
        std::remove(first.c_str());
        std::remove(again.c_str());
    });
    (void)removed;
    played::Hooks hooks;
    bool saved = false;
    hooks.afterPlay = [&saved](Engine& engine) {
        saved = engine.m_playerEditor->SaveArmyData("ArmyData", first);
    };
    played::Play(kingdom, *army, hooks);
    size_t clamped = 0;
    if (!saved || !played::LoadAndSaveAgain(kingdom, first, again, clamped)) {
        std::fprintf(stderr, "the played realm did not save and load back\n");
        std::abort();
    }
    // An input at the bounds of a file, played on, goes past them; the load brings it back.
    if (clamped > 0) {
        return 0;
    }
    if (const std::string difference = played::FirstDifference(ReadWhole(first), ReadWhole(again));
        !difference.empty()) {
        std::fprintf(stderr, "saved again after a load, the realm differs at %s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
