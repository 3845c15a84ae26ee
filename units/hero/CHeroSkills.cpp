// The hero's skills: learning a skill or raising it by the class's skill tree,
// lowering or forgetting it, resetting all of them, the mastery modifiers that
// follow the invested ranks, and the message a client sends for each change.
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/CBadassManager.h"
#include "quests/CTutorialManager.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CSkillTreeMap.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Modifier.h"

namespace
{
constexpr E2Event kHeroSkillsBarChanged = static_cast<E2Event>(16);
constexpr E2Event kHeroSkillsChanged = static_cast<E2Event>(19);
constexpr int32_t kHeroSkillsSoldierEvent = 19;
constexpr int32_t kHeroSkillsTutorialThirdOfCategory = 29;
constexpr int32_t kHeroSkillsDeedSkillAdded = 24;
// Raw level the base skill needs for a mastery of tier 0 and tier 1.
constexpr int32_t kHeroSkillsMasteryTier0Level = 4;
constexpr int32_t kHeroSkillsMasteryTier1Level = 9;
// A skill outside the class's tree.
constexpr int32_t kHeroSkillsUntreedMaxLevel = 5;

// Null comes back when the core, its skill tree map or a tree for this herocaste is missing, so
// callers must handle a hero without a tree; the helpers below then find no item and the sums give
// 0.
const S2SkillTree* HeroSkillsTree(const CHero& hero)
{
    CMainCore* core = CMainCore::FindInstance();
    const CSkillTreeMap* trees = core != nullptr ? core->GetSkillTreeMap() : nullptr;
    return trees != nullptr ? trees->FindSkillTree(hero.herocaste) : nullptr;
}

// A linear search by skill id. Null means either no tree at all or a skill outside it, and
// CanLearnSkill treats both alike: hero level 1 is enough and kHeroSkillsUntreedMaxLevel is the
// limit.
const S2SkillTreeItem* HeroSkillsTreeItem(const CHero& hero, uint32_t skillId)
{
    if (const S2SkillTree* tree = HeroSkillsTree(hero))
        for (const S2SkillTreeItem& item : tree->items)
            if (item.skill == skillId)
                return &item;
    return nullptr;
}

// The game is hosted here when a server control exists; a game without any
// control is a local one and counts as hosted too.
bool HeroSkillsIsHost()
{
    CClientGameControl* control = CMainCore::FindGameControl();
    return control == nullptr || control->GetLocalServer() != nullptr;
}

bool HeroSkillsIsAuraOrBuff(const C2Skill* skill)
{
    return skill != nullptr && (skill->category == SKILL_CATEGORY_AURA || skill->category == SKILL_CATEGORY_BUFF);
}
} // namespace

// Answers for one more rank, whether first or further, and changes nothing. The order of the
// checks matters: a mastery of tier 0 or 1 whose base spell is found is decided in the first block
// and never reaches the tests of points, hero level and required skills below.
bool CHero::CanLearnSkill(int32_t skillId)
{
    if (GetComponent(COMPONENT_CASTER) == nullptr)
        return false;
    C2Spell* spell = FindSpell(skillId);
    if (spell == nullptr || spell->GetSkill() == nullptr)
        return false;
    const C2Skill* skill = spell->GetSkill();
    const bool cheat = C2ConstArray::GetInt(ConstId::CHEAT_MAGIC_ON) == 1;

    if (skill->masteryOfId != 0)
        if (C2Spell* base = FindSpell(static_cast<int32_t>(skill->masteryOfId)))
        {
            if (skill->masteryTier == 0 || skill->masteryTier == 1)
            {
                // Raw levels count from 0, so raw level 4 is the fifth rank of the base skill and
                // raw level 9 the tenth. A base at raw level 3 refuses a tier 0 mastery, at 4 it
                // allows it, and tier 1 still waits for 9.
                const int32_t needed =
                    skill->masteryTier == 0 ? kHeroSkillsMasteryTier0Level : kHeroSkillsMasteryTier1Level;
                if (!cheat && base->GetLevel(true) < needed)
                    return false;
                // A mastery has a single rank.
                return !spell->learned;
            }
        }

    if (cheat)
        return true;
    if (m_SkillPoints < skill->learnCost)
        return false;

    int32_t requiredLevel = 1;
    int32_t maximum = kHeroSkillsUntreedMaxLevel;
    if (const S2SkillTreeItem* item = HeroSkillsTreeItem(*this, static_cast<uint32_t>(skillId)))
    {
        // The hero level needed climbs by one with each rank held. With a requirement of 6, the
        // first rank needs level 6; a learned skill at raw level 2 has three ranks, so the fourth
        // needs 6 + 2 + 1 = 9.
        requiredLevel = item->levelRequirement;
        if (spell->learned)
            requiredLevel += spell->GetLevel(true) + 1;
        maximum = item->maxLevel;
        for (uint32_t required : item->requiredSkills)
            if (!IsSkillLearned(static_cast<int32_t>(required)))
                return false;
    }
    if (m_Level < requiredLevel)
        return false;
    // The limit counts ranks while the level counts from 0, hence the minus one. With a maximum of
    // 5, raw level 3 passes and becomes 4, the fifth rank; raw level 4 is refused.
    return spell->GetLevel(true) < maximum - 1;
}

