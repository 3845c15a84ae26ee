/*
 * Lists the learned trap types beside a plan of the lair where traps are placed, turned and taken
 * down. A row click picks a type and puts icons on the cells that can take it; an emplacement
 * click builds at once or opens a facing choice, which Update steers by the mouse until
 * OnMapClicked builds. Refresh redraws from the members, while RebuildPlan makes the map icons
 * again. Those icons share one run of control numbers, emplacements first, built traps after.
 * Building and removing only raise m_bRebuild and leave the rest to Update.
 */
#include "ui/windows/lair/CBattleTrapSlotsWindow.h"

#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CLairTrapGrid.h"
#include "items/CTrapPropertiesMap.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UISlider.h"
#include "ui/C2UIText.h"
#include "ui/CIconArraySource.h"
#include "ui/UIIds.h"
#include "ui/game/C2UIMinimap.h"
#include "units/registry/CEntityManager.h"
#include "units/traps/CTrap.h"

#include <algorithm>
#include <cmath>

namespace
{
using TrapSlotsHandler = C2FuncPostHFSpec<CBattleTrapSlotsWindow>;

constexpr uint32_t kTrapSlotsWindowAnchor = 12;
constexpr uint32_t kTrapSlotsIconAnchor = 17; // the frame the minimap gives its icon rectangles in
constexpr int32_t kTrapSlotsTitleColour = 142;
constexpr int32_t kTrapSlotsLabelColour = 141;
constexpr int32_t kTrapSlotsNameColour = 144;
constexpr int32_t kTrapSlotsActionColour = 167;
constexpr int32_t kTrapSlotsMouseColour = 168;
constexpr int32_t kTrapSlotsMapIconLast = 111;
// Left edge of the plan inside the window; the gates, the click area, the picture and the minimap
// are placed from it. The plan's close button has its x written out, so it must be moved by hand
// if this changes.
constexpr int32_t kTrapSlotsPlanLeft = 475;
constexpr const char16_t* kTrapSlotsTargetIcon = u"UI\\Csapda\\TargetArea.tga";
constexpr const char16_t* kTrapSlotsClose = u"UI\\Alap_UI\\ikonok\\Close_ikon";

const uint32_t kTrapSlotsMachinePart = HashName(u"Machine_part");

// An icon's three images from the stem of their paths.
void TrapSlotsIconImages(C2UIElement* icon, const C2String& stem)
{
    icon->SetIconImagesFromStem(stem);
}

C2UIText* TrapSlotsAddText(C2Window* window, uint32_t control, const C2Rect& rect, int32_t colour, bool mouse)
{
    auto* text = window->AddElementAt(new C2UIText(), control, rect);
    // A text element draws nothing until it has a font.
    text->SetFont(14, UIFONT_GENERAL, 0, 3);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(colour));
    // The row texts pass false, so they take no mouse input and leave the clicks to the row frame
    // they lie on.
    if (!mouse)
        text->SetMouseEnabled(false);
    return text;
}

void TrapSlotsSetText(C2UIElement* element, const C2String& text)
{
    if (element != nullptr)
        element->SetProperty(UIProp::Text, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

void TrapSlotsShow(C2UIElement* element, bool visible)
{
    if (element != nullptr)
        element->SetProperty(UIProp::Visible, visible ? 1.0f : 0.0f, nullptr, visible ? 1 : 0);
}

void TrapSlotsAlpha(C2UIElement* element, float alpha)
{
    if (element != nullptr)
        element->SetProperty(UIProp::Alpha, alpha, nullptr, 0);
}

void TrapSlotsState(C2UIElement* element, int32_t state)
{
    if (element != nullptr)
        element->SetProperty(UIProp::State, 0.0f, nullptr, static_cast<uint64_t>(static_cast<int64_t>(state)));
}

CLairTrapGrid* TrapSlotsGrid()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? profile->LairTrapGrid : nullptr;
}

CTrapPropertiesMap* TrapSlotsTypes()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetTrapPropertiesMap() : nullptr;
}

const C2MapData* TrapSlotsMap()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetMapDescription() : nullptr;
}

IIconSourceBase* TrapSlotsIconSource()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetIconArraySource(MCAS_TRAPS) : nullptr;
}

// The points a built trap covers: its type's area from the cell the grid
// recorded for it, turned to its facing.
void TrapSlotsTrapArea(CTrap* trap, A2Array<D3DXVECTOR3>& points)
{
    // The list ends up empty when there is no grid or the grid has no cell for this trap; Refresh
    // then draws no marks for it.
    points.Clear();
    CLairTrapGrid* grid = TrapSlotsGrid();
    const CLairTrapGrid::Cell* cell = grid != nullptr ? grid->GetTrapCells().Find(trap->id) : nullptr;
    if (cell != nullptr)
        grid->GetSkillAreaPreview(trap->GetTrapTypeId(), *cell, trap->GetFacingDirection(), points);
}

void TrapSlotsAddTargetMarks(C2UIMinimap* minimap, const A2Array<D3DXVECTOR3>& points)
{
    // The marks live in the minimap's dynamic points, which Refresh empties at its start, so they
    // last until the next redraw and have to be added again in it.
    for (const D3DXVECTOR3& point : points)
        minimap->GetDynamicPois().Add(
            CPoiData(0, D3DXVECTOR2(point.x, point.y), C2String(), C2String(kTrapSlotsTargetIcon)));
}

// The facing the mouse points out from the anchor: the axis with the larger
// distance decides, equal distances go to the horizontal one.
int32_t TrapSlotsFacing(float dx, float dy)
{
    // Facings are single bits: 1 up, 2 right, 4 down, 8 left. The differences are anchor minus
    // mouse and y grows downwards, so a positive dy means the mouse is above the anchor. An anchor
    // at (500, 300) with the mouse at (470, 310) gives 30 and -10: the horizontal part is larger
    // and positive, so the answer is 8, left. 0 means the mouse is exactly on the anchor.
    if (dx == 0.0f && dy == 0.0f)
        return 0;
    if (dx == 0.0f)
        return dy > 0.0f ? 1 : 4;
    if (dy == 0.0f)
        return dx > 0.0f ? 8 : 2;
    // The strict comparison sends a tie such as 10 and 10 on to the horizontal answer below, which
    // is 8.
    if (std::fabs(dy) > std::fabs(dx))
        return dy > 0.0f ? 1 : 4;
    return dx > 0.0f ? 8 : 2;
}
} // namespace

