// The game the play fuzz target plays, on the realm scripts/fuzz seeds it with: its battle must be a real
// fight, or the fuzzer never reaches a hit, a missile or a kill.
#include "captured_log.h"
#include "fuzz/played_game.h"
#include "save_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// What the fight did, seen between its steps. No soldier is made during a fight, so one that is gone from
// its squad was taken out dead.
struct FightTally {
    int invaderHits = 0;
    int guardHits = 0;
    int deaths = 0;
    size_t mostMissiles = 0;
    std::map<const KRMiniUnit*, float> lastHP;

    void Look(const GameData& world) {
        std::map<const KRMiniUnit*, float> now;
        auto look = [&](const KRUnit& unit, int& hits) {
            for (const KRMiniUnit& soldier : unit.m_soldiers) {
                now[&soldier] = soldier.HP;
                auto before = lastHP.find(&soldier);
                if (before == lastHP.end()) {
                    continue;
                }
                hits += soldier.HP < before->second ? 1 : 0;
                deaths += before->second > 0.0f && soldier.HP <= 0.0f ? 1 : 0;
            }
        };
        for (const auto& unit : world.m_enemyUnits) {
            look(*unit, invaderHits);
        }
        for (const KRUnit* unit : world.m_playerUnits) {
            look(*unit, guardHits);
        }
        for (const auto& [soldier, hp] : lastHP) {
            deaths += hp > 0.0f && !now.contains(soldier) ? 1 : 0;
        }
        lastHP = std::move(now);
        mostMissiles = std::max(mostMissiles, world.m_projectiles.size());
    }
};

TEST(PlayedGame, TheFirstWaveWarpsInAndBothSidesTradeHitsAndKillsBeforeTheVictoryIsPaid) {
    const std::unique_ptr<played::Kingdom> kingdom = played::ReadDefaultKingdom();
    ASSERT_TRUE(kingdom);
    std::unique_ptr<ArmyConfig> army;
    logtest::Captured([&] { army = ReadArmyFile(savetest::DataFile("army_played.xml"), false); });
    ASSERT_TRUE(army);
    FightTally tally;
    played::Hooks hooks;
    hooks.afterBattleStep = [&](const GameData& world) { tally.Look(world); };
    // The battle as it is fought and what was played each save, load into a fresh realm and save again as
    // the same save, with nothing brought within reach. Their offers keep the time they had left.
    savetest::Scratch scratch;
    const std::string inBattle = scratch.Folder() + "battle";
    const std::string asPlayed = scratch.Folder() + "played";
    bool savedInBattle = false;
    bool savedAsPlayed = false;
    hooks.inBattle = [&](Engine& engine) {
        savedInBattle = engine.m_playerEditor->SaveArmyData("ArmyData", inBattle + ".xml");
    };
    hooks.afterPlay = [&](Engine& engine) {
        savedAsPlayed = engine.m_playerEditor->SaveArmyData("ArmyData", asPlayed + ".xml");
    };
    played::Outcome outcome;
    logtest::Captured([&] { outcome = played::Play(*kingdom, *army, hooks); });
    ASSERT_TRUE(savedInBattle && savedAsPlayed);
    for (const std::string& save : {inBattle, asPlayed}) {
        SCOPED_TRACE(save);
        size_t clamped = 0;
        std::unique_ptr<ArmyConfig> read;
        logtest::Captured([&] {
            EXPECT_EQ(played::RoundTrip(*kingdom, save + ".xml", save + ".", clamped), "");
            read = ReadArmyFile(save + ".xml", false);
        });
        EXPECT_EQ(clamped, 0u);
        ASSERT_TRUE(read);
        ASSERT_FALSE(read->m_block.Offers.empty());
        for (const SavedOffer& offer : read->m_block.Offers) {
            EXPECT_GT(offer.TimeLeft, 0.0f);
        }
    }

    EXPECT_GT(tally.invaderHits, 0);
    EXPECT_GT(tally.guardHits, 0);
    // The realm's ranged guards shoot.
    EXPECT_GT(tally.mostMissiles, 0u);
    EXPECT_GT(tally.deaths, 0);
    EXPECT_NE(outcome.fightResult, BATTLE_DEFEAT);
    EXPECT_EQ(outcome.wins, 1);
    EXPECT_EQ(outcome.masteryPointsAfter, outcome.masteryPointsBefore + 1);
    EXPECT_EQ(outcome.landAfter, outcome.landBefore + 1.0f);
}

TEST(PlayedGame, SavesThatDifferInLengthDifferAtTheFirstLineOnlyOneHolds) {
    EXPECT_EQ(played::FirstDifference("a\nb", "a"), "line 2: b | ");
}

} // namespace
