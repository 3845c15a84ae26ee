/*
 * Lists heroic deeds in a fixed set of rows that a slider pages through, with a second tab for the
 * unbounded deeds, whose levels are bought with upgrade points. FillDeeds collects the keys for
 * the chosen tab in m_Deeds, and ShowDeeds draws the page that starts at m_nFirstRow, asking the
 * manager for each deed anew. Clicks find their entry through the same two members.
 * m_RaisedUpgrades counts the levels bought since the window was opened, and only those can be
 * taken back; hiding the window clears it.
 */
#include "ui/windows/lair/CBattleHeroicDeedsWindow_Win.h"

#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/CBadassManager.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIImageArray.h"
#include "ui/C2UISlider.h"
#include "ui/C2UIText.h"
#include "ui/CIconArraySource.h"

#include <algorithm>

namespace
{
using DeedsWinHandler = C2FuncPostHFSpec<CBattleHeroicDeedsWindow_Win>;
using DeedKey = CBadassManager::SBadassKey;

constexpr int32_t kDeedsWinRows = CBattleHeroicDeedsWindow_Win::kRowCount;
// The scenario level and the upgrade points are kept by the deed manager under keys like any deed.
// The first is looked up as a deed with thresholds, the second only as a progress number.
constexpr DeedKey kDeedsWinScenarioLevel{83, 0};
constexpr DeedKey kDeedsWinUpgradePoints{84, 0};
constexpr uint32_t kDeedsWinAnchor = 10;
// The low 16 bits of an element key hold the control number; handlers mask the rest off before
// comparing.
constexpr uint32_t kDeedsWinControlMask = 0xFFFF;
constexpr uint64_t kDeedsWinTabOn = 2;
constexpr uint64_t kDeedsWinTabOff = 0;

constexpr const char16_t* kDeedsWinRowBack = u"UI\\HeroicDeedsWindow\\Heroic_slot_hatter.tga";

// Asked for at each use rather than stored, since the manager belongs to the battle core. It is
// null when there is no battle, and callers have to allow for that.
CBadassManager* DeedsWinManager()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetBadassManager() : nullptr;
}

// Turns a position and size into the corner form of C2Rect: 26, 124, 428, 60 becomes 26, 124, 454,
// 184.
C2Rect DeedsWinRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    return C2Rect(x, y, x + width, y + height);
}

C2UIText* DeedsWinAddText(C2Window* window, uint32_t control, const C2Rect& rect, uint32_t size, uint32_t colour)
{
    auto* text = window->AddElementAt(new C2UIText(), control, rect);
    text->SetFont(size, 1, 0, 3);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    return text;
}

C2UIImage* DeedsWinAddImage(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* path)
{
    auto* image = window->AddElementAt(new C2UIImage(), control, rect);
    image->SetImage(path, false);
    return image;
}

C2UIIcon* DeedsWinAddButton(CBattleHeroicDeedsWindow_Win* window, uint32_t control, const C2Rect& rect,
                            const char16_t* stem, DeedsWinHandler::Method method)
{
    auto* button = window->AddElementAt(new C2UIIcon(true), control, rect);
    button->SetIconImagesFromStem(C2String(stem));
    button->SetMessageHandler(UIMSG_LEFT_CLICK, new DeedsWinHandler(window, method));
    return button;
}

// The four label states of a tab differ only in text colour, so size, weight and shadow stay alike
// when the pointer moves over it.
SIconLabelStyle DeedsWinTabStyle(uint32_t colour)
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

// Sends both wheel directions over this element to the list's slider. Elements with mouse handling
// that cover the list need this, or scrolling would stop while the pointer rests on them.
void DeedsWinForwardWheelOf(CBattleHeroicDeedsWindow_Win* window, C2UIElement* element)
{
    element->SetMessageHandler(UIMSG_WHEEL_DOWN,
                               new DeedsWinHandler(window, &CBattleHeroicDeedsWindow_Win::ForwardWheel));
    element->SetMessageHandler(UIMSG_WHEEL_UP,
                               new DeedsWinHandler(window, &CBattleHeroicDeedsWindow_Win::ForwardWheel));
}

