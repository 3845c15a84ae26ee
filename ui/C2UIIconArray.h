/*
 * Declares elements that show one look at a time out of a keyed set, filled item by item or taken
 * from an icon source. The plain array stores its looks as data, while the separated family stores
 * a pointer to a whole icon per key and a reference to the current one. Callers put looks in under
 * keys first; selecting a key then decides what is shown, and the key, the set and the source stay
 * in the array between calls. The animated array builds on the separated one's storage and
 * selection and brings its own way of filling the set.
 */
#pragma once
// Icon arrays: a set of icon looks under integer keys of which one is shown,
// chosen by property 47. C2UIIcon_Array keeps descriptions and swaps the
// textures of one display icon; the separated arrays keep one icon element
// per key (animated icons for UI_AnimatedIcon_Array). The array is hit where
// its shown icon is.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "ui/C2UIElement.h"

#include <cstdint>

// These types appear here by pointer or as a template argument, so code that calls into an icon or
// a source must include its full declaration itself.
class C2SenseMap;
class C2UIIcon;
class IIconSourceBase;

class C2UIIcon_Array : public C2UIElement
{
public:
    // The struct has no destructor or copy handling: copying a description copies the sense map
    // pointer without taking another use, and destroying one gives no use back. The array has to
    // keep that count itself.
    struct SICATextureElementDesc
    {
        C2String idle;
        C2String rollover;
        C2String pressed;
        C2String overlay;
        C2String tooltip;
        // -1 differs from 0, the id C2UIImage stores for an empty path, so an id that is not
        // filled in yet can be told from an empty picture.
        int32_t idleId = -1;
        int32_t rolloverId = -1;
        int32_t pressedId = -1;
        int32_t overlayId = -1;
        C2SenseMap* senseMap = nullptr; // a use the array holds
    };

    explicit C2UIIcon_Array(bool useSenseMaps);
    ~C2UIIcon_Array() override;

    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    bool DrawContent() override;
    void OnAttach() override;
    using C2UIElement::SetRect;
    // This override would hide the base's other SetRect overloads by name; the using-declaration
    // keeps them callable on an array.
    void SetRect(const C2Rect& rect, bool flag = false) override;
    void SetRectShared(const C2Rect& rect) override;
    void Move(float dx, float dy) override;
    void MoveTo(const C2Point& point, uint32_t alignment) override;
    void SetTooltip(uint32_t placementFlags, uint32_t anchorFlags, C2UIElement* anchor) override;
    bool HitTest(const C2MouseParams* mouse) override;
    void ShowDropHighlight() override;

    void SetItemTooltipFont(uint32_t size, uint32_t fontType, uint32_t flags);
    // The ids given are not used: a look gets its ids when it is first shown.
    void AddItem(int32_t key, const char16_t* idle, int32_t idleId, const char16_t* rollover, int32_t rolloverId,
                 const char16_t* pressed, int32_t pressedId, const char16_t* overlay, int32_t overlayId,
                 uint32_t tooltipTextId, bool makeCompanion);
    // The four overloads take 11, 7, 9 and 6 arguments, so the count alone picks one and a null
    // path cannot make a call ambiguous.
    void AddItem(int32_t key, const char16_t* idle, const char16_t* rollover, const char16_t* pressed,
                 const char16_t* overlay, uint32_t tooltipTextId, bool makeCompanion);
    void AddItem(int32_t key, const char16_t* idle, int32_t idleId, const char16_t* rollover, int32_t rolloverId,
                 const char16_t* pressed, int32_t pressedId, uint32_t tooltipTextId, bool makeCompanion);
    void AddItem(int32_t key, const char16_t* idle, const char16_t* rollover, const char16_t* pressed,
                 uint32_t tooltipTextId, bool makeCompanion);

    void SetIconSource(IIconSourceBase* source, bool makeCompanions);
    void Clear(bool whiteLook);
    void Select(int32_t key);
    // The looks are stored by value in the array's map, so do not keep the pointer across AddItem
    // or Clear.
    const SICATextureElementDesc* GetItemDesc(int32_t key) const;
    // Looks the key up anew on each call, so the answer follows the current key; before the first
    // selection that key is -1.
    const SICATextureElementDesc* GetCurrentItemDesc() const { return GetItemDesc(m_nCurrentKey); }
    C2UIIcon* GetDisplayIcon() const { return m_pDisplayIcon; }
    bool IsNothingShown() const { return m_bNothingShown; }
    int32_t GetItemCount() const { return m_Items.GetCount(); }

private:
    void PrepareDisplayIcon();
    void ShowItem(SICATextureElementDesc& item, bool makeCompanion);
    void Refill(uint32_t argument);

