/*
 * Shows tracked quests, or the tasks of a running boss fight instead, as lines of text with a box
 * and a tick or cross. Events lead to UpdateQuest or RefreshBossfight, which compare the states
 * with those stored in the lines and choose a fade state; Relayout then sets positions and
 * visibility. Update advances the quest lines' fades and removes a quest once its lines have faded
 * out. Quest descriptions and the boss fight share one pool of control indices, so lines must be
 * removed through RemovePaneElement to give theirs back.
 */
#include "ui/windows/battle/CBattleActiveQuestWindow.h"

#include "ai/CBossfight.h"
#include "ai/CBossfightManager.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamelogic/GameEvents.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIScrollablePane.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"

#include <algorithm>

namespace
{
constexpr const char16_t* kTrackerHeadingKey = u"battle.GUI.ActiveQuest.label";
constexpr const char16_t* kTrackerBox = u"UI\\objectives\\Obj_negyzet.tga";
constexpr const char16_t* kTrackerTick = u"UI\\objectives\\pipa_anim\\quest_pipa_00.tga";
constexpr const char16_t* kTrackerFail = u"UI\\objectives\\fail_anim\\quest_fail_00.tga";
// The frame number is padded to three digits: frame 7 becomes quest_pipa_00007.tga.
constexpr const char16_t* kTrackerTickFrames = u"UI\\objectives\\pipa_anim\\quest_pipa_00%03d.tga";
constexpr const char16_t* kTrackerFailFrames = u"UI\\objectives\\fail_anim\\quest_fail_00%03d.tga";
// Both the number of frames and the rate handed to the animation, so a tick or cross plays for one
// second.
constexpr int32_t kTrackerFrames = 20;
constexpr uint32_t kTrackerPlayOnce = 0;
constexpr uint32_t kTrackerPropertyPlayMode = 162;
constexpr uint32_t kTrackerPropertyFps = 163;
constexpr uint32_t kTrackerPropertyStartOffset = 164;
constexpr uint32_t kTrackerPropertyPaneBackground = 201;
constexpr uint32_t kTrackerPropertyEffectivelyVisible = 9;
constexpr uint32_t kTrackerPlace = 17;
constexpr int32_t kTrackerLineHeight = 25;
// Quest and task states.
constexpr int32_t kQuestInactive = 0;
// These values are compared with a quest's state as well as a task's, and the rows store them to
// notice changes.
constexpr int32_t kQuestActive = 1;
constexpr int32_t kQuestCompleted = 2;
constexpr int32_t kQuestFailed = 3;
constexpr int32_t kQuestHidden = 4;
// A fight in these states is over.
constexpr int32_t kBossfightWon = 3;
constexpr int32_t kBossfightLost = 4;

float TrackerConst(int32_t id)
{
    return C2ConstArray::GetFloat(id);
}

// Elapsed over the whole, at most 1; a whole of no length is run through.
float TrackerFraction(float time, float whole)
{
    // Written as a negated comparison so that a length that is not a number lands here too. The
    // division below then has a positive divisor.
    if (!(whole > 0.0f))
        return 1.0f;
    // 250 of 1000 gives 0.25, and 1500 of 1000 gives 1, so a long frame cannot overshoot the fade.
    return std::min(time / whole, 1.0f);
}

// True while a visible animation has not reached its last frame: of 20 frames, 18 still counts as
// running and 19 does not. A null, hidden or empty animation is not running, so it cannot hold up
// a fade-out.
bool IsAnimationRunning(const C2UIElement* element)
{
    const auto* animation = dynamic_cast<const C2UIAnimatedImage*>(element);
    if (animation == nullptr || !animation->IsEffectivelyVisible())
        return false;
    const int32_t frames = animation->GetFrameIds().GetCount();
    return frames > 0 && animation->GetShownFrame() < frames - 1;
}

CCharacterProfile* TrackerProfile()
{
    return CMainCore::FindProfile();
}

// Leaves out a fight that is won or lost. OnEvent and the constructor use it to decide on the
// mode, while CurrentBossfight returns the fight in whatever state it has.
CBossfight* RunningBossfight()
{
    CCharacterProfile* profile = TrackerProfile();
    CBossfight* fight = profile != nullptr && profile->BossfightManager != nullptr
                            ? profile->BossfightManager->GetCurrentBossfight()
                            : nullptr;
    if (fight == nullptr || fight->GetState() == kBossfightWon || fight->GetState() == kBossfightLost)
        return nullptr;
    return fight;
}

CBossfight* CurrentBossfight()
{
    CCharacterProfile* profile = TrackerProfile();
    return profile != nullptr && profile->BossfightManager != nullptr ? profile->BossfightManager->GetCurrentBossfight()
                                                                      : nullptr;
}

CQuestManager* TrackerQuests()
{
    CCharacterProfile* profile = TrackerProfile();
    return profile != nullptr ? profile->QuestManager : nullptr;
}

// Hashes in lower case, so ids that differ only in case share a key. A string without a buffer is
// hashed as an empty one.
uint32_t KeyOf(const C2String& name)
{
    return HashNameLower(name.GetBuffer() != nullptr ? name.GetBuffer() : u"");
}

// This helper and the two after it accept null, because AddPaneElement returns null when no
// control index is left and the line then lacks that part.
void SetLineText(C2UIElement* element, const C2String& text)
{
    if (element != nullptr)
        element->SetProperty(UIProp::Text, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

void SetShown(C2UIElement* element, bool shown)
{
    if (element != nullptr)
        element->SetVisible(shown);
}

void PlaceAt(C2UIElement* element, int32_t x, int32_t y)
{
    if (element != nullptr)
        element->MoveTo(C2Point(x, y), kTrackerPlace);
}

// An animation's visibility changes only when it differs, so that a running
// one is not started again.
void SetAnimationShown(C2UIElement* element, bool shown)
{
    if (element == nullptr)
        return;
    float value = 0.0f;
    uint64_t visible = 0;
    // Relayout runs after many kinds of change, so the present visibility is read first; setting
    // it blindly would restart a tick on every pass.
    element->GetProperty(kTrackerPropertyEffectivelyVisible, &value, nullptr, 0, &visible);
    if ((visible != 0) != shown)
        element->SetVisible(shown);
}
} // namespace

// Applies one opacity to the parts a line has. A quest's head goes through here as well, as a line
// with just a text.
void CBattleActiveQuestWindow::SQuestTaskDescription::SetOpacity(float opacity) const
{
    for (C2UIElement* element : {m_pText, m_pBox, m_pTick, m_pFail})
        if (element != nullptr)
            element->SetProperty(UIProp::Alpha, opacity, nullptr, 0);
}

// The opacity is the cube of the elapsed share, so the line stays faint at first: halfway through
// it is 0.5 * 0.5 * 0.5 = 0.125.
void CBattleActiveQuestWindow::SQuestTaskDescription::FadeIn(float elapsedMs)
{
    const float whole = TrackerConst(ConstId::BATTLE_ACTIVE_QUEST_WINDOW_FADEINTIME_MSEC);
    m_fFadeTime += elapsedMs;
    const float f = TrackerFraction(m_fFadeTime, whole);
    SetOpacity(f * f * f);
    if (m_fFadeTime >= whole)
    {
        // The timer returns to zero because the fade-out that may follow uses the same field. A
        // line that was told to leave during its fade-in starts leaving here.
        m_fFadeTime = 0.0f;
        m_nFadeState = m_nFadeState == kFadingInThenOut ? kFadingOut : kShown;
    }
}

void CBattleActiveQuestWindow::SQuestTaskDescription::FadeOut(float elapsedMs)
{
    // A tick or a cross plays to its end before the line goes.
    if (IsAnimationRunning(m_pTick) || IsAnimationRunning(m_pFail))
        return;
    const float whole = TrackerConst(ConstId::BATTLE_ACTIVE_QUEST_WINDOW_FADEOUTTIME_MSEC);
    m_fFadeTime += elapsedMs;
    const float f = 1.0f - TrackerFraction(m_fFadeTime, whole);
    SetOpacity(f * f * f);
    if (m_fFadeTime >= whole)
    {
        // This state is what Update waits for: the description is removed when its head and rows
        // have all reached it.
        m_nFadeState = kFadedOut;
        m_fFadeTime = 0.0f;
        m_Text = C2String();
    }
}

// Builds heading and pane, loads the pictures and sets the starting state before the first
// Relayout, which reads the mode flag and the heading's fade state. The heading starts faded out,
// because Relayout begins its fade-in only from there.
CBattleActiveQuestWindow::CBattleActiveQuestWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    CEventHandler::Register(this, E2EVENT_QUEST_CHANGED);
    CEventHandler::Register(this, E2EVENT_LEVEL_STARTED);
    CEventHandler::Register(this, E2EVENT_QUEST_TRACKING_CHANGED);
    CEventHandler::Register(this, E2EVENT_INVENTORY_CHANGED);
    CEventHandler::Register(this, E2EVENT_BOSSFIGHT_CHANGED);
    auto* heading = new C2UIText();
    AddElement(heading, kHeading);
    heading->SetRect(C2Rect(40, -15, 265, 15));
    heading->SetFont(14, 3, 0, 3);
    heading->SetAlignment(9);
    heading->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(142));
    heading->SetMouseEnabled(false);
    auto* pane = new C2UIScrollablePane();
    AddElement(pane, kPane);
    pane->SetRect(C2Rect(0, 10, 265, 510));
    pane->SetProperty(kTrackerPropertyPaneBackground, 0.0f, u"", 0);
    pane->SetMouseEnabled(false);
    SetAnchor(18);
    ApplyTexts();
    // Must be set before a line is created, since AddPaneElement draws its indices from here.
    m_nNextIndex = kFirstCreated;
    m_nTitleFadeState = kFadedOut;
    m_fTitleFadeTime = 0.0f;
    CMainCore::LoadGUITexture(HashName(kTrackerBox), C2String(kTrackerBox));
    // Loads the 20 frames of both animations up front, 40 pictures, so that they are requested
    // before a first tick or cross is due.
    for (int32_t frame = 0; frame < kTrackerFrames; ++frame)
    {
        for (const char16_t* pattern : {kTrackerTickFrames, kTrackerFailFrames})
        {
            C2String name;
            name.Format(pattern, frame);
            CMainCore::LoadGUITexture(HashName(name.GetBuffer()), name);
        }
    }
    m_bBossfightMode = false;
    Show(false);
    SetAnchor(10);
    SetPosition(1635.0f, 255.0f);
    // A fight may already be running when the window is created, and its change event would then
    // have passed.
    if (RunningBossfight() != nullptr)
        EnterBossfightMode();
    Relayout();
}

