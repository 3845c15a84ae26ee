// Mana and rage, the regeneration ticks, the rage decay out of battle and the
// hero's own per-frame work. Shared values change on the host and travel from
// there.
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2IntOps.h"
#include "foundation/CEventHandler.h"
#include "foundation/Geometry.h"
#include "gamedata/keywords/ConditionEnums.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "skills/C2Spell.h"
#include "units/battleworld/CWorld.h"
#include "units/hero/HeroMessages.h"
#include "units/players/CPlayer.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"

#include <cmath>

namespace
{
// Keeps mana and rage within their bounds and runs the hero's timers. UpdateFrame counts down the
// regeneration and rage timers and applies their ticks through Heal, AddMana and AddRage; the last
// two clamp the change and involve the realm control, so that the new value travels. UpdateHero
// counts down the potion cooldowns and the battle timer, which must run out before rage decays,
// then checks the range of the current interaction and the terrain effect. Frame times are in
// milliseconds. PickUpNearbyLoot is called by neither.
constexpr E2Event kHeroResLeftBattle = static_cast<E2Event>(20);
constexpr E2Event kHeroResLeftInteraction = static_cast<E2Event>(22);
constexpr int32_t kHeroResStatRage = 2;
constexpr int32_t kHeroResBattleMode = 1;
constexpr int32_t kHeroResHealthPotion = 22;
constexpr int32_t kHeroResManaPotion = 23;

// The largest regeneration of the hero and of its player's hero units that
// share theirs with the group.
template <class GET> float HeroResGroupRegeneration(CHero& hero, EProperty groupProperty, GET get)
{
    // The hero's own rate counts with or without the group property; the others need it. The
    // largest wins and nothing is added up: an own rate of 2 beside shared rates of 5 and 3 gives
    // 5.
    float best = get(hero);
    if (CPlayer* player = hero.GetPlayer())
        for (CSoldier* unit : player->GetHeroes())
        {
            auto* other = dynamic_cast<CHero*>(unit);
            if (other != nullptr && other->IsHero() && other->GetProperty(groupProperty, nullptr) != 0)
                best = std::max(best, get(*other));
        }
    return best;
}
} // namespace

// Returns the change really made, which the clamps may cut: at 90 of 100 mana, +25 gives 10 and
// -120 gives -90. Mana above a lowered maximum makes the room negative, so even a gain then brings
// it down.
float CHero::AddMana(float amount)
{
    // A NaN amount changes nothing.
    if (std::isnan(amount))
        return 0.0f;
    const float room = static_cast<float>(GetMaxMana()) - m_Mana;
    float change = amount > room ? room : amount;
    if (change < -m_Mana)
        change = -m_Mana;
    if (change == 0.0f)
        return 0.0f;
    m_Mana += change;
    // Mana is not sent: the realm replicates what it finds in the unit's sync record.
    if (CRealmControl* realm = GetLocalRealmControl())
        realm->GetSoldierMessageInfo(id);
    return change;
}

// Unlike AddRage, this is not stopped by the growth block and leaves queued powerups alone. The
// value sent is the clamped one.
void CHero::SetRage(int32_t value)
{
    const int32_t maximum = GetMaxRage();
    m_Rage = value > maximum ? maximum : value;
    if (m_Rage < 0)
        m_Rage = 0;
    if (CRealmControl* realm = GetSharedRealmControl())
        SendHeroStatChanged(*realm, *this, kHeroResStatRage, static_cast<float>(m_Rage), 1);
}

