#pragma once
// The screen overlays the render core owns: the fog of war over a skewed hex
// grid of revealed and hidden cells, the soldier-selection marks (one
// instanced patch per mark) and the terrain-type tint that fades in and out.
// Each draws with its own Render; the frame calls none of them.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <vector>

class CGFXIndexBuffer;
class CGFXTexture2D;
class CGFXVertexBuffer;

class CFogOfWar
{
public:
    // Larger maps (cells, a 64-bit product) are not built.
    static constexpr uint64_t kMaxCells = uint64_t{4096} * 4096;
    static constexpr float kTwoOverRoot3 = 1.1547005f;
    static constexpr float kOneOverRoot3 = 0.57735026f;

    CFogOfWar();
    ~CFogOfWar();
    CFogOfWar(const CFogOfWar&) = delete;
    CFogOfWar& operator=(const CFogOfWar&) = delete;

    void Reset();
    // The grid over the points, all hidden. The caller's points stay as they are: the skewed points are a copy.
    // A hex size not above 0 or not finite, or a map above kMaxCells, leaves the empty state.
    void Init(const A2Array<D3DXVECTOR2>& points, float hexSize);
    // Targets of the cells under the positions: 0 to reveal, else 255. Positions outside the map (and
    // not finite) are skipped. No positions: nothing changes.
    void SetRevealPoints(bool reveal, const A2Array<D3DXVECTOR2>& points);
    // One step of every cell towards its target; a new texture when anything changed.
    void Fade();
    void UploadTexture();
    void Render();

    // The cell a world point falls in; false outside the map.
    bool FindCell(const D3DXVECTOR2& point, int32_t& column, int32_t& row) const;
    // The four bytes of a cell inside the map: shown fog, 255, 255, target.
    const uint8_t* GetCell(int32_t column, int32_t row) const
    {
        return &m_cells[(static_cast<size_t>(row) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(column)) * 4];
    }
    uint8_t* GetCell(int32_t column, int32_t row)
    {
        return &m_cells[(static_cast<size_t>(row) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(column)) * 4];
    }
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    const D3DXVECTOR2& GetMinimum() const { return m_vMin; }
    const D3DXVECTOR2& GetMaximum() const { return m_vMax; }
    float GetCellWidth() const { return m_fCellWidth; }
    float GetCellHeight() const { return m_fCellHeight; }
    CGFXTexture2D* GetTexture() const { return m_pTexture; }
    bool IsDirty() const { return m_bDirty; }
    // The positions of the last SetRevealPoints and its reveal flag.
    int32_t GetRevealCount() const { return m_nRevealCount; }
    bool GetRevealFlag() const { return m_bRevealFlag; }

private:
    std::vector<uint8_t> m_cells;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    D3DXVECTOR2 m_vMin;
    D3DXVECTOR2 m_vMax;
    float m_fCellWidth = 0.0f;
    float m_fCellHeight = 0.0f;
    CGFXTexture2D* m_pTexture = nullptr;
    bool m_bDirty = false;
    int32_t m_nRevealCount = 0;
    bool m_bRevealFlag = false;
};

class CSoldierSelectionVisualizer
{
public:
    static constexpr uint32_t kIndexCount = 54;

    // Loads the texture (below the base folder) and makes the grid's buffers.
    explicit CSoldierSelectionVisualizer(const C2String& texturePath);
    ~CSoldierSelectionVisualizer();
    CSoldierSelectionVisualizer(const CSoldierSelectionVisualizer&) = delete;
    CSoldierSelectionVisualizer& operator=(const CSoldierSelectionVisualizer&) = delete;

    void SetInstances(const D3DXVECTOR4* data, int32_t count);
    void UpdatePulse(float elapsedMs);
    void ClearInstances();
    // The grid's, the marks' buffers and the texture go; no marks.
    void ReleaseTexture();
    void Render();

    const C2String& GetTexturePath() const { return m_sTexturePath; }
    CGFXTexture2D* GetTexture() const { return m_pTexture; }
    CGFXVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }
    CGFXIndexBuffer* GetIndexBuffer() const { return m_pIndexBuffer; }
    CGFXVertexBuffer* GetInstanceBuffer() const { return m_pInstanceBuffer; }
    int32_t GetInstanceCount() const { return m_nInstanceCount; }
    uint32_t GetTime() const { return m_nTime; }
    float GetPulse() const { return m_fPulse; }
    // The grid: 16 positions (x, y, z) and the 54 indices of its 9 cells.
    static std::vector<float> MakeGridVertices();
    static std::vector<uint32_t> MakeGridIndices();

private:
    C2String m_sTexturePath;
    CGFXTexture2D* m_pTexture = nullptr;
    uint32_t m_nTime = 0;
    float m_fPulse = 1.0f;
    CGFXVertexBuffer* m_pVertexBuffer = nullptr;
    CGFXIndexBuffer* m_pIndexBuffer = nullptr;
    CGFXVertexBuffer* m_pInstanceBuffer = nullptr;
    int32_t m_nInstanceCount = 0;
};

class CTerrainTypeVisualizer
{
public:
    CTerrainTypeVisualizer();
    ~CTerrainTypeVisualizer();
    CTerrainTypeVisualizer(const CTerrainTypeVisualizer&) = delete;
    CTerrainTypeVisualizer& operator=(const CTerrainTypeVisualizer&) = delete;

    void ReleaseTexture();
    // Fades the intensity by the elapsed time towards 1 when on, towards 0 when off; answers the on flag.
    bool Update(float elapsedMs);
    void Render();

    // The tint's image; the visualizer owns it from here on.
    void SetTexture(CGFXTexture2D* texture);
    void SetOn(bool on) { m_bOn = on; }
    bool IsOn() const { return m_bOn; }
    float GetIntensity() const { return m_fIntensity; }
    void SetIntensity(float intensity) { m_fIntensity = intensity; }
    CGFXTexture2D* GetTexture() const { return m_pTexture; }

private:
    CGFXTexture2D* m_pTexture = nullptr;
    bool m_bOn = false;
    float m_fIntensity = 0.0f;
};
