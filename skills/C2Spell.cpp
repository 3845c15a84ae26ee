/*
 * Runs one learned skill for one caster, from the test whether it may be cast to the magics it
 * puts into the pool. A cast goes through CanCast, StartPrecast and OnCast, which ends the
 * precast, takes mana and rage and starts the cooldown; CreateMagic and CreateMagicAt pay nothing
 * themselves. Passive and on/off skills share the on flag instead, which keeps a second permanent
 * magic from being started. Update counts the cooldown down in milliseconds and hangs a ready
 * effect on the caster, which the next StartCooldown takes off. The caster is kept as kind and id
 * and looked up at each use, so each path copes with it being gone. In a realm with other users,
 * cooldown, pause and on/off changes are also sent as messages.
 */
#include "skills/C2Spell.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Magic.h"
#include "skills/C2Modifier.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillAction.h"
#include "skills/CMagicPool.h"
#include "skills/CSkillArea.h"
#include "skills/CTimedAction.h"
#include "skills/HolderComponents.h"
#include "skills/SActionContext.h"
#include "skills/SkillValueHelpers.h"
#include "skills/actions/CCircleOfTimelessnessAction.h"
#include "skills/actions/ModifierActions.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponent_Action.h"
#include "units/components/CComponent_Effect.h"
#include "units/components/CComponent_Modifier.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// The largest finite float, put into the x of a vector to mark the whole vector as not given; y
// and z are then left at 0.
constexpr float kSpellUnsetX = 3.4028235e38f;

// Null while there is no main core, so each caller tests the pool before it creates, finds or
// stops magics.
CMagicPool* SpellMagicPool()
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetMagicPool() : nullptr;
}

// A missing battle or world counts as time running, so casts are not held back by it.
bool SpellTimeStopped()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr;
    return world != nullptr && world->GetTimeStopStart() != 0;
}

// Waives the mana tests and the mana and rage payments. Cooldown, the blocked flag and the
// companion conditions still hold.
bool SpellCheatMagic()
{
    return C2ConstArray::GetInt(ConstId::CHEAT_MAGIC_ON) != 0;
}

// The realm master with other users; null on a joined client or alone.
CRealmControl* SpellSharedRealm()
{
    CRealmControl* realm = GetLocalRealmControl();
    return realm != nullptr && realm->GetUsers().GetCount() > 1 ? realm : nullptr;
}

// 0 means that no user owns the caster, which is also the answer for a caster that is not a
// soldier. Callers send nothing then.
uint32_t SpellOwnerUser(const SIDHolder& caster)
{
    CClientGameControl* control = CMainCore::FindGameControl();
    return control != nullptr && caster.kind == EID_SOLDIER ? control->FindUserIdByHero(caster.id) : 0u;
}
} // namespace

C2Spell::C2Spell(C2Skill* skill_, const SIDHolder& caster_) : CIDHolder(EID_SPELL), skill(skill_), caster(caster_)
{
    // The spell is both the id holder and the component owner, so the owner side is pointed back
    // at this same object before its modifier component is created.
    owningObject = this;
    CreateComponent(COMPONENT_MODIFIER);
}

C2Spell::~C2Spell() = default;

float C2Spell::GetModifierValue(int32_t modifierKind, EProperty property, CIDHolder* other)
{
    float sum = 0.0f;
    if (const auto* modifiers = static_cast<const CComponent_Modifier*>(GetComponent(COMPONENT_MODIFIER)))
        sum = SumModifierValues(modifiers->GetModifiers(), modifierKind, property, other);
    // A skill action gets only the spell's own modifiers; another asker, or none (null), gets the
    // soldier's on top. With 5 on the spell and 10 on the soldier, a skill action reads 5 and the
    // spell itself reads 15.
    if (caster.kind == EID_SOLDIER && (other == nullptr || other->kind != EID_SKILL_ACTION))
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        if (CSoldier* soldier = entities != nullptr ? entities->GetSoldier(caster.id) : nullptr)
            sum += soldier->GetModifierValue(modifierKind, property, other);
    }
    return sum;
}