CBattleTrapSlotsWindow::CBattleTrapSlotsWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    auto* background = AddElementAt(new C2UIImage(), kListBackground, C2Rect(0, 0, 480, 860));
    background->SetImage(u"UI\\Csapda\\Csapdalista_hatter.tga", false);
    // The row frames get the same two wheel handlers, so scrolling works over the rows as well as
    // beside them.
    background->SetMessageHandler(UIMSG_WHEEL_DOWN, new TrapSlotsHandler(this, &CBattleTrapSlotsWindow::OnWheel));
    background->SetMessageHandler(UIMSG_WHEEL_UP, new TrapSlotsHandler(this, &CBattleTrapSlotsWindow::OnWheel));
    TrapSlotsAddText(this, kListTitle, C2Rect(40, 30, 440, 70), kTrapSlotsTitleColour, true);

    auto* listClose = AddElementAt(new C2UIIcon(true), kListClose, C2Rect(436, 12, 468, 44));
    TrapSlotsIconImages(listClose, kTrapSlotsClose);
    listClose->SetMessageHandler(UIMSG_LEFT_CLICK,
                                 new TrapSlotsHandler(this, &CBattleTrapSlotsWindow::OnCloseClicked));
    auto* planClose = AddElementAt(new C2UIIcon(true), kPlanClose, C2Rect(1391, 12, 1423, 44));
    TrapSlotsIconImages(planClose, kTrapSlotsClose);
    // One above the 3 of the click area and the minimap, whose rectangle from 475 to 1435 also
    // covers this button.
    planClose->SetDrawOrder(4);
    planClose->SetMessageHandler(UIMSG_LEFT_CLICK,
                                 new TrapSlotsHandler(this, &CBattleTrapSlotsWindow::OnCloseClicked));

    TrapSlotsAddText(this, kCapacityLabel, C2Rect(40, 110, 300, 140), kTrapSlotsLabelColour, true);
    TrapSlotsAddText(this, kCapacity, C2Rect(300, 110, 440, 140), kTrapSlotsLabelColour, true);
    TrapSlotsAddText(this, kPartsLabel, C2Rect(40, 150, 300, 180), kTrapSlotsLabelColour, true);
    TrapSlotsAddText(this, kParts, C2Rect(300, 150, 440, 180), kTrapSlotsLabelColour, true);

    for (int32_t r = 0; r < kRows; ++r)
    {
        // Rows are 88 high and 90 apart: r = 2 gives a top of 406 and a bottom of 494.
        const int32_t top = 226 + r * 90;
        auto* frame = AddElementAt(new C2UIIcon(true), kRowFrame + r, C2Rect(20, top, 428, top + 88));
        TrapSlotsIconImages(frame, C2String(u"UI\\Csapda\\Csapdaslot_ikon"));
        frame->SetTooltip(34, 18, nullptr);
        frame->SetMessageHandler(UIMSG_LEFT_CLICK,
                                 new TrapSlotsHandler(this, &CBattleTrapSlotsWindow::OnTrapRowClicked));
        frame->SetMessageHandler(UIMSG_WHEEL_DOWN, new TrapSlotsHandler(this, &CBattleTrapSlotsWindow::OnWheel));
        frame->SetMessageHandler(UIMSG_WHEEL_UP, new TrapSlotsHandler(this, &CBattleTrapSlotsWindow::OnWheel));

        auto* icon = AddElementAt(new C2UIIcon_Array(true), kRowIcon + r, C2Rect(34, top + 14, 94, top + 74));
        if (IIconSourceBase* source = TrapSlotsIconSource())
            icon->SetIconSource(source, false);
        icon->SetLinkedElement(frame);

        TrapSlotsAddText(this, kRowName + r, C2Rect(108, top + 8, 420, top + 36), kTrapSlotsNameColour, false);
        TrapSlotsAddText(this, kRowCapacity + r, C2Rect(108, top + 36, 420, top + 60), kTrapSlotsLabelColour,
                         false);
        TrapSlotsAddText(this, kRowParts + r, C2Rect(108, top + 60, 420, top + 84), kTrapSlotsLabelColour, false);
    }

    auto* slider = AddElementAt(new C2UISlider(), kSlider, C2Rect(436, 226, 460, 764));
    slider->SetProperty(UIProp::Minimum, 0.0f, nullptr, 0);
    slider->SetProperty(UIProp::Maximum, 1.0f, nullptr, 0);
    slider->SetProperty(UIProp::Step, 1.0f, nullptr, 0);
    slider->SetProperty(UIProp::PageStep, 6.0f, nullptr, 0);
    slider->SetProperty(UIProp::Span, 6.0f, nullptr, 0);
    slider->SetProperty(UIProp::Value, 0.0f, nullptr, 0);
    slider->SetMessageHandler(UIMSG_VALUE_CHANGED,
                              new TrapSlotsHandler(this, &CBattleTrapSlotsWindow::OnSliderChanged));

    // The gates' rectangles, relative to the plan picture's top-left corner.
    static const C2Rect kLairGates[3] = {C2Rect(476, 74, 588, 134), C2Rect(232, 74, 344, 134),
                                         C2Rect(756, 180, 868, 240)};
    static const C2Rect kMonsterGates[4] = {C2Rect(40, 360, 112, 436), C2Rect(404, 755, 476, 831),
                                            C2Rect(818, 755, 890, 831), C2Rect(809, 468, 881, 544)};
    const C2Point plan(kTrapSlotsPlanLeft, 0);
    for (int32_t i = 0; i < 7; ++i)
    {
        // Indices 0 to 2 are lair gates and 3 to 6 monster gates: i = 4 takes kMonsterGates[1] and
        // control kMonsterGate + 1. The offset by plan moves the first lair gate's left edge from
        // 476 to 951.
        const bool lair = i < 3;
        auto* gate = AddElementAt(new C2UIImage(), lair ? kLairGate + i : kMonsterGate + (i - 3),
                                  (lair ? kLairGates[i] : kMonsterGates[i - 3]).Offsetted(plan));
        gate->SetImage(lair ? u"UI\\Csapda\\Gate_Lair.tga" : u"UI\\Csapda\\Gate_Monster.tga", false);
        // The gates share the click area's handlers, so a click on a gate during a facing choice
        // builds or cancels just as one on the bare plan does.
        gate->SetMessageHandler(UIMSG_LEFT_CLICK, new TrapSlotsHandler(this, &CBattleTrapSlotsWindow::OnMapClicked));
        gate->SetMessageHandler(UIMSG_RIGHT_CLICK,
                                new TrapSlotsHandler(this, &CBattleTrapSlotsWindow::OnMapRightClicked));
    }

    const C2Rect planRect(kTrapSlotsPlanLeft, 0, kTrapSlotsPlanLeft + 960, 860);
    // An element without a picture that collects clicks over the whole plan. Refresh shows it only
    // while a facing is being chosen; at other times it would lie over the icons that have to be
    // clicked then.
    auto* clickArea = AddElementAt(new C2UIDummy(), kClickArea, planRect);
    clickArea->SetDrawOrder(3);
    clickArea->SetMessageHandler(UIMSG_LEFT_CLICK, new TrapSlotsHandler(this, &CBattleTrapSlotsWindow::OnMapClicked));
    clickArea->SetMessageHandler(UIMSG_RIGHT_CLICK,
                                 new TrapSlotsHandler(this, &CBattleTrapSlotsWindow::OnMapRightClicked));
    auto* picture = AddElementAt(new C2UIImage(), kPlan, planRect);
    picture->SetImage(u"UI\\Csapda\\Csapda_terkep_hatter.tga", false);
    TrapSlotsAddText(this, kPlanTitle, C2Rect(kTrapSlotsPlanLeft + 200, 20, kTrapSlotsPlanLeft + 760, 50),
                     kTrapSlotsTitleColour, true);
    m_pMinimap = AddElementAt(new C2UIMinimap(), kMinimap, planRect);
    m_pMinimap->SetDrawOrder(3);
    // The minimap covers the whole plan, so it has to leave the mouse to the icons and the click
    // area.
    m_pMinimap->SetMouseEnabled(false);

    struct SArrow
    {
        uint32_t control;
        const char16_t* stem;
    };
    static const SArrow kArrows[4] = {{kArrowUp, u"UI\\Csapda\\irany_ikonok\\Fel"},
                                      {kArrowDown, u"UI\\Csapda\\irany_ikonok\\Le"},
                                      {kArrowRight, u"UI\\Csapda\\irany_ikonok\\Jobbra"},
                                      {kArrowLeft, u"UI\\Csapda\\irany_ikonok\\Balra"}};
    for (const SArrow& arrow : kArrows)
    {
        // The place is provisional: PlaceArrow sets the real rectangle whenever Refresh shows the
        // arrow.
        auto* icon = AddElementAt(new C2UIIcon(true), arrow.control, C2Rect(0, 0, 24, 24));
        TrapSlotsIconImages(icon, C2String(arrow.stem));
        icon->SetDrawOrder(2);
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, new TrapSlotsHandler(this, &CBattleTrapSlotsWindow::OnArrowClicked));
    }

    CEventHandler::Register(this, E2EVENT_WINDOW_SHOWN);
    CEventHandler::Register(this, E2EVENT_LEFT_INTERACTION_RANGE);
    CEventHandler::Register(this, E2EVENT_GENERATOR_CHANGED);
    CEventHandler::Register(this, E2EVENT_INVENTORY_CHANGED);
    SetAnchor(kTrapSlotsWindowAnchor);
    SetPosition(242.0f, 60.0f);
    ApplyTexts();
    C2Window::Hide();
}

