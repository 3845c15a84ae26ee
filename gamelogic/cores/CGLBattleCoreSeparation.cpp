// Once per frame, after the units moved, soldiers are kept from overlapping
// each other and the world's solid objects.
#include "ai/CCritterAI.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/UnitContactRange.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "units/critter/CCritter.h"
#include "units/players/CPlayer.h"
#include "units/registry/CBodyPartBase.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// A soldier pushed this close to its destination (squared) stops there.
constexpr float kArrivedSq = 200.0f;

bool CanFall(CSoldier* soldier)
{
    const CSoldierProperties* type = soldier->GetSoldierProperties();
    return type == nullptr || type->canfall;
}

bool HasDirectMove(CSoldier* soldier)
{
    const D3DXVECTOR2& direct = soldier->GetDirectMoveDirection();
    return direct.x != 0.0f || direct.y != 0.0f;
}

// A critter that wanders gives way to the soldier instead.
bool GivesWay(CActor* object)
{
    if (object->kind != EID_CRITTER)
        return false;
    auto* critter = dynamic_cast<CCritter*>(object);
    if (critter == nullptr || critter->GetAI() == nullptr || critter->GetCritterProperties() == nullptr)
        return false;
    const CCritterProperties* type = critter->GetCritterProperties();
    return type->timebetweenmovesec >= 0.0f &&
           (type->randommoverange > 0.0f || critter->GetAI()->GetFirstPointCount() > 1);
}

// The destination test after a contact or a push: a destination inside the other's scaled circle stops s.
void StopAtOccupiedDestination(CSoldier* s, CActor* o)
{
    if (o == nullptr || HasDirectMove(s))
        return;
    D3DXVECTOR2 destination(0.0f, 0.0f);
    s->GetDestination2D(destination);
    const float reach = (o->GetRadiusTowards(s) + s->GetRadiusTowards(o)) *
                        C2ConstArray::GetFloat(ConstId::SOLDIER_PATHFINDING_COLLISION_RADIUS_MULTIPLIER);
    const float dx = destination.x - o->GetPosition().x;
    const float dy = destination.y - o->GetPosition().y;
    if (dx * dx + dy * dy < reach * reach)
        s->Stop();
}

// A cell's units as the placement grid listed them, and for each soldier among
// them its partaker (null when it takes no part).
struct SSeparationList
{
    A2Array<SIDHolder> ids;
    std::vector<CSoldier*> soldiers;
};

// The pass's working lists, kept from frame to frame so that a warmed-up pass
// allocates nothing. A cell's slot is valid while its stamp equals the pass.
struct SSeparationScratch
{
    uint32_t pass = 0;
    size_t listsUsed = 0;
    bool busy = false;
    std::vector<std::pair<uint32_t, CSoldier*>> partakers;
    std::vector<uint32_t> cellStamps; // by cell number + 1 (-1: no cell)
    std::vector<uint32_t> cellSlots;
    std::vector<SSeparationList> lists;

    void Begin()
    {
        busy = true;
        listsUsed = 0;
        if (++pass == 0)
        {
            // The stamps wrapped: none may pass for the new pass's.
            std::fill(cellStamps.begin(), cellStamps.end(), 0u);
            pass = 1;
        }
    }

    template <typename Fill>
    const SSeparationList& ListOf(int32_t cell, Fill&& fill)
    {
        const size_t key = static_cast<size_t>(cell + 1);
        if (key >= cellStamps.size())
        {
            cellStamps.resize(key + 1, 0);
            cellSlots.resize(key + 1, 0);
        }
        if (cellStamps[key] == pass)
            return lists[cellSlots[key]];
        if (listsUsed == lists.size())
            lists.emplace_back();
        SSeparationList& fresh = lists[listsUsed];
        fresh.ids.Clear();
        fresh.soldiers.clear();
        cellStamps[key] = pass;
        cellSlots[key] = static_cast<uint32_t>(listsUsed++);
        fill(fresh);
        return fresh;
    }
};

SSeparationScratch& SeparationScratch()
{
    static thread_local SSeparationScratch scratch;
    return scratch;
}
} // namespace

