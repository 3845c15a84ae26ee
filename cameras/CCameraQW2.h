#pragma once
// The camera of the soldier following: keeps the tracked soldier in view;
// the player may still turn it, and any pan ends the tracking. Without a
// tracked soldier a strategy camera whose target rests above the ground.
#include "cameras/CCameraBase.h"

class CCameraQW2 : public CCameraBase
{
public:
    static constexpr int32_t kType = 8;
    // The eye-target distance at zoom 0: 1500 / sin(0.5711987).
    static constexpr float kFarDistance = 2774.49f;

    CCameraQW2();
    CCameraQW2(const CCameraBase& other);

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

    float Interpolate(float atZoom1, float atZoom0) const { return atZoom0 + (atZoom1 - atZoom0) * m_fZoom; }

    float m_fTargetHeight = 25.0f;
    float m_fDistanceAtZoom0 = 0.0f;
    float m_fUnused0 = 1.0f;
    float m_fUnused1 = 0.1f;
    float m_fLowestPitchAtZoom1 = 0.0f;
    float m_fLowestPitchAtZoom0 = -0.5711987f;
    float m_fHighestPitchAtZoom1 = 0.0f;
    float m_fHighestPitchAtZoom0 = -0.5711987f;
    float m_fFieldOfViewAtZoom1 = 0.7853982f;
    float m_fFieldOfViewAtZoom0 = 0.7853982f;
    float m_fPanSpeedAtZoom1 = 1.0f;
    float m_fPanSpeedAtZoom0 = 6.0f;

private:
    void SetDefaults();
    // Shifts eye and target so the target lands on the point, pitch limited.
    void PlaceTarget(bool smooth, const D3DXVECTOR3& point);
};
