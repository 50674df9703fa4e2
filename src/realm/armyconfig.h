// The army data file "armydata.xml": the realm's stocks, clock, save date and time, masteries, and its
// technology and purchased units. Floats are written with "%f", so nothing is lost; older files with
// whole numbers read the same way.
#pragma once

#include "battle/krunit.h"
#include "engine/krconfig.h"
#include "realm/filereach.h"
#include "realm/playereditor.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A squad has 0 to 9 soldiers.
inline constexpr int32_t kMaxSquadSize = kSquadSizeReach.high;
inline constexpr size_t kMaxStampLength = 32;
// Type and commander names are a few words.
inline constexpr size_t kMaxNameLength = 64;

// A queued wave as the file keeps it; its units are new, for whoever applies the file.
struct SavedWave {
    int32_t Race = 1;
    std::string Commander;
    float Countdown = 0.0f;
    bool Alerted = false;
    std::vector<std::shared_ptr<KRUnit>> Units;
};

// An offer on sale and the seconds it has left.
struct SavedOffer {
    std::unique_ptr<KRUnit> Unit;
    float TimeLeft = 0.0f;
};

struct ArmyDataBlock {
    float resources[RESOURCE_COUNT] = {};
    float Difficulty = 0.0f;
    int32_t Points = 0;
    float Current[MASTERY_COUNT] = {};
    float Mod[MASTERY_COUNT] = {};
    float NextMod[MASTERY_COUNT] = {};
    double GameTime = 0.0;
    // Path allowance, wave level and the waves' strength; a file from before they were kept reads as a
    // new game's.
    float Land = 1.0f;
    int32_t Level = 0;
    float StrengthFactor = kNewGameStrengthFactor;
    float InvasionBudget = kNewGameInvasionBudget;
    std::string DateStamp;
    std::string TimeStamp;
    // Built by the reader; whoever applies the file takes them over.
    std::vector<std::unique_ptr<KRUnit>> Tech;
    std::vector<std::unique_ptr<KRUnit>> Unit;
    // For each of Unit: it stands on its cell of the map; and its damage is the file's, not its STR.
    std::vector<bool> UnitPlaced;
    std::vector<bool> UnitDamageKept;
    // Files from before the queue and the merchants were kept have neither: the queue then fills anew
    // and the first merchant comes at once, as they always did.
    std::vector<SavedWave> Waves;
    bool HasMerchants = false;
    float MerchantCountdown = 0.0f;
    std::vector<SavedOffer> Offers;
};

class ArmyConfig : public KRConfig {
  public:
    // A writer's configuration with the root "ArmyData".
    ArmyConfig(const std::string& file, const std::string& type);
    // A read tree, before CreateTyped.
    explicit ArmyConfig(const KRConfig& read) : KRConfig(read) {}

    std::string Describe() const override { return "Getting Building Config Data..."; }
    // The block rebuilt from the read tree, its units new.
    std::unique_ptr<KRConfig> CreateTyped() const override;

    ArmyDataBlock m_block;
    // The units a save writes, borrowed from the realm's rosters.
    std::vector<const KRUnit*> m_writeTech;
    std::vector<const KRUnit*> m_writeUnits;
    // For each of m_writeUnits: it stands on the map.
    std::vector<bool> m_writePlaced;
    std::vector<const Invasion*> m_writeWaves;
    // For the wave whose battle is being fought: the soldiers each of its units has left, in turn.
    std::vector<int32_t> m_writeFoughtLiving;
    // Each offer with the seconds it has left.
    std::vector<std::pair<const KRUnit*, float>> m_writeOffers;
    // Why the read tree is not a realm; empty when it is.
    std::string m_damage;
    // The numbers read that lay past what a game reaches and were brought within it.
    size_t m_clampedNumbers = 0;
};

// The soldiers of a squad not yet fallen: one killed in a battle stays in it until the battle is left.
int32_t LivingSoldiers(const KRUnit& unit);

// The element tree of a filled configuration, ready for WriteConfig.
void WriteArmyTree(ArmyConfig& config);

// A checked army file: root "ArmyData" with its Resource section, finite numbers and at most
// kMaxArmyRecords units per roster. Null, after one line naming the file, when it is not. Without the
// cache the file is read as it is now.
std::unique_ptr<ArmyConfig> ReadArmyFile(const std::string& file, bool useCache);
