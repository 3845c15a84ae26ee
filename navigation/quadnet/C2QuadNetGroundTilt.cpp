#include "navigation/quadnet/C2QuadNet.h"

#include <cmath>

// The tilt is given in the object's own frame, where the model faces -y and
// its +x is the side to the left of the facing: callers apply it before the
// rotation that turns the model onto its facing (tilt x rotation x translation).
void C2QuadNet::GetGroundTilt(D3DXMATRIX& out, const D3DXVECTOR3& position, const D3DXVECTOR3& direction,
                              const D3DXVECTOR3& size) const
{
    D3DXMatrixIdentity(&out);
    const float halfAlong = size.x * 0.5f;
    const float halfAcross = size.y * 0.5f;
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // NaN fails every comparison: such input keeps the identity too.
    if (!(halfAlong > 0.0f) || !(halfAcross > 0.0f) || !(length > 0.0f) || !std::isfinite(halfAlong) ||
        !std::isfinite(halfAcross) || !std::isfinite(length))
        return;
    const float fx = direction.x / length;
    const float fy = direction.y / length;
    // The side that the model's +x turns onto.
    const float sx = -fy;
    const float sy = fx;

    const float front = GetHeightAt(kAnySubNet, position.x + fx * halfAlong, position.y + fy * halfAlong);
    const float back = GetHeightAt(kAnySubNet, position.x - fx * halfAlong, position.y - fy * halfAlong);
    const float left = GetHeightAt(kAnySubNet, position.x + sx * halfAcross, position.y + sy * halfAcross);
    const float right = GetHeightAt(kAnySubNet, position.x - sx * halfAcross, position.y - sy * halfAcross);
    const float pitch = std::atan2(front - back, 2.0f * halfAlong);
    const float roll = std::atan2(left - right, 2.0f * halfAcross);
    if (!std::isfinite(pitch) || !std::isfinite(roll))
        return;

    // The model's facing (-y) and side (+x) tilted by the two angles, then made
    // an orthonormal frame with the surface normal.
    const D3DXVECTOR3 facing(0.0f, -std::cos(pitch), std::sin(pitch));
    const D3DXVECTOR3 side(std::cos(roll), 0.0f, std::sin(roll));
    D3DXVECTOR3 normal;
    D3DXVec3Cross(&normal, &facing, &side);
    D3DXVec3Normalize(&normal, &normal);
    D3DXVECTOR3 across;
    D3DXVec3Cross(&across, &normal, &facing);
    D3DXVec3Normalize(&across, &across);

    // Row vectors: each row is the image of one model axis.
    out._11 = across.x;
    out._12 = across.y;
    out._13 = across.z;
    out._21 = -facing.x;
    out._22 = -facing.y;
    out._23 = -facing.z;
    out._31 = normal.x;
    out._32 = normal.y;
    out._33 = normal.z;
}
