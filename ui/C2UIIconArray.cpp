/*
 * Shows one icon out of a keyed set, in two ways. C2UIIcon_Array keeps a table of looks (texture
 * names, tooltip, mask) and one display icon, and selecting a key dresses that icon in the key's
 * look. C2UIIcon_Array_Separated keeps a whole icon for each key and selects by hiding one and
 * showing another, and UI_AnimatedIcon_Array does the same with icons that play frames. Sets are
 * filled by AddItem calls or from an icon source, which Refill reads again. Key -1 means that
 * nothing is shown. C2UIIcon_Array needs its first SetRect before AddItem, since that call creates
 * the display icon.
 */
#include "ui/C2UIIconArray.h"

#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIPopup.h"
#include "ui/C2Window.h"
#include "ui/CIconArraySource.h"
#include "ui/UIArrayItems.h"

namespace
{
// The two classes count separately, so the first array of each gets serial 0. StoreItem passes the
// serial as the id when it attaches an icon, so the icons of one array share one id.
int32_t s_nSeparatedIconSerial = 0;
int32_t s_nAnimatedIconSerial = 0;
} // namespace

// ---------------------------------------------------------------------------

C2UIIcon_Array::C2UIIcon_Array(bool useSenseMaps) : m_bUseSenseMaps(useSenseMaps)
{
    m_nKind = UIKIND_ICON_ARRAY;
    m_fDepth = 0.4f;
}

C2UIIcon_Array::~C2UIIcon_Array()
{
    // The companion is the display icon's: only the icon deletes it.
    m_pCompanion = nullptr;
    // The icon leaves the child list before it is deleted, so the element base is not left with a
    // dangling child. Its mask is taken away first because it was only lent from a look in the
    // table.
    if (m_pDisplayIcon != nullptr)
    {
        RemoveChild(m_pDisplayIcon);
        m_pDisplayIcon->SetSenseMap(nullptr);
        m_pDisplayIcon->ClearTooltip();
        delete m_pDisplayIcon;
        m_pDisplayIcon = nullptr;
    }
    // The looks' masks are uses this array requested: the element base gives them back.
    m_Items.Clear();
}

bool C2UIIcon_Array::GetPropertyEx(uint32_t id, float* floatOut, char16_t* /*text*/, int32_t /*size*/,
                                   uint64_t* valueOut)
{
    switch (id)
    {
    // The key reported is the one asked for, even when Select had to fall back to the -1 look:
    // after Select(7) without an item 7 the answer is 7. Hiding does not change m_nCurrentKey,
    // hence the test of the flag.
    case UIProp::ShownItem:
        uiarray::Put(floatOut, valueOut, m_bNothingShown ? -1 : m_nCurrentKey);
        return true;
    // A known id returns true even when there is no icon to ask. The outputs are then left as the
    // caller set them, so callers should initialise them.
    case UIProp::GetState:
        if (m_pDisplayIcon != nullptr)
            uiarray::Put(floatOut, valueOut, m_pDisplayIcon->GetState());
        return true;
    case UIProp::SourceExtra:
        if (m_pSource != nullptr && valueOut != nullptr)
            uiarray::Put(floatOut, valueOut, m_pSource->QueryValue(0, 0, 0));
        return true;
    case UIProp::GetArrayFlag:
        uiarray::Put(floatOut, valueOut, m_nArrayFlag);
        return true;
    default:
        return false;
    }
}

bool C2UIIcon_Array::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    switch (id)
    {
    // Visible and Enabled stay on the array and are not passed to the icon: Update and DrawContent
    // check the array's effective state before they call it.
    case UIProp::Visible:
        m_bVisible = intValue != 0;
        return true;
    case UIProp::Enabled:
        m_bEnabled = intValue != 0;
        return true;
    case UIProp::ShowItem:
        Select(uiarray::Key(intValue));
        return true;
    case UIProp::Refill:
        Refill(static_cast<uint32_t>(intValue));
        return true;
    case UIProp::ArrayFlag:
        m_nArrayFlag = static_cast<int32_t>(intValue);
        return true;
    // Ids the array does not handle go to the display icon, so callers can treat the array like a
    // single icon. Before the first SetRect there is no icon and the result is false.
    default:
        if (m_pDisplayIcon == nullptr)
            return false;
        return m_pDisplayIcon->SetProperty(id, value, text, intValue);
    }
}

