#pragma once
// The corner minimap (window 11): the controlled hero in the centre, the
// points of interest around him, the area's name and three zoom steps.
#include "platform/D3DXMath.h"
#include "ui/C2Window.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/CBattleMapBase.h"

#include <cstdint>

class C2UIMinimap;

class C2BattleMinimap : public C2Window, public CBattleMapBase
{
public:
    static constexpr uint32_t kMap = 0;
    static constexpr uint32_t kFrame = 1;
    static constexpr uint32_t kAreaName = 2;
    static constexpr uint32_t kZoomIn = 3;
    static constexpr uint32_t kZoomOut = 4;
    static constexpr uint32_t kSideText = 5;

    C2BattleMinimap(C2UI* manager, uint32_t windowId);
    ~C2BattleMinimap() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    // Steps the view between 300, 450 and 600 world units each way.
    void OnZoomButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    // Not bound to any control: clicking the minimap does not move the hero.
    // A screen point inside the map to the world, over the net's widened bounds.
    bool ScreenToWorld(const D3DXVECTOR2& screen, D3DXVECTOR2& world) const;
    // Sends the controlled soldier to a world point.
    void MoveHeroTo(const D3DXVECTOR2& world) const;

    C2UIMinimap* GetMinimap() const { return m_pMinimap; }
    bool IsAreaNameShown() const { return m_bAreaNameShown; }

private:
    C2UIMinimap* m_pMinimap = nullptr; // owned by the element list
    bool m_bAreaNameShown = false;
};