const C2Skill* C2Spell::GetSkill() const
{
    return skill;
}

CIDHolder* C2Spell::GetCaster() const
{
    // The holder with neither kind nor id stands for no caster and is not looked up. Don't keep
    // the returned pointer: the lookup is made anew each time because the unit may disappear
    // between calls.
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr && (caster.kind != EID_NONE || caster.id != 0)
               ? entities->FindObject(caster.kind, caster.id)
               : nullptr;
}

int32_t C2Spell::GetLevel(bool raw)
{
    if (raw)
        return level;
    // Modifiers work on a copy, so the stored level stays as learned and they are not added up
    // from call to call. If they bring the copy to -3, the result is 0, which keeps it usable as a
    // level index.
    int32_t value = level;
    ApplyModifiers(PROPERTY_SPELL_LEVEL, value, this);
    return std::max(value, 0);
}

void C2Spell::AddLevel(int32_t n)
{
    // Summed in 64 bits so that a large n cannot overflow before the clamp. Level 2 with n = -5
    // gives 0, and INT32_MAX plus 1 stays INT32_MAX.
    const int64_t sum = static_cast<int64_t>(level) + n;
    level = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX));
}

int32_t C2Spell::GetManaCost(int32_t levelIndex)
{
    if (skill == nullptr)
        return 0;
    int32_t cost = skill->GetManaCost(levelIndex == -1 ? GetLevel(false) : levelIndex);
    // A skill that costs nothing stays free: modifiers are applied only to a cost above 0, so an
    // added cost cannot reach it.
    if (cost > 0)
        ApplyModifiers(PROPERTY_MANA_COST, cost, this);
    return cost;
}

float C2Spell::GetCooldown()
{
    if (skill == nullptr)
        return 0.0f;
    float seconds = skill->GetCooldown(GetLevel(false));
    ApplyModifiers(PROPERTY_COOLDOWN, seconds, this);
    return seconds;
}

float C2Spell::GetCooldownFraction() const
{
    // The test guards the division for a spell that has had no cooldown yet. With 3000 of 12000 ms
    // left the result is 0.25.
    return cooldownTotal > 0.0f ? cooldownLeft / cooldownTotal : 0.0f;
}

void C2Spell::SetCooldown(float total, float left)
{
    cooldownTotal = total;
    cooldownLeft = left;
}

void C2Spell::StartCooldown()
{
    // GetCooldown gives seconds while both cooldown fields hold milliseconds, hence the factor
    // 1000.
    float c = GetCooldown() * 1000.0f;
    CIDHolder* object = GetCaster();
    auto* hero = object != nullptr && object->kind == EID_SOLDIER ? dynamic_cast<CHero*>(object) : nullptr;
    if (c != 0.0f && hero != nullptr && skill != nullptr &&
        (skill->category == SKILL_CATEGORY_AURA || skill->category == SKILL_CATEGORY_BUFF))
    {
        // A percentage that only heroes have applied, and only for aura and buff skills. With d =
        // -25, a cooldown of 12000 ms becomes 12000 - 3000 = 9000 ms.
        const int32_t d = hero->GetProperty(PROPERTY_COOLDOWN_BUFF, nullptr);
        if (d != 0)
            c += static_cast<float>(d) * c * 0.01f;
    }
    // Comes after all modifiers, so the cap of one second holds for the final value. Shorter
    // cooldowns, such as 500 ms, are left alone.
    if (c > 1000.0f && C2ConstArray::GetInt(ConstId::ONE_SEC_COOLDOWN) != 0)
        c = 1000.0f;
    cooldownTotal = c;
    cooldownLeft = c;
    // The ready mark of the last cooldown goes, so that this one gets its own.
    if (readyEffect != 0)
    {
        // The caster comes as an id holder, and its components hang on a different base class, so
        // a dynamic_cast is needed to get across.
        if (auto* owner = object != nullptr ? dynamic_cast<CComponentOwner*>(object) : nullptr)
            if (auto* effects = static_cast<CComponent_Effect*>(owner->GetComponent(COMPONENT_EFFECT)))
                effects->RemoveEffect(readyEffect, 0);
        // Cleared even when the caster or its effect component is gone. Update attaches a new mark
        // only while this is 0, so a stale id would suppress it for good.
        readyEffect = 0;
    }
    // Only the user who owns the hero is told. The record carries the final length in
    // milliseconds, after percentage and cap, together with the game control time at which it
    // started.
    if (caster.kind == EID_SOLDIER)
        if (CRealmControl* realm = SpellSharedRealm())
            if (const uint32_t user = SpellOwnerUser(caster); user != 0)
            {
                const CGameMessageRecord<16> record = PackSoldierSpellCooldown(
                    static_cast<uint16_t>(caster.id & 0xFFFF), skill != nullptr ? static_cast<int32_t>(skill->id) : 0, c,
                    static_cast<int32_t>(CClientGameControl::GetGameControlTime()));
                realm->SendToUser(user, record.Data(), record.Size(), true, false, 0);
            }
}