void C2UIIcon_Array::Update(float frameTime, const C2MouseParams* mouse)
{
    if (m_pDisplayIcon != nullptr && IsEffectivelyVisible() && IsEffectivelyEnabled())
        m_pDisplayIcon->Update(frameTime, mouse);
}

bool C2UIIcon_Array::DrawContent()
{
    if (m_pDisplayIcon != nullptr && IsEffectivelyVisible() && !m_bNothingShown)
        m_pDisplayIcon->Draw();
    return true;
}

void C2UIIcon_Array::OnAttach()
{
    if (m_pDisplayIcon != nullptr)
        m_pDisplayIcon->AttachToWindow(GetWindow(), m_nElementId);
}

// The first call also builds the display icon; later calls only pass the rectangle on.
// m_LayoutRect must be set before the AddItem below, because adding to an empty table runs
// PrepareDisplayIcon, which gives that rectangle to the icon.
void C2UIIcon_Array::SetRect(const C2Rect& rect, bool /*flag*/)
{
    m_LayoutRect = rect;
    UpdateLayout();
    if (m_pDisplayIcon != nullptr)
    {
        m_pDisplayIcon->SetRect(rect);
        return;
    }
    // The icon is built without sense maps of its own, since ShowItem gives it the mask that
    // belongs to each look.
    auto* icon = new C2UIIcon(false);
    m_pDisplayIcon = icon;
    icon->SetManager(FindManager());
    icon->SetTooltip(0, 17, nullptr);
    const int32_t white = uiarray::WhiteId();
    icon->SetIconImageIds(uiarray::kWhiteTexture, white, uiarray::kWhiteTexture, white, uiarray::kWhiteTexture, white,
                          false);
    // The look of a key that is not there.
    AddItem(-1, uiarray::kWhiteTexture, white, uiarray::kWhiteTexture, white, uiarray::kWhiteTexture, white, u"", -1, 0,
            false);
    AddChild(icon);
}

// The display icon, the companion and the array each get the same rectangle. The test against this
// keeps an array that is its own companion from calling itself without end.
void C2UIIcon_Array::SetRectShared(const C2Rect& rect)
{
    if (m_pDisplayIcon != nullptr)
        m_pDisplayIcon->SetRectShared(rect);
    m_LayoutRect = rect;
    if (m_pCompanion != nullptr && m_pCompanion != this)
        m_pCompanion->SetRectShared(rect);
    UpdateLayout();
}

void C2UIIcon_Array::Move(float dx, float dy)
{
    if (m_pDisplayIcon != nullptr)
        m_pDisplayIcon->Move(dx, dy);
    C2UIElement::Move(dx, dy);
}

// The icon and the array's rectangle are aligned to the point separately, each by its own size, so
// they coincide only while both have the same size.
void C2UIIcon_Array::MoveTo(const C2Point& point, uint32_t alignment)
{
    if (m_pDisplayIcon != nullptr)
        m_pDisplayIcon->MoveTo(point, alignment);
    m_LayoutRect.AlignTo(point, alignment);
    UpdateLayout();
}

void C2UIIcon_Array::SetTooltip(uint32_t placementFlags, uint32_t anchorFlags, C2UIElement* anchor)
{
    C2UIElement::SetTooltip(placementFlags, anchorFlags, anchor);
    if (m_pDisplayIcon != nullptr)
        m_pDisplayIcon->SetTooltip(placementFlags, anchorFlags, anchor);
}

bool C2UIIcon_Array::HitTest(const C2MouseParams* mouse)
{
    if (m_pDisplayIcon != nullptr && !m_bNothingShown)
        return m_pDisplayIcon->HitTest(mouse);
    // Nothing shown: the array is neither drawn nor hit.
    if (m_bNothingShown)
        return false;
    return C2UIElement::HitTest(mouse);
}