CBattleTrapSlotsWindow::~CBattleTrapSlotsWindow() = default;

const A2Array<uint32_t>* CBattleTrapSlotsWindow::LearnedTypes() const
{
    // The pointer leads into the loaded game state, so it is fetched again for each use and not
    // kept. Null means there is no profile or no state, which LearnedCount reports as 0.
    CCharacterProfile* profile = CMainCore::FindProfile();
    C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    return state != nullptr ? &state->knownTraps : nullptr;
}

int32_t CBattleTrapSlotsWindow::LearnedCount() const
{
    const A2Array<uint32_t>* learned = LearnedTypes();
    return learned != nullptr ? learned->GetCount() : 0;
}

void CBattleTrapSlotsWindow::ClearFacingChoice()
{
    // Ends the choice in the members only; the plan changes with the next Refresh or rebuild. An
    // anchor of (-1, -1) is what Update and Refresh read as no choice running, and -1 in
    // m_nUpdateRefreshed matches no facing, so the first Update of the next choice redraws.
    m_nSelectedEmplacement = -1;
    m_nChosenDirection = 0;
    m_Anchor = C2Point(-1, -1);
    m_AllowedDirections.Clear();
    m_nUpdateRefreshed = -1;
}

bool CBattleTrapSlotsWindow::OnEscape()
{
    RemoveBuiltTrapIcons();
    RemoveEmplacementIcons();
    Hide();
    return true;
}

void CBattleTrapSlotsWindow::ApplyTexts()
{
    TrapSlotsSetText(ElementAt(kListTitle), C2String(GetText(u"Battle.GUI.TrapSlotWindow.EmplacementLabel")));
    TrapSlotsSetText(ElementAt(kCapacityLabel), C2String(GetText(u"Battle.GUI.TrapSlotWindow.CapacityLabel")));
    TrapSlotsSetText(ElementAt(kPartsLabel), C2String(GetText(u"Battle.GUI.TrapSlotWindow.MachinepartsLabel")));
    TrapSlotsSetText(ElementAt(kPlanTitle), C2String(GetText(u"Battle.GUI.TrapSlotWindow.MapTitle")));
}

bool CBattleTrapSlotsWindow::CanShow(bool)
{
    C2UI* manager = GetManager();
    if (manager == nullptr)
        return true;
    // Closes whichever of windows 18 to 26 are open, except this one. The cast passes over ids
    // without a handler and handlers that are not a C2Window.
    for (uint32_t id = 18; id <= 26; ++id)
    {
        auto* window = dynamic_cast<C2Window*>(manager->GetHandler(id));
        if (window != nullptr && window != this && window->IsVisible())
            window->Hide();
    }
    return true;
}

