// The play target: every army file that reads is played (played_game.h). A value that reads well can
// still fault where the game uses it.
#include "fuzz_support.h"
#include "played_game.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The realm as the play left it, saved to `save`.xml; a save that fails is a finding.
void Save(Engine& engine, const std::string& save) {
    if (!engine.m_playerEditor->SaveArmyData("ArmyData", save + ".xml")) {
        std::fprintf(stderr, "the played realm did not save to %s.xml\n", save.c_str());
        std::abort();
    }
}

// Loaded into a fresh realm and saved again, the save is the same save (played::RoundTrip).
void ExpectRoundTrip(const played::Kingdom& kingdom, const std::string& save) {
    size_t clamped = 0;
    if (const std::string fault = played::RoundTrip(kingdom, save + ".xml", save + ".", clamped);
        !fault.empty()) {
        std::fprintf(stderr, "%s.xml: %s\n", save.c_str(), fault.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const played::Kingdom& kingdom = DefaultKingdom();
    const std::string& file = fuzz::WriteInput(data, size);
    std::unique_ptr<ArmyConfig> army = ReadArmyFile(file, false);
    if (!army) {
        return 0;
    }
    // The battle as it is fought and the realm as played are saved, and each save comes back as itself.
    static const std::string inBattle = file + ".battle";
    static const std::string asPlayed = file + ".played";
    static const int removed = std::atexit([] {
        for (const std::string& save : {inBattle, asPlayed}) {
            for (const char* end : {".xml", ".again.xml", ".third.xml"}) {
                std::remove((save + end).c_str());
            }
        }
    });
    (void)removed;
    bool savedInBattle = false;
    played::Hooks hooks;
    hooks.inBattle = [&savedInBattle](Engine& engine) {
        Save(engine, inBattle);
        savedInBattle = true;
    };
    hooks.afterPlay = [](Engine& engine) { Save(engine, asPlayed); };
    played::Play(kingdom, *army, hooks);
    if (savedInBattle) {
        ExpectRoundTrip(kingdom, inBattle);
    }
    ExpectRoundTrip(kingdom, asPlayed);
    return 0;
}