// The part of a span that is done; an empty span counts as done.
float DeedsWinFraction(int32_t value, int32_t from, int32_t to)
{
    if (to == from)
        return 1.0f;
    // Computed in double so that the differences of large 32-bit values cannot overflow. A value
    // of 150 between 100 and 300 gives 0.25; values outside the span are held at 0 or 1.
    const double fraction = (static_cast<double>(value) - from) / (static_cast<double>(to) - from);
    return static_cast<float>(std::clamp(fraction, 0.0, 1.0));
}
} // namespace

// Creates all controls once, including a full set of rows that is reused for every page. The rows
// carry placeholder texts until ShowDeeds fills or hides them.
CBattleHeroicDeedsWindow_Win::CBattleHeroicDeedsWindow_Win(C2UI* manager, uint32_t windowId)
    : CBattleHeroicDeedsWindow(manager, windowId)
{
    DeedsWinAddImage(this, kBackground, C2Rect(0, 0, 480, 860), u"UI\\HeroicDeedsWindow\\Heroic_hatter.tga");
    // An invisible area behind the list that catches the wheel in the gaps: rows are 50 pixels
    // high but 60 apart, so 10 pixels between them belong to no row.
    DeedsWinForwardWheelOf(this, AddElementAt(new C2UIDummy(), kListArea, C2Rect(25, 180, 470, 780)));
    DeedsWinAddText(this, kTitle, C2Rect(130, 20, 350, 44), 20, 0xFFF0B446u);
    DeedsWinAddImage(this, kSymbol, C2Rect(13, 14, 47, 48), u"UI\\Alap_UI\\ikonok\\ablak_ikonok\\Perks_ikon_idle.tga")
        ->SetMouseEnabled(false);
    DeedsWinAddButton(this, kClose, C2Rect(432, 12, 468, 48), u"UI\\Alap_UI\\ikonok\\Close_ikon",
                      &CBattleHeroicDeedsWindow_Win::OnCloseClicked)
        ->SetTooltip(34, 18, nullptr);
    // Both tabs share one click handler, which tells them apart by their control number. Which one
    // looks selected is set through the State property in ShowDeeds.
    for (uint32_t tab : {kDeedsTab, kUpgradesTab})
    {
        const C2Rect rect = tab == kDeedsTab ? C2Rect(20, 90, 240, 128) : C2Rect(243, 90, 463, 128);
        auto* icon = AddElementAt(new C2UIIcon(true), tab, rect);
        icon->SetIconImagesFromStem(C2String(u"UI\\Alap_UI\\ikonok\\Feliratos_tab_ikon_nagy"), true);
        icon->SetLabelStyle(DeedsWinTabStyle(0xFFA7A788u));
        icon->SetRolloverLabelStyle(DeedsWinTabStyle(0xFFEEEEEEu));
        icon->SetPressedLabelStyle(DeedsWinTabStyle(0xFFA7A788u));
        icon->SetOverlayLabelStyle(DeedsWinTabStyle(0xFFE9D9AAu));
        icon->SetTooltip(20, 36, nullptr);
        icon->SetMessageHandler(UIMSG_LEFT_CLICK,
                                new DeedsWinHandler(this, &CBattleHeroicDeedsWindow_Win::OnTabClicked));
    }
    DeedsWinAddImage(this, kScenarioPanel, DeedsWinRect(26, 124, 428, 60),
                     u"UI\\HeroicDeedsWindow\\Scenario_XP_hatter.tga")
        ->SetTooltip(17, 33, nullptr);
    C2UIImage* emptyBar =
        DeedsWinAddImage(this, kScenarioEmptyBar, DeedsWinRect(79, 164, 362, 11), u"UI\\Alap_UI\\XP_csik_ures.tga");
    emptyBar->SetTooltip(17, 33, nullptr);
    // The three texts lie over the bar area and are linked to the empty bar, since a linked
    // element raises no mouse messages of its own.
    DeedsWinAddText(this, kScenarioLevel, DeedsWinRect(32, 130, 44, 42), 20, 0xFFF68832u)->SetLinkedElement(emptyBar);
    DeedsWinAddText(this, kScenarioExperience, DeedsWinRect(95, 130, 205, 24), 10, 0xFFE9D9AAu)
        ->SetLinkedElement(emptyBar);
    DeedsWinAddText(this, kScenarioMissing, DeedsWinRect(300, 130, 142, 24), 10, 0xFFE9D9AAu)
        ->SetLinkedElement(emptyBar);
    C2UIImage* bar =
        DeedsWinAddImage(this, kScenarioBar, DeedsWinRect(85, 162, 362, 12), u"UI\\Alap_UI\\XP_csik_teli.tga");
    bar->SetMouseEnabled(false);
    bar->SetTooltip(20, 36, nullptr);
    DeedsWinAddText(this, kUpgradePoints, C2Rect(60, 69, 420, 89), 11, 0xFFD2B464u)->SetTooltip(33, 17, nullptr);

    // The slider's value is the index of the first row shown, so one step moves the list by one
    // deed. The maximum given here is only a start; ShowDeeds sets it to fit the length of the
    // list.
    auto* slider = AddElementAt(new C2UISlider(), kSlider, DeedsWinRect(455, 120, 15, 600));
    slider->SetProperty(UIProp::Minimum, 0.0f, nullptr, 0);
    slider->SetProperty(UIProp::Maximum, 1.0f, nullptr, 0);
    slider->SetProperty(UIProp::Step, 1.0f, nullptr, 0);
    slider->SetProperty(UIProp::PageStep, 10.0f, nullptr, 0);
    slider->SetProperty(UIProp::Span, 10.0f, nullptr, 0);
    slider->SetProperty(UIProp::Value, 0.0f, nullptr, 0);
    slider->SetMessageHandler(UIMSG_VALUE_CHANGED,
                              new DeedsWinHandler(this, &CBattleHeroicDeedsWindow_Win::OnScrolled));

    CMainCore* core = CMainCore::FindInstance();
    CImageArraySource* icons = core != nullptr ? core->GetImageArraySource(MCAS_DEED_ICONS) : nullptr;
    // The controls of a row are numbered as a base plus the row index. The bases therefore have to
    // lie at least kDeedsWinRows apart, and EntryOfControl depends on this to find the row again.
    // Row 2 starts at y = 190 + 120 = 310.
    for (int32_t r = 0; r < kDeedsWinRows; ++r)
    {
        const auto row = static_cast<uint32_t>(r);
        const int32_t x = 20;
        const int32_t y = 190 + 60 * r;
        C2UIImage* back = DeedsWinAddImage(this, kRowBackground + row, DeedsWinRect(x, y, 430, 50), kDeedsWinRowBack);
        back->SetTooltip(36, 20, nullptr);
        DeedsWinForwardWheelOf(this, back);
        auto* icon = AddElementAt(new C2UIImage_Array(), kRowIcon + row, DeedsWinRect(x + 4, y + 2, 46, 46));
        // Without a core or its icon source the row icons exist but have no pictures to choose
        // from.
        if (icons != nullptr)
            icon->AddItems(*icons, false);
        // Icon, name, value and bars take no mouse input, which leaves it to the row background
        // with its tooltip and wheel handlers.
        icon->SetMouseEnabled(false);
        C2UIText* name = DeedsWinAddText(this, kRowName + row, DeedsWinRect(x + 65, y + 10, 260, 20), 12, 0xFFE9D9AAu);
        name->SetProperty(UIProp::Text, 0.0f, u"Name", 0);
        name->SetMouseEnabled(false);
        C2UIText* value =
            DeedsWinAddText(this, kRowValue + row, DeedsWinRect(x + 325, y + 10, 80, 20), 12, 0xFFE9D9AAu);
        value->SetProperty(UIProp::Text, 0.0f, u"0/0", 0);
        value->SetMouseEnabled(false);
        DeedsWinAddImage(this, kRowBarBack + row, DeedsWinRect(x + 50, y + 30, 360, 15),
                         u"UI\\HeroicDeedsWindow\\Heroic_progress_bar_back.tga")
            ->SetMouseEnabled(false);
        DeedsWinAddImage(this, kRowBar + row, DeedsWinRect(x + 62, y + 30, 336, 15),
                         u"UI\\HeroicDeedsWindow\\Heroic_progress_bar.tga")
            ->SetMouseEnabled(false);
        // The plus and minus buttons do take the mouse, so they need their own wheel forwarding.
        // Their tooltips are tied to the row background and get the same description in ShowDeeds.
        C2UIIcon* raise =
            DeedsWinAddButton(this, kRowRaise + row, DeedsWinRect(x + 397, y, 20, 24),
                              u"UI\\Alap_UI\\ikonok\\Plusz_ikon", &CBattleHeroicDeedsWindow_Win::OnRaiseClicked);
        DeedsWinForwardWheelOf(this, raise);
        raise->SetTooltip(36, 20, back);
        C2UIIcon* lower =
            DeedsWinAddButton(this, kRowLower + row, DeedsWinRect(x + 397, y + 25, 20, 24),
                              u"UI\\Alap_UI\\ikonok\\Minusz_ikon", &CBattleHeroicDeedsWindow_Win::OnLowerClicked);
        DeedsWinForwardWheelOf(this, lower);
        lower->SetTooltip(36, 20, back);
    }

    m_bDeedsView = true;
    m_RaisedUpgrades.Clear();
    ApplyTexts();
    SetAnchor(kDeedsWinAnchor);
    SetPosition(1440.0f, 60.0f);
}

