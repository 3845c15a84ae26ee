#pragma once
// The skeleton walk that turns physics-driven bones into a pose buffer. It is
// a template so that the physics floor needs neither the models' bone tree nor
// their pose buffer: the main core instantiates it with its own types (a
// bone with m_matLocal, m_nBone and m_aChildren; a pose with nCount, bHalf and
// pMatrices of 48-byte float or 24-byte half-float 4x3 matrices).
#include "physics/C2PhysicsHandler.h"
#include "platform/D3DXMath.h"

#include <cstring>

template <class TBoneSet, class TBone>
void C2PhysicsHandler::ComposeBonePose(const TBone& bone, TBoneSet& pose, const C2PhysicsBoneMap& bones,
                                       const D3DXMATRIX& parent)
{
    D3DXMATRIX matrix;
    const int32_t index = bone.m_nBone;
    if (index >= 0 && bones.Contains(index) && bones.Get(index) != nullptr)
        matrix = *bones.Get(index);
    else
        D3DXMatrixMultiply(&matrix, &bone.m_matLocal, &parent);
    if (index >= 0 && index < pose.nCount && pose.pMatrices != nullptr)
    {
        const float rows[12] = {matrix._11, matrix._12, matrix._13, matrix._21, matrix._22, matrix._23,
                                matrix._31, matrix._32, matrix._33, matrix._41, matrix._42, matrix._43};
        if (pose.bHalf != 0)
        {
            uint16_t halves[12];
            D3DXFloat32To16Array(halves, rows, 12);
            std::memcpy(pose.pMatrices + static_cast<size_t>(index) * sizeof halves, halves, sizeof halves);
        }
        else
            std::memcpy(pose.pMatrices + static_cast<size_t>(index) * sizeof rows, rows, sizeof rows);
    }
    for (const TBone& child : bone.m_aChildren)
        ComposeBonePose(child, pose, bones, matrix);
}
