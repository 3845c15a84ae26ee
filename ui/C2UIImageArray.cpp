/*
 * Lets one of several keyed pictures be shown in a single place, picked through the ShowItem
 * property, where key -1 hides the element. C2UIImage_Array holds one image element and gives it
 * another texture whenever a look is chosen, while C2UIImage_Array_Separated builds an image per
 * key and only moves a pointer to the one in use. UI_AnimatedImage_Array builds on the latter with
 * frame sequences that restart when a different key is chosen. Looks come singly, from record
 * lists or from an icon source that is remembered, so that the Refill property can empty the array
 * and read the source again. The rectangle has to be set before looks are added: the first array
 * has no image to show them on until then, and the others give the rectangle to each image they
 * build.
 */
#include "ui/C2UIImageArray.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/C2Window.h"
#include "ui/CIconArraySource.h"
#include "ui/UIArrayItems.h"

namespace
{
// The white look goes by this name here but carries the shared white texture's id.
constexpr const char16_t* kImageArrayWhitePath = u"WhiteTexture";

// The properties a separated array hands to its images. The list is shorter than the one in
// C2UIImage_Array::SetPropertyEx: tooltip text, the crop fractions and rotation are absent, so for
// those the separated array answers false.
bool ImageArrayPassed(uint32_t id)
{
    switch (id)
    {
    case UIProp::Visible:
    case UIProp::Position:
    case UIProp::Colour:
    case UIProp::DisabledColour:
    case UIProp::DimmedColour:
    case UIProp::Rect:
    case UIProp::Alpha:
    case UIProp::AdditiveColour:
    case UIProp::RenderFactor:
        return true;
    default:
        return false;
    }
}
} // namespace

// ---------------------------------------------------------------------------

C2UIImage_Array::C2UIImage_Array()
{
    m_nKind = UIKIND_IMAGE_ARRAY;
    m_fDepth = 0.22f;
}

C2UIImage_Array::~C2UIImage_Array()
{
    // The companion is the display image's: only the image deletes it.
    m_pCompanion = nullptr;
    // The image is both owned and a child, so it leaves the child list before it is deleted;
    // otherwise the list would keep a dangling pointer.
    if (m_pDisplayImage != nullptr)
    {
        RemoveChild(m_pDisplayImage);
        delete m_pDisplayImage;
        m_pDisplayImage = nullptr;
    }
    m_Items.Clear();
}

void C2UIImage_Array::SetScreenRect(const C2Rect& rect)
{
    C2UIElement::SetScreenRect(rect);
    if (m_pDisplayImage != nullptr)
        m_pDisplayImage->SetScreenRect(rect);
}