CBattleHeroicDeedsWindow_Win::~CBattleHeroicDeedsWindow_Win() = default;

// Covers only the labels that never depend on the list; texts of rows, scenario and points are
// written by ShowDeeds. The title and the first tab share one text.
void CBattleHeroicDeedsWindow_Win::ApplyTexts()
{
    const char16_t* title = GetText(u"battle.GUI.HeroicDeeds.title");
    if (C2UIElement* element = ElementAt(kTitle))
        element->SetProperty(UIProp::Text, 0.0f, title, 0);
    if (C2UIElement* element = ElementAt(kDeedsTab))
        element->SetProperty(UIProp::Text, 0.0f, title, 0);
    if (C2UIElement* element = ElementAt(kUpgradesTab))
    {
        element->SetProperty(UIProp::Text, 0.0f, GetText(u"battle.GUI.HeroicDeeds.upgrades"), 0);
        element->SetProperty(UIProp::TooltipText, 0.0f, GetText(u"battle.GUI.HeroicDeeds.upgrades.popup"), 0);
    }
}

// Levels bought so far become final here: with the counts gone, the minus buttons no longer appear
// at the next opening.
void CBattleHeroicDeedsWindow_Win::OnHide()
{
    m_RaisedUpgrades.Clear();
}

// Rebuilds the list for the current tab. The deeds tab leaves the choice to the base class, while
// the upgrades tab picks the unbounded deeds out of the manager's progress list.
void CBattleHeroicDeedsWindow_Win::FillDeeds()
{
    if (m_bDeedsView)
    {
        CBattleHeroicDeedsWindow::FillDeeds();
        return;
    }
    m_Deeds.Clear();
    if (const CBadassManager* manager = DeedsWinManager())
    {
        for (const CBadassManager::SProgressEntry& entry : manager->GetProgressList())
        {
            const CBadassManager::CBadassAchievement* deed = manager->FindDeed(entry.first);
            // A progress entry may have no deed behind it, so the result is tested. Keys are
            // stored instead of pointers, and ShowDeeds resolves them again at each redraw.
            if (deed != nullptr && deed->IsUnbounded())
                m_Deeds.Add(entry.first);
        }
    }
    // Runs even when no manager was found; the list is then empty, and the rows of the former tab
    // have to be hidden.
    ShowDeeds();
}