void CHero::AddRage(int32_t amount)
{
    // The block stops losses as well as gains, so the decay in UpdateFrame halts too.
    if (GetProperty(PROPERTY_RAGE_GROWTH_BLOCK, nullptr) != 0)
        return;
    // Held in 64 bits so that the clamping cannot overflow. At 20 of 100 rage, +90 becomes 80 and
    // -50 becomes -20.
    int64_t change = amount;
    const int64_t room = static_cast<int64_t>(GetMaxRage()) - m_Rage;
    if (change > room)
        change = room;
    if (change < -static_cast<int64_t>(m_Rage))
        change = -static_cast<int64_t>(m_Rage);
    m_Rage = static_cast<int32_t>(m_Rage + change);
    // Queued powerups the rage no longer pays for drop off the end of their list.
    const SSkillBarPage& page = m_SkillBarPages[m_SkillBarPage < 0 || m_SkillBarPage >= kSkillBarPageCount ? 0 : m_SkillBarPage];
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        // A page holds both weapon sets: entries 0 and 1 for the first, 2 and 3 for the second.
        // The queues cover just the active pair.
        const SHeroAction& entry = page.m_Slots[slot + (m_FirstWeaponSet ? 0 : 2)];
        C2Spell* spell = entry.m_SkillId != 0 ? FindSpell(entry.m_SkillId) : nullptr;
        if (spell == nullptr)
            continue;
        const int64_t cost = spell->GetPowerupCost();
        A2Array<int32_t>& list = m_SlotActions[slot];
        // The rage must cover the whole queue: at a cost of 10 with 3 queued, 25 rage drops one,
        // as 30 is too much and 20 is not. Each slot is checked against the full rage, not against
        // what the other leaves.
        while (!list.IsEmpty() && cost * list.GetCount() > m_Rage)
            list.RemoveAt(list.GetCount() - 1);
    }
    if (CRealmControl* realm = GetSharedRealmControl())
        SendHeroStatChanged(*realm, *this, kHeroResStatRage, static_cast<float>(m_Rage), 0);
}

// Cooldown 0 belongs to the health potion and 1 to the mana potion; any other kind is never ready.
// Values below zero count as ready because the countdown in UpdateHero can overshoot.
bool CHero::IsPotionReady(int32_t kind) const
{
    if (kind == kHeroResHealthPotion)
        return m_PotionCooldown[0] <= 0.0f;
    if (kind == kHeroResManaPotion)
        return m_PotionCooldown[1] <= 0.0f;
    return false;
}

// Notes the current maximum mana as well, so that the next UpdateFrame does not take it for a
// change and rescale the full mana.
void CHero::ResetHealthToMax()
{
    CSoldier::ResetHealthToMax();
    m_Mana = static_cast<float>(GetMaxMana());
    m_Rage = 0;
    m_LastMaxMana = GetMaxMana();
}