// Concerns further ranks of auras and buffs only: one that is not learned yet is refused here,
// even where CanLearnSkill would allow its first rank.
bool CHero::CanLearnPerk(int32_t skillId)
{
    C2Spell* spell = GetComponent(COMPONENT_CASTER) != nullptr ? FindSpell(skillId) : nullptr;
    const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
    if (skill == nullptr || !spell->learned)
        return false;
    if (skill->category != SKILL_CATEGORY_AURA && skill->category != SKILL_CATEGORY_BUFF)
        return false;
    return CanLearnSkill(skillId);
}

// Takes one rank, sets the spell running again at it, then refreshes the mastery modifiers and
// tells the listeners. CanLearnSkill is consulted for further ranks only; for a first rank this
// method itself tests just the points and, for a mastery, that the hero has the base spell. All
// refusals come before the first change, so false means nothing was altered.
bool CHero::LearnSkill(int32_t skillId, bool free)
{
    if (GetComponent(COMPONENT_CASTER) == nullptr)
        return false;
    C2Spell* spell = FindSpell(skillId);
    if (spell == nullptr || spell->GetSkill() == nullptr)
        return false;
    const C2Skill* skill = spell->GetSkill();

    int32_t cost = 0;
    if (!free && C2ConstArray::GetInt(ConstId::MAGIC_TEST_ON) == 0)
        cost = skill->learnCost;
    if (m_SkillPoints < cost)
        return false;
    C2Spell* base = nullptr;
    if (skill->masteryOfId != 0)
    {
        base = FindSpell(static_cast<int32_t>(skill->masteryOfId));
        if (base == nullptr)
            return false;
    }

    if (spell->learned)
    {
        if (!CanLearnSkill(skillId))
            return false;
        spell->AddLevel(1);
    }
    else
    {
        spell->learned = true;
        // A set whose second slot shows its basic attack takes the new skill there.
        for (int32_t weaponSet = 1; weaponSet <= 2; ++weaponSet)
        {
            if (GetActionSlot(1, weaponSet).m_SkillId != static_cast<int32_t>(GetBasicAttackSkill(weaponSet)))
                continue;
            A2Array<SHeroAction> actions;
            CollectSkillActions(actions, weaponSet);
            for (const SHeroAction& entry : actions)
                if (entry.m_SkillId == skillId)
                {
                    // A page keeps two slots for each weapon set side by side: indices 0 and 1
                    // belong to set 1, 2 and 3 to set 2. The second slot is therefore 1 + 0 = 1 or
                    // 1 + 2 = 3. Only the current page is changed.
                    m_SkillBarPages[m_SkillBarPage].m_Slots[1 + (weaponSet == 2 ? 2 : 0)] = entry;
                    CEventHandler::PostEvent(kHeroSkillsBarChanged, id);
                    break;
                }
        }
    }

    m_SkillPoints -= cost;
    spell->StopMagics(false);
    if (skill->activationType == ACTIVATION_ON_OFF)
        spell->SetOn(false);

    // The host restarts the passive part, and an on-off skill goes back on only if it sits in one
    // of the first two extra slots. A joined client leaves it off here and reports the change
    // instead, unless the rank was free, in which case no message goes out.
    if (HeroSkillsIsHost())
    {
        spell->ActivatePassive();
        if (skill->activationType == ACTIVATION_ON_OFF &&
            (m_ExtraSkillSlots[0] == skillId || m_ExtraSkillSlots[1] == skillId))
            spell->SetOn(true);
        // A rank in a mastery also restarts the base skill's passive, as the two work together.
        if (base != nullptr)
        {
            base->StopMagics(false);
            base->ActivatePassive();
        }
    }
    else if (!free)
        SendSkillChange(skillId, 1);

    // This must follow the rank change, because the mastery modifiers are worked out from the
    // ranks as they stand at the call.
    ApplyMasteryModifiers();
    CEventHandler::PostEventDeferred(kHeroSkillsChanged, id);
    return true;
}