// SourceExtra and a missing source still answer true with the outputs untouched, so a caller
// should initialise them first. ArrayFlag is only stored and handed back here.
bool C2UIImage_Array::GetPropertyEx(uint32_t id, float* floatOut, char16_t* /*text*/, int32_t /*size*/,
                                    uint64_t* valueOut)
{
    switch (id)
    {
    case UIProp::ShownItem:
        // The current key survives hiding. After key 5 is shown and then -1 is selected,
        // m_nCurrentKey is still 5 but the answer is -1.
        uiarray::Put(floatOut, valueOut, m_bNothingShown ? -1 : m_nCurrentKey);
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

bool C2UIImage_Array::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    switch (id)
    {
    case UIProp::Visible:
    case UIProp::Position:
    case UIProp::Colour:
    case UIProp::DisabledColour:
    case UIProp::DimmedColour:
    case UIProp::TooltipText:
    case UIProp::Rect:
    case UIProp::Alpha:
    case UIProp::FractionLeft:
    case UIProp::FractionRight:
    case UIProp::FractionTop:
    case UIProp::FractionBottom:
    case UIProp::FractionReset:
    case UIProp::AdditiveColour:
    case UIProp::RenderFactor:
    case UIProp::Rotation:
    case UIProp::AddRotation:
        // These values go to the display image alone. Before the first SetRect there is no image,
        // and the call still answers true although nothing was passed on.
        if (m_pDisplayImage != nullptr)
            m_pDisplayImage->SetProperty(id, value, text, intValue);
        return true;
    case UIProp::ShowItem:
        Select(uiarray::Key(intValue));
        return true;
    case UIProp::Refill:
        // Refill empties the array before the source is refreshed and read again. Reading adds the
        // looks one by one, and since each added look becomes current, the last one of the source
        // is shown afterwards, whatever key was selected before.
        if (m_pSource != nullptr)
        {
            Clear();
            m_pSource->Refresh(static_cast<uint32_t>(intValue));
            SetImageSource(m_pSource, false);
        }
        return true;
    case UIProp::ArrayFlag:
        m_nArrayFlag = static_cast<int32_t>(intValue);
        return true;
    default:
        return false;
    }
}

bool C2UIImage_Array::DrawContent()
{
    if (m_pDisplayImage != nullptr && IsEffectivelyVisible() && !m_bNothingShown)
        m_pDisplayImage->Draw();
    return true;
}

void C2UIImage_Array::OnAttach()
{
    // The image is attached under the array's own element id, whereas images of the separated
    // arrays are attached under id 0.
    if (m_pDisplayImage != nullptr)
        m_pDisplayImage->AttachToWindow(GetWindow(), m_nElementId);
}

// Builds a fresh display image on every call instead of resizing the old one, so a pointer from
// GetDisplayImage must not be kept across it. Settings made directly on the old image, such as
// colour or rotation, are not copied here; only the current look is put back at the end.
void C2UIImage_Array::SetRect(const C2Rect& rect, bool /*flag*/)
{
    if (m_pDisplayImage != nullptr)
    {
        // The companion pointer refers to something the old image owns, so it is dropped first.
        // The image is then taken out of the child list and detached from its window before it is
        // handed over for deferred deletion.
        m_pCompanion = nullptr;
        RemoveChild(m_pDisplayImage);
        m_pDisplayImage->AttachToWindow(nullptr, 0);
        uidefer::Delete(m_pDisplayImage);
        m_pDisplayImage = nullptr;
    }
    auto* image = new C2UIImage();
    m_pDisplayImage = image;
    image->SetManager(FindManager());
    image->SetTooltip(0, 17, nullptr);
    image->SetImageById(kImageArrayWhitePath, uiarray::WhiteId(), false);
    AddChild(image);
    m_LayoutRect = rect;
    // The conversion to screen pixels works on a copy, because m_LayoutRect must keep the layout
    // values. A converted rectangle from 100 to 148 across gives a width of 48.
    C2Rect size = rect;
    C2UI::RectLayoutToScreen(size, m_nAnchorFlags);
    m_nWidth = size.right - size.left;
    m_nHeight = size.bottom - size.top;
    UpdateLayout();
    image->AttachToWindow(GetWindow(), m_nElementId);
    image->SetRect(rect);
    // The new image shows the look the array keeps as current, not white.
    if (m_nCurrentKey != -1 && m_Items.Contains(static_cast<uint32_t>(m_nCurrentKey)))
    {
        SIATextureElementDesc& item = m_Items.Get(static_cast<uint32_t>(m_nCurrentKey));
        // The look may not have been loaded yet or any more, so its texture is ensured before the
        // image is pointed at it.
        uiarray::EnsureLoaded(item.textureId, item.path);
        ShowLook(item, m_bMakeCompanions);
    }
}

void C2UIImage_Array::SetRectShared(const C2Rect& rect)
{
    if (m_pDisplayImage != nullptr)
        m_pDisplayImage->SetRectShared(rect);
}

// Only the image is moved; m_LayoutRect stays as SetRect left it.
void C2UIImage_Array::Move(float dx, float dy)
{
    if (m_pDisplayImage != nullptr)
        m_pDisplayImage->Move(dx, dy);
}

void C2UIImage_Array::MoveTo(const C2Point& point, uint32_t alignment)
{
    if (m_pDisplayImage != nullptr)
        m_pDisplayImage->MoveTo(point, alignment);
}

void C2UIImage_Array::SetTooltip(uint32_t placementFlags, uint32_t anchorFlags, C2UIElement* anchor)
{
    C2UIElement::SetTooltip(placementFlags, anchorFlags, anchor);
    if (m_pDisplayImage != nullptr)
        m_pDisplayImage->SetTooltip(placementFlags, anchorFlags, anchor);
}

// While nothing is shown the array takes no pointer hits, so elements beneath it can be reached.
// Otherwise the image decides, and the array's own test serves only when there is no image.
bool C2UIImage_Array::HitTest(const C2MouseParams* mouse)
{
    if (m_bNothingShown)
        return false;
    if (m_pDisplayImage != nullptr)
        return m_pDisplayImage->HitTest(mouse);
    return C2UIElement::HitTest(mouse);
}

void C2UIImage_Array::ShowDropHighlight()
{
    C2UIElement::ShowDropHighlight();
    // With no highlight image, the highlight is made by tinting the shown picture with the
    // additive colour instead.
    if (m_pDisplayImage != nullptr && m_pHighlightImage == nullptr)
        m_pDisplayImage->SetPropertyEx(UIProp::AdditiveColour, 0.0f, nullptr, m_nAdditiveColour);
}

void C2UIImage_Array::SetItemTooltipText(const char16_t* text)
{
    if (m_pDisplayImage != nullptr)
        m_pDisplayImage->SetTooltipText(text);
}

void C2UIImage_Array::SetItemTooltipFont(uint32_t size, uint32_t fontType, uint32_t flags)
{
    if (m_pTooltip != nullptr)
        m_pTooltip->SetFont(size, fontType, flags, 3);
    m_nTooltipFontSize = size;
    m_nTooltipFontType = fontType;
    m_nTooltipFontFlags = flags;
    if (size != 0 && fontType != UIFONT_NONE && m_pDisplayImage != nullptr)
        m_pDisplayImage->SetTooltipFont(size, fontType, flags, 3);
}

// Points the display image at a look. Callers must have made sure that the image exists, as it is
// used without a check. The companion is read only after the texture is set, since that call is
// the one told whether to make it.
void C2UIImage_Array::ShowLook(const SIATextureElementDesc& item, bool makeCompanion)
{
    C2UIImage* image = m_pDisplayImage;
    image->SetImageById(item.path.GetBuffer(), item.pathKey, item.textureId, makeCompanion);
    m_pCompanion = image->GetCompanionElement();
    if (image->GetFirstChildUp() == nullptr)
        image->SetTooltip(0, 17, nullptr);
}

void C2UIImage_Array::AddItem(const char16_t* path, int32_t textureId, int32_t key, bool makeCompanion)
{
    // Without a display image (no rectangle yet) there is nothing to show a look on.
    if (m_pDisplayImage == nullptr)
        return;
    m_pDisplayImage->AttachToWindow(GetWindow(), m_nElementId);
    // An existing key is overwritten in place, so adding key 3 twice leaves one entry with the
    // second path and texture.
    SIATextureElementDesc& item = m_Items.GetOrAdd(static_cast<uint32_t>(key));
    item.path = C2String(uiarray::Or(path));
    item.pathKey = HashName(item.path.GetBuffer());
    item.tooltip = C2String();
    item.textureId = textureId;
    // Every added look is shown at once.
    m_nCurrentKey = key;
    m_bNothingShown = false;
    ShowLook(item, makeCompanion);
    m_pDisplayImage->SetTooltipText(u"");
}

// Names the texture by the hash of its path and requests the load after the look is stored. The
// hash passes through a signed id and back without losing bits: 0x80000001 becomes a negative
// number and returns as 0x80000001. Without a display image nothing is stored, and so no load is
// requested.
void C2UIImage_Array::SetArrayImage(const char16_t* path, int32_t key, int32_t makeCompanion)
{
    if (m_pDisplayImage == nullptr)
        return;
    const int32_t id = static_cast<int32_t>(HashName(uiarray::Or(path)));
    AddItem(path, id, key, makeCompanion != 0);
    CMainCore::LoadGUITexture(static_cast<uint32_t>(id), C2String(uiarray::Or(path)));
}

// Shows the look under a key, or hides the array for -1. An unknown key falls back to the look
// stored under -1, if there is one. With looks 1, 2 and -1, selecting 7 shows the -1 look and
// makes 7 the current key, which is what ShownItem then reports. With no such fallback the picture
// and the current key stay as they were, but the array is no longer hidden.
void C2UIImage_Array::Select(int32_t key)
{
    if (key == -1)
    {
        m_bNothingShown = true;
        return;
    }
    // Only while the key is shown: after -1 the same key must show again.
    if (key == m_nCurrentKey && !m_bNothingShown)
        return;
    if (m_pDisplayImage == nullptr)
        return;
    m_bNothingShown = false;
    SIATextureElementDesc* item = nullptr;
    if (m_Items.Contains(static_cast<uint32_t>(key)))
        item = &m_Items.Get(static_cast<uint32_t>(key));
    else if (m_Items.Contains(0xFFFFFFFFu))
        item = &m_Items.Get(0xFFFFFFFFu);
    if (item == nullptr)
        return;
    uiarray::EnsureLoaded(item->textureId, item->path);
    ShowLook(*item, m_bMakeCompanions);
    m_nCurrentKey = key;
    if (item->tooltip.GetLength() > 0)
        m_pDisplayImage->SetTooltipText(item->tooltip.GetBuffer());
}

// Adds the source's items to those already held and remembers the source for Refill. It is not
// owned, so it must outlive its use here. A null source changes nothing, and a source with ids 1,
// 2 and 3 leaves 3 shown.
void C2UIImage_Array::SetImageSource(IIconSourceBase* source, bool makeCompanions)
{
    if (source == nullptr)
        return;
    m_pSource = source;
    SIAItemDesc item;
    for (int32_t i = 0; i < source->GetCount(makeCompanions ? 1 : 0); ++i)
    {
        source->CopyItem(item, i);
        SetArrayImage(item.idle.GetBuffer(), static_cast<int32_t>(item.id), makeCompanions ? 1 : 0);
    }
}

void C2UIImage_Array::AddItems(const A2Array<SImageArrayRecord>& records, bool makeCompanions)
{
    // Remembered because Select and SetRect show stored looks again later and must ask for
    // companions in the same way.
    m_bMakeCompanions = makeCompanions;
    for (const SImageArrayRecord& record : records)
        SetArrayImage(record.path.GetBuffer(), record.key, makeCompanions ? 1 : 0);
}

void C2UIImage_Array::AddItems(const CImageArraySource& source, bool makeCompanions)
{
    m_bMakeCompanions = makeCompanions;
    for (int32_t i = 0; i < source.GetCount(); ++i)
    {
        const CImageArraySource::SIAImageDesc& entry = source.GetItem(i);
        SetArrayImage(entry.path.GetBuffer(), static_cast<int32_t>(entry.id), makeCompanions ? 1 : 0);
    }
}

// Returns the image to the white look but keeps the source pointer, on which Refill depends.
void C2UIImage_Array::Clear()
{
    m_Items.Clear();
    if (m_pDisplayImage != nullptr)
        m_pDisplayImage->SetImageById(kImageArrayWhitePath, uiarray::WhiteId(), false);
    m_nCurrentKey = -1;
    m_pCompanion = nullptr;
}

// ---------------------------------------------------------------------------

C2UIImage_Array_Separated::C2UIImage_Array_Separated()
{
    m_nKind = UIKIND_IMAGE_ARRAY;
    m_fDepth = 0.22f;
}

C2UIImage_Array_Separated::~C2UIImage_Array_Separated()
{
    Clear();
}

C2UIImage* C2UIImage_Array_Separated::GetItemElement(int32_t key) const
{
    return m_Items.FindValue(static_cast<uint32_t>(key));
}

// No key is stored here; it is found by looking up the current image in the map. If there is no
// match the outputs stay untouched, yet the answer is still true.
bool C2UIImage_Array_Separated::GetPropertyEx(uint32_t id, float* floatOut, char16_t* /*text*/, int32_t /*size*/,
                                              uint64_t* valueOut)
{
    switch (id)
    {
    case UIProp::ShownItem:
        if (m_bNothingShown)
        {
            uiarray::Put(floatOut, valueOut, -1);
            return true;
        }
        if (int32_t key = 0; uiarray::KeyOf(m_Items, m_pCurrent.Get(), key))
            uiarray::Put(floatOut, valueOut, key);
        return true;
    case UIProp::SourceExtra:
        if (m_pSource != nullptr && valueOut != nullptr)
            uiarray::Put(floatOut, valueOut, m_pSource->QueryValue(0, 0, 0));
        return true;
    default:
        return false;
    }
}

bool C2UIImage_Array_Separated::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    if (ImageArrayPassed(id))
    {
        // Every image gets the value, including those not shown, so that a look chosen later
        // already has the same colour, alpha and position.
        for (const auto& [key, image] : m_Items)
            image->SetProperty(id, value, text, intValue);
        return true;
    }
    if (id == UIProp::ShowItem)
    {
        const int32_t key = uiarray::Key(intValue);
        if (key == -1)
        {
            m_bNothingShown = true;
            return true;
        }
        // An unknown key ends the hiding but leaves the previous image current; unlike
        // C2UIImage_Array there is no fallback look under -1. The companion follows the image, as
        // each image has its own.
        m_bNothingShown = false;
        if (C2UIImage* image = m_Items.FindValue(static_cast<uint32_t>(key)))
        {
            m_pCurrent = image;
            m_pCompanion = image->GetCompanionElement();
        }
        return true;
    }
    if (id == UIProp::Refill)
    {
        if (m_pSource != nullptr)
        {
            IIconSourceBase* source = m_pSource;
            Clear();
            source->Refresh(static_cast<uint32_t>(intValue));
            // The call is virtual, so an animated array refills itself with sequences through its
            // own override.
            SetImageSource(source, false);
        }
        return true;
    }
    return false;
}