void CBattleTrapSlotsWindow::OnShow()
{
    D3DXVECTOR2 low(0.0f, 0.0f), high(0.0f, 0.0f);
    C2QuadNet* net = CMainCore::FindQuadNet();
    if (m_pMinimap != nullptr && net != nullptr && net->GetTotalBounds(low, high))
    {
        // The plan shows the whole net with a tenth of its size added on each side. Bounds of 0 to
        // 100 by 0 to 200 give margins of 10 and 20, a picture from -10 to 110 by -20 to 220, half
        // extents of 60 and 120 and a centre of (50, 100). This comes before the icons are made,
        // because WorldToMap places them by this view.
        const D3DXVECTOR2 size = high - low;
        const D3DXVECTOR2 margin = size * 0.1f;
        const D3DXVECTOR2 wideLow = low - margin;
        const D3DXVECTOR2 wideHigh = high + margin;
        m_pMinimap->SetViewHalfExtent(size.x * 0.6f, size.y * 0.6f);
        m_pMinimap->SetViewCenter((wideLow.x + wideHigh.x) * 0.5f, (wideLow.y + wideHigh.y) * 0.5f);
        m_pMinimap->SetMapImageWorldRect(wideLow.x, wideLow.y, wideHigh.x, wideHigh.y);
    }

    // Each showing starts at the top of the list with nothing selected, so there are no
    // emplacement icons to make until a row is clicked.
    m_nScrollOffset = 0;
    m_nSelectedType = -1;
    m_nHoveredTrap = -1;
    ClearFacingChoice();
    m_bRebuild = false;

    // The built-trap icons are numbered after the emplacement icons: they go first.
    RemoveBuiltTrapIcons();
    RemoveEmplacementIcons();
    FillBuiltTrapIcons();
    // Noting the revision now keeps the first Update from rebuilding the icons just made.
    m_nShownTrapsRevision = TrapsRevision();
    Refresh();
}

void CBattleTrapSlotsWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    if (!IsVisible())
        return;
    // Any other window that appears closes this one. The id test is there because the showing of
    // this window may raise the same event.
    if (event == E2EVENT_LEFT_INTERACTION_RANGE)
        Hide();
    else if (event == E2EVENT_WINDOW_SHOWN && parameter != GetWindowId())
        Hide();
    // Capacity and machine parts decide which rows and emplacements can be
    // built: the plan is made again in the next Update, outside the code that
    // raised the event.
    else if (event == E2EVENT_GENERATOR_CHANGED || event == E2EVENT_INVENTORY_CHANGED)
        m_bRebuild = true;
}

uint64_t CBattleTrapSlotsWindow::TrapsRevision()
{
    const CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetTrapsRevision() : 0;
}

void CBattleTrapSlotsWindow::RebuildPlan()
{
    // The emplacement list is made again: a facing being pointed out stays on
    // its cell when that cell can still take the type, and ends otherwise.
    const bool choosing = m_nSelectedEmplacement >= 0 && m_nSelectedEmplacement < m_Emplacements.GetCount();
    // The cell is remembered, not the index, because the new list can number it differently: if
    // one cell before it can no longer be built on, index 3 becomes 2. It has to be a copy, since
    // FillEmplacementIcons empties the list.
    const Cell chosenCell = choosing ? m_Emplacements[m_nSelectedEmplacement] : Cell(-1, -1);
    RemoveBuiltTrapIcons();
    FillEmplacementIcons();
    FillBuiltTrapIcons();
    if (choosing)
    {
        const int32_t index = m_Emplacements.Find(chosenCell);
        if (index >= 0)
            m_nSelectedEmplacement = index;
        else
            ClearFacingChoice();
    }
    m_nShownTrapsRevision = TrapsRevision();
    Refresh();
}

int32_t CBattleTrapSlotsWindow::DirectionFromMouse() const
{
    CMainCore* core = CMainCore::FindInstance();
    const C2Mouse* mouse = core != nullptr ? core->GetMouse() : nullptr;
    // 0 is not in m_AllowedDirections, so a missing mouse leaves the facing chosen so far.
    if (mouse == nullptr)
        return 0;
    const C2MouseParams* newest =
        mouse->m_history.IsEmpty() ? &mouse->m_current : mouse->m_history[mouse->m_history.GetCount() - 1];
    // The anchor is an icon rectangle's centre in the window's layout frame:
    // the cursor is taken into the same frame, in whole pixels as the
    // rectangle was, so that equal distances stay equal.
    float x = newest->x - GetScreenX();
    float y = newest->y - GetScreenY();
    C2UI::ScreenToLayout(x, y, kTrapSlotsIconAnchor);
    // Adding a half and taking the floor rounds to the nearest whole number on both sides of zero:
    // 10.6 gives 11 and -0.4 gives 0.
    x = std::floor(x + 0.5f);
    y = std::floor(y + 0.5f);
    return TrapSlotsFacing(static_cast<float>(m_Anchor.x) - x, static_cast<float>(m_Anchor.y) - y);
}

void CBattleTrapSlotsWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    // The frame runs the update of closed windows too; this one works only while open.
    if (!IsVisible())
        return;
    // Another user's build or removal, or a trap lost with a generator, changes
    // the trap list without a click here.
    if (m_bRebuild || TrapsRevision() != m_nShownTrapsRevision)
    {
        // The flag is cleared first, so a change reported while the plan is being rebuilt is kept
        // for the next frame. The rebuild comes before the facing work because it can end the
        // choice and reset the anchor tested below.
        m_bRebuild = false;
        RebuildPlan();
    }
    if (m_Anchor == C2Point(-1, -1))
        return;

    const int32_t direction = DirectionFromMouse();
    // A direction the cell does not allow, or 0 with the mouse on the anchor, keeps the last
    // allowed one. With only up and down allowed, moving to the left after pointing up leaves 1
    // chosen.
    if (std::find(m_AllowedDirections.begin(), m_AllowedDirections.end(), direction) != m_AllowedDirections.end())
        m_nChosenDirection = direction;
    // What the plan shows follows from the state alone: a frame whose facing
    // did not change since the last refresh leaves it as it is.
    if (m_nUpdateRefreshed != m_nChosenDirection)
    {
        Refresh();
        m_nUpdateRefreshed = m_nChosenDirection;
    }

    const uint32_t chosenArrow = GetArrowElementId(m_nChosenDirection);
    // Done on every frame of a choice: the chosen arrow is drawn at full strength and the other
    // controls of this range at half, so the arrow stands out. Numbers without an element are
    // passed over.
    for (int32_t control = kArrowUp; control <= kTrapSlotsMapIconLast; ++control)
    {
        C2UIElement* element = ElementAt(static_cast<uint32_t>(control));
        if (element == nullptr)
            continue;
        const bool chosen = element->IsEffectivelyVisible() && element->GetElementId() == chosenArrow;
        TrapSlotsAlpha(element, chosen ? 1.0f : 0.5f);
    }
}

