/*
 * Draws a map picture and point icons over a rectangle that shows the world area around a view
 * centre, optionally turned about the element's middle. Update marks the explored static points
 * and registers an icon for each new point type; DrawContent then computes one shared frame of
 * scales and offsets, draws the picture and the points through it, and queues a record for the
 * renderer. Points of one type share an icon, and a type needs to be registered before its points
 * can appear. Setting the rectangle also reads the static points again from the battle's map.
 */
#include "ui/game/C2UIMinimap.h"

#include "app/core/C2Mouse.h"
#include "app/core/MainWindowState.h"
#include "app/core/S2GUIRenderData.h"
#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "foundation/TransformMath.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UIHandler.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIImageArray.h"
#include "ui/C2Window.h"
#include "ui/UIScreen.h"

#include <cmath>

namespace
{
// The record's rectangle is the whole reference screen, whatever the element's size.
constexpr C2Rect kMinimapRecordRect{0, 0, 1920, 1080};
constexpr uint32_t kMinimapLayoutAnchor = 17;
constexpr uint32_t kMinimapCentreFlags = 12;

int32_t MinimapTruncate(float value)
{
    // Far-off points must not overflow the integer rectangle.
    if (!(value > -1.0e9f))
        return -1000000000;
    if (!(value < 1.0e9f))
        return 1000000000;
    return static_cast<int32_t>(value);
}
} // namespace

C2UIMinimap::C2UIMinimap()
{
    m_nKind = UIKIND_MINIMAP;
}

C2UIMinimap::~C2UIMinimap()
{
    Forget(m_pMapImage);
    Forget(m_pIconArray);
    Forget(m_pAnimatedIconArray);
}

// Makes an icon array a child under the minimap's own manager, window and element id, and links it
// back to the minimap. Its first rectangle is only a start: DrawPoint places the display image
// anew for each point.
void C2UIMinimap::Adopt(C2UIElement* child)
{
    child->SetManager(FindManager());
    child->SetRect(m_LayoutRect);
    child->AttachToWindow(GetWindow(), m_nElementId);
    AddChild(child);
    child->SetLinkedElement(this);
}

// True means the property went to the map picture; the icons are not touched. Without a picture
// this method neither applies nor remembers a value, so set these properties after SetMapImage.
bool C2UIMinimap::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    if (m_pMapImage == nullptr)
        return false;
    switch (id)
    {
    case UIProp::Visible:
        m_pMapImage->SetVisible(intValue != 0);
        return true;
    case UIProp::Enabled:
        m_pMapImage->SetEnabled(intValue != 0);
        return true;
    case UIProp::Position:
    case UIProp::DisabledColour:
    case UIProp::DimmedColour:
        m_pMapImage->SetProperty(id, value, text, intValue);
        return true;
    default:
        return false;
    }
}

// The children were attached to whatever window was current when they were made, so they have to
// follow when the minimap gets another one.
void C2UIMinimap::OnAttach()
{
    C2Window* window = GetWindow();
    if (m_pMapImage != nullptr)
        m_pMapImage->AttachToWindow(window, m_nElementId);
    if (m_pIconArray != nullptr)
        m_pIconArray->AttachToWindow(window, m_nElementId);
    if (m_pAnimatedIconArray != nullptr)
        m_pAnimatedIconArray->AttachToWindow(window, m_nElementId);
}

// Only the picture follows the layout here, because each icon gets its rectangle when its point is
// drawn.
void C2UIMinimap::OnLayout(const C2Rect& /*rect*/)
{
    if (m_pMapImage != nullptr)
        m_pMapImage->SetRect(m_LayoutRect, true);
}

// The clip is the element's own rectangle because DrawContent scales the whole map picture, which
// can reach far beyond the visible part.
void C2UIMinimap::SetRect(const C2Rect& rect, bool flag)
{
    RebuildStaticPois();
    SetClipRect(rect, true);
    C2UIElement::SetRect(rect, flag);
}