// The quest lines go first, then those of a boss fight; LeaveBossfightMode does nothing when no
// fight is shown.
CBattleActiveQuestWindow::~CBattleActiveQuestWindow()
{
    for (SQuestDescription& description : m_Descriptions)
        RemoveDescriptionElements(description);
    m_Descriptions.Clear();
    LeaveBossfightMode();
}

// Does nothing and returns false, so Escape does not close the tracker.
bool CBattleActiveQuestWindow::OnEscape()
{
    return false;
}

void CBattleActiveQuestWindow::ApplyTexts()
{
    if (C2UIElement* heading = ElementAt(kHeading))
        heading->SetProperty(UIProp::Text, 0.0f, GetText(kTrackerHeadingKey), 0);
}

void CBattleActiveQuestWindow::ShowAndRelayout()
{
    Show(false);
    Relayout();
}

C2UIScrollablePane* CBattleActiveQuestWindow::GetPane() const
{
    return dynamic_cast<C2UIScrollablePane*>(ElementAt(kPane));
}

// Looks without reserving: the lowest returned index if there is one, otherwise the next unused.
// With 41 and 44 returned, 41 comes first. Zero means that the range is used up, so 0 cannot serve
// as an index for a created element.
uint32_t CBattleActiveQuestWindow::PeekNextIndex() const
{
    if (m_FreeIndices.GetCount() > 0)
        return m_FreeIndices[0];
    return m_nNextIndex <= kLastIndex ? m_nNextIndex : 0;
}