bool C2UIImage_Array_Separated::DrawContent()
{
    if (m_pCurrent != nullptr && IsEffectivelyVisible() && !m_bNothingShown)
        m_pCurrent->Draw();
    return true;
}

// The rectangle is not passed to existing images here. NewItem reads m_LayoutRect, so this call
// belongs before the looks are added.
void C2UIImage_Array_Separated::SetRect(const C2Rect& rect, bool /*flag*/)
{
    m_LayoutRect = rect;
    C2Rect size = rect;
    C2UI::RectLayoutToScreen(size, m_nAnchorFlags);
    m_nWidth = size.right - size.left;
    m_nHeight = size.bottom - size.top;
    UpdateLayout();
}

void C2UIImage_Array_Separated::Move(float dx, float dy)
{
    // All images move together with the array, so switching the key later does not make the
    // picture jump.
    for (const auto& [key, image] : m_Items)
        image->Move(dx, dy);
    C2UIElement::Move(dx, dy);
}

bool C2UIImage_Array_Separated::HitTest(const C2MouseParams* mouse)
{
    if (m_bNothingShown)
        return false;
    if (m_pCurrent != nullptr)
        return m_pCurrent->HitTest(mouse);
    return C2UIElement::HitTest(mouse);
}

void C2UIImage_Array_Separated::ShowDropHighlight()
{
    C2UIElement::ShowDropHighlight();
    if (m_pCurrent != nullptr && m_pHighlightImage == nullptr)
        m_pCurrent->SetPropertyEx(UIProp::AdditiveColour, 0.0f, nullptr, m_nAdditiveColour);
}