void C2Spell::SetCooldownPaused(bool paused)
{
    // Repeating the current state ends here, so no second message goes out for it.
    if (paused == cooldownPaused)
        return;
    cooldownPaused = paused;
    if (caster.kind != EID_SOLDIER)
        return;
    if (CRealmControl* realm = SpellSharedRealm())
        if (const uint32_t user = SpellOwnerUser(caster); user != 0)
        {
            const CGameMessageRecord<12> record =
                PackPauseSpellCooldown(skill != nullptr ? static_cast<int32_t>(skill->id) : 0, paused);
            realm->SendToUser(user, record.Data(), record.Size(), true, false, 0);
        }
}

void C2Spell::Update(float dt)
{
    // The clamp makes the countdown end at exactly 0, which the comparisons with 0.0f below rely
    // on: 10 ms left and a step of 16 gives 0, not -6. A paused cooldown keeps its value.
    if (cooldownLeft != 0.0f && !cooldownPaused)
        cooldownLeft = std::max(0.0f, cooldownLeft - dt);
    // The ready mark needs a finished cooldown, no mark yet and an effect name in the skill. As it
    // looks at the state and not at the moment of running out, a spell that was never on cooldown
    // gets its mark too.
    if (cooldownLeft != 0.0f || readyEffect != 0 || skill == nullptr || skill->bombEffectFileName.GetLength() == 0)
        return;
    CActor* actor = CActor::FindActor(caster);
    if (actor == nullptr)
        return;
    // A dead soldier gets no mark now. readyEffect stays 0, so later updates try again and attach
    // it once the soldier is alive.
    if (caster.kind == EID_SOLDIER)
        if (auto* soldier = dynamic_cast<CSoldier*>(actor); soldier != nullptr && !soldier->IsAlive())
            return;
    auto* effects = static_cast<CComponent_Effect*>(actor->GetComponent(COMPONENT_EFFECT));
    if (effects == nullptr)
        return;
    const D3DXVECTOR3 unset(kSpellUnsetX, 0.0f, 0.0f);
    readyEffect = effects->AddEffect(static_cast<int32_t>(HashName(skill->bombEffectFileName.GetBuffer() != nullptr ? skill->bombEffectFileName.GetBuffer() : u"")), EFFECT_LINK_BODYPART,
                                     BODYPART_BOMB, false, false, false, unset, unset, actor->GetScale().x, true, 0.0f,
                                     -1.0f, 500, 0, false, true, true, false);
}