// Takes ownership of the element. On failure it deletes the element and returns null, so callers
// must go on with the result and not with the pointer they passed in.
template <class ELEMENT> ELEMENT* CBattleActiveQuestWindow::AddPaneElement(ELEMENT* element)
{
    const uint32_t index = PeekNextIndex();
    C2UIScrollablePane* pane = GetPane();
    if (index == 0 || pane == nullptr)
    {
        delete element;
        return nullptr;
    }
    // Claims the index from the same source PeekNextIndex read it from. The two conditions must
    // stay alike, or one index could be given out twice.
    if (m_FreeIndices.GetCount() > 0)
        m_FreeIndices.RemoveAt(0);
    else
        ++m_nNextIndex;
    AddElement(element, index);
    pane->AddContent(element, true);
    element->SetMouseEnabled(false);
    return element;
}

C2UIElement* CBattleActiveQuestWindow::AddHead()
{
    auto* head = AddPaneElement(new C2UIText());
    if (head == nullptr)
        return nullptr;
    head->SetRect(C2Rect(0, 0, 200, 20));
    head->SetFont(12, 3, 0, 3);
    head->SetAlignment(10);
    head->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(141));
    return head;
}

// The row is added even when some of its parts could not be created, because rows and tasks are
// matched by position; leaving one out would shift the rows behind it.
void CBattleActiveQuestWindow::AddRow(SQuestDescription& description)
{
    SQuestTaskDescription row;
    // No task has been applied yet, so the first update sees a change of state and picks the fade.
    row.m_nState = kNoState;
    row.m_fFadeTime = 0.0f;
    row.m_nFadeState = kFadingIn;
    if (auto* text = AddPaneElement(new C2UITextBox(1)))
    {
        text->SetRect(C2Rect(0, 0, 180, 44));
        text->SetFont(10, 3, 0, 3);
        text->SetAlignment(9);
        text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(143));
        row.m_pText = text;
    }
    if (auto* box = AddPaneElement(new C2UIImage()))
    {
        box->SetRect(C2Rect(0, 0, 24, 24));
        box->SetImage(kTrackerBox, false);
        row.m_pBox = box;
    }
    // Creates tick and cross with the same settings; the address of the field tells which picture
    // to use. A part that could not be created leaves its field unassigned.
    for (C2UIElement** slot : {&row.m_pTick, &row.m_pFail})
    {
        auto* animation = AddPaneElement(new C2UIAnimatedImage());
        if (animation == nullptr)
            continue;
        animation->SetRect(C2Rect(0, 0, 100, 134));
        animation->SetAnimatedImage(slot == &row.m_pTick ? kTrackerTick : kTrackerFail, kTrackerFrames, false);
        animation->SetProperty(kTrackerPropertyFps, static_cast<float>(kTrackerFrames), nullptr, kTrackerFrames);
        animation->SetProperty(kTrackerPropertyPlayMode, 0.0f, nullptr, kTrackerPlayOnce);
        animation->SetProperty(kTrackerPropertyStartOffset, 0.0f, nullptr, 0);
        // Stays hidden until PlaceRows finds the task completed or failed; showing it is what
        // makes it play.
        animation->SetVisible(false);
        *slot = animation;
    }
    description.m_Tasks.Add(row);
}

