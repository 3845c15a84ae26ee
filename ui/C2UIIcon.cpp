#include "ui/C2UIIcon.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "platform/Clock.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/UIDeferredDelete.h"

namespace
{
constexpr uint32_t kNoPress = 0xFFFFFFFFu;
// Held this long, an icon starts repeating, then once per repeat interval.
constexpr uint32_t kRepeatDelayMs = 800;
constexpr uint32_t kRepeatIntervalMs = 50;

void LoadTexture(int32_t id, const char16_t* path)
{
    if (path != nullptr && path[0] != u'\0')
        CMainCore::LoadGUITexture(static_cast<uint32_t>(id), C2String(path));
}

int32_t IdOf(const char16_t* path)
{
    return static_cast<int32_t>(HashName(path != nullptr ? path : u""));
}
} // namespace

C2UIIcon::C2UIIcon(bool useSenseMaps) : m_bUseSenseMaps(useSenseMaps)
{
    m_nKind = UIKIND_ICON;
    m_nForegroundColour = 0xFFFFFFFFu;
}

bool C2UIIcon::GetPropertyEx(uint32_t id, float* floatOut, char16_t* /*text*/, int32_t /*size*/,
                             uint64_t* valueOut)
{
    if (id != UIProp::GetState)
        return false;
    if (floatOut != nullptr)
        *floatOut = static_cast<float>(m_nState);
    if (valueOut != nullptr)
        *valueOut = static_cast<uint64_t>(static_cast<int64_t>(m_nState));
    return true;
}

bool C2UIIcon::SetPropertyEx(uint32_t id, float /*value*/, const char16_t* /*text*/, uint64_t intValue)
{
    if (id != UIProp::State)
        return false;
    m_nState = static_cast<int32_t>(intValue);
    ApplyState(true);
    return true;
}

void C2UIIcon::ApplyState(bool /*applyStyle*/)
{
    switch (m_nState)
    {
    case 0:
    case 1:
        m_nTextureId = m_nIdleId;
        break;
    case 2:
    case 3:
    case 4:
    case 6:
        m_nTextureId = m_nRolloverId;
        break;
    case 5:
    case 7:
        m_nTextureId = m_nPressedId;
        break;
    case 8:
    case 9:
        m_nTextureId = m_nOverlayId;
        break;
    default:
        break; // a state outside the table keeps its look
    }
}

void C2UIIcon::ResetPress()
{
    m_nPressStart = kNoPress;
    m_nRepeatCount = -1;
}

void C2UIIcon::Update(float frameTime, const C2MouseParams* mouse)
{
    if (m_pTooltip != nullptr && IsEffectivelyVisible() && IsEffectivelyEnabled())
        m_pTooltip->Update(frameTime, mouse);
    C2UI* manager = FindManager();
    if (IsEffectivelyEnabled() && manager != nullptr)
    {
        C2UIElement* hovered = manager->GetFocus();
        if (hovered != nullptr && hovered->GetLinkedElement() != nullptr)
            hovered = hovered->GetLinkedElement();
        const bool overIcon =
            hovered != nullptr &&
            (hovered == this || (hovered == m_pParent && (m_pParent->GetKind() != UIKIND_SLIDER || g_bGamepadEnabled)));
        C2UIElement* pressed = manager->GetPressedElement();
        const bool isPressed = pressed != nullptr && (pressed == this || pressed == m_pParent);
        const bool fixed = m_nState == 1 || m_nState == 2 || m_nState == 9;
        if (overIcon && !fixed && isPressed)
        {
            // A press from the kept rollover look stays in it for the whole
            // press, so that its release returns to that look.
            if (m_nState == 4)
                m_nState = 6;
            else if (m_nState != 6 && m_nState != 7)
                m_nState = 5;
            if (m_pStateMirror != nullptr)
                m_pStateMirror->SetPropertyEx(UIProp::State, 0.0f, nullptr, 7);
            const uint32_t now = platform::TimeGetTime();
            if (m_nPressStart == kNoPress)
            {
                m_nRepeatCount = 0;
                m_nPressStart = now;
            }
            const uint32_t held = now - m_nPressStart;
            if (held > kRepeatDelayMs)
            {
                const auto due = static_cast<int64_t>((held - kRepeatDelayMs) / kRepeatIntervalMs);
                while (m_nRepeatCount < due)
                {
                    FirePostHandler(m_nElementId, UIMSG_PRESS_REPEAT, 0.0f, nullptr,
                                    static_cast<uint64_t>(m_nRepeatCount));
                    ++m_nRepeatCount;
                }
            }
        }
        else if (overIcon && !fixed)
        {
            if (m_nState == 0 || m_nState == 5)
                m_nState = 3;
            else if (m_nState == 6)
                m_nState = 4;
            if (m_pStateMirror != nullptr)
                m_pStateMirror->SetPropertyEx(UIProp::State, 0.0f, nullptr, 2);
            ResetPress();
        }
        else
        {
            if (m_nState == 3 || m_nState == 5)
                m_nState = 0;
            else if (m_nState == 6)
                m_nState = 4;
            if (m_pStateMirror != nullptr)
                m_pStateMirror->SetPropertyEx(UIProp::State, 0.0f, nullptr, 0);
            ResetPress();
        }
    }
    ApplyState(true);
}

