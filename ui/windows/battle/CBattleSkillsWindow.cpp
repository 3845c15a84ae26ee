/*
 * Lets the player raise, lower, unlock and reset the local hero's skills while the window is open.
 * Each step is applied to the hero at once and, unless the free-magic cheat is on, noted in
 * learnedHistory, so closing can either keep the steps or play them backwards. OnShow must fetch
 * the hero before BuildSkillTree and Refresh run, and OnHide settles the history before it lets
 * the hero go. Row actions pass through ChangeSkillLevel or ChangePowerupTier, and lowering a
 * level also runs EnforceRequirements, which calls back into both. Taking back steps in reset mode
 * costs gold, which CommitLearnedHistory charges.
 */
#include "ui/windows/battle/CBattleSkillsWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2IntOps.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CTutorialManager.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "skills/CSkillTreeMap.h"
#include "ui/C2UI.h"
#include "ui/UISounds.h"
#include "ui/windows/battle/CBattleLowerRightWindow.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"

namespace
{
// Game events: equipment changed, a level gained, skill points changed.
constexpr int32_t kSkillsWinEvents[] = {5, 19, 17};

constexpr int32_t kSkillsWinOpenCloseSound = 4;
constexpr int32_t kSkillsWinLearnSound = 39;
constexpr int32_t kSkillsWinStepSound = 14;
constexpr int32_t kSkillsWinTutorialPoints = 10;
constexpr int32_t kSkillsWinTutorialAssigning = 11;
constexpr int32_t kSkillsWinTutorialSkillSets = 33;
constexpr int32_t kSkillsWinTutorialHotkeys = 34;
constexpr int32_t kSkillsWinTutorialExpert = 35;
// Compared with the effective level, which counts from 0, so 4 is the fifth level.
constexpr int32_t kSkillsWinExpertLevel = 4;
constexpr int32_t kSkillsWinDeedCommitted = 17;
constexpr int32_t kSkillsWinDeedTiers = 19;
constexpr uint32_t kSkillsWinLowerRightWindow = 8;
constexpr uint32_t kSkillsWinPopupWindow = 64;
constexpr uint32_t kSkillsWinTrainerWindow = 30;
// Raw level of the base skill that keeps a mastery of tier 0 and of tier 1.
constexpr int32_t kSkillsWinMasteryTier0Level = 4;
constexpr int32_t kSkillsWinMasteryTier1Level = 9;
constexpr int32_t kSkillsWinTierCount = 3;

// One icon place of a tree tab: where it lies, and whether markers for power-up tiers are laid out
// around it.
struct SkillsWinPoint
{
    C2Point at;
    bool powerups = false;
};
constexpr int32_t kSkillsWinTreeSlots = 11;
// Filled in tree order: the n-th skill of the category takes the n-th place, so reordering these
// entries moves skills on screen. The places at x 804 carry no tier markers.
const SkillsWinPoint kSkillsWinTree[kSkillsWinTreeSlots] = {
    {C2Point(254, 220), true},  {C2Point(474, 220), true},  {C2Point(804, 220), false},
    {C2Point(144, 440), true},  {C2Point(364, 440), true},  {C2Point(584, 440), true},
    {C2Point(804, 440), false}, {C2Point(144, 660), true},  {C2Point(364, 660), true},
    {C2Point(584, 660), true},  {C2Point(804, 660), false},
};
// Added to the icon's own place. For the first tree place, (254, 220), the markers of tiers 0, 1
// and 2 land at (232, 175), (277, 154) and (322, 175).
const C2Point kSkillsWinTierOffsets[kSkillsWinTierCount] = {C2Point(-22, -45), C2Point(23, -66), C2Point(68, -45)};
constexpr int32_t kSkillsWinBlockSlots = 8;

// While this holds, the step methods skip their permission checks and record nothing in the
// history, so such steps are neither charged nor undone on closing.
bool SkillsWinFree()
{
    return C2ConstArray::GetInt(ConstId::CHEAT_MAGIC_ON) == 1;
}

CTutorialManager* SkillsWinTutorials()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetTutorialManager() : nullptr;
}