// Only asks and pays nothing; OnCast tests the mana again but not the cooldown or the blocked
// flag, so this has to be asked first.
bool C2Spell::CanCast()
{
    if (blocked || cooldownLeft > 0.0f || skill == nullptr)
        return false;
    CIDHolder* object = GetCaster();
    auto* hero = object != nullptr && object->kind == EID_SOLDIER ? dynamic_cast<CHero*>(object) : nullptr;
    // The mana counts whole points only: the fraction is dropped.
    const int32_t mana = hero != nullptr ? static_cast<int32_t>(hero->GetMana()) : 0;
    // Skills with this flag need the hero's companion to be present, in behaviour 1 or 2, not on
    // an errand and not in form 4. The magic cheat does not lift this.
    if ((skill->flags & 0x20u) != 0)
    {
        auto* companion = hero != nullptr ? dynamic_cast<CCompanion*>(hero->GetCompanion()) : nullptr;
        if (companion == nullptr || (companion->GetBehaviour() != 1 && companion->GetBehaviour() != 2) ||
            companion->IsOnErrand() || companion->GetForm() == 4)
            return false;
    }
    const bool cheat = SpellCheatMagic();
    // castManaReq is an amount the hero must have, not one that is taken: OnCast subtracts only
    // the mana cost.
    if (skill->castManaReq != 0 && skill->castManaReq > mana && !cheat)
        return false;
    const int32_t cost = GetManaCost(-1);
    if (cost != 0 && cost > mana && !cheat)
        return false;
    // The timelessness skill cannot be cast while time is already stopped; other skills can, and
    // OnCast then charges the running circle for them.
    if (skill->id == GetTimelessnessBuffId() && SpellTimeStopped())
        return false;
    return true;
}

bool C2Spell::OnCast()
{
    // Runs before the mana test, so the precast action ends even when the cast then fails. It also
    // ends before the cost and the cooldown are worked out.
    FinishPrecast();
    const int32_t cost = GetManaCost(-1);
    CIDHolder* object = GetCaster();
    auto* hero = object != nullptr && object->kind == EID_SOLDIER ? dynamic_cast<CHero*>(object) : nullptr;
    const bool cheat = SpellCheatMagic();
    // Casters that are not heroes skip the mana payment and go straight on to the cooldown.
    if (cost != 0 && hero != nullptr)
    {
        if (static_cast<float>(cost) > hero->GetMana() && !cheat)
            return false;
        if (!cheat)
        {
            hero->AddMana(-static_cast<float>(cost));
            hero->UpdateEquippedItems(3, cost);
        }
    }
    PayPowerups(hero);
    StartCooldown();
    // A cast during stopped time adds a time cost to the circle of timelessness that is running.
    // The loop has no count and ends at the first null action; the type test is what permits the
    // static_cast.
    if (SpellTimeStopped())
        if (CMagicPool* pool = SpellMagicPool())
            if (C2Magic* circle = pool->FindMagicOfSkill(GetTimelessnessBuffId()))
                for (int32_t i = 0; C2SkillAction* action = circle->GetAction(i); ++i)
                    if (action->actionType == ACTION_TYPE_CIRCLE_OF_TIMELESSNESS)
                        static_cast<CCircleOfTimelessnessAction*>(action)->AddTimeCost(1.0f, 0.0f);
    return true;
}

void C2Spell::StartPrecast()
{
    C2SkillAction* precast = skill != nullptr ? skill->precastAction.action : nullptr;
    CComponent_Action* component = GetActionComponent(caster);
    if (precast == nullptr || component == nullptr)
        return;
    // The skill's own precast action serves as the key of the running copy. FinishPrecast builds
    // the same key to find it, so the two must stay alike.
    const SIDHolder source(precast);
    // A second precast restarts the running action instead of stacking another copy of its
    // modifiers on the caster.
    if (CTimedAction* running = component->FindBySource(source))
    {
        component->RestartAction(running);
        return;
    }
    SActionContext context(skill);
    context.source = caster;
    // The skill's action is shared, so level value, delay and spell are set on a clone made for
    // this caster.
    C2SkillAction* copy = precast->CloneForTarget(caster, context);
    if (copy == nullptr)
        return;
    copy->SetLevelValueIfSet(LevelValue(skill->precastAction.levelValues, GetLevel(false)));
    copy->delay = 0;
    copy->spell = this;
    auto* timed = new CTimedAction(copy, caster, source, context, 1900.0f);
    timed->hidden = true;
    component->AddAction(timed);
    // Updates the clone once with zero elapsed time, so that it need not wait for the component's
    // next update. It gets the context held by the timed action, not the local one it was made
    // from.
    A2Array<SIDHolder> targets;
    targets.Add(caster);
    copy->Update(0.0f, targets, timed->context, 4);
}