// Clears first, so that with no battle or no map the list ends empty instead of keeping the points
// of an earlier map.
void C2UIMinimap::RebuildStaticPois()
{
    m_StaticPois.Clear();
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    const C2MapData* map = battle != nullptr ? battle->GetMapDescription() : nullptr;
    if (map == nullptr)
        return;
    for (const C2PoiMapData& source : map->POI)
    {
        // Pictures come from level files: one that would leave the game's folders is not shown.
        if (source.picture.GetLength() == 0 || !IsSafeGamePath(source.picture))
            continue;
        const C2String icon = C2String::FromFormat(u"UI\\Map\\POI\\%s.tga", source.picture);
        // The type is the hash of the lower-cased icon path, so points with the same picture share
        // one type, and thus one icon, whatever the letter case in the level file.
        const uint32_t type = HashName(UnitsOf(icon.ToLower()));
        bool duplicate = false;
        for (const CPoiData& existing : m_StaticPois)
        {
            // The label is not compared: of two entries with the same picture at exactly the same
            // position, the first one's name stays.
            if (existing.Type == type && existing.Position.x == source.position.x &&
                existing.Position.y == source.position.y)
            {
                duplicate = true;
                break;
            }
        }
        if (duplicate)
            continue;
        // A label "Well" is looked up as Battle.GameObject.Poi.Well, so the tooltip shows the
        // translated text and not the label.
        const C2String key = C2String::FromFormat(u"Battle.GameObject.Poi.%s", source.label);
        m_StaticPois.Add(CPoiData(type, source.position, C2String(::GetText(UnitsOf(key))), icon));
    }
}

// A new image element replaces the old one, and nothing is carried over from it: opacity,
// visibility and colours have to be set again after this call.
void C2UIMinimap::SetMapImage(const char16_t* path)
{
    Forget(m_pMapImage);
    auto* image = new C2UIImage();
    image->SetManager(FindManager());
    image->SetImage(path, false);
    image->SetRect(m_LayoutRect);
    image->AttachToWindow(GetWindow(), m_nElementId);
    image->SetMinimapFlag(true);
    AddChild(image);
    image->SetLinkedElement(this);
    m_pMapImage = image;
}

// The array is made when the first plain icon is needed. The entry in m_IconKeys is what stops
// RegisterTypes from adding the type again and what lets DrawPoint choose this array.
void C2UIMinimap::AddPoiIcon(uint32_t type, const C2String& iconPath)
{
    if (m_pIconArray == nullptr)
    {
        m_pIconArray = new C2UIImage_Array();
        Adopt(m_pIconArray);
    }
    m_pIconArray->SetArrayImage(UnitsOf(iconPath), static_cast<int32_t>(type), 0);
    m_IconKeys.Set(type, HashName(UnitsOf(iconPath)));
}

// A type registered here is drawn animated even if it has a plain icon as well, since DrawPoint
// looks at the animated keys first. Registering it before the next Update also keeps RegisterTypes
// from loading a plain icon for it.
void C2UIMinimap::CreatePoiLayer(uint32_t type, const C2String& iconPath)
{
    if (m_pAnimatedIconArray == nullptr)
    {
        m_pAnimatedIconArray = new UI_AnimatedImage_Array();
        Adopt(m_pAnimatedIconArray);
    }
    m_pAnimatedIconArray->AddAnimatedItem(UnitsOf(iconPath), kAnimatedFrames, static_cast<int32_t>(type), false);
    m_pAnimatedIconArray->SetProperty(UIProp::FramesPerSecond, 20.0f, nullptr, 0);
    m_AnimatedIconKeys.Set(type, HashName(UnitsOf(iconPath)));
}

// Fades the picture alone; the icons keep their own opacity.
void C2UIMinimap::SetMapOpacity(float alpha)
{
    if (m_pMapImage != nullptr)
        m_pMapImage->SetProperty(UIProp::Alpha, alpha, nullptr, 0);
}

// Guards the divisions below: MapToWorld divides by the width and height of the rectangle,
// MakeDrawFrame and WorldToMap by the half extents.
bool C2UIMinimap::HasArea() const
{
    return m_ScreenRect.right != m_ScreenRect.left && m_ScreenRect.bottom != m_ScreenRect.top &&
           m_ViewHalfExtent.x != 0.0f && m_ViewHalfExtent.y != 0.0f;
}

