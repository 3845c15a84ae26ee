// Quest markers under random sequences: soldiers come, turn invisible, die and
// vanish from the registry; markers of every kind, target kind, name, map and
// place are added, removed by "none", cleared, rebuilt and refreshed by the
// profile's frame and its events, also while the level still loads. After
// every operation: each mark and each point of interest belongs to the key of
// a listed or saved marker, unit marks name a unit kind and world marks their
// own effect instance. After a final rebuild: at most one mark per marker and
// one point of interest per distinct key.
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace
{
// A run's cost is mostly the fuzzer's bookkeeping of the code it reached:
// about a hundred operations per input find what more would.
constexpr int32_t kQuestMarkersFuzzMaxOps = 100;
constexpr int32_t kQuestMarkersFuzzMaxSoldiers = 24;

#define QuestMarkersFuzzRequire(condition) QuestMarkersFuzzRequireAt((condition), __LINE__)

void QuestMarkersFuzzRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "quest_markers: the rule at line %d is broken\n", line);
    std::abort();
}

class CQuestMarkersFuzzInput
{
public:
    CQuestMarkersFuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_pos >= m_size; }
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    float Coordinate() { return static_cast<float>(static_cast<int32_t>(Byte()) * 8 - 1024); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

const char16_t* const kQuestMarkersFuzzNames[] = {u"Guard", u"guard", u"Boss", u"12", u"12abc", u"", u"Spot"};
const char16_t* const kQuestMarkersFuzzQuests[] = {u"QuestA", u"questa", u"QuestB"};
const char16_t* const kQuestMarkersFuzzMaps[] = {u"Fuzzvale", u"FUZZVALE", u"Elsewhere"};
const int32_t kQuestMarkersFuzzKinds[] = {3, 4, 7, 11, 14, 22, 25, 28, 30, 0};

template <class T, size_t N> const T& QuestMarkersFuzzPick(const T (&list)[N], uint8_t byte) { return list[byte % N]; }

C2QuestMarkerData QuestMarkersFuzzMarker(CQuestMarkersFuzzInput& in)
{
    C2QuestMarkerData marker;
    marker.questName = QuestMarkersFuzzPick(kQuestMarkersFuzzQuests, in.Byte());
    marker.markKind = in.Byte() % 6;
    marker.targetKind = QuestMarkersFuzzPick(kQuestMarkersFuzzKinds, in.Byte());
    marker.targetName = QuestMarkersFuzzPick(kQuestMarkersFuzzNames, in.Byte());
    marker.mapName = QuestMarkersFuzzPick(kQuestMarkersFuzzMaps, in.Byte());
    if (in.Byte() & 1)
        marker.position = D3DXVECTOR2(in.Coordinate(), in.Coordinate());
    return marker;
}

struct SQuestMarkersFuzzWorld
{
    SQuestMarkersFuzzWorld()
    {
        profile = battle.UseProfile();
        profile->CurrentMapPath = u"Fuzzvale";
        C2MapData map;
        map.name = u"Fuzzvale";
        C2DummyData dummy;
        dummy.name = u"Spot";
        dummy.position = D3DXVECTOR2(30.0f, 40.0f);
        map.dummy.Add(dummy);
        battle.Battle()->SetMapDescription(&map);
        player = battle.AddPlayer(false);
        battle.SetLocalPlayer(player);
        CHero* hero = battle.AddHero(player, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        heroId = hero->id;
    }

    CSoldier* PickSoldier(uint8_t byte)
    {
        const auto& soldiers = battle.Entities()->GetSoldiers();
        if (soldiers.GetCount() == 0)
            return nullptr;
        int32_t skip = byte % soldiers.GetCount();
        for (const auto& entry : soldiers)
            if (skip-- == 0)
                return entry.first == heroId ? nullptr : entry.second;
        return nullptr;
    }

    std::set<uint32_t> Keys() const
    {
        std::set<uint32_t> keys;
        for (const C2QuestMarkerData& marker : profile->QuestMarkers)
            keys.insert(CCharacterProfile::GetQuestMarkerKey(marker));
        for (const C2QuestMarkerData& marker : profile->GetGameState()->questMarkers)
            keys.insert(CCharacterProfile::GetQuestMarkerKey(marker));
        return keys;
    }

    void Check() const
    {
        const std::set<uint32_t> keys = Keys();
        for (const SAttachedQuestMark& mark : profile->AttachedQuestMarks)
        {
            QuestMarkersFuzzRequire(keys.count(mark.KeyHash) == 1);
            if (mark.Target.kind == EID_WORLD)
                QuestMarkersFuzzRequire(mark.Target.id == static_cast<uint32_t>(mark.EffectInstanceId));
            else
                QuestMarkersFuzzRequire(mark.Target.kind == EID_SOLDIER || mark.Target.kind == EID_UNIT_ACTOR ||
                                        mark.Target.kind == EID_LOOT || mark.Target.kind == EID_CRITTER);
        }
        for (const auto& entry : profile->GetPois())
            QuestMarkersFuzzRequire(keys.count(entry.first) == 1);
    }

    void CheckRebuilt() const
    {
        std::set<uint32_t> keys;
        for (const C2QuestMarkerData& marker : profile->QuestMarkers)
            keys.insert(CCharacterProfile::GetQuestMarkerKey(marker));
        QuestMarkersFuzzRequire(profile->AttachedQuestMarks.GetCount() <= profile->QuestMarkers.GetCount());
        QuestMarkersFuzzRequire(profile->GetPois().GetCount() <= static_cast<int32_t>(keys.size()));
        QuestMarkersFuzzRequire(profile->QuestMarkers.GetCount() == profile->GetGameState()->questMarkers.GetCount());
    }

    CBattleForInput inputBattle;
    CBattleFixture& battle = inputBattle.Battle();
    CCharacterProfile* profile = nullptr; // owned by the main core
    CPlayer* player = nullptr;
    uint32_t heroId = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CQuestMarkersFuzzInput in(data, size);
    SQuestMarkersFuzzWorld world;
    CCharacterProfile* profile = world.profile;
    CEntityManager* entities = world.battle.Entities();
    for (int32_t op = 0; op < kQuestMarkersFuzzMaxOps && !in.Empty(); ++op)
    {
        switch (in.Byte() % 11)
        {
        case 0: // a soldier, named or not
        {
            const char16_t* name = QuestMarkersFuzzPick(kQuestMarkersFuzzNames, in.Byte());
            const float x = in.Coordinate(), y = in.Coordinate();
            if (entities->GetSoldiers().GetCount() >= kQuestMarkersFuzzMaxSoldiers)
                break;
            CSoldier* soldier = world.battle.AddSoldier(world.player, D3DXVECTOR3(x, y, 0.0f));
            soldier->SetName(name);
            break;
        }
        case 1: // a soldier dies
            if (CSoldier* soldier = world.PickSoldier(in.Byte()))
                if (soldier->IsAlive())
                    soldier->Die(nullptr, 0);
            break;
        case 2: // a soldier vanishes from the registry
            if (CSoldier* soldier = world.PickSoldier(in.Byte()))
                entities->DeleteSoldier(soldier);
            break;
        case 3: // a soldier turns invisible or visible, or walks
            if (CSoldier* soldier = world.PickSoldier(in.Byte()))
            {
                const uint8_t how = in.Byte();
                if (how & 1)
                    soldier->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, (how & 2) != 0, 0.0f, true);
                else
                    soldier->SetPosition(D3DXVECTOR3(in.Coordinate(), in.Coordinate(), 0.0f));
            }
            break;
        case 4: // the quest command adds or removes
            profile->AddQuestMarker(QuestMarkersFuzzMarker(in));
            break;
        case 5:
        {
            C2QuestMarkerData marker = QuestMarkersFuzzMarker(in);
            marker.markKind = CCharacterProfile::kMarkerNone;
            profile->AddQuestMarker(marker);
            break;
        }
        case 6:
            if ((in.Byte() & 7) == 0)
                profile->ClearQuestMarkers();
            break;
        case 7:
            profile->UpdateQuestMarkers();
            break;
        case 8:
            profile->Update(16.0f);
            break;
        case 9: // the events that rebuild, and one that does not
        {
            static const int32_t events[] = {44, 47, 45};
            profile->OnEvent(static_cast<E2Event>(QuestMarkersFuzzPick(events, in.Byte())), 0, nullptr);
            break;
        }
        case 10: // a mark removed by key, or the level's music starting
            if (in.Byte() & 1)
                world.battle.Battle()->OnRenderResumed();
            else
                profile->RemoveQuestMark(CCharacterProfile::GetQuestMarkerKey(QuestMarkersFuzzMarker(in)));
            break;
        }
        world.Check();
    }
    profile->UpdateQuestMarkers();
    world.Check();
    world.CheckRebuilt();
    return 0;
}
