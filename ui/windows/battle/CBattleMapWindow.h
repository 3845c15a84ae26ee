#pragma once
// The full-screen map (window 24): the whole level turned to its map
// orientation, with every point of interest and the quest places.
#include "platform/D3DXMath.h"
#include "ui/C2Window.h"
#include "ui/windows/battle/CBattleMapBase.h"

#include <cstdint>

class C2UIMinimap;

class CBattleMapWindow : public C2Window, public CBattleMapBase
{
public:
    static constexpr uint32_t kMap = 0;

    CBattleMapWindow(C2UI* manager, uint32_t windowId);
    ~CBattleMapWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    // Not bound to any control: a screen point on the map to the world.
    void ScreenToWorld(D3DXVECTOR2& point) const;

    C2UIMinimap* GetMinimap() const { return m_pMinimap; }

private:
    C2UIMinimap* m_pMinimap = nullptr; // owned by the element list
};