// Replaces a screen position in pixels by its world position. With a rectangle from 100 to 300, a
// view centre of 50 and a half extent of 10, pixel 150 becomes 50 - 10 + 50 * 2 * 10 / 200 = 45.
void C2UIMinimap::MapToWorld(D3DXVECTOR2& point) const
{
    if (!HasArea())
    {
        point = m_ViewCentre;
        return;
    }
    const auto l = static_cast<float>(m_ScreenRect.left);
    const auto t = static_cast<float>(m_ScreenRect.top);
    const auto r = static_cast<float>(m_ScreenRect.right);
    const auto b = static_cast<float>(m_ScreenRect.bottom);
    point.x = m_ViewCentre.x - m_ViewHalfExtent.x + (point.x - l) * 2.0f * m_ViewHalfExtent.x / (r - l);
    point.y = m_ViewCentre.y - m_ViewHalfExtent.y + (point.y - t) * 2.0f * m_ViewHalfExtent.y / (b - t);
}

// The conversion to pixels does not depend on the point, so MakeDrawFrame does it once per icon
// size and PlaceIcon only has to move the result.
C2Rect C2UIMinimap::ScreenIcon(int32_t size)
{
    C2Rect rect(0, 0, size, size);
    C2UI::RectLayoutToScreen(rect, kMinimapLayoutAnchor);
    return rect;
}

// The order matters: the icon is centred in screen pixels, then made relative to the window, whose
// origin is in pixels too, and only then converted to layout units.
C2Rect C2UIMinimap::PlaceIcon(float sx, float sy, const C2Rect& screenIcon, const SDrawFrame& frame)
{
    C2Rect rect = screenIcon;
    rect.AlignTo(MinimapTruncate(sx), MinimapTruncate(sy), kMinimapCentreFlags);
    rect.Offset(-frame.windowX, -frame.windowY);
    C2UI::RectScreenToLayout(rect, kMinimapLayoutAnchor);
    return rect;
}

// Collects what is the same for every point of one draw. It divides by the half extents without a
// test, so HasArea must hold first, as DrawContent makes sure. A rectangle from 100 to 300 with a
// half extent of 10 gives scaleX = 200 / 20 = 10 pixels per world unit.
C2UIMinimap::SDrawFrame C2UIMinimap::MakeDrawFrame() const
{
    SDrawFrame frame;
    frame.left = static_cast<float>(m_ScreenRect.left);
    frame.top = static_cast<float>(m_ScreenRect.top);
    const auto right = static_cast<float>(m_ScreenRect.right);
    const auto bottom = static_cast<float>(m_ScreenRect.bottom);
    frame.centreX = (frame.left + right) * 0.5f;
    frame.centreY = (frame.top + bottom) * 0.5f;
    frame.viewLeft = m_ViewCentre.x - m_ViewHalfExtent.x;
    frame.viewTop = m_ViewCentre.y - m_ViewHalfExtent.y;
    frame.scaleX = (right - frame.left) / (2.0f * m_ViewHalfExtent.x);
    frame.scaleY = (bottom - frame.top) / (2.0f * m_ViewHalfExtent.y);
    frame.width = static_cast<float>(UIScreenWidth());
    frame.height = static_cast<float>(UIScreenHeight());
    if (const C2Window* window = GetWindow())
    {
        frame.windowX = MinimapTruncate(window->GetScreenX());
        frame.windowY = MinimapTruncate(window->GetScreenY());
    }
    frame.plainIcon = ScreenIcon(kPlainIconSize);
    frame.animatedIcon = ScreenIcon(kAnimatedIconSize);

    // The turn works on normalised screen positions, around the element's centre.
    // An unturned map keeps the images' own transforms exactly.
    D3DXMatrixIdentity(&frame.rotation);
    frame.turned = m_fRotation != 0.0f && frame.width > 0.0f && frame.height > 0.0f;
    if (frame.turned)
    {
        D3DXMATRIX step;
        // D3DX transforms row vectors, so the steps apply in the order written: up to pixels,
        // centre to the origin, turn, centre back, down to the 0 to 1 range. Turning without the
        // step to pixels would skew the map on a screen that is not square, where one unit is
        // longer in x than in y or the reverse.
        D3DXMatrixScaling(&frame.rotation, frame.width, frame.height, 1.0f);
        D3DXMatrixTranslation(&step, -frame.centreX, -frame.centreY, 0.0f);
        frame.rotation *= step;
        D3DXMatrixRotationZ(&step, m_fRotation);
        frame.rotation *= step;
        D3DXMatrixTranslation(&step, frame.centreX, frame.centreY, 0.0f);
        frame.rotation *= step;
        D3DXMatrixScaling(&step, 1.0f / frame.width, 1.0f / frame.height, 1.0f);
        frame.rotation *= step;
    }
    // Far outside any screen, so that no icon counts as hovered while there is no mouse to ask.
    frame.mouse = D3DXVECTOR2(-1.0e9f, -1.0e9f);
    if (CMainCore::HasInstance())
    {
        if (const C2Mouse* gameMouse = CMainCore::GetInstance()->GetMouse())
            frame.mouse = D3DXVECTOR2(gameMouse->m_current.x, gameMouse->m_current.y);
    }
    return frame;
}

