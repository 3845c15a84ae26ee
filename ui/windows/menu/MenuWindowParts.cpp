/*
 * Builds and styles the controls that small windows share, then reaches them again by number. The
 * Add functions create an element, put it in the window under the caller's index, and after that
 * give it a rectangle and its looks. Find turns the same index back into an element, and Set works
 * through Find, so callers need to keep no element pointers. SyncQueuedModal changes a window's
 * visibility and the manager's modal state together.
 */
#include "ui/windows/menu/MenuWindowParts.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/C2Window.h"

namespace menuparts
{
namespace
{
constexpr int32_t kInterfaceClickSound = 1;
constexpr int32_t kCentred = 12;
} // namespace

SIconLabelStyle CaptionStyle(int32_t size, int32_t weight, uint32_t colour, int32_t offsetY)
{
    SIconLabelStyle style;
    style.fontSize = size;
    style.fontWeight = weight;
    style.shadowColour = kCaptionOutline;
    style.fontIndex = UIFONT_GENERAL;
    style.fontFlags = 0;
    style.textColour = colour;
    style.anchorFlags = kCentred;
    style.offset = C2Point(0, offsetY);
    return style;
}

C2UIIcon* AddCaptionButton(C2Window* window, uint32_t index, const C2Rect& rect, const char16_t* idle,
                           const char16_t* rollover, const char16_t* pressed, const SIconLabelStyle& normal,
                           const SIconLabelStyle& rolloverStyle, const SIconLabelStyle& pressedStyle)
{
    auto* icon = new C2UIIcon(false);
    window->AddElement(icon, index);
    icon->SetRect(rect);
    icon->SetIconImages(idle, rollover, pressed, false);
    icon->SetLabelStyle(normal);
    icon->SetRolloverLabelStyle(rolloverStyle);
    icon->SetPressedLabelStyle(pressedStyle);
    icon->SetGamepadFocusable(true);
    return icon;
}

C2UIIcon* AddStandardButton(C2Window* window, uint32_t index, const C2Rect& rect)
{
    return AddCaptionButton(window, index, rect, kButtonIdle, kButtonRollover, kButtonPressed,
                            CaptionStyle(11, 2, kCaptionColour), CaptionStyle(11, 4, kCaptionRolloverColour),
                            CaptionStyle(11, 2, kCaptionColour));
}

C2UIImage* AddImage(C2Window* window, uint32_t index, const C2Rect& rect, const char16_t* texture)
{
    auto* image = new C2UIImage();
    window->AddElement(image, index);
    image->SetRect(rect);
    image->SetImage(texture, false);
    return image;
}

void StyleText(C2UIText* text, uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight, uint32_t alignment,
               uint32_t colour)
{
    text->SetFont(size, fontType, flags, weight);
    text->SetAlignment(alignment);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
}

C2UIElement* Find(const C2Window* window, uint32_t index)
{
    if (window == nullptr || window->GetManager() == nullptr)
        return nullptr;
    // The lookup takes two steps: window id and index form a key, the manager maps that key to an
    // element id, and the window finds the element by this id. An unregistered key ends as null.
    const uint32_t id = window->GetManager()->GetElementId(MakeControlKey(window->GetWindowId(), index));
    return id == kNoElementId ? nullptr : window->FindElement(id);
}

void Set(const C2Window* window, uint32_t index, uint32_t property, float value, const char16_t* text,
         uint64_t intValue)
{
    // An index with no element is passed over silently, so a mistyped index shows up as a control
    // that never changes.
    if (C2UIElement* element = Find(window, index))
        element->SetProperty(property, value, text, intValue);
}

void PlayClick()
{
    CMainCore* core = CMainCore::FindInstance();
    // Both the core and its audio manager may be absent, in which case the click is simply silent.
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->PlayPreloadedSound(kInterfaceClickSound);
}
// The window's visibility serves as the record of whether the modal state is held, so push and pop
// happen on a change and repeated calls with the same answer do nothing. Showing or hiding the
// window elsewhere would unbalance the two. The window must not be null, while its manager may be.
bool SyncQueuedModal(C2Window* window, bool queueEmpty)
{
    C2UI* manager = window->GetManager();
    if (queueEmpty)
    {
        if (window->IsVisible())
        {
            window->Hide();
            if (manager != nullptr)
                manager->PopModalState();
        }
        return false;
    }
    if (!window->IsVisible())
    {
        if (manager != nullptr)
        {
            manager->PushModalState();
            manager->DisableInputForModal();
        }
        window->Show(true);
    }
    return true;
}
} // namespace menuparts