// Sets the caller's pointer to null, so a second call for the same part has no effect.
void CBattleActiveQuestWindow::RemovePaneElement(C2UIElement*& element)
{
    if (element == nullptr)
        return;
    // Read first, because the element may no longer exist after RemoveElement.
    const uint32_t index = element->GetKey() & 0xFFFFu;
    if (C2UIScrollablePane* pane = GetPane())
        pane->RemoveChild(element);
    RemoveElement(index);
    element = nullptr;
    // An index listed twice would later go to two elements, hence the test. Sorted insertion keeps
    // the lowest at the front, where PeekNextIndex looks.
    if (index >= kFirstCreated && !m_FreeIndices.Contains(index))
        m_FreeIndices.InsertSorted(index);
}

void CBattleActiveQuestWindow::RemoveLine(SQuestTaskDescription& line)
{
    RemovePaneElement(line.m_pText);
    RemovePaneElement(line.m_pBox);
    RemovePaneElement(line.m_pTick);
    RemovePaneElement(line.m_pFail);
}

// The head is itself a line, so it is removed the same way as the rows. The lists hold plain
// pointers, which is why this must run before a description is dropped.
void CBattleActiveQuestWindow::RemoveDescriptionElements(SQuestDescription& description)
{
    RemoveLine(description);
    for (SQuestTaskDescription& row : description.m_Tasks)
        RemoveLine(row);
}

// The result points into m_Descriptions, so it should not be kept across adding or removing an
// entry; UpdateQuest searches again after adding one.
CBattleActiveQuestWindow::SQuestDescription* CBattleActiveQuestWindow::FindQuestDescription(uint32_t key)
{
    for (SQuestDescription& description : m_Descriptions)
        if (description.m_nKey == key)
            return &description;
    return nullptr;
}

// Makes one row per task in the quest's order, without texts or states; UpdateQuest fills them in
// right after.
void CBattleActiveQuestWindow::AddQuestDescription(CQuest* quest)
{
    if (m_bBossfightMode || quest == nullptr)
        return;
    SQuestDescription description;
    description.m_nKey = KeyOf(quest->GetId());
    description.m_nState = kNoState;
    description.m_fFadeTime = 0.0f;
    description.m_nFadeState = kJustCreated;
    description.m_pText = AddHead();
    for (int32_t i = 0; i < quest->GetTasks().GetCount(); ++i)
        AddRow(description);
    m_Descriptions.Add(description);
}

