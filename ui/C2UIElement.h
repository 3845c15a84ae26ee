#pragma once
// The base of every widget: an identity inside its window, a rectangle in
// the 1600 x 1080 layout space and its screen form, the visibility and
// enable cascades, colours, a font, a tree of children, a tooltip popup,
// handler functors per message type, sense maps and drag and drop. A window
// owns its elements; the manager drives them every frame.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2Point.h"
#include "foundation/C2Rect.h"
#include "foundation/C2Size.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "ui/C2UIFunctors.h"
#include "ui/UIElementRef.h"
#include "ui/UIElementStore.h"
#include "ui/UIHandlerTable.h"
#include "ui/UIIds.h"

#include <cfloat>
#include <cstdint>
#include <vector>

class C2FontHelper;
struct S2GUIRenderData;
class C2SenseMap;
class C2UI;
class C2UIHandler;
class C2Window;
struct C2MouseParams;

// What the value of a mouse message (54 to 69) points to.
struct SUIMouseInfo
{
    int32_t x = 0; // cursor, truncated
    int32_t y = 0;
    uint8_t ctrl = 0;
    uint8_t shift = 0;
};

// The message type of a gamepad button, 0 for a button that has none.
EUIMsgType GamepadButtonToUIMsgType(int32_t button);

class C2UIElement
{
public:
    C2UIElement();
    C2UIElement(const C2UIElement&) = delete;
    C2UIElement& operator=(const C2UIElement&) = delete;

