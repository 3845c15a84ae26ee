/*
 * Draws an icon whose look follows a numbered state, with an optional text label, and a variant
 * that plays frame sequences. Update moves m_nState from the manager's hovered and pressed
 * elements; ApplyState then turns the state into a texture id and a label style, and LayoutLabel
 * places the label from that style, so they run in this order. The animated icon writes the
 * current frame's ids into the same members before it calls the base Update, which is how a frame
 * becomes the shown texture.
 */
#include "ui/C2UIIcon.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "platform/Clock.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIPopup.h"
#include "ui/C2UIText.h"
#include "ui/C2Window.h"
#include "ui/UIDeferredDelete.h"
#include "ui/UIRounding.h"

#include <algorithm>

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
    m_fDepth = 0.4f;
    m_nForegroundColour = 0xFFFFFFFFu;
}

// The four styles are owned here. m_pCurrentStyle and m_pAppliedStyle only point at one of them
// and must not be deleted. The label leaves the child list before its delete so that no dangling
// child remains there.
C2UIIcon::~C2UIIcon()
{
    if (m_pLabel != nullptr)
    {
        RemoveChild(m_pLabel);
        delete m_pLabel;
    }
    delete m_pIdleStyle;
    delete m_pRolloverStyle;
    delete m_pPressedStyle;
    delete m_pOverlayStyle;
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

bool C2UIIcon::SetPropertyEx(uint32_t id, float /*value*/, const char16_t* text, uint64_t intValue)
{
    switch (id)
    {
    case UIProp::Visible:
        if (m_pLabel != nullptr)
            m_pLabel->SetVisible(intValue != 0);
        return true;
    case UIProp::Enabled:
        if (m_pLabel != nullptr)
            m_pLabel->SetEnabled(intValue != 0);
        return true;
    case UIProp::Text:
        SetLabelText(text);
        return true;
    case UIProp::Position:
        LayoutLabel();
        return true;
    case UIProp::ForegroundColour:
        if (m_pLabel != nullptr)
            m_pLabel->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, m_nForegroundColour);
        return true;
    case UIProp::State:
        m_nState = static_cast<int32_t>(intValue);
        ApplyState(true);
        return true;
    default:
        return false;
    }
}

// Maps the state to a look: 0 and 1 idle, 2, 3, 4 and 6 rollover, 5 and 7 pressed, 8 and 9
// overlay. The texture id is copied even when the state is unchanged, since an animation changes
// the ids behind it. The label gets the style only when it differs from the last one applied.
void C2UIIcon::ApplyState(bool applyStyle)
{
    SIconLabelStyle* style = nullptr;
    switch (m_nState)
    {
    case 0:
    case 1:
        m_nTextureId = m_nIdleId;
        style = m_pIdleStyle;
        break;
    case 2:
    case 3:
    case 4:
    case 6:
        m_nTextureId = m_nRolloverId;
        style = m_pRolloverStyle;
        break;
    case 5:
    case 7:
        m_nTextureId = m_nPressedId;
        style = m_pPressedStyle;
        break;
    case 8:
    case 9:
        m_nTextureId = m_nOverlayId;
        style = m_pOverlayStyle;
        break;
    default:
        return; // a state outside the table keeps its look and style
    }
    m_pCurrentStyle = style != nullptr ? style : m_pIdleStyle;
    // The font lookup is not free: the label keeps what it was given until the style changes.
    if (m_pLabel == nullptr || m_pCurrentStyle == nullptr || !applyStyle || m_pAppliedStyle == m_pCurrentStyle)
        return;
    const SIconLabelStyle& s = *m_pCurrentStyle;
    m_pLabel->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, s.textColour);
    m_pLabel->SetShadowColour(s.shadowColour);
    m_pLabel->SetFont(static_cast<uint32_t>(s.fontSize), static_cast<uint32_t>(s.fontIndex),
                      static_cast<uint32_t>(s.fontFlags), static_cast<uint32_t>(s.fontWeight));
    m_pAppliedStyle = m_pCurrentStyle;
}

