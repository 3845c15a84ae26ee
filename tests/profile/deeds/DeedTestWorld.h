#pragma once
// A battle of the shared fixture whose battle core holds the deed manager,
// with a recording Steam statistics object, a character profile with a
// campaign state, and the local hero as user 1's.
#include "app/main/CMainCore.h"
#include "foundation/CEventHandler.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/CBadassManager.h"
#include "profile/CStatsAndAchievements.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

// Records what the deeds report to Steam; the statistics named in known
// count as existing.
class CRecordingStats : public CStatsAndAchievements
{
public:
    bool GetStatInfo(uint32_t, SSteamStat&) override { return false; }
    bool GetAchievementInfo(uint32_t, SSteamAchievement&) override { return false; }
    bool HasStat(uint32_t id) override { return known.count(id) != 0; }
    void SetStat(uint32_t id, int32_t value) override { stats.emplace_back(id, value); }
    void StoreIfPending() override {}
    void SyncWithDeeds() override {}
    void UnlockAchievement(uint32_t id) override { unlocked.push_back(id); }

    std::set<uint32_t> known;
    std::vector<std::pair<uint32_t, int32_t>> stats;
    std::vector<uint32_t> unlocked;
};

class DeedTestWorld : public ::testing::Test
{
protected:
    using Key = CBadassManager::SBadassKey;

    void SetUp() override
    {
        CEventHandler::ClearAll();
        core = battle.Core();
        core->SetStatsAndAchievements(&steam);
        profile = new CCharacterProfile();
        core->SetProfile(profile);
        state = new C2GameStateData();
        profile->SetGameState(state);
        player = battle.AddPlayer();
        battle.SetLocalPlayer(player);
        hero = battle.AddHero(player, D3DXVECTOR3(300.0f, 300.0f, 0.0f));
        control = battle.PlayAsLocalUser(hero);
        deeds = battle.Battle()->GetBadassManager();
    }

    void TearDown() override
    {
        core->SetStatsAndAchievements(nullptr);
        CEventHandler::ClearAll();
    }

    // A counter without levels that Steam never hears of.
    void Counter(Key key) { deeds->DefineStatistic(C2String(u"counter"), key); }
    void Counters(std::initializer_list<Key> keys)
    {
        for (Key key : keys)
            Counter(key);
    }

    // How many posted events of the number wait for delivery.
    static int32_t Posted(int32_t event)
    {
        int32_t count = 0;
        for (const CEventHandler::SDelayedEvent& entry : CEventHandler::DelayedEvents())
            count += entry.first.event == static_cast<E2Event>(event) ? 1 : 0;
        return count;
    }

    CBattleFixture battle;
    CRecordingStats steam;
    CMainCore* core = nullptr;
    CCharacterProfile* profile = nullptr; // the main core's
    C2GameStateData* state = nullptr;     // the profile's
    CPlayer* player = nullptr;
    CHero* hero = nullptr;
    CClientGameControl* control = nullptr;
    CBadassManager* deeds = nullptr; // the battle core's
};