// Brings the lines of one quest up to date, creating them at need. Without force an unchanged
// state keeps its present fade; with force the fades are chosen again, as OnEvent wants when
// tracking changes.
void CBattleActiveQuestWindow::UpdateQuest(CQuest* quest, bool force)
{
    if (m_bBossfightMode || quest == nullptr)
        return;
    const uint32_t key = KeyOf(quest->GetId());
    SQuestDescription* d = FindQuestDescription(key);
    const int32_t state = quest->GetState();
    const bool ended =
        state == kQuestInactive || state == kQuestCompleted || state == kQuestFailed || state == kQuestHidden;
    if (d == nullptr)
    {
        // A quest that has ended and has no lines is not added merely to fade out again.
        if (ended)
            return;
        AddQuestDescription(quest);
        d = FindQuestDescription(key);
        if (d == nullptr)
            return;
    }
    const A2Array<SQuestTask>& tasks = quest->GetTasks();
    // Stops at the shorter of the two lists, since the rows were created for the tasks the quest
    // had at that time.
    for (int32_t i = 0; i < tasks.GetCount() && i < d->m_Tasks.GetCount(); ++i)
    {
        SQuestTaskDescription& r = d->m_Tasks[i];
        const int32_t taskState = tasks[i].state;
        r.m_Text = quest->GetText(tasks[i].id);
        // Such a task stores its state and nothing more; PlaceRows keeps it hidden. When it
        // becomes active later, the difference from the stored state starts its fade-in.
        if (taskState == kQuestInactive || taskState == kQuestHidden)
        {
            r.m_nState = taskState;
            continue;
        }
        SetLineText(r.m_pText, r.m_Text);
        // The text above is refreshed in either case, but an unchanged task leaves here so that
        // its running fade does not start over.
        if (r.m_nState == taskState && !force)
            continue;
        if (taskState == kQuestActive)
        {
            r.m_fFadeTime = 0.0f;
            r.m_nFadeState = kFadingIn;
        }
        else if (taskState == kQuestCompleted)
        {
            // A forced update of a completed task fades it in instead of
            // playing the tick again.
            r.m_fFadeTime = 0.0f;
            // Going from active to completed, 1 to 2, gives kCompletedShown and the tick plays. A
            // forced update of a task already at 2 gives kFadingIn.
            r.m_nFadeState = r.m_nState == kQuestCompleted ? kFadingIn : kCompletedShown;
        }
        else if (taskState == kQuestFailed)
        {
            r.m_fFadeTime = 0.0f;
            r.m_nFadeState = kFailedShown;
        }
        r.m_nState = taskState;
    }
    d->m_Text =
        C2String(GetText(quest->GetNameTextKey().GetBuffer() != nullptr ? quest->GetNameTextKey().GetBuffer() : u""));
    SetLineText(d->m_pText, d->m_Text);
    if (state == d->m_nState && !force)
    {
        // Needed although the quest's state is the same, because task states and text heights may
        // have changed above.
        Relayout();
        return;
    }
    if (ended)
    {
        if (d->m_nFadeState != kFadedOut)
        {
            d->m_nFadeState = kFadingOut;
            for (SQuestTaskDescription& row : d->m_Tasks)
            {
                // A row still fading in finishes that before it leaves, so a task shown at the
                // last moment can be read. Rows of hidden tasks fade out along with the others,
                // since Update waits for every row before removing the quest.
                row.m_nFadeState = row.m_nFadeState == kFadingIn ? kFadingInThenOut : kFadingOut;
                row.m_fFadeTime = 0.0f;
            }
        }
    }
    else if (state == kQuestActive)
    {
        d->m_fFadeTime = 0.0f;
        d->m_nFadeState = kFadingIn;
    }
    d->m_nState = state;
    Relayout();
}

// Used for a quest that is no longer tracked; OnEvent may also pass null for an unknown one. The
// stored states stay as they were, so if the quest is tracked again before its lines are gone, it
// takes a forced update to bring them back.
void CBattleActiveQuestWindow::FadeOutQuest(CQuest* quest)
{
    if (quest == nullptr)
        return;
    SQuestDescription* d = FindQuestDescription(KeyOf(quest->GetId()));
    // A quest already leaving is left alone, so repeated events do not prolong its fade.
    if (d == nullptr || d->m_nFadeState == kFadedOut || d->m_nFadeState == kFadingOut)
        return;
    d->m_nFadeState = kFadingOut;
    for (SQuestTaskDescription& row : d->m_Tasks)
    {
        if (row.m_nFadeState == kFadedOut || row.m_nFadeState == kFadingOut)
            continue;
        row.m_nFadeState = kFadingOut;
        row.m_fFadeTime = 0.0f;
    }
    Relayout();
}