void CGLBattleCore::SeparateUnits(float dt)
{
    const C2QuadNet* net = CMainCore::FindQuadNet();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (net == nullptr || entities == nullptr || m_PlacementChecker == nullptr)
        return;
    // A pass started from inside another (through a push's callbacks) works on
    // lists of its own and leaves the outer pass's alone.
    SSeparationScratch* shared = &SeparationScratch();
    SSeparationScratch nested;
    SSeparationScratch& scratch = shared->busy ? nested : *shared;
    scratch.Begin();
    struct SRelease
    {
        SSeparationScratch& held;
        ~SRelease() { held.busy = false; }
    } release{scratch};
    CSoldier* controlled = C2Selector::HasInstance() ? C2Selector::GetInstance()->GetControlledSoldier() : nullptr;
    auto takesPart = [this](CSoldier* soldier)
    { return m_SightTimes.Contains(soldier->id) || soldier->HasSoldierFlag(SOLDIERFLAG_GHOST); };
    // The soldiers that take part, by id: a unit of a cell's list is looked up
    // here once per cell instead of in the entity and sight maps per pair.
    std::vector<std::pair<uint32_t, CSoldier*>>& partakers = scratch.partakers;
    partakers.clear();
    for (const auto& player : entities->GetPlayers())
        for (CSoldier* soldier : player.second->GetHeroes())
            if (soldier != nullptr && entities->GetSoldier(soldier->id) == soldier && takesPart(soldier))
                partakers.emplace_back(soldier->id, soldier);
    std::sort(partakers.begin(), partakers.end());
    auto findPartaker = [&partakers](uint32_t id) -> CSoldier*
    {
        const auto at = std::lower_bound(partakers.begin(), partakers.end(), std::make_pair(id, static_cast<CSoldier*>(nullptr)));
        return at != partakers.end() && at->first == id ? at->second : nullptr;
    };
    for (const auto& player : entities->GetPlayers())
    {
        const A2Array<CSoldier*>& soldiers = player.second->GetHeroes();
        for (int32_t index = 0; index < soldiers.GetCount(); ++index)
        {
            CSoldier* s = soldiers[index];
            if (s == nullptr || !takesPart(s) || !s->IsAlive() || !s->IsActivated() ||
                !s->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED) || s->HasSoldierFlag(SOLDIERFLAG_NOCLIP))
                continue;
            const D3DXVECTOR2 at(s->GetPosition().x, s->GetPosition().y);
            const S2QuadNetPoint* quad = net->FindQuadAt(C2QuadNet::kAnySubNet, at);
            int32_t cell = -1;
            if (quad != nullptr)
            {
                D3DXVECTOR3 centre(0.0f, 0.0f, 0.0f);
                net->GetQuadCenter(quad, centre);
                cell = m_PlacementChecker->GetCellNumber(D3DXVECTOR2(centre.x, centre.y));
            }
            // Each cell's list is asked for once per pass. A push may move units between
            // cells, but the pass works on the lists it saw.
            const SSeparationList& listed = scratch.ListOf(cell, [&](SSeparationList& fresh)
            {
                if (quad != nullptr)
                    m_PlacementChecker->GetUnitsAtQuad(quad, fresh.ids, 0);
                for (const SIDHolder& e : fresh.ids)
                    fresh.soldiers.push_back(e.kind == EID_SOLDIER ? findPartaker(e.id) : nullptr);
            });
            bool touched = false;
            const bool ghost = s->HasSoldierFlag(SOLDIERFLAG_GHOST);
            for (size_t k = 0; k < listed.soldiers.size(); ++k)
            {
                const SIDHolder& e = listed.ids[static_cast<int32_t>(k)];
                CActor* other = nullptr;
                if (e.kind == EID_SOLDIER)
                {
                    // Not a partaker: gone, or skipped by the sight test below.
                    CSoldier* o = listed.soldiers[k];
                    if (o == nullptr || o == s)
                        continue;
                    // Most pairs of a crowd stand apart: the geometric half of the contact
                    // test goes first (every test before the contact is free of effects).
                    D3DXVECTOR2 apart(0.0f, 0.0f);
                    float apartSq = 0.0f;
                    if (!UnitsOverlapForContact(s, o, apart, apartSq))
                        continue;
                    if (!o->IsAlive() || !o->IsActivated())
                        continue;
                    const bool chargeS = s->HasSoldierFlag(SOLDIERFLAG_CHARGE);
                    const bool chargeO = o->HasSoldierFlag(SOLDIERFLAG_CHARGE);
                    if (chargeS && (chargeO || !CanFall(o)))
                        continue;
                    if (chargeO && (chargeS || !CanFall(s)))
                        continue;
                    if (ghost != o->HasSoldierFlag(SOLDIERFLAG_GHOST) && (s->IsMoving() || o->IsMoving()))
                        continue;
                    if (!o->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED))
                        continue;
                    if (!ResolveUnitCollision(s, o, dt))
                        continue;
                    other = o;
                }
                else
                {
                    if (ghost)
                        continue;
                    CActor* o = CActor::FindActor(e);
                    if (o == nullptr || !o->IsBlocking())
                        continue;
                    if (e.kind == EID_BODY_PART)
                    {
                        auto* part = dynamic_cast<CBodyPartBase*>(o);
                        if (part != nullptr && part->GetOwnerId() == s->id)
                            continue;
                    }
                    D3DXVECTOR3 d(0.0f, 0.0f, 0.0f);
                    float length = 0.0f;
                    const float overlap = CActor::GetPushOverlap(s, o, d, length);
                    if (overlap <= 0.0f)
                        continue;
                    if (e.kind == EID_OBSTACLE)
                    {
                        if (touched && s == controlled && s->IsHero())
                            s->Stop();
                        touched = true;
                    }
                    const D3DXVECTOR2 push(d.x * overlap / length, d.y * overlap / length);
                    if (GivesWay(o))
                    {
                        o->MoveBy(D3DXVECTOR2(-push.x, -push.y));
                        continue;
                    }
                    s->MoveBy(push);
                    if (s->IsDetourActive())
                        s->DropNextWaypoint();
                    if (HasDirectMove(s))
                        continue;
                    D3DXVECTOR2 destination(0.0f, 0.0f);
                    s->GetDestination2D(destination);
                    const D3DXVECTOR3& p = s->GetPosition();
                    const float dx = destination.x - p.x;
                    const float dy = destination.y - p.y;
                    const D3DXVECTOR3& tracked = s->GetLastPosition();
                    if (dx * dx + dy * dy <= kArrivedSq || (p.x == tracked.x && p.y == tracked.y && p.z == tracked.z))
                    {
                        s->Stop();
                        continue;
                    }
                    other = o;
                }
                StopAtOccupiedDestination(s, other);
            }
        }
    }
}