// Uses the inverse of MapToWorld's formula, but gives a plain icon's layout rectangle centred on
// the point, relative to the window. The position is the one before any turn of the map.
void C2UIMinimap::WorldToMap(const D3DXVECTOR2& worldPoint, C2Rect& rect) const
{
    const auto l = static_cast<float>(m_ScreenRect.left);
    const auto t = static_cast<float>(m_ScreenRect.top);
    const auto r = static_cast<float>(m_ScreenRect.right);
    const auto b = static_cast<float>(m_ScreenRect.bottom);
    // Without an area every point stands at the view centre, the element's middle.
    float sx = (l + r) * 0.5f;
    float sy = (t + b) * 0.5f;
    if (HasArea())
    {
        sx = l + (worldPoint.x - (m_ViewCentre.x - m_ViewHalfExtent.x)) * (r - l) / (2.0f * m_ViewHalfExtent.x);
        sy = t + (worldPoint.y - (m_ViewCentre.y - m_ViewHalfExtent.y)) * (b - t) / (2.0f * m_ViewHalfExtent.y);
    }
    SDrawFrame frame;
    if (const C2Window* window = GetWindow())
    {
        frame.windowX = MinimapTruncate(window->GetScreenX());
        frame.windowY = MinimapTruncate(window->GetScreenY());
    }
    rect = PlaceIcon(sx, sy, ScreenIcon(kPlainIconSize), frame);
}

void C2UIMinimap::RegisterTypes(const A2Array<CPoiData>& points)
{
    for (const CPoiData& point : points)
    {
        if (!m_IconKeys.Contains(point.Type) && !m_AnimatedIconKeys.Contains(point.Type))
            AddPoiIcon(point.Type, point.IconPath);
    }
}

void C2UIMinimap::Update(float frameTime, const C2MouseParams* mouse)
{
    // Only static points depend on exploration; dynamic ones keep the flag they came with. Without
    // a profile the static flags stay as they were.
    if (CCharacterProfile* profile = CMainCore::FindProfile())
    {
        for (CPoiData& point : m_StaticPois)
            point.Visible = profile->IsExplored(point.Position);
    }
    // Dynamic points first: a type keeps the icon of the first point met.
    RegisterTypes(m_DynamicPois);
    RegisterTypes(m_StaticPois);
    if (m_pAnimatedIconArray != nullptr)
        m_pAnimatedIconArray->Update(frameTime, mouse);
}

