// AI squads under random sequences of joins (one by one and from a list),
// removals, members losing their AI, dying or leaving the registry, updates
// (forced and not), calming down and squad deletion. After every step: a
// squad lists each id once; every listed member that is here, alive and has
// an AI carries the squad's id; the squad-gone event came once per squad
// that an update emptied, and never for one emptied by removal.
#include "ai/CAISquad.h"
#include "ai/CSoldierAIBase.h"
#include "foundation/CEventHandler.h"
#include "gamelogic/GameEvents.h"
#include "tests/support/BattleFixture.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

namespace
{
constexpr int32_t kSquadOpsUnits = 8;
constexpr int32_t kSquadOpsSquads = 3;

#define SquadOpsRequire(condition) SquadOpsRequireAt((condition), __LINE__)

void SquadOpsRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "ai_squad_ops: the rule at line %d is broken\n", line);
    std::abort();
}

class CSquadOpsListener : public CEventHandler
{
public:
    CSquadOpsListener() { Register(this, E2EVENT_SQUAD_GONE); }
    ~CSquadOpsListener() override { Unregister(this, E2EVENT_SQUAD_GONE); }
    void OnEvent(E2Event, uint64_t parameter, void*) override { ++raised[parameter]; }
    std::map<uint64_t, int32_t> raised;
};

// Units that two squads listed at once are left out of the id rule: the
// later join took the unit's id, and the earlier squad keeps listing it.
void SquadOpsCheck(CEntityManager* entities, CAISquad* squad, const std::set<uint32_t>& shared)
{
    const A2Array<uint32_t>& members = squad->GetMembers();
    for (int32_t i = 0; i < members.GetCount(); ++i)
    {
        for (int32_t j = i + 1; j < members.GetCount(); ++j)
            SquadOpsRequire(members[i] != members[j]);
        CSoldier* unit = entities->GetSoldier(members[i]);
        if (unit != nullptr && unit->IsAlive() && unit->GetAIController() != nullptr && shared.count(members[i]) == 0)
            SquadOpsRequire(unit->GetSquadId() == static_cast<int32_t>(squad->id));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBattleForInput inputBattle;
    CBattleFixture& battle = inputBattle.Battle();
    CEntityManager* entities = battle.Entities();
    CPlayer* player = battle.AddPlayer(true);
    CSquadOpsListener listener;
    uint32_t ids[kSquadOpsUnits] = {};
    for (int32_t i = 0; i < kSquadOpsUnits; ++i)
    {
        CBattleFixture::SSoldierOptions options;
        options.alive = (i % 4) != 3;
        CSoldier* unit = battle.AddSoldier(player, D3DXVECTOR3(40.0f * i, 0.0f, 0.0f), options);
        if (i % 3 != 2)
            unit->SetAIController(new CSoldierAIBase());
        ids[i] = unit->id;
    }
    CAISquad* squads[kSquadOpsSquads] = {};
    for (CAISquad*& squad : squads)
        squad = entities->CreateSquad();
    // Squads that an update emptied: each must have raised the event once.
    std::map<uint64_t, int32_t> expected;
    std::set<uint32_t> shared;
    for (size_t at = 0; at + 2 < size && at < 3 * 512; at += 3)
    {
        const uint8_t op = data[at];
        const uint8_t a = data[at + 1];
        const uint8_t b = data[at + 2];
        CAISquad* squad = squads[a % kSquadOpsSquads];
        const uint32_t unitId = ids[b % kSquadOpsUnits];
        if (squad == nullptr)
        {
            if (op % 11 == 10)
                squads[a % kSquadOpsSquads] = entities->CreateSquad();
            continue;
        }
        const bool hadMembers = !squad->GetMembers().IsEmpty();
        switch (op % 11)
        {
        case 0:
        case 1:
            squad->AddSoldier(unitId);
            break;
        case 2:
            squad->RemoveSoldier(unitId);
            break;
        case 3:
            if (CSoldier* unit = entities->GetSoldier(unitId))
                unit->SetAIController(nullptr);
            break;
        case 4:
            if (CSoldier* unit = entities->GetSoldier(unitId))
                unit->SetAIController(new CSoldierAIBase());
            break;
        case 5:
        case 6:
        {
            const bool force = (op & 0x80) != 0;
            const float dt = static_cast<float>(b % 8) * 0.1f;
            squad->Update(dt, force);
            if (hadMembers && squad->GetMembers().IsEmpty())
                ++expected[squad->id];
            break;
        }
        case 7:
        {
            A2Array<uint32_t> heroes;
            if (b & 1)
                heroes.Add(unitId);
            squad->CalmDown(heroes);
            break;
        }
        case 8:
            // A member leaves the registry: the squad keeps its id until an update.
            if (CSoldier* unit = entities->GetSoldier(unitId))
            {
                entities->DeleteSoldier(unit);
                for (uint32_t& id : ids)
                    if (id == unitId)
                        id = 0;
            }
            break;
        case 9:
        {
            A2Array<uint32_t> list;
            for (int32_t i = 0; i < kSquadOpsUnits; ++i)
                if ((b >> (i % 8)) & 1)
                    list.Add(ids[i]);
            CAISquad listed(list);
            SquadOpsCheck(entities, &listed, {});
            // The temporary squad's members go back to the squad they were in.
            for (uint32_t id : listed.GetMembers())
                if (CSoldier* unit = entities->GetSoldier(id))
                    unit->SetSquadId(0);
            for (CAISquad* other : squads)
                if (other != nullptr)
                    for (uint32_t id : other->GetMembers())
                        if (CSoldier* unit = entities->GetSoldier(id); unit != nullptr && unit->IsAlive() &&
                                                                       unit->GetAIController() != nullptr)
                            unit->SetSquadId(static_cast<int32_t>(other->id));
            break;
        }
        default:
            entities->DeleteSquad(squad);
            squads[a % kSquadOpsSquads] = nullptr;
            squad = nullptr;
            break;
        }
        std::map<uint32_t, int32_t> listings;
        for (CAISquad* each : squads)
            if (each != nullptr)
                for (uint32_t id : each->GetMembers())
                    if (++listings[id] > 1)
                        shared.insert(id);
        for (CAISquad* each : squads)
            if (each != nullptr)
                SquadOpsCheck(entities, each, shared);
        SquadOpsRequire(listener.raised == expected);
    }
    return 0;
}