// Gives the hero a spell he may not have yet. The first rank is free, and so sends no message from
// a client; for a skill already learned the call buys a further rank at its normal cost.
bool CHero::AddSkill(int32_t skillId)
{
    auto* caster = static_cast<CComponent_Caster*>(GetComponent(COMPONENT_CASTER));
    if (caster == nullptr)
        return false;
    C2Spell* spell = FindSpell(skillId);
    if (spell == nullptr)
    {
        caster->AddSpell(static_cast<uint32_t>(skillId));
        spell = FindSpell(skillId);
        if (spell == nullptr || spell->skill == nullptr)
            return false;
        spell->skill->PreloadAssets();
    }
    const bool wasLearned = spell->learned;
    LearnSkill(skillId, !wasLearned);

    if (!wasLearned && spell->skill != nullptr)
    {
        const ESkillCategory category = spell->skill->category;
        if (C2ConstArray::GetInt(ConstId::MAGIC_TEST_ON) == 0)
        {
            // Auras look for room in extra slots 0 and 1, every other category in 2 and 3. The
            // first empty one takes the skill; when both are filled, the slots stay as they are.
            const int32_t first = category == SKILL_CATEGORY_AURA ? 0 : 2;
            for (int32_t index = first; index < first + 2; ++index)
                if (m_ExtraSkillSlots[index] == 0)
                {
                    AssignSkillSlot(index, skillId, false);
                    break;
                }
        }
        // The count includes the skill just learned, so with two others of its category it comes
        // to 3 and the tutorial is asked for.
        int32_t sameCategory = 0;
        for (C2Spell* other : caster->GetSpells())
            if (other != nullptr && other->learned && other->skill != nullptr && other->skill->category == category)
                ++sameCategory;
        if (sameCategory >= 3)
            if (CGLBattleCore* battle = CMainCore::FindBattleCore())
                if (CTutorialManager* tutorials = battle->GetTutorialManager())
                    tutorials->Show(kHeroSkillsTutorialThirdOfCategory);
    }

    ApplyMasteryModifiers();
    CEventHandler::PostEventDeferred(kHeroSkillsChanged, id);
    if (CBadassManager* deeds = FindBadassManager())
        deeds->OnBadassEvent(id, kHeroSkillsDeedSkillAdded, 0, 1);
    return true;
}