// The array draws nothing but its icon, so when the base has no highlight image the array's
// additive colour is handed to the icon to make the highlight visible.
void C2UIIcon_Array::ShowDropHighlight()
{
    C2UIElement::ShowDropHighlight();
    if (m_pDisplayIcon != nullptr && m_pHighlightImage == nullptr)
        m_pDisplayIcon->SetPropertyEx(UIProp::AdditiveColour, 0.0f, nullptr, m_nAdditiveColour);
}

void C2UIIcon_Array::SetItemTooltipFont(uint32_t size, uint32_t fontType, uint32_t flags)
{
    if (m_pTooltip != nullptr)
        m_pTooltip->SetFont(size, fontType, flags, 3);
    m_nTooltipFontSize = size;
    m_nTooltipFontType = fontType;
    m_nTooltipFontFlags = flags;
    if (m_pDisplayIcon != nullptr)
        m_pDisplayIcon->SetTooltipFont(size, fontType, flags, 3);
}

// Brings the icon in line with the array's window, mirroring and rectangle. AddItem calls it
// whenever the table is empty, so it runs for the first look and again for the first one after a
// Clear.
void C2UIIcon_Array::PrepareDisplayIcon()
{
    if (m_pDisplayIcon == nullptr)
        return;
    m_pDisplayIcon->AttachToWindow(GetWindow(), m_nElementId);
    m_pDisplayIcon->SetMirrored(m_bMirrored);
    m_pDisplayIcon->SetRect(m_LayoutRect);
}

// Needs an existing display icon, which both callers check. The companion is read only after the
// images are set, because setting them is what may create it.
void C2UIIcon_Array::ShowItem(SICATextureElementDesc& item, bool makeCompanion)
{
    C2UIIcon* icon = m_pDisplayIcon;
    icon->SetIconImagesWithOverlay(item.idle.GetBuffer(), item.rollover.GetBuffer(), item.pressed.GetBuffer(),
                                   item.overlay.GetBuffer(), makeCompanion);
    m_pCompanion = icon->GetCompanionElement();
    // Clear removes the icon's tooltip, so it has to be set up again before a text is given to it.
    // The test is for any child at all, not for a tooltip in particular.
    if (icon->GetFirstChildUp() == nullptr)
        icon->SetTooltip(0, 17, nullptr);
    icon->SetSenseMap(item.senseMap);
}

// The texture ids are dropped here: the table keeps names, and Select loads the textures when a
// look is first chosen. Ids passed to this overload therefore have no effect.
void C2UIIcon_Array::AddItem(int32_t key, const char16_t* idle, int32_t /*idleId*/, const char16_t* rollover,
                             int32_t /*rolloverId*/, const char16_t* pressed, int32_t /*pressedId*/,
                             const char16_t* overlay, int32_t /*overlayId*/, uint32_t tooltipTextId, bool makeCompanion)
{
    AddItem(key, idle, rollover, pressed, overlay, tooltipTextId, makeCompanion);
}

void C2UIIcon_Array::AddItem(int32_t key, const char16_t* idle, const char16_t* rollover, const char16_t* pressed,
                             const char16_t* overlay, uint32_t tooltipTextId, bool makeCompanion)
{
    // Without a display icon (no rectangle yet) there is nothing to show a look on.
    if (m_pDisplayIcon == nullptr)
        return;
    if (m_Items.IsEmpty())
        PrepareDisplayIcon();
    SICATextureElementDesc item;
    item.idle = C2String(uiarray::Or(idle));
    item.rollover = C2String(uiarray::Or(rollover));
    item.pressed = C2String(uiarray::Or(pressed));
    item.overlay = C2String(uiarray::Or(overlay));
    item.tooltip = C2String(uiarray::Text(tooltipTextId));
    if (m_bUseSenseMaps)
    {
        // RequestSenseMap leaves its result in the array's own m_pSenseMap. It is moved into the
        // look and the field emptied, so that the mask belongs to this look and not to the array
        // as a whole.
        RequestSenseMap(item.idle.GetBuffer());
        item.senseMap = m_pSenseMap;
        m_pSenseMap = nullptr;
    }
    // A key added twice overwrites the stored look, including any texture ids that Select had
    // filled in. What the icon shows at that moment stays as it is unless no key is current.
    SICATextureElementDesc& stored = m_Items.GetOrAdd(static_cast<uint32_t>(key));
    stored = item;
    // The first real key added becomes the shown one and later ones are only stored: adding 5,
    // then 6, leaves 5 shown. The -1 look from SetRect leaves m_nCurrentKey at -1, so it does not
    // take that place.
    if (m_nCurrentKey != -1)
        return;
    m_nCurrentKey = key;
    ShowItem(stored, makeCompanion);
    m_pDisplayIcon->SetTooltipText(stored.tooltip.GetBuffer());
}