void C2Spell::FinishPrecast()
{
    C2SkillAction* precast = skill != nullptr ? skill->precastAction.action : nullptr;
    CComponent_Action* component = precast != nullptr ? GetActionComponent(caster) : nullptr;
    if (component == nullptr)
        return;
    if (CTimedAction* running = component->FindBySource(SIDHolder(precast)))
        running->Finish();
}

void C2Spell::GetPrecastModifier(C2Modifier& out)
{
    // Cleared first, so a skill without a suitable modifier action leaves nothing of the caller's
    // old contents behind.
    out = C2Modifier();
    const auto* action =
        skill != nullptr ? dynamic_cast<const CModifierAction*>(skill->precastAction.action) : nullptr;
    if (action == nullptr || action->actionType != ACTION_TYPE_MODIFIER)
        return;
    if (action->modifier.property == PROPERTY_ATTACK_RATE)
    {
        out = action->modifier;
        // A stored value of 0 means that the number comes from the level values at the effective
        // level; a value other than 0 takes precedence over them.
        if (out.value == 0.0f)
            out.value = LevelValue(skill->precastAction.levelValues, GetLevel(false));
    }
    ApplyModifiers(PROPERTY_ATTACK_RATE, out.value, nullptr);
}

bool C2Spell::CreateMagic(const SIDHolder& target, const D3DXVECTOR3& direction)
{
    CMagicPool* pool = SpellMagicPool();
    C2Magic* magic = pool != nullptr ? pool->CreateMagicAtTarget(this, target, direction, nullptr) : nullptr;
    // A magic without duration, or one used as an attack, gets its first update within this call.
    // Others wait for their regular update.
    if (magic != nullptr && skill != nullptr && (skill->GetDuration(0) == 0 || skill->useAsAttack))
        magic->Update(0.0f);
    // True even when there is no pool or no magic was made, so the result cannot be used to detect
    // that.
    return true;
}

bool C2Spell::CreateMagicAt(const D3DXVECTOR3& position, const D3DXVECTOR3& direction)
{
    if (CMagicPool* pool = SpellMagicPool())
        pool->CreateMagicAtPosition(this, position, direction, nullptr);
    return true;
}

// Works on the magics that carry this spell's id. Clearing the flag lets ActivatePassive or SetOn
// start the permanent cast again; unlike SetOn(false), nothing is sent to other users.
void C2Spell::StopMagics(bool remove)
{
    if (CMagicPool* pool = SpellMagicPool())
    {
        if (remove)
            pool->RemoveMagicsOfSpell(id);
        else
            pool->StopMagicsOfSpell(id);
    }
    on = false;
}

bool C2Spell::ActivatePassive()
{
    // The on flag makes repeated calls harmless: a passive that already runs is not given a second
    // magic.
    if (!learned || skill == nullptr || skill->activationType != ACTIVATION_PASSIVE || on)
        return false;
    SIDHolder target;
    const ECastTarget aim = skill->GetFirstCastTarget().castTarget;
    if (aim == CAST_TARGET_CASTER)
        target = caster;
    else if (aim == CAST_TARGET_OWN_PLAYER)
    {
        CIDHolder* object = GetCaster();
        if (CPlayer* player = object != nullptr ? object->GetPlayer() : nullptr)
            target = SIDHolder(reinterpret_cast<CIDHolder*>(player));
    }
    // Reached with an empty target when the skill aims at neither caster nor own player, or when
    // the caster has no player. The flag is still off then, so a later call can try again.
    if (target.kind == EID_NONE && target.id == 0)
        return false;
    on = true;
    CMagicPool* pool = SpellMagicPool();
    const D3DXVECTOR3 unset(kSpellUnsetX, 0.0f, 0.0f);
    if (C2Magic* magic = pool != nullptr ? pool->CreateMagicAtTarget(this, target, unset, nullptr) : nullptr)
        magic->Update(0.0f);
    return true;
}

