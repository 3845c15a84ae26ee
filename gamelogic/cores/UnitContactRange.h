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
