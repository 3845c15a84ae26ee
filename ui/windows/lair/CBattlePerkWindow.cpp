/*
 * Shows which perk levels can be learned and which have been, and lets the player learn them or
 * take some back. Rebuild derives both lists from the manager's progress and the profile's
 * rewards, then UpdateView clamps scroll and selection and repaints the controls from them.
 * Learning runs from BeginLearning, through a question if the level can't be undone, to
 * LearnLevel, which changes the profile and rebuilds. The two columns share m_nSelectedRow, and
 * m_bAvailableMode tells which column it refers to. m_UndoList holds the levels that can still be
 * given back and is emptied when the window hides.
 */
#include "ui/windows/lair/CBattlePerkWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2String.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CTutorialManager.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UISlider.h"
#include "ui/C2UIText.h"
#include "ui/UISounds.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/CBattleLowerRightWindow.h"

#include <algorithm>
#include <cstdint>

namespace
{
using PerkHandler = C2FuncPostHFSpec<CBattlePerkWindow>;
using PerkLevel = CBattlePerkWindow::SPerkLevel;

constexpr int32_t kPerkRows = CBattlePerkWindow::kRowCount;
constexpr uint32_t kPerkAnchor = 10;
// The low 16 bits of a message key hold the control index.
constexpr uint32_t kPerkControlMask = 0xFFFF;
constexpr int32_t kPerkTutorialReputation = 31;
constexpr int32_t kPerkTutorialPerks = 32;
constexpr int32_t kPerkOpenCloseSound = 4;
// Values for a row's State property. Locked is the look of a learned level that can no longer be
// given back.
constexpr uint64_t kPerkRowIdle = 0;
constexpr uint64_t kPerkRowLocked = 1;
constexpr uint64_t kPerkRowSelected = 2;
// Row r starts at 205 + 40 * r, so row 3 starts at 325. The pitch equals the row height, which
// leaves no gap between rows.
constexpr int32_t kPerkRowTop = 205;
constexpr int32_t kPerkRowPitch = 40;
// Hardcore characters don't see this perk in either column.
constexpr const char16_t* kPerkHardcoreExcluded = u"second_chance";
constexpr const char16_t* kPerkRowStem = u"UI\\PerkWindow\\Perk_ikon";

// The question about one level keeps that level: the list may be rebuilt
// before the answer comes.
class CPerkQuestion final : public C2FunctorMsgBox
{
public:
    // Holds the window without owning it, so the window has to outlive an open question.
    CPerkQuestion(CBattlePerkWindow* window, const PerkLevel& level) : m_window(window), m_level(level) {}
    void Invoke(uint64_t, bool answer) override { m_window->LearnAsked(m_level, answer); }

private:
    CBattlePerkWindow* m_window;
    PerkLevel m_level;
};

CBadassManager* PerkManager()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetBadassManager() : nullptr;
}

C2GameStateData* PerkGameState()
{
    const CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? profile->GetGameState() : nullptr;
}

// A missing profile or game state counts as zero points, which keeps the learn button disabled.
int32_t PerkPoints()
{
    const C2GameStateData* state = PerkGameState();
    return state != nullptr ? state->perkPoints : 0;
}

// Returns null when there is no battle or the manager no longer knows the deed, so a stored level
// has to be checked at each use.
const CBadassManager::CBadassAchievement* PerkFind(const PerkLevel& level)
{
    const CBadassManager* manager = PerkManager();
    return manager != nullptr ? manager->FindDeed(level.first) : nullptr;
}

// The profile keeps learned levels under the hash's bits as an int32.
int32_t PerkDeedId(const CBadassManager::CBadassAchievement& perk)
{
    // The bits stay the same while the number may turn negative: 0x80000001 becomes -2147483647.
    // LearnLevel and Unlearn make the same cast, and undo entries match only while all three
    // agree.
    return static_cast<int32_t>(perk.NameHash);
}

C2UIText* PerkAddText(C2Window* window, uint32_t control, const C2Rect& rect, uint32_t size, uint32_t colour)
{
    auto* text = window->AddElementAt(new C2UIText(), control, rect);
    text->SetFont(size, 1, 0, 3);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    return text;
}

