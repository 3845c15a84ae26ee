#pragma once
// A camera that flies through the level: keys move it along its own view,
// a middle-button drag turns it, the wheel raises and lowers it (with the
// right button held, it zooms the field of view instead).
#include "cameras/CCameraBase.h"

class CCameraFree : public CCameraBase
{
public:
    static constexpr int32_t kType = 3;

    CCameraFree();
    CCameraFree(const CCameraBase& other);

    void Update(float elapsedMs) override;
    void HandleKeys(float elapsedMs) override;
    void HandleMouse() override;
    void HandleScreenEdges(float /*elapsedMs*/) override {}
    void HandleWheel(int32_t steps) override;
    int32_t GetType() const override { return kType; }
    void SerializeExtra(C2Archive& archive) override;
    void ApplyOrientation() override;
    void Rotate(const D3DXVECTOR2& delta) override;
    bool Pan(const D3DXVECTOR2& amount) override;
    // Moves eye and target by the vector (twice that while fast move is on).
    void Translate(const D3DXVECTOR3& vector);

    bool m_bDragging = false;
    D3DXVECTOR2 m_vSavedCursor{0.0f, 0.0f};
};
