#pragma once
// The model viewer's camera: orbits its target at a distance the zoom sets,
// steered by the content tools' Alt and left-button drags.
#include "cameras/CCameraBase.h"

class CCameraFormulix : public CCameraBase
{
public:
    static constexpr int32_t kType = 0;
    // Plus or minus 84.27 degrees.
    static constexpr float kPitchLimit = 1.4707963f;

    CCameraFormulix();
    CCameraFormulix(const CCameraBase& other);

    void Update(float elapsedMs) override;
    void HandleKeys(float elapsedMs) override;
    void HandleMouse() override;
    void HandleScreenEdges(float /*elapsedMs*/) override {}
    int32_t GetType() const override { return kType; }
    void SerializeExtra(C2Archive& /*archive*/) override {}
    void ApplyOrientation() override;
};