// Idle and rollover labels differ in colour alone, so the text doesn't shift when the mouse
// enters.
SIconLabelStyle PerkLabelStyle(uint32_t colour)
{
    SIconLabelStyle style;
    style.fontSize = 11;
    style.fontWeight = 3;
    style.shadowColour = 0xFF000000u;
    style.fontIndex = 1;
    style.textColour = colour;
    style.anchorFlags = 12;
    return style;
}

// Builds a row for either column. The rows cover much of the list area, so they forward the wheel
// themselves; otherwise scrolling would stop working over a row.
C2UIIcon* PerkAddRow(CBattlePerkWindow* window, uint32_t control, const C2Rect& rect)
{
    auto* row = window->AddElementAt(new C2UIIcon(true), control, rect);
    row->SetIconImagesFromStem(C2String(kPerkRowStem));
    row->SetLabelStyle(PerkLabelStyle(0xFFE9D9AAu));
    row->SetRolloverLabelStyle(PerkLabelStyle(0xFFEEEEEEu));
    row->SetTooltip(36, 20, nullptr);
    row->SetMessageHandler(UIMSG_LEFT_CLICK, new PerkHandler(window, &CBattlePerkWindow::OnRowClick));
    row->SetMessageHandler(UIMSG_LEFT_DOUBLE_CLICK, new PerkHandler(window, &CBattlePerkWindow::OnRowDoubleClick));
    row->SetMessageHandler(UIMSG_WHEEL_DOWN, new PerkHandler(window, &CBattlePerkWindow::ForwardWheel));
    row->SetMessageHandler(UIMSG_WHEEL_UP, new PerkHandler(window, &CBattlePerkWindow::ForwardWheel));
    return row;
}

// Accepts a null element, so the result of ElementAt can be passed in directly.
void PerkSetText(C2UIElement* element, uint32_t property, const C2String& text)
{
    if (element != nullptr)
        element->SetProperty(property, 0.0f, UnitsOf(text), 0);
}
} // namespace