uint32_t CBattleTrapSlotsWindow::GetArrowElementId(int32_t direction) const
{
    uint32_t control = 0;
    // The same pairing of bits and arrows is written out in PlaceArrow and OnArrowClicked, and
    // TrapSlotsFacing answers in the same bits; a change has to be made in all of them.
    switch (direction)
    {
    case 1:
        control = kArrowUp;
        break;
    case 2:
        control = kArrowRight;
        break;
    case 4:
        control = kArrowDown;
        break;
    case 8:
        control = kArrowLeft;
        break;
    default:
        // 0 is the answer for no direction or for several bits at once; Refresh tests for it
        // before looking up the element.
        return 0;
    }
    C2UI* manager = GetManager();
    return manager != nullptr ? manager->GetElementId(MakeControlKey(GetWindowId(), control)) : 0;
}

void CBattleTrapSlotsWindow::PlaceArrow(const D3DXVECTOR2& worldPoint, int32_t direction)
{
    if (m_pMinimap == nullptr)
        return;
    uint32_t control = 0;
    C2Point shift(0, 0);
    switch (direction)
    {
    case 1:
        control = kArrowUp;
        // The shift takes the arrow from the cell's own rectangle out to the side it stands for; y
        // grows downwards, hence -24 for up.
        shift = C2Point(0, -24);
        break;
    case 2:
        control = kArrowRight;
        shift = C2Point(24, 0);
        break;
    case 4:
        control = kArrowDown;
        shift = C2Point(0, 24);
        break;
    case 8:
        control = kArrowLeft;
        shift = C2Point(-24, 0);
        break;
    default:
        return;
    }
    C2Rect rect;
    m_pMinimap->WorldToMap(worldPoint, rect);
    rect.Offset(shift);
    // The address of a local goes through the integer argument, so the element has to take the
    // rectangle over during this call.
    if (C2UIElement* arrow = ElementAt(control))
        arrow->SetProperty(UIProp::Rect, 0.0f, nullptr, reinterpret_cast<uint64_t>(&rect));
}