void C2UIIcon_Array::AddItem(int32_t key, const char16_t* idle, int32_t idleId, const char16_t* rollover,
                             int32_t rolloverId, const char16_t* pressed, int32_t pressedId, uint32_t tooltipTextId,
                             bool makeCompanion)
{
    AddItem(key, idle, idleId, rollover, rolloverId, pressed, pressedId, u"", 0, tooltipTextId, makeCompanion);
}

void C2UIIcon_Array::AddItem(int32_t key, const char16_t* idle, const char16_t* rollover, const char16_t* pressed,
                             uint32_t tooltipTextId, bool makeCompanion)
{
    AddItem(key, idle, rollover, pressed, u"", tooltipTextId, makeCompanion);
}

// Shows the look of a key, or hides the array for -1. Hiding leaves the icon and m_nCurrentKey
// alone, so showing a key later needs no rebuilding of the table.
void C2UIIcon_Array::Select(int32_t key)
{
    if (key == -1)
    {
        m_bNothingShown = true;
        return;
    }
    // Only while the key is shown: after -1 the same key must show again.
    if (key == m_nCurrentKey && !m_bNothingShown)
        return;
    if (m_pDisplayIcon == nullptr)
        return;
    m_bNothingShown = false;
    // Keys are stored unsigned, so the look added as -1 sits at 0xFFFFFFFF. It stands in for a key
    // that has no item; if it is missing too, the icon keeps the look it had.
    SICATextureElementDesc* item = nullptr;
    if (m_Items.Contains(static_cast<uint32_t>(key)))
        item = &m_Items.Get(static_cast<uint32_t>(key));
    else if (m_Items.Contains(0xFFFFFFFFu))
        item = &m_Items.Get(0xFFFFFFFFu);
    if (item == nullptr)
        return;
    m_nCurrentKey = key;
    // An idle id of -1 marks a look not yet loaded. The mask is requested only in that case, so
    // choosing the same look again does not ask for it a second time.
    if (item->idleId == -1)
    {
        uiarray::EnsureLoaded(item->idleId, item->idle);
        if (m_bUseSenseMaps)
        {
            RequestSenseMap(item->idle.GetBuffer());
            item->senseMap = m_pSenseMap;
            m_pSenseMap = nullptr;
        }
    }
    uiarray::EnsureLoaded(item->rolloverId, item->rollover);
    uiarray::EnsureLoaded(item->pressedId, item->pressed);
    // An item without an overlay keeps -1: there is nothing to load.
    if (item->overlay.GetLength() > 0)
        uiarray::EnsureLoaded(item->overlayId, item->overlay);
    // Whether a companion is made here depends on the last SetIconSource or Refill. The
    // makeCompanion given to AddItem counts only when that item is shown at once.
    ShowItem(*item, m_bMakeCompanions);
    if (item->tooltip.GetLength() > 0)
        m_pDisplayIcon->SetTooltipText(item->tooltip.GetBuffer());
}

// Gives null while nothing is shown, even for a stored key. The pointer leads into the table, so
// it must not be kept past a Clear.
const C2UIIcon_Array::SICATextureElementDesc* C2UIIcon_Array::GetItemDesc(int32_t key) const
{
    if (m_bNothingShown || !m_Items.Contains(static_cast<uint32_t>(key)))
        return nullptr;
    return &m_Items.Get(static_cast<uint32_t>(key));
}

