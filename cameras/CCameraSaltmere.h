#pragma once
// The hero camera: follows the hero closely below zoom 0.9 and above it
// switches to a steep overview that the screen edges scroll.
#include "cameras/CCameraBase.h"

class CCameraSaltmere : public CCameraBase
{
public:
    static constexpr int32_t kType = 13;
    static constexpr float kOverviewZoom = 0.9f;

    CCameraSaltmere();
    CCameraSaltmere(const CCameraBase& other);

    void Update(float elapsedMs) override;
    void HandleKeys(float elapsedMs) override;
    void HandleMouse() override;
    void HandleScreenEdges(float elapsedMs) override;
    int32_t GetType() const override { return kType; }
    bool SupportsIntelligentZoom() const override { return true; }
    void SerializeExtra(C2Archive& archive) override;
    void ApplyOrientation() override;
    void Rotate(const D3DXVECTOR2& delta) override;
    bool Pan(const D3DXVECTOR2& amount) override;

    // The close distance at the given shown zoom, the overview distance likewise.
    float CloseDistance(float zoom) const;
    static float OverviewDistance(float zoom);
    static bool WasOverview() { return s_bOverview; }

    float m_fCloseDistanceAt09 = 200.0f;
    float m_fCloseDistanceAt0 = 30.0f;
    float m_fLowestClosePitchAt1 = -1.0471976f;
    float m_fLowestClosePitchAt0 = -1.0471976f;
    float m_fHighestClosePitchAt1 = -0.1745329f;
    float m_fHighestClosePitchAt0 = 1.0471976f;
    float m_fOverviewDistanceAt09 = 200.0f;
    float m_fOverviewDistanceAt1 = 400.0f;
    float m_fHeroHeight = 0.0f;
    D3DXVECTOR3 m_vPanOffset{0.0f, 0.0f, 0.0f};

private:
    // Whether the last orientation step of any instance was in the overview mode.
    static bool s_bOverview;
};
