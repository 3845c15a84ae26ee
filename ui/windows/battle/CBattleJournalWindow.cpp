/*
 * Shows the player's quests as two lists, active and finished, which overlap in one scrollable
 * pane so that a tab switch only changes what is visible. ClearQuests and AddAllQuests rebuild
 * both lists from the quest manager, giving a quest a block of kGroupSize element indices and an
 * SJournalQuest entry in m_Groups. Positions are absolute pane coordinates, so anything that
 * grows, shrinks or removes an entry must pass the height change to ShiftList, which moves the
 * entries and headings below and recomputes the list's bottom. Refresh then settles visibility and
 * task lines from the current quest states. RelayoutPane is the one gateway to the pane's own
 * layout, and holds requests back while a rebuild runs.
 */
#include "ui/windows/battle/CBattleJournalWindow.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIScrollablePane.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/BattleCaptionStyle.h"
#include "units/hero/CHero.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using JournalHandler = C2FuncPostHFSpec<CBattleJournalWindow>;

constexpr int32_t kJournalSound = 4;
// Height a chapter heading takes above its first group. It must equal the 26 + 14 that
// AddQuestGroup adds to the list bottom, because GetChapterTop and MoveToFinished add or take away
// the same room.
constexpr int32_t kJournalHeadingRoom = 40;
constexpr int32_t kJournalIconSize = 38;
constexpr uint32_t kJournalPlace = 17;
constexpr uint32_t kJournalSelectedTab = 9;
constexpr uint32_t kJournalPropertyPaneBackground = 201;
constexpr uint32_t kJournalPropertyNotToggled = 104;
constexpr uint32_t kJournalSkillTooltipColour = 0xFFFFFFFFu;
constexpr const char16_t* kJournalSeparator = u"UI\\Journal\\Elvalaszto_csik.tga";
// Indexed directly by a loot item's rarity, 0 to 2, so the order matters. AddRewardIcons handles
// values outside that range before it reads the array.
constexpr const char16_t* kJournalRarityKeys[] = {u"Battle.GUI.Journal.Reward.Artifact_Normal",
                                                  u"Battle.GUI.Journal.Reward.Artifact_Magic",
                                                  u"Battle.GUI.Journal.Reward.Artifact_Rare"};
// Quest states.
constexpr int32_t kQuestActive = 1;
// The states from kQuestActive to kQuestFailed are compared with task states as well as quest
// states.
constexpr int32_t kQuestCompleted = 2;
constexpr int32_t kQuestFailed = 3;
// Lies just past the range IsTaskShown accepts, so a task in this state gets no line. A listed
// quest that reaches it loses its whole group in UpdateQuestGroup.
constexpr int32_t kQuestHidden = 4;

// Null when no profile is found, so callers check the result. It is looked up anew on each call
// and not kept in the window.
CQuestManager* JournalQuests()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? profile->QuestManager : nullptr;
}

CHero* JournalHero()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}

void JournalSound()
{
    if (CAudioManager* audio = CAudioManager::GetCurrent())
        audio->PlayPreloadedSound(kJournalSound);
}

// The same key is stored in a group, compared in FindQuestEntry and passed to the quest manager's
// FindQuest, so it must stay the hash the manager uses. An id without a buffer hashes as an empty
// string.
uint32_t JournalKeyOf(const C2String& id)
{
    return HashNameLower(id.GetBuffer() != nullptr ? id.GetBuffer() : u"");
}

// Turns a null buffer into an empty string. The pointer belongs to the argument, so a formatted or
// translated string has to stay in a local, or in the same full expression, for as long as the
// result is read.
const char16_t* Units(const C2String& text)
{
    return text.GetBuffer() != nullptr ? text.GetBuffer() : u"";
}

// Chapter 2, for example, looks up "Battle.GUI.Journal.Chapter2.name".
C2String ChapterText(int32_t chapter)
{
    C2String key;
    key.Format(u"Battle.GUI.Journal.Chapter%d.name", chapter);
    return C2String(GetText(Units(key)));
}

bool IsTaskShown(int32_t state)
{
    return state >= kQuestActive && state <= kQuestFailed;
}

// C2Rect takes edges, not a size: RectAt(30, 140, 420, 660) gives the corners (30, 140) and (450,
// 800).
C2Rect RectAt(int32_t x, int32_t y, int32_t width, int32_t height)
{
    return C2Rect(x, y, x + width, y + height);
}

SIconLabelStyle TabStyle(int32_t weight, int32_t colour)
{
    return BattleCaptionStyle(11, weight, colour);
}

// One stem names three image files: a stem ending in "SkillTree_ikon" loads
// "SkillTree_ikon_idle.tga", "SkillTree_ikon_rollover.tga" and "SkillTree_ikon_pressed.tga".
void SetStems(C2UIIcon& icon, const C2String& stem)
{
    const C2String idle = stem + u"_idle.tga";
    const C2String rollover = stem + u"_rollover.tga";
    const C2String pressed = stem + u"_pressed.tga";
    icon.SetIconImages(Units(idle), Units(rollover), Units(pressed), false);
}
} // namespace

