/*
 * Carries a piece of loot from its creation to its pick-up. Both constructors end in
 * SetUpModelAndEffect, which names the effect and model files and leaves the size at a marker
 * value. Update then drives everything: it waits for the model's bounds, uses them once to move
 * the target to a free spot, settles who may see the loot and advances the flight until the timer
 * reaches kFlightTime. The drop search compares targets of other live loot through the actor
 * registry, so a loot still in the air already holds its landing place. Loot from a map record
 * enters the same path at the very end of the flight.
 */
#include "world/objects/CLootObject.h"

#include "foundation/FreeIdChoice.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/Geometry.h"
#include "foundation/HashName.h"
#include "items/SArtifactProperties.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/S2QuadNetPoint.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/C2Obstacle.h"
#include "profile/character/CCharacterProfile.h"
#include "units/components/CComponent_Effect.h"
#include "units/registry/CEntityManager.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction_Pickup.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace
{
// The float 499.999 as the map loot stores it: one step short of landed.
float LootObjectMapTimer()
{
    // Being just below 500, the timer lets Update run one last flight step, which sets the height
    // above the ground and moves the loot onto its target. A start at exactly 500 would skip that
    // step.
    const uint32_t bits = 0x43F9FFDFu;
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

CArtifact* LootObjectFindItem(int32_t itemId)
{
    // The search covers the local player's profile only, and the answer is null without a profile
    // as well as for an unknown id, so callers test one pointer for both.
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? profile->FindArtifact(static_cast<uint32_t>(itemId)) : nullptr;
}

void LootObjectPlaySound(int32_t soundId)
{
    CMainCore* core = CMainCore::HasInstance() ? CMainCore::GetInstance(false) : nullptr;
    if (core != nullptr && core->GetAudioManager() != nullptr)
        core->GetAudioManager()->PlayPreloadedSound(soundId);
}

float LootObjectGroundAt(float x, float y)
{
    const C2QuadNet* net = CMainCore::FindQuadNet();
    // Without a net the ground counts as height 0.
    return net != nullptr ? net->GetHeightAt(C2QuadNet::kAnySubNet, x, y) : 0.0f;
}

bool LootObjectIdHeld(uint32_t lootId)
{
    return CActor::FindActor(SIDHolder(EID_LOOT, lootId)) != nullptr;
}

// Another loot whose target the drop position keeps away from.
struct SLootObjectNeighbour
{
    // The place it will land on, not where it is at the moment.
    D3DXVECTOR2 target;
    float extent; // max(size.x, size.y)
};

constexpr int32_t kLootObjectRings = 19;

// (cos, sin) of the candidate angles i x 360 / n of rings 1..19 (n = 15, 18, ... 69),
// in search order: the same floats every search would compute, worked out once.
const std::vector<D3DXVECTOR2>& LootObjectRingDirections()
{
    static const std::vector<D3DXVECTOR2> directions = [] {
        std::vector<D3DXVECTOR2> out;
        for (int32_t ring = 1; ring <= kLootObjectRings; ++ring)
        {
            // This formula must stay equal to the one in FindDropPosition, which walks the list
            // with a running index. The rings hold 15, 18, ... 69 entries, 798 in all.
            const int32_t count = 15 + 3 * (ring - 1);
            for (int32_t i = 0; i < count; ++i)
            {
                const float angle =
                    static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(count);
                out.emplace_back(std::cos(angle), std::sin(angle));
            }
        }
        return out;
    }();
    return directions;
}

float LootObjectExtent(const D3DXVECTOR3& size)
{
    // Sizes are half sizes, so this is a radius. For a loot not measured yet, with size (-1, 0,
    // 0), it gives 0.
    return std::max(size.x, size.y);
}
} // namespace

CLootObject::CLootObject(const C2LootData& record) : CAnimActor(ChooseLootId())
{
    entry.kind = record.kind;
    entry.value = record.value;
    entry.rarity = 0;
    entry.category = 0;
    entry.typeWord = 0;
    m_Position = D3DXVECTOR3(record.position.x, record.position.y, 0.0f);
    m_Direction = D3DXVECTOR3(record.direction.x, record.direction.y, 0.0f);
    start = record.position;
    target = record.position;
    // Together with landed = 1 this leaves one silent flight step. Start and target are equal
    // here, so the loot moves sideways only if the first Update has to pick another free spot.
    flightTimer = LootObjectMapTimer();
    landed = 1;
    SetUpModelAndEffect();
}

CLootObject::CLootObject(const SLootItem& entry_, const D3DXVECTOR2& position, const D3DXVECTOR2& direction)
    : CAnimActor(ChooseLootId()), entry(entry_)
{
    m_Position = D3DXVECTOR3(position.x, position.y, 0.0f);
    m_Direction = D3DXVECTOR3(direction.x, direction.y, 0.0f);
    start = position;
    // The throw is 10 times the direction's length: from (5, 5) along (0, 1) the target is (5,
    // 15). It is provisional, since Update replaces it when the point turns out to be taken.
    target = D3DXVECTOR2(position.x + 10.0f * direction.x, position.y + 10.0f * direction.y);
    SetUpModelAndEffect();
}

CLootObject::~CLootObject()
{
    // The loot's visual effects stop with it.
    if (auto* effects = static_cast<CComponent_Effect*>(GetComponent(COMPONENT_EFFECT)))
        effects->Clear();
}

// Loot is made all session long, and the messages carry its id in 16 bits:
// ids are reused once the counter passes 65535. With every 16-bit id held the
// counter goes on as it is.
EID_HOLDER_TYPE CLootObject::ChooseLootId()
{
    // This runs while the argument of the base constructor is worked out, so the counter is
    // already set when the base is built with the returned kind.
    ChooseFreeId(EID_LOOT, kMaxLootId, LootObjectIdHeld);
    return EID_LOOT;
}

void CLootObject::SetUpModelAndEffect()
{
    // The component has to exist before LoadObjectEffect is called further down, and the
    // destructor looks it up again to clear the effects.
    CreateComponent(COMPONENT_EFFECT);
    C2String name;
    if (entry.kind == LOOT_GOLD)
        name = u"Gold";
    else if (entry.kind == LOOT_ARTIFACT)
    {
        CArtifact* item = LootObjectFindItem(entry.value);
        // An item the profile no longer has: no model, no effect, nothing to pick up.
        if (item == nullptr || item->GetProperties() == nullptr)
            return;
        name = item->GetProperties()->lootModel;
    }
    // For gold this builds Loot\Gold\loot_Gold.QZE, and the model path below ends in
    // Loots\Gold\Gold.QZM. The same name serves as folder and as file name.
    C2String effect = u"Loot\\";
    effect += name;
    effect += u"\\loot_";
    effect += name;
    effect += u".QZE";
    LoadObjectEffect(0, effect);
    modelPath = GetBaseDirectory() + u"Models\\GameObjects\\Loots\\";
    modelPath += name;
    modelPath += u"\\";
    modelPath += name;
    modelPath += u".QZM";
    // Update passes this hash to GetAuxModelBounds as the model type, so it must be made from the
    // finished path.
    modelType = HashName(modelPath.GetBuffer());
    // A width of -1 marks the size as unknown. Update tests for exactly this value, and real
    // bounds replace it.
    m_Size = D3DXVECTOR3(-1.0f, 0.0f, 0.0f);
    m_SizeXSquared = 1.0f;
    SetInteraction(new CInteraction_Pickup());
    visible = 1;
}

bool CLootObject::IsPickupReady() const
{
    return flightTimer >= kFlightTime;
}

void CLootObject::Reset()
{
    // A timer back at 0 also makes IsPickupReady false, so the loot cannot be taken again until
    // the new flight is over.
    flightTimer = 0.0f;
    landed = 0;
    start = D3DXVECTOR2(m_Position.x, m_Position.y);
    // With start and target equal the loot hops up and comes down on the same spot.
    target = start;
    if (visible != 0)
        LootObjectPlaySound(18);
}

void CLootObject::StoreToData(C2LootData& record)
{
    record.kind = entry.kind;
    record.value = entry.value;
    // Only the ground position is kept, and neither height, owner nor flight state. A loot stored
    // in flight therefore comes back lying below the point it had reached.
    record.position = D3DXVECTOR2(m_Position.x, m_Position.y);
    GetDirection2D(record.direction);
}

void CLootObject::Update(float dt)
{
    if (!(dt >= 0.0f)) // negative or NaN: no time passes
        dt = 0.0f;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // Bounds may not be available at first, so the question is repeated each frame while the loot
    // already flies toward the unchecked target.
    if (m_Size.x == -1.0f && battle != nullptr && battle->GetGameObjectManager() != nullptr)
    {
        D3DXVECTOR3 boundsSize;
        D3DXVECTOR3 boundsCentre;
        if (battle->GetGameObjectManager()->GetAuxModelBounds(static_cast<E2AuxModelType>(modelType), boundsSize,
                                                                  boundsCentre))
        {
            // The bounds give the full size and the loot keeps half of it. This must come before
            // FindDropPosition, whose ring spacing and clearance are taken from m_Size.
            m_Size = boundsSize * 0.5f;
            m_ShapeCentre = boundsCentre;
            m_SizeXSquared = m_Size.x * m_Size.x;
            target = FindDropPosition(target);
        }
    }
    if (groundHeight == FLT_MAX)
        groundHeight = LootObjectGroundAt(m_Position.x, m_Position.y);

    if (owner != 0)
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        if (entities == nullptr || entities->GetHero(owner) == nullptr)
        {
            // The owner left: nobody may take the loot any more.
            DetachInteraction(false);
            return;
        }
        // Worked out anew each frame, so a later SetOwner takes effect on the next Update. Without
        // a battle core owned loot is hidden.
        visible = battle != nullptr && battle->GetLocalHeroId() == static_cast<int32_t>(owner) ? 1 : 0;
    }
    else
        visible = 1;

    // Reached on the update after the one that brought the timer to 500, when the loot has already
    // been placed on its target.
    if (flightTimer >= kFlightTime)
    {
        if (visible != 0)
            PlayObjectEffect(0, 1, 1, 1, 0, 0);
        // The flag makes the landing sound play once per flight, while the effect call above is
        // repeated every frame. Reset clears it for the next flight.
        if (landed == 0)
        {
            landed = 1;
            if (visible != 0)
            {
                if (entry.kind == LOOT_GOLD)
                    LootObjectPlaySound(35);
                else if (entry.kind == LOOT_ARTIFACT)
                    if (CArtifact* item = LootObjectFindItem(entry.value))
                        LootObjectPlaySound(item->GetInventorySound(true));
            }
        }
        return;
    }

    // Capping at kFlightTime keeps the loot from overshooting its target and lets the test above
    // succeed on the next frame.
    flightTimer = std::min(flightTimer + dt, kFlightTime);
    // Turns 0 to 500 ms into 0 to 1. At 250 ms t is 0.5: the loot is halfway, has turned by half a
    // circle and is 30 units up, at the top of the arc.
    const float t = flightTimer * 0.002f;
    m_Direction.z = WrapAngle(t * 2.0f * std::numbers::pi_v<float>);
    m_Position.x = start.x + (target.x - start.x) * t;
    m_Position.y = start.y + (target.y - start.y) * t;
    // The ground is sampled under the current point, so the arc follows the terrain. At t = 1 the
    // sine is about 0 and the loot rests 2.5 above the ground.
    groundHeight = LootObjectGroundAt(m_Position.x, m_Position.y);
    m_Position.z = std::sin(t * std::numbers::pi_v<float>) * 30.0f + groundHeight + 2.5f;
}

