/*
 * Keeps the hero's partner in step with its form. SetForm picks the form and an animation,
 * ApplyFormFlags sets the flags and weapon set at once, and ApplyFormData rewrites the looks in
 * the private property copies when the animation's event fires, or directly if none plays. The
 * machine with the local realm control decides and tells the others; without one, SetForm only
 * shows the form it is given. OnDeath leads into the dead form and starts the respawn timer, which
 * UpdateHero runs down before it polls looting and the shopping banter.
 */
#include "units/companion/CCompanion.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "foundation/RandomShuffle.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "units/animation/CAnimEventInfoCustom.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponent_Effect.h"
#include "units/registry/CEntityManager.h"
#include "world/actors/ActorMessages.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Form numbers are shared: GetFormPropertiesName switches on them, the form message carries them,
// and 1 to 3 match the behaviour values, which SetForm relies on when it compares the old form
// with m_Behaviour.
constexpr int32_t kCompanionFormBase = 0;
constexpr int32_t kCompanionFormMelee = 1;
constexpr int32_t kCompanionFormRanged = 2;
constexpr int32_t kCompanionFormGhost = 3;
constexpr int32_t kCompanionFormDead = 4;
// The AI state of a knocked-out companion waiting for its respawn.
constexpr int32_t kCompanionAIStateDead = 4;
// The sub-event that carries a form change to the users; its being equal to the effect number
// below means nothing.
constexpr int32_t kCompanionFormEvent = 5;
constexpr int32_t kCompanionTransformEffect = 5;
constexpr int32_t kCompanionLevelTableSize = 25;

// The experience needed for levels 1-25.
constexpr int32_t kCompanionExperienceTable[kCompanionLevelTableSize] = {
    0,     1180,  1800,   3500,   6000,   10000,  15000,  21000,  30000,  40000,  53000,  68000, 85000,
    105000, 130000, 165000, 205000, 255000, 315000, 380000, 450000, 525000, 610000, 720000, 850000};

// Without a battle or a world nothing counts as stopped, so timers and form changes go on.
bool CompanionTimeStopped()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr;
    return world != nullptr && world->IsTimeStopped();
}

// The form's data follows the animation that shows the change.
class CCompanionFormDataFunctor : public C2FunctorAnim
{
public:
    // ApplyFormData reads m_Form when the event fires, so if the form has changed again since the
    // animation began, the newest form is applied. An actor that is not a companion is left alone.
    void operator()(CAnimActor* actor) override
    {
        if (auto* companion = dynamic_cast<CCompanion*>(actor))
            companion->ApplyFormData();
    }
};
} // namespace

CCompanion::CCompanion()
{
    // The three pointers must lead to the companion's own members, since ApplyFormData writes into
    // those and the rest of the unit reads through the pointers.
    m_OwnSoldierProperties.unit = &m_OwnUnitProperties;
    properties = &m_OwnUnitProperties;
    soldierProperties = &m_OwnSoldierProperties;
    CCompanion::ResetState();
}

CCompanion::CCompanion(const CHeroProperties& heroProperties, const CSoldierProperties& soldierProperties)
    : CHero(heroProperties, soldierProperties), m_OwnSoldierProperties(soldierProperties)
{
    if (soldierProperties.unit != nullptr)
        m_OwnUnitProperties = *soldierProperties.unit;
    // The copied soldier properties still point at the caller's unit properties. Without this the
    // companion would read the shared set, and the changes of its forms would not show.
    m_OwnSoldierProperties.unit = &m_OwnUnitProperties;
    properties = &m_OwnUnitProperties;
    this->soldierProperties = &m_OwnSoldierProperties;
    CCompanion::ResetState();
}

CCompanion::~CCompanion() = default;

