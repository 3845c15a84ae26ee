// Sequences of operations on the six icon and image arrays of one window:
// arrays made and removed (also from their own click handlers), laid out,
// filled item by item or from a source, items replaced under their keys,
// keys selected, refilled, cleared, cropped, updated and drawn. After each
// operation every array's items must be its children and nothing else, the
// shown item one of them, and the array's companion the shown item's.
#include "app/core/C2Mouse.h"
#include "tests/fuzz/FuzzUI.h"
#include "tests/support/InputDigest.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIImageArray.h"
#include "ui/C2Window.h"
#include "ui/CIconArraySource.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace uiarrayops
{
constexpr int32_t kArraySlots = 4;
// Kinds 0 to 2 are icon arrays and 3 to 5 image arrays. The casts and the "<= 2" tests below
// depend on this order, so a new kind must be fitted into every switch and into Check.
constexpr int32_t kKinds = 6;
// Keys 0 to 7 come only from single items, while 100 to 102 are also the source's keys, so the two
// ways of filling can collide. Check finds items by walking this list: a key used elsewhere but
// missing here would make a correct array look as if it had a stray child.
constexpr int32_t kKeys[] = {0, 1, 2, 3, 4, 5, 6, 7, 100, 101, 102};
const char16_t* const kPaths[] = {u"UI\\fz\\a.tga", u"UI\\fz\\b.tga", u"UI\\fz\\c.tga", u""};

class CArrayWindow : public C2Window
{
public:
    CArrayWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}
    bool OnEscape() override { return false; }
    void ApplyTexts() override {}
};

struct SWorld;

// Removes its array from the window while the array's own click is dispatched.
struct SSelfRemover
{
    SWorld* world;
    int32_t slot;
    void OnClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t);
};

// The state of one input. A slot's array sits in the window under element id slot + 1, and its
// entry in arrays is null while the slot is empty; kinds tells which class to cast to and means
// nothing for an empty slot.
struct SWorld
{
    C2UI* ui = &FuzzUI();
    CArrayWindow* window = nullptr;
    CIconArraySource source;
    C2UIElement* arrays[kArraySlots] = {};
    int32_t kinds[kArraySlots] = {};
    // The click handlers keep pointers to these entries, and each entry points back to the world.
    // The world must therefore stay at one address, which is why copying is deleted below.
    SSelfRemover removers[kArraySlots];

    SWorld()
    {
        window = new CArrayWindow(ui, 310);
        window->Show(false);
        // Icon 100 takes the paths a, b, c, icon 101 takes b, c, a and icon 102 takes c, a, b.
        for (uint32_t i = 0; i < 3; ++i)
            source.AddIcon(100 + i, kPaths[i], kPaths[(i + 1) % 3], kPaths[(i + 2) % 3], 0);
        for (int32_t i = 0; i < kArraySlots; ++i)
            removers[i] = SSelfRemover{this, i};
    }
    // The window is closed in the destructor's body, before the members are destroyed, so the
    // source and the removers still exist while it goes down.
    ~SWorld() { CloseFuzzWindow(window); }
    SWorld(const SWorld&) = delete;
    SWorld& operator=(const SWorld&) = delete;

    void Remove(int32_t slot)
    {
        if (arrays[slot] == nullptr)
            return;
        // The slot is emptied before the window is called, so code reached from the removal finds
        // no array here and a second Remove does nothing.
        arrays[slot] = nullptr;
        window->RemoveElement(static_cast<uint32_t>(slot + 1));
    }

    void Make(int32_t slot, int32_t kind, bool senseMaps)
    {
        // The old array must leave first, because the new one takes the same element id.
        Remove(slot);
        C2UIElement* made = nullptr;
        switch (kind)
        {
        case 0: made = new C2UIIcon_Array(senseMaps); break;
        case 1: made = new C2UIIcon_Array_Separated(senseMaps); break;
        case 2: made = new UI_AnimatedIcon_Array(senseMaps); break;
        case 3: made = new C2UIImage_Array(); break;
        case 4: made = new C2UIImage_Array_Separated(); break;
        default: made = new UI_AnimatedImage_Array(); break;
        }
        window->AddElement(made, static_cast<uint32_t>(slot + 1));
        arrays[slot] = made;
        kinds[slot] = kind;
        // The handler's target is the slot's remover, not the array, so it stays valid when the
        // array is removed and serves the next array made in the slot.
        made->SetMessageHandler(UIMSG_LEFT_CLICK,
                                new C2FuncPostHFSpec<SSelfRemover>(&removers[slot], &SSelfRemover::OnClick));
    }