// Null for a missing hero as well as a missing component, so callers use one test on the result to
// cover both.
CComponent_Caster* SkillsWinCaster(CHero* hero)
{
    return hero != nullptr ? static_cast<CComponent_Caster*>(hero->GetComponent(COMPONENT_CASTER)) : nullptr;
}

const S2SkillTree* SkillsWinTree(const CHero* hero)
{
    CMainCore* core = CMainCore::FindInstance();
    const CSkillTreeMap* trees = core != nullptr ? core->GetSkillTreeMap() : nullptr;
    return trees != nullptr && hero != nullptr ? trees->GetTree(hero->herocaste) : nullptr;
}

// Looks the skill up in the global map, so it works for skills the hero has no spell for.
// SkillsWinSpellSkill goes through the hero's own spell instead.
const C2Skill* SkillsWinRegistrySkill(uint32_t skillId)
{
    CMainCore* core = CMainCore::FindInstance();
    const C2SkillMap* skills = core != nullptr ? core->GetSkillMap() : nullptr;
    return skills != nullptr ? skills->objects.FindValue(skillId) : nullptr;
}

const C2Skill* SkillsWinSpellSkill(CHero* hero, uint32_t skillId)
{
    C2Spell* spell = hero != nullptr ? hero->FindSpell(static_cast<int32_t>(skillId)) : nullptr;
    return spell != nullptr ? spell->GetSkill() : nullptr;
}

bool SkillsWinIsAuraOrBuff(const C2Skill* skill)
{
    return skill != nullptr && (skill->category == SKILL_CATEGORY_AURA || skill->category == SKILL_CATEGORY_BUFF);
}

// The effective level is -1 when the skill is not learned, and 0 is the first learned level. The
// hero is not checked here, so callers must do it first.
int32_t SkillsWinLevel(CHero* hero, uint32_t skillId, bool raw)
{
    return hero->GetSkillLevel(static_cast<int32_t>(skillId), raw);
}

// The cast gives null for a missing handler or one that is not a window, and then nothing happens.
void SkillsWinHideWindow(C2UI* ui, uint32_t windowId)
{
    if (auto* window = dynamic_cast<C2Window*>(ui != nullptr ? ui->GetHandler(windowId) : nullptr))
        window->Hide();
}
} // namespace

CBattleSkillsWindow::CBattleSkillsWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    for (int32_t event : kSkillsWinEvents)
        CEventHandler::Register(this, static_cast<E2Event>(event));
}

CBattleSkillsWindow::~CBattleSkillsWindow() = default;

void CBattleSkillsWindow::OnReset()
{
    hero = nullptr;
    tab = 0;
    upperPage = 0;
    lowerPage = 0;
}

// Leaves by Hide and not by AcceptAndClose, so take-backs that cost gold are not accepted on this
// way out.
bool CBattleSkillsWindow::OnEscape()
{
    Hide();
    return true;
}

void CBattleSkillsWindow::ApplyTexts() {}

void CBattleSkillsWindow::OnShow()
{
    // SetTab stores its argument unchecked, so a value outside 0 to 2 falls back to the first tab
    // here.
    if (tab < 0 || tab > 2)
        tab = 0;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    BuildSkillTree(false);
    Refresh();
    if (CTutorialManager* tutorials = SkillsWinTutorials(); tutorials != nullptr && hero != nullptr && hero->GetLevel() > 1)
        tutorials->Show(kSkillsWinTutorialPoints);
    PlayInterfaceSound(kSkillsWinOpenCloseSound);
    if (auto* panel = dynamic_cast<CBattleLowerRightWindow*>(
            battle != nullptr ? battle->FindWindow(kSkillsWinLowerRightWindow) : nullptr))
        panel->HideLevelUpMarkers();
    resetMode = false;
}