// Fills the level, experience and progress bar of the scenario. When its deed is not available the
// controls keep what they showed before.
void CBattleHeroicDeedsWindow_Win::UpdateScenarioPanel()
{
    const CBadassManager* manager = DeedsWinManager();
    const CBadassManager::CBadassAchievement* scenario =
        manager != nullptr ? manager->FindDeed(kDeedsWinScenarioLevel) : nullptr;
    if (scenario == nullptr)
        return;
    const int32_t progress = scenario->Progress;
    const int32_t level = scenario->GetLevel();
    // Levels count from 0 internally but from 1 on screen, so a fresh scenario shows level 1.
    if (C2UIElement* element = ElementAt(kScenarioLevel))
        element->SetProperty(UIProp::Text, 0.0f, UnitsOf(FormatText(C2String(u"%d"), level + 1)), 0);
    if (C2UIElement* element = ElementAt(kScenarioExperience))
    {
        const C2String text =
            FormatText(C2String(u"%s: %d"), C2String(GetText(u"Battle.GUI.HeroicDeedsWindow.ScenarioXP")), progress);
        element->SetProperty(UIProp::Text, 0.0f, UnitsOf(text), 0);
    }
    float fraction = 1.0f;
    C2String missing;
    // Below the last level the bar runs between two thresholds. With 100 and 300 and a progress of
    // 150, a quarter is filled and the text reports the missing 75 percent. At the last level
    // there is no next threshold to ask for, so the bar stays full and the text says that the
    // limit is reached.
    if (level < scenario->Thresholds.GetCount())
    {
        fraction = DeedsWinFraction(progress, scenario->GetThreshold(level), scenario->GetThreshold(level + 1));
        missing = FormatText(C2String(GetText(u"battle.GUI.charactersheet.XPPercent")),
                             (1.0 - static_cast<double>(fraction)) * 100.0);
    }
    else
    {
        missing = C2String(GetText(u"Battle.GUI.HeroicDeedsWindow.ScenarioLevelLimitReached"));
    }
    if (C2UIElement* element = ElementAt(kScenarioMissing))
        element->SetProperty(UIProp::Text, 0.0f, UnitsOf(missing), 0);
    if (C2UIElement* element = ElementAt(kScenarioBar))
        element->SetProperty(UIProp::FractionLeft, fraction, nullptr, 0);
}

