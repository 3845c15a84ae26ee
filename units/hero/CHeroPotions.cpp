// Potions, the weapon-set switch the realm answers, and the hero's reactions
// to losing health.
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CTutorialManager.h"
#include "skills/C2Modifier.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CTimedAction.h"
#include "skills/CTimedModifierAction.h"
#include "units/battleworld/CWorld.h"
#include "units/companion/CCompanion.h"
#include "units/components/CComponent_Action.h"
#include "units/components/CComponent_Caster.h"

namespace
{
constexpr int32_t kHeroPotionDrinkEvent = 4;
constexpr int32_t kHeroPotionTutorial = 3;
constexpr int32_t kHeroPotionPercent = 50;
constexpr int32_t kHeroPotionSoundSet1 = 11;
constexpr int32_t kHeroPotionSoundSet2 = 12;
constexpr int32_t kHeroPotionDeedWeaponSwitch = 22;
constexpr E2Event kHeroPotionEquipChanged = static_cast<E2Event>(5);
// Voice numbers passed to PlayActionFeedback, separate from the sound numbers above.
constexpr int32_t kHeroPotionVoiceCompanionPotions = 3;
constexpr int32_t kHeroPotionVoiceCompanionLow = 0;
constexpr int32_t kHeroPotionVoiceHeroLow = 6;

// The host decides: in single player there is no game control at all.
bool HeroPotionIsHost()
{
    // A machine is a client only if it has a game control but no local realm. Code run without a
    // core also counts as the host.
    CMainCore* core = CMainCore::FindInstance();
    return core == nullptr || core->GetGameControl() == nullptr || GetLocalRealmControl() != nullptr;
}

// Returns 0 when there is no battle. Callers have to rule out 0 themselves, or a unit with id 0
// would match.
int32_t HeroPotionLocalHeroId()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetLocalHeroId() : 0;
}

void HeroPotionCompleteTutorial(int32_t tutorial)
{
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        if (CTutorialManager* tutorials = battle->GetTutorialManager())
            tutorials->Complete(tutorial);
}

// Health and mana potions have separate sources, so the end of one effect does not remove the
// other. Null means that there is no world yet.
CIDHolder* HeroPotionSource(bool health)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr;
    if (world == nullptr)
        return nullptr;
    return health ? world->GetHealthPotionSource() : world->GetManaPotionSource();
}

// The melee strikes and shots a switch of weapon sets breaks off.
bool HeroPotionIsWeaponAnimation(CHero& hero, E2AnimationType type)
{
    return hero.IsAttackAnimation(type) || hero.IsShootAnimation(type);
}
} // namespace

// Starts the effect of a health or mana potion; other sub types are ignored. The host adds a timed
// regeneration, a client sends the host an event instead, and both start the cooldown at once.
void CHero::DrinkPotion(int32_t subType)
{
    const bool health = subType == ARTIFACT_SUBTYPE_HEALTHPOTION;
    if (!health && subType != ARTIFACT_SUBTYPE_MANAPOTION)
        return;
    if (HeroPotionIsHost())
    {
        float percent = static_cast<float>(kHeroPotionPercent);
        // The base share is 50 percent of the maximum, and the drinker's modifiers may change it
        // before it is used.
        ApplyModifiers(PROPERTY_POTION_EFFICIENCY, percent, nullptr);
        const float duration = C2ConstArray::GetFloat(ConstId::POTION_DRINK_EFFECT_SEC);
        const float pool = health ? static_cast<float>(GetMaxHealth(false)) : static_cast<float>(GetMaxMana());
        CIDHolder* source = HeroPotionSource(health);
        auto* actions = static_cast<CComponent_Action*>(CreateComponent(COMPONENT_ACTION));
        // A potion whose effect lasts no time heals nothing: no division by 0.
        // Without the world's source the effect could not be taken back
        // alone (its end removes by source), so none is given.
        if (duration > 0.0f && actions != nullptr && source != nullptr)
        {
            C2Modifier modifier;
            modifier.property = health ? PROPERTY_HP_REGENERATION : PROPERTY_MANA_REGENERATION;
            // The share is spread over the duration. With a maximum of 200, 50 percent and 5
            // seconds, the rate is 200 * 50 / 100 / 5 = 20 per second, which adds up to 100.
            modifier.value = pool * percent / 100.0f / duration;
            modifier.source = SIDHolder(source);
            auto* effect = new CTimedModifierAction(modifier);
            // The constant is in seconds and the timed action takes milliseconds, so 5 becomes
            // 5000.
            actions->AddAction(new CTimedAction(effect, SIDHolder(this), modifier.source, SActionContext(),
                                                duration * 1000.0f));
        }
    }
    else if (CClientGameControl* control = CMainCore::FindGameControl())
    {
        // The host is told only who drank and which kind; it works out the amount itself. The id
        // is cut to its low 16 bits.
        const CGameMessageRecord<20> record = PackSoldierEventInt(
            kHeroPotionDrinkEvent, static_cast<uint16_t>(id & 0xFFFF), static_cast<uint16_t>(subType), 0, 0);
        control->SendGameMessage(0, record.Data(), record.Size(), true, 0);
    }
    // Index 0 is health and 1 is mana, so the two kinds cool down independently. The cooldown also
    // starts if no effect could be added above.
    m_PotionCooldown[health ? 0 : 1] = C2ConstArray::GetFloat(ConstId::POTION_DRINK_COOLDOWN_SEC);
    if (health)
        HeroPotionCompleteTutorial(kHeroPotionTutorial);
}