void CBattleTrapSlotsWindow::Refresh()
{
    if (m_pMinimap == nullptr)
        return;
    // Cleared before the checks below, so that marks of an earlier state vanish even when the data
    // for new ones is not there.
    m_pMinimap->GetDynamicPois().Clear();

    const C2MapData* map = TrapSlotsMap();
    CTrapPropertiesMap* types = TrapSlotsTypes();
    CCharacterProfile* profile = CMainCore::FindProfile();
    CLairTrapGrid* grid = profile != nullptr ? profile->LairTrapGrid : nullptr;
    if (map == nullptr || types == nullptr || grid == nullptr)
        return;

    TrapSlotsShow(ElementAt(kClickArea), m_Anchor != C2Point(-1, -1));
    TrapSlotsSetText(ElementAt(kCapacity), FormatText(C2String(u"%d/%d"), profile->GetUsedLairCapacity(),
                                                      profile->GetLairCapacity()));
    TrapSlotsSetText(ElementAt(kParts),
                     FormatText(C2String(u"%d"), profile->HeroInventory.CountItemsOfType(kTrapSlotsMachinePart)));

    // One loop hides all row controls, which relies on the five groups of kRows numbers following
    // one another from kRowFrame to kRowParts. The rows in use are shown again below.
    for (uint32_t control = kRowFrame; control < kRowParts + kRows; ++control)
        TrapSlotsShow(ElementAt(control), false);
    for (uint32_t control = kArrowUp; control <= kArrowLeft; ++control)
        TrapSlotsShow(ElementAt(control), false);

    const A2Array<uint32_t>* learned = LearnedTypes();
    const int32_t count = learned != nullptr ? learned->GetCount() : 0;
    // From here on a selected index lies inside the learned list, which also means that learned is
    // not null; the reading of selectedId further down depends on it.
    if (m_nSelectedType >= count)
        m_nSelectedType = -1;

    // A learned list that shrank (a load resets it) would leave rows reading past its end.
    m_nScrollOffset = std::clamp(m_nScrollOffset, 0, std::max(0, count - kRows));
    C2UIElement* slider = ElementAt(kSlider);
    if (count > kRows)
    {
        TrapSlotsShow(slider, true);
        if (slider != nullptr)
        {
            // The maximum is the last offset that still fills the rows: with three types more than
            // rows it is 3, so offsets 0 to 3 are possible. It is set before the value, so the
            // value is not measured against an older, smaller limit.
            slider->SetProperty(UIProp::Maximum, static_cast<float>(count - kRows), nullptr, 0);
            slider->SetProperty(UIProp::Span, 6.0f, nullptr, 0);
            slider->SetProperty(UIProp::Value, static_cast<float>(m_nScrollOffset), nullptr, 0);
        }
    }
    else
    {
        TrapSlotsShow(slider, false);
        m_nScrollOffset = 0;
    }

    const C2String capacityFormat(GetText(u"Battle.GUI.TrapSlotWindow.CapacityCost"));
    const C2String partsFormat(GetText(u"Battle.GUI.TrapSlotWindow.MachinepartsCost"));
    const C2String nameFormat(GetText(u"Traps.%s.name"));
    for (int32_t r = 0; r < std::min(kRows, count); ++r)
    {
        const int32_t index = m_nScrollOffset + r;
        const uint32_t typeId = (*learned)[index];
        const STrapProperties* type = types->Find(typeId);
        for (uint32_t base : {kRowFrame, kRowIcon, kRowName, kRowCapacity, kRowParts})
            TrapSlotsShow(ElementAt(base + r), true);

        C2UIElement* frame = ElementAt(kRowFrame + r);
        C2UIElement* icon = ElementAt(kRowIcon + r);
        // A learned id the registry does not know keeps its row, empty and dimmed.
        C2String tooltip;
        if (type != nullptr)
            type->BuildTooltip(tooltip, false);
        if (frame != nullptr)
            frame->SetProperty(UIProp::TooltipText, 0.0f, tooltip.GetBuffer() != nullptr ? tooltip.GetBuffer() : u"",
                               0);
        if (icon != nullptr)
            icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, typeId);
        TrapSlotsSetText(ElementAt(kRowName + r), type != nullptr ? FormatText(nameFormat, type->name) : C2String());
        TrapSlotsSetText(ElementAt(kRowCapacity + r),
                         type != nullptr ? FormatText(capacityFormat, type->CapacityCost) : C2String());
        TrapSlotsSetText(ElementAt(kRowParts + r),
                         type != nullptr ? FormatText(partsFormat, type->BuildToolCost) : C2String());
        // The highlight follows the list index, not the row, so it moves with its type when the
        // list is scrolled and leaves the view with it.
        const int32_t state = index == m_nSelectedType ? 2 : 0;
        TrapSlotsState(frame, state);
        TrapSlotsState(icon, state);
        const float alpha = type != nullptr && grid->CanBuildTrap(typeId) ? 1.0f : 0.5f;
        for (uint32_t base : {kRowFrame, kRowIcon, kRowName, kRowCapacity, kRowParts})
            TrapSlotsAlpha(ElementAt(base + r), alpha);
    }

    for (int32_t i = 0; i < 3; ++i)
        TrapSlotsAlpha(ElementAt(kLairGate + i), m_ActiveLairGates.Contains(i) ? 1.0f : 0.5f);
    for (int32_t j = 0; j < 4; ++j)
        TrapSlotsAlpha(ElementAt(kMonsterGate + j), m_ActiveMonsterGates.Contains(j) ? 1.0f : 0.5f);

    A2Array<D3DXVECTOR3> area;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (m_nHoveredTrap >= 0 && m_nHoveredTrap < m_BuiltTraps.GetCount() && entities != nullptr)
    {
        // The list holds ids, and a trap can be gone before its icon is, so the lookup may come
        // back null.
        if (CTrap* trap = entities->GetTrap(m_BuiltTraps[m_nHoveredTrap]))
        {
            TrapSlotsTrapArea(trap, area);
            TrapSlotsAddTargetMarks(m_pMinimap, area);
        }
    }

    // What follows concerns the selected type alone; with none, the plan is finished with the
    // rows, the gates and the hovered trap's area.
    if (m_nSelectedType == -1)
        return;
    const uint32_t selectedId = (*learned)[m_nSelectedType];
    if (map->trapslots.Find(selectedId) == nullptr)
        return;
    for (int32_t k = 0; k < m_Emplacements.GetCount(); ++k)
    {
        C2UIElement* emplacement = ElementAt(kFirstMapIcon + static_cast<uint32_t>(k));
        TrapSlotsState(emplacement, k == m_nSelectedEmplacement ? 2 : 0);
        // Once a cell is chosen only its icon stays visible; with none chosen, all of them are
        // offered.
        TrapSlotsShow(emplacement, m_nSelectedEmplacement == -1 || k == m_nSelectedEmplacement);
    }
    const STrapProperties* type = types->Find(selectedId);
    if (m_nSelectedEmplacement < 0 || m_nSelectedEmplacement >= m_Emplacements.GetCount() || type == nullptr)
        return;
    const CLairTrapGrid::Cell cell = m_Emplacements[m_nSelectedEmplacement];
    uint8_t mask = 0;
    grid->GetAllowedDirections(selectedId, cell, mask);
    if (type->Directional)
    {
        const D3DXVECTOR2 world = grid->CellToWorld(cell);
        for (int32_t direction : {1, 2, 4, 8})
        {
            // A mask of 5 is 1 + 4, so only the up and down arrows appear; the others stay hidden
            // from the loop near the top.
            if ((mask & direction) == 0)
                continue;
            const uint32_t arrowId = GetArrowElementId(direction);
            C2UIElement* arrow = arrowId != 0 ? FindElement(arrowId) : nullptr;
            TrapSlotsShow(arrow, true);
            TrapSlotsState(arrow, direction == m_nChosenDirection ? 2 : 0);
            PlaceArrow(world, direction);
        }
    }
    // The area is previewed only once a facing is known. Each new facing found by Update brings
    // another Refresh and with it new marks.
    if (m_nChosenDirection != 0)
    {
        grid->GetSkillAreaPreview(selectedId, cell, m_nChosenDirection, area);
        TrapSlotsAddTargetMarks(m_pMinimap, area);
    }
}

void CBattleTrapSlotsWindow::RemoveEmplacementIcons()
{
    for (int32_t k = 0; k < m_Emplacements.GetCount(); ++k)
        RemoveElement(kFirstMapIcon + static_cast<uint32_t>(k));
    m_Emplacements.Clear();
}

void CBattleTrapSlotsWindow::RemoveBuiltTrapIcons()
{
    // With 3 emplacements and 2 built traps the trap icons are at offsets 3 and 4. If the
    // emplacement list were emptied first, this would count from 0 and remove the wrong controls.
    const uint32_t first = kFirstMapIcon + static_cast<uint32_t>(m_Emplacements.GetCount());
    for (int32_t t = 0; t < m_BuiltTraps.GetCount(); ++t)
        RemoveElement(first + static_cast<uint32_t>(t));
    m_BuiltTraps.Clear();
}