    // The slot must hold an array; Run tests that. The last argument is 0 to 3: the animated kinds
    // use it whole as a number, kinds 0, 1 and 3 use only its low bit, and kind 4 ignores it.
    void AddItem(int32_t slot, int32_t key, const char16_t* path, int32_t frames)
    {
        C2UIElement* a = arrays[slot];
        switch (kinds[slot])
        {
        case 0: static_cast<C2UIIcon_Array*>(a)->AddItem(key, path, path, path, 0, frames & 1); break;
        case 1: static_cast<C2UIIcon_Array_Separated*>(a)->AddItem(key, path, path, path, 0, frames & 1); break;
        case 2:
            static_cast<UI_AnimatedIcon_Array*>(a)->AddAnimatedItem(key, path, path, path, frames % 4, 0, false);
            break;
        case 3: a->SetArrayImage(path, key, frames & 1); break;
        case 4: static_cast<C2UIImage_Array_Separated*>(a)->AddItem(path, key, 0, false); break;
        default: static_cast<UI_AnimatedImage_Array*>(a)->AddAnimatedItem(path, frames % 4, key, false); break;
        }
    }

    // The animated kinds are bound through their separated base classes. All slots share the one
    // source, so several arrays can be attached to it at once.
    void Bind(int32_t slot)
    {
        C2UIElement* a = arrays[slot];
        switch (kinds[slot])
        {
        case 0: static_cast<C2UIIcon_Array*>(a)->SetIconSource(&source, false); break;
        case 1:
        case 2: static_cast<C2UIIcon_Array_Separated*>(a)->SetIconSource(&source, false); break;
        case 3: static_cast<C2UIImage_Array*>(a)->SetImageSource(&source, false); break;
        default: static_cast<C2UIImage_Array_Separated*>(a)->SetImageSource(&source, false); break;
        }
    }

    void Clear(int32_t slot)
    {
        C2UIElement* a = arrays[slot];
        switch (kinds[slot])
        {
        case 0: static_cast<C2UIIcon_Array*>(a)->Clear(true); break;
        case 1:
        case 2: static_cast<C2UIIcon_Array_Separated*>(a)->Clear(); break;
        case 3: static_cast<C2UIImage_Array*>(a)->Clear(); break;
        default: static_cast<C2UIImage_Array_Separated*>(a)->Clear(); break;
        }
    }

    // The first ownership rule that does not hold, empty when all do.
    std::string Check() const
    {
        for (int32_t slot = 0; slot < kArraySlots; ++slot)
        {
            C2UIElement* a = arrays[slot];
            if (a == nullptr)
                continue;
            // The window must find this very object under its id, not merely some element.
            if (window->FindElement(a->GetElementId()) != a)
                return "array " + std::to_string(slot) + " not in its window";
            for (int32_t i = 0; i < a->GetChildCount(); ++i)
            {
                if (a->GetChild(i) == nullptr || a->GetChild(i)->GetParent() != a)
                    return "child of array " + std::to_string(slot) + " has another parent";
            }
            // Kind 0 keeps only its display icon as a child, so the walk over the keys further
            // down does not apply to it. Kind 3 is treated the same way with its display image.
            if (kinds[slot] == 0)
            {
                auto* icons = static_cast<C2UIIcon_Array*>(a);
                C2UIIcon* shown = icons->GetDisplayIcon();
                if (a->GetChildCount() != (shown != nullptr ? 1 : 0))
                    return "icon array holds children besides its display icon";
                // An array without a companion passes. If it has one, an icon must be shown and
                // both must name the same companion.
                if (a->GetCompanionElement() != nullptr &&
                    (shown == nullptr || a->GetCompanionElement() != shown->GetCompanionElement()))
                    return "icon array's companion is not its display icon's";
                continue;
            }
            if (kinds[slot] == 3)
            {
                auto* images = static_cast<C2UIImage_Array*>(a);
                C2UIImage* shown = images->GetDisplayImage();
                if (a->GetChildCount() != (shown != nullptr ? 1 : 0))
                    return "image array holds children besides its display image";
                if (a->GetCompanionElement() != nullptr &&
                    (shown == nullptr || a->GetCompanionElement() != shown->GetCompanionElement()))
                    return "image array's companion is not its display image's";
                continue;
            }
            // In the remaining kinds each item is a child of its own. Every item found under a key
            // must be a child, and the totals must match, which together rule out children that
            // are no items: with keys 0, 3 and 100 filled, a fourth child fails.
            int32_t items = 0;
            // The cast on the first branch gives the two getters' different pointer types a common
            // one.
            const C2UIElement* current = kinds[slot] <= 2
                                             ? static_cast<const C2UIElement*>(
                                                   static_cast<C2UIIcon_Array_Separated*>(a)->GetDisplayIcon())
                                             : static_cast<C2UIImage_Array_Separated*>(a)->GetDisplayImage();
            // Showing nothing is allowed, so a null current item counts as found from the start.
            bool currentFound = current == nullptr;
            for (const int32_t key : kKeys)
            {
                const C2UIElement* item = kinds[slot] <= 2
                                              ? static_cast<const C2UIElement*>(
                                                    static_cast<C2UIIcon_Array_Separated*>(a)->GetItemElement(key))
                                              : static_cast<C2UIImage_Array_Separated*>(a)->GetItemElement(key);
                if (item == nullptr)
                    continue;
                ++items;
                currentFound = currentFound || item == current;
                if (!a->HasChild(item) || item->GetParent() != a)
                    return "item of array " + std::to_string(slot) + " is not its child";
            }
            if (items != a->GetChildCount())
                return "array " + std::to_string(slot) + " has children that are not items";
            if (!currentFound)
                return "array " + std::to_string(slot) + " shows an item it does not hold";
            if (a->GetCompanionElement() != nullptr &&
                (current == nullptr || a->GetCompanionElement() != current->GetCompanionElement()))
                return "array " + std::to_string(slot) + " keeps a companion that is not its item's";
        }
        return std::string();
    }