// Overwrites an existing style in place, so its address stays the same and ApplyState could not
// tell that it changed. Clearing m_pAppliedStyle forces the new values onto the label.
void C2UIIcon::SetStyle(SIconLabelStyle*& slot, const SIconLabelStyle& style)
{
    if (slot == nullptr)
        slot = new SIconLabelStyle(style);
    else
        *slot = style;
    m_pAppliedStyle = nullptr;
    ApplyState(true);
}

void C2UIIcon::SetLabelStyle(const SIconLabelStyle& style)
{
    EnsureLabel();
    m_pLabel->SetFont(static_cast<uint32_t>(style.fontSize), static_cast<uint32_t>(style.fontIndex),
                      static_cast<uint32_t>(style.fontFlags), static_cast<uint32_t>(style.fontWeight));
    if (m_pIdleStyle == nullptr)
        m_pIdleStyle = new SIconLabelStyle(style);
    else
        *m_pIdleStyle = style;
    m_pCurrentStyle = m_pIdleStyle;
    m_pAppliedStyle = nullptr;
    ApplyState(true);
}

void C2UIIcon::SetPressedLabelStyle(const SIconLabelStyle& style)
{
    SetStyle(m_pPressedStyle, style);
}

void C2UIIcon::SetRolloverLabelStyle(const SIconLabelStyle& style)
{
    SetStyle(m_pRolloverStyle, style);
}

void C2UIIcon::SetOverlayLabelStyle(const SIconLabelStyle& style)
{
    SetStyle(m_pOverlayStyle, style);
}

// Flags for a style that does not exist yet are dropped, so the style setter has to come first.
// m_pAppliedStyle can stay as it is, because LayoutLabel reads the flags straight from the current
// style.
void C2UIIcon::SetStyleAnchor(SIconLabelStyle* style, int32_t flags)
{
    if (style != nullptr)
        style->anchorFlags = flags;
    ApplyState(true);
}

void C2UIIcon::SetLabelAnchor(int32_t flags)
{
    SetStyleAnchor(m_pIdleStyle, flags);
}

void C2UIIcon::SetPressedLabelAnchor(int32_t flags)
{
    SetStyleAnchor(m_pPressedStyle, flags);
}

void C2UIIcon::SetRolloverLabelAnchor(int32_t flags)
{
    SetStyleAnchor(m_pRolloverStyle, flags);
}

void C2UIIcon::SetOverlayLabelAnchor(int32_t flags)
{
    SetStyleAnchor(m_pOverlayStyle, flags);
}

void C2UIIcon::SetAllLabelAnchors(int32_t flags)
{
    SetLabelAnchor(flags);
    SetPressedLabelAnchor(flags);
    SetRolloverLabelAnchor(flags);
    SetOverlayLabelAnchor(flags);
}

void C2UIIcon::SetLabelText(const char16_t* text)
{
    EnsureLabel();
    m_pLabel->SetText(text);
}

// Creates the label on first need, centred both ways (12 is 0x04 plus 0x08, as LayoutLabel reads
// them). Label styles are not applied here; ApplyState records none as applied while there is no
// label, so its next call supplies the style.
void C2UIIcon::EnsureLabel()
{
    if (m_pLabel != nullptr)
        return;
    auto* label = new C2UIText();
    m_pLabel = label;
    label->SetManager(FindManager());
    label->SetRect(m_LayoutRect);
    AddChild(label);
    label->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, m_nForegroundColour);
    label->SetShadowColour(m_nTextBackColour);
    label->SetAlignment(12);
    label->AttachToWindow(GetWindow(), m_nElementId);
    label->UpdateLayout();
    // The label stands for the icon under the pointer.
    label->SetLinkedElement(this);
    label->SetVisible(IsEffectivelyVisible());
    label->SetAnchorRecursive(m_nAnchorFlags);
}