void C2UIImage_Array_Separated::SetItemTooltipText(const char16_t* text)
{
    for (const auto& [key, image] : m_Items)
        image->SetTooltipText(text);
}

// The font is kept for images that AddItem builds later; images already in the map are not given
// it here.
void C2UIImage_Array_Separated::SetItemTooltipFont(uint32_t size, uint32_t fontType, uint32_t flags)
{
    if (m_pTooltip != nullptr)
        m_pTooltip->SetFont(size, fontType, flags, 3);
    m_nTooltipFontSize = size;
    m_nTooltipFontType = fontType;
    m_nTooltipFontFlags = flags;
}

// Builds an image with the array's manager, mirroring and rectangle, but does not yet own it: the
// caller must pass it to StoreItem, which puts it into the map and the child list.
C2UIImage* C2UIImage_Array_Separated::NewItem(bool animated)
{
    C2UIImage* image = animated ? new C2UIAnimatedImage() : new C2UIImage();
    image->SetManager(FindManager());
    image->SetMirrored(m_bMirrored);
    image->SetRect(m_LayoutRect);
    return image;
}

// Takes ownership of the image and makes it current, so the last one added is the one shown. The
// previous image under the same key is removed first, because overwriting a raw pointer in the map
// would lose the owned image. Without takeCompanion, m_pCompanion is not taken from the new image,
// and ShowItem sets it when a key is chosen.
void C2UIImage_Array_Separated::StoreItem(int32_t key, C2UIImage* image, bool takeCompanion)
{
    const auto slot = static_cast<uint32_t>(key);
    uiarray::DeleteSlot(this, m_Items, slot, m_pCurrent, m_pCompanion);
    m_Items.Set(slot, image);
    AddChild(image);
    m_pCurrent = image;
    if (takeCompanion)
        m_pCompanion = image->GetCompanionElement();
}

