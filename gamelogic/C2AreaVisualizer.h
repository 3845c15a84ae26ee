#pragma once
// The area meshes drawn on the ground (skill areas, placement). The meshes
// join with the battle services; until then the area map stays empty.
class CCoreThreadInterchangeData;

class C2AreaVisualizer
{
public:
    C2AreaVisualizer() = default;
    C2AreaVisualizer(const C2AreaVisualizer&) = delete;
    C2AreaVisualizer& operator=(const C2AreaVisualizer&) = delete;
    ~C2AreaVisualizer() { Clear(); }

    void Clear() {}
    void SubmitToFrame(CCoreThreadInterchangeData* /*record*/) {}
};

// Empties the lazily built table of terrain-type names.
void ClearTerrainTypeNameTable();
