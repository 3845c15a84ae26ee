#pragma once
// The geometric half of the contact test between two soldiers, shared by the
// contact resolution and by the separation pass, which asks it first so that
// pairs standing apart cost no more than this.
#include "platform/D3DXMath.h"

class CSoldier;

// Whether a and b stand within contact range and overlap by more than the
// smallest overlap that counts. d is a's position less b's (2D) and lengthSq
// its squared length; both are set whatever the answer.
bool UnitsOverlapForContact(CSoldier* a, CSoldier* b, D3DXVECTOR2& d, float& lengthSq);

// Two units farther apart than this never touch; an overlap must pass the
// second to count.
inline constexpr float kContactRangeSq = 250000.0f;
inline constexpr float kMinimumContactOverlap = 0.03f;

// The same test on plain numbers: d's components (a's position less b's) and
// the two radii (each one's radius towards the other). The separation pass
// runs it on its side-by-side copies of the soldiers; UnitsOverlapForContact
// is this test on the soldiers themselves.
inline bool CirclesOverlapForContact(float dx, float dy, float radiusA, float radiusB, float multiplier)
{
    const float lengthSq = dx * dx + dy * dy;
    if (lengthSq > kContactRangeSq)
        return false;
    const float r = multiplier * (radiusA + radiusB);
    return !(r * r - lengthSq <= kMinimumContactOverlap);
}