void CBattleSkillsWindow::OnHide()
{
    // The rows go first, so an undo below finds no row whose level it would have to update.
    ClearSkillIcons();
    // Any cost above 0 undoes the whole history, including points newly learned during the same
    // visit. With a cost of 0, for instance when points were only spent, the steps are kept.
    if (GetResetCost() > 0)
    {
        // An unpaid reset is cancelled.
        UndoLearnedHistory();
    }
    else
    {
        CTutorialManager* tutorials = SkillsWinTutorials();
        if (tutorials != nullptr && hero != nullptr)
        {
            if (tutorials->IsKnownType(kSkillsWinTutorialAssigning))
            {
                A2Array<SHeroAction> actions;
                hero->CollectSkillActions(actions, 1);
                if (actions.GetCount() > 2)
                    tutorials->Show(kSkillsWinTutorialAssigning);
            }
            if (tutorials->IsKnownType(kSkillsWinTutorialSkillSets) && tutorials->IsKnownType(kSkillsWinTutorialHotkeys))
            {
                // Counts learned spells that the player triggers or toggles, leaving out auras and
                // buffs. Both tutorials wait until there are six of them.
                int32_t usable = 0;
                if (CComponent_Caster* caster = SkillsWinCaster(hero))
                    for (C2Spell* spell : caster->GetSpells())
                    {
                        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
                        if (skill == nullptr || SkillsWinIsAuraOrBuff(skill) || !hero->IsSkillLearned(static_cast<int32_t>(skill->id)))
                            continue;
                        if (skill->activationType == ACTIVATION_ACTIVE || skill->activationType == ACTIVATION_ON_OFF)
                            ++usable;
                    }
                if (usable >= 6)
                {
                    tutorials->Show(kSkillsWinTutorialSkillSets);
                    tutorials->Show(kSkillsWinTutorialHotkeys);
                }
            }
        }
        CommitLearnedHistory();
    }
    // Must follow the undo or commit above, since both work through the hero: without one the cost
    // would read 0 and the undo would just empty the list.
    hero = nullptr;
    PlayInterfaceSound(kSkillsWinOpenCloseSound);
    CMainCore* core = CMainCore::FindInstance();
    C2UI* ui = core != nullptr ? core->GetActiveUI() : nullptr;
    SkillsWinHideWindow(ui, kSkillsWinPopupWindow);
    SkillsWinHideWindow(ui, kSkillsWinTrainerWindow);
    resetMode = false;
}

void CBattleSkillsWindow::Refresh()
{
    if (hero != nullptr)
        UpdatePage();
}

// The pages of tab 2 are kept, so coming back to it shows the same pages as before.
void CBattleSkillsWindow::SetTab(int32_t newTab)
{
    tab = newTab;
    BuildSkillTree(false);
    Refresh();
}

// Changes the page of one block and leaves the other block where it was.
void CBattleSkillsWindow::SetGroup(int32_t page, bool upper)
{
    (upper ? upperPage : lowerPage) = page;
    BuildSkillTree(false);
    Refresh();
}

void CBattleSkillsWindow::UpdatePage() {}

// Changes what CanUnlearn permits and how take-backs are recorded. Steps already pending stay in
// the history.
void CBattleSkillsWindow::SetResetMode(bool on)
{
    if (resetMode == on)
        return;
    resetMode = on;
    Refresh();
}

void CBattleSkillsWindow::OnEvent(E2Event event, uint64_t, void*)
{
    if (!IsVisible())
        return;
    for (int32_t listened : kSkillsWinEvents)
    {
        if (static_cast<int32_t>(event) != listened)
            continue;
        // Tab 2 lists learned auras and buffs, so an event can change which rows exist. The tree
        // tabs list their skills whether learned or not, and a refresh is enough.
        if (tab == 2)
            BuildSkillTree(true);
        Refresh();
        return;
    }
}

int32_t CBattleSkillsWindow::FindHistory(uint32_t skillId, int32_t powerup) const
{
    for (int32_t i = learnedHistory.GetCount() - 1; i >= 0; --i)
        if (learnedHistory[i].skillId == skillId && learnedHistory[i].powerup == powerup)
            return i;
    return -1;
}