// Builds the fixed controls only. Quest groups are added later, by OnShow or by a quest event, so
// the window can be constructed before any profile exists.
CBattleJournalWindow::CBattleJournalWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    CEventHandler::Register(this, E2EVENT_QUEST_TASKS_CHANGED);
    CEventHandler::Register(this, E2EVENT_QUEST_TRACKING_CHANGED);
    CEventHandler::Register(this, E2EVENT_INVENTORY_CHANGED);
    SetWindowGroup(0);

    auto* background = new C2UIImage();
    AddElement(background, kBackground);
    background->SetRect(RectAt(0, 0, 480, 860));
    background->SetImage(u"UI\\Journal\\Journal_hatter.tga", false);
    auto* icon = new C2UIImage();
    AddElement(icon, kIcon);
    icon->SetRect(C2Rect(13, 14, 47, 48));
    icon->SetImage(u"UI\\Alap_UI\\ikonok\\ablak_ikonok\\Journal_ikon_idle.tga", false);
    auto* title = new C2UIText();
    AddElement(title, kTitle);
    title->SetRect(C2Rect(130, 10, 350, 50));
    title->SetFont(20, 0, 1, 3);
    title->SetAlignment(12);
    title->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(142));
    auto* close = new C2UIIcon(false);
    AddElement(close, kClose);
    close->SetRect(C2Rect(432, 12, 468, 48));
    close->SetIconImages(u"UI\\Alap_UI\\ikonok\\Close_ikon_idle.tga", u"UI\\Alap_UI\\ikonok\\Close_ikon_rollover.tga",
                         u"UI\\Alap_UI\\ikonok\\Close_ikon_pressed.tga", false);
    close->SetTooltip(36, 20, nullptr);
    close->SetMessageHandler(UIMSG_LEFT_CLICK, new JournalHandler(this, &CBattleJournalWindow::OnCloseClicked));
    // The gamepad layout's close glyph (4), tab glyphs (6, 7) and pane
    // buttons are not built with the mouse and keyboard layout.
    const C2Rect tabRects[] = {C2Rect(20, 90, 240, 128), C2Rect(243, 90, 463, 128)};
    // The tab's index is computed as kActiveTab + tab, so kFinishedTab has to follow kActiveTab
    // directly.
    for (uint32_t tab = 0; tab < 2; ++tab)
    {
        auto* icon = new C2UIIcon(false);
        AddElement(icon, kActiveTab + tab);
        icon->SetRect(tabRects[tab]);
        icon->SetIconImagesWithOverlay(u"UI\\Alap_UI\\ikonok\\Feliratos_tab_ikon_nagy_idle.tga",
                                       u"UI\\Alap_UI\\ikonok\\Feliratos_tab_ikon_nagy_rollover.tga",
                                       u"UI\\Alap_UI\\ikonok\\Feliratos_tab_ikon_nagy_pressed.tga",
                                       u"UI\\Alap_UI\\ikonok\\Feliratos_tab_ikon_nagy_in.tga", false);
        icon->SetLabelStyle(TabStyle(2, 153));
        icon->SetRolloverLabelStyle(TabStyle(4, 154));
        icon->SetPressedLabelStyle(TabStyle(2, 155));
        icon->SetOverlayLabelStyle(TabStyle(4, 156));
        icon->SetTooltip(36, 20, nullptr);
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, new JournalHandler(this, &CBattleJournalWindow::OnTabClicked));
    }
    auto* pane = new C2UIScrollablePane();
    AddElement(pane, kPane);
    pane->SetRect(RectAt(30, 140, 420, 660));
    pane->SetProperty(kJournalPropertyPaneBackground, 0.0f, u"UI\\Journal\\scrollable_back.tga", 0);
    // Each chapter gets a heading and a separator for each of the two lists, built once and kept
    // for the window's life. Rebuilding a list only moves and shows them, while the elements of
    // quest groups come and go.
    for (int32_t chapter = 1; chapter <= 3; ++chapter)
    {
        for (bool active : {true, false})
        {
            auto* heading = new C2UIText();
            AddElement(heading, HeadingIndex(chapter, active));
            heading->SetRect(RectAt(15, 0, 390, 20));
            heading->SetFont(15, 0, 1, 3);
            heading->SetAlignment(12);
            heading->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(144));
            heading->SetTooltip(17, 33, nullptr);
            pane->AddContent(heading, true);
            heading->SetVisible(false);
            auto* separator = new C2UIImage();
            AddElement(separator, SeparatorIndex(chapter, active));
            separator->SetRect(RectAt(15, 26, 390, 4));
            separator->SetImage(kJournalSeparator, false);
            pane->AddContent(separator, true);
            separator->SetVisible(false);
        }
    }
    m_nTab = 0;
    m_Groups.Clear();
    // Has to run after the pane and headings exist: it returns early without a pane, and it is
    // what sets the list bottoms and the next free index. ApplyTexts comes after it because it
    // ends in a Refresh that reads the groups.
    ClearQuests();
    ApplyTexts();
    Hide();
    SetAnchor(9);
    SetPosition(0.0f, 60.0f);
}

CBattleJournalWindow::~CBattleJournalWindow()
{
    ClearQuests();
}

C2UIScrollablePane* CBattleJournalWindow::GetPane() const
{
    return dynamic_cast<C2UIScrollablePane*>(ElementAt(kPane));
}

// Finds one element of a group by its offset within the group's index block. Within the recorded
// range the stored element id decides, and a stored 0 means the group has no such element, as with
// the gold line of a quest that gives no gold. Many offsets are normally empty, so callers must
// accept null.
C2UIElement* CBattleJournalWindow::GroupElement(const SJournalQuest& group, int32_t offset) const
{
    const int64_t slot = int64_t{group.firstIndex} + offset - kFirstGroupIndex;
    if (GetManager() != nullptr && slot >= 0 && slot < static_cast<int64_t>(m_GroupElementIds.size()))
    {
        // Ids are never reused: an element removed since is not found.
        const uint32_t id = m_GroupElementIds[static_cast<size_t>(slot)];
        return id != 0 ? FindElement(id) : nullptr;
    }
    // Reached when the window has no manager or the slot lies outside the recorded ids; the
    // element is then looked up by its index.
    return ElementAt(static_cast<uint32_t>(group.firstIndex + offset));
}

CQuest* CBattleJournalWindow::FindQuest(uint32_t questKey) const
{
    CQuestManager* quests = JournalQuests();
    return quests != nullptr ? quests->FindQuest(questKey) : nullptr;
}

// Gives the chapter used for layout, always 1 to 3: a quest chapter of 0 counts as 1, and 7 counts
// as 3. A null quest counts as 3, and ShiftList then moves no heading, since no chapter follows
// the third.
int32_t CBattleJournalWindow::LayoutChapter(const CQuest* quest)
{
    // A chapter outside 1 to 3 (from a quest file) would name a heading
    // index of another control.
    if (quest == nullptr)
        return 3;
    return std::clamp(quest->GetChapter(), 1, 3);
}

// Leaves the journal empty. The next OnShow sees no groups and fills it again, unless a quest
// event has done so earlier.
void CBattleJournalWindow::OnReset()
{
    ClearQuests();
}

bool CBattleJournalWindow::OnEscape()
{
    Hide();
    return true;
}

void CBattleJournalWindow::OnCloseClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
}

// Sets every fixed caption again from the text table. Reward labels need their own pass over
// m_Groups because they are created per quest and sit at varying indices.
void CBattleJournalWindow::ApplyTexts()
{
    auto setText = [this](uint32_t index, const char16_t* text) {
        if (C2UIElement* element = ElementAt(index))
            element->SetProperty(UIProp::Text, 0.0f, text, 0);
    };
    setText(kTitle, GetText(u"Battle.GUI.Journal.title"));
    setText(kActiveTab, GetText(u"Battle.GUI.Journal.active.label"));
    setText(kFinishedTab, GetText(u"Battle.GUI.Journal.finished.label"));
    for (int32_t chapter = 1; chapter <= 3; ++chapter)
    {
        const C2String text = ChapterText(chapter);
        setText(HeadingIndex(chapter, true), Units(text));
        setText(HeadingIndex(chapter, false), Units(text));
    }
    for (const auto& entry : m_Groups)
    {
        if (C2UIElement* label = GroupElement(entry.second, kGroupRewardLabel))
        {
            label->SetProperty(UIProp::Text, 0.0f, GetText(u"Battle.GUI.Journal.Reward.label"), 0);
            label->SetProperty(UIProp::TooltipText, 0.0f, GetText(u"Battle.GUI.Journal.Reward.popup"), 0);
        }
    }
    Refresh();
}