// Anchors the label within a centred share of the icon's rectangle by the current style's flags:
// 0x02 right, else 0x04 centre, else left; 0x20 bottom, else 0x08 middle, else top. The style's
// offset is added last. Without a current style the label stays where it is.
void C2UIIcon::LayoutLabel()
{
    if (m_pLabel == nullptr || m_pCurrentStyle == nullptr)
        return;
    const C2Rect& r = m_LayoutRect;
    const auto l = static_cast<float>(r.left);
    const auto t = static_cast<float>(r.top);
    const float w = static_cast<float>(r.right) - l;
    const float h = static_cast<float>(r.bottom) - t;
    const auto f = static_cast<uint32_t>(m_pCurrentStyle->anchorFlags);
    if (r.left < r.right)
        m_pLabel->SetMaxWidth(static_cast<float>(uiround::Trunc(w * m_fLabelWidthShare)));
    if (r.top < r.bottom)
        m_pLabel->SetMaxHeight(static_cast<float>(uiround::Trunc(h * m_fLabelHeightShare)));
    // With l = 0, w = 100 and a share of 0.8, the anchor point is 10 for left, 90 for right and 50
    // for centre.
    float x = l + w * (1.0f - m_fLabelWidthShare) / 2.0f;
    if (f & 0x02)
        x = l + w * (m_fLabelWidthShare + 1.0f) / 2.0f;
    else if (f & 0x04)
        x = l + w / 2.0f;
    float y = t + h * (1.0f - m_fLabelHeightShare) / 2.0f;
    if (f & 0x20)
        y = t + h * (m_fLabelHeightShare + 1.0f) / 2.0f;
    else if (f & 0x08)
        y = t + h / 2.0f;
    m_pLabel->SetPosition(x + static_cast<float>(m_pCurrentStyle->offset.x),
                          y + static_cast<float>(m_pCurrentStyle->offset.y), f);
    m_pLabel->SetAlignment(f);
}

void C2UIIcon::OnAttach()
{
    if (m_pLabel != nullptr)
        m_pLabel->AttachToWindow(GetWindow(), m_nElementId);
}

void C2UIIcon::Draw()
{
    C2UIElement::Draw();
    if (m_pLabel != nullptr)
        m_pLabel->Draw();
}

void C2UIIcon::ResetTooltip()
{
    if (m_pTooltip != nullptr && m_pTooltip != this && m_pTooltip->GetKind() == UIKIND_POPUP)
        static_cast<C2UIPopup*>(m_pTooltip.Get())->Clear();
}

bool C2UIIcon::HitTest(const C2MouseParams* mouse)
{
    return C2UIElement::HitTest(mouse) || (m_pLabel != nullptr && m_pLabel->HitTest(mouse));
}

void C2UIIcon::ResetPress()
{
    m_nPressStart = kNoPress;
    m_nRepeatCount = -1;
}