void CHero::UpdateFrame(float dt)
{
    if (CMainCore::GetCoreMode() != kHeroResBattleMode)
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr; world != nullptr && world->IsTimeStopped())
        return;
    CSoldier::UpdateFrame(dt);

    // Each tick is reset to its interval, not advanced by it: a long frame
    // gives one tick.
    m_HpRegenTimer -= dt;
    if (m_HpRegenTimer < 0.0f)
    {
        const float interval = C2ConstArray::GetFloat(ConstId::HERO_HP_REGENERATION_INTERVAL);
        const float rate = HeroResGroupRegeneration(*this, PROPERTY_GROUP_HP_REGENERATION,
                                                    [](CHero& hero) { return hero.GetHealthRegeneration(); });
        // The rate is per second and the interval in milliseconds: 4 per second over 500 gives 2.
        // Without a positive rate nothing is healed, yet the timer restarts.
        if (rate > 0.0f)
            Heal(rate * interval * 0.001f, this, false);
        m_HpRegenTimer = interval;
    }
    m_ManaRegenTimer -= dt;
    if (m_ManaRegenTimer < 0.0f)
    {
        const float interval = C2ConstArray::GetFloat(ConstId::HERO_MANA_REGENERATION_INTERVAL);
        const float rate = HeroResGroupRegeneration(*this, PROPERTY_GROUP_MANA_REGENERATION,
                                                    [](CHero& hero) { return hero.GetManaRegeneration(); });
        if (rate > 0.0f)
            AddMana(rate * interval * 0.001f);
        m_ManaRegenTimer = interval;
    }
    // The decay timer stands still during battle and goes on from where it was.
    if (C2ConstArray::GetInt(ConstId::CHEAT_MAGIC_ON) == 0 && m_LeaveBattleTimer <= 0.0f)
    {
        m_RageDecayTimer -= dt;
        if (m_RageDecayTimer < 0.0f)
        {
            const int32_t growth = GetProperty(PROPERTY_RAGE_GROWTH_PER_TICK, nullptr);
            if (growth != 0)
                AddRage(growth);
            else
            {
                const int32_t floor = GetProperty(PROPERTY_RAGE_BASE, nullptr);
                // The base is a floor for the loss, not a target: rage 50 less 10 with a base of
                // 45 loses 5, while rage 30 with that base loses nothing and is not lifted.
                const int32_t lowered = c2int::Sub(m_Rage, C2ConstArray::GetInt(ConstId::HERO_RAGE_REDUCTION_PER_TICK));
                const int32_t loss = c2int::Sub(m_Rage, std::max(floor, lowered));
                if (loss > 0)
                    AddRage(-loss);
            }
            m_RageDecayTimer = C2ConstArray::GetFloat(ConstId::HERO_RAGE_REDUCTION_INTERVAL);
        }
    }
    const int32_t maximum = GetMaxMana();
    // Here -1 means that no maximum has been noted yet, so the first pass only records it.
    if (maximum != m_LastMaxMana && m_LastMaxMana != -1)
    {
        // The mana keeps its share of the maximum; without an old maximum there is no share.
        if (m_LastMaxMana > 0)
        {
            // Rounds to the nearest whole: 50 mana of 100 under a new maximum of 150 gives 75.5,
            // cut to 75.
            const float kept = std::trunc(static_cast<float>(maximum) * m_Mana / static_cast<float>(m_LastMaxMana) + 0.5f);
            AddMana(kept - m_Mana);
        }
    }
    // Must come after the rescale; left out, the same change would be applied again in the next
    // frame.
    m_LastMaxMana = maximum;
    // The realm replicates health and mana by comparing them with what it last sent.
    if (CRealmControl* realm = GetLocalRealmControl())
        realm->GetSoldierMessageInfo(id);
}

void CHero::UpdateHero(float dt)
{
    if (m_Mana < 0.0f)
        m_Mana = 0.0f;
    // Cooldowns are kept in seconds, the battle timer below in milliseconds.
    for (float& cooldown : m_PotionCooldown)
        if (cooldown > 0.0f)
            cooldown -= dt * 0.001f;
    if (m_LeaveBattleTimer > 0.0f)
    {
        m_LeaveBattleTimer -= dt;
        // The event is raised on the frame that takes the timer below zero. Setting it to zero
        // closes the outer check, so the event does not repeat.
        if (m_LeaveBattleTimer < 0.0f)
        {
            m_LeaveBattleTimer = 0.0f;
            CEventHandler::RaiseEvent(kHeroResLeftBattle, id);
        }
    }

    // The automatic pick-up of gold and potions joins with the battle's loot
    // list (the world-object manager), which no battle has yet.

    if (m_InteractionObject != nullptr && m_InteractionObject->GetInteraction() != nullptr)
    {
        CActor* object = m_InteractionObject;
        // The interaction ends a quarter beyond its range plus the hero's own size y: a range of
        // 100 and a size of 20 give 145.
        float reach = object->GetInteractionRange() * 1.25f + GetSize().y;
        const D3DXVECTOR3& size = object->GetSize();
        const D3DXVECTOR2 own(GetPosition().x, GetPosition().y);
        const D3DXVECTOR2 centre(object->GetPosition().x, object->GetPosition().y);
        float distanceSq = 0.0f;
        // With sides that differ by more than 5, distance is taken to the turned rectangle.
        // Otherwise the object counts as a circle and its size x goes into the reach: 145 and 30
        // make 175.
        if (std::fabs(size.x - size.y) > 5.0f)
        {
            const D3DXVECTOR2 facing(object->GetDirection().x, object->GetDirection().y);
            const D3DXVECTOR2 half(size.x, size.y);
            distanceSq = DistanceSqToOrientedRect2D(&own, &centre, &facing, &half);
        }
        else
        {
            reach += size.x;
            const float dx = own.x - centre.x;
            const float dy = own.y - centre.y;
            distanceSq = dx * dx + dy * dy;
        }
        if (distanceSq > reach * reach)
        {
            // The event goes out while the pointer is still set; clearing it afterwards keeps the
            // event from repeating.
            CEventHandler::RaiseEvent(kHeroResLeftInteraction, 0, object);
            m_InteractionObject = nullptr;
        }
    }
    UpdateTerrainEffect(dt);
}

