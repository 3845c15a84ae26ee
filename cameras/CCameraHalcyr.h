#pragma once
// The battle camera: looks down at the controlled hero, or at an actor a
// script names, from a heading the player turns; the zoom picks pitch,
// distance and field of view between two sets of tuning values.
#include "cameras/CCameraBase.h"
#include "foundation/SIDHolder.h"

class CCameraHalcyr : public CCameraBase
{
public:
    static constexpr int32_t kType = 12;
    // Follow factor of the scripts' smoothed camera work; 2 shows the view at once.
    static constexpr float kScriptFollowFactor = 1.001f;

    CCameraHalcyr();
    CCameraHalcyr(const CCameraBase& other);

    void Update(float elapsedMs) override;
    void HandleKeys(float elapsedMs) override;
    int32_t GetType() const override { return kType; }
    bool SupportsIntelligentZoom() const override { return true; }
    void SerializeExtra(C2Archive& archive) override;
    void ApplyOrientation() override;
    void Rotate(const D3DXVECTOR2& delta) override;
    bool Pan(const D3DXVECTOR2& amount) override;

    void SetScriptFollowMode(bool on);

    float m_fPitchAtZoom1 = 0.0f;
    float m_fPitchAtZoom0 = 0.0f;
    float m_fDistanceAtZoom1 = 0.0f;
    float m_fDistanceAtZoom0 = 0.0f;
    float m_fFieldOfViewAtZoom1 = 0.0f;
    float m_fFieldOfViewAtZoom0 = 0.0f;
    D3DXVECTOR3 m_vTargetOffset{0.0f, 0.0f, 0.0f};
    SIDHolder m_FollowedActor;

private:
    void ReadConstants();
};
