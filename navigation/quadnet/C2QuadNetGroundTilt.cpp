#include "navigation/quadnet/C2QuadNet.h"

void C2QuadNet::GetGroundTilt(D3DXMATRIX& out, const D3DXVECTOR3&, const D3DXVECTOR3&, const D3DXVECTOR3&) const
{
    D3DXMatrixIdentity(&out);
}
