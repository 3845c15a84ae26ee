#pragma once
// The level overlays the render core owns and feeds: the fog of war over a hex
// grid, the soldier-selection marks and the terrain-type overlay. Their
// drawing comes with the terrain renderer; until then they keep what they are
// given.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

class CFogOfWar
{
public:
    void Init(const A2Array<D3DXVECTOR2>& points, float hexSize);
    void SetRevealPoints(bool flag, const A2Array<D3DXVECTOR2>& points);

    float GetHexSize() const { return m_fHexSize; }
    const D3DXVECTOR2& GetMinimum() const { return m_vMin; }
    const D3DXVECTOR2& GetMaximum() const { return m_vMax; }
    int32_t GetRevealCount() const { return m_nRevealCount; }
    bool GetRevealFlag() const { return m_bRevealFlag; }

private:
    float m_fHexSize = 0.0f;
    D3DXVECTOR2 m_vMin{0.0f, 0.0f};
    D3DXVECTOR2 m_vMax{0.0f, 0.0f};
    int32_t m_nRevealCount = 0;
    bool m_bRevealFlag = false;
};

class CSoldierSelectionVisualizer
{
public:
    explicit CSoldierSelectionVisualizer(const C2String& texturePath) : m_sTexturePath(texturePath) {}
    void ReleaseTexture() {}
    const C2String& GetTexturePath() const { return m_sTexturePath; }

private:
    C2String m_sTexturePath;
};

class CTerrainTypeVisualizer
{
public:
    void ReleaseTexture() {}
};