// Empties the table but keeps the display icon, so the array can be filled again without another
// SetRect. With whiteLook false the old textures stay on the icon. The -1 look goes with the rest,
// and m_bNothingShown is untouched: a hidden array stays hidden until Select.
void C2UIIcon_Array::Clear(bool whiteLook)
{
    m_Items.Clear();
    m_nCurrentKey = -1;
    if (m_pDisplayIcon != nullptr)
    {
        if (whiteLook)
        {
            const int32_t white = uiarray::WhiteId();
            m_pDisplayIcon->SetIconImageIds(uiarray::kWhiteTexture, white, uiarray::kWhiteTexture, white,
                                            uiarray::kWhiteTexture, white, false);
        }
        // The mask came from a look just removed, so the icon must let go of it.
        m_pDisplayIcon->SetSenseMap(nullptr);
        m_pDisplayIcon->ClearTooltip();
    }
    m_pCompanion = nullptr;
}

// Adds to what is already there and replaces equal keys; call Clear first for a fresh set. A null
// source only stops later refills and leaves the items in place.
void C2UIIcon_Array::SetIconSource(IIconSourceBase* source, bool makeCompanions)
{
    m_pSource = source;
    m_bMakeCompanions = makeCompanions;
    if (source == nullptr)
        return;
    SIAItemDesc item;
    for (int32_t i = 0; i < source->GetCount(makeCompanions ? 1 : 0); ++i)
    {
        source->CopyItem(item, i);
        AddItem(static_cast<int32_t>(item.id), item.idle.GetBuffer(), item.params[0], item.rollover.GetBuffer(),
                item.params[1], item.pressed.GetBuffer(), item.params[2], item.fourth.GetBuffer(), item.params[3],
                static_cast<uint32_t>(item.value), makeCompanions);
    }
}

// The old looks go before the source is refreshed and read again. Companions are off after a
// refill, whatever the first fill asked for, and the first item read becomes the current one.
void C2UIIcon_Array::Refill(uint32_t argument)
{
    if (m_pSource == nullptr)
        return;
    Clear(true);
    m_pSource->Refresh(argument);
    SetIconSource(m_pSource, false);
}

// ---------------------------------------------------------------------------

C2UIIcon_Array_Separated::C2UIIcon_Array_Separated(bool useSenseMaps)
    : C2UIIcon_Array_Separated(useSenseMaps, s_nSeparatedIconSerial++)
{
}

// Takes the serial from the caller so that a derived class can number its arrays with its own
// counter.
C2UIIcon_Array_Separated::C2UIIcon_Array_Separated(bool useSenseMaps, int32_t serial)
    : m_nSerial(serial), m_bUseSenseMaps(useSenseMaps)
{
    m_nKind = UIKIND_ICON_ARRAY;
    m_fDepth = 0.4f;
}

C2UIIcon_Array_Separated::~C2UIIcon_Array_Separated()
{
    Clear();
}

C2UIIcon* C2UIIcon_Array_Separated::GetItemElement(int32_t key) const
{
    return m_Items.FindValue(static_cast<uint32_t>(key));
}

bool C2UIIcon_Array_Separated::GetPropertyEx(uint32_t id, float* floatOut, char16_t* /*text*/, int32_t /*size*/,
                                             uint64_t* valueOut)
{
    switch (id)
    {
    case UIProp::ShownItem:
        // The hidden icon stays in m_pCurrent, so -1 has to be answered from the flag. Otherwise
        // the key is found by searching the table for the current icon.
        if (m_bNothingShown)
        {
            uiarray::Put(floatOut, valueOut, -1);
            return true;
        }
        if (int32_t key = 0; uiarray::KeyOf(m_Items, m_pCurrent.Get(), key))
            uiarray::Put(floatOut, valueOut, key);
        return true;
    case UIProp::GetState:
        if (m_pCurrent != nullptr)
            uiarray::Put(floatOut, valueOut, m_pCurrent->GetState());
        return true;
    case UIProp::SourceExtra:
        if (m_pSource != nullptr && valueOut != nullptr)
            uiarray::Put(floatOut, valueOut, m_pSource->QueryValue(0, 0, 0));
        return true;
    default:
        return false;
    }
}