// Draws the current page for the current tab: tab states, scenario panel, slider and each row. It
// works from m_Deeds as it stands, so scrolling can call it without collecting the list again.
void CBattleHeroicDeedsWindow_Win::ShowDeeds()
{
    if (C2UIElement* tab = ElementAt(kDeedsTab))
        tab->SetProperty(UIProp::State, 0.0f, nullptr, m_bDeedsView ? kDeedsWinTabOn : kDeedsWinTabOff);
    if (C2UIElement* tab = ElementAt(kUpgradesTab))
        tab->SetProperty(UIProp::State, 0.0f, nullptr, m_bDeedsView ? kDeedsWinTabOff : kDeedsWinTabOn);
    // Walks over the control numbers, so everything numbered from the scenario panel to the
    // upgrade points is shown only on the upgrades tab. A control added between them is switched
    // along with the rest.
    for (uint32_t control = kScenarioPanel; control <= kUpgradePoints; ++control)
        if (C2UIElement* element = ElementAt(control))
            element->SetVisible(!m_bDeedsView);

    const int32_t count = m_Deeds.GetCount();
    // A list that shrank since the last scroll starts its page within it.
    m_nFirstRow = std::clamp(m_nFirstRow, 0, std::max(count - kDeedsWinRows, 0));
    if (C2UIElement* slider = ElementAt(kSlider))
    {
        // A list that fits on one page needs no slider and starts at row 0.
        if (count <= kDeedsWinRows)
        {
            slider->SetVisible(false);
            m_nFirstRow = 0;
        }
        else
        {
            slider->SetVisible(true);
            // The largest first row is the one that puts the last deed at the bottom: 14 deeds on
            // a page of 10 rows would give 4. Maximum is set before Value, so the new value
            // already lies within the range.
            slider->SetProperty(UIProp::Maximum, static_cast<float>(count - kDeedsWinRows), nullptr, 0);
            slider->SetProperty(UIProp::Value, static_cast<float>(m_nFirstRow), nullptr, 0);
        }
    }

    UpdateScenarioPanel();
    CBadassManager* manager = DeedsWinManager();
    const int32_t points = manager != nullptr ? manager->GetProgress(kDeedsWinUpgradePoints) : 0;
    if (C2UIElement* element = ElementAt(kUpgradePoints))
    {
        const C2String text =
            FormatText(C2String(u"%s: %d"), C2String(GetText(u"Battle.GUI.HeroicDeedsWindow.AvailablePoints")), points);
        element->SetProperty(UIProp::Text, 0.0f, UnitsOf(text), 0);
    }

    for (int32_t r = 0; r < kDeedsWinRows; ++r)
    {
        const auto row = static_cast<uint32_t>(r);
        // On the deeds tab names and values start 50 pixels further right to leave room for the
        // icon. The upgrades tab hides the icon and moves both to the left and 5 pixels down: the
        // name of row 0 sits at 85, 200 on the first and at 35, 205 on the second.
        const int32_t originX = m_bDeedsView ? 70 : 20;
        const int32_t originY = (m_bDeedsView ? 190 : 195) + 60 * r;
        if (C2UIElement* name = ElementAt(kRowName + row))
            name->SetRect(DeedsWinRect(originX + 15, originY + 10, 260, 20));
        if (C2UIElement* value = ElementAt(kRowValue + row))
            value->SetRect(DeedsWinRect(originX + 275, originY + 10, 80, 20));

        const int32_t entry = m_nFirstRow + r;
        // Rows beyond the end of the list get no deed and are hidden below. The index is tested
        // before m_Deeds is read.
        const CBadassManager::CBadassAchievement* deed =
            manager != nullptr && entry < count ? manager->FindDeed(m_Deeds[entry]) : nullptr;
        bool progressShown = false;
        bool raised = false;
        bool raiseAllowed = false;
        if (deed != nullptr)
        {
            const C2String name = deed->GetName(-1);
            if (C2UIElement* element = ElementAt(kRowName + row))
                element->SetProperty(UIProp::Text, 0.0f, UnitsOf(name), 0);
            const C2String description = deed->GetDescription(-1, false);
            for (uint32_t control : {kRowBackground + row, kRowRaise + row, kRowLower + row})
                if (C2UIElement* element = ElementAt(control))
                    element->SetProperty(UIProp::TooltipText, 0.0f, UnitsOf(description), 0);

            const int32_t level = deed->GetLevel();
            // The icon belongs to the last level reached: a deed not yet reached uses the one
            // named lok, and level 3 uses the deed's id followed by _2.
            const C2String icon = level == 0 ? C2String(u"lok") : FormatText(C2String(u"%s_%d"), deed->Id, level - 1);
            if (C2UIElement* element = ElementAt(kRowIcon + row))
                element->SetProperty(UIProp::ShowItem, 0.0f, nullptr, HashName(UnitsOf(icon)));

            const int32_t levels = deed->Thresholds.GetCount();
            const int32_t from = deed->GetThreshold(level);
            // Capped at the number of levels. At the last one both ends of the span are equal, and
            // DeedsWinFraction then returns 1.
            const int32_t to = deed->GetThreshold(std::min(level + 1, levels));
            // A next threshold of 1 is met in a single step, so a counter and bar would say
            // nothing. Otherwise they are shown while a level remains, and for unbounded deeds
            // without end.
            if (deed->GetThreshold(level + 1) != 1 && (level < levels || deed->IsUnbounded()))
            {
                progressShown = true;
                if (C2UIElement* bar = ElementAt(kRowBar + row))
                    bar->SetProperty(UIProp::FractionLeft, DeedsWinFraction(deed->Progress, from, to), nullptr, 0);
                if (C2UIElement* value = ElementAt(kRowValue + row))
                    value->SetProperty(UIProp::Text, 0.0f,
                                       UnitsOf(FormatText(C2String(u"%d / %d"), deed->Progress, to)), 0);
            }
            // The minus button appears only for upgrades raised since the window was opened;
            // levels from earlier openings cannot be sold here.
            raised = m_RaisedUpgrades.Contains(deed->Key.Index);
            // The plus button needs points left and the manager's consent. The manager is known to
            // exist at this point, because the deed came from it.
            raiseAllowed = !m_bDeedsView && points != 0 &&
                           manager->CanChangeUpgradeLevel(static_cast<int32_t>(deed->Key.Index), true);
        }
        const bool filled = deed != nullptr;
        // Every control of the row gets its visibility on each pass, also when the row has no
        // deed. What the previous page or tab left there can therefore not show through.
        const struct
        {
            uint32_t control;
            bool shown;
        } shown[] = {
            {kRowBackground, filled},
            {kRowName, filled},
            {kRowIcon, filled && m_bDeedsView},
            {kRowValue, filled && (!m_bDeedsView || progressShown)},
            {kRowBarBack, filled && m_bDeedsView && progressShown},
            {kRowBar, filled && m_bDeedsView && progressShown},
            {kRowRaise, filled && raiseAllowed},
            {kRowLower, filled && raised},
        };
        for (const auto& item : shown)
            if (C2UIElement* element = ElementAt(item.control + row))
                element->SetVisible(item.shown);
    }
}

