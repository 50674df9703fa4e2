// Saving the realm into an army data file and restoring it from one.
#include "realm/armyconfig.h"

#include "engine/krlog.h"
#include "kingdom/gamedata.h"
#include "realm/playereditor.h"
#include "scene/boxobject.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr const char* kRestoredBaseUnitName = "New Base Unit";
constexpr const char* kRestoredPurchasedUnitName = "New Purchased Unit";

void StampSaveTime(ArmyDataBlock& block) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    block.DateStamp = FormatString("%d/%d/%d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900);
    block.TimeStamp = FormatString("%d:%d:%d", utc.tm_hour, utc.tm_min, utc.tm_sec);
}

// The roster box that shows an offer and counts down its time.
const BoxObject* OfferBox(const GameData* world, const KRUnit* unit) {
    if (world == nullptr) {
        return nullptr;
    }
    for (const auto& box : world->m_hudBoxes) {
        if (box != nullptr && box->m_linkedUnit == unit && box->HasLifetime()) {
            return box.get();
        }
    }
    return nullptr;
}

// The soldiers left in each unit of the wave being fought: the battle fights copies of its units, in
// turn. Empty when the battle holds no such copies, and the wave is written as queued.
std::vector<int32_t> FoughtLiving(const GameData* world, const Invasion& wave) {
    std::vector<int32_t> living;
    if (world == nullptr) {
        return living;
    }
    const auto queued = std::count_if(wave.m_units.begin(), wave.m_units.end(),
                                      [](const auto& unit) { return unit != nullptr; });
    if (world->m_enemyUnits.size() != static_cast<size_t>(queued)) {
        return living;
    }
    for (const auto& unit : world->m_enemyUnits) {
        living.push_back(LivingSoldiers(*unit));
    }
    return living;
}

} // namespace

bool PlayerEditor::SaveArmyData(const std::string& type, const std::string& file) const {
    ArmyConfig config(file, type + FormatString("%lld", static_cast<long long>(std::time(nullptr))));
    ArmyDataBlock& block = config.m_block;
    std::copy(std::begin(m_stock), std::end(m_stock), std::begin(block.resources));
    block.GameTime = m_clock;
    block.Land = m_land;
    block.Level = m_level;
    block.StrengthFactor = m_strengthFactor;
    block.InvasionBudget = m_invasionBudget;
    for (const auto& unit : m_baseUnits) {
        config.m_writeTech.push_back(unit.get());
    }
    for (const auto& unit : m_purchasedUnits) {
        config.m_writeUnits.push_back(unit.get());
        config.m_writePlaced.push_back(m_gameData != nullptr &&
                                       std::find(m_gameData->m_playerUnits.begin(),
                                                 m_gameData->m_playerUnits.end(),
                                                 unit.get()) != m_gameData->m_playerUnits.end());
    }
    for (const Invasion& wave : m_invasions) {
        config.m_writeWaves.push_back(&wave);
        // A battle saved while it is fought is fought again from its start: its wave is written due, and
        // the level it added is not counted until it begins again.
        if (wave.m_battleStarted) {
            if (block.Level > 0) {
                --block.Level;
            }
            config.m_writeFoughtLiving = FoughtLiving(m_gameData, wave);
        }
    }
    block.MerchantCountdown = m_merchantCountdown;
    for (const auto& unit : m_merchantUnits) {
        const BoxObject* box = OfferBox(m_gameData, unit.get());
        // Its time ran out this frame: gone from sale, the roster only has yet to take it away.
        if (box != nullptr && box->m_expired) {
            continue;
        }
        config.m_writeOffers.emplace_back(unit.get(), box != nullptr ? box->Lifetime() : 0.0f);
    }
    block.Points = m_masteryPoints;
    std::copy(std::begin(m_masteryLevel), std::end(m_masteryLevel), std::begin(block.Current));
    std::copy(std::begin(m_masteryMod), std::end(m_masteryMod), std::begin(block.Mod));
    std::copy(std::begin(m_masteryNextMod), std::end(m_masteryNextMod), std::begin(block.NextMod));
    StampSaveTime(block);
    LogLine("Saving ArmyData...");
    WriteArmyTree(config);
    if (!WriteConfig(config)) {
        LogLine("Failed to save ArmyData to " + file);
        return false;
    }
    LogLine("Completed Saving ArmyData...");
    return true;
}