// Also forgets the owner, so AttachToOwner has to run after a reset. The property copies and the
// pointers to them are not touched.
void CCompanion::ResetState()
{
    m_Form = 0;
    m_Behaviour = 1;
    m_PreviousBehaviour = 3;
    m_SwitchOption = 0;
    m_LootTypeMask = 0;
    m_LootValueLimit = 0;
    m_ErrandStartTime = 0;
    m_BackLineFlag = true;
    m_OwnerId = 0;
    m_PotionThreshold = 0.0f;
    m_BuyHealthPotions = false;
    m_BuyManaPotions = false;
    m_HealthPotionsToBuy = 0;
    m_ManaPotionsToBuy = 0;
    m_LootTarget = 0;
    m_CurrentShoppingBanter = 0;
    // NextBanterEntry steps the index before it reads, so -1 makes the first call return entry 0.
    m_ShoppingBanterIndex = -1;
    m_ReturnBanterIndex = -1;
    m_RespawnTimer = 0.0f;
    m_CustomColor = 30;
    pathSearchProfile = 0;
    m_ShoppingBanters.Clear();
    m_ReturnBanters.Clear();
    // Hashes the names GoShopping1 to GoShopping9 and BackFromShopping1 to BackFromShopping9. The
    // lists were cleared above, so a second reset does not double the entries.
    for (int32_t n = 1; n <= 9; ++n)
    {
        m_ShoppingBanters.Add(HashName(C2String::FromFormat(u"GoShopping%d", n).GetBuffer()));
        m_ReturnBanters.Add(HashName(C2String::FromFormat(u"BackFromShopping%d", n).GetBuffer()));
    }
    RandomShuffle(m_ShoppingBanters);
    RandomShuffle(m_ReturnBanters);
}

// A form outside 0 to 4 gives an empty name, which ApplyFormData takes as having no property set.
C2String CCompanion::GetFormPropertiesName(int32_t form)
{
    switch (form)
    {
    case 0:
        return C2String(u"Miss");
    case 1:
        return C2String(u"Miss_melee");
    case 2:
        return C2String(u"Miss_ranged");
    case 3:
        return C2String(u"Miss_ghost");
    case 4:
        return C2String(u"Miss_dead");
    default:
        return C2String();
    }
}

bool CCompanion::IsFightingForm(int32_t value)
{
    return value == 1 || value == 2 || value == 3;
}

bool CCompanion::UsesEquipmentSlot(int32_t slot)
{
    return slot == EQUIP_SLOT_WEAPON1 || slot == EQUIP_SLOT_WEAPON2 || slot == EQUIP_SLOT_AMULET ||
           slot == EQUIP_SLOT_ARMOR || slot == EQUIP_SLOT_RING1 || slot == EQUIP_SLOT_RING2;
}

void CCompanion::Init()
{
    CHero::Init();
    // Removing first keeps a repeated Init from putting a second aura on the owner.
    RemoveOwnerAura();
    AddOwnerAura();
}

void CCompanion::Resurrect() { CHero::Resurrect(); }

void CCompanion::OnDeath(CSoldier* killer)
{
    CHero::OnDeath(killer);
    // A companion does not stay dead: it waits out its respawn time in the dead form.
    Resurrect();
    // The respawn time is in seconds, and modifiers of the dead timer may lengthen or shorten it.
    float respawn = C2ConstArray::GetFloat(ConstId::COMPANION_RESPAWN_TIME_SEC);
    ApplyModifiers(PROPERTY_DEAD_TIMER, respawn);
    m_RespawnTimer = respawn;
    // The state goes first: while it holds, SetForm refuses every form but the dead one, so
    // nothing can bring the companion back early by changing its form.
    if (aiController != nullptr)
        aiController->SetState(kCompanionAIStateDead);
    // Other machines do not choose the form here; they get it through the message ApplyFormData
    // sends.
    if (GetLocalRealmControl() != nullptr)
        SetForm(kCompanionFormDead);
}

