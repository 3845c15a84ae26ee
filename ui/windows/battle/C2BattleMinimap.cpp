/*
 * Draws the corner map around the controlled hero and lets the player zoom it in fixed steps. The
 * constructor builds the frame, the map, its texts and, without a gamepad, the two zoom icons.
 * From then on Update does the recurring work: it fills in the area name once the battle can
 * supply it, refreshes the points of interest and sets the zoom icons to match the current view.
 * The view's half extent, held by the map element, is the only zoom state, so the click handler
 * changes it there and the icons follow on the next Update.
 */
#include "ui/windows/battle/C2BattleMinimap.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/C2UIFunctors.h"
#include "ui/CPoiData.h"
#include "ui/game/C2UIMinimap.h"
#include "units/soldier/CSoldier.h"

namespace
{
using MinimapHandler = C2FuncPostHFSpec<C2BattleMinimap>;

constexpr float kSide = 220.0f;
constexpr float kLargestView = 600.0f;
constexpr float kSmallestView = 300.0f;
constexpr float kZoomStep = 150.0f;
constexpr uint32_t kPoiTypes = 23;
constexpr int32_t kAreaNameColour = 141;
constexpr uint32_t kPressedState = 7;

// Adds the element to the window before giving it its rectangle, and returns it with its own type
// so that callers can go on setting it up.
template <class T> T* AddAt(C2Window* window, T* element, uint32_t control, const C2Rect& rect)
{
    window->AddElement(element, control);
    element->SetRect(rect);
    return element;
}

// Accepts null because the zoom icons are not created when a gamepad is in use. The flag is passed
// both as a float and as an integer.
void SetEnabled(C2UIElement* element, bool on)
{
    if (element != nullptr)
        element->SetProperty(UIProp::Enabled, on ? 1.0f : 0.0f, nullptr, on ? 1 : 0);
}

void SetState(C2UIElement* element, uint32_t state)
{
    if (element != nullptr)
        element->SetProperty(UIProp::State, 0.0f, nullptr, state);
}

// The icons of every point type; the main core loads each id only once.
void LoadPoiIcons()
{
    // The constructor calls this without knowing whether a main core exists; without one, no icons
    // are loaded.
    if (CMainCore::FindInstance() == nullptr)
        return;
    for (uint32_t type = 0; type < kPoiTypes; ++type)
    {
        // A type without a default icon gives an empty path and is skipped. The hash of the path
        // serves as the texture's id, so types that share a picture also share the id.
        const C2String path = CPoiData::GetDefaultIcon(type);
        if (path.GetLength() > 0)
            CMainCore::LoadGUITexture(HashName(path.GetBuffer()), path);
    }
}

// Takes the font type before the size, while SetFont wants the size first. The area name's 3, 10
// therefore means type 3 at size 10. The text ignores the mouse.
C2UIText* AddText(C2Window* window, uint32_t control, const C2Rect& rect, uint32_t fontType, uint32_t size,
                  uint32_t flags, uint32_t colour)
{
    auto* text = AddAt(window, new C2UIText(), control, rect);
    text->SetFont(size, fontType, flags, 3);
    text->SetAlignment(18);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    text->SetMouseEnabled(false);
    return text;
}

// The three pictures are derived from one stem: zoom_in gives zoom_in_idle.tga,
// zoom_in_rollover.tga and zoom_in_pressed.tga. Both icons share one click handler, which tells
// them apart by the control key.
C2UIIcon* AddZoomIcon(C2BattleMinimap* window, uint32_t control, const C2Rect& rect, const char16_t* stem)
{
    auto* icon = AddAt(window, new C2UIIcon(true), control, rect);
    const C2String base(stem);
    icon->SetIconImages((base + u"_idle.tga").GetBuffer(), (base + u"_rollover.tga").GetBuffer(),
                        (base + u"_pressed.tga").GetBuffer(), false);
    icon->SetProperty(UIProp::Visible, 1.0f, nullptr, 1);
    icon->SetMessageHandler(UIMSG_LEFT_CLICK, new MinimapHandler(window, &C2BattleMinimap::OnZoomButton));
    return icon;
}
} // namespace

C2BattleMinimap::C2BattleMinimap(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    const int32_t side = static_cast<int32_t>(kSide);
    // The frame is larger than the 220 by 220 map: it reaches 20 units past its left edge and 76
    // below its bottom edge.
    auto* frame = AddAt(this, new C2UIImage(), kFrame, C2Rect(-20, 0, 220, 296));
    frame->SetImage(u"UI\\Alap_UI\\Minimap_keret.tga", false);
    frame->SetMouseEnabled(false);

    m_pMinimap = AddAt(this, new C2UIMinimap(), kMap, C2Rect(0, 0, side, side));
    m_pMinimap->SetTooltip(0, 17, nullptr);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // The window can be built without a battle; the map then simply gets no picture. With a
    // battle, a null path buffer is replaced by an empty string.
    if (battle != nullptr)
    {
        const C2String picture = battle->GetMapImagePath();
        m_pMinimap->SetMapImage(picture.GetBuffer() != nullptr ? picture.GetBuffer() : u"");
    }
    // Starts at the widest view, so the first Update leaves zooming out disabled.
    m_pMinimap->SetViewHalfExtent(kLargestView, kLargestView);
    m_pMinimap->CreatePoiLayer(kQuestPlaceType, C2String(kQuestPlaceIcon));
    m_pMinimap->SetMouseEnabled(false);

    AddText(this, kAreaName, C2Rect(side / 4, 3, side - 3, 30), 3, 10, 1, GetNamedColor(kAreaNameColour));
    if (!g_bGamepadEnabled)
    {
        AddZoomIcon(this, kZoomOut, C2Rect(196, 196, 220, 220), u"UI\\map\\zoom_out");
        AddZoomIcon(this, kZoomIn, C2Rect(172, 196, 196, 220), u"UI\\map\\zoom_in");
    }
    AddText(this, kSideText, C2Rect(-220, 5, -20, 35), 1, 11, 0, 0xFF880000u);

    m_bAreaNameShown = false;
    m_bFullMap = false;
    LoadPoiIcons();
    SetAnchor(18);
    // Puts the left edge at 1920 - 220 = 1700, so the map ends at the right edge of a 1920 wide
    // layout.
    SetPosition(1920.0f - kSide, 0.0f);
    Show(false);
}