void C2UIImage_Array_Separated::AddItem(const char16_t* path, int32_t textureId, int32_t key, uint32_t tooltipTextId,
                                        bool makeCompanion)
{
    C2UIImage* image = NewItem(false);
    // The folder scans give no ids (-1): such looks are named by their paths.
    if (textureId == -1)
        image->SetImage(uiarray::Or(path), makeCompanion);
    else
        image->SetImageById(uiarray::Or(path), textureId, makeCompanion);
    C2Window* window = GetWindow();
    // An array that has no window of its own yet borrows its parent's, so looks can be added
    // before it is attached.
    if (window == nullptr && m_pParent != nullptr)
        window = m_pParent->GetWindow();
    image->AttachToWindow(window, 0);
    image->SetTooltip(0, 17, nullptr);
    if (m_nTooltipFontSize != 0 && m_nTooltipFontType != UIFONT_NONE)
        image->SetTooltipFont(m_nTooltipFontSize, m_nTooltipFontType, m_nTooltipFontFlags, 3);
    if (tooltipTextId != 0)
        image->SetTooltipText(uiarray::Text(tooltipTextId));
    StoreItem(key, image, true);
}

void C2UIImage_Array_Separated::AddItem(const char16_t* path, int32_t key, uint32_t tooltipTextId, bool makeCompanion)
{
    AddItem(path, -1, key, tooltipTextId, makeCompanion);
}

