#pragma once
// The map view: looks straight down from 100 over its target with an
// orthographic projection whose extent grows with the eye's height.
#include "cameras/CCameraBase.h"

class CCameraOrtho : public CCameraBase
{
public:
    static constexpr int32_t kType = 5;

    CCameraOrtho();
    CCameraOrtho(const CCameraBase& other);

    void Update(float elapsedMs) override;
    void HandleKeys(float elapsedMs) override;
    void HandleMouse() override;
    void HandleScreenEdges(float /*elapsedMs*/) override {}
    int32_t GetType() const override { return kType; }
    void SerializeExtra(C2Archive& /*archive*/) override {}
    void ApplyOrientation() override {}
};
