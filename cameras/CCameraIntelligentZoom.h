#pragma once
// A short close look along the mouse ray: from the current eye the view turns
// through the cursor and narrows to 9 degrees. The manager stores the camera
// it replaces and brings it back when this one ends itself (a held control
// key, a wheel step, the cursor at a screen edge).
#include "cameras/CCameraBase.h"
#include "foundation/C2Archive.h"

class CCameraIntelligentZoom : public CCameraBase
{
public:
    static constexpr int32_t kType = 9;
    static constexpr float kFieldOfView = 0.15707964f;

    CCameraIntelligentZoom();
    CCameraIntelligentZoom(const CCameraBase& other);

    void Update(float elapsedMs) override;
    void HandleKeys(float elapsedMs) override;
    void HandleMouse() override {}
    void HandleScreenEdges(float elapsedMs) override;
    void HandleWheel(int32_t steps) override;
    int32_t GetType() const override { return kType; }
    void SerializeExtra(C2Archive& /*archive*/) override {}
    void ApplyOrientation() override {}

private:
    // Created and destroyed with the camera; nothing reads or writes it.
    C2Archive m_Archive;
};
