#pragma once
// The clip frustum of the frame (six planes a, b, c, d, inside where
// a·x + b·y + c·z + d > 0) and the placed box tested against it.
#include "platform/D3DXMath.h"

struct S2FrustumPlane
{
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
};

// Left, right, bottom, top, near, far planes of the view-projection matrix (clip z from 0 to 1).
void SetFrustumFromMatrix(const D3DXMATRIX& viewProjection);
const S2FrustumPlane* GetFrustumPlanes();

class C2ClipBox
{
public:
    // The eight corners of the box (centre, size) placed by the matrix; the flag is kept for the callers that pass it.
    void SetBox(const D3DXVECTOR3& center, const D3DXVECTOR3& size, bool flag, const D3DXMATRIX& matrix);
    // Visible unless all eight corners lie outside one plane of the frustum.
    bool IsVisible() const;
    const D3DXVECTOR3* GetCorners() const { return m_avCorners; }

private:
    D3DXVECTOR3 m_avCorners[8];
};