// Switches between the two weapon sets and brings everything that depends on the choice up to
// date. Enchantments and maintained spells are handled on the host alone.
void CHero::SetWeaponSet(bool firstSet)
{
    // Asking for the set already in use must not run the enchantments or count the deed again.
    if (firstSet == m_FirstWeaponSet)
        return;
    const bool host = HeroPotionIsHost();
    // The weapon being put away is found through the old flag value, so this has to happen before
    // the flag changes.
    if (host)
        if (CArtifact* leaving = m_Equipment[m_FirstWeaponSet ? EQUIP_SLOT_WEAPON1 : EQUIP_SLOT_WEAPON2])
            leaving->RunEnchantmentActions(ENCHANTMENT_ACTIVATE_UNEQUIP, this);
    m_FirstWeaponSet = firstSet;
    const int32_t newSlot = firstSet ? EQUIP_SLOT_WEAPON1 : EQUIP_SLOT_WEAPON2;
    if (host)
        if (CArtifact* entering = m_Equipment[newSlot])
            entering->RunEnchantmentActions(ENCHANTMENT_ACTIVATE_EQUIP, this);
    // The test for 0 is needed because HeroPotionLocalHeroId returns 0 when there is no battle.
    if (HeroPotionLocalHeroId() == static_cast<int32_t>(id) && id != 0)
        if (CMainCore* core = CMainCore::FindInstance())
            if (CAudioManager* audio = core->GetAudioManager())
                audio->PlayPreloadedSound(firstSet ? kHeroPotionSoundSet1 : kHeroPotionSoundSet2);
    ReapplyItemModifiers();
    CEventHandler::RaiseEvent(kHeroPotionEquipChanged, id);
    // UpdateEquipmentLooks ignores the slot of the unused set, so the flag must already be
    // switched for the new weapon to appear.
    UpdateEquipmentLooks(newSlot);
    if (CBadassManager* deeds = FindBadassManager())
        deeds->OnBadassEvent(id, kHeroPotionDeedWeaponSwitch, static_cast<int32_t>(id), 1);

    if (HeroPotionIsWeaponAnimation(*this, GetCurrentType()))
    {
        // The attack command is replaced first; changing only the animation would leave the order
        // to attack in place.
        if (GetCommand().Kind == SBattleCommand::KIND_ATTACK)
            GiveCommand(SBattleCommand(SBattleCommand::KIND_STOP, 0));
        PlayAnimation(ANIM_IDLE, 0, -1, false);
    }
    if (host)
        if (auto* caster = static_cast<CComponent_Caster*>(GetComponent(COMPONENT_CASTER)))
        {
            // Collected first: switching a spell off may touch the caster's list.
            A2Array<C2Spell*> maintained;
            for (C2Spell* spell : caster->GetSpells())
            {
                const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
                // Only spells that are switched on, belong to an on-off skill and hold an
                // animation are ended. On-off spells without such an animation survive the switch.
                if (skill != nullptr && spell->IsOn() && skill->activationType == ACTIVATION_ON_OFF &&
                    skill->maintainAnimationType != 0)
                    maintained.Add(spell);
            }
            for (C2Spell* spell : maintained)
                spell->SetOn(false);
        }
}