CBattlePerkWindow::CBattlePerkWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    auto* background = AddElementAt(new C2UIImage(), kBackground, C2Rect(0, 0, 480, 860));
    background->SetImage(u"UI\\PerkWindow\\Perk_hatter.tga", false);
    // The background and the list area share the rows' click handler, which tells them apart by
    // control index.
    background->SetMessageHandler(UIMSG_LEFT_CLICK, new PerkHandler(this, &CBattlePerkWindow::OnRowClick));
    auto* area = AddElementAt(new C2UIDummy(), kListArea, C2Rect(25, 180, 470, 780));
    area->SetMessageHandler(UIMSG_LEFT_CLICK, new PerkHandler(this, &CBattlePerkWindow::OnRowClick));
    area->SetMessageHandler(UIMSG_WHEEL_DOWN, new PerkHandler(this, &CBattlePerkWindow::ForwardWheel));
    area->SetMessageHandler(UIMSG_WHEEL_UP, new PerkHandler(this, &CBattlePerkWindow::ForwardWheel));
    PerkAddText(this, kTitle, C2Rect(130, 20, 350, 44), 20, 0xFFF0B446u);
    AddElementAt(new C2UIImage(), kSymbol, C2Rect(13, 14, 47, 48))
        ->SetImage(u"UI\\Alap_UI\\ikonok\\ablak_ikonok\\Perks_ikon_idle.tga", false);
    auto* close = AddElementAt(new C2UIIcon(true), kClose, C2Rect(432, 12, 468, 48));
    close->SetIconImagesFromStem(C2String(u"UI\\Alap_UI\\ikonok\\Close_ikon"));
    close->SetTooltip(34, 18, nullptr);
    close->SetMessageHandler(UIMSG_LEFT_CLICK, new PerkHandler(this, &CBattlePerkWindow::OnCloseClicked));
    auto* learn = AddElementAt(new C2UIIcon(true), kLearnButton, C2Rect(140, 795, 340, 839));
    learn->SetIconImagesFromStem(C2String(u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy"));
    learn->SetLabelStyle(PerkLabelStyle(0xFFD2D2AAu));
    learn->SetRolloverLabelStyle(PerkLabelStyle(0xFFEEEEEEu));
    learn->SetMessageHandler(UIMSG_LEFT_CLICK, new PerkHandler(this, &CBattlePerkWindow::OnLearnButton));

    PerkAddText(this, kGloryLevel, C2Rect(30, 72, 80, 112), 20, 0xFFF68832u);
    PerkAddText(this, kReputation, C2Rect(95, 76, 300, 98), 10, 0xFFE9D9AAu);
    PerkAddText(this, kPercentage, C2Rect(300, 76, 442, 98), 10, 0xFFE9D9AAu);
    AddElementAt(new C2UIImage(), kEmptyBar, C2Rect(85, 102, 447, 113))
        ->SetImage(u"UI\\Alap_UI\\XP_csik_ures.tga", false);
    auto* fullBar = AddElementAt(new C2UIImage(), kFullBar, C2Rect(85, 102, 447, 113));
    fullBar->SetImage(u"UI\\Alap_UI\\XP_csik_teli.tga", false);
    fullBar->SetProperty(UIProp::FractionLeft, 0.0f, nullptr, 0);
    // The full bar lies exactly over the empty one and takes no part in mouse handling.
    fullBar->SetMouseEnabled(false);
    PerkAddText(this, kPoints, C2Rect(30, 125, 450, 150), 11, 0xFFD2B464u);
    PerkAddText(this, kAvailableHeader, C2Rect(30, 180, 225, 202), 12, 0xFFE9D9AAu);
    PerkAddText(this, kLearnedHeader, C2Rect(255, 180, 465, 202), 12, 0xFFE9D9AAu);

    for (int32_t r = 0; r < kPerkRows; ++r)
    {
        const auto row = static_cast<uint32_t>(r);
        const int32_t top = kPerkRowTop + kPerkRowPitch * r;
        // Just the available column gets the hover handler, because the markers for new levels
        // exist only there.
        PerkAddRow(this, kFirstAvailableRow + row, C2Rect(30, top, 225, top + 40))
            ->SetMessageHandler(UIMSG_MOUSE_ENTER, new PerkHandler(this, &CBattlePerkWindow::OnRowHover));
        // The frame reaches 6 units past the row at the sides and 4 at the top and bottom, so it
        // stays visible around the row.
        auto* marker = AddElementAt(new C2UIAnimatedImage(), kFirstMarker + row, C2Rect(24, top - 4, 231, top + 44));
        marker->SetAnimatedImage(u"UI\\Alap_UI\\animated\\forgos_tegla_fekvo\\forgos_tegla_fekvo_00.tga", 21, false);
        marker->SetProperty(UIProp::FramesPerSecond, 20.0f, nullptr, 0);
        marker->SetProperty(UIProp::PlayMode, static_cast<float>(C2UIAnimatedImage::kLoop), nullptr, 0);
        // The marker covers its row and would otherwise catch the clicks and hover meant for it.
        marker->SetMouseEnabled(false);
        marker->SetVisible(false);
        PerkAddRow(this, kFirstLearnedRow + row, C2Rect(255, top, 465, top + 40))
            ->SetProperty(UIProp::State, 0.0f, nullptr, kPerkRowLocked);
    }
    auto* slider = AddElementAt(new C2UISlider(), kSlider, C2Rect(229, 200, 245, 800));
    // The slider counts in rows: its value is the first available entry shown, and one step moves
    // one row. This maximum is a placeholder until UpdateView sets the real one.
    slider->SetProperty(UIProp::Minimum, 0.0f, nullptr, 0);
    slider->SetProperty(UIProp::Maximum, 1.0f, nullptr, 0);
    slider->SetProperty(UIProp::Step, 1.0f, nullptr, 0);
    slider->SetProperty(UIProp::PageStep, 15.0f, nullptr, 0);
    slider->SetProperty(UIProp::Value, 0.0f, nullptr, 0);
    slider->SetMessageHandler(UIMSG_VALUE_CHANGED, new PerkHandler(this, &CBattlePerkWindow::OnScroll));

    // OnEvent reacts to these two events and ignores others.
    CEventHandler::Register(this, E2EVENT_PERK_LEVEL_REACHED);
    CEventHandler::Register(this, E2EVENT_GLORY_LEVEL_GAINED);
    C2Window::Hide();
    m_nScroll = 0;
    m_bAvailableMode = true;
    m_UndoList.Clear();
    ApplyTexts();
    SetAnchor(kPerkAnchor);
    SetPosition(1440.0f, 60.0f);
}

CBattlePerkWindow::~CBattlePerkWindow() = default;

// The selected row isn't reset here; UpdateView brings it back into range on the next Rebuild.
void CBattlePerkWindow::OnReset()
{
    m_Available.Clear();
    m_Learned.Clear();
    m_UndoList.Clear();
    m_nScroll = 0;
    m_bAvailableMode = true;
    Hide();
}

bool CBattlePerkWindow::OnEscape()
{
    Hide();
    return true;
}

// Covers the fixed captions. The learn button's caption and the texts with numbers depend on the
// state and are set in UpdateView.
void CBattlePerkWindow::ApplyTexts()
{
    if (C2UIElement* element = ElementAt(kTitle))
        element->SetProperty(UIProp::Text, 0.0f, GetText(u"battle.GUI.PerkWindow.title"), 0);
    if (C2UIElement* element = ElementAt(kAvailableHeader))
        element->SetProperty(UIProp::Text, 0.0f, GetText(u"battle.GUI.PerkWindow.available"), 0);
    if (C2UIElement* element = ElementAt(kLearnedHeader))
        element->SetProperty(UIProp::Text, 0.0f, GetText(u"battle.GUI.PerkWindow.learned"), 0);
}

void CBattlePerkWindow::OnShow()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // The tutorial moves on from the reputation step to the perk step only when there is a point
    // to spend.
    if (PerkPoints() > 0)
    {
        if (CTutorialManager* tutorials = battle != nullptr ? battle->GetTutorialManager() : nullptr)
        {
            tutorials->Complete(kPerkTutorialReputation);
            tutorials->Show(kPerkTutorialPerks);
        }
    }
    C2UI* manager = GetManager();
    // A missing manager or window gives a null pointer, which the cast passes through, so the
    // panel is simply skipped.
    if (auto* panel = dynamic_cast<CBattleLowerRightWindow*>(
            manager != nullptr ? manager->GetHandler(WindowId::BattleLowerRight) : nullptr))
        panel->HideMarkers();
    // Points and learned levels can change without either of the registered events, so the lists
    // are made afresh on each opening.
    Rebuild();
    PlayInterfaceSound(kPerkOpenCloseSound);
}