void CBattleActiveQuestWindow::UpdateAllTrackedQuests()
{
    CQuestManager* quests = TrackerQuests();
    if (quests == nullptr)
        return;
    // A copy: an update may not change the list, but the walk must not
    // depend on it.
    const A2Array<CQuest*> list = quests->GetQuests();
    for (CQuest* quest : list)
        if (quest != nullptr && quest->IsTracked())
            UpdateQuest(quest, false);
}

// Drops the lines at once, without a fade, and creates new ones from the quests tracked now.
void CBattleActiveQuestWindow::RebuildQuests()
{
    for (SQuestDescription& description : m_Descriptions)
        RemoveDescriptionElements(description);
    m_Descriptions.Clear();
    UpdateAllTrackedQuests();
}

// Quest events are ignored during a boss fight, whose lines take the place of the quests. What was
// missed is caught up by UpdateAllTrackedQuests when the fight ends.
void CBattleActiveQuestWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    if (event == E2EVENT_LEVEL_STARTED || event == E2EVENT_INVENTORY_CHANGED)
    {
        if (!m_bBossfightMode)
            UpdateAllTrackedQuests();
        return;
    }
    if (event == E2EVENT_QUEST_CHANGED || event == E2EVENT_QUEST_TRACKING_CHANGED)
    {
        if (m_bBossfightMode)
            return;
        CQuestManager* quests = TrackerQuests();
        CQuest* quest = quests != nullptr ? quests->FindQuest(static_cast<uint32_t>(parameter)) : nullptr;
        // The tracking event forces the update, so a quest that was on its way out fades in again
        // even with an unchanged state.
        if (quest != nullptr && quest->IsTracked())
            UpdateQuest(quest, event == E2EVENT_QUEST_TRACKING_CHANGED);
        else
            FadeOutQuest(quest);
        Relayout();
        return;
    }
    if (event == E2EVENT_BOSSFIGHT_CHANGED)
    {
        if (RunningBossfight() != nullptr)
        {
            if (m_bBossfightMode)
                RefreshBossfight();
            else
                EnterBossfightMode();
        }
        else if (m_bBossfightMode)
        {
            // The mode has to end first, because UpdateQuest returns at once while it is on.
            LeaveBossfightMode();
            UpdateAllTrackedQuests();
        }
    }
}

void CBattleActiveQuestWindow::Update(float frameTime, C2MouseParams*, const C2MouseParams*)
{
    const float dt = frameTime;
    bool removed = false;
    for (int32_t i = 0; i < m_Descriptions.GetCount();)
    {
        SQuestDescription& d = m_Descriptions[i];
        // Taken before this call's fade step, so a head that finishes fading now lets the quest go
        // at the next call at the earliest.
        bool finished = d.m_nFadeState == kFadedOut;
        if (d.m_nFadeState == kFadingIn)
            d.FadeIn(dt);
        else if (d.m_nFadeState == kFadingOut)
            d.FadeOut(dt);
        for (SQuestTaskDescription& row : d.m_Tasks)
        {
            if (row.m_nFadeState == kFadingIn || row.m_nFadeState == kFadingInThenOut)
                row.FadeIn(dt);
            else if (row.m_nFadeState == kFadingOut)
                row.FadeOut(dt);
            finished = finished && row.m_nFadeState == kFadedOut;
        }
        if (finished)
        {
            RemoveDescriptionElements(d);
            // The following description moves to this position, so the index stays. The reference
            // d must not be used after this.
            m_Descriptions.RemoveAt(i);
            removed = true;
            continue;
        }
        ++i;
    }
    // One layout after the loop closes the gaps, however many quests were removed.
    if (removed)
        Relayout();

    const float fadeIn = TrackerConst(ConstId::BATTLE_ACTIVE_QUEST_WINDOW_FADEINTIME_MSEC);
    const float wait = TrackerConst(ConstId::BATTLE_ACTIVE_QUEST_WINDOW_BEFORE_FADEOUTTIME_MSEC);
    const float fadeOut = TrackerConst(ConstId::BATTLE_ACTIVE_QUEST_WINDOW_FADEOUTTIME_MSEC);
    C2UIElement* heading = ElementAt(kHeading);
    if (m_nTitleFadeState == kFadingIn)
    {
        m_fTitleFadeTime += dt;
        const float f = TrackerFraction(m_fTitleFadeTime, fadeIn);
        if (heading != nullptr)
            SetElementProperty(heading->GetElementId(), UIProp::Alpha, f * f * f, nullptr, 0);
        if (m_fTitleFadeTime >= fadeIn)
        {
            m_nTitleFadeState = kShown;
            m_fTitleFadeTime = 0.0f;
        }
    }
    else if (m_nTitleFadeState == kFadingOut)
    {
        m_fTitleFadeTime += dt;
        // The heading waits before it fades, and one timer covers both. With a wait of 2000 and a
        // fade of 500, a time of 2250 leaves t = 250, a share of 0.5 and an opacity of 0.125.
        if (m_fTitleFadeTime < wait)
            return;
        const float t = m_fTitleFadeTime - wait;
        const float f = 1.0f - TrackerFraction(t, fadeOut);
        if (heading != nullptr)
            SetElementProperty(heading->GetElementId(), UIProp::Alpha, f * f * f, nullptr, 0);
        if (t >= fadeOut)
        {
            m_nTitleFadeState = kFadedOut;
            m_fTitleFadeTime = 0.0f;
        }
    }
}

