#pragma once
// Image arrays: plain-picture looks under integer keys of which one is
// shown, chosen by property 47, with no rollover or pressed looks.
// C2UIImage_Array keeps descriptions and one display image; the separated
// arrays keep one image element per key (animated images for
// UI_AnimatedImage_Array).
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "ui/C2UIElement.h"

#include <cstdint>

class C2UIImage;
class CAnimatedImageArraySource;
class CImageArraySource;
class IIconSourceBase;

// One {key, path} record of the list forms.
struct SImageArrayRecord
{
    int32_t key = 0;
    C2String path;
};

class C2UIImage_Array : public C2UIElement
{
public:
    struct SIATextureElementDesc
    {
        C2String path;
        C2String tooltip;
        int32_t textureId = -1;
        uint32_t pathKey = 0; // the path's name hash, taken once
    };

    C2UIImage_Array();
    ~C2UIImage_Array() override;

    void SetScreenRect(const C2Rect& rect) override;
    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float /*frameTime*/, const C2MouseParams* /*mouse*/) override {}
    bool DrawContent() override;
    void OnAttach() override;
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    void SetRectShared(const C2Rect& rect) override;
    void Move(float dx, float dy) override;
    void MoveTo(const C2Point& point, uint32_t alignment) override;
    // The look of the path under the key; the third argument makes companions.
    void SetArrayImage(const char16_t* path, int32_t key, int32_t makeCompanion) override;
    void SetTooltip(uint32_t placementFlags, uint32_t anchorFlags, C2UIElement* anchor) override;
    bool HitTest(const C2MouseParams* mouse) override;
    void ShowDropHighlight() override;

    void SetItemTooltipText(const char16_t* text);
    void SetItemTooltipFont(uint32_t size, uint32_t fontType, uint32_t flags);
    // A look whose texture the caller has loaded.
    void AddItem(const char16_t* path, int32_t textureId, int32_t key, bool makeCompanion);

    void SetImageSource(IIconSourceBase* source, bool makeCompanions);
    void AddItems(const A2Array<SImageArrayRecord>& records, bool makeCompanions);
    // The entries of an image source: the id is the key.
    void AddItems(const CImageArraySource& source, bool makeCompanions);
    void Clear();
    void Select(int32_t key);
    C2UIImage* GetDisplayImage() const { return m_pDisplayImage; }
    bool IsNothingShown() const { return m_bNothingShown; }
    int32_t GetItemCount() const { return m_Items.GetCount(); }

private:
    void ShowLook(const SIATextureElementDesc& item, bool makeCompanion);

    A2Map<uint32_t, SIATextureElementDesc> m_Items;
    CUIElementRef<C2UIImage> m_pDisplayImage; // owned, also a child
    int32_t m_nCurrentKey = -1;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nArrayFlag = 0;
    bool m_bNothingShown = false;
    IIconSourceBase* m_pSource = nullptr; // not owned
    uint32_t m_nTooltipFontSize = 0;
    uint32_t m_nTooltipFontType = 0;
    uint32_t m_nTooltipFontFlags = 0;
    bool m_bMakeCompanions = false;
};

class C2UIImage_Array_Separated : public C2UIElement
{
public:
    C2UIImage_Array_Separated();
    ~C2UIImage_Array_Separated() override;

    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float /*frameTime*/, const C2MouseParams* /*mouse*/) override {}
    bool DrawContent() override;
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    void Move(float dx, float dy) override;
    bool HitTest(const C2MouseParams* mouse) override;
    void ShowDropHighlight() override;

    void SetItemTooltipText(const char16_t* text);
    void SetItemTooltipFont(uint32_t size, uint32_t fontType, uint32_t flags);
    void AddItem(const char16_t* path, int32_t textureId, int32_t key, uint32_t tooltipTextId, bool makeCompanion);
    void AddItem(const char16_t* path, int32_t key, uint32_t tooltipTextId, bool makeCompanion);
    void AddItems(const A2Array<SImageArrayRecord>& records, bool makeCompanions);

    virtual void SetImageSource(IIconSourceBase* source, bool makeCompanions);
    void Clear();
    C2UIImage* GetDisplayImage() const { return m_pCurrent; }
    C2UIImage* GetItemElement(int32_t key) const;
    bool IsNothingShown() const { return m_bNothingShown; }
    int32_t GetItemCount() const { return m_Items.GetCount(); }

protected:
    C2UIImage* NewItem(bool animated);
    void StoreItem(int32_t key, C2UIImage* image, bool takeCompanion);

    A2Map<uint32_t, C2UIImage*> m_Items; // owned, also children
    CUIElementRef<C2UIImage> m_pCurrent;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    bool m_bNothingShown = false;
    IIconSourceBase* m_pSource = nullptr; // not owned
    uint32_t m_nTooltipFontSize = 0;
    uint32_t m_nTooltipFontType = 0;
    uint32_t m_nTooltipFontFlags = 0;
};

class UI_AnimatedImage_Array : public C2UIImage_Array_Separated
{
public:
    UI_AnimatedImage_Array();
    ~UI_AnimatedImage_Array() override;

    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    void ShowDropHighlight() override { C2UIElement::ShowDropHighlight(); }

    void AddAnimatedItem(const char16_t* path, int32_t frames, int32_t key, bool makeCompanion);
    // The list form: each record's path, frame count (value A) and key (value B).
    void AddAnimatedItems(const CAnimatedImageArraySource& records, bool makeCompanions);
    void SetImageSource(IIconSourceBase* source, bool makeCompanions) override;
};