// Hiding ends the chance to undo: levels learned since the window opened become final. It also
// counts the new levels as seen.
void CBattlePerkWindow::OnHide()
{
    PlayInterfaceSound(kPerkOpenCloseSound);
    m_UndoList.Clear();
    m_NewMarks.Clear();
}

void CBattlePerkWindow::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (event != E2EVENT_PERK_LEVEL_REACHED && event != E2EVENT_GLORY_LEVEL_GAINED)
        return;
    // For this event the pointer is a deed key and the parameter a level. The upper limit keeps
    // the cast to int32_t from turning a large value negative.
    if (event == E2EVENT_PERK_LEVEL_REACHED && pointer != nullptr && parameter <= static_cast<uint64_t>(INT32_MAX))
    {
        const PerkLevel reached(*static_cast<const CBadassManager::SBadassKey*>(pointer),
                                static_cast<int32_t>(parameter));
        // The pair is later compared with the entries of m_Available, whose levels count from 0. A
        // pair that matches none of them is dropped by Rebuild.
        if (!m_NewMarks.Contains(reached))
            m_NewMarks.Add(reached);
    }
    // Runs for both events, since a glory level changes the numbers and the bar even when the
    // lists stay the same.
    Rebuild();
}

// Without a manager or profile both lists stay empty, and the view is still refreshed so that no
// old rows remain.
void CBattlePerkWindow::Rebuild()
{
    m_Available.Clear();
    m_Learned.Clear();
    const CBadassManager* manager = PerkManager();
    const CCharacterProfile* profile = CMainCore::FindProfile();
    const C2GameStateData* state = PerkGameState();
    if (manager != nullptr && profile != nullptr)
    {
        const bool hardcore = state != nullptr && state->hardcore;
        // With this constant set, every threshold counts as reached, whatever the progress.
        const bool cheat = C2ConstArray::GetInt(ConstId::CHEAT_MAGIC_ON) != 0;
        for (const CBadassManager::SProgressEntry& entry : manager->GetProgressList())
        {
            const CBadassManager::CBadassAchievement* perk = manager->FindDeed(entry.first);
            // Deeds that are no perks or have no thresholds are skipped before either list is
            // filled, so they can't show up as learned either.
            if (perk == nullptr || !perk->IsPerk() || perk->Thresholds.IsEmpty())
                continue;
            if (hardcore && perk->Id.EqualsNoCase(C2String(kPerkHardcoreExcluded)))
                continue;
            const A2Array<int32_t> learned = profile->GetDeedRewardList(perk->NameHash);
            // Levels are stored from 0, while GetThreshold counts from 1. With thresholds 10, 50
            // and 100, progress 60 and level 0 learned, level 0 goes to the learned list, level 1
            // becomes available and level 2 appears nowhere.
            for (int32_t j = 0; j < perk->Thresholds.GetCount(); ++j)
            {
                const bool reached = cheat || perk->Progress >= perk->GetThreshold(j + 1);
                if (reached && !learned.Contains(j))
                    m_Available.Add(PerkLevel(entry.first, j));
            }
            // Learned levels are listed without a look at the progress, so they remain even if a
            // threshold isn't met.
            for (int32_t level : learned)
                m_Learned.Add(PerkLevel(entry.first, level));
        }
    }
    // Drops marks whose level is no longer available, for instance because it was learned. It
    // walks backwards because RemoveAt shifts the later entries down.
    for (int32_t i = m_NewMarks.GetCount() - 1; i >= 0; --i)
    {
        if (!m_Available.Contains(m_NewMarks[i]))
            m_NewMarks.RemoveAt(i);
    }
    UpdateView();
}