void C2UIIcon_Array_Separated::SelectKey(int32_t key)
{
    if (m_pCurrent != nullptr)
        m_pCurrent->SetVisible(false);
    if (key == -1)
    {
        m_bNothingShown = true;
        return;
    }
    m_bNothingShown = false;
    m_pCurrent = m_Items.FindValue(static_cast<uint32_t>(key));
    m_pCompanion = nullptr;
    if (m_pCurrent == nullptr)
        return;
    m_pCompanion = m_pCurrent->GetCompanionElement();
    m_pCurrent->SetVisible(true);
}

bool C2UIIcon_Array_Separated::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    switch (id)
    {
    case UIProp::Visible:
        m_bVisible = intValue != 0;
        return true;
    case UIProp::Enabled:
        m_bEnabled = intValue != 0;
        return true;
    // Every icon gets the position, not just the current one, so that a hidden icon is in the
    // right place when it is selected. Move does the same.
    case UIProp::Position:
        for (const auto& [key, icon] : m_Items)
            icon->SetProperty(id, value, text, intValue);
        return true;
    case UIProp::ShowItem:
        SelectKey(uiarray::Key(intValue));
        return true;
    case UIProp::Refill:
        if (m_pSource != nullptr)
        {
            IIconSourceBase* source = m_pSource;
            Clear();
            source->Refresh(static_cast<uint32_t>(intValue));
            SetIconSource(source, false);
        }
        return true;
    default:
        if (m_pCurrent == nullptr)
            return false;
        return m_pCurrent->SetProperty(id, value, text, intValue);
    }
}

bool C2UIIcon_Array_Separated::DrawContent()
{
    if (m_pCurrent != nullptr && IsEffectivelyVisible() && !m_bNothingShown)
        m_pCurrent->Draw();
    return true;
}

void C2UIIcon_Array_Separated::Move(float dx, float dy)
{
    for (const auto& [key, icon] : m_Items)
        icon->Move(dx, dy);
    C2UIElement::Move(dx, dy);
}

bool C2UIIcon_Array_Separated::HitTest(const C2MouseParams* mouse)
{
    if (m_bNothingShown)
        return false;
    if (m_pCurrent != nullptr)
        return m_pCurrent->HitTest(mouse);
    return C2UIElement::HitTest(mouse);
}

void C2UIIcon_Array_Separated::ShowDropHighlight()
{
    C2UIElement::ShowDropHighlight();
    if (m_pCurrent != nullptr && m_pHighlightImage == nullptr)
        m_pCurrent->SetPropertyEx(UIProp::AdditiveColour, 0.0f, nullptr, m_nAdditiveColour);
}

// The values are kept for StoreItem, which applies them to icons added later. Icons already in the
// table keep their font, so set it before filling the array.
void C2UIIcon_Array_Separated::SetItemTooltipFont(uint32_t size, uint32_t fontType, uint32_t flags)
{
    if (m_pTooltip != nullptr)
        m_pTooltip->SetFont(size, fontType, flags, 3);
    m_nTooltipFontSize = size;
    m_nTooltipFontType = fontType;
    m_nTooltipFontFlags = flags;
}

// The new icon belongs to nobody until StoreItem puts it in the table, so each call must be
// followed by one. It takes the array's mirroring and rectangle as they are now.
C2UIIcon* C2UIIcon_Array_Separated::NewItem(bool animated)
{
    C2UIIcon* icon = animated ? new C2UIAnimatedIcon(m_bUseSenseMaps) : new C2UIIcon(m_bUseSenseMaps);
    icon->SetManager(FindManager());
    icon->SetMirrored(m_bMirrored);
    icon->SetRect(m_LayoutRect);
    return icon;
}