// The state moves only while the icon is enabled and has a manager. The refresh of look and label
// below runs regardless, so a state set through SetPropertyEx shows on a disabled icon too.
void C2UIIcon::Update(float frameTime, const C2MouseParams* mouse)
{
    if (m_pTooltip != nullptr && IsEffectivelyVisible() && IsEffectivelyEnabled())
        m_pTooltip->Update(frameTime, mouse);
    C2UI* manager = FindManager();
    if (IsEffectivelyEnabled() && manager != nullptr)
    {
        C2UIElement* hovered = manager->GetFocus();
        // The hovered element may be the label; its link, set in EnsureLabel, leads back to this
        // icon.
        if (hovered != nullptr && hovered->GetLinkedElement() != nullptr)
            hovered = hovered->GetLinkedElement();
        // The parent stands for the icon too, except a slider parent, which counts only with the
        // gamepad on. The null test on hovered also protects the GetKind call when there is no
        // parent.
        const bool overIcon =
            hovered != nullptr &&
            (hovered == this || (hovered == m_pParent && (m_pParent->GetKind() != UIKIND_SLIDER || g_bGamepadEnabled)));
        C2UIElement* pressed = manager->GetPressedElement();
        const bool isPressed = pressed != nullptr && (pressed == this || pressed == m_pParent);
        // Update leaves states 1, 2 and 9 alone wherever the pointer is. They fall to the last
        // branch, which does not change them but still sends 0 to the mirror and ends the press
        // timing.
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
            // Unsigned subtraction keeps the held time right even when the 32-bit clock wraps
            // round during the press.
            const uint32_t held = now - m_nPressStart;
            if (held > kRepeatDelayMs)
            {
                // The number of repeats owed by now: 1000 ms held gives (1000 - 800) / 50 = 4, and
                // the first falls due at 850 ms. The loop sends those still missing, numbered from
                // 0, so a slow frame delivers several at once and loses none.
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
            // On release over the icon 5 becomes 3, and 6 goes back to 4, so a kept rollover look
            // survives the press. State 7 is not matched in this method and stays until it is set
            // anew.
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
    LayoutLabel();
    if (m_pLabel == nullptr)
        return;
    if (IsClipped())
    {
        C2Rect clip = GetEffectiveClipRect();
        if (C2Window* window = GetWindow())
            clip.Offset(-uiround::Trunc(window->GetScreenX()), -uiround::Trunc(window->GetScreenY()));
        m_pLabel->SetClipRect(clip, true);
    }
    else
    {
        m_pLabel->SetClipRect(C2Rect(0, 0, 0, 0), false);
    }
}

void C2UIIcon::ResetSize(const C2Rect& /*rect*/, uint32_t /*flags*/)
{
    m_LayoutRect = C2Rect(0, 0, 0, 0);
    m_nState = 0;
    UpdateLayout();
}

// ResetSize ignores its rectangle and empties the layout, so the new one has to be stored after
// it. It also puts the state back to 0, even if the icon was pressed.
void C2UIIcon::SetRect(const C2Rect& rect, bool /*flag*/)
{
    ResetSize(rect, 0);
    if (m_pLabel != nullptr)
        m_pLabel->SetRect(rect);
    m_LayoutRect = rect;
    UpdateLayout();
}

// Replaces the companion image; a null path only removes it. The old one is handed to uidefer
// instead of being deleted here, and a companion that is the icon itself is not handed over. A
// textureId of 0 selects the image by path.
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

void C2UIIcon::SetIconImageIdsWithOverlay(const char16_t* idle, int32_t idleId, const char16_t* rollover,
                                          int32_t rolloverId, const char16_t* pressed, int32_t pressedId,
                                          const char16_t* /*overlay*/, int32_t overlayId, bool makeCompanion)
{
    // Stored before the call, because SetIconImageIds returns early when the other three ids are
    // unchanged; a new overlay alone still takes effect.
    m_nOverlayId = overlayId;
    SetIconImageIds(idle, idleId, rollover, rolloverId, pressed, pressedId, makeCompanion);
}

// Takes ready-made ids and does not call LoadTexture. Passing the same three ids again changes
// nothing, neither the state nor the companion, even if makeCompanion differs.
void C2UIIcon::SetIconImageIds(const char16_t* idle, int32_t idleId, const char16_t* /*rollover*/,
                               int32_t rolloverId, const char16_t* pressed, int32_t pressedId, bool makeCompanion)
{
    if (idleId == m_nIdleId && rolloverId == m_nRolloverId && pressedId == m_nPressedId)
        return;
    // Must run before the ids are replaced, since it compares with the old ones. An icon showing
    // its old rollover id goes on with the new rollover id until the next ApplyState, although the
    // state is already 0.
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

// ---------------------------------------------------------------------------

C2UIAnimatedIcon::C2UIAnimatedIcon(bool useSenseMaps) : C2UIIcon(useSenseMaps)
{
    m_nKind = UIKIND_ANIMATED_ICON;
}

bool C2UIAnimatedIcon::GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut)
{
    return C2UIIcon::GetPropertyEx(id, floatOut, text, size, valueOut);
}

void C2UIAnimatedIcon::Restart()
{
    m_nFrameCounter = 0;
    m_fElapsed = 0.0f;
    Update(0.0f, nullptr);
}

bool C2UIAnimatedIcon::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    const bool handled = C2UIIcon::SetPropertyEx(id, value, text, intValue);
    switch (id)
    {
    case UIProp::ShowItem:
        Restart();
        return true;
    case UIProp::PlayMode:
        m_nPlayMode = uiround::Trunc(value);
        Restart();
        return true;
    case UIProp::FramesPerSecond:
        // Milliseconds per frame: 25 gives 40. Zero or less gives 10000000, nearly three hours per
        // frame, so the animation all but stands still while the duration stays positive.
        m_fFrameDuration = value > 0.0f ? 1000.0f / value : 10000000.0f;
        Restart();
        return true;
    default:
        return handled;
    }
}

void C2UIAnimatedIcon::SetRect(const C2Rect& rect, bool flag)
{
    C2UIIcon::SetRect(rect, flag);
    if (m_fFrameDuration == 0.0f)
        m_fFrameDuration = 100.0f;
}

// Advances the counter by elapsed time, picks a frame by play mode and hands its ids to the base
// Update. While the icon is hidden nothing advances, not even the elapsed time.
void C2UIAnimatedIcon::Update(float frameTime, const C2MouseParams* mouse)
{
    if (!IsEffectivelyVisible())
        return;
    m_fElapsed += frameTime;
    // A duration of 0 or less (or no finite one) advances nothing.
    if (m_fElapsed >= 0.0f && m_fFrameDuration > 0.0f)
    {
        // Whole frames that have passed; the remainder is carried over so that no time is lost.
        // 250 elapsed at 100 per frame gives 2 frames and leaves 50.
        const int32_t k = uiround::Trunc(m_fElapsed / m_fFrameDuration);
        if (k > 0)
        {
            m_nFrameCounter = static_cast<int32_t>(std::min<int64_t>(int64_t{m_nFrameCounter} + k, INT32_MAX / 2));
            m_fElapsed -= static_cast<float>(k) * m_fFrameDuration;
        }
    }
    const int32_t n = m_IdleFrames.GetCount();
    // No frames: the ids that were set stay.
    if (n > 0 && m_RolloverFrames.GetCount() == n && m_PressedFrames.GetCount() == n)
    {
        int32_t& c = m_nFrameCounter;
        // Steps in one run there and back, with each end frame shown once: n = 4 gives 6, and
        // counters 0 to 5 show frames 0, 1, 2, 3, 2, 1. A single frame gives 0, which mode 2 must
        // not divide by.
        const int32_t bounce = 2 * n - 2;
        int32_t f = 0;
        switch (m_nPlayMode)
        {
        case 0:
        case 1:
            // The counter reaches n only after the last frame has had its full time. Mode 0 then
            // holds that frame, and mode 1 hides the icon.
            if (c >= n)
            {
                c = n - 1;
                if (m_nPlayMode == 1)
                    SetVisible(false);
            }
            f = c;
            break;
        case 2:
            if (c >= bounce)
                c = bounce > 0 ? c % bounce : 0;
            f = c < n ? c : bounce - c;
            break;
        case 3:
        case 4:
            // After one run there and back, mode 3 rests on frame 0 and mode 4 hides the icon.
            // With a single frame bounce is 0, so this holds from the first pass.
            if (c >= bounce)
            {
                c = bounce;
                f = 0;
                if (m_nPlayMode == 4)
                    SetVisible(false);
            }
            else
            {
                f = c < n ? c : bounce - c;
            }
            break;
        case 5:
            if (c >= n)
                c %= n;
            f = c;
            break;
        default:
            f = 0;
            break;
        }
        f = std::clamp(f, 0, n - 1);
        m_nShownFrame = f;
        m_nIdleId = m_IdleFrames[f];
        m_nPressedId = m_PressedFrames[f];
        m_nRolloverId = m_RolloverFrames[f];
        m_nOverlayId = m_OverlayFrames.GetCount() == n ? m_OverlayFrames[f] : -1;
    }
    // Comes after the ids are chosen, because ApplyState inside it copies one of them to
    // m_nTextureId.
    C2UIIcon::Update(frameTime, mouse);
}

// Runs SetIconImages once per frame, which loads the textures, and collects the ids it leaves in
// the members. The three main lists therefore have equal length, as Update demands. With frames at
// 0 or less the lists end up empty.
void C2UIAnimatedIcon::SetAnimatedIconImages(const char16_t* idle, const char16_t* rollover, const char16_t* pressed,
                                             const char16_t* overlay, int32_t frames, bool makeCompanion)
{
    m_nFrameCounter = 0;
    m_fElapsed = 0.0f;
    m_IdleFrames.Clear();
    m_RolloverFrames.Clear();
    m_PressedFrames.Clear();
    m_OverlayFrames.Clear();
    m_nFrameCount = std::max(frames, 0);
    const C2String idlePath(idle != nullptr ? idle : u"");
    const C2String rolloverPath(rollover != nullptr ? rollover : u"");
    const C2String pressedPath(pressed != nullptr ? pressed : u"");
    const C2String overlayPath(overlay != nullptr ? overlay : u"");
    const bool hasOverlay = overlayPath.GetLength() > 0;
    C2String lastPressed;
    for (int32_t i = 0; i < m_nFrameCount; ++i)
    {
        const C2String idleName = C2UIAnimatedImage::FrameName(idlePath, i);
        const C2String rolloverName = C2UIAnimatedImage::FrameName(rolloverPath, i);
        lastPressed = C2UIAnimatedImage::FrameName(pressedPath, i);
        m_nValue = -1;
        m_nIdleId = m_nRolloverId = m_nPressedId = m_nOverlayId = -1;
        if (hasOverlay)
        {
            const C2String overlayName = C2UIAnimatedImage::FrameName(overlayPath, i);
            m_nOverlayId = IdOf(overlayName.GetBuffer());
            // Passing false drops any existing companion; a single new one is made after the loop,
            // from the last frame's pressed path.
            SetIconImages(idleName.GetBuffer(), rolloverName.GetBuffer(), lastPressed.GetBuffer(), false);
            LoadTexture(m_nOverlayId, overlayName.GetBuffer());
            m_OverlayFrames.Add(m_nOverlayId);
        }
        else
        {
            SetIconImages(idleName.GetBuffer(), rolloverName.GetBuffer(), lastPressed.GetBuffer(), false);
        }
        m_IdleFrames.Add(m_nIdleId);
        m_PressedFrames.Add(m_nPressedId);
        m_RolloverFrames.Add(m_nRolloverId);
    }
    if (m_IdleFrames.GetCount() == 0)
        return;
    m_nFrameCounter = 0;
    m_nShownFrame = 0;
    m_nIdleId = m_IdleFrames[0];
    m_nPressedId = m_PressedFrames[0];
    m_nRolloverId = m_RolloverFrames[0];
    m_nTextureId = m_nIdleId;
    MakeCompanion(makeCompanion ? lastPressed.GetBuffer() : nullptr, 0);
}

void C2UIAnimatedIcon::SetAnimatedIconFrames(const char16_t* idle, const char16_t* rollover, const char16_t* pressed,
                                             int32_t frames, bool makeCompanion)
{
    SetAnimatedIconImages(idle, rollover, pressed, u"", frames, makeCompanion);
}
