// The play target: every army file that reads is played (played_game.h). A value that reads well can
// still fault where the game uses it.
#include "fuzz_support.h"
#include "played_game.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const played::Kingdom& kingdom = DefaultKingdom();
    const std::string& file = fuzz::WriteInput(data, size);
    if (std::unique_ptr<ArmyConfig> army = ReadArmyFile(file, false)) {
        played::Play(kingdom, *army);
    }
    return 0;
}