// Takes back one rank per call. A skill at raw level 2 needs three calls: to 1, to 0, and then to
// unlearned. Only that last step clears it from the skill bars, since a lowered skill can still be
// used.
bool CHero::ForgetSkill(int32_t skillId, bool free)
{
    if (GetComponent(COMPONENT_CASTER) == nullptr)
        return false;
    C2Spell* spell = FindSpell(skillId);
    if (spell == nullptr || spell->GetSkill() == nullptr || !spell->learned)
        return false;
    const C2Skill* skill = spell->GetSkill();

    if (spell->GetLevel(true) < 1)
    {
        spell->learned = false;
        // The current page follows the loop, so that code reading m_SkillBarPage during the pass,
        // event handlers included, sees the page being edited. It must be put back afterwards, or
        // the hero would be left on the last page.
        const int32_t currentPage = m_SkillBarPage;
        for (int32_t page = 0; page < kSkillBarPageCount; ++page)
        {
            m_SkillBarPage = page;
            SSkillBarPage& bar = m_SkillBarPages[page];
            for (int32_t weaponSet = 1; weaponSet <= 2; ++weaponSet)
                for (int32_t slot = 0; slot < 2; ++slot)
                {
                    SHeroAction& entry = bar.m_Slots[slot + (weaponSet == 2 ? 2 : 0)];
                    if (entry.m_SkillId != skillId)
                        continue;
                    entry = SHeroAction{ACTION_SLOT_ATTACK, static_cast<int32_t>(GetBasicAttackSkill(weaponSet))};
                    CEventHandler::PostEvent(kHeroSkillsBarChanged, id);
                }
            for (SStoredAction& stored : bar.m_StoredActions)
                if (stored.m_Entry.m_SkillId == skillId)
                    stored = SStoredAction();
        }
        m_SkillBarPage = currentPage;
    }
    else
        spell->AddLevel(-1);

    if (!free)
        m_SkillPoints += skill->learnCost;
    spell->StopMagics(false);
    if (skill->activationType == ACTIVATION_ON_OFF)
        spell->SetOn(false);
    if (HeroSkillsIsHost())
    {
        spell->ActivatePassive();
        if (skill->activationType == ACTIVATION_ON_OFF &&
            (m_ExtraSkillSlots[0] == skillId || m_ExtraSkillSlots[1] == skillId))
            spell->SetOn(true);
        if (skill->masteryOfId != 0)
            if (C2Spell* base = FindSpell(static_cast<int32_t>(skill->masteryOfId)))
            {
                base->StopMagics(false);
                base->ActivatePassive();
            }
    }
    else if (!free)
        SendSkillChange(skillId, -1);

    ApplyMasteryModifiers();
    CEventHandler::PostEventDeferred(kHeroSkillsChanged, id);
    return true;
}

void CHero::ResetSkills()
{
    auto* caster = static_cast<CComponent_Caster*>(GetComponent(COMPONENT_CASTER));
    if (caster != nullptr)
    {
        // A copy: forgetting never removes spells, but the list is not ours to walk while it changes.
        const A2Array<C2Spell*> spells = caster->GetSpells();
        for (C2Spell* spell : spells)
        {
            if (spell == nullptr || spell->skill == nullptr)
                continue;
            const int32_t skillId = static_cast<int32_t>(spell->skill->id);
            for (int32_t action = 0; action < 3; ++action)
                LockSkillAction(skillId, action, false);
            // An aura or buff stops once GetLevel(false) is 0 and stays learned. Other skills go
            // on until ForgetSkill unlearns them. Each pass is made with free off, so it returns
            // points and, on a client, sends its own message.
            const bool keepFirstRank = HeroSkillsIsAuraOrBuff(spell->skill);
            // Every pass lowers one rank or unlearns, so the loop ends.
            while (spell->learned && (!keepFirstRank || spell->GetLevel(false) > 0))
                if (!ForgetSkill(skillId, false))
                    break;
        }
    }
    // The loop above unlearns basic attacks like any other skill, so they are learned again here
    // to leave the hero able to strike. This is not a free rank: the learning cost applies.
    for (int32_t weaponSet = 1; weaponSet <= 2; ++weaponSet)
        if (const uint32_t basic = GetBasicAttackSkill(weaponSet); basic != 0)
            LearnSkill(static_cast<int32_t>(basic), false);
    ApplyMasteryModifiers();
    CEventHandler::PostEventDeferred(kHeroSkillsChanged, id);
}

// Adds up ranks, not levels: a level of 0 is one rank, hence the plus one, and a negative level
// adds nothing. Levels 0, 3 and -1 give 1 + 4 = 5. Skills outside the class's tree are not
// counted.
int32_t CHero::GetCategorySkillLevelSum(int32_t category, bool raw)
{
    const S2SkillTree* tree = HeroSkillsTree(*this);
    if (tree == nullptr)
        return 0;
    int32_t sum = 0;
    for (const S2SkillTreeItem& item : tree->items)
    {
        if (item.category != category)
            continue;
        const int32_t level = GetSkillLevel(static_cast<int32_t>(item.skill), raw);
        if (level >= 0)
            sum += level + 1;
    }
    return sum;
}