void C2UIImage_Array_Separated::AddItems(const A2Array<SImageArrayRecord>& records, bool makeCompanions)
{
    for (const SImageArrayRecord& record : records)
        AddItem(record.path.GetBuffer(), record.key, 0, makeCompanions);
}

// The source is stored even when null, which switches Refill off; C2UIImage_Array ignores a null
// source and keeps the old one. For each item the id is the key, the first parameter the texture
// id, and the value the tooltip text id, where 0 means no text.
void C2UIImage_Array_Separated::SetImageSource(IIconSourceBase* source, bool makeCompanions)
{
    m_pSource = source;
    if (source == nullptr)
        return;
    SIAItemDesc item;
    for (int32_t i = 0; i < source->GetCount(makeCompanions ? 1 : 0); ++i)
    {
        source->CopyItem(item, i);
        AddItem(item.idle.GetBuffer(), item.params[0], static_cast<int32_t>(item.id), static_cast<uint32_t>(item.value),
                makeCompanions);
    }
}

// Both pointers refer to the images or what belongs to them, so they are cleared before the images
// are deleted.
void C2UIImage_Array_Separated::Clear()
{
    m_pCompanion = nullptr;
    m_pCurrent = nullptr;
    uiarray::DeleteAll(this, m_Items);
}

// ---------------------------------------------------------------------------