bool PlayerEditor::ApplyArmyData(const std::string& file) {
    std::unique_ptr<ArmyConfig> config = ReadArmyFile(file, true);
    if (!config) {
        return false;
    }
    ApplyArmyConfig(*config);
    return true;
}

void PlayerEditor::ApplyArmyConfig(ArmyConfig& config) {
    ArmyDataBlock& block = config.m_block;
    m_clock = block.GameTime;
    m_land = block.Land;
    m_level = block.Level;
    m_strengthFactor = block.StrengthFactor;
    m_invasionBudget = block.InvasionBudget;
    m_masteryPoints = block.Points;
    std::copy(std::begin(block.Current), std::end(block.Current), std::begin(m_masteryLevel));
    std::copy(std::begin(block.Mod), std::end(block.Mod), std::begin(m_masteryMod));
    std::copy(std::begin(block.NextMod), std::end(block.NextMod), std::begin(m_masteryNextMod));

    // Re-created as they were: nothing is charged and nothing refused. Their bodies are hidden, as the
    // rosters' own copies are.
    for (auto& unit : block.Tech) {
        m_purchaseGroupSize = unit->m_soldierCount;
        unit->m_name = kRestoredBaseUnitName;
        unit->m_sprite.m_visible = false;
        RestoreBaseUnit(std::move(unit));
    }
    for (size_t i = 0; i < block.Unit.size(); ++i) {
        std::unique_ptr<KRUnit>& unit = block.Unit[i];
        // A group of no soldiers would divide upkeep by zero in later purchases.
        m_purchaseGroupSize = std::clamp(unit->m_soldierCount, 1.0f, static_cast<float>(kMaxSquadSize));
        unit->m_name = kRestoredPurchasedUnitName;
        unit->m_sprite.m_visible = false;
        KRUnit& placed = *unit;
        RestorePurchasedUnit(std::move(unit));
        if (i >= block.UnitPlaced.size() || !block.UnitPlaced[i]) {
            continue;
        }
        const float damage = placed.m_damage;
        placed.Initialize();
        if (i < block.UnitDamageKept.size() && block.UnitDamageKept[i]) {
            placed.m_damage = damage;
        }
        placed.m_homePos = placed.m_pos;
        placed.m_lifeState = UNIT_ACTIVE;
        placed.m_sprite.m_visible = false;
        KRUnit::RemoveDeadMiniUnits(&placed);
        placed.m_boundingBox.m_position = {placed.m_pos.x, 0.0f, -placed.m_pos.z};
        if (m_gameData != nullptr) {
            m_gameData->AddPlayerUnit(&placed);
        }
    }
    // The queue as it was announced: no wave is made for the load, and the strength and budget are the
    // file's.
    for (SavedWave& saved : block.Waves) {
        Invasion& wave = m_invasions.emplace_back();
        wave.m_race = saved.Race;
        wave.m_commanderName = std::move(saved.Commander);
        wave.m_countdown = saved.Countdown;
        wave.m_alertPending = !saved.Alerted;
        wave.m_units.assign(saved.Units.begin(), saved.Units.end());
    }
    if (block.HasMerchants) {
        m_merchantCountdown = block.MerchantCountdown;
        for (SavedOffer& offer : block.Offers) {
            RestoreMerchantUnit(std::move(offer.Unit), offer.TimeLeft);
        }
    }
    block.Tech.clear();
    block.Unit.clear();
    block.Waves.clear();
    block.Offers.clear();
    std::copy(std::begin(block.resources), std::end(block.resources), std::begin(m_stock));
}

void PlayerEditor::UnhighlightButton(int32_t actionId) {
    if (BoxObject* box = FirstBoxWithId(actionId)) {
        box->Disable();
        box->m_frozen = true;
    }
}

void PlayerEditor::HighlightButton(int32_t actionId) {
    if (BoxObject* box = FirstBoxWithId(actionId)) {
        box->Enable();
        box->m_frozen = false;
    }
}

BoxObject* PlayerEditor::FirstBoxWithId(int32_t actionId) const {
    if (m_gameData == nullptr) {
        return nullptr;
    }
    for (const auto& box : m_gameData->m_hudBoxes) {
        if (box != nullptr && box->m_actionId == actionId) {
            return box.get();
        }
    }
    return nullptr;
}