// Accepts an index out of range, -1 included, and answers false. A level qualifies when it was
// learned since the window last hid and its reward is modifiers alone.
bool CBattlePerkWindow::IsUndoable(int32_t n) const
{
    if (n < 0 || n >= m_Learned.GetCount())
        return false;
    const CBadassManager::CBadassAchievement* perk = PerkFind(m_Learned[n]);
    return perk != nullptr && m_UndoList.Contains(SUndoEntry(PerkDeedId(*perk), m_Learned[n].second));
}

void CBattlePerkWindow::UpdateView()
{
    const int32_t available = m_Available.GetCount();
    // This has to come before the clamp below, because it may switch back to the available column.
    // With nothing learned, the row clamps to 0, IsUndoable(0) is false and the switch happens.
    if (!m_bAvailableMode)
    {
        m_nSelectedRow = std::max(0, std::min(m_nSelectedRow, m_Learned.GetCount() - 1));
        if (!IsUndoable(m_nSelectedRow))
        {
            m_bAvailableMode = true;
            m_nSelectedRow = 0;
        }
    }
    if (m_bAvailableMode)
    {
        // Keeps the last page full: with five entries more than rows, a scroll of 9 becomes 5.
        // With fewer entries than rows the upper bound is negative, and the outer max makes it 0.
        m_nScroll = std::max(0, std::min(m_nScroll, available - kPerkRows));
        // An empty list still gives row 0, so users of the selection must check it against the
        // list size.
        m_nSelectedRow = std::max(0, std::min(m_nSelectedRow, std::min(available - 1, kPerkRows - 1)));
    }

    const CCharacterProfile* profile = CMainCore::FindProfile();
    const C2GameStateData* state = PerkGameState();
    const int32_t glory = state != nullptr ? state->glory : 0;
    const int32_t points = PerkPoints();
    const int32_t level = profile != nullptr ? profile->GetGloryLevel() : 0;
    const int32_t from = GetGloryForLevel(level);
    // With glory 150 in a level that runs from 100 to 300, the fraction is 50 / 200 = 0.25.
    // Without a profile both ends are equal, which also avoids dividing by zero. Subtracting in
    // double keeps large values from overflowing.
    const int32_t to = profile != nullptr ? profile->GetGloryForNextLevel() : from;
    // An empty span counts as a full bar.
    const float fraction = to == from ? 1.0f
                                      : static_cast<float>(static_cast<double>(glory) - from) /
                                            static_cast<float>(static_cast<double>(to) - from);
    PerkSetText(ElementAt(kGloryLevel), UIProp::Text, FormatText(C2String(u"%d"), level));
    PerkSetText(ElementAt(kReputation), UIProp::Text,
                FormatText(C2String(u"%s: %d"), C2String(GetText(u"Battle.GUI.PerkWindow.Reputation")), glory));
    // This text shows the part still to go, not the part done: a fraction of 0.25 is printed as
    // 75.
    PerkSetText(ElementAt(kPercentage), UIProp::Text,
                FormatText(C2String(GetText(u"battle.GUI.charactersheet.XPPercent")),
                           (1.0 - static_cast<double>(fraction)) * 100.0));
    if (C2UIElement* bar = ElementAt(kFullBar))
        bar->SetProperty(UIProp::FractionLeft, fraction, nullptr, 0);
    PerkSetText(
        ElementAt(kPoints), UIProp::Text,
        FormatText(C2String(u"%s: %d"), C2String(GetText(u"Battle.GUI.PerkWindow.AvailablePoints.Label")), points));

    for (int32_t r = 0; r < kPerkRows; ++r)
    {
        const auto row = static_cast<uint32_t>(r);
        bool marked = false;
        if (C2UIElement* element = ElementAt(kFirstAvailableRow + row))
        {
            element->SetVisible(false);
            // The available column scrolls, the learned one doesn't. With a scroll of 3, row 2
            // shows available entry 5 next to learned entry 2.
            const int32_t m = m_nScroll + r;
            const CBadassManager::CBadassAchievement* perk = m < available ? PerkFind(m_Available[m]) : nullptr;
            if (perk != nullptr && perk->IsPerk())
            {
                // Names and descriptions count levels from 1, the lists from 0.
                const int32_t shownLevel = m_Available[m].second + 1;
                element->SetVisible(true);
                PerkSetText(element, UIProp::Text, perk->GetName(shownLevel));
                PerkSetText(element, UIProp::TooltipText, perk->GetDescription(shownLevel, false));
                element->SetProperty(UIProp::State, 0.0f, nullptr,
                                     m_bAvailableMode && r == m_nSelectedRow ? kPerkRowSelected : kPerkRowIdle);
                marked = m_NewMarks.Contains(m_Available[m]);
            }
        }
        // Set outside the branch above, so a row that has become empty also loses its marker.
        if (C2UIElement* marker = ElementAt(kFirstMarker + row))
            marker->SetVisible(marked);

        if (C2UIElement* element = ElementAt(kFirstLearnedRow + row))
        {
            element->SetVisible(false);
            const CBadassManager::CBadassAchievement* perk =
                r < m_Learned.GetCount() ? PerkFind(m_Learned[r]) : nullptr;
            if (perk != nullptr)
            {
                const int32_t shownLevel = m_Learned[r].second + 1;
                element->SetVisible(true);
                PerkSetText(element, UIProp::Text, perk->GetName(shownLevel));
                PerkSetText(element, UIProp::TooltipText, perk->GetDescription(shownLevel, false));
                // A row that can be given back looks like a normal one, others look locked; the
                // selected look overrides both.
                uint64_t look = IsUndoable(r) ? kPerkRowIdle : kPerkRowLocked;
                if (!m_bAvailableMode && r == m_nSelectedRow)
                    look = kPerkRowSelected;
                element->SetProperty(UIProp::State, 0.0f, nullptr, look);
            }
        }
    }

    if (C2UIElement* slider = ElementAt(kSlider))
    {
        if (available > kPerkRows)
        {
            slider->SetVisible(true);
            // The highest value is the last scroll position that still fills the page, the same
            // bound the clamp above uses.
            slider->SetProperty(UIProp::Maximum, static_cast<float>(available - kPerkRows), nullptr, 0);
            slider->SetProperty(UIProp::Value, static_cast<float>(m_nScroll), nullptr, 0);
        }
        else
        {
            slider->SetVisible(false);
        }
    }

    if (C2UIElement* button = ElementAt(kLearnButton))
    {
        bool enabled = false;
        const char16_t* caption = nullptr;
        if (m_bAvailableMode)
        {
            // BeginLearning doesn't look at the points itself; in this window the test is made
            // here and in OnRowDoubleClick. Giving a level back needs no points, so the other
            // branch ignores them.
            enabled = m_nScroll + m_nSelectedRow < available && points > 0;
            caption = GetText(u"battle.GUI.PerkWindow.learnperk");
        }
        else
        {
            enabled = IsUndoable(m_nSelectedRow);
            caption = GetText(u"battle.GUI.PerkWindow.unlearnperk");
        }
        button->SetProperty(UIProp::Enabled, 0.0f, nullptr, enabled ? 1 : 0);
        button->SetProperty(UIProp::Text, 0.0f, caption, 0);
    }
}