UI_AnimatedImage_Array::UI_AnimatedImage_Array()
{
    m_nKind = UIKIND_ANIMATED_IMAGE_ARRAY;
}

UI_AnimatedImage_Array::~UI_AnimatedImage_Array()
{
    m_pCompanion = nullptr;
}

// Restarts a newly chosen sequence, then lets the base do the selecting. The order matters: the
// base makes the chosen image current, after which the comparison could no longer tell a new key
// from the shown one. With key 1 shown, choosing 2 restarts 2, while choosing 2 again lets it run
// on.
bool UI_AnimatedImage_Array::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    if (id == UIProp::ShowItem)
    {
        C2UIImage* image = m_Items.FindValue(static_cast<uint32_t>(uiarray::Key(intValue)));
        // Only another key restarts: the shown one plays on.
        if (image != nullptr && image != m_pCurrent)
            image->SetProperty(UIProp::ShowItem, 0.0f, nullptr, 0);
    }
    else if (id == UIProp::PlayMode || id == UIProp::FramesPerSecond)
    {
        // Play mode and speed go to every sequence, so they hold whichever key is chosen later.
        // Images added afterwards do not receive them from here.
        for (const auto& [key, image] : m_Items)
            image->SetProperty(id, value, text, intValue);
        return true;
    }
    return C2UIImage_Array_Separated::SetPropertyEx(id, value, text, intValue);
}

// Only the current sequence advances; the others stand still until chosen. It also runs on while
// the array is hidden by key -1, since that flag is not consulted.
void UI_AnimatedImage_Array::Update(float frameTime, const C2MouseParams* mouse)
{
    if (m_pCurrent != nullptr)
        m_pCurrent->Update(frameTime, mouse);
}

void UI_AnimatedImage_Array::AddAnimatedItem(const char16_t* path, int32_t frames, int32_t key, bool makeCompanion)
{
    C2UIImage* image = NewItem(true);
    image->SetAnimatedImage(uiarray::Or(path), frames, makeCompanion);
    image->AttachToWindow(GetWindow(), 0);
    StoreItem(key, image, false);
}

void UI_AnimatedImage_Array::AddAnimatedItems(const CAnimatedImageArraySource& records, bool makeCompanions)
{
    for (int32_t i = 0; i < records.GetCount(); ++i)
    {
        const CAnimatedImageArraySource::SAnimatedImage& record = records.GetItem(i);
        AddAnimatedItem(record.path.GetBuffer(), record.valueA, record.valueB, makeCompanions);
    }
}

// Reads the same items as the base version but takes the second value as the frame count and
// ignores texture and tooltip ids. An item with id 3 and second value 12 becomes a sequence of 12
// frames under key 3.
void UI_AnimatedImage_Array::SetImageSource(IIconSourceBase* source, bool makeCompanions)
{
    m_pSource = source;
    if (source == nullptr)
        return;
    SIAItemDesc item;
    for (int32_t i = 0; i < source->GetCount(makeCompanions ? 1 : 0); ++i)
    {
        source->CopyItem(item, i);
        AddAnimatedItem(item.idle.GetBuffer(), item.secondValue, static_cast<int32_t>(item.id), makeCompanions);
    }
}