// Merges a step into the net count of its (skill, powerup) pair. Starting without an entry, two
// raises give 2 and one take-back leaves 1. A second take-back outside reset mode drops the entry,
// while in reset mode it stays at 0 and a third makes it -1, which costs gold.
void CBattleSkillsWindow::AddToHistory(uint32_t skillId, int32_t powerup, int32_t delta, bool removeBelowOne)
{
    const int32_t index = FindHistory(skillId, powerup);
    if (index < 0)
    {
        // Outside reset mode a take-back always has an entry to shrink.
        if (!removeBelowOne)
            learnedHistory.Add(SLearnedHistory{skillId, powerup, delta});
        return;
    }
    SLearnedHistory& entry = learnedHistory[index];
    entry.count = c2int::Add(entry.count, delta);
    if (removeBelowOne && entry.count < 1)
        learnedHistory.RemoveAt(index);
}

// With the cheat on everything may be taken back. Otherwise normal mode asks for an entry in the
// history, and reset mode asks what the hero has, whenever it was learned.
bool CBattleSkillsWindow::CanUnlearn(uint32_t skillId, int32_t powerup)
{
    if (SkillsWinFree())
        return true;
    if (!resetMode)
        return FindHistory(skillId, powerup) >= 0;
    // The caster test also covers a null hero, which the call to FindSpell could not take.
    C2Spell* spell = SkillsWinCaster(hero) != nullptr ? hero->FindSpell(static_cast<int32_t>(skillId)) : nullptr;
    if (spell == nullptr)
        return false;
    if (powerup >= 0)
        return hero->IsSkillActionUnlocked(static_cast<int32_t>(skillId), powerup);
    const int32_t raw = SkillsWinLevel(hero, skillId, true);
    // Above 0 a lowering leaves the skill learned, and below 0 there is nothing left to lower.
    // Just the step from 0 needs the checks that follow.
    if (raw != 0)
        return raw > 0;
    // Taking raw level 0 back unlearns the skill: not for the basic attacks, auras or buffs.
    if (SkillsWinIsAuraOrBuff(spell->GetSkill()))
        return false;
    CMainCore* core = CMainCore::FindInstance();
    const CSkillTreeMap* trees = core != nullptr ? core->GetSkillTreeMap() : nullptr;
    if (trees != nullptr &&
        (trees->GetPrimaryAttackSkill(hero->herocaste) == skillId || trees->GetSecondaryAttackSkill(hero->herocaste) == skillId))
        return false;
    return true;
}

// Every refusal returns the old level before any sound, history entry or tutorial, so a caller
// sees it as no change.
int32_t CBattleSkillsWindow::ChangeSkillLevel(uint32_t skillId, bool raise)
{
    if (hero == nullptr)
        return -1;
    const bool free = SkillsWinFree();
    const auto id = static_cast<int32_t>(skillId);
    const int32_t old = SkillsWinLevel(hero, skillId, false);
    int32_t now = old;
    if (raise)
    {
        if (!free && !hero->CanLearnSkill(id))
            return old;
        if (!hero->LearnSkill(id, free))
            return old;
        // Read back from the hero and not computed as old + 1, because the effective level can
        // differ from the raw level that was raised.
        now = SkillsWinLevel(hero, skillId, false);
        if (!free)
            AddToHistory(skillId, -1, 1, false);
    }
    else
    {
        if (!free && !CanUnlearn(skillId, -1))
            return old;
        // A take-back the hero refused is not recorded: it would be charged and undone.
        if (!hero->ForgetSkill(id, free))
            return old;
        now = SkillsWinLevel(hero, skillId, false);
        if (!free)
        {
            // Runs before this skill's own step is recorded, so new entries of dependent skills
            // come earlier in the list. The undo walks from the newest entry and thus relearns the
            // required skill before those that depend on it.
            EnforceRequirements();
            AddToHistory(skillId, -1, -1, !resetMode);
        }
    }
    // The learn sound marks the move from not learned to level 0. Further raises and all lowerings
    // use the step sound.
    PlayInterfaceSound(now == 0 && old == -1 ? kSkillsWinLearnSound : kSkillsWinStepSound);
    if (CTutorialManager* tutorials = SkillsWinTutorials())
    {
        const C2Skill* skill = SkillsWinSpellSkill(hero, skillId);
        if (skill != nullptr && !SkillsWinIsAuraOrBuff(skill) && now >= kSkillsWinExpertLevel)
            tutorials->Show(kSkillsWinTutorialExpert);
        tutorials->Complete(kSkillsWinTutorialPoints);
    }
    shownPopupControl = 0;
    return now;
}