void CBattlePerkWindow::OnRowClick(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const uint32_t control = key & kPerkControlMask;
    if (control == kBackground || control == kListArea)
    {
        // UpdateView clamps this to 0, so a click beside the rows moves the selection to the first
        // row.
        m_nSelectedRow = -1;
    }
    else if (control >= kFirstAvailableRow && control < kFirstAvailableRow + kPerkRows)
    {
        m_bAvailableMode = true;
        m_nSelectedRow = static_cast<int32_t>(control - kFirstAvailableRow);
    }
    else if (control >= kFirstLearnedRow && control < kFirstLearnedRow + kPerkRows)
    {
        const auto index = static_cast<int32_t>(control - kFirstLearnedRow);
        // A click on a locked row changes neither column nor selection.
        if (IsUndoable(index))
        {
            m_bAvailableMode = false;
            m_nSelectedRow = index;
        }
    }
    UpdateView();
}

void CBattlePerkWindow::OnRowDoubleClick(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const uint32_t control = key & kPerkControlMask;
    if (control >= kFirstAvailableRow && control < kFirstAvailableRow + kPerkRows)
    {
        if (PerkPoints() <= 0)
            return;
        // BeginLearning reads the choice from these members, so they must be set before the call.
        m_bAvailableMode = true;
        m_nSelectedRow = static_cast<int32_t>(control - kFirstAvailableRow);
        BeginLearning();
    }
    else if (control >= kFirstLearnedRow && control < kFirstLearnedRow + kPerkRows)
    {
        // Needs no check here, because Unlearn refuses a row that can't be undone.
        Unlearn(static_cast<int32_t>(control - kFirstLearnedRow));
    }
}