// Hides the parts without touching states or timers, so a quest beyond the shown number goes on
// fading in Update.
void CBattleActiveQuestWindow::HideDescription(SQuestDescription& description)
{
    SetShown(description.m_pText, false);
    for (SQuestTaskDescription& row : description.m_Tasks)
        for (C2UIElement* element : {row.m_pText, row.m_pBox, row.m_pTick, row.m_pFail})
            SetShown(element, false);
}

// Places the rows from y downwards and returns in y where the next block may start. Neighbours are
// half of each one's height apart: with heights 25 and 60 the second row is 12 + 30 = 42 below the
// first. Rows of inactive or hidden tasks take no space.
void CBattleActiveQuestWindow::PlaceRows(SQuestDescription& description, int32_t& y, bool inBossfight)
{
    const int32_t last = description.m_Tasks.GetCount() - 1;
    for (int32_t j = 0; j <= last; ++j)
    {
        SQuestTaskDescription& row = description.m_Tasks[j];
        if (row.m_nState == kQuestInactive || row.m_nState == kQuestHidden)
        {
            for (C2UIElement* element : {row.m_pText, row.m_pBox, row.m_pTick, row.m_pFail})
                SetShown(element, false);
            continue;
        }
        auto* box = dynamic_cast<C2UITextBox*>(row.m_pText);
        const int32_t h = box != nullptr ? box->MeasureTextHeight(0, -1, false) : 0;
        // A short or missing text still takes 25, which leaves room for the box.
        const int32_t lineHeight = std::max(h, kTrackerLineHeight);
        if (j > 0)
            y += lineHeight / 2;
        PlaceAt(row.m_pText, 66, y + 20);
        PlaceAt(row.m_pBox, 40, y + 30);
        PlaceAt(row.m_pTick, 0, y - 28);
        PlaceAt(row.m_pFail, 0, y - 28);
        SetShown(row.m_pText, true);
        SetShown(row.m_pBox, true);
        // Goes through the helper that compares first, because this code runs again while a tick
        // may be playing.
        SetAnimationShown(row.m_pTick, row.m_nState == kQuestCompleted);
        SetAnimationShown(row.m_pFail, row.m_nState == kQuestFailed);
        y += j == last ? lineHeight : lineHeight / 2;
        if (inBossfight && m_nTitleFadeState == kFadedOut)
        {
            m_nTitleFadeState = kFadingIn;
            m_fTitleFadeTime = 0.0f;
        }
    }
}