// Works in three passes: rows whose required skill is gone, power-ups of unlearned skills, then
// masteries whose base skill is too low. Outside the cheat each accepted lowering calls this
// method again through ChangeSkillLevel, so a chain unwinds by recursion: losing A drops B, and
// losing B drops C. It ends because each nested call needs one more accepted lowering.
void CBattleSkillsWindow::EnforceRequirements()
{
    if (hero == nullptr)
        return;
    if (const S2SkillTree* tree = SkillsWinTree(hero))
    {
        for (int32_t row = 0; row < spells.GetCount(); ++row)
        {
            // Copied, since the lowering below can cause the rows to be rebuilt. The row count is
            // checked again after the item loop for the same reason.
            const uint32_t skillId = spells[row].skillId;
            for (const S2SkillTreeItem& item : tree->items)
            {
                if (item.skill != skillId)
                    continue;
                for (uint32_t required : item.requiredSkills)
                {
                    // A required skill counts as present at any learned level, so lowering it from
                    // 3 to 0 changes nothing here, but unlearning it does.
                    if (SkillsWinLevel(hero, required, false) != -1)
                        continue;
                    // A skill at raw level 2 may need several steps: this call lowers it to 1, and
                    // the nested calls to 0 and then -1. The level returned was read before the
                    // nested calls ran, so the loop condition asks the hero afresh.
                    while (hero->IsSkillLearned(static_cast<int32_t>(skillId)))
                    {
                        const int32_t before = SkillsWinLevel(hero, skillId, false);
                        const int32_t got = ChangeSkillLevel(skillId, false);
                        // A refused lowering changes nothing: stop rather than ask again forever.
                        if (got == SkillsWinLevel(hero, skillId, true) || got == before)
                            break;
                    }
                }
            }
            if (row >= spells.GetCount())
                break;
        }
    }
    for (int32_t row = 0; row < spells.GetCount(); ++row)
    {
        // All three tiers are tried without asking which are unlocked. A tier the hero refuses to
        // lock leaves no trace in the history.
        const uint32_t skillId = spells[row].skillId;
        if (SkillsWinLevel(hero, skillId, false) < 0)
            for (int32_t tier = 0; tier < kSkillsWinTierCount; ++tier)
                ChangePowerupTier(skillId, tier, false);
    }
    if (SkillsWinFree())
        return;
    CComponent_Caster* caster = SkillsWinCaster(hero);
    if (caster == nullptr)
        return;
    // Collected first: lowering may touch the spells being walked.
    A2Array<uint32_t> masteries;
    for (C2Spell* spell : caster->GetSpells())
    {
        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
        if (skill != nullptr && skill->masteryOfId != 0)
            masteries.Add(skill->id);
    }
    for (uint32_t masteryId : masteries)
    {
        // Lowering an earlier mastery runs this method again and may already have unlearned this
        // one.
        if (!hero->IsSkillLearned(static_cast<int32_t>(masteryId)))
            continue;
        const C2Skill* skill = SkillsWinSpellSkill(hero, masteryId);
        // A mastery whose base skill has no spell has nothing to follow.
        if (skill == nullptr || hero->FindSpell(static_cast<int32_t>(skill->masteryOfId)) == nullptr)
            continue;
        // The raw level decides. At raw level 8 the base skill still keeps a tier 0 mastery, but a
        // tier 1 mastery is lowered, and at 3 both are.
        const int32_t baseRaw = SkillsWinLevel(hero, skill->masteryOfId, true);
        if ((skill->masteryTier == 0 && baseRaw < kSkillsWinMasteryTier0Level) ||
            (skill->masteryTier == 1 && baseRaw < kSkillsWinMasteryTier1Level))
            ChangeSkillLevel(masteryId, false);
    }
}