void CBattlePerkWindow::OnLearnButton(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (m_bAvailableMode)
        BeginLearning();
    else
        Unlearn(m_nSelectedRow);
}

void CBattlePerkWindow::BeginLearning()
{
    const int32_t entry = m_nScroll + m_nSelectedRow;
    if (entry < 0 || entry >= m_Available.GetCount())
        return;
    // A copy, because the question has to keep this level even if the list changes while it is
    // open.
    const PerkLevel level = m_Available[entry];
    const CBadassManager::CBadassAchievement* perk = PerkFind(level);
    if (perk == nullptr)
        return;
    // A reward of modifiers alone can be taken back, so it is learned at once. Others are final
    // and need a yes first.
    if (perk->IsModifierOnlyReward(level.second))
    {
        LearnSelected(0, true);
        return;
    }
    if (C2UI* manager = GetManager())
        manager->AskYesNo(GetText(u"Battle.GUI.PerkWindow.CantBeUndone"), new CPerkQuestion(this, level), 0);
}

// Learns whatever is selected at the time of the call, which suits the direct path from
// BeginLearning. An answer that comes later goes through LearnAsked, which carries its own level.
void CBattlePerkWindow::LearnSelected(uint64_t, bool answer)
{
    const int32_t entry = m_nScroll + m_nSelectedRow;
    if (!answer || entry < 0 || entry >= m_Available.GetCount())
        return;
    LearnLevel(m_Available[entry]);
}

