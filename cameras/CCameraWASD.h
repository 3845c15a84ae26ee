#pragma once
// A camera that walks at head height over the ground with a slight bob;
// the keys walk and turn it, the mouse looks around.
#include "cameras/CCameraBase.h"

class CCameraWASD : public CCameraBase
{
public:
    static constexpr int32_t kType = 4;
    static constexpr float kHeadHeight = 24.0f;
    // Where the mouse look puts the cursor back every frame.
    static constexpr float kCentreX = 640.0f;
    static constexpr float kCentreY = 480.0f;

    CCameraWASD();
    CCameraWASD(const CCameraBase& other);

    void Update(float elapsedMs) override;
    void HandleKeys(float elapsedMs) override;
    void HandleMouse() override;
    void HandleScreenEdges(float /*elapsedMs*/) override {}
    int32_t GetType() const override { return kType; }
    void SerializeExtra(C2Archive& /*archive*/) override {}
    void ApplyOrientation() override;

private:
    // Moves eye and target over the ground; the view leans while strafing.
    void Walk(float side, float forward);
};