// Turns the control number of a clicked row button into an index of m_Deeds. With the first row at
// 4, the button of row 2 gives entry 6. Controls outside the group, and rows past the end of the
// list, give -1.
int32_t CBattleHeroicDeedsWindow_Win::EntryOfControl(uint32_t key, uint32_t firstControl) const
{
    const uint32_t control = key & kDeedsWinControlMask;
    if (control < firstControl || control >= firstControl + static_cast<uint32_t>(kDeedsWinRows))
        return -1;
    const int32_t entry = m_nFirstRow + static_cast<int32_t>(control - firstControl);
    return entry >= 0 && entry < m_Deeds.GetCount() ? entry : -1;
}

// Buys one level and counts it, so three raises allow three steps back. The rows are not redrawn
// from here.
void CBattleHeroicDeedsWindow_Win::OnRaiseClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t entry = EntryOfControl(key, kRowRaise);
    CBadassManager* manager = DeedsWinManager();
    if (entry < 0 || manager == nullptr)
        return;
    const uint32_t upgrade = m_Deeds[entry].Index;
    // Only a step the manager took may be taken back: a refused raise counted
    // would let minus lower a level bought in an earlier opening.
    if (manager->ChangeUpgradeLevel(static_cast<int32_t>(upgrade), true))
        ++m_RaisedUpgrades.GetOrAdd(upgrade);
}