void CBattleActiveQuestWindow::Relayout()
{
    if (C2UIElement* heading = ElementAt(kHeading))
        SetElementProperty(heading->GetElementId(), UIProp::Visible, 0.0f, nullptr, m_Descriptions.GetCount() > 0);
    if (m_bBossfightMode)
    {
        PlaceAt(m_Bossfight.m_pText, 40, 30);
        SetShown(m_Bossfight.m_pText, true);
        // The same start as for the first quest: head at 30, rows from 25.
        int32_t y = kTrackerLineHeight;
        PlaceRows(m_Bossfight, y, true);
    }
    else
    {
        int32_t y = 0;
        for (int32_t i = 0; i < m_Descriptions.GetCount(); ++i)
        {
            SQuestDescription& d = m_Descriptions[i];
            // Quests past the limit remain in the list and move up when an earlier one is removed,
            // as Update then calls Relayout.
            if (i >= kShownDescriptions)
            {
                HideDescription(d);
                continue;
            }
            PlaceAt(d.m_pText, 40, y + 30);
            SetShown(d.m_pText, true);
            y += kTrackerLineHeight;
            PlaceRows(d, y, false);
            // Leaves a gap before the next quest. With a single task of height 25, the first quest
            // goes from 0 over 25 to 50, the next starts at 75 and its head is placed at 105.
            y += kTrackerLineHeight;
        }
        // The heading turns around only from a resting state: in from faded out, out from shown. A
        // fade in progress is not restarted by another layout.
        if (m_Descriptions.GetCount() > 0 && m_nTitleFadeState == kFadedOut)
        {
            m_nTitleFadeState = kFadingIn;
            m_fTitleFadeTime = 0.0f;
        }
        else if (m_Descriptions.GetCount() == 0 && m_nTitleFadeState == kShown)
        {
            m_nTitleFadeState = kFadingOut;
            m_fTitleFadeTime = 0.0f;
        }
    }
    // Comes last, so that the pane works from the new positions and visibility.
    if (C2UIScrollablePane* pane = GetPane())
        pane->Relayout(-1, -1);
}

// Clears the quest lines without a fade, then builds the fight's head and rows. Calling
// LeaveBossfightMode first removes the lines of an earlier fight, which the fresh description
// below would otherwise overwrite along with their pointers.
void CBattleActiveQuestWindow::EnterBossfightMode()
{
    for (SQuestDescription& description : m_Descriptions)
        RemoveDescriptionElements(description);
    m_Descriptions.Clear();
    LeaveBossfightMode();
    CBossfight* fight = CurrentBossfight();
    if (fight == nullptr)
        return;
    // Set before RefreshBossfight, whose Relayout chooses between quests and fight by this flag.
    m_bBossfightMode = true;
    m_Bossfight = SQuestDescription();
    m_Bossfight.m_nKey = KeyOf(fight->GetProperties().name);
    m_Bossfight.m_nState = kNoState;
    m_Bossfight.m_nFadeState = kJustCreated;
    m_Bossfight.m_pText = AddHead();
    for (int32_t i = 0; i < fight->GetTasks().GetCount(); ++i)
        AddRow(m_Bossfight);
    RefreshBossfight();
}

// Does for the fight what an unforced UpdateQuest does for a quest: texts are written again, and a
// fade state changes only where a task's state differs from the stored one.
void CBattleActiveQuestWindow::RefreshBossfight()
{
    CBossfight* fight = CurrentBossfight();
    if (fight == nullptr)
        return;
    const A2Array<SQuestTask>& tasks = fight->GetTasks();
    for (int32_t i = 0; i < tasks.GetCount() && i < m_Bossfight.m_Tasks.GetCount(); ++i)
    {
        SQuestTaskDescription& r = m_Bossfight.m_Tasks[i];
        const int32_t taskState = tasks[i].state;
        r.m_Text = fight->GetText(tasks[i].id);
        if (taskState == kQuestInactive || taskState == kQuestHidden)
        {
            r.m_nState = taskState;
            continue;
        }
        SetLineText(r.m_pText, r.m_Text);
        if (r.m_nState != taskState)
        {
            r.m_fFadeTime = 0.0f;
            if (taskState == kQuestActive)
                r.m_nFadeState = kFadingIn;
            else if (taskState == kQuestCompleted)
                r.m_nFadeState = kCompletedShown;
            else if (taskState == kQuestFailed)
                r.m_nFadeState = kFailedShown;
        }
        r.m_nState = taskState;
    }
    const C2String titleKey = fight->GetTitleKey();
    m_Bossfight.m_Text = C2String(GetText(titleKey.GetBuffer() != nullptr ? titleKey.GetBuffer() : u""));
    SetLineText(m_Bossfight.m_pText, m_Bossfight.m_Text);
    if (m_Bossfight.m_nFadeState == kFadedOut)
    {
        m_Bossfight.m_nFadeState = kFadingIn;
        m_Bossfight.m_fFadeTime = 0.0f;
    }
    Relayout();
}

// Without the mode on there is nothing to remove, so the destructor and EnterBossfightMode can
// call it freely. The elements go before the rows are cleared, since the rows hold the pointers to
// them.
void CBattleActiveQuestWindow::LeaveBossfightMode()
{
    if (!m_bBossfightMode)
        return;
    RemoveDescriptionElements(m_Bossfight);
    m_Bossfight.m_Tasks.Clear();
    m_Bossfight.m_pText = nullptr;
    m_bBossfightMode = false;
}