void C2UIIcon_Array_Separated::StoreItem(int32_t key, C2UIIcon* icon, uint32_t tooltipTextId, bool withTooltip)
{
    if (withTooltip)
    {
        icon->SetTooltip(0, 17, nullptr);
        // The array's font is used only when both a size and a type were set; otherwise the
        // tooltip keeps its own. A text id of 0 sets no text.
        if (m_nTooltipFontSize != 0 && m_nTooltipFontType != UIFONT_NONE)
            icon->SetTooltipFont(m_nTooltipFontSize, m_nTooltipFontType, m_nTooltipFontFlags, 3);
        if (tooltipTextId != 0)
            icon->SetTooltipText(uiarray::Text(tooltipTextId));
    }
    const auto slot = static_cast<uint32_t>(key);
    // An icon already stored under this key is removed first. It may be the current one or the
    // owner of the companion, so both references are handed over as well; they are set again
    // below.
    uiarray::DeleteSlot(this, m_Items, slot, m_pCurrent, m_pCompanion);
    C2Window* window = GetWindow();
    // An array not yet in a window borrows its parent's, so icons can be added before the array
    // itself is attached.
    if (window == nullptr && m_pParent != nullptr)
        window = m_pParent->GetWindow();
    icon->AttachToWindow(window, static_cast<uint32_t>(m_nSerial));
    AddChild(icon);
    m_Items.Set(slot, icon);
    // The icon added last becomes the current one, unlike in C2UIIcon_Array, where the first
    // stays: adding 1, 2 and 3 leaves 3 drawn. Select a key after filling if another one is
    // wanted.
    m_pCurrent = icon;
    m_pCompanion = icon->GetCompanionElement();
}

void C2UIIcon_Array_Separated::AddItem(int32_t key, const char16_t* idle, int32_t idleId, const char16_t* rollover,
                                       int32_t rolloverId, const char16_t* pressed, int32_t pressedId,
                                       const char16_t* overlay, int32_t overlayId, uint32_t tooltipTextId,
                                       bool makeCompanion)
{
    C2UIIcon* icon = NewItem(false);
    icon->SetIconImageIdsWithOverlay(uiarray::Or(idle), idleId, uiarray::Or(rollover), rolloverId, uiarray::Or(pressed),
                                     pressedId, uiarray::Or(overlay), overlayId, makeCompanion);
    StoreItem(key, icon, tooltipTextId, true);
}

void C2UIIcon_Array_Separated::AddItem(int32_t key, const char16_t* idle, const char16_t* rollover,
                                       const char16_t* pressed, const char16_t* overlay, uint32_t tooltipTextId,
                                       bool makeCompanion)
{
    C2UIIcon* icon = NewItem(false);
    icon->SetIconImagesWithOverlay(uiarray::Or(idle), uiarray::Or(rollover), uiarray::Or(pressed), uiarray::Or(overlay),
                                   makeCompanion);
    StoreItem(key, icon, tooltipTextId, true);
}

void C2UIIcon_Array_Separated::AddItem(int32_t key, const char16_t* idle, int32_t idleId, const char16_t* rollover,
                                       int32_t rolloverId, const char16_t* pressed, int32_t pressedId,
                                       uint32_t tooltipTextId, bool makeCompanion)
{
    AddItem(key, idle, idleId, rollover, rolloverId, pressed, pressedId, u"", 0, tooltipTextId, makeCompanion);
}

void C2UIIcon_Array_Separated::AddItem(int32_t key, const char16_t* idle, const char16_t* rollover,
                                       const char16_t* pressed, uint32_t tooltipTextId, bool makeCompanion)
{
    AddItem(key, idle, rollover, pressed, u"", tooltipTextId, makeCompanion);
}

// Only the first three ids decide between names and ids. With 12, 13, 14 and an overlay of -1 the
// ids are used and -1 is passed on for the overlay; a single -1 among the first three makes all
// four go by name.
void C2UIIcon_Array_Separated::SetIconSource(IIconSourceBase* source, bool makeCompanions)
{
    m_pSource = source;
    if (source == nullptr)
        return;
    SIAItemDesc item;
    for (int32_t i = 0; i < source->GetCount(makeCompanions ? 1 : 0); ++i)
    {
        source->CopyItem(item, i);
        const auto key = static_cast<int32_t>(item.id);
        const auto tooltip = static_cast<uint32_t>(item.value);
        // The folder scans give no ids (-1): such looks are named by their paths.
        if (item.params[0] == -1 || item.params[1] == -1 || item.params[2] == -1)
            AddItem(key, item.idle.GetBuffer(), item.rollover.GetBuffer(), item.pressed.GetBuffer(),
                    item.fourth.GetBuffer(), tooltip, makeCompanions);
        else
            AddItem(key, item.idle.GetBuffer(), item.params[0], item.rollover.GetBuffer(), item.params[1],
                    item.pressed.GetBuffer(), item.params[2], item.fourth.GetBuffer(), item.params[3], tooltip,
                    makeCompanions);
    }
}