    // What an operation left, for the check that a run never depends on the ones before.
    void AddToDigest(CInputDigest& digest) const
    {
        // Kind and child count share one number: kind 4 with three children gives 4003. An empty
        // slot gives -1, which differs from the 0 of a kind 0 array without children.
        for (int32_t slot = 0; slot < kArraySlots; ++slot)
            digest.AddValue(arrays[slot] != nullptr ? kinds[slot] * 1000 + arrays[slot]->GetChildCount() : -1);
    }

    // Reads exactly three bytes: the operation, the slot and an argument that each operation
    // splits its own way. The bytes 3, 5, 0x95 add an item to slot 1 with key 6 (149 % 11), path 1
    // (9 % 4) and frames 2 (149 >> 6).
    void Run(const uint8_t* op)
    {
        const int32_t slot = op[1] % kArraySlots;
        C2UIElement* a = arrays[slot];
        const int32_t key = kKeys[op[2] % (sizeof(kKeys) / sizeof(kKeys[0]))];
        switch (op[0] % 12)
        {
        case 0:
            Make(slot, op[2] % kKinds, (op[2] & 0x80) != 0);
            break;
        case 1:
            Remove(slot);
            break;
        case 2:
            if (a != nullptr)
                a->SetRect(C2Rect(op[2] % 50, 10, 60 + op[2] % 50, 70));
            break;
        case 3:
            if (a != nullptr)
                AddItem(slot, key, kPaths[(op[2] >> 4) % 4], op[2] >> 6);
            break;
        case 4:
            // An argument divisible by three sends -1, which wraps to the largest uint32_t.
            // Otherwise the key is sent whether or not the array holds an item under it.
            if (a != nullptr)
                a->SetProperty(UIProp::ShowItem, 0.0f, nullptr, static_cast<uint32_t>(op[2] % 3 == 0 ? -1 : key));
            break;
        case 5:
            if (a != nullptr)
                Bind(slot);
            break;
        case 6:
            if (a != nullptr)
                a->SetProperty(UIProp::Refill, 0.0f, nullptr, op[2]);
            break;
        case 7:
            if (a != nullptr)
                Clear(slot);
            break;
        case 8:
        {
            static const uint32_t props[] = {UIProp::FractionLeft, UIProp::Visible, UIProp::Enabled, UIProp::Alpha,
                                             UIProp::PlayMode,     UIProp::FramesPerSecond, UIProp::Rotation,
                                             UIProp::State};
            // One byte picks the property and both of its values: 11 gives Alpha with 0.11 and 1.
            // The modulus must equal the number of entries in props.
            if (a != nullptr)
                a->SetProperty(props[op[2] % 8], static_cast<float>(op[2]) / 100.0f, nullptr, op[2] & 1);
            break;
        }
        case 9:
        {
            C2MouseParams mouse;
            mouse.x = static_cast<float>(op[2] % 120);
            mouse.y = 40.0f;
            mouse.bDown[0] = (op[2] & 1) != 0;
            // Copied after the button is set, so both states agree and the window sees a held or a
            // free button, but no press or release between them. Clicks come from the last
            // operation instead.
            C2MouseParams previous = mouse;
            window->UpdateFrame(16.0f, &mouse, &previous);
            break;
        }
        case 10:
            window->DrawWindow();
            break;
        default:
            // The array's own click removes it while it is being dispatched.
            if (a != nullptr)
                a->DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
            // The handler has emptied the slot by now, so the local pointer must not be used after
            // the dispatch.
            break;
        }
    }
};

// Defined after SWorld because it needs the complete type. The remover belongs to the world, so it
// outlives the array it removes.
void SSelfRemover::OnClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    world->Remove(slot);
}
} // namespace uiarrayops

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A few hundred operations reach every state of four arrays.
    if (size > 3 * 400)
        return 0;
    CInputDigest digest;
    // One world serves the whole input, so each operation meets the state left by those before it;
    // the next input starts with a new window.
    uiarrayops::SWorld world;
    // One or two bytes left at the end are ignored: seven bytes make two operations.
    for (size_t at = 0; at + 3 <= size; at += 3)
    {
        world.Run(data + at);
        world.AddToDigest(digest);
        // Checked after each operation, so a failure names the one that broke the rule. The count
        // in the message starts at zero.
        const std::string broken = world.Check();
        if (!broken.empty())
        {
            std::fprintf(stderr, "ui_array_ops: %s after operation %zu\n", broken.c_str(), at / 3);
            std::abort();
        }
    }
    ReportInputDigest(digest.Value());
    return 0;
}