void CBattleTrapSlotsWindow::FillEmplacementIcons()
{
    // Done before the checks, so a call without a selected type leaves a plan without
    // emplacements. The built-trap icons must already be gone, because their numbers depend on the
    // length of this list.
    RemoveEmplacementIcons();
    const C2MapData* map = TrapSlotsMap();
    const A2Array<uint32_t>* learned = LearnedTypes();
    CTrapPropertiesMap* types = TrapSlotsTypes();
    CLairTrapGrid* grid = TrapSlotsGrid();
    if (m_pMinimap == nullptr || map == nullptr || m_nSelectedType < 0 || learned == nullptr || types == nullptr ||
        grid == nullptr || m_nSelectedType >= learned->GetCount())
        return;
    const uint32_t typeId = (*learned)[m_nSelectedType];
    const STrapProperties* type = types->Find(typeId);
    const A2Array<C2TrapSlotData>* slots = map->trapslots.Find(typeId);
    if (type == nullptr || slots == nullptr)
        return;
    for (const C2TrapSlotData& slot : *slots)
    {
        const CLairTrapGrid::Cell cell(slot.position.x, slot.position.y);
        // Slots the grid refuses at the moment get no icon, so positions in m_Emplacements are not
        // positions in the map's slot list.
        if (!grid->CanBuildTrapAt(typeId, cell))
            continue;
        C2Rect rect;
        m_pMinimap->WorldToMap(grid->CellToWorld(cell), rect);
        auto* icon = new C2UIIcon(true);
        // The number comes from the list's length before the cell is added, which ties icon k to
        // m_Emplacements[k]; OnEmplacementClicked relies on that.
        AddElement(icon, kFirstMapIcon + static_cast<uint32_t>(m_Emplacements.GetCount()));
        icon->SetDrawOrder(1);
        icon->SetRect(rect);
        switch (type->TrapPositionType)
        {
        case 1:
            TrapSlotsIconImages(icon, C2String(u"UI\\Csapda\\pozicio_ikonok\\Padlo"));
            break;
        case 2:
            TrapSlotsIconImages(icon, C2String(u"UI\\Csapda\\pozicio_ikonok\\Oszlop"));
            break;
        case 3:
            TrapSlotsIconImages(icon, C2String((slot.directions & 1) != 0
                                                   ? u"UI\\Csapda\\pozicio_ikonok\\Oszlopkoz_vizszintes"
                                                   : u"UI\\Csapda\\pozicio_ikonok\\Oszlopkoz_fuggoleges"));
            break;
        default:
            break;
        }
        TrapSlotsShow(icon, true);
        icon->SetMessageHandler(UIMSG_LEFT_CLICK,
                                new TrapSlotsHandler(this, &CBattleTrapSlotsWindow::OnEmplacementClicked));
        m_Emplacements.Add(cell);
    }
}

void CBattleTrapSlotsWindow::FillBuiltTrapIcons()
{
    RemoveBuiltTrapIcons();
    CEntityManager* entities = CMainCore::FindEntityManager();
    CTrapPropertiesMap* types = TrapSlotsTypes();
    if (m_pMinimap == nullptr || entities == nullptr || types == nullptr)
        return;
    const C2String nameFormat(GetText(u"Traps.%s.name"));
    // The action line is the same for all icons, so it is made once before the loop. The mouse
    // text gets its own colour first, is set into the action text, and the whole is then wrapped
    // in the action's colour.
    C2String mouse(GetText(u"Common.Mouse.RightClick"));
    WrapInColorTag(mouse, kTrapSlotsMouseColour);
    C2String action = FormatText(C2String(GetText(u"Battle.GUI.TrapSlotWindow.ClickActions.Disassamble")), mouse);
    WrapInColorTag(action, kTrapSlotsActionColour);
    IIconSourceBase* source = TrapSlotsIconSource();
    // Right only while the emplacement list keeps its length, so the emplacements have to be
    // filled before this runs.
    const uint32_t first = kFirstMapIcon + static_cast<uint32_t>(m_Emplacements.GetCount());
    for (const auto& [id, trap] : entities->m_Traps)
    {
        const STrapProperties* type = trap != nullptr ? types->Find(trap->GetTrapTypeId()) : nullptr;
        // Skipped traps take no number, so the icons follow without gaps and icon t belongs to
        // m_BuiltTraps[t].
        if (type == nullptr)
            continue;
        C2Rect rect;
        const D3DXVECTOR3& position = trap->GetPosition();
        m_pMinimap->WorldToMap(D3DXVECTOR2(position.x, position.y), rect);
        auto* icon = new C2UIIcon_Array(true);
        AddElement(icon, first + static_cast<uint32_t>(m_BuiltTraps.GetCount()));
        icon->SetRect(rect);
        if (trap->GetFacingDirection() == 2)
            icon->SetTooltip(34, 17, nullptr);
        else
            icon->SetTooltip(33, 18, nullptr);
        if (source != nullptr)
            icon->SetIconSource(source, false);
        TrapSlotsShow(icon, true);
        icon->SetMessageHandler(UIMSG_RIGHT_CLICK,
                                new TrapSlotsHandler(this, &CBattleTrapSlotsWindow::OnTrapRightClicked));
        icon->SetMessageHandler(UIMSG_MOUSE_ENTER,
                                new TrapSlotsHandler(this, &CBattleTrapSlotsWindow::OnTrapHoverEnter));
        icon->SetMessageHandler(UIMSG_MOUSE_LEAVE,
                                new TrapSlotsHandler(this, &CBattleTrapSlotsWindow::OnTrapHoverLeave));
        icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, trap->GetTrapTypeId());
        const C2String tooltip = FormatText(nameFormat, type->name) + u"\n" + action;
        icon->SetProperty(UIProp::TooltipText, 0.0f, tooltip.GetBuffer(), 0);
        // The id is kept and not the pointer, so a trap deleted elsewhere leaves no dangling
        // pointer in this list.
        m_BuiltTraps.Add(id);
    }
}

bool CBattleTrapSlotsWindow::BuildSelectedTrap(uint32_t trapTypeId)
{
    CLairTrapGrid* grid = TrapSlotsGrid();
    if (grid == nullptr)
        return false;
    bool built = false;
    if (m_nSelectedEmplacement >= 0 && m_nSelectedEmplacement < m_Emplacements.GetCount())
        built = grid->BuildTrap(trapTypeId, m_Emplacements[m_nSelectedEmplacement], m_nChosenDirection, true);
    // Refused or not, the plan is rebuilt from what the grid holds now.
    ClearFacingChoice();
    // Only flagged, because this can run inside the click of an emplacement icon, which
    // RebuildPlan would remove.
    m_bRebuild = true;
    return built;
}

void CBattleTrapSlotsWindow::OnCloseClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    OnEscape();
}

void CBattleTrapSlotsWindow::OnWheel(uint32_t, EUIMsgType type, float, const char16_t*, uint64_t)
{
    // The wheel message itself is handed to the slider as a property. A change of its value then
    // arrives in OnSliderChanged, so wheel and slider scroll by the same path.
    if (C2UIElement* slider = ElementAt(kSlider))
        slider->SetProperty(static_cast<uint32_t>(type), 0.0f, nullptr, 0);
}