int32_t CCompanion::GetResistance(EDamageType type)
{
    // A willpower of 10 is neutral. With 2 per point, willpower 15 adds 10 and willpower 8 takes 4
    // away. The sum is made in 64 bits and then clamped, so extreme values cannot wrap round.
    const int32_t perPoint = C2ConstArray::GetInt(ConstId::VIRAVEZE_WILLPOWER_RESIST_PER_POINT);
    const int64_t bonus = (static_cast<int64_t>(GetWillpower(false)) - 10) * perPoint;
    const int64_t value = static_cast<int64_t>(CHero::GetResistance(type)) + bonus;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// ApplyFormData does not copy this value from a form's set, so the range does not change with the
// form.
float CCompanion::GetShootingRange() { return soldierProperties != nullptr ? soldierProperties->shootingrange : 0.0f; }

void CCompanion::UpdateHero(float ms)
{
    // Seconds, counted down from a frame time in milliseconds. The last step may end a little
    // below 0, so test the timer with > 0 and not for equality. A time stop holds it.
    if (m_RespawnTimer > 0.0f && !CompanionTimeStopped())
        m_RespawnTimer -= ms * 0.001f;
    CHero::UpdateHero(ms);
    AutoLoot();
    CheckShoppingBanterEnd();
}

int32_t CCompanion::GetExperienceForLevel(int32_t level)
{
    // The next level, held at the last one of the table; a companion beyond
    // the table (from a foreign record) needs what no experience reaches.
    if (level <= 0)
        level = m_Level < kCompanionLevelTableSize ? m_Level + 1 : m_Level;
    if (level < 1 || level > kCompanionLevelTableSize)
        return INT32_MAX;
    // Level 1 is entry 0. A level 4 companion asking for its next level reads entry 4, 6000; at
    // level 25 the answer stays 850000.
    return kCompanionExperienceTable[level - 1];
}

void CCompanion::LevelUp(int32_t levels) { CHero::LevelUp(levels); }

bool CCompanion::IsPropertyApplicable(EProperty property, const A2Array<SCondition>& conditions)
{
    switch (property)
    {
    // The companion has neither mana nor rage nor spellpower.
    case PROPERTY_MANA:
    case PROPERTY_SPELLPOWER:
    case PROPERTY_MANA_REGENERATION:
    case PROPERTY_MANA_PER_KILL:
    case PROPERTY_RAGE_PER_KILL:
    case PROPERTY_MANA_PER_LEVEL:
    case PROPERTY_RAGE_PER_LEVEL:
    case PROPERTY_MANA_STEAL:
    case PROPERTY_RAGE:
    case PROPERTY_DAMAGE_TO_MANA:
    case PROPERTY_RAGE_BASE:
    case PROPERTY_RAGE_PER_STRUCK:
    case PROPERTY_RAGE_GROWTH_BLOCK:
    case PROPERTY_RAGE_GROWTH_PER_TICK:
        return false;
    default:
        // spell_level: the skills its caster holds, as for the hero.
        return CHero::IsPropertyApplicable(property, conditions);
    }
}

bool CCompanion::CanEquipInSlot(CArtifact* item, int32_t slot)
{
    if (item == nullptr)
        return false;
    // This list only narrows the choice: an item of a listed kind must still pass the hero's own
    // rules for the slot.
    switch (item->GetSubType())
    {
    case ARTIFACT_SUBTYPE_SWORD:
    case ARTIFACT_SUBTYPE_TWOHANDEDSWORD:
    case ARTIFACT_SUBTYPE_PISTOL:
    case ARTIFACT_SUBTYPE_RIFLE:
    case ARTIFACT_SUBTYPE_ARMOR:
    case ARTIFACT_SUBTYPE_AMULET:
    case ARTIFACT_SUBTYPE_RING:
    case ARTIFACT_SUBTYPE_HEALTHPOTION:
        return CHero::CanEquipInSlot(item, slot);
    default:
        return false;
    }
}

// Null without an owner, without an entity manager or when the registry has no such hero, so
// callers must check.
CHero* CCompanion::GetOwnerHero()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr && m_OwnerId != 0 ? entities->GetHero(m_OwnerId) : nullptr;
}

void CCompanion::AttachToOwner(uint32_t heroId)
{
    // The aura sits on the owner hero, so it has to go while m_OwnerId still names the old one.
    RemoveOwnerAura();
    m_OwnerId = heroId;
    AddOwnerAura();
    // The controller may be missing even after ResetAI, hence the second check.
    if (aiController == nullptr)
        ResetAI();
    if (aiController != nullptr)
        aiController->SetFollowId(heroId);
}

float CCompanion::GetDamageFactor()
{
    const float base = C2ConstArray::GetFloat(ConstId::COMPANION_DAMAGE_MODIFIER_BASE);
    const float perLevel = C2ConstArray::GetFloat(ConstId::COMPANION_DAMAGE_MODIFIER_PER_LEVEL);
    // The constants are percentages: a base of 50 and 5 per level give (50 + 5 x 10) x 0.01 = 1.0
    // at level 10.
    return (base + perLevel * static_cast<float>(m_Level)) * 0.01f;
}

