#pragma once
// Flat areas (polygons) and segments drawn as translucent overlays on the
// ground of a level: each outline is lifted onto the navigation net,
// triangulated by ear clipping and handed to every frame record as a
// primitive. The same module keeps the keywords of the terrain types and the
// text form of a terrain modifier record.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <vector>

class CCoreThreadInterchangeData;

class C2AreaVisualizer
{
public:
    struct SArea
    {
        A2Array<D3DXVECTOR2> Outline;
        uint32_t Colour = 0;
        bool UseHighlightColour = false;
        // Erased once it has been submitted.
        bool Transient = false;
        // A triangle list, or the two ends of a segment, lifted onto the ground.
        A2Array<D3DXVECTOR3> Vertices;
        int32_t VertexCount = 0;
    };

    C2AreaVisualizer() = default;
    C2AreaVisualizer(const C2AreaVisualizer&) = delete;
    C2AreaVisualizer& operator=(const C2AreaVisualizer&) = delete;
    ~C2AreaVisualizer();

    // Id 0 adds a transient area under the next free id; an outline of fewer than 2 points is ignored.
    void AddArea(uint32_t id, const A2Array<D3DXVECTOR2>& outline);
    void RemoveArea(uint32_t id);
    void SetAreaColour(uint32_t id, uint32_t colour);
    void SetAreaHighlight(uint32_t id, bool highlight);
    void ClearHighlights();
    // Erases every area; the next transient id is 1.
    void Clear();
    // Hands every area with vertices to the frame record; nothing for another kind of record.
    void SubmitToFrame(CCoreThreadInterchangeData* record);
    // Ear clipping of the outline into a triangle list; false when it stopped before the end
    // (the triangles found so far stay in out).
    static bool Triangulate(const SArea& area, A2Array<D3DXVECTOR2>& out);

    const A2Map<unsigned long, SArea>& GetAreas() const { return m_Areas; }
    int32_t GetNextId() const { return m_NextId; }

private:
    int32_t m_NextId = 0;
    uint32_t m_AreaColour = 0x88ff5a00u;
    uint32_t m_HighlightColour = 0x88ff0000u;
    A2Map<unsigned long, SArea> m_Areas;
    // Room kept between additions: the corners left to clip and the outline points' heights.
    A2Array<int32_t> m_Corners;
    std::vector<float> m_CornerHeights;
};

// The terrain types' keywords: a value to its keyword (empty for other values),
// a word to its value without regard to case (20 for a word that is none).
C2String E2TerrainTypeToString(int32_t value);
int32_t StringToE2TerrainType(const C2String& word);
// Empties the word map that StringToE2TerrainType builds on first use.
void ClearTerrainTypeNameTable();

struct STerrainModifier
{
    float MoveFactor = 0.0f;
    float DamageFactor = 0.0f;
    int32_t DefenseBonus = 0;
    int32_t ShootingBonus = 0;
    int32_t ShootingDefBonus = 0;

    // "key:value;" entries for the fields that differ from the default record.
    C2String ToString() const;
    // Each key found anywhere in the text sets its field from the value up to the next ";";
    // fields whose key or ";" is missing stay as they are.
    void FromString(const C2String& text);
    bool operator==(const STerrainModifier& other) const;
};
