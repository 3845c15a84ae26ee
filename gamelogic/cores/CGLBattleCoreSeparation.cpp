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

} // namespace

void SSeparationScratch::Place(SPartaker& entry)
{
    entry.x = entry.soldier->GetPosition().x;
    entry.y = entry.soldier->GetPosition().y;
    ++placeCount;
}

void CGLBattleCore::SeparateUnits(float dt)
{
    const C2QuadNet* net = CMainCore::FindQuadNet();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (net == nullptr || entities == nullptr || m_PlacementChecker == nullptr)
        return;
    // A pass started from inside another (through a push's callbacks) works on
    // lists of its own and leaves the outer pass's alone.
    SSeparationScratch nested;
    if (m_SeparationScratch.busy)
        ++m_SeparationScratch.nestedPasses;
    SSeparationScratch& scratch = m_SeparationScratch.busy ? nested : m_SeparationScratch;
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
    // here once per cell instead of in the entity and sight maps per pair. The
    // listed soldiers are sorted by id and walked beside the two maps (also in
    // id order) instead of looked up in each.
    std::vector<SSeparationScratch::SPartaker>& partakers = scratch.partakers;
    partakers.clear();
    auto byId = [](const SSeparationScratch::SPartaker& a, const SSeparationScratch::SPartaker& b) { return a.id < b.id; };
    // Each player's list mostly stands in id order already: such runs are
    // merged instead of sorted. A dormant soldier would take part in no pair
    // (each pair wants both alive, activated and appeared), so the awake
    // lists stand for the players' lists.
    bool runsInOrder = true;
    size_t runs = 0;
    for (const auto& player : entities->GetPlayers())
    {
        const size_t runStart = partakers.size();
        for (const CAwakeSoldierList::SEntry& awake : player.second->GetAwakeHeroes().GetEntries())
        {
            CSoldier* soldier = awake.soldier;
            SSeparationScratch::SPartaker entry;
            entry.id = soldier->id;
            entry.soldier = soldier;
            if (partakers.size() > runStart && partakers.back().id >= entry.id)
                runsInOrder = false;
            partakers.push_back(entry);
        }
        if (partakers.size() == runStart)
            continue;
        ++runs;
        if (runsInOrder && runs > 1)
        {
            std::vector<SSeparationScratch::SPartaker>& merged = scratch.merged;
            merged.resize(partakers.size());
            std::merge(partakers.begin(), partakers.begin() + static_cast<std::ptrdiff_t>(runStart),
                       partakers.begin() + static_cast<std::ptrdiff_t>(runStart), partakers.end(), merged.begin(), byId);
            partakers.swap(merged);
        }
    }
    if (!runsInOrder)
        std::sort(partakers.begin(), partakers.end(), byId);
    {
        auto registered = entities->m_Soldiers.begin();
        auto sighted = m_SightTimes.begin();
        size_t kept = 0;
        for (SSeparationScratch::SPartaker& entry : partakers)
        {
            while (registered != entities->m_Soldiers.end() && registered->first < entry.id)
                ++registered;
            while (sighted != m_SightTimes.end() && sighted->first < entry.id)
                ++sighted;
            const bool known = registered != entities->m_Soldiers.end() && registered->first == entry.id &&
                               registered->second == entry.soldier;
            const bool seen = sighted != m_SightTimes.end() && sighted->first == entry.id;
            if (!known || !(seen || entry.soldier->HasSoldierFlag(SOLDIERFLAG_GHOST)))
                continue;
            // A soldier's radius towards another soldier does not depend on the other.
            entry.radius = entry.soldier->GetRadiusTowards(entry.soldier);
            scratch.Place(entry);
            partakers[kept++] = entry;
        }
        partakers.resize(kept);
        scratch.Index();
    }
    const float pushMultiplier = C2ConstArray::GetFloat(ConstId::SOLDIER_PATHFINDING_PUSH_RADIUS_MULTIPLIER);
    uint32_t nestedSeen = scratch.nestedPasses;
    struct SQuadCell
    {
        const S2QuadNetPoint* quad = nullptr;
        int32_t cell = -1;
    };
    constexpr size_t kQuadCellSlots = 61;
    SQuadCell quadCells[kQuadCellSlots];
    for (const auto& player : entities->GetPlayers())
    {
        // A dormant soldier is passed over below (it is neither activated nor appeared).
        player.second->GetAwakeHeroes().ForEach([&](CSoldier* s)
        {
            // A registered soldier takes part exactly when it is a partaker.
            const int32_t own = scratch.Find(s->id);
            SSeparationScratch::SPartaker* ownEntry =
                own >= 0 && partakers[static_cast<size_t>(own)].soldier == s ? &partakers[static_cast<size_t>(own)] : nullptr;
            if ((ownEntry == nullptr && !takesPart(s)) || !s->IsAlive() || !s->IsActivated() ||
                !s->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED) || s->HasSoldierFlag(SOLDIERFLAG_NOCLIP))
                return true;
            const D3DXVECTOR2 at(s->GetPosition().x, s->GetPosition().y);
            const S2QuadNetPoint* quad = net->FindQuadAt(C2QuadNet::kAnySubNet, at);
            int32_t cell = -1;
            // A crowd stands on few quads: a quad's cell is worked out once and
            // kept for the pass (the net and the grid stay as they are meanwhile).
            if (quad != nullptr)
            {
                SQuadCell& known = quadCells[(reinterpret_cast<uintptr_t>(quad) / 4) % kQuadCellSlots];
                if (known.quad == quad)
                    cell = known.cell;
                else
                {
                    D3DXVECTOR3 centre(0.0f, 0.0f, 0.0f);
                    net->GetQuadCenter(quad, centre);
                    cell = m_PlacementChecker->GetCellNumber(D3DXVECTOR2(centre.x, centre.y));
                    known = SQuadCell{quad, cell};
                }
            }
            // Each cell's list is asked for once per pass. A push may move units between
            // cells, but the pass works on the lists it saw.
            SSeparationScratch::SList& listed = scratch.ListOf(cell, [&](SSeparationScratch::SList& fresh)
            {
                // The quad's units, from the cell its centre lies in (worked out above).
                if (quad != nullptr)
                    m_PlacementChecker->GetUnitsInCell(cell, fresh.ids, 0);
                for (const SIDHolder& e : fresh.ids)
                {
                    const int32_t found = e.kind == EID_SOLDIER ? scratch.Find(e.id) : SSeparationScratch::kOtherKind;
                    fresh.partakers.push_back(e.kind == EID_SOLDIER && found < 0 ? SSeparationScratch::kNoPart : found);
                }
            });
            // s's own copy (ownEntry) follows its moves, for the pairs in which it is the other.
            // s's place, read once and again after each move.
            D3DXVECTOR2 sAt(s->GetPosition().x, s->GetPosition().y);
            auto moved = [&]()
            {
                sAt = D3DXVECTOR2(s->GetPosition().x, s->GetPosition().y);
                if (scratch.nestedPasses != nestedSeen)
                {
                    nestedSeen = scratch.nestedPasses;
                    for (SSeparationScratch::SPartaker& entry : partakers)
                        scratch.Place(entry);
                }
                else if (ownEntry != nullptr)
                    scratch.Place(*ownEntry);
            };
            const float radius = s->GetRadiusTowards(s);
            bool touched = false;
            const bool ghost = s->HasSoldierFlag(SOLDIERFLAG_GHOST);
            const int32_t* found = listed.partakers.data();
            const size_t count = listed.partakers.size();
            // Most pairs of a crowd stand apart: the geometric half of the contact
            // test goes first, on the copies, in a scan of its own that passes over
            // them (every test before the contact is free of effects).
            for (size_t k = scratch.NextCandidate(listed, 0, sAt, radius, pushMultiplier); k < count;
                 k = scratch.NextCandidate(listed, k + 1, sAt, radius, pushMultiplier))
            {
                // A soldier that is no partaker: gone, or skipped by the sight test below.
                if (found[k] == SSeparationScratch::kNoPart)
                    continue;
                CActor* other = nullptr;
                if (found[k] >= 0)
                {
                    SSeparationScratch::SPartaker& entry = partakers[static_cast<size_t>(found[k])];
                    CSoldier* o = entry.soldier;
                    if (o == s)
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
                    // The contact may have pushed both.
                    moved();
                    scratch.Place(entry);
                    other = o;
                }
                else
                {
                    if (ghost)
                        continue;
                    const SIDHolder& e = listed.ids[static_cast<int32_t>(k)];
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
                    moved();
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
            return true;
        });
    }
}