void CBattleJournalWindow::OnShow()
{
    // Groups survive hiding, so entries the player opened are still open on the next show. An
    // empty journal is filled here, and one that stayed empty for want of a profile gets another
    // try.
    if (m_Groups.GetCount() == 0)
    {
        ClearQuests();
        AddAllQuests();
    }
    Refresh();
    JournalSound();
}

void CBattleJournalWindow::OnHide()
{
    JournalSound();
}

// An inventory change only refreshes what is listed. A task or tracking change rebuilds both
// lists, and since new groups start collapsed, every opened entry is closed by it.
void CBattleJournalWindow::OnEvent(E2Event event, uint64_t, void*)
{
    if (event == E2EVENT_INVENTORY_CHANGED)
    {
        Refresh();
        return;
    }
    if (event == E2EVENT_QUEST_TASKS_CHANGED || event == E2EVENT_QUEST_TRACKING_CHANGED)
    {
        ClearQuests();
        AddAllQuests();
        Refresh();
    }
}

// Removes the elements of a single group and leaves a gap in the indices. ClearQuests empties the
// whole journal in one go instead. The caller must have taken the group's height beforehand, as it
// can't be measured once the title and separator are gone.
void CBattleJournalWindow::RemoveGroupElements(const SJournalQuest& group)
{
    C2UIScrollablePane* pane = GetPane();
    for (int32_t offset = 0; offset < kGroupSize; ++offset)
    {
        C2UIElement* element = GroupElement(group, offset);
        if (element == nullptr)
            continue;
        // The pane holds the element as content besides the window's own list, so it is taken out
        // of the pane before the window removes it.
        if (pane != nullptr)
            pane->RemoveChild(element);
        RemoveElement(static_cast<uint32_t>(group.firstIndex + offset));
    }
    // The ids are zeroed only after the loop above has used them to find the elements. From then
    // on GroupElement returns null for these slots.
    for (int32_t offset = 0; offset < kGroupSize; ++offset)
    {
        const int64_t slot = int64_t{group.firstIndex} + offset - kFirstGroupIndex;
        if (slot >= 0 && slot < static_cast<int64_t>(m_GroupElementIds.size()))
            m_GroupElementIds[static_cast<size_t>(slot)] = 0;
    }
}

// Puts a heading or separator at an absolute position and leaves it hidden. Later moves are
// relative, so this known starting point is what makes them land correctly.
void CBattleJournalWindow::PlaceInPane(uint32_t index, int32_t x, int32_t y)
{
    C2UIScrollablePane* pane = GetPane();
    C2UIElement* element = ElementAt(index);
    if (pane == nullptr || element == nullptr)
        return;
    pane->RemoveChild(element);
    element->SetVisible(false);
    element->MoveTo(C2Point(x, y), kJournalPlace);
    pane->AddContent(element, true);
}

// Empties both lists and returns every counter and heading to its starting state. Without a pane
// it does nothing, and the groups stay.
void CBattleJournalWindow::ClearQuests()
{
    if (GetPane() == nullptr)
        return;
    // Every group's elements go in one removal: one by one, each would shift
    // the window's elements behind it.
    std::vector<C2UIElement*> doomed;
    doomed.reserve(static_cast<size_t>(m_Groups.GetCount()) * kGroupSize);
    for (const auto& entry : m_Groups)
    {
        for (int32_t offset = 0; offset < kGroupSize; ++offset)
        {
            if (C2UIElement* element = GroupElement(entry.second, offset))
                doomed.push_back(element);
        }
    }
    RemoveElements(doomed);
    m_GroupElementIds.clear();
    m_Groups.Clear();
    // Indices start over here, which is possible only because all groups went at once.
    // RemoveQuestGroup never gives its block back.
    m_nNextFirstIndex = kFirstGroupIndex;
    m_nActiveBottom = kListTop;
    m_nFinishedBottom = kListTop;
    // The new list is placed from the pane's top: a scroll kept from the old
    // one would be taken back from part of the new list only, at its first
    // layout, leaving those entries off by the old scroll.
    if (C2UIScrollablePane* pane = GetPane())
        pane->ResetScroll();
    for (int32_t chapter = 1; chapter <= 3; ++chapter)
    {
        for (bool active : {true, false})
        {
            // Headings wait at y 0 and separators at y 26, so moving both by a list's bottom puts
            // the pair in place with the right spacing.
            PlaceInPane(HeadingIndex(chapter, active), 15, 0);
            PlaceInPane(SeparatorIndex(chapter, active), 15, 26);
        }
    }
}

// Appends a group for every quest that qualifies and expects empty lists, so ClearQuests comes
// first; otherwise quests would be listed twice. Both callers follow it with Refresh, which sets
// the track boxes.
void CBattleJournalWindow::AddAllQuests()
{
    CQuestManager* quests = JournalQuests();
    if (quests == nullptr)
        return;
    // Each list is filled chapter by chapter, keeping the list's order within
    // a chapter: a quest of a lower chapter after a higher one would land
    // below the higher chapter's heading with no heading of its own.
    const A2Array<CQuest*> list = quests->GetQuests();
    C2UIScrollablePane* pane = GetPane();
    // Remembers whether this call switched deferral on. Only that call switches it off and runs
    // the pending layout, so a nested call can't end the deferral too early.
    const bool outer = !m_bDeferRelayout;
    m_bDeferRelayout = true;
    if (pane != nullptr)
        pane->BeginContentBatch();
    for (int32_t chapter = 1; chapter <= 3; ++chapter)
        for (CQuest* quest : list)
            if (quest != nullptr && LayoutChapter(quest) == chapter)
                AddQuestGroup(JournalKeyOf(quest->GetId()));
    if (pane != nullptr)
        pane->EndContentBatch();
    if (!outer)
        return;
    // The flag must be cleared before RelayoutPane is called, or the call would only mark itself
    // as pending again. Twenty new quests thus cost one layout here rather than at least twenty.
    m_bDeferRelayout = false;
    if (m_bRelayoutPending)
        RelayoutPane();
}

void CBattleJournalWindow::MoveElementBy(C2UIElement* element, int32_t dy)
{
    if (element != nullptr && dy != 0)
        element->Move(0.0f, static_cast<float>(dy));
}