void CBattlePerkWindow::LearnAsked(const SPerkLevel& asked, bool answer)
{
    // The lists may have been rebuilt since the question was put. If the level was learned in the
    // meantime, it is no longer available and the answer has no effect.
    if (answer && m_Available.Contains(asked))
        LearnLevel(asked);
}

void CBattlePerkWindow::LearnLevel(const SPerkLevel& chosen)
{
    // A copy: learning raises events that rebuild the lists the argument may live in.
    const PerkLevel level = chosen;
    const CBadassManager::CBadassAchievement* perk = PerkFind(level);
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (perk == nullptr || profile == nullptr)
        return;
    // What is needed from the perk is read before the reward is applied; afterwards the pointer
    // isn't used again.
    const uint32_t nameHash = perk->NameHash;
    const bool undoable = perk->IsModifierOnlyReward(level.second);
    // True grants the level; Unlearn passes false to take it back.
    profile->ApplyBadassReward(nameHash, level.second, true);
    // Only a level the profile took can be given back.
    const SUndoEntry undo(static_cast<int32_t>(nameHash), level.second);
    if (undoable && profile->GetDeedRewardList(nameHash).Contains(level.second) && !m_UndoList.Contains(undo))
        m_UndoList.Add(undo);
    Rebuild();
}

void CBattlePerkWindow::Unlearn(int32_t learnedIndex)
{
    if (!IsUndoable(learnedIndex))
        return;
    // Copied for the same reason as in LearnLevel: the profile change can rebuild m_Learned while
    // this level is still needed.
    const PerkLevel level = m_Learned[learnedIndex];
    const CBadassManager::CBadassAchievement* perk = PerkFind(level);
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (perk == nullptr || profile == nullptr)
        return;
    const uint32_t nameHash = perk->NameHash;
    profile->ApplyBadassReward(nameHash, level.second, false);
    m_UndoList.Remove(SUndoEntry(static_cast<int32_t>(nameHash), level.second));
    // The learned list is now shorter. If the row that ends up selected can't be undone,
    // UpdateView returns to the available column.
    Rebuild();
}

// Pointing at a row counts as having seen it. The mark is removed from the list as well as from
// the screen, or the next UpdateView would show it again.
void CBattlePerkWindow::OnRowHover(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const uint32_t control = key & kPerkControlMask;
    if (control < kFirstAvailableRow || control >= kFirstAvailableRow + kPerkRows)
        return;
    const int32_t entry = m_nScroll + static_cast<int32_t>(control - kFirstAvailableRow);
    if (entry < m_Available.GetCount())
        m_NewMarks.Remove(m_Available[entry]);
    // Shifts the control from the row range to the marker range, so row 3 reaches kFirstMarker +
    // 3. Hiding the one marker saves a full repaint.
    if (C2UIElement* marker = ElementAt(control + (kFirstMarker - kFirstAvailableRow)))
        marker->SetVisible(false);
}

// The selection is a row on screen, not an entry, and stays put while the list moves. With row 2
// selected, scrolling from 0 to 5 changes the chosen entry from 2 to 7.
void CBattlePerkWindow::OnScroll(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    m_nScroll = FirstRowFromSlider(value, m_Available.GetCount(), kPerkRows);
    UpdateView();
}

// The wheel acts on the slider and leaves m_nScroll alone; OnScroll sets that from the slider's
// value, so the two stay in step.
void CBattlePerkWindow::ForwardWheel(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
{
    ForwardWheelToSlider(ElementAt(kSlider), type);
}

void CBattlePerkWindow::OnCloseClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
}