D3DXVECTOR2 CLootObject::FindDropPosition(const D3DXVECTOR2& point)
{
    if (IsDropPositionFree(point))
        return point;
    // Rings lie one loot diameter apart but at least 20 units. With a half size of 4 the radii are
    // 20, 40, ... 380, and inner rings are tried first, so the loot stays near the wanted point.
    const float r = std::max(2.0f * LootObjectExtent(m_Size), 20.0f);
    const std::vector<D3DXVECTOR2>& directions = LootObjectRingDirections();
    // Runs on across all rings without being reset, because the directions form one flat list.
    size_t next = 0;
    for (int32_t ring = 1; ring <= kLootObjectRings; ++ring)
    {
        const int32_t count = 15 + 3 * (ring - 1);
        const float radius = static_cast<float>(ring) * r;
        for (int32_t i = 0; i < count; ++i, ++next)
        {
            const D3DXVECTOR2 candidate(point.x + radius * directions[next].x, point.y + radius * directions[next].y);
            if (IsDropPositionFree(candidate))
                return candidate;
        }
    }
    return point;
}

bool CLootObject::IsDropPositionFree(const D3DXVECTOR2& point)
{
    // The clearance radius, at least 10 even for tiny or unmeasured loot.
    const float a = std::max(LootObjectExtent(m_Size), 10.0f);
    const C2QuadNet* net = CMainCore::FindQuadNet();
    // The point itself must be finite and on the net. This also means that without a net no place
    // is free, and FindDropPosition then returns the point it was given.
    if (net == nullptr || !std::isfinite(point.x) || !std::isfinite(point.y) ||
        net->FindQuadWithMargin(C2QuadNet::kAnySubNet, point, 0.0f) == nullptr)
        return false;

    // Samples on the net's cell spacing, one cell in from the low corner of the
    // square. Counted in whole steps: far from the origin a float step may not
    // move the coordinate at all.
    const float stepX = net->m_fQuadWidth;
    const float stepY = net->m_fQuadHeight;
    if (!std::isfinite(a))
        return false;
    if (stepX > 0.0f && stepY > 0.0f && std::isfinite(stepX) && std::isfinite(stepY))
    {
        // A square of more samples than a sane loot needs is sampled no finer than this.
        constexpr float kMaxSamplesPerSide = 256.0f;
        // For a = 10 and cells of 2 the step stays 2 and gives 10 columns, from point.x - 8 to
        // point.x + 10. The lower limit on the step keeps each side at about 256 samples, however
        // large the model is.
        const float sx = std::max(stepX, 2.0f * a / kMaxSamplesPerSide);
        const float sy = std::max(stepY, 2.0f * a / kMaxSamplesPerSide);
        const auto columns = static_cast<int32_t>(2.0f * a / sx);
        const auto rows = static_cast<int32_t>(2.0f * a / sy);
        const float aSq = a * a;
        for (int32_t row = 1; row <= rows; ++row)
        {
            const float y = point.y - a + static_cast<float>(row) * sy;
            for (int32_t column = 1; column <= columns; ++column)
            {
                const float x = point.x - a + static_cast<float>(column) * sx;
                const float dx = x - point.x;
                const float dy = y - point.y;
                // Only the circle of radius a counts, so samples in the corners of the square are
                // passed over.
                if (dx * dx + dy * dy > aSq)
                    continue;
                const S2QuadNetPoint* quad = net->FindQuadAt(C2QuadNet::kAnySubNet, x, y);
                // One bad sample rejects the whole place, and a sample off the net counts as bad.
                if (quad == nullptr || quad->m_nGroundType == 8 || (quad->m_nObstacleFlags & 1) != 0)
                    return false;
            }
        }
    }

    // The rules all must hold, so the cheap net samples go before the obstacle walk.
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr)
    {
        const D3DXVECTOR2 from(m_Position.x, m_Position.y);
        D3DXVECTOR2 hitPoint(0.0f, 0.0f);
        SPlacementCheckerObstacleIndex hit;
        // The line runs from where the loot is now to the candidate, which keeps it from landing
        // behind a wall.
        if (battle->GetNearestObstacle(from, point, hitPoint, hit, 1))
        {
            // Only the obstacle the loot itself lies in may stand between.
            const C2LevelPropertyContainer* level =
                CMainCore::HasInstance() ? CMainCore::GetInstance(false)->GetLevelPropertyContainer() : nullptr;
            const C2Obstacle* obstacle = level != nullptr ? level->GetObstacle(hit.obstacle, 1) : nullptr;
            if (obstacle == nullptr || !obstacle->ContainsPoint(from))
                return false;
        }
    }

    for (const auto& [holder, actor] : CActor::GetActorRegistry())
    {
        // The walk relies on the registry being ordered by kind: lower kinds are skipped and the
        // first higher one ends it. Only entries of the loot kind reach the cast below.
        if (holder.kind < EID_LOOT)
            continue;
        if (holder.kind > EID_LOOT)
            break;
        auto* other = static_cast<CLootObject*>(actor);
        if (other == this)
            continue;
        // Loot of two different heroes may overlap, since no player sees both. With owners 3 and 5
        // the other is ignored, with 3 and 0 it counts.
        if (owner != 0 && other->owner != 0 && other->owner != owner)
            continue;
        const float extent = LootObjectExtent(other->m_Size);
        // Both radii must fit side by side, and the other counts for at least 10. With a = 12 and
        // an extent of 4 the targets must be 22 apart.
        const float minimum = std::max(a + 10.0f, a + extent);
        const float dx = point.x - other->target.x;
        const float dy = point.y - other->target.y;
        if (dx * dx + dy * dy < minimum * minimum)
            return false;
    }
    return true;
}