// Adds an element to the window and the pane, and records its id so that GroupElement can find it.
// The index is the group's first index plus a kGroup offset.
void CBattleJournalWindow::AddGroupElement(C2UIElement* element, int32_t index, const C2Rect& rect)
{
    AddElement(element, static_cast<uint32_t>(index));
    if (index >= kFirstGroupIndex)
    {
        const size_t slot = static_cast<size_t>(index - kFirstGroupIndex);
        // Offsets may be filled with gaps between them. The slots skipped are set to 0, which
        // GroupElement reads as no element.
        if (m_GroupElementIds.size() <= slot)
            m_GroupElementIds.resize(slot + 1, 0);
        m_GroupElementIds[slot] = element->GetElementId();
    }
    element->SetRect(rect);
    if (C2UIScrollablePane* pane = GetPane())
        pane->AddContent(element, true);
}

// Fills at most two reward slots, first from the quest's fixed rewards, then from its random loot.
// XP and gold take no slot, as AddQuestGroup writes them as text. The limit of two matches the
// range that ToggleExpanded shows and hides.
int32_t CBattleJournalWindow::AddRewardIcons(CQuest& quest, int32_t firstIndex, int32_t x, int32_t y)
{
    int32_t count = 0;
    // Places an element in the next free slot and advances both the slot and x. With x at 100 the
    // first icon starts at 105 and the next at 158, since a step is 38 + 15. A reward that turns
    // out to be unusable must break off before this call, or it would use up a slot.
    auto place = [&](C2UIElement* element) {
        AddGroupElement(element, firstIndex + kGroupFirstReward + count,
                        RectAt(x + 5, y - 9, kJournalIconSize, kJournalIconSize));
        element->SetTooltip(36, 20, nullptr);
        x += kJournalIconSize + 15;
        ++count;
    };
    auto pointIcon = [&](const char16_t* stem, const char16_t* tooltipKey, int32_t value) {
        auto* icon = new C2UIIcon(false);
        place(icon);
        SetStems(*icon, C2String(stem));
        const C2String tooltip = FormatText(C2String(GetText(tooltipKey)), value);
        icon->SetProperty(UIProp::TooltipText, 0.0f, Units(tooltip), 0);
        C2String number;
        number.Format(u"%d", value);
        SIconLabelStyle style;
        style.fontSize = 13;
        style.fontWeight = 2;
        style.shadowColour = 0xFF000000u;
        style.fontIndex = 1;
        style.textColour = GetNamedColor(143);
        style.anchorFlags = 34;
        // All four states share one style, so the number looks the same when the icon is hovered
        // or pressed.
        icon->SetLabelStyle(style);
        icon->SetRolloverLabelStyle(style);
        icon->SetPressedLabelStyle(style);
        icon->SetOverlayLabelStyle(style);
        icon->SetProperty(UIProp::Text, 0.0f, Units(number), 0);
    };
    for (const SQuestReward& reward : quest.GetRewards())
    {
        if (count >= 2)
            return count;
        switch (reward.type)
        {
        case QUEST_REWARD_SPECIFICITEM: {
            // A look only: the item takes no entity id.
            std::unique_ptr<CArtifact> item(CArtifact::CreateUnregistered(static_cast<uint32_t>(reward.value)));
            // An item that can't be created takes no slot, which leaves room for the next reward.
            if (item == nullptr)
                break;
            auto* icon = new C2UIIcon(false);
            place(icon);
            const SArtifactProperties* properties = item->GetProperties();
            if (properties != nullptr && properties->icon.GetLength() > 0)
                SetStems(*icon, C2String(u"UI\\Artifacts\\") + properties->icon);
            else
                icon->SetIconImages(u"", u"", u"", false);
            const C2String tooltip = item->BuildTooltip(JournalHero(), 0xFFFFFFFFu, nullptr);
            icon->SetProperty(UIProp::TooltipText, 0.0f, Units(tooltip), 0);
            break;
        }
        case QUEST_REWARD_ABILITYPOINT:
            pointIcon(u"UI\\Alap_UI\\ikonok\\ablak_ikonok\\CharacterSheet_ikon",
                      u"Battle.GUI.Journal.Reward.AbilityPoint", reward.value);
            break;
        case QUEST_REWARD_SKILLPOINT:
            pointIcon(u"UI\\Alap_UI\\ikonok\\ablak_ikonok\\SkillTree_ikon", u"Battle.GUI.Journal.Reward.SkillPoint",
                      reward.value);
            break;
        case QUEST_REWARD_VIRAVEZESKILLPOINT:
            pointIcon(u"UI\\Alap_UI\\bal_felso\\Companion_portre", u"Battle.GUI.Journal.Reward.CompanionSkillPoint",
                      reward.value);
            break;
        case QUEST_REWARD_SKILL: {
            CMainCore* core = CMainCore::FindInstance();
            const C2SkillMap* skills = core != nullptr ? core->GetSkillMap() : nullptr;
            const C2Skill* skill =
                skills != nullptr ? skills->objects.FindValue(static_cast<uint32_t>(reward.value)) : nullptr;
            if (skill == nullptr)
                break;
            auto* icon = new C2UIIcon(false);
            place(icon);
            SetStems(*icon, C2String(u"UI\\spells\\") + skill->name);
            const C2String tooltip = skill->BuildTooltip(JournalHero(), 0, false, kJournalSkillTooltipColour);
            icon->SetProperty(UIProp::TooltipText, 0.0f, Units(tooltip), 0);
            break;
        }
        default:
            // RandomItem and the unknown kinds take a slot without an icon.
            if (reward.type == QUEST_REWARD_RANDOMITEM || reward.type > QUEST_REWARD_UNKNOWN)
                ++count;
            break;
        }
    }
    for (const SLootItem& loot : quest.GetRewardLoot())
    {
        if (count >= 2)
            break;
        auto* image = new C2UIImage();
        place(image);
        image->SetImage(u"UI\\Journal\\Reward_RandomArtifact.tga", false);
        // The range check guards the array: rarity 1 gives the magic text, while -1 or 3 falls
        // back to the general random text.
        const char16_t* rarityKey = loot.rarity >= 0 && loot.rarity < 3 ? kJournalRarityKeys[loot.rarity]
                                                                        : u"Battle.GUI.Journal.Reward.Artifact_Random";
        const C2String tooltip =
            FormatText(C2String(GetText(u"Battle.GUI.Journal.Reward.RandomArtifact")), C2String(GetText(rarityKey)));
        image->SetProperty(UIProp::TooltipText, 0.0f, Units(tooltip), 0);
    }
    return count;
}

