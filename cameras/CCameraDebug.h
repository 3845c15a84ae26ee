#pragma once
// A developer's camera orbiting either the controlled hero (follow mode, the
// keys walk the hero) or a point that the keys move over the ground.
#include "cameras/CCameraBase.h"

class CCameraDebug : public CCameraBase
{
public:
    static constexpr int32_t kType = 14;
    // The middle-button look stops just short of straight up and down.
    static constexpr float kPitchLimit = 1.5676548f;

    CCameraDebug();
    CCameraDebug(const CCameraBase& other);

    void Update(float elapsedMs) override;
    void HandleKeys(float elapsedMs) override;
    void HandleMouse() override;
    int32_t GetType() const override { return kType; }
    void SerializeExtra(C2Archive& /*archive*/) override {}
    void ApplyOrientation() override {}

    // Switched by the developer tools through the manager.
    void SetFollowHero(bool follow) { m_bFollowHero = follow; }
    bool IsFollowingHero() const { return m_bFollowHero; }
    float GetHeightOffset() const { return m_fHeightOffset; }
    const D3DXVECTOR3& GetAnchor() const { return m_vAnchor; }

private:
    // How far the height offset may go below the orbit point: half the hero's
    // height while following one, else the free point's lift.
    float LowestHeightOffset() const;
    void SetAnchorOnGround(const D3DXVECTOR3& point);

    bool m_bFollowHero = true;
    float m_fHeightOffset = 0.0f;
    D3DXVECTOR3 m_vAnchor{0.0f, 0.0f, 0.0f};
};
