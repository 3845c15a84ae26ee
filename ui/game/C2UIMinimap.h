#pragma once
// A part of the level shown as a map: the map picture, points of interest
// drawn as small upright icons and the explored area. A rectangle of the
// world (a view centre and a half extent) is mapped onto the element, and
// the whole picture may be turned around the element's centre. One display
// image per icon array is moved and drawn once per point, so the number of
// elements stays fixed however many points there are.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2Rect.h"
#include "platform/D3DXMath.h"
#include "ui/C2UIElement.h"
#include "ui/CPoiData.h"

#include <cstdint>

class C2UIImage;
class C2UIImage_Array;
class UI_AnimatedImage_Array;

class C2UIMinimap : public C2UIElement
{
public:
    static constexpr int32_t kPlainIconSize = 24;
    static constexpr int32_t kAnimatedIconSize = 50;
    static constexpr int32_t kAnimatedFrames = 20;

    C2UIMinimap();
    ~C2UIMinimap() override;

    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    bool DrawContent() override;
    void OnAttach() override;
    void OnLayout(const C2Rect& rect) override;
    using C2UIElement::SetRect;
    // Also rebuilds the points of the map description and clips to the rectangle.
    void SetRect(const C2Rect& rect, bool flag = false) override;

    void SetMapImage(const char16_t* path);
    void AddPoiIcon(uint32_t type, const C2String& iconPath);
    // A type registered here is drawn animated, at 50 x 50.
    void CreatePoiLayer(uint32_t type, const C2String& iconPath);

    void SetViewCenter(float x, float y) { m_ViewCentre = D3DXVECTOR2(x, y); }
    void SetViewHalfExtent(float x, float y) { m_ViewHalfExtent = D3DXVECTOR2(x, y); }
    void SetRotation(float angle) { m_fRotation = angle; }
    void SetHeroDirection(float x, float y) { m_HeroDirection = D3DXVECTOR2(x, y); }
    void SetMapImageWorldRect(float x0, float y0, float x1, float y1)
    {
        m_MapImageWorldRect[0] = x0;
        m_MapImageWorldRect[1] = y0;
        m_MapImageWorldRect[2] = x1;
        m_MapImageWorldRect[3] = y1;
    }
    void SetMapOpacity(float alpha);

    // A screen point to the world; rotation is not applied.
    void MapToWorld(D3DXVECTOR2& point) const;
    // The 24 x 24 icon rectangle, in the window's layout space, centred on a world point.
    void WorldToMap(const D3DXVECTOR2& worldPoint, C2Rect& rect) const;

    A2Array<CPoiData>& GetDynamicPois() { return m_DynamicPois; }
    const A2Array<CPoiData>& GetStaticPois() const { return m_StaticPois; }
    C2UIImage* GetMapImage() const { return m_pMapImage; }
    C2UIImage_Array* GetIconArray() const { return m_pIconArray; }
    UI_AnimatedImage_Array* GetAnimatedIconArray() const { return m_pAnimatedIconArray; }
    const A2Map<uint32_t, uint32_t>& GetIconKeys() const { return m_IconKeys; }
    const A2Map<uint32_t, uint32_t>& GetAnimatedIconKeys() const { return m_AnimatedIconKeys; }
    const D3DXVECTOR2& GetViewCenter() const { return m_ViewCentre; }
    const D3DXVECTOR2& GetViewHalfExtent() const { return m_ViewHalfExtent; }
    float GetRotation() const { return m_fRotation; }

private:
    // The conversions divide by the element's size and the half extent.
    bool HasArea() const;
    void RebuildStaticPois();
    void RegisterTypes(const A2Array<CPoiData>& points);
    // A child the minimap stands for: same manager, window and id.
    void Adopt(C2UIElement* child);
    template <class T> void Forget(CUIElementRef<T>& child)
    {
        T* gone = child.Get();
        if (gone == nullptr)
            return;
        child = nullptr;
        RemoveChild(gone);
        delete gone;
    }
    // What every point of one draw shares: the element and view geometry, the
    // turn, the icon sizes on the screen, the window's place and the mouse.
    struct SDrawFrame
    {
        float left = 0.0f, top = 0.0f, centreX = 0.0f, centreY = 0.0f;
        float viewLeft = 0.0f, viewTop = 0.0f, scaleX = 0.0f, scaleY = 0.0f;
        float width = 0.0f, height = 0.0f;
        int32_t windowX = 0, windowY = 0;
        C2Rect plainIcon, animatedIcon;
        D3DXMATRIX rotation;
        bool turned = false;
        D3DXVECTOR2 mouse{0.0f, 0.0f};
    };
    SDrawFrame MakeDrawFrame() const;
    static C2Rect ScreenIcon(int32_t size);
    // The icon rectangle in the window's layout space, centred on a screen point.
    static C2Rect PlaceIcon(float sx, float sy, const C2Rect& screenIcon, const SDrawFrame& frame);
    // Draws one point; a tooltip match replaces the text.
    void DrawPoint(const CPoiData& point, const SDrawFrame& frame, C2String& tooltip);
    void QueueMinimapRecord();
    // The icon arrays' clips held for one drawing pass, let go at its end.
    struct SFrozenIconClips
    {
        explicit SFrozenIconClips(C2UIMinimap& minimap);
        ~SFrozenIconClips();
        SFrozenIconClips(const SFrozenIconClips&) = delete;
        SFrozenIconClips& operator=(const SFrozenIconClips&) = delete;

        struct SFrozen
        {
            CUIElementRef<C2UIElement> element;
            C2Rect clip;
        };
        SFrozen elements[3];
        int32_t count = 0;
    };

    CUIElementRef<C2UIImage> m_pMapImage; // owned, also a child
    D3DXVECTOR2 m_ViewHalfExtent{250.0f, 250.0f};
    float m_fRotation = 0.0f;
    CUIElementRef<C2UIImage_Array> m_pIconArray;                  // owned, also a child
    CUIElementRef<UI_AnimatedImage_Array> m_pAnimatedIconArray;   // owned, also a child
    A2Map<uint32_t, uint32_t> m_IconKeys;         // type -> HashName of its icon path
    A2Map<uint32_t, uint32_t> m_AnimatedIconKeys; // the same for the animated array
    A2Array<CPoiData> m_StaticPois;
    A2Array<CPoiData> m_DynamicPois;
    D3DXVECTOR2 m_ViewCentre{0.0f, 0.0f};
    D3DXVECTOR2 m_HeroDirection{0.0f, 0.0f};
    float m_MapImageWorldRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};