void CCompanion::SetForm(int32_t form)
{
    // A change asked for during a time stop is dropped, not kept for later. Taking the current
    // form again does nothing, so no animation or message is repeated.
    if (CompanionTimeStopped() || form == m_Form)
        return;
    if (GetLocalRealmControl() == nullptr)
    {
        // A client shows the form; the soldier flags arrive from the realm.
        m_Form = form;
        // No animation is waited for here: the form's data is applied at once.
        ApplyFormData();
        if (form == kCompanionFormMelee)
            m_FirstWeaponSet = true;
        else if (form == kCompanionFormRanged)
            m_FirstWeaponSet = false;
        if (form != kCompanionFormDead)
            m_RespawnTimer = 0.0f;
        return;
    }
    if (aiController != nullptr && aiController->GetState() == kCompanionAIStateDead)
    {
        // Knocked out: only the dead form may be taken.
        if (form != kCompanionFormDead)
            return;
    }
    else if (form != kCompanionFormDead)
        m_RespawnTimer = 0.0f;

    const int32_t old = m_Form;
    // Set before any animation starts, because the functor and both apply methods read the form
    // from here.
    m_Form = form;
    PlayAnimationEffect(kCompanionTransformEffect);
    // The form's data follows the animation's end, unless the animation does not start.
    auto playWithFormData = [this](E2AnimationType type) {
        // False means that no event will fire, and the caller then applies the data itself. The
        // event is attached only once the animation has really started.
        if (!HasAnimation(type) || !PlayActionAnimation(type, 0, false, 0.0f, false, -1))
            return false;
        SetPendingEventInfo(new CAnimEventInfoCustom(new CCompanionFormDataFunctor()));
        return true;
    };
    // Changes between base and ghost play no animation.
    const auto plain = [](int32_t value) { return value == kCompanionFormBase || value == kCompanionFormGhost; };
    bool pending = false;
    // The death animation is for a companion that falls in the form its behaviour asks for. With
    // behaviour 1, a fall in form 1 plays it, while a fall in form 0 plays the transformation
    // instead.
    if (old == m_Behaviour && form == kCompanionFormDead && HasAnimation(ANIM_DEATH))
        pending = playWithFormData(ANIM_DEATH);
    else if (!(plain(old) && plain(form)))
        pending = playWithFormData(ANIM_TRANSFORM_IN);
    if (!pending)
        ApplyFormData();
    // The flags do not wait for the animation as the looks may.
    ApplyFormFlags();
}

void CCompanion::ApplyFormFlags()
{
    // Cleared first, so that a change to melee or ranged ends with the flag off. Only those two
    // forms choose a weapon set; the others leave the last choice standing.
    SetSoldierFlag(SOLDIERFLAG_GHOST, false, -1.0f, false);
    if (m_Form == kCompanionFormBase || m_Form == kCompanionFormGhost || m_Form == kCompanionFormDead)
        SetSoldierFlag(SOLDIERFLAG_GHOST, true, -1.0f, false);
    else if (m_Form == kCompanionFormMelee)
        m_FirstWeaponSet = true;
    else if (m_Form == kCompanionFormRanged)
        m_FirstWeaponSet = false;
}