// Runs the common reaction, turns part of the damage into mana on the host, and then warns the
// local player when health drops past a limit. The applied amount is negative for a loss.
void CHero::OnDamageTaken(CSoldier* attacker, float applied, float damage, int32_t attackKind, C2Skill* skill,
                          float factor)
{
    CSoldier::OnDamageTaken(attacker, applied, damage, attackKind, skill, factor);
    if (HeroPotionIsHost())
    {
        // The modifiers act on a copy of the loss, and only what they add becomes mana: a loss of
        // 40 raised to 44 gives 4 mana. Without such a modifier the difference is 0.
        const float taken = -applied;
        float raised = taken;
        ApplyModifiers(PROPERTY_DAMAGE_TO_MANA, raised, nullptr);
        if (raised - taken > 0.0f)
            AddMana(raised - taken);
    }

    const int32_t localHero = HeroPotionLocalHeroId();
    auto* companion = dynamic_cast<CCompanion*>(this);
    // Warnings concern the local hero and its companion; for other units the method ends here.
    const bool local = localHero != 0 && (static_cast<int32_t>(id) == localHero ||
                                          (companion != nullptr &&
                                           static_cast<int32_t>(companion->GetOwnerId()) == localHero));
    if (!local)
        return;
    const float maximum = static_cast<float>(GetMaxHealth(false));
    // Written as a negation so that a NaN is refused along with zero and negative values, before
    // the divisions below.
    if (!(maximum > 0.0f))
        return;
    // Health has already been reduced, so subtracting the negative amount restores the earlier
    // value. With a maximum of 200, health now 50 and -30 applied, the share fell from 40 to 25
    // percent.
    const float before = (health - applied) / maximum * 100.0f;
    const float after = health / maximum * 100.0f;
    const bool alive = IsAlive();
    CCharacterProfile* profile = CMainCore::FindProfile();

    if (companion != nullptr)
    {
        // The threshold is stored as a fraction and scaled to match the percentages: 0.3 becomes
        // 30.
        const float threshold = companion->GetPotionThreshold() * 100.0f;
        const bool hasPotion =
            profile != nullptr && profile->CompanionInventory.FindQuickUseItem(ARTIFACT_SUBTYPE_HEALTHPOTION) != nullptr;
        // A companion falling below its potion threshold with no health potion left says so, and
        // the general low-health warning is skipped for this hit. If it has a potion, the check
        // below still runs.
        if (before >= threshold && after < threshold && alive && !hasPotion)
        {
            PlayActionFeedback(kHeroPotionVoiceCompanionPotions);
            return;
        }
    }
    const float warn = C2ConstArray::GetFloat(ConstId::HERO_WARN_BELOW_HP_PERCENT);
    // Only the hit that crosses the limit counts. Further hits below it stay silent until health
    // has risen to the limit again.
    if (!(before >= warn && after < warn && alive))
        return;
    if (companion != nullptr)
    {
        PlayActionFeedback(kHeroPotionVoiceCompanionLow);
        return;
    }
    const C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    // Only the hero reaches this point, because the companion has returned above. A potion is
    // looked for only when automatic drinking is switched on in the game state.
    CArtifact* potion = state != nullptr && state->autoPotionDrink
                            ? profile->HeroInventory.FindQuickUseItem(ARTIFACT_SUBTYPE_HEALTHPOTION)
                            : nullptr;
    // The potion is handed to EquipItem without a slot, and the voice warning is then left out.
    if (potion != nullptr)
        EquipItem(potion, EQUIP_SLOT_NONE);
    else
        PlayActionFeedback(kHeroPotionVoiceHeroLow);
}
