#include "render/effects/CPSBillboard.h"

#include "foundation/PathUtils.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/effects/CEffect.h"
#include "render/effects/CResourceData.h"

#include <algorithm>
#include <cmath>

bool CPSBillboard::IsWithinLimits(const CPSBillboardData& data)
{
    const uint64_t names = static_cast<uint64_t>(std::max(data.m_TextureNames.GetCount(), 0));
    // Each factor is below 2^32, so the product of the tiling fits; the
    // texture count is checked against the room that leaves.
    const uint64_t tiles = static_cast<uint64_t>(data.m_nColumns) * data.m_nRows;
    return tiles == 0 || names <= kMaxFrames / tiles;
}

bool CPSBillboard::Create(const CPSBillboardData& data)
{
    m_textures.Clear();
    m_frames.Clear();
    if (!IsWithinLimits(data))
        return false;
    C2TextureLoader* loader = C2TextureLoader::GetInstance();
    const C2String folder = m_pEffect ? m_pEffect->GetFolder() : C2String();
    for (const C2String& name : data.m_TextureNames)
    {
        CGFXTexture2D* texture = nullptr;
        // A name that does not load is skipped: the later textures move down
        // one index. Names come from effect files: none may leave the game's folders.
        if (IsSafeGamePath(name) && loader->LoadTexture2D(folder + name, &texture, true) >= 0 && texture != nullptr)
            m_textures.Add(texture);
    }
    m_nBlendKind = static_cast<uint32_t>(data.m_nBlendKind);
    m_nBillboardMode = static_cast<uint32_t>(data.m_nBillboardMode);
    m_nColumns = data.m_nColumns;
    m_nRows = data.m_nRows;
    m_nRenderGroup = data.m_nRenderGroup;
    // Only six grids exist.
    m_nGridLevel = std::clamp(data.m_nGridLevel, 0, kMaxGridLevel);
    m_vTarget = data.m_vTarget;
    m_vAxis = data.m_vAxis;
    m_bDepthTest = data.m_bDepthTest;
    BuildFrameTable();
    return true;
}

void CPSBillboard::BuildFrameTable()
{
    m_frames.Clear();
    const uint64_t tiles = static_cast<uint64_t>(m_nColumns) * m_nRows;
    const uint64_t count = CountFrames(static_cast<uint64_t>(m_textures.GetCount()), m_nColumns, m_nRows);
    if (tiles == 0 || count > kMaxFrames)
        return;
    const D3DXVECTOR2 scale(1.0f / static_cast<float>(m_nColumns), 1.0f / static_cast<float>(m_nRows));
    for (uint64_t j = 0; j < count; ++j)
    {
        const uint64_t c = j % tiles;
        STiledTexData frame;
        frame.nTexture = static_cast<int32_t>(j / tiles);
        frame.vScale = scale;
        frame.vOffset = D3DXVECTOR2(static_cast<float>(c % m_nColumns) / static_cast<float>(m_nColumns),
                                    static_cast<float>(c / m_nColumns) / static_cast<float>(m_nRows));
        m_frames.Add(frame);
    }
}

bool CPSBillboard::GetFrame(float value, SFrame& out) const
{
    const int32_t n = m_frames.GetCount();
    if (m_textures.IsEmpty() || n == 0)
    {
        out = SFrame();
        return false;
    }
    // The product is checked before it becomes an integer; values of 1 and
    // above wrap to the first frames.
    const double scaled = std::floor(static_cast<double>(n) * std::max(static_cast<double>(value), 0.0));
    const int64_t whole = std::isfinite(scaled) && scaled < 9.0e18 ? static_cast<int64_t>(scaled) : 0;
    const int32_t index = static_cast<int32_t>(whole % n);
    const STiledTexData& frame = m_frames[index];
    out.pTexture = m_textures[frame.nTexture];
    out.vScale = frame.vScale;
    out.vOffset = frame.vOffset;
    out.nIndex = index;
    return true;
}