void CCompanion::ApplyFormData()
{
    CRealmControl* realm = GetLocalRealmControl();
    // A lone user has nobody to tell. The message goes out before the property set is looked up,
    // so the others hear of the form even if this machine has no set for it.
    if (realm != nullptr && realm->GetUsers().GetCount() > 1)
    {
        const CGameMessageRecord<20> record =
            PackSoldierEventInt(kCompanionFormEvent, static_cast<uint16_t>(id & 0xFFFF),
                                static_cast<uint16_t>(m_Form & 0xFFFF), 0, 0);
        realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, kActorMessageUsers, 0);
    }
    C2String key = GetFormPropertiesName(m_Form);
    key.MakeLower();
    CEntityManager* entities = CMainCore::FindEntityManager();
    const CUnitSoldierHeroProperties* set =
        key.GetLength() != 0 && entities != nullptr ? entities->GetUnitProperties(HashName(key.GetBuffer())) : nullptr;
    // A form without its property set keeps the current looks.
    if (set == nullptr || set->unit == nullptr)
        return;
    const CUnitProperties& unit = *set->unit;
    // A set that names no model of its own uses the unit's name in lower case.
    if (unit.forcemodeltype.GetLength() != 0)
        m_OwnUnitProperties.forcemodeltype = unit.forcemodeltype;
    else
    {
        m_OwnUnitProperties.forcemodeltype = unit.name;
        m_OwnUnitProperties.forcemodeltype.MakeLower();
    }
    // The first key that is not 0 wins: the override key, then the forced model's hash, then the
    // hash of the unit's name.
    m_OwnUnitProperties.forcemodeltypehash =
        unit.modeloverridekey != 0 ? unit.modeloverridekey
                                   : (unit.forcemodeltypehash != 0 ? unit.forcemodeltypehash : unit.namehash);
    m_OwnUnitProperties.forcesoundtype = unit.name;
    m_OwnUnitProperties.forcesoundtypehash = unit.namehash;
    m_OwnUnitProperties.scale = unit.scale;
    m_OwnUnitProperties.effectscaling = unit.effectscaling;
    m_OwnUnitProperties.effects = unit.effects;
    m_OwnUnitProperties.animations = unit.animations;
    m_OwnUnitProperties.animationhashes = unit.animationhashes;
    m_OwnUnitProperties.GlobalMaterial = unit.GlobalMaterial;
    // Only these AI values follow the form; everything else in the private soldier properties
    // stays as it was.
    if (const CSoldierProperties* soldier = set->soldier)
    {
        m_OwnSoldierProperties.AIInAttackMaxStrikeCount = soldier->AIInAttackMaxStrikeCount;
        m_OwnSoldierProperties.AIInAttackMaxStrikeCountRandom = soldier->AIInAttackMaxStrikeCountRandom;
        m_OwnSoldierProperties.AITimeToForgetEnemy = soldier->AITimeToForgetEnemy;
        m_OwnSoldierProperties.AIFleeRange = soldier->AIFleeRange;
        m_OwnSoldierProperties.AITimeMaxBetweenActionsSec = soldier->AITimeMaxBetweenActionsSec;
        m_OwnSoldierProperties.AIAttackTime = soldier->AIAttackTime;
        m_OwnSoldierProperties.AIFleeHPRateMax = soldier->AIFleeHPRateMax;
        m_OwnSoldierProperties.AIAttackIdleTime = soldier->AIAttackIdleTime;
        m_OwnSoldierProperties.AIIdleTimeToFindNewTarget = soldier->AIIdleTimeToFindNewTarget;
        m_OwnSoldierProperties.AIIdleRandomMoveRange = soldier->AIIdleRandomMoveRange;
    }
    // Set again so that the model request and the animations below read the rewritten copies,
    // whatever the pointers held before.
    m_OwnSoldierProperties.unit = &m_OwnUnitProperties;
    properties = &m_OwnUnitProperties;
    soldierProperties = &m_OwnSoldierProperties;
    // Drops the model and asks the battle core for the form's models.
    RequestModel(key);
    // Only the realm's machine starts this second half of the change; a form without the animation
    // goes straight to idle.
    if (realm != nullptr)
    {
        if (HasAnimation(ANIM_TRANSFORM_OUT))
            PlayActionAnimation(ANIM_TRANSFORM_OUT, 0, false, 0.0f, false, -1);
        else
            PlayAnimation(ANIM_IDLE, 0, -1, false);
    }
    if (auto* effects = static_cast<CComponent_Effect*>(GetComponent(COMPONENT_EFFECT)))
    {
        // The old form's effects must go first, or each change would add to them.
        effects->Clear();
        const D3DXVECTOR3 unset = CIDHolder::NoPosition();
        for (const SEffectDesc& desc : m_OwnUnitProperties.effects)
        {
            // Effects linked to a body part, to the skeleton or by their own definition move with
            // the companion; other link types do not.
            const bool follow = desc.linktype == EFFECT_LINK_BODYPART ||
                                desc.linktype == EFFECT_LINK_DEFINEDINEFFECT || desc.linktype == EFFECT_LINK_SKELETON;
            effects->AddEffect(static_cast<int32_t>(desc.filenamehash), desc.linktype, desc.bonetolink, follow,
                               !desc.translateonly, !desc.translateonly, unset, unset, desc.scale, !follow, 0.0f,
                               0.0f, 0, 500, follow, true, true, true);
        }
    }
}