C2BattleMinimap::~C2BattleMinimap() = default;

bool C2BattleMinimap::OnEscape()
{
    return false;
}

void C2BattleMinimap::Update(float, C2MouseParams*, const C2MouseParams*)
{
    // The battle or its map description may not be there yet when the window is built, so the name
    // is looked up on each Update until one is found. The flag then stops the lookup. A map called
    // abc reads the text Battle.GUI.Map.abc.name.
    if (!m_bAreaNameShown)
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        const C2MapData* map = battle != nullptr ? battle->GetMapDescription() : nullptr;
        if (map != nullptr && map->name.GetLength() > 0)
        {
            // The map's name may come from the host: it only picks a key.
            const C2String key = C2String(u"Battle.GUI.Map.") + map->name + u".name";
            // Kept in a local so that the buffer handed to SetProperty stays alive during the
            // call.
            const C2String name(GetText(key.GetBuffer()));
            if (C2UIElement* text = ElementAt(kAreaName))
                text->SetProperty(UIProp::Text, 0.0f, name.GetBuffer() != nullptr ? name.GetBuffer() : u"", 0);
            m_bAreaNameShown = true;
        }
    }
    if (m_pMinimap == nullptr)
        return;
    UpdatePois(*m_pMinimap, true);

    // The limits are compared with half a unit of slack instead of testing floats for equality. At
    // 300 zooming in is disabled and drawn pressed, at 600 the same happens to zooming out, and at
    // 450 both are enabled.
    const float x = m_pMinimap->GetViewHalfExtent().x;
    C2UIElement* zoomIn = ElementAt(kZoomIn);
    SetEnabled(zoomIn, x >= 300.5f);
    SetState(zoomIn, x < 300.5f ? kPressedState : 0);
    C2UIElement* zoomOut = ElementAt(kZoomOut);
    SetEnabled(zoomOut, x <= 599.5f);
    SetState(zoomOut, x <= 599.5f ? 0 : kPressedState);
}

void C2BattleMinimap::ApplyTexts() {}

void C2BattleMinimap::OnZoomButton(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (m_pMinimap == nullptr)
        return;
    float x = m_pMinimap->GetViewHalfExtent().x;
    // The low 16 bits of the key hold the control's index within the window.
    const uint32_t index = key & 0xFFFF;
    if (index == kZoomIn)
        x -= kZoomStep;
    else if (index == kZoomOut)
        x += kZoomStep;
    else
        return;
    // Clamps the step to 300..600: from 600 a zoom in gives 450, then 300, and a further one gives
    // 150, which is raised back to 300. The negated test also turns a NaN into the smallest view.
    if (x >= kLargestView)
        x = kLargestView;
    else if (!(x > kSmallestView))
        x = kSmallestView;
    // Both axes get the same extent, which is why reading x alone is enough elsewhere.
    m_pMinimap->SetViewHalfExtent(x, x);
}

// Returns false and leaves the world point untouched if there is no map element, no net, no bounds
// or an empty rectangle; the size test also guards the divisions below.
bool C2BattleMinimap::ScreenToWorld(const D3DXVECTOR2& screen, D3DXVECTOR2& world) const
{
    C2QuadNet* net = CMainCore::FindQuadNet();
    D3DXVECTOR2 low, high;
    if (m_pMinimap == nullptr || net == nullptr || !net->GetTotalBounds(low, high))
        return false;
    const C2Rect& rect = m_pMinimap->GetScreenRect();
    const float width = static_cast<float>(rect.right - rect.left);
    const float height = static_cast<float>(rect.bottom - rect.top);
    if (!(width > 0.0f) || !(height > 0.0f))
        return false;
    // Widens the bounds by a tenth of their size on each side. With bounds 0..1000 the range
    // becomes -100..1100, so a point halfway across the map gives -100 + 0.5 * 1200 = 500. Points
    // outside the rectangle are not clamped and extrapolate beyond the range.
    const D3DXVECTOR2 margin = (high - low) * 0.1f;
    low -= margin;
    high += margin;
    world.x = low.x + (screen.x - static_cast<float>(rect.left)) / width * (high.x - low.x);
    world.y = low.y + (screen.y - static_cast<float>(rect.top)) / height * (high.y - low.y);
    return true;
}

// Goes through a battle command instead of moving the unit directly. Without a battle, a selector
// or a controlled soldier it does nothing, and the caller is not told.
void C2BattleMinimap::MoveHeroTo(const D3DXVECTOR2& world) const
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    C2Selector* selector = C2Selector::HasInstance() ? C2Selector::GetInstance() : nullptr;
    CSoldier* hero = selector != nullptr ? selector->GetControlledSoldier() : nullptr;
    if (battle == nullptr || hero == nullptr)
        return;
    SBattleCommand move(SBattleCommand::KIND_MOVE, 0);
    move.UnitId = static_cast<int32_t>(hero->id);
    move.Point = world;
    battle->IssueCommand(move);
}