// Asks for no permission beyond what the hero itself refuses. Player actions come through
// SetPowerupTier, which checks first, while EnforceRequirements calls it directly.
void CBattleSkillsWindow::ChangePowerupTier(uint32_t skillId, int32_t tier, bool learn)
{
    if (hero == nullptr)
        return;
    const bool free = SkillsWinFree();
    const auto id = static_cast<int32_t>(skillId);
    if (learn)
    {
        if (!hero->UnlockSkillAction(id, tier, free))
            return;
        if (!free)
            AddToHistory(skillId, tier, 1, false);
    }
    else
    {
        if (!hero->LockSkillAction(id, tier, free))
            return;
        // Outside reset mode the entry follows the tier, as a level's does.
        if (!free)
            AddToHistory(skillId, tier, -1, !resetMode);
    }
    PlayInterfaceSound(kSkillsWinLearnSound);
}

bool CBattleSkillsWindow::RefreshSpellLevel(int32_t row, bool raise)
{
    if (row < 0 || row >= spells.GetCount())
        return false;
    const uint32_t skillId = spells[row].skillId;
    const int32_t shown = spells[row].level;
    const int32_t level = ChangeSkillLevel(skillId, raise);
    // A game event may have rebuilt the rows meanwhile.
    if (row >= spells.GetCount() || spells[row].skillId != skillId)
        return level != shown;
    const bool changed = spells[row].level != level;
    spells[row].level = level;
    return changed;
}

// True means the step was permitted and passed on to ChangePowerupTier.
bool CBattleSkillsWindow::SetPowerupTier(int32_t row, int32_t tier, bool learn)
{
    if (row < 0 || row >= spells.GetCount() || tier < 0 || tier >= kSkillsWinTierCount || hero == nullptr)
        return false;
    const uint32_t skillId = spells[row].skillId;
    const bool free = SkillsWinFree();
    if (learn)
    {
        if (!free && !hero->CanUnlockSkillAction(static_cast<int32_t>(skillId), tier))
            return false;
        ChangePowerupTier(skillId, tier, true);
        return true;
    }
    if (!free && !CanUnlearn(skillId, tier))
        return false;
    ChangePowerupTier(skillId, tier, false);
    return true;
}

// A mastery is a skill of its own, so its steps are recorded as levels under the mastery's id, not
// as a tier of the row's skill.
bool CBattleSkillsWindow::SetPowerupLink(int32_t row, int32_t upgrade, bool raise)
{
    if (row < 0 || row >= spells.GetCount() || SkillsWinCaster(hero) == nullptr)
        return false;
    const C2Skill* skill = SkillsWinSpellSkill(hero, spells[row].skillId);
    if (skill == nullptr)
        return false;
    const uint32_t masteryId = skill->GetUpgradeSkill(upgrade);
    if (masteryId == 0 || hero->FindSpell(static_cast<int32_t>(masteryId)) == nullptr)
        return false;
    // The result compares learned states and not levels: a mastery raised from 0 to 1 was already
    // learned, so the answer is false.
    const bool wasLearned = hero->IsSkillLearned(static_cast<int32_t>(masteryId));
    ChangeSkillLevel(masteryId, raise);
    if (CTutorialManager* tutorials = SkillsWinTutorials())
        tutorials->Show(kSkillsWinTutorialExpert);
    return hero != nullptr && hero->IsSkillLearned(static_cast<int32_t>(masteryId)) != wasLearned;
}