// Builds every element of one quest below the current end of its list, laid out as if open, then
// lets ShowNewGroupCollapsed close it. Only active and completed quests get a group. Calls must
// come in ascending chapter order within a list, as AddAllQuests makes them, because a heading is
// placed only when the chapter is higher than any listed so far.
void CBattleJournalWindow::AddQuestGroup(uint32_t questKey)
{
    CQuest* quest = FindQuest(questKey);
    if (quest == nullptr || (quest->GetState() != kQuestActive && quest->GetState() != kQuestCompleted))
        return;
    // A journal that took every index stops adding groups.
    if (m_nNextFirstIndex + kGroupSize - 1 > 0xFFFF)
        return;
    const bool active = quest->GetState() == kQuestActive;
    const int32_t chapter = LayoutChapter(quest);
    const int32_t first = m_nNextFirstIndex;
    int32_t x = 25;
    int32_t y = ListBottom(active);
    A2Array<int32_t> chapters;
    GetListChapters(chapters, active);
    // The array is sorted, so its last entry is the highest chapter. The new quest isn't in
    // m_Groups yet and doesn't count; in an empty list the 0 makes any chapter the first of its
    // kind.
    const int32_t highest = chapters.GetCount() > 0 ? chapters[chapters.GetCount() - 1] : 0;
    if (chapter > highest)
    {
        // The pair still waits at y 0 and 26, so y works as an offset. With a list bottom of 100
        // the heading lands at 100, its separator at 126, and the first group starts at 140.
        for (uint32_t index : {HeadingIndex(chapter, active), SeparatorIndex(chapter, active)})
        {
            if (C2UIElement* element = ElementAt(index))
            {
                element->SetVisible(true);
                MoveElementBy(element, y);
            }
        }
        ListBottom(active) += 26;
        ListBottom(active) += 14;
        y += kJournalHeadingRoom;
    }
    const int32_t groupTop = ListBottom(active);

    auto* title = new C2UIText();
    AddGroupElement(title, first + kGroupTitle, RectAt(x + 25, y, 350, 20));
    title->SetFont(12, 0, 1, 3);
    title->SetAlignment(9);
    title->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(141));
    title->SetTooltip(9, 10, nullptr);
    title->SetProperty(UIProp::Text, 0.0f, GetText(Units(quest->GetNameTextKey())), 0);
    title->SetMessageHandler(UIMSG_LEFT_CLICK, new JournalHandler(this, &CBattleJournalWindow::OnQuestTitleClicked));

    auto* track = new C2UICheckBox();
    AddGroupElement(track, first + kGroupTrack, RectAt(x, y, 20, 20));
    track->SetFont(12, 1, 0, 0);
    track->SetCheckedImage(u"UI\\common\\options\\Marker_teli.tga");
    track->SetUncheckedImage(u"UI\\common\\options\\Marker_ures.tga");
    track->SetTooltip(36, 20, nullptr);
    track->SetVisible(active);
    track->SetMessageHandler(UIMSG_VALUE_CHANGED, new JournalHandler(this, &CBattleJournalWindow::OnTrackToggled));
    y += 25;

    auto* description = new C2UITextBox(1);
    // The box is made 1000 high as spare room, and the lines below follow the measured text
    // instead. With the title at 140 the description starts at 165; text 45 high puts the first
    // task at 220.
    AddGroupElement(description, first + kGroupDescription, RectAt(x, y, 370, 1000));
    description->SetFont(11, 3, 0, 3);
    description->SetAlignment(17);
    description->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(143));
    description->SetProperty(UIProp::Text, 0.0f, GetText(Units(quest->GetDescTextKey())), 0);
    y += description->MeasureTextHeight(0, -1, true) + 10;

    const A2Array<SQuestTask>& tasks = quest->GetTasks();
    const int32_t shownTasks = std::min(tasks.GetCount(), kMaxTasks);
    // Every task up to kMaxTasks gets a box whatever its state, so offset kGroupFirstTask + i
    // always belongs to task i. LayoutExpandedGroup later hides those that should not show.
    for (int32_t i = 0; i < shownTasks; ++i)
    {
        auto* task = new C2UICheckBox();
        AddGroupElement(task, first + kGroupFirstTask + i, RectAt(x + 15, y + 25 * i, 300, 17));
        task->SetFont(11, 3, 1, 3);
        task->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(143));
        task->SetProperty(kJournalPropertyNotToggled, 0.0f, nullptr, 0);
        task->SetCheckValue(tasks[i].state == kQuestCompleted ? 1 : 0);
        task->SetCheckLabel(Units(quest->GetText(tasks[i].id)));
    }
    y += 25 * shownTasks + 10;

    if (quest->GetRewards().GetCount() > 0 || quest->GetRewardLoot().GetCount() > 0)
    {
        auto* label = new C2UIText();
        AddGroupElement(label, first + kGroupRewardLabel, RectAt(x, y, 90, 20));
        label->SetFont(11, 3, 1, 3);
        label->SetAlignment(9);
        label->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(143));
        label->SetTooltip(36, 20, nullptr);
        label->SetProperty(UIProp::Text, 0.0f, GetText(u"Battle.GUI.Journal.Reward.label"), 0);
        label->SetProperty(UIProp::TooltipText, 0.0f, GetText(u"Battle.GUI.Journal.Reward.popup"), 0);
        // The icons start after whatever text precedes them. With x at 25 that is 25 without XP or
        // gold, 175 with XP alone and 241 with gold, whose amount and coin keep fixed columns even
        // when there is no XP.
        int32_t iconX = x;
        int32_t xp = 0;
        int32_t gold = 0;
        for (const SQuestReward& reward : quest->GetRewards())
        {
            if (reward.type == QUEST_REWARD_XP)
                xp = reward.value;
            else if (reward.type == QUEST_REWARD_GOLD)
                gold = reward.value;
        }
        if (xp != 0)
        {
            auto* text = new C2UIText();
            AddGroupElement(text, first + kGroupXP, RectAt(x + 90, y, 60, 20));
            text->SetFont(11, 3, 1, 3);
            text->SetAlignment(10);
            text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(143));
            C2String value;
            value.Format(u"%d ", xp);
            value += GetText(u"Battle.GUI.Journal.XP.Label");
            text->SetProperty(UIProp::Text, 0.0f, Units(value), 0);
            iconX = x + 150;
        }
        if (gold != 0)
        {
            auto* text = new C2UIText();
            AddGroupElement(text, first + kGroupGold, RectAt(x + 150, y, 50, 20));
            text->SetFont(11, 3, 1, 3);
            text->SetAlignment(10);
            text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(143));
            C2String value;
            value.Format(u"%d", gold);
            text->SetProperty(UIProp::Text, 0.0f, Units(value), 0);
            auto* coin = new C2UIImage();
            AddGroupElement(coin, first + kGroupCoin, RectAt(x + 200, y + 3, 16, 16));
            coin->SetImage(u"UI\\Inventory\\Arany_kep.tga", false);
            iconX = x + 216;
        }
        AddRewardIcons(*quest, first, iconX, y);
    }
    // The reward line's height is added even for a quest without rewards. Closing or opening the
    // group moves the separator to fit afterwards.
    y += 30;
    auto* separator = new C2UIImage();
    AddGroupElement(separator, first + kGroupSeparator, RectAt(x - 10, y, 390, 4));
    separator->SetImage(kJournalSeparator, false);

    SJournalQuest group;
    group.questKey = questKey;
    group.firstIndex = first;
    group.expanded = false;
    group.inActiveList = active;
    group.top = groupTop;
    // Stored before ShowNewGroupCollapsed runs, because its ShiftList call walks m_Groups and must
    // count this group in the new list bottom. The key is the first index, which the click
    // handlers rely on.
    m_Groups.Set(static_cast<uint32_t>(first), group);
    ListBottom(active) = y + 10;
    ShowNewGroupCollapsed(*m_Groups.Find(static_cast<uint32_t>(first)), *quest, chapter);
    // The whole block is reserved even when few of its offsets were used, so blocks never overlap.
    m_nNextFirstIndex += kGroupSize;
}

