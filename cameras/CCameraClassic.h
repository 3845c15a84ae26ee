#pragma once
// The strategy-map camera: flies at a zoom-dependent height over the ground,
// pans with keys and the screen edges, turns with keys and a middle-button
// drag. The manager's first camera.
#include "cameras/CCameraBase.h"

class CCameraClassic : public CCameraBase
{
public:
    static constexpr int32_t kType = 2;
    // Pan per millisecond of a held key (the float nearest 0.6 below it).
    static constexpr float kKeyPan = 0.59999996f;

    CCameraClassic();
    CCameraClassic(const CCameraBase& other);

    void Update(float elapsedMs) override;
    void HandleKeys(float elapsedMs) override;
    void HandleMouse() override;
    void HandleScreenEdges(float elapsedMs) override;
    void MoveTarget(bool smooth, const D3DXVECTOR3& point) override;
    int32_t GetType() const override { return kType; }
    bool SupportsIntelligentZoom() const override { return true; }
    void SerializeExtra(C2Archive& archive) override;
    void ApplyOrientation() override;
    void Rotate(const D3DXVECTOR2& delta) override;
    bool Pan(const D3DXVECTOR2& amount) override;

    // The zoom parameter t of the shown zoom: 1 - (1 - z)^1.8 here.
    virtual float ZoomParameter() const;
    // value at zoom 0 + (value at zoom 1 - value at zoom 0) x t.
    float Interpolate(float atZoom1, float atZoom0) const;

    float m_fHeightAtZoom1 = 20.0f;
    float m_fHeightAtZoom0 = 1500.0f;
    float m_fGroundFactorAtZoom1 = 1.0f; // stored; only the campaign camera reads them
    float m_fGroundFactorAtZoom0 = 0.1f;
    float m_fLowestPitchAtZoom1 = -0.5235988f;
    float m_fLowestPitchAtZoom0 = -1.0471976f;
    float m_fHighestPitchAtZoom1 = 0.7853982f;
    float m_fHighestPitchAtZoom0 = 0.3141593f;
    float m_fFieldOfViewAtZoom1 = 0.7853982f;
    float m_fFieldOfViewAtZoom0 = 0.7853982f;
    float m_fPanSpeedAtZoom1 = 0.5f;
    float m_fPanSpeedAtZoom0 = 4.0f;
    bool m_bDragging = false;
    D3DXVECTOR2 m_vSavedCursor{0.0f, 0.0f};

protected:
    // Steps 1 to 3 of the update: zoom steps, direction, field of view; returns the direction.
    D3DXVECTOR3 BeginUpdate();
    // Places eye and target so that the eye sits the given height's distance behind the point.
    void PlaceBehind(const D3DXVECTOR3& point, float height, bool smooth);
    void HandleKeysUpTo(float elapsedMs, int32_t lastKey);
};