// Takes back one level bought since the window was opened. The count, not the visibility of the
// button, decides whether this is allowed.
void CBattleHeroicDeedsWindow_Win::OnLowerClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t entry = EntryOfControl(key, kRowLower);
    CBadassManager* manager = DeedsWinManager();
    if (entry < 0 || manager == nullptr)
        return;
    const uint32_t upgrade = m_Deeds[entry].Index;
    // The rows follow a frame later: a second click on a minus that is about
    // to go must not lower a level bought in an earlier opening.
    int32_t* count = m_RaisedUpgrades.Find(upgrade);
    if (count == nullptr)
        return;
    manager->ChangeUpgradeLevel(static_cast<int32_t>(upgrade), false);
    // The entry has to go when its count reaches 0: ShowDeeds only asks whether the upgrade is
    // contained, so an entry left at 0 would keep the minus button visible. The pointer must not
    // be used after the erase.
    if (--*count < 1)
        m_RaisedUpgrades.Erase(upgrade);
}

// A click on the tab already open is ignored. On a change the first row is kept and ShowDeeds fits
// it to the new list. The counts of raised levels also survive, so they can still be taken back
// after a look at the other tab.
void CBattleHeroicDeedsWindow_Win::OnTabClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const bool deeds = (key & kDeedsWinControlMask) == kDeedsTab;
    if (deeds == m_bDeedsView)
        return;
    m_bDeedsView = deeds;
    FillDeeds();
}

void CBattleHeroicDeedsWindow_Win::OnCloseClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
}

// Only the page changes, so the list is not collected again. The slider's float value is turned
// into a row index suited to the length of the list before it is used.
void CBattleHeroicDeedsWindow_Win::OnScrolled(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    m_nFirstRow = FirstRowFromSlider(value, m_Deeds.GetCount(), kDeedsWinRows);
    ShowDeeds();
}

// Only passes the wheel on to the slider. The list moves when the slider reports its changed value
// to OnScrolled, so m_nFirstRow and the slider stay in step.
void CBattleHeroicDeedsWindow_Win::ForwardWheel(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
{
    ForwardWheelToSlider(ElementAt(kSlider), type);
}