// All points drawn through an array reuse its display image, so each call selects the item, turns
// it, places it and draws it before the next point changes it again. The tooltip is overwritten
// only when the mouse is over this icon.
void C2UIMinimap::DrawPoint(const CPoiData& point, const SDrawFrame& frame, C2String& tooltip)
{
    const bool animated = m_AnimatedIconKeys.Contains(point.Type);
    C2UIElement* array = nullptr;
    if (animated)
        array = m_pAnimatedIconArray;
    else if (m_IconKeys.Contains(point.Type))
        array = m_pIconArray;
    // A point appended after the last update has no texture registered yet.
    if (array == nullptr)
        return;

    const float sx = frame.left + (point.Position.x - frame.viewLeft) * frame.scaleX;
    const float sy = frame.top + (point.Position.y - frame.viewTop) * frame.scaleY;
    // The opposite of the map's turn, which the frame's matrix applies afterwards, so ordinary
    // icons stay upright. Type 1 follows the hero's direction and type 3 points from the element's
    // centre towards its point; both are measured from (0, -1), which is up on a screen whose y
    // grows downwards, and both turn with the map.
    float angle = -m_fRotation;
    if (point.Type == 1)
        angle = -AngleBetween(m_HeroDirection.x, m_HeroDirection.y, 0.0f, -1.0f);
    else if (point.Type == 3)
        angle = -AngleBetween(sx - frame.centreX, sy - frame.centreY, 0.0f, -1.0f);

    // The key first: the animated array's display image is the item it selects.
    array->SetProperty(UIProp::ShowItem, 0.0f, nullptr, point.Type);
    C2UIImage* display = animated ? m_pAnimatedIconArray->GetDisplayImage() : m_pIconArray->GetDisplayImage();
    if (display == nullptr)
        return;
    // The rectangle and the angle go to the one image that draws: each change
    // lays it out again, so an unchanged angle is left alone.
    if (display->GetRotation() != angle)
        display->SetProperty(UIProp::Rotation, angle, nullptr, 0);
    C2Rect rect = PlaceIcon(sx, sy, animated ? frame.animatedIcon : frame.plainIcon, frame);
    display->SetProperty(UIProp::Rect, 0.0f, nullptr, reinterpret_cast<uint64_t>(&rect));
    if (frame.turned)
        display->MultiplyTransform(frame.rotation);
    array->Draw();

    // The hover test below divides by the screen size.
    if (frame.width <= 0.0f || frame.height <= 0.0f)
        return;
    const C2Rect& drawn = display->GetScreenRect();
    // The matrix expects positions in the 0 to 1 range, so the centre is normalised, turned and
    // scaled back to pixels. Only the centre moves: the hover box around it stays upright and
    // keeps the icon's size.
    D3DXVECTOR3 centre(static_cast<float>(drawn.left + drawn.right) * 0.5f / frame.width,
                       static_cast<float>(drawn.top + drawn.bottom) * 0.5f / frame.height, 0.0f);
    if (frame.turned)
        D3DXVec3TransformCoord(&centre, &centre, &frame.rotation);
    const float cx = centre.x * frame.width;
    const float cy = centre.y * frame.height;
    // The box includes its left and top edges but not the right and bottom ones: an unturned icon
    // from 90 to 110 has the centre 100 and the half width 10, so a mouse at 90 hits and one at
    // 110 misses.
    const auto halfW = static_cast<float>((drawn.right - drawn.left) / 2);
    const auto halfH = static_cast<float>((drawn.bottom - drawn.top) / 2);
    const D3DXVECTOR2& mouse = frame.mouse;
    if (mouse.x < cx - halfW || mouse.x >= cx + halfW || mouse.y < cy - halfH || mouse.y >= cy + halfH)
        return;
    if (m_pMapImage != nullptr)
    {
        // An icon near the border can hang over the picture's edge; the part outside it gives no
        // tooltip.
        const C2Rect& map = m_pMapImage->GetScreenRect();
        if (mouse.x < static_cast<float>(map.left) || mouse.x >= static_cast<float>(map.right) ||
            mouse.y < static_cast<float>(map.top) || mouse.y >= static_cast<float>(map.bottom))
            return;
    }
    tooltip = point.Name;
}