void CBattleJournalWindow::ShowNewGroupCollapsed(SJournalQuest& group, const CQuest& quest, int32_t chapter)
{
    // A new group is left as opening it, then closing it again, would leave
    // it, without laying out the open form first: only the title, the
    // tracked box and the separator can be seen, and the hidden lines and
    // rewards are laid out when the group opens (from the description down,
    // whatever their place before).
    const bool onTab = (m_nTab == 0) == group.inActiveList;
    C2UIElement* title = GroupElement(group, kGroupTitle);
    int32_t bottom = title != nullptr ? title->GetLayoutRect().bottom : 0;
    for (int32_t offset = 0; offset < kGroupSize; ++offset)
    {
        C2UIElement* element = GroupElement(group, offset);
        if (element == nullptr)
            continue;
        // The title shows even off its tab, as a closing title does; the
        // next Refresh hides it there.
        bool shown = offset == kGroupTitle;
        if (offset == kGroupTrack)
            shown = onTab && m_nTab == 0;
        else if (offset == kGroupSeparator)
            shown = onTab;
        element->SetVisible(shown);
        // The separator is left out because it is placed below this bottom. Including its old
        // position would keep the group as tall as when open.
        if (shown && offset != kGroupSeparator)
            bottom = std::max(bottom, element->GetLayoutRect().bottom);
    }
    if (title != nullptr)
        title->SetProperty(UIProp::TooltipText, 0.0f, GetText(Units(quest.GetDescTextKey())), 0);
    if (C2UIElement* separator = GroupElement(group, kGroupSeparator))
    {
        // With the title at 140 and 20 high, the separator goes to 170 wherever the open layout
        // had put it. If it is 4 high, the group measures 34 and the next one starts at 184.
        const int32_t delta = bottom + 10 - separator->GetLayoutRect().top;
        MoveElementBy(separator, delta);
        // ShiftList moves only groups whose top is greater than the one given, so this group stays
        // put. Its elements other than the separator keep their places, and the list bottom is
        // recomputed for the collapsed height.
        ShiftList(group.top, delta, group.inActiveList, chapter);
        RelayoutPane();
    }
}

CBattleJournalWindow::SJournalQuest* CBattleJournalWindow::FindQuestEntry(uint32_t questKey)
{
    for (auto& entry : m_Groups)
        if (entry.second.questKey == questKey)
            return &entry.second;
    return nullptr;
}

// Brings one group in line with its quest: drops it if hidden, moves it to the finished list if it
// has ended, then sets what is visible. The entry may be gone afterwards, so callers must look it
// up again rather than keep a pointer.
void CBattleJournalWindow::UpdateQuestGroup(int32_t firstIndex)
{
    SJournalQuest* group = m_Groups.Find(static_cast<uint32_t>(firstIndex));
    CQuest* quest = group != nullptr ? FindQuest(group->questKey) : nullptr;
    if (quest == nullptr)
        return;
    const int32_t state = quest->GetState();
    if (state == kQuestHidden)
    {
        RemoveQuestGroup(group);
        return;
    }
    if (group->inActiveList && (state == kQuestCompleted || state == kQuestFailed))
        MoveToFinished(group);
    // Evaluated after MoveToFinished, which changes inActiveList. A quest that ends while the
    // active tab is open therefore disappears from view in this same pass.
    const bool onTab = (m_nTab == 0) == group->inActiveList;
    for (int32_t offset = 0; offset < kGroupSize; ++offset)
    {
        C2UIElement* element = GroupElement(*group, offset);
        if (element == nullptr)
            continue;
        bool shown = false;
        if (onTab)
        {
            if (offset == kGroupTitle || offset == kGroupSeparator)
                shown = true;
            else if (offset == kGroupTrack)
                shown = m_nTab == 0;
            else
                shown = group->expanded;
        }
        element->SetVisible(shown);
    }
    if (group->expanded && onTab)
        LayoutExpandedGroup(group, quest);
}

// Stacks the visible task lines under the description and moves the reward line and separator up
// or down to meet them. Running it again with unchanged tasks gives a delta of 0, so Refresh can
// call it freely.
void CBattleJournalWindow::LayoutExpandedGroup(SJournalQuest* group, CQuest* quest)
{
    C2UIElement* description = group != nullptr ? GroupElement(*group, kGroupDescription) : nullptr;
    if (quest == nullptr || description == nullptr)
        return;
    int32_t x = description->GetLayoutRect().left;
    int32_t y = description->GetLayoutRect().bottom + 8;
    const A2Array<SQuestTask>& tasks = quest->GetTasks();
    for (int32_t i = 0; i < kMaxTasks && i < tasks.GetCount(); ++i)
    {
        C2UIElement* task = GroupElement(*group, kGroupFirstTask + i);
        if (task == nullptr)
            continue;
        // A hidden task takes no height. With the description ending at 200 and the second of
        // three tasks hidden, the lines sit at 208 and 233, and the rewards follow at 258.
        if (!IsTaskShown(tasks[i].state))
        {
            task->SetVisible(false);
            continue;
        }
        task->SetVisible(true);
        task->SetCheckValue(tasks[i].state == kQuestCompleted ? 1 : 0);
        task->SetCheckLabel(Units(quest->GetText(tasks[i].id)));
        task->MoveTo(C2Point(x, y), kJournalPlace);
        y += 25;
    }
    // The first element present below the tasks serves as reference for the whole block: the
    // reward label if there is one, or the separator for a quest without rewards.
    C2UIElement* firstBelow = nullptr;
    for (int32_t offset = kGroupRewardLabel; offset <= kGroupSeparator && firstBelow == nullptr; ++offset)
        firstBelow = GroupElement(*group, offset);
    if (firstBelow == nullptr)
        return;
    // If the block starts at 300 and the tasks end at 258, the delta is -42. The reward line, the
    // separator and the groups further down all move by the same amount, which keeps their
    // spacing.
    const int32_t delta = y - firstBelow->GetLayoutRect().top;
    for (int32_t offset = kGroupRewardLabel; offset <= kGroupSeparator; ++offset)
        MoveElementBy(GroupElement(*group, offset), delta);
    ShiftList(group->top, delta, group->inActiveList, LayoutChapter(quest));
}