// Rebuilds the modifiers from nothing: all those of the mastery source kind go first, then the
// ones now due are added. That makes it harmless to call twice in a row, as happens when AddSkill
// runs LearnSkill, and clears old ones even if no tree is found.
void CHero::ApplyMasteryModifiers()
{
    auto* modifiers = static_cast<CComponent_Modifier*>(GetComponent(COMPONENT_MODIFIER));
    if (modifiers != nullptr)
        modifiers->RemoveModifiersOfSourceKind(EID_MASTERY_FEAT);
    const S2SkillTree* tree = HeroSkillsTree(*this);
    if (tree == nullptr)
        return;
    for (const auto& [category, feats] : tree->masteryFeats)
    {
        const int32_t sum = GetCategorySkillLevelSum(category, false);
        if (sum <= 0)
            continue;
        for (const SMasteryFeat& feat : feats)
        {
            // Leaving the loop here relies on the feats being sorted by rising masteryGroupLevel.
            // With thresholds 5, 10 and 15 and a sum of 12, the first two apply and the third ends
            // the loop; an unsorted list would lose feats.
            if (feat.masteryGroupLevel > sum)
                break;
            if (modifiers == nullptr)
                modifiers = static_cast<CComponent_Modifier*>(CreateComponent(COMPONENT_MODIFIER));
            // The category fills the high 16 bits of the source id and the threshold the low 16,
            // so each feat has its own source: category 2 with threshold 10 gives 131072 + 10 =
            // 131082. A threshold above 65535 would run into the category's bits.
            const SIDHolder source(EID_MASTERY_FEAT,
                                   (static_cast<uint32_t>(category) << 16) | static_cast<uint32_t>(feat.masteryGroupLevel));
            for (const C2Modifier& modifier : feat.modifiers)
                modifiers->AddModifier(source, modifier);
        }
    }
}

void CHero::ApplyMasteryModifiersAndNotify()
{
    ApplyMasteryModifiers();
    CEventHandler::PostEventDeferred(kHeroSkillsChanged, id);
}

bool CHero::IsUpgradeableSkill(int32_t skillId)
{
    C2Spell* spell = FindSpell(skillId);
    return spell != nullptr && spell->learned && HeroSkillsIsAuraOrBuff(spell->GetSkill()) && CanLearnSkill(skillId);
}

// Sums the maximum ranks the tree offers in the category, whatever the hero has invested. Compare
// GetCategorySkillLevelSum, which counts the ranks actually held.
int32_t CHero::GetSkillTreeBonusSum(int32_t category)
{
    const S2SkillTree* tree = HeroSkillsTree(*this);
    int32_t sum = 0;
    if (tree != nullptr)
        for (const S2SkillTreeItem& item : tree->items)
            if (item.category == category)
                sum += item.maxLevel;
    return sum;
}

// The answer uses the weapon set numbers of the action slots, 1 for melee and 2 for ranged; 0
// means the skill is tied to neither set or is not in the tree.
int32_t CHero::GetSkillWeaponSet(int32_t skillId)
{
    const S2SkillTreeItem* item = HeroSkillsTreeItem(*this, static_cast<uint32_t>(skillId));
    if (item == nullptr)
        return 0;
    if (item->category == SKILL_CATEGORY_MELEE)
        return 1;
    if (item->category == SKILL_CATEGORY_RANGED)
        return 2;
    return 0;
}

// The message carries the step, 1 or -1, and not the resulting level, so each rank gained or lost
// needs its own. Only the low 16 bits of the hero's id travel.
void CHero::SendSkillChange(int32_t skillId, int32_t delta)
{
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return;
    const CGameMessageRecord<20> record =
        PackSoldierEventInt(kHeroSkillsSoldierEvent, static_cast<uint16_t>(id & 0xFFFF), 0, delta, skillId);
    control->SendGameMessage(0, record.Data(), record.Size(), true, 0);
}