void CBattleTrapSlotsWindow::OnSliderChanged(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    // With two types more than rows top is 2: a value of 1.7 gives offset 1, a value of 9 gives 2,
    // and one below 1 gives 0. A list that fits its rows has a top of 0.
    const float top = static_cast<float>(std::max(0, LearnedCount() - kRows));
    // The slider's value is clamped before it becomes an int.
    const int32_t offset = value >= 1.0f ? static_cast<int32_t>(std::min(value, top)) : 0;
    // Refresh writes the slider's value too; this test stops such a write from leading to yet
    // another Refresh.
    if (offset == m_nScrollOffset)
        return;
    m_nScrollOffset = offset;
    Refresh();
}

void CBattleTrapSlotsWindow::OnTrapRowClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t row = static_cast<int32_t>(key & 0xFFFF) - static_cast<int32_t>(kRowFrame);
    if (row < 0 || row >= kRows)
        return;
    // The click names a row, the selection is an index into the learned types: row 2 with an
    // offset of 3 selects 5. A row past the end of the list selects nothing.
    m_nSelectedType = m_nScrollOffset + row < LearnedCount() ? m_nScrollOffset + row : -1;
    ClearFacingChoice();
    // The map icons can be made again at once here, since the clicked row frame is not one of
    // them.
    RemoveBuiltTrapIcons();
    FillEmplacementIcons();
    FillBuiltTrapIcons();
    Refresh();
}

void CBattleTrapSlotsWindow::OnEmplacementClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t k = static_cast<int32_t>(key & 0xFFFF) - static_cast<int32_t>(kFirstMapIcon);
    const A2Array<uint32_t>* learned = LearnedTypes();
    if (k < 0 || k >= m_Emplacements.GetCount() || m_nSelectedType < 0 || learned == nullptr ||
        m_nSelectedType >= learned->GetCount())
        return;
    if (k == m_nSelectedEmplacement)
    {
        ClearFacingChoice();
        return;
    }
    m_nSelectedEmplacement = k;
    m_nUpdateRefreshed = -1;
    CTrapPropertiesMap* types = TrapSlotsTypes();
    const uint32_t typeId = (*learned)[m_nSelectedType];
    const STrapProperties* type = types != nullptr ? types->Find(typeId) : nullptr;
    if (type == nullptr)
        return;
    if (!type->Directional)
    {
        BuildSelectedTrap(typeId);
        return;
    }
    // Setting the anchor is what starts the choice: Update now measures the mouse from the centre
    // of this icon on each frame.
    if (C2UIElement* icon = ElementAt(kFirstMapIcon + static_cast<uint32_t>(k)))
        m_Anchor = icon->GetLayoutRect().Center();
    m_AllowedDirections.Clear();
    uint8_t mask = 0;
    if (CLairTrapGrid* grid = TrapSlotsGrid())
        grid->GetAllowedDirections(typeId, m_Emplacements[k], mask);
    for (int32_t direction : {1, 2, 4, 8})
    {
        if ((mask & direction) != 0)
            m_AllowedDirections.Add(direction);
    }
    if (m_AllowedDirections.GetCount() == 1 && !type->ShowDirOnGUI)
        BuildSelectedTrap(typeId);
}

void CBattleTrapSlotsWindow::OnArrowClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    switch (key & 0xFFFF)
    {
    case kArrowUp:
        m_nChosenDirection = 1;
        break;
    case kArrowDown:
        m_nChosenDirection = 4;
        break;
    case kArrowRight:
        m_nChosenDirection = 2;
        break;
    case kArrowLeft:
        m_nChosenDirection = 8;
        break;
    default:
        return;
    }
    Refresh();
}

void CBattleTrapSlotsWindow::OnMapClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    const A2Array<uint32_t>* learned = LearnedTypes();
    CTrapPropertiesMap* types = TrapSlotsTypes();
    if (learned == nullptr || types == nullptr || m_nSelectedType < 0 || m_nSelectedType >= learned->GetCount() ||
        m_nSelectedEmplacement < 0 || m_nSelectedEmplacement >= m_Emplacements.GetCount() || TrapSlotsGrid() == nullptr)
        return;
    const uint32_t typeId = (*learned)[m_nSelectedType];
    const STrapProperties* type = types->Find(typeId);
    // A type with a facing waits until an allowed one has been pointed at; before that a click
    // does nothing and the choice goes on.
    if (type == nullptr || (type->Directional && m_nChosenDirection == 0))
        return;
    BuildSelectedTrap(typeId);
}

void CBattleTrapSlotsWindow::OnMapRightClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Drops the choice but keeps the selected type, so all its emplacements are offered again.
    ClearFacingChoice();
    Refresh();
}

void CBattleTrapSlotsWindow::OnTrapRightClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Undoes the numbering of FillBuiltTrapIcons: with 3 emplacements, a control 4 above
    // kFirstMapIcon is built trap 1. An emplacement's own number would give a negative t and is
    // turned away below.
    const int32_t t = static_cast<int32_t>(key & 0xFFFF) - static_cast<int32_t>(kFirstMapIcon) -
                      m_Emplacements.GetCount();
    if (t < 0 || t >= m_BuiltTraps.GetCount())
        return;
    CLairTrapGrid* grid = TrapSlotsGrid();
    if (grid == nullptr)
        return;
    grid->DestroyTrap(m_BuiltTraps[t], false, true);
    // The hovered index is dropped as well, since the next plan numbers the built traps anew.
    m_nHoveredTrap = -1;
    m_bRebuild = true;
}

void CBattleTrapSlotsWindow::OnTrapHoverEnter(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t t = static_cast<int32_t>(key & 0xFFFF) - static_cast<int32_t>(kFirstMapIcon) -
                      m_Emplacements.GetCount();
    if (t < 0 || t >= m_BuiltTraps.GetCount() || t == m_nHoveredTrap)
        return;
    m_nHoveredTrap = t;
    Refresh();
}

void CBattleTrapSlotsWindow::OnTrapHoverLeave(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t t = static_cast<int32_t>(key & 0xFFFF) - static_cast<int32_t>(kFirstMapIcon) -
                      m_Emplacements.GetCount();
    // Only the hovered icon's own leave message counts: if the mouse enters a second icon before
    // the first reports its leave, the second one's area stays.
    if (t < 0 || t >= m_BuiltTraps.GetCount() || t != m_nHoveredTrap)
        return;
    m_nHoveredTrap = -1;
    Refresh();
}
