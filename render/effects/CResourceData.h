#pragma once
// The look and sound resources that emitters name by node id: billboard
// textures and draw settings, mesh models, and sound files.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "render/effects/CPSNode.h"

#include <cstdint>

class CPSBillboardData : public CPSNode
{
public:
    static constexpr uint32_t kVersionRenderGroup = 58;
    static constexpr uint32_t kVersionGridLevel = 67;
    static constexpr uint32_t kVersionTargetAndAxis = 112;
    static constexpr uint32_t kVersionDepthTest = 703;

    explicit CPSBillboardData(CEffect* owner);
    bool Serialize(C2Archive& archive) override;
    // At least one texture, a tiling of at least one column and row, and no
    // more frames than a billboard may have.
    bool IsValid() const override;

    A2Array<C2String> m_TextureNames;
    int32_t m_nBlendKind = 0;     // 0 "Dust", 1 "Light", 2 "Multiply"
    int32_t m_nBillboardMode = 0; // 0-34
    uint32_t m_nColumns = 1;
    uint32_t m_nRows = 1;
    // 0 "BeforeAlphaBlendedModels", 1 "AfterAlphaBlendedModels", 2 "Decal".
    int32_t m_nRenderGroup = 1;
    int32_t m_nGridLevel = 0;
    D3DXVECTOR3 m_vTarget{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vAxis{0.0f, 0.0f, 0.0f};
    bool m_bDepthTest = true;
};

class CPSMeshData : public CPSNode
{
public:
    static constexpr uint32_t kVersionPlacement = 418;

    explicit CPSMeshData(CEffect* owner);
    bool Serialize(C2Archive& archive) override;
    // At least one model.
    bool IsValid() const override;

    A2Array<C2String> m_ModelNames;
    bool m_bGround = false;
    // "Default", "MoveOriented", "MoveAlignedSide", "MoveAlignedFace",
    // "TargetOriented", "AxisOriented", "Fixed", "AxisAlignedFace".
    int32_t m_nAlignment = 0;
    D3DXVECTOR3 m_vFirst{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vSecond{0.0f, 0.0f, 0.0f};
};

class CPSSoundData : public CPSNode
{
public:
    explicit CPSSoundData(CEffect* owner);
    bool Serialize(C2Archive& archive) override;
    // At least one file.
    bool IsValid() const override;

    // Relative to "Sounds\Effects\" of the base directory.
    A2Array<C2String> m_FileNames;
};