// Sums the entries with a negative count. At a price of 100 per point, three levels taken back
// from a skill with a learn cost of 2 come to 3 * 100 * 2 = 600, and one power-up tier adds 100. A
// level taken back and learned again nets to 0 and costs nothing.
int32_t CBattleSkillsWindow::GetResetCost()
{
    if (SkillsWinCaster(hero) == nullptr)
        return 0;
    const int32_t perPoint = C2ConstArray::GetInt(ConstId::RESET_COST_PER_SKILLPOINT);
    int32_t cost = 0;
    for (const SLearnedHistory& entry : learnedHistory)
    {
        if (entry.count >= 0)
            continue;
        C2Spell* spell = hero->FindSpell(static_cast<int32_t>(entry.skillId));
        if (spell == nullptr)
            continue;
        int32_t steps = c2int::Mul(c2int::Neg(entry.count), perPoint);
        if (entry.powerup < 0)
            steps = c2int::Mul(steps, spell->GetSkill() != nullptr ? spell->GetSkill()->learnCost : 0);
        cost = c2int::Add(cost, steps);
    }
    return cost;
}

// Calls the hero directly and not through ChangeSkillLevel, which would add to the very list being
// walked and enforce requirements halfway through.
void CBattleSkillsWindow::UndoLearnedHistory()
{
    if (hero != nullptr)
    {
        for (int32_t i = learnedHistory.GetCount() - 1; i >= 0; --i)
        {
            const SLearnedHistory entry = learnedHistory[i];
            const auto id = static_cast<int32_t>(entry.skillId);
            if (entry.powerup < 0)
            {
                // At most one of the two loops runs, depending on the sign. A count of 3 forgets
                // three levels, and a count of -2 runs n through -2 and -1 and learns two again.
                for (int32_t n = 0; n < entry.count; ++n)
                    hero->ForgetSkill(id, false);
                for (int32_t n = entry.count; n < 0; ++n)
                    hero->LearnSkill(id, false);
                for (SSpell& row : spells)
                    if (row.skillId == entry.skillId)
                    {
                        row.level = SkillsWinLevel(hero, entry.skillId, false);
                        break;
                    }
            }
            else if (entry.count > 0)
                hero->LockSkillAction(id, entry.powerup, false);
            else if (entry.count < 0)
                hero->UnlockSkillAction(id, entry.powerup, false);
        }
    }
    // Cleared even without a hero, so old steps cannot carry over to the next one.
    learnedHistory.Clear();
}

// The hero already has the changes, so accepting means charging the gold and forgetting the
// history. The early return on an empty list keeps a second call, such as the one from OnHide
// after AcceptAndClose, from charging or reporting again.
void CBattleSkillsWindow::CommitLearnedHistory()
{
    if (learnedHistory.IsEmpty())
        return;
    // Gold never goes below 0: a reset the gold does not cover is cancelled, not given away.
    const int32_t cost = GetResetCost();
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (cost > 0 && (profile == nullptr || profile->GetGold() < cost))
    {
        UndoLearnedHistory();
        return;
    }
    if (CBadassManager* deeds = FindBadassManager())
        deeds->OnBadassEvent(0, kSkillsWinDeedCommitted, 0, 1);
    // Counts the unlocked tiers over all the hero's spells, not just those changed during this
    // visit.
    int32_t unlocked = 0;
    if (CComponent_Caster* caster = SkillsWinCaster(hero))
        for (C2Spell* spell : caster->GetSpells())
        {
            const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
            if (skill == nullptr)
                continue;
            for (int32_t tier = 0; tier < kSkillsWinTierCount; ++tier)
                if (hero->IsSkillActionUnlocked(static_cast<int32_t>(skill->id), tier))
                    ++unlocked;
        }
    if (CBadassManager* deeds = FindBadassManager())
        deeds->OnBadassEvent(0, kSkillsWinDeedTiers, 0, unlocked - 2);
    if (profile != nullptr && cost > 0)
        profile->AddGold(c2int::Neg(cost));
    learnedHistory.Clear();
}