void C2UIIcon::ResetSize(const C2Rect& /*rect*/, uint32_t /*flags*/)
{
    m_LayoutRect = C2Rect(0, 0, 0, 0);
    m_nState = 0;
    UpdateLayout();
}

void C2UIIcon::SetRect(const C2Rect& rect, bool /*flag*/)
{
    ResetSize(rect, 0);
    m_LayoutRect = rect;
    UpdateLayout();
}

void C2UIIcon::MakeCompanion(const char16_t* path, int32_t textureId)
{
    if (m_pCompanion != this)
        uidefer::Delete(m_pCompanion);
    m_pCompanion = nullptr;
    if (path == nullptr)
        return;
    auto* image = new C2UIImage();
    image->SetManager(m_pManager);
    image->SetRect(m_LayoutRect);
    if (textureId == 0)
        image->SetImage(path, false);
    else
        image->SetImageById(path, textureId, false);
    image->SetDrawnAsDragCopy(true);
    m_pCompanion = image;
}

void C2UIIcon::SetIconImages(const char16_t* idle, const char16_t* rollover, const char16_t* pressed,
                             bool makeCompanion)
{
    m_nIdleId = IdOf(idle);
    m_nRolloverId = IdOf(rollover);
    m_nPressedId = IdOf(pressed);
    m_nTextureId = m_nIdleId;
    m_nState = 0;
    if (m_bUseSenseMaps && idle != nullptr)
        RequestSenseMap(idle);
    MakeCompanion(makeCompanion ? pressed : nullptr, 0);
    LoadTexture(m_nIdleId, idle);
    LoadTexture(m_nRolloverId, rollover);
    LoadTexture(m_nPressedId, pressed);
}

void C2UIIcon::SetIconImagesWithOverlay(const char16_t* idle, const char16_t* rollover, const char16_t* pressed,
                                        const char16_t* overlay, bool makeCompanion)
{
    m_nOverlayId = IdOf(overlay);
    SetIconImages(idle, rollover, pressed, makeCompanion);
    LoadTexture(m_nOverlayId, overlay);
}

void C2UIIcon::SetIconImageIds(const char16_t* idle, int32_t idleId, const char16_t* /*rollover*/,
                               int32_t rolloverId, const char16_t* pressed, int32_t pressedId, bool makeCompanion)
{
    if (idleId == m_nIdleId && rolloverId == m_nRolloverId && pressedId == m_nPressedId)
        return;
    if (m_nTextureId == m_nRolloverId)
        m_nTextureId = rolloverId;
    else if (m_nTextureId == m_nPressedId)
        m_nTextureId = pressedId;
    else
        m_nTextureId = idleId;
    m_nIdleId = idleId;
    m_nRolloverId = rolloverId;
    m_nPressedId = pressedId;
    m_nState = 0;
    if (m_bUseSenseMaps && idle != nullptr)
        RequestSenseMap(idle);
    // The pressed path only names the companion's hit mask; it shows the idle look.
    MakeCompanion(makeCompanion ? (pressed != nullptr ? pressed : u"") : nullptr, idleId);
}

void C2UIIcon::SetFont(uint32_t /*size*/, uint32_t /*fontType*/, uint32_t /*flags*/, uint32_t /*weight*/)
{
    // The label's font comes from the label styles.
}
