#pragma once
// The camera of the main-menu scene: a classic camera with a fixed heading
// range, its own map bounds, a floor it never sinks below and edge scrolling
// that waits until the cursor has rested at the edge.
#include "cameras/CCameraClassic.h"

class CCameraCampaign : public CCameraClassic
{
public:
    static constexpr int32_t kType = 6;
    // The cursor must rest this long at an edge before the camera scrolls.
    static constexpr float kEdgeDelayMs = 300.0f;

    CCameraCampaign();
    CCameraCampaign(const CCameraBase& other);

    void Update(float elapsedMs) override;
    void HandleKeys(float elapsedMs) override;
    void HandleMouse() override;
    void HandleScreenEdges(float elapsedMs) override;
    void MoveTarget(bool smooth, const D3DXVECTOR3& point) override;
    D3DXVECTOR2 GetBoundsMin() const override { return m_vBoundsMin; }
    D3DXVECTOR2 GetBoundsMax() const override { return m_vBoundsMax; }
    int32_t GetType() const override { return kType; }
    bool SupportsIntelligentZoom() const override { return false; }
    void SerializeExtra(C2Archive& archive) override;
    void Rotate(const D3DXVECTOR2& delta) override;
    float ZoomParameter() const override { return m_fZoom; }

    void SetBounds(const D3DXVECTOR2& boundsMin, const D3DXVECTOR2& boundsMax);

    float m_fEdgeTimer = 0.0f;
    D3DXVECTOR2 m_vBoundsMin{-8000.0f, -8000.0f};
    D3DXVECTOR2 m_vBoundsMax{8000.0f, 8000.0f};

private:
    void SetDefaults();
    // The level's camera floor; the smallest positive float when the level has none.
    static float CameraFloor();
};