    // Keys arrive as int32_t and convert to uint32_t: 5 stays 5, while -1 would become 4294967295.
    A2Map<uint32_t, SICATextureElementDesc> m_Items;
    CUIElementRef<C2UIIcon> m_pDisplayIcon; // owned, also a child
    int32_t m_nCurrentKey = -1;
    int32_t m_nArrayFlag = 0;
    bool m_bNothingShown = false;
    // The array must not delete it; whoever sets a source keeps it alive while the array may still
    // ask it for looks.
    IIconSourceBase* m_pSource = nullptr; // not owned
    bool m_bUseSenseMaps = false;
    bool m_bMakeCompanions = false;
    uint32_t m_nTooltipFontSize = 0;
    uint32_t m_nTooltipFontType = 0;
    uint32_t m_nTooltipFontFlags = 0;
};

class C2UIIcon_Array_Separated : public C2UIElement
{
public:
    explicit C2UIIcon_Array_Separated(bool useSenseMaps);
    ~C2UIIcon_Array_Separated() override;

    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    // Does no per-frame work and keeps the base's Update from running for this element; the
    // animated array inherits that unchanged.
    void Update(float /*frameTime*/, const C2MouseParams* /*mouse*/) override {}
    bool DrawContent() override;
    void Move(float dx, float dy) override;
    bool HitTest(const C2MouseParams* mouse) override;
    void ShowDropHighlight() override;

    void SetItemTooltipFont(uint32_t size, uint32_t fontType, uint32_t flags);
    void AddItem(int32_t key, const char16_t* idle, int32_t idleId, const char16_t* rollover, int32_t rolloverId,
                 const char16_t* pressed, int32_t pressedId, const char16_t* overlay, int32_t overlayId,
                 uint32_t tooltipTextId, bool makeCompanion);
    void AddItem(int32_t key, const char16_t* idle, const char16_t* rollover, const char16_t* pressed,
                 const char16_t* overlay, uint32_t tooltipTextId, bool makeCompanion);
    void AddItem(int32_t key, const char16_t* idle, int32_t idleId, const char16_t* rollover, int32_t rolloverId,
                 const char16_t* pressed, int32_t pressedId, uint32_t tooltipTextId, bool makeCompanion);
    void AddItem(int32_t key, const char16_t* idle, const char16_t* rollover, const char16_t* pressed,
                 uint32_t tooltipTextId, bool makeCompanion);

    // Virtual so that a call through a separated array reaches the animated version. AddItem and
    // Clear are not virtual, and the animated array does not redeclare them.
    virtual void SetIconSource(IIconSourceBase* source, bool makeCompanions);
    void Clear();
    // The icon changes with the selection, and storing a new one under the same key deletes it, so
    // fetch it again instead of keeping the pointer.
    C2UIIcon* GetDisplayIcon() const { return m_pCurrent; }
    C2UIIcon* GetItemElement(int32_t key) const;
    bool IsNothingShown() const { return m_bNothingShown; }
    int32_t GetItemCount() const { return m_Items.GetCount(); }
    int32_t GetSerial() const { return m_nSerial; }

protected:
    // The second constructor argument gives the serial: animated arrays count their own.
    C2UIIcon_Array_Separated(bool useSenseMaps, int32_t serial);
    // Shows the key's icon, or nothing for -1 or a missing key.
    void SelectKey(int32_t key);
    // Takes the new icon in under the key, replacing (and deleting) one that was there.
    void StoreItem(int32_t key, C2UIIcon* icon, uint32_t tooltipTextId, bool withTooltip);
    C2UIIcon* NewItem(bool animated);

    // The map holds bare pointers and frees nothing by itself: an entry that is removed or
    // overwritten needs its icon deleted by the array.
    A2Map<uint32_t, C2UIIcon*> m_Items; // owned, also children
    CUIElementRef<C2UIIcon> m_pCurrent;
    int32_t m_nSerial = 0;
    bool m_bNothingShown = false;
    IIconSourceBase* m_pSource = nullptr; // not owned
    bool m_bUseSenseMaps = false;
    uint32_t m_nTooltipFontSize = 0;
    uint32_t m_nTooltipFontType = 0;
    uint32_t m_nTooltipFontFlags = 0;
};

class UI_AnimatedIcon_Array : public C2UIIcon_Array_Separated
{
public:
    explicit UI_AnimatedIcon_Array(bool useSenseMaps);
    ~UI_AnimatedIcon_Array() override;

    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    // The qualified call skips the separated array's override and runs the plain element's
    // highlight on the array itself.
    void ShowDropHighlight() override { C2UIElement::ShowDropHighlight(); }

    // One frame count goes with all the paths of a look, so its idle, rollover and pressed
    // sequences share one length.
    void AddAnimatedItem(int32_t key, const char16_t* idle, const char16_t* rollover, const char16_t* pressed,
                         const char16_t* overlay, int32_t frames, uint32_t tooltipTextId, bool makeCompanion);
    void AddAnimatedItem(int32_t key, const char16_t* idle, const char16_t* rollover, const char16_t* pressed,
                         int32_t frames, uint32_t tooltipTextId, bool makeCompanion);
    void SetIconSource(IIconSourceBase* source, bool makeCompanions) override;
};