// Opens or closes an entry and moves everything below it. OnQuestTitleClicked calls Refresh next,
// which fits the task lines exactly through LayoutExpandedGroup; here they are only shown or
// hidden where they stand.
void CBattleJournalWindow::ToggleExpanded(SJournalQuest* group)
{
    if (group == nullptr)
        return;
    group->expanded = !group->expanded;
    CQuest* quest = FindQuest(group->questKey);
    C2UIElement* title = GroupElement(*group, kGroupTitle);
    int32_t bottom = title != nullptr ? title->GetLayoutRect().bottom : 0;
    for (int32_t offset = 0; offset <= kGroupFirstReward + 1; ++offset)
    {
        C2UIElement* element = GroupElement(*group, offset);
        if (element == nullptr)
            continue;
        bool shown = offset == kGroupTitle || offset == kGroupTrack;
        if (group->expanded && !shown)
        {
            shown = true;
            const int32_t task = offset - kGroupFirstTask;
            if (task >= 0 && task < kMaxTasks && quest != nullptr && task < quest->GetTasks().GetCount())
                shown = IsTaskShown(quest->GetTasks()[task].state);
        }
        // The track box keeps the visibility it already had, so opening a finished quest doesn't
        // bring it up.
        if (offset == kGroupTrack)
            shown = element->IsVisible();
        element->SetVisible(shown);
        if (shown)
            bottom = std::max(bottom, element->GetLayoutRect().bottom);
    }
    if (title != nullptr)
    {
        // The description serves as the title's tooltip while the entry is closed. Once open it is
        // readable in the entry itself, so the tooltip is emptied.
        const C2String tooltip =
            group->expanded || quest == nullptr ? C2String() : C2String(GetText(Units(quest->GetDescTextKey())));
        title->SetProperty(UIProp::TooltipText, 0.0f, Units(tooltip), 0);
    }
    if (C2UIElement* separator = GroupElement(*group, kGroupSeparator))
    {
        // Measured from the lowest visible element. If a closing entry's title ends at 120 and its
        // separator stands at 300, the delta is -170 and the entries below rise by 170.
        const int32_t delta = bottom + 10 - separator->GetLayoutRect().top;
        MoveElementBy(separator, delta);
        ShiftList(group->top, delta, group->inActiveList, LayoutChapter(quest));
        RelayoutPane();
    }
}

// Moves everything below fromY in one list by delta and recomputes that list's bottom from
// scratch. For groups at 100, 144 and 188, each 34 high, a call with fromY 100 and delta 60 leaves
// the first alone, moves the others to 204 and 248, and sets the bottom to 292.
void CBattleJournalWindow::ShiftList(int32_t fromY, int32_t delta, bool activeList, int32_t chapter)
{
    int32_t bottom = kListTop;
    for (auto& entry : m_Groups)
    {
        SJournalQuest& group = entry.second;
        if (group.inActiveList != activeList)
            continue;
        // The comparison is strict so that a caller can pass the top of the very group that
        // changed size without moving it.
        if (group.top > fromY)
            MoveGroup(&group, delta);
        bottom = std::max(bottom, group.top + GetGroupHeight(&group) + 10);
    }
    ListBottom(activeList) = bottom;
    A2Array<int32_t> chapters;
    GetListChapters(chapters, activeList);
    if (chapters.GetCount() == 0)
        return;
    const int32_t highest = chapters[chapters.GetCount() - 1];
    // The heading of the given chapter stands above the change and stays. Later ones move along
    // with their groups, and the limits of 1 and 3 keep HeadingIndex on controls that exist.
    for (int32_t later = std::max(chapter + 1, 1); later <= std::min(highest, 3); ++later)
    {
        MoveElementBy(ElementAt(HeadingIndex(later, activeList)), delta);
        MoveElementBy(ElementAt(SeparatorIndex(later, activeList)), delta);
    }
}

// Spans from the title's top to the separator's bottom, hence it follows the current open or
// closed form. The 10 of spacing after a group isn't included. It gives 0 when either element is
// missing.
int32_t CBattleJournalWindow::GetGroupHeight(SJournalQuest* group) const
{
    if (group == nullptr)
        return 0;
    const C2UIElement* title = GroupElement(*group, kGroupTitle);
    const C2UIElement* separator = GroupElement(*group, kGroupSeparator);
    if (title == nullptr || separator == nullptr)
        return 0;
    return separator->GetLayoutRect().bottom - title->GetLayoutRect().top;
}

// Moves hidden elements too, so that a closed entry's lines are in the right place when it opens.
// The stored top changes together with them, as ShiftList compares tops and not element positions.
void CBattleJournalWindow::MoveGroup(SJournalQuest* group, int32_t delta)
{
    if (group == nullptr)
        return;
    group->top += delta;
    for (int32_t offset = 0; offset < kGroupSize; ++offset)
        MoveElementBy(GroupElement(*group, offset), delta);
    RelayoutPane();
}

void CBattleJournalWindow::SetGroupTop(SJournalQuest* group, int32_t y)
{
    if (group != nullptr)
        MoveGroup(group, y - group->top);
}

// Returns each chapter once, in ascending order, so callers can take the last one as the highest.
// Groups whose quest the manager no longer finds are ignored.
void CBattleJournalWindow::GetListChapters(A2Array<int32_t>& out, bool activeList) const
{
    out.Clear();
    for (const auto& entry : m_Groups)
    {
        if (entry.second.inActiveList != activeList)
            continue;
        const CQuest* quest = FindQuest(entry.second.questKey);
        if (quest == nullptr)
            continue;
        const int32_t chapter = LayoutChapter(quest);
        if (!out.Contains(chapter))
            out.InsertSorted(chapter);
    }
}

int32_t CBattleJournalWindow::CountChapterQuests(int32_t chapter, bool activeList) const
{
    int32_t count = 0;
    for (const auto& entry : m_Groups)
    {
        const CQuest* quest = entry.second.inActiveList == activeList ? FindQuest(entry.second.questKey) : nullptr;
        if (quest != nullptr && LayoutChapter(quest) == chapter)
            ++count;
    }
    return count;
}

// For a chapter followed by later ones, gives the y where the next heading begins, which is where
// that chapter's groups end. If the nearest later group has its top at 240, the result is 200.
int32_t CBattleJournalWindow::GetChapterTop(int32_t chapter, bool activeList) const
{
    int32_t top = activeList ? m_nActiveBottom : m_nFinishedBottom;
    if (JournalQuests() == nullptr)
        return top;
    for (const auto& entry : m_Groups)
    {
        const CQuest* quest = entry.second.inActiveList == activeList ? FindQuest(entry.second.questKey) : nullptr;
        if (quest != nullptr && LayoutChapter(quest) > chapter)
            top = std::min(top, entry.second.top);
    }
    return top - kJournalHeadingRoom;
}

