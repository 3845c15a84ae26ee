#pragma once
// The textures and draw settings of billboard particles, built by the effect
// from its description node, and the frame table that turns a texture-frame
// value into a texture and a tile.
#include "foundation/A2Array.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class CEffect;
class CGFXTexture2D;
class CPSBillboardData;

class CPSBillboard
{
public:
    // A billboard with more frames than this is refused (no runtime object),
    // so that a corrupt tiling cannot size the frame table without bound.
    static constexpr uint64_t kMaxFrames = 1048576;
    // Grid levels 0-5: 1 to 32 cells per side.
    static constexpr int32_t kMaxGridLevel = 5;

    // One frame: a tile of one texture.
    struct STiledTexData
    {
        int32_t nTexture = 0;
        D3DXVECTOR2 vScale{1.0f, 1.0f};
        D3DXVECTOR2 vOffset{0.0f, 0.0f};
    };

    // What GetFrame answers.
    struct SFrame
    {
        CGFXTexture2D* pTexture = nullptr;
        D3DXVECTOR2 vScale{1.0f, 1.0f};
        D3DXVECTOR2 vOffset{0.0f, 0.0f};
        int32_t nIndex = 0;
    };

    explicit CPSBillboard(CEffect* effect) : m_pEffect(effect) {}
    virtual ~CPSBillboard() = default;
    CPSBillboard(const CPSBillboard&) = delete;
    CPSBillboard& operator=(const CPSBillboard&) = delete;

    // The frame count of a tiling over some textures, in 64 bits.
    static uint64_t CountFrames(uint64_t textures, uint32_t columns, uint32_t rows)
    {
        return textures * columns * rows;
    }
    // False when the description's tiling could give more than kMaxFrames
    // frames (counted over its names): the effect then builds no runtime object.
    static bool IsWithinLimits(const CPSBillboardData& data);

    // Loads the textures from the effect's folder (a name that fails is
    // skipped, so later textures move down one index), copies the settings
    // (the grid level clamped to 0-5) and rebuilds the frame table. False,
    // with nothing built, when the frame count is over the limit.
    bool Create(const CPSBillboardData& data);
    // The texture and tile of a texture-frame value: the integer part of
    // n x max(value, 0), modulo n. False (no texture) without textures.
    bool GetFrame(float value, SFrame& out) const;

    CEffect* GetEffect() const { return m_pEffect; }
    const A2Array<CGFXTexture2D*>& GetTextures() const { return m_textures; }
    const A2Array<STiledTexData>& GetFrames() const { return m_frames; }

    uint32_t m_nBlendKind = 0;
    uint32_t m_nBillboardMode = 0;
    uint32_t m_nRows = 1;
    uint32_t m_nColumns = 1;
    int32_t m_nRenderGroup = 1;
    int32_t m_nGridLevel = 0;
    D3DXVECTOR3 m_vTarget{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vAxis{0.0f, 0.0f, 0.0f};
    bool m_bDepthTest = true;

private:
    void BuildFrameTable();

    CEffect* m_pEffect;
    // The texture loader owns them.
    A2Array<CGFXTexture2D*> m_textures;
    A2Array<STiledTexData> m_frames;
};
