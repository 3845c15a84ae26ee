// A squad's end (game event 40) across a save of the map's state: saved in
// the frame after its last member's death, after some play, with a member
// still alive, and from an older save that kept the squad without members.
#include "ai/CAISquad.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/CEventHandler.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/framework/CScriptingModule.h"
#include "tests/foundation/ArchiveBytes.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestUnitTypes.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace
{
class CSquadEndCounter : public CEventHandler
{
public:
    CSquadEndCounter() { Register(this, E2EVENT_SQUAD_GONE); }
    ~CSquadEndCounter() override { Unregister(this, E2EVENT_SQUAD_GONE); }
    void OnEvent(E2Event, uint64_t parameter, void*) override { ++ends[parameter]; }
    int32_t Of(uint64_t squadId) const { return ends.count(squadId) != 0 ? ends.at(squadId) : 0; }
    std::map<uint64_t, int32_t> ends;
};

// A map loaded with a computer player whose squad "Stalkers" (5) holds two
// stalkers (20, 21) driven by the base AI.
struct SSquadEndWorld
{
    SSquadEndWorld()
    {
        types.Attach(battle);
        types.Add(u"stalker", 30, 10.0f, SOLDIER_BEHAVIOUR_BASE);
        profile = new CCharacterProfile();
        battle.Core()->SetProfile(profile);
        profile->SavingAllowed = true;
        battle.Core()->SetScriptingModule(new CScriptingModule());
        C2MapData map;
        map.name = u"Reeds";
        C2PlayerData pack;
        pack.id = 7;
        pack.name = u"Pack";
        C2AIGangData gang;
        gang.id = 5;
        gang.name = u"Stalkers";
        pack.aigang.Add(gang);
        for (int32_t i = 0; i < 2; ++i)
        {
            C2SoldierData stalker;
            stalker.id = 20 + i;
            stalker.type = CTestUnitTypes::Id(u"stalker");
            stalker.position = D3DXVECTOR2(100.0f + 40.0f * static_cast<float>(i), 100.0f);
            stalker.aigangindex = 0;
            pack.soldier.Add(stalker);
            stalkers.push_back(static_cast<uint32_t>(stalker.id));
        }
        map.player.Add(pack);
        battle.Battle()->SetMapDescription(&map);
        battle.Entities()->CreateFromMapData(map);
        squadId = static_cast<uint32_t>(gang.id);
    }

    void Kill(size_t index)
    {
        if (CSoldier* stalker = battle.Entities()->GetSoldier(stalkers[index]))
            stalker->Die(nullptr, 1);
    }

    // Frames of 100 ms, in which the battle updates its squads.
    void Play(int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            std::vector<CAISquad*> squads;
            for (const auto& entry : battle.Entities()->m_Squads)
                squads.push_back(entry.second);
            for (CAISquad* squad : squads)
                squad->Update(0.1f, false);
        }
    }

    std::vector<uint8_t> CaptureBytes()
    {
        C2MapData* captured = profile->CaptureMapState();
        if (captured == nullptr)
            return {};
        C2Archive archive;
        captured->Serialize(archive);
        return ArchiveBytes(archive);
    }

    // The map's state is saved, the level left and the state loaded again:
    // captured again at once, it must be what was saved.
    void SaveAndLoad()
    {
        saved = CaptureBytes();
        ASSERT_FALSE(saved.empty());
        Load(*profile->CaptureMapState());
        EXPECT_EQ(CaptureBytes(), saved) << "the map's state after the load";
    }

    void Load(const C2MapData& state)
    {
        const C2MapData copy(state); // the capture's record is replaced by the next capture
        battle.Entities()->Clear();
        battle.Entities()->CreateFromMapData(copy);
    }

    // The gangs the last capture kept.
    int32_t SavedGangs()
    {
        int32_t gangs = 0;
        if (const C2MapData* state = profile->CaptureMapState())
            for (const C2PlayerData& player : state->player)
                gangs += player.aigang.GetCount();
        return gangs;
    }

    CTestUnitTypes types; // outlives the battle's soldiers
    CBattleFixture battle;
    CSquadEndCounter counter;
    CCharacterProfile* profile = nullptr; // the main core's
    uint32_t squadId = 0;
    std::vector<uint32_t> stalkers;
    std::vector<uint8_t> saved;
};

struct SSquadEndStep
{
    const char* what;
    std::function<void(SSquadEndWorld&)> act;
    int32_t ends;  // event 40 raised for the squad so far
    int32_t gangs; // gangs a capture keeps after the step; -1 unchecked
};
} // namespace

TEST(SquadEndCapture, ASquadEndsOnceWhateverTheMomentOfTheSave)
{
    using World = SSquadEndWorld;
    struct Case
    {
        const char* name;
        std::vector<SSquadEndStep> steps;
    };
    const Case cases[] = {
        {"saved in the frame after the last death",
         {{"play", [](World& w) { w.Play(10); }, 0, 1},
          {"both die", [](World& w) { w.Kill(0), w.Kill(1); }, 0, -1},
          {"save and load", [](World& w) { w.SaveAndLoad(); }, 1, 0},
          {"play 3 s", [](World& w) { w.Play(30); }, 1, 0}}},
        {"saved after 3 s of play",
         {{"both die", [](World& w) { w.Kill(0), w.Kill(1); }, 0, -1},
          {"play 3 s", [](World& w) { w.Play(30); }, 1, 0},
          {"save and load", [](World& w) { w.SaveAndLoad(); }, 1, 0},
          {"play 3 s", [](World& w) { w.Play(30); }, 1, 0}}},
        {"one of two members dead",
         {{"one dies", [](World& w) { w.Kill(0); }, 0, 1},
          {"save and load", [](World& w) { w.SaveAndLoad(); }, 0, 1},
          {"play 3 s", [](World& w) { w.Play(30); }, 0, 1},
          {"the other dies and 1 s passes", [](World& w) { w.Kill(1), w.Play(10); }, 1, 0}}},
        {"an older save kept the squad without members",
         {{"load it",
           [](World& w) {
               C2MapData older(*w.profile->CaptureMapState());
               for (C2PlayerData& player : older.player)
                   player.soldier.Clear();
               w.Load(older);
           },
           0, -1},
          {"play 3 s", [](World& w) { w.Play(30); }, 1, 0},
          {"save and load", [](World& w) { w.SaveAndLoad(); }, 1, 0},
          {"play 3 s", [](World& w) { w.Play(30); }, 1, 0}}},
    };
    for (const Case& c : cases)
    {
        SSquadEndWorld world;
        for (const SSquadEndStep& step : c.steps)
        {
            step.act(world);
            EXPECT_EQ(world.counter.Of(world.squadId), step.ends) << c.name << ": " << step.what;
            EXPECT_EQ(world.counter.ends.size(), step.ends > 0 ? 1u : 0u) << c.name << ": " << step.what;
            if (step.gangs >= 0)
            {
                EXPECT_EQ(world.SavedGangs(), step.gangs) << c.name << ": " << step.what;
            }
        }
    }
}