bool C2Spell::SetOn(bool value)
{
    if (skill == nullptr || skill->activationType != ACTIVATION_ON_OFF || on == value)
        return false;
    on = value;
    CIDHolder* object = GetCaster();
    if (value)
    {
        // Switching on takes the rage for powerups, but neither mana nor a cooldown; switching off
        // costs nothing.
        PayPowerups(object != nullptr && object->kind == EID_SOLDIER ? dynamic_cast<CHero*>(object) : nullptr);
        if (CMagicPool* pool = SpellMagicPool())
            pool->CreateMagicAtTarget(this, caster, D3DXVECTOR3(kSpellUnsetX, 0.0f, 0.0f), nullptr);
    }
    else if (CMagicPool* pool = SpellMagicPool())
        pool->StopMagicsOfSpell(id);
    // Goes to all users of the realm, whereas the cooldown messages go only to the hero's owner.
    if (caster.kind == EID_SOLDIER)
        if (CRealmControl* realm = SpellSharedRealm())
        {
            const CGameMessageRecord<12> record = PackSpellOnOff(static_cast<uint16_t>(caster.id & 0xFFFF),
                                                                 static_cast<int32_t>(skill->id), value);
            realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, 0xFFFFFFFFu, 0);
        }
    return true;
}

bool C2Spell::SetPowerup(EPowerupType type, bool value)
{
    // Only powerups the skill lists can be switched on or off; others leave the map as it is.
    if (skill == nullptr || skill->powerups.Find(type) < 0)
        return false;
    // The entry itself means switched on, and its number is the count of uses. Switching on a type
    // that is already on therefore sets its count back to 0.
    if (value)
        powerups.Set(type, 0);
    else
        powerups.Erase(type);
    return true;
}

bool C2Spell::HasChargedPowerup()
{
    for (const auto& entry : powerups)
        if (entry.second > 0)
            return true;
    return false;
}

void C2Spell::ResetPowerups()
{
    // Only the counts go back to 0; the types stay switched on.
    for (auto& entry : powerups)
        entry.second = 0;
}

void C2Spell::CountPowerupUse(int32_t powerupType)
{
    const auto type = static_cast<EPowerupType>(powerupType);
    // A type that is not switched on is ignored instead of being added, since a new entry would
    // switch it on.
    if (powerups.Contains(type))
        ++powerups.Get(type);
}

int32_t C2Spell::GetPowerupCount(int32_t powerupType)
{
    const auto type = static_cast<EPowerupType>(powerupType);
    // -1 tells a type that is off from one that is on but has 0 uses.
    return powerups.Contains(type) ? powerups.Get(type) : -1;
}

void C2Spell::SetPowerupCount(int32_t powerupType, int32_t count)
{
    const auto type = static_cast<EPowerupType>(powerupType);
    if (powerups.Contains(type))
        powerups.Get(type) = count;
}

int32_t C2Spell::GetPowerupCost()
{
    int32_t cost = C2ConstArray::GetInt(ConstId::RAGE_PER_POWERUP);
    ApplyModifiers(PROPERTY_POWERUP_COST, cost, nullptr);
    return cost;
}

int32_t C2Spell::GetPowerupRageCost()
{
    if (powerups.IsEmpty())
        return 0;
    int64_t uses = 0;
    for (const auto& entry : powerups)
        uses += entry.second;
    // Each use of each powerup costs the same: counts of 2 and 1 at a cost of 10 make 30 rage. The
    // 64-bit product is clamped, so large counts cannot wrap round.
    return static_cast<int32_t>(std::clamp<int64_t>(uses * GetPowerupCost(), INT32_MIN, INT32_MAX));
}