// Keeps one effect at a time in m_TerrainEffect, where 0 means none. A change of terrain swaps it
// at once, moving or not; on the same terrain it comes and goes with movement.
void CHero::UpdateTerrainEffect(float dt)
{
    if (properties != nullptr && properties->iscompanion)
        return;
    C2QuadNet* net = CMainCore::FindQuadNet();
    if (net == nullptr)
        return;
    const D3DXVECTOR3& position = GetPosition();
    const S2QuadNetPoint* quad = net->FindQuadAt(C2QuadNet::kAnySubNet, position.x, position.y);
    const int32_t terrain = quad != nullptr ? quad->m_nGroundType : 0;
    // Only water has an effect: the world's wake, which follows the hero.
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr;
    const int32_t effect = world != nullptr ? world->GetSurfaceTrailEffect(terrain) : -1;
    const auto addTerrainEffect = [&]() {
        if (effect != -1)
            m_TerrainEffect = AddEffect(static_cast<uint32_t>(effect), EFFECT_LINK_POSITION, 0, false, false, true,
                                        0.0f, 400, 500, true);
    };
    const auto removeTerrainEffect = [&]() {
        if (m_TerrainEffect != 0)
            RemoveEffect(static_cast<uint32_t>(m_TerrainEffect), -1);
        m_TerrainEffect = 0;
    };
    if (terrain != m_LastTerrainType)
    {
        removeTerrainEffect();
        addTerrainEffect();
        m_LastTerrainType = terrain;
        return;
    }
    if (terrain == 0)
        return;
    // The wake lingers a moment after the hero stops.
    if (IsMoving())
        m_TerrainEffectTimer = 0.9f;
    else if (m_TerrainEffectTimer > 0.0f)
        m_TerrainEffectTimer -= dt * 0.001f;
    // Moving refills the timer to 0.9 seconds, so the effect outlasts a stop by that long and is
    // added again once the hero walks on.
    if (m_TerrainEffectTimer <= 0.0f)
        removeTerrainEffect();
    else if (m_TerrainEffect == 0)
        addTerrainEffect();
}

void CHero::PickUpNearbyLoot()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    if (objects == nullptr)
        return;
    const float range = C2ConstArray::GetFloat(ConstId::AUTOLOOT_GOLD_RANGE);
    // Collected first: a use may take loot out of the list (or delete it).
    A2Array<SIDHolder> nearby;
    for (CLootObject* loot : objects->GetLoot())
    {
        // Loot with owner 0 is open to any hero, owned loot to its owner alone.
        if (loot->GetOwner() != 0 && loot->GetOwner() != id)
            continue;
        if (loot->GetInteractionType() != INTERACTION_PICKUP)
            continue;
        D3DXVECTOR3 offset = loot->GetPosition() - GetPosition();
        if (D3DXVec3Length(&offset) < range)
            nearby.Add(SIDHolder(*loot));
    }
    // Looked up by holder, so loot that an earlier use removed is skipped.
    for (const SIDHolder& holder : nearby)
        if (CActor* loot = CActor::FindActor(holder))
            loot->Interact(this);
}