    // Virtual operations, in slot order.
    // The scissor of the element's drawing in screen pixels; false for none.
    virtual bool GetRenderClipRect(C2Rect& clip);
    virtual C2UIElement* CreateDragCopy() { return nullptr; }
    virtual void SetMouseEnabled(bool enabled);
    virtual void SetScreenRect(const C2Rect& rect);
    virtual void OnFocusGained();
    virtual void OnFocusLost();
    virtual bool GetPropertyEx(uint32_t /*id*/, float* /*floatOut*/, char16_t* /*text*/, int32_t /*size*/,
                               uint64_t* /*valueOut*/)
    {
        return false;
    }
    virtual bool SetPropertyEx(uint32_t /*id*/, float /*value*/, const char16_t* /*text*/, uint64_t /*intValue*/)
    {
        return false;
    }
    virtual void Update(float /*frameTime*/, const C2MouseParams* /*mouse*/) {}
    virtual bool DrawContent() { return false; }
    virtual bool HandleKey(int32_t /*message*/, uint64_t /*keyCode*/, int64_t /*value*/) { return false; }
    virtual bool HandleGamepadButton(int32_t message, int32_t button);
    virtual bool FirePostHandler(uint32_t elementId, EUIMsgType type, float value, const char16_t* text,
                                 uint64_t intValue);
    virtual bool FirePreHandler(uint32_t elementId, EUIMsgType type, float value, const char16_t* text,
                                uint64_t intValue, bool& result);
    virtual void OnMarkChanged() {}
    virtual void OnAttach() {}
    virtual void OnTabPageChanged() {}
    virtual void OnInputFocusGained() {}
    virtual void OnInputFocusLost() {}
    virtual void OnLayout(const C2Rect& /*rect*/) {}
    virtual void Refresh() {}
    virtual void OnAnchorChanged() {}
    virtual void ClearTooltip();
    virtual void AddTooltipLine(const char16_t* text);
    virtual void SetTooltipText(const char16_t* text);
    virtual ~C2UIElement();
    virtual void Draw();
    virtual void ResetSize(const C2Rect& /*rect*/, uint32_t /*flags*/) {}
    virtual void SetRect(const C2Point& topLeft, const C2Size& size, bool flag = false);
    virtual void SetRect(const C2Point& topLeft, const C2Point& bottomRight, bool flag = false);
    virtual void SetRect(const C2Rect& rect, bool flag = false);
    virtual void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool flag = false);
    virtual void UpdateLayout();
    virtual void SetRectShared(const C2Rect& rect);
    virtual void Move(float dx, float dy);
    virtual void MoveTo(const C2Point& point, uint32_t alignment);
    virtual void SetArrayImage(const char16_t* /*text*/, int32_t /*first*/, int32_t /*second*/) {}
    virtual int32_t AddPage(const char16_t* /*title*/) { return -1; }
    virtual void AddToPage(int32_t /*page*/, C2UIElement* /*element*/) {}
    virtual void SetAnimatedIconImages(const char16_t* /*idle*/, const char16_t* /*rollover*/,
                                       const char16_t* /*pressed*/, const char16_t* /*overlay*/, int32_t /*frames*/,
                                       bool /*makeCompanion*/)
    {
    }
    virtual void SetIconImagesWithOverlay(const char16_t* /*idle*/, const char16_t* /*rollover*/,
                                          const char16_t* /*pressed*/, const char16_t* /*overlay*/,
                                          bool /*makeCompanion*/)
    {
    }
    virtual void SetAnimatedIconFrames(int32_t /*frames*/) {}
    virtual void SetIconImages(const char16_t* /*idle*/, const char16_t* /*rollover*/, const char16_t* /*pressed*/,
                               bool /*makeCompanion*/)
    {
    }
    // The idle, rollover and pressed images named stem + "_idle.tga" and so on;
    // with the selected flag also the overlay stem + "_in.tga".
    void SetIconImagesFromStem(const C2String& stem, bool withSelected = false);
    virtual void SetAnimatedImage(const char16_t* /*path*/, int32_t /*frames*/, bool /*makeCompanion*/) {}
    virtual void SetImage(const char16_t* /*path*/, bool /*makeCompanion*/) {}
    virtual void SetFont(uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight);
    virtual void SetAlignment(uint32_t flags) { m_nAlignment = flags; }
    virtual void SetSecondaryText(const char16_t* /*text*/) {}
    virtual const char16_t* GetText() { return nullptr; }
    virtual void SelectByKey(int32_t /*key*/) {}
    virtual void SetIndicatorValue(float /*value*/) {}
    virtual void SetText(const char16_t* /*text*/) {}
    virtual void SetTextNumber(const int32_t* /*number*/) {}
    virtual void SetTextFloat(const float* /*number*/) {}
    virtual void SetCheckValue(int32_t /*state*/) {}
    virtual void SetCheckLabel(const char16_t* /*text*/) {}
    virtual void SetCheckMode(bool /*mode*/) {}
    virtual void SetTertiaryText(const char16_t* /*text*/) {}
    virtual void ClearText() {}
    virtual void SetTooltip(uint32_t placementFlags, uint32_t anchorFlags, C2UIElement* anchor);
    virtual C2Point GetAnchorPoint(uint32_t flags);
    virtual void SetTooltipFont(uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight);
    virtual void ResetTooltip() {}
    virtual bool HitTest(const C2MouseParams* mouse);
    virtual void ShowDropHighlight();
    virtual void HideDropHighlight();
    virtual int32_t GetValue() { return m_nValue; }
    virtual void SetTextEx(const char16_t* /*text*/, bool /*atFront*/) {}

    // Tree and identity.
    void AttachToWindow(C2Window* window, uint32_t elementId);
    C2Window* GetWindow() const;
    void AddChild(C2UIElement* child);
    void RemoveChild(C2UIElement* child);
    // Takes every child found in the list (sorted by address) out in one pass
    // over the children: a long child list is not searched once per child.
    void RemoveChildren(const std::vector<C2UIElement*>& sorted);
    // Takes the element out of its parent's children and clears its children's
    // parent: the cascades walk these links, so both ends go together.
    void DetachFromTree();
    bool AddAttachedElement(C2UIElement* element);
    bool AddDragAlongElement(C2UIElement* element);
    void SetLinkedElement(C2UIElement* element) { m_pLinkedElement = element; }
    // Shares a hit mask whose use another element holds (the arrays' display
    // elements show the looks' masks); null for none.
    void SetSenseMap(C2SenseMap* map) { m_pSenseMap = map; }
    C2SenseMap* GetSenseMap() const { return m_pSenseMap; }
    bool IsMirrored() const { return m_bMirrored; }
    void SetDrawnByWindow(bool drawn) { m_bDrawnByWindow = drawn; }
    // The tooltip popup (a C2UIPopup) of the element or of its nearest parent that has one.
    C2UIElement* GetFirstChildUp() const;
    C2UIElement* GetChild(int32_t index) const;
    // (window id << 16) + control index, asked from the window's manager; 0 without a window.
    uint32_t GetKey() const;

    // Properties (numbers in UIProp).
    bool SetProperty(uint32_t id, float value, const char16_t* text, uint64_t intValue);
    bool GetProperty(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut);

    // Messages and handlers.
    void SetMessageHandler(EUIMsgType type, C2FunctorPostHF* functor);
    void SetPreHandler(EUIMsgType type, C2FunctorPreHF* functor);
    void SetDragDrop(C2FunctorDragDrop* functor, bool dragEnabled, bool dropEnabled);
    void DispatchMessage(C2MouseParams* mouse, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void DragCheck(C2MouseParams* mouse);
    void CollectDragVisuals(A2Array<C2UIElement*>& visuals, bool makeCopies);
    void CollectAttachedVisuals(A2Array<C2UIElement*>& visuals, bool makeCopies);
    void RequestSenseMap(const char16_t* imagePath);
    // The same with the path's name hash already taken.
    void RequestSenseMap(const char16_t* imagePath, uint32_t pathKey);
    void SetDropHighlightImage(const char16_t* imagePath);

    // Geometry and state.
    void SetPosition(float x, float y, uint32_t anchorFlags);
    void SetMirrored(bool mirrored);
    void MoveClipRect(float dx, float dy);
    void SetClipRect(const C2Rect& rect, bool on);
    void SetAnchorRecursive(uint32_t flags);
    C2Rect GetEffectiveClipRect() const;
    // The element's own clip rectangle on the screen, before its parents cut it.
    C2Rect OwnScreenClipRect() const;
    // While set, the element's effective clip is the given rectangle, for an
    // owner that draws many children in one pass without moving any clip or
    // window: it saves each child the walk up. Null ends it.
    void FreezeEffectiveClip(const C2Rect* clip) { m_pFrozenClip = clip; }
    bool IsClipped() const;
    void SetVisible(bool visible);
    void SetEnabled(bool enabled);
    bool IsEffectivelyVisible() const;
    bool IsEffectivelyEnabled() const;
    void SetTabPage(C2UIElement* page);
    void TakeInputFocus();
    void ReleaseInputFocus();
    void RefreshTree();
    C2FontHelper* GetFont();
    uint32_t GetDrawColour(uint32_t extraColour) const;

    // Applies a further transform after the element's own (row vectors): a
    // turned map turns what it draws around its centre.
    void MultiplyTransform(const D3DXMATRIX& transform) { m_DrawTransform = m_DrawTransform * transform; }

    // Frame work.
    void UpdateFrame(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous);
    void UpdateTooltip(bool force);
    void QueueText(float x, float y, uint32_t colour, const char16_t* text, float scale);

    // The rectangle hit testing and the anchor point use: the screen
    // rectangle, or what images and texts actually draw.
    virtual C2Rect GetHitRect() const;

    // Read access for the window, the manager and the tests.
    bool IsDragCopy() const { return m_bIsDragCopy; }
    int32_t GetClickReport() const { return m_nClickReport; }
    bool IsGamepadFocusable() const { return m_bGamepadFocusable; }
    void SetGamepadFocusable(bool focusable) { m_bGamepadFocusable = focusable; }
    bool IsNoWrap() const { return m_bNoWrap; }
    void SetNoWrap(bool noWrap) { m_bNoWrap = noWrap; }
    bool IsPopupDrawnInPlace() const { return m_bPopupDrawnInPlace; }
    void SetPopupDrawnInPlace(bool inPlace) { m_bPopupDrawnInPlace = inPlace; }
    C2UIElement* GetTooltip() const { return m_pTooltip; }
    void SetShadowColour(uint32_t colour) { m_nTextBackColour = colour; }
    uint32_t GetTooltipPlacement() const { return m_nTooltipPlacement; }
    uint32_t GetTooltipAnchor() const { return m_nTooltipAnchor; }
    C2UIElement* GetHighlightImage() const { return m_pHighlightImage; }
    uint32_t GetAdditiveColour() const { return m_nAdditiveColour; }
    float GetAutoHideTime() const { return m_fAutoHideTime; }
    // The alpha factor (property 99).
    float GetAlpha() const { return m_fAlpha; }
    const D3DXMATRIX& GetDrawTransform() const { return m_DrawTransform; }
    int32_t GetTextureId() const { return m_nTextureId; }
    uint32_t GetAnchorFlags() const { return m_nAnchorFlags; }
    uint32_t GetFontType() const { return m_nFontType; }
    uint32_t GetFontWeight() const { return m_nFontWeight; }
    void SetAnchorFlags(uint32_t flags) { m_nAnchorFlags = flags; }
    void SetDropHighlightOn(bool on) { m_bDropHighlightOn = on; }
    bool IsMouseEnabled() const { return m_bMouseEnabled; }
    uint32_t GetElementId() const { return m_nElementId; }
    int32_t GetKind() const { return m_nKind; }
    bool IsVisible() const { return m_bVisible; }
    bool IsEnabled() const { return m_bEnabled; }
    const C2Rect& GetLayoutRect() const { return m_LayoutRect; }
    const C2Rect& GetScreenRect() const { return m_ScreenRect; }
    C2UI* GetManager() const { return m_pManager; }
    // A font set before the element had a manager named no face: the new manager's face is taken.
    void SetManager(C2UI* manager);
    C2UIElement* GetParent() const { return m_pParent; }
    int32_t GetChildCount() const { return m_Children.GetCount(); }
    // By identity only: the pointer is compared, never followed.
    bool HasChild(const C2UIElement* child) const
    {
        for (int32_t i = 0; i < m_Children.GetCount(); ++i)
        {
            if (m_Children[i] == child)
                return true;
        }
        return false;
    }
    const A2Array<C2UIElement*>& GetDragAlongElements() const { return m_DragAlong.Elements(); }
    const A2Array<C2UIElement*>& GetAttachedElements() const { return m_Attached.Elements(); }
    // A page record names its tab as linked element: the page goes with its tab.
    C2UIElement* GetTabPage() const
    {
        return m_bTabPageLinked && m_pTabPageLink.Get() == nullptr ? nullptr : m_pTabPage.Get();
    }
    C2UIElement* GetLinkedElement() const { return m_pLinkedElement; }
    C2UIElement* GetCompanionElement() const { return m_pCompanion; }
    bool IsDrawnByWindow() const { return m_bDrawnByWindow; }
    int32_t GetDrawOrder() const { return m_nDrawOrder; }
    void SetDrawOrder(int32_t order)
    {
        // Windows keep their elements sorted by draw order between frames.
        if (order != m_nDrawOrder)
            CUIElementStore::NoteDrawOrderChange();
        m_nDrawOrder = order;
    }
    bool IsDragEnabled() const { return m_bDragEnabled; }
    bool IsDropEnabled() const { return m_bDropEnabled; }
    C2FunctorDragDrop* GetDragDrop() const { return m_pDragDrop; }
    bool HasPostHandler(EUIMsgType type) const { return m_PostHandlers.Contains(type); }
    bool HasPreHandler(EUIMsgType type) const { return m_PreHandlers.Contains(type); }

protected:
    uint32_t m_nElementId = 0;
    int32_t m_nKind = UIKIND_ELEMENT;
    bool m_bVisible = true;
    bool m_bEnabled = true;
    C2Rect m_LayoutRect{0, 0, 0, 0};
    C2Rect m_ScreenRect{0, 0, 0, 0};
    C2Rect m_ClipRect{0, 0, 1920, 1080};
    const C2Rect* m_pFrozenClip = nullptr; // not owned
    float m_fAlpha = 1.0f;
    CUIElementRef<C2UIElement> m_pTooltip; // owned C2UIPopup
    uint32_t m_nAnchorFlags = 17;
    bool m_bIsDragCopy = false;
    uint32_t m_nAlignment = 17;
    int32_t m_nValue = -1;
    int32_t m_nTextureId = 0;
    C2Window* m_pWindow = nullptr;
    C2UI* m_pManager = nullptr;
    A2Array<C2SenseMap*> m_SenseMaps;
    A2Array<int32_t> m_SenseMapUses;
    C2SenseMap* m_pSenseMap = nullptr;
    D3DXMATRIX m_DrawTransform;
    float m_fRenderMode = 0.0f; // goes out as the render item's texture offset
    float m_fDepth = 0.2f;
    bool m_bMouseInside = false;
    C2FontHelper* m_pFont = nullptr;
    uint64_t m_nFontGeneration = 0; // the main core's count of font helper deletions m_pFont is from
    uint32_t m_nFontSize = 0;
    uint32_t m_nFontFlags = 0;
    C2String m_FontName;
    uint32_t m_nFontType = UIFONT_NONE;
    uint64_t m_nFontKey = 0;
    uint32_t m_nFontWeight = 0;
    uint32_t m_nTextBackColour = 0xff000000u;
    int32_t m_nClickReport = 0;
    int32_t m_nClickReportValue = UIMSG_LEFT_CLICK;
    CUIElementRef<C2UIElement> m_pCompanion; // owned
    CUIElementRefList m_DragAlong;
    CUIElementRefList m_Attached;
    CUIElementRef<C2UIElement> m_pHighlightImage; // owned
    A2Array<C2UIElement*> m_Children;
    C2UIElement* m_pParent = nullptr;
    bool m_bDrawnByWindow = true;
    uint32_t m_nColour = 0x00ffffffu;
    uint32_t m_nForegroundColour = 0xffffffffu;
    uint32_t m_nSecondForegroundColour = 0;
    uint32_t m_nDisabledColour = 0xff7f7f7fu;
    uint32_t m_nDimmedColour = 0xff7f7f7fu;
    uint32_t m_nAdditiveColour = 0x7f7f7fu;
    bool m_bMarked = false;
    bool m_bInputFocus = false;
    bool m_bHitFlag = true;
    bool m_bMirrored = false;
    bool m_bMouseEnabled = true;
    float m_fAutoHideTime = FLT_MAX;
    float m_fRenderFactor = 1.0f;
    CUIElementRef<C2UIElement> m_pTabPage;
    // The tab of the page when the page was set, which the page goes with.
    CUIElementRef<C2UIElement> m_pTabPageLink;
    bool m_bTabPageLinked = false;
    CUIElementRef<C2UIElement> m_pLinkedElement;
    uint32_t m_nTooltipPlacement = 0;
    uint32_t m_nTooltipAnchor = 17;
    bool m_bGamepadFocusable = false;
    bool m_bNoWrap = false;
    bool m_bPopupDrawnInPlace = false;
    bool m_bClipping = false;
    bool m_bDrawnAsDragCopy = false;
    bool m_bDropHighlightOn = true;
    // Set by a HideDropHighlight that ran whole; anything that lights the
    // element or sets its additive colour clears it.
    bool m_bDropHighlightAtRest = false;
    int32_t m_nDrawOrder = 0;
    CUIHandlerTable<C2FunctorPreHF> m_PreHandlers;   // owned
    CUIHandlerTable<C2FunctorPostHF> m_PostHandlers; // owned
    C2FunctorDragDrop* m_pDragDrop = nullptr;           // owned
    bool m_bDragEnabled = false;
    bool m_bDropEnabled = false;

    // Hands a render item to the manager's frame record (deleted when there is none).
    void QueueItem(S2GUIRenderData* item);
    void RebuildTransform();
    // The area cut by the clip rectangle and the screen, for a render item; null when not clipped.
    bool MakeRenderClipRect(const C2Rect& area, C2Rect& clip) const;
    // Gives the item the element's scissor, if it has one.
    void ApplyRenderClip(S2GUIRenderData* item);
    C2UI* FindManager() const;

private:
    // The face of the font type, from the manager, and the key and helper of the font it makes.
    void ResolveFont();

    // The references that name this element; they are cleared when it is removed or freed.
    friend class CUIElementRefBase;
    CUIElementRefBase* m_pFirstReference = nullptr;

    void SetBaseProperty(uint32_t id, float value, const char16_t* text, uint64_t intValue);
    // The element's own colour under the disabled and dimmed colours, low 24 bits.
    uint32_t GetBaseDrawColour() const;
    // Visible, enabled and in an enabled window and page: takes the mouse and runs its timer.
    bool IsClickable() const;
    void UpdateMouse(C2MouseParams* mouse, const C2MouseParams* previous);
    bool InvokeDragDrop(EUIMsgType type, SDragDropInfo& info);
    static void CollectVisuals(const A2Array<C2UIElement*>& from, A2Array<C2UIElement*>& visuals, bool makeCopies);
    static void DeleteDragCopies(SDragDropInfo& info);
    void Drop(SDragDropInfo& info);
};

// An invisible element used as a hover or click area.
class C2UIDummy : public C2UIElement
{
public:
    C2UIDummy() { m_nKind = UIKIND_DUMMY; }
    bool GetPropertyEx(uint32_t, float*, char16_t*, int32_t, uint64_t*) override { return false; }
    bool SetPropertyEx(uint32_t, float, const char16_t*, uint64_t) override { return false; }
    void Update(float, const C2MouseParams*) override {}
    bool DrawContent() override;
};