// Leaves the use counts as they are, so they have to be cleared separately through ResetPowerups,
// and only after the payment, which is worked out from them.
void C2Spell::PayPowerups(CHero* hero)
{
    if (hero == nullptr || SpellCheatMagic())
        return;
    const int32_t rage = GetPowerupRageCost();
    if (rage == 0)
        return;
    hero->AddRage(-rage);
    // The percentage starts at 0 and comes from the unit's modifiers alone, so a unit without them
    // is not healed. With 2000 maximum health, 20 rage spent and 0.5 per rage, the heal is 2000 *
    // 20 * 0.5 * 0.01 = 200.
    const auto heal = [&](CHero* unit) {
        float perRage = 0.0f;
        unit->ApplyModifiers(PROPERTY_HEAL_PER_RAGE_SPENT, perRage, nullptr);
        if (perRage > 0.0f)
            unit->Heal(static_cast<float>(unit->GetMaxHealth(false)) * static_cast<float>(rage) * perRage * 0.01f, hero, true);
    };
    heal(hero);
    // The companion is healed for the rage its hero spent, but by its own maximum health and its
    // own modifiers.
    if (CHero* companion = hero->GetCompanion())
        heal(companion);
}

void C2Spell::GetAreaExtent(D3DXVECTOR3& out)
{
    out = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    if (skill == nullptr || skill->area == nullptr)
        return;
    int32_t bonus = 0;
    ApplyModifiers(PROPERTY_RADIUS_OR_HEIGHT_BONUS, bonus, nullptr);
    out = skill->area->GetExtent(bonus);
}

float C2Spell::SumActionDamages(A2Array<SDamage>& out, CSoldier* casterSoldier, int32_t attackKind, int32_t mode)
{
    if (casterSoldier == nullptr || skill == nullptr)
        return 0.0f;
    SActionContext context(skill);
    context.source = SIDHolder(casterSoldier);
    context.casterObject = casterSoldier;
    context.spellPower = casterSoldier->GetSpellPower();
    context.attackKind = attackKind;
    // A hero's skill-tree level sum and body attribute come with the skill tree
    // and the hero's attributes; until then they count 0.
    float sum = 0.0f;
    for (const CSkillActionData& entry : skill->actions)
    {
        C2SkillAction* action = entry.action;
        // Actions that belong to a powerup are left out of the figures, with the shotgun powerup
        // as the one exception.
        if (action == nullptr || (action->powerup != POWERUP_NONE && action->powerup != POWERUP_SHOTGUN))
            continue;
        // The figures are worked out on a throwaway clone, because setting level value and spell
        // on the shared action would change it for its other users. The clone is deleted at the
        // end of each pass.
        C2SkillAction* copy = action->Clone();
        if (copy == nullptr)
            continue;
        copy->SetLevelValueIfSet(LevelValue(entry.levelValues, level));
        copy->spell = this;
        A2Array<SDamage> list;
        copy->GetDamages(list, context, mode);
        for (const SDamage& damage : list)
        {
            out.Add(damage);
            sum += damage.value;
        }
        delete copy;
    }
    return sum;
}

void C2Spell::GetDamageLists(A2Array<SDamage>& minimum, A2Array<SDamage>& maximum, int32_t attackKind)
{
    // Both lists are emptied before the caster is looked up, so a caster that is not a soldier, or
    // is gone, yields empty lists and not old entries.
    minimum.Clear();
    maximum.Clear();
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* soldier = caster.kind == EID_SOLDIER && entities != nullptr ? entities->GetSoldier(caster.id) : nullptr;
    if (soldier == nullptr)
        return;
    SumActionDamages(minimum, soldier, attackKind, 1);
    SumActionDamages(maximum, soldier, attackKind, 2);
}

void C2Spell::GetDamageRange(float& minimum, float& maximum, int32_t attackKind)
{
    // The lists exist only because SumActionDamages fills one; here just its returned totals are
    // used, and both stay 0 without a soldier.
    A2Array<SDamage> low;
    A2Array<SDamage> high;
    minimum = 0.0f;
    maximum = 0.0f;
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* soldier = caster.kind == EID_SOLDIER && entities != nullptr ? entities->GetSoldier(caster.id) : nullptr;
    if (soldier == nullptr)
        return;
    minimum = SumActionDamages(low, soldier, attackKind, 1);
    maximum = SumActionDamages(high, soldier, attackKind, 2);
}