// Moves an entry from the active to the finished list without a rebuild: the gap is closed in one,
// room is opened in the other, and the headings change when a chapter gains its first quest or
// loses its last.
void CBattleJournalWindow::MoveToFinished(SJournalQuest* group)
{
    if (group == nullptr)
        return;
    // Changed first, because the shifts and counts below go by this flag. From here on the group
    // counts as finished, though its elements still stand at their old place.
    group->inActiveList = false;
    if (C2UIElement* track = GroupElement(*group, kGroupTrack))
        track->SetVisible(false);
    const int32_t height = GetGroupHeight(group);
    const int32_t chapter = LayoutChapter(FindQuest(group->questKey));
    ShiftList(group->top, -height, true, chapter);
    // The chapter has no active quest left, so its heading goes and later chapters rise by the 40
    // it took. A later group at 240 gives y 200, is moved because 240 is greater, and ends at 200.
    if (CountChapterQuests(chapter, true) == 0)
    {
        const int32_t y = GetChapterTop(chapter, true);
        ShiftList(y, -kJournalHeadingRoom, true, chapter);
        for (uint32_t index : {HeadingIndex(chapter, true), SeparatorIndex(chapter, true)})
            if (C2UIElement* element = ElementAt(index))
                element->SetVisible(false);
    }
    int32_t d = GetChapterTop(chapter, false);
    ShiftList(d, height, false, chapter);
    // A count of 1 means this quest is the only one of its chapter here, since its flag has
    // already changed. The heading is then needed for the first time, and the group has to go
    // below it.
    if (CountChapterQuests(chapter, false) == 1)
    {
        for (uint32_t index : {HeadingIndex(chapter, false), SeparatorIndex(chapter, false)})
        {
            if (C2UIElement* element = ElementAt(index))
            {
                element->SetVisible(true);
                MoveElementBy(element, d);
            }
        }
        ShiftList(d, kJournalHeadingRoom, false, chapter);
        d += kJournalHeadingRoom;
    }
    // Comes last and works from the group's current top, since the shifts above may have moved
    // this group along with the others.
    SetGroupTop(group, d);
}

void CBattleJournalWindow::RemoveQuestGroup(SJournalQuest* group)
{
    if (group == nullptr || GetPane() == nullptr)
        return;
    // A copy, because Erase ends the entry that the pointer refers to, while its indices and top
    // are needed afterwards.
    const SJournalQuest removed = *group;
    const int32_t height = GetGroupHeight(group);
    m_Groups.Erase(static_cast<uint32_t>(removed.firstIndex));
    RemoveGroupElements(removed);
    // Runs after the erase so that the removed group no longer counts towards the list bottom or
    // the chapters present.
    ShiftList(removed.top, -height, removed.inActiveList, LayoutChapter(FindQuest(removed.questKey)));
}

void CBattleJournalWindow::RelayoutPane()
{
    if (m_bDeferRelayout)
    {
        m_bRelayoutPending = true;
        return;
    }
    m_bRelayoutPending = false;
    if (C2UIScrollablePane* pane = GetPane())
        pane->Relayout(-1, -1);
}

bool CBattleJournalWindow::IsEntryExpanded(SJournalQuest* group) const
{
    return group != nullptr && group->expanded;
}

// Shows the chapters of the current tab, marks the selected tab and updates each listed quest. It
// doesn't add groups, so a newly accepted quest appears only after a rebuild.
void CBattleJournalWindow::Refresh()
{
    const bool activeTab = m_nTab == 0;
    A2Array<int32_t> chapters;
    GetListChapters(chapters, activeTab);
    for (int32_t chapter = 1; chapter <= 3; ++chapter)
    {
        const bool listed = chapters.Contains(chapter);
        for (bool active : {true, false})
        {
            const bool shown = listed && active == activeTab;
            if (C2UIElement* heading = ElementAt(HeadingIndex(chapter, active)))
                heading->SetVisible(shown);
            if (C2UIElement* separator = ElementAt(SeparatorIndex(chapter, active)))
                separator->SetVisible(shown);
        }
    }
    if (C2UIElement* tab = ElementAt(kActiveTab))
        tab->SetProperty(UIProp::State, 0.0f, nullptr, activeTab ? kJournalSelectedTab : 0);
    if (C2UIElement* tab = ElementAt(kFinishedTab))
        tab->SetProperty(UIProp::State, 0.0f, nullptr, activeTab ? 0 : kJournalSelectedTab);
    if (CQuestManager* quests = JournalQuests())
    {
        const A2Array<CQuest*> list = quests->GetQuests();
        // Walking the quest list and not m_Groups matters here, because UpdateQuestGroup may erase
        // a group in the middle of the loop.
        for (CQuest* quest : list)
        {
            SJournalQuest* group = quest != nullptr ? FindQuestEntry(JournalKeyOf(quest->GetId())) : nullptr;
            if (group == nullptr)
                continue;
            const int32_t first = group->firstIndex;
            UpdateQuestGroup(first);
            // Looked up again because the update may have removed the group. The box is always set
            // from the quest's own tracked flag.
            if (SJournalQuest* still = m_Groups.Find(static_cast<uint32_t>(first)))
                if (C2UIElement* track = GroupElement(*still, kGroupTrack))
                    track->SetCheckValue(quest->IsTracked() ? 1 : 0);
        }
    }
    RelayoutPane();
}

void CBattleJournalWindow::OnTabClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    // The low 16 bits of the key hold the element's index in the window; AddQuestGroup keeps
    // indices within 0xFFFF to suit.
    const int32_t tab = (key & 0xFFFFu) == kActiveTab ? 0 : 1;
    if (tab == m_nTab)
        return;
    m_nTab = tab;
    JournalSound();
    // Both lists start at the same height in the pane, so the scroll position of one means nothing
    // for the other.
    if (C2UIScrollablePane* pane = GetPane())
        pane->ResetScroll();
    Refresh();
}

void CBattleJournalWindow::OnQuestTitleClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Groups are keyed by their first index, and this lookup finds them only while the title has
    // offset 0 in its block.
    ToggleExpanded(m_Groups.Find(key & 0xFFFFu));
    Refresh();
}

void CBattleJournalWindow::OnTrackToggled(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    // The track box has to sit at offset 1: for a group whose first index is 200 the box reports
    // 201, and subtracting 1 gives the key.
    const SJournalQuest* group = m_Groups.Find((key & 0xFFFFu) - 1);
    CQuest* quest = group != nullptr ? FindQuest(group->questKey) : nullptr;
    // Flips the quest's own flag rather than reading the value the box sent.
    if (quest != nullptr)
        quest->SetTracked(!quest->IsTracked());
}