// Takes the pending steps back but leaves the window open.
void CBattleSkillsWindow::CancelChanges()
{
    UndoLearnedHistory();
}

void CBattleSkillsWindow::AcceptAndClose()
{
    // Has to come before Hide: OnHide undoes a history that still has a cost, while after the
    // commit it finds an empty one.
    CommitLearnedHistory();
    Hide();
}

// The type picks which skills are listed, and the stored tab picks how they are arranged. The
// output is emptied first, so without a hero a tree tab yields no icons and tab 2 yields just
// empty slots.
bool CBattleSkillsWindow::GetSpellIconDesc(int32_t type, C2String& text, A2Array<SSpellDesc>& icons) const
{
    icons.Clear();
    text = C2String();
    A2Array<uint32_t> ids;
    if (type == 2)
    {
        if (CComponent_Caster* caster = SkillsWinCaster(hero))
            for (C2Spell* spell : caster->GetSpells())
            {
                const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
                if (skill != nullptr && SkillsWinIsAuraOrBuff(skill) && hero->IsSkillLearned(static_cast<int32_t>(skill->id)))
                    ids.Add(skill->id);
            }
    }
    else if (const S2SkillTree* tree = SkillsWinTree(hero))
    {
        const int32_t category = type == 0 ? SKILL_CATEGORY_MELEE : type == 1 ? SKILL_CATEGORY_RANGED : SKILL_CATEGORY_NONE;
        for (const S2SkillTreeItem& item : tree->items)
            if (item.category == category)
                ids.Add(item.skill);
    }

    if (tab != 2)
    {
        // Skills beyond the eleven places are left out.
        for (int32_t i = 0; i < ids.GetCount() && i < kSkillsWinTreeSlots; ++i)
        {
            SSpellDesc& slot = icons.AddInPlace();
            slot.spellId = static_cast<int32_t>(ids[i]);
            slot.position = kSkillsWinTree[i].at;
            if (!kSkillsWinTree[i].powerups)
                continue;
            // Tiers without a power-up type are skipped, so an index into powerupPositions is not
            // always the tier: with types on tiers 0 and 2, the second position belongs to tier 2.
            if (const C2Skill* skill = SkillsWinRegistrySkill(ids[i]))
                for (int32_t tier = 0; tier < kSkillsWinTierCount; ++tier)
                    if (skill->GetPowerupType(tier) != 0)
                        slot.powerupPositions.Add(slot.position + kSkillsWinTierOffsets[tier]);
        }
        return true;
    }

    auto place = [&icons](int32_t spellId, int32_t number, bool upper) {
        SSpellDesc& slot = icons.AddInPlace();
        const int32_t j = number % kSkillsWinBlockSlots;
        slot.spellId = spellId;
        slot.position = C2Point((j % 4) * 150 + 54, (j / 4) * 120 + (upper ? 219 : 539));
        slot.page = number / kSkillsWinBlockSlots;
        slot.upperBlock = upper;
    };
    int32_t auras = 0;
    int32_t buffs = 0;
    for (uint32_t id : ids)
    {
        // The global map is asked first, then the hero's own spell. A skill found in neither is
        // placed among the buffs.
        const C2Skill* skill = SkillsWinRegistrySkill(id);
        if (skill == nullptr)
            skill = SkillsWinSpellSkill(hero, id);
        const bool aura = skill != nullptr && skill->category == SKILL_CATEGORY_AURA;
        place(static_cast<int32_t>(id), aura ? auras++ : buffs++, aura);
    }
    // Each block fills its last page (at least one) with empty slots.
    for (int32_t n = auras; n == 0 || n % kSkillsWinBlockSlots != 0; ++n)
        place(0, n, true);
    // With 10 buffs, n runs from 10 to 15 and adds six empty slots, making two full pages. With
    // none, it adds eight, since n == 0 lets the loop start.
    for (int32_t n = buffs; n == 0 || n % kSkillsWinBlockSlots != 0; ++n)
        place(0, n, false);
    return true;
}