// Both references are emptied before the icons are deleted, so neither points to a deleted icon.
// The source is kept, which lets a refill read it again.
void C2UIIcon_Array_Separated::Clear()
{
    m_pCompanion = nullptr;
    m_pCurrent = nullptr;
    uiarray::DeleteAll(this, m_Items);
}

// ---------------------------------------------------------------------------

UI_AnimatedIcon_Array::UI_AnimatedIcon_Array(bool useSenseMaps)
    : C2UIIcon_Array_Separated(useSenseMaps, s_nAnimatedIconSerial++)
{
    // The base constructor has already set the plain array's kind, so it is replaced here.
    m_nKind = UIKIND_ANIMATED_ICON_ARRAY;
    C2UIElement::SetTooltip(0, 17, nullptr);
}

UI_AnimatedIcon_Array::~UI_AnimatedIcon_Array()
{
    m_pCompanion = nullptr;
}

bool UI_AnimatedIcon_Array::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    if (id == UIProp::ShowItem)
    {
        // The comparison must come before the base call, which changes m_pCurrent. Because hiding
        // keeps m_pCurrent, showing 4, then -1, then 4 again does not restart it.
        C2UIIcon* icon = m_Items.FindValue(static_cast<uint32_t>(uiarray::Key(intValue)));
        // Only another key restarts: the shown one plays on.
        if (icon != nullptr && icon != m_pCurrent)
            icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, 0);
    }
    else if (id == UIProp::PlayMode || id == UIProp::FramesPerSecond)
    {
        // Play mode and speed reach all stored icons, so a hidden one has them when selected;
        // icons added later do not get them. The base then passes the property to the current icon
        // once more and supplies the result, which is false when no icon is current.
        for (const auto& [key, icon] : m_Items)
            icon->SetProperty(id, value, text, intValue);
    }
    return C2UIIcon_Array_Separated::SetPropertyEx(id, value, text, intValue);
}

void UI_AnimatedIcon_Array::AddAnimatedItem(int32_t key, const char16_t* idle, const char16_t* rollover,
                                            const char16_t* pressed, const char16_t* overlay, int32_t frames,
                                            uint32_t tooltipTextId, bool makeCompanion)
{
    C2UIIcon* icon = NewItem(true);
    icon->SetAnimatedIconImages(uiarray::Or(idle), uiarray::Or(rollover), uiarray::Or(pressed), uiarray::Or(overlay),
                                frames, makeCompanion);
    StoreItem(key, icon, tooltipTextId, true);
}

void UI_AnimatedIcon_Array::AddAnimatedItem(int32_t key, const char16_t* idle, const char16_t* rollover,
                                            const char16_t* pressed, int32_t frames, uint32_t tooltipTextId,
                                            bool makeCompanion)
{
    AddAnimatedItem(key, idle, rollover, pressed, u"", frames, tooltipTextId, makeCompanion);
}

// Works by texture names alone: the source's ids are not used, and each item's secondValue is its
// number of frames.
void UI_AnimatedIcon_Array::SetIconSource(IIconSourceBase* source, bool makeCompanions)
{
    m_pSource = source;
    if (source == nullptr)
        return;
    SIAItemDesc item;
    for (int32_t i = 0; i < source->GetCount(makeCompanions ? 1 : 0); ++i)
    {
        source->CopyItem(item, i);
        AddAnimatedItem(static_cast<int32_t>(item.id), item.idle.GetBuffer(), item.rollover.GetBuffer(),
                        item.pressed.GetBuffer(), item.fourth.GetBuffer(), item.secondValue,
                        static_cast<uint32_t>(item.value), makeCompanions);
    }
}
