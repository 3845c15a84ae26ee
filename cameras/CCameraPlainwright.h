#pragma once
// The terrain editor's camera: orbits its target at a fixed 100 units and
// dollies instead of zooming; the zoom only scales its mouse steps.
#include "cameras/CCameraBase.h"

class CCameraPlainwright : public CCameraBase
{
public:
    static constexpr int32_t kType = 1;
    static constexpr float kDistance = 100.0f;

    CCameraPlainwright();
    CCameraPlainwright(const CCameraBase& other);

    void Update(float elapsedMs) override;
    void HandleKeys(float elapsedMs) override;
    void HandleMouse() override;
    void HandleScreenEdges(float /*elapsedMs*/) override {}
    int32_t GetType() const override { return kType; }
    void SerializeExtra(C2Archive& /*archive*/) override {}
    void ApplyOrientation() override;
};