// Hands the renderer the world bounds of the view and the explored mask. Both early exits come
// before the allocations, so nothing has to be released there. A centre of 50 with a half extent
// of 10 gives bounds from 40 to 60.
void C2UIMinimap::QueueMinimapRecord()
{
    C2UI* manager = FindManager();
    if (manager == nullptr || manager->GetFrameData() == nullptr)
        return;
    auto* record = new S2MinimapRenderData();
    record->rcScreen = kMinimapRecordRect;
    record->bFlag = false;
    record->fWorldMinX = m_ViewCentre.x - m_ViewHalfExtent.x;
    record->fWorldMinY = m_ViewCentre.y - m_ViewHalfExtent.y;
    record->fWorldMaxX = m_ViewCentre.x + m_ViewHalfExtent.x;
    record->fWorldMaxY = m_ViewCentre.y + m_ViewHalfExtent.y;
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->CopyExploredMap(record->pMask, record->nMaskWidth, record->nMaskHeight);
    auto* item = new S2GUIRenderData();
    item->nKind = S2GUIRenderData::kKindMinimap;
    item->pMinimap = record;
    QueueItem(item);
}

// At most three entries are taken: the plain array, its display image and the animated array. The
// animated display image is left out because it changes with the item selected. Each clip is
// handed over by address, so this object has to stay in place until its destructor ends the
// freeze.
C2UIMinimap::SFrozenIconClips::SFrozenIconClips(C2UIMinimap& minimap)
{
    const auto freeze = [this](C2UIElement* element) {
        if (element == nullptr)
            return;
        SFrozen& entry = elements[count++];
        entry.element = element;
        entry.clip = element->GetEffectiveClipRect();
        element->FreezeEffectiveClip(&entry.clip);
    };
    if (minimap.m_pIconArray != nullptr)
    {
        freeze(minimap.m_pIconArray);
        freeze(minimap.m_pIconArray->GetDisplayImage());
    }
    freeze(minimap.m_pAnimatedIconArray);
}

// Passing null lifts the freeze, so clips are worked out afresh once the icon pass is over.
C2UIMinimap::SFrozenIconClips::~SFrozenIconClips()
{
    for (int32_t i = 0; i < count; ++i)
        elements[i].element->FreezeEffectiveClip(nullptr);
}

bool C2UIMinimap::DrawContent()
{
    if (!HasArea())
        return true;
    const SDrawFrame frame = MakeDrawFrame();
    if (m_pMapImage != nullptr)
    {
        // The world rectangle is held as left, top, right, bottom. With the view's left at 40, the
        // element's left at 100 and 10 pixels per unit, a picture covering 0 to 100 spans 100 -
        // 400 = -300 to 100 + 600 = 700.
        const C2Rect mapRect(MinimapTruncate(frame.left + (m_MapImageWorldRect[0] - frame.viewLeft) * frame.scaleX),
                             MinimapTruncate(frame.top + (m_MapImageWorldRect[1] - frame.viewTop) * frame.scaleY),
                             MinimapTruncate(frame.left + (m_MapImageWorldRect[2] - frame.viewLeft) * frame.scaleX),
                             MinimapTruncate(frame.top + (m_MapImageWorldRect[3] - frame.viewTop) * frame.scaleY));
        m_pMapImage->SetScreenRect(mapRect);
        if (frame.turned)
            m_pMapImage->MultiplyTransform(frame.rotation);
        m_pMapImage->Draw();
    }

    // Walked from the last point to the first (static after dynamic), so that
    // the first points are drawn on top and win the tooltip.
    C2String tooltip;
    {
        // Drawing the points moves icons only, never a clip or the window:
        // each icon element's clip is taken once for the whole pass.
        SFrozenIconClips frozen(*this);
        for (int32_t i = m_StaticPois.GetCount() - 1; i >= 0; --i)
        {
            if (m_StaticPois[i].Visible)
                DrawPoint(m_StaticPois[i], frame, tooltip);
        }
        for (int32_t i = m_DynamicPois.GetCount() - 1; i >= 0; --i)
        {
            if (m_DynamicPois[i].Visible)
                DrawPoint(m_DynamicPois[i], frame, tooltip);
        }
    }

    QueueMinimapRecord();

    // Set even when empty, so that the text of the last hovered icon goes away once the mouse has
    // left it.
    SetTooltipText(UnitsOf(tooltip));
    if (tooltip.GetLength() != 0)
    {
        const C2UI* manager = FindManager();
        // With the gamepad enabled, the tooltip is refreshed from here only while no element has
        // the focus.
        if (!g_bGamepadEnabled || manager == nullptr || manager->GetFocus() == nullptr)
            UpdateTooltip(true);
    }
    return true;
}
