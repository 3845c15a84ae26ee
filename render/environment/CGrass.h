#pragma once
// The terrain's grass: elements of one mesh-only model and a pattern of 2D
// positions inside a 1000 by 1000 tile, thinned and sized by a density map
// over the world square -10000 to 10000. Stored in the terrain section of the
// level file; laid out around the camera every frame and drawn as instances
// of the element models.
#include "foundation/A2Array.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <vector>

class C2Archive;
class C2Model;

class CGrass
{
public:
    // A density cell: the fraction of the pattern kept, and the kept instances' size factor.
    struct SDensityCell
    {
        float density = 0.0f;
        float scale = 1.0f;
    };

    struct SDensityMap
    {
        int32_t Width = 0;
        int32_t Height = 0;
        SDensityCell* Cells = nullptr; // Width x Height, row by row; null unless both are positive

        SDensityMap() = default;
        ~SDensityMap() { FreeCells(); }
        SDensityMap(const SDensityMap&) = delete;
        SDensityMap& operator=(const SDensityMap&) = delete;
        void FreeCells();
        // The bilinear blend of the four cells about (u x Width, v x Height), indices held to the map: beyond it
        // the edge cells, except less than one cell below the lower edges, where the first two extrapolate.
        SDensityCell Sample(float u, float v) const;
    };

    struct SGrassElement
    {
        C2Model* Model = nullptr; // owned
        A2Array<D3DXVECTOR2> Positions;
        float HalfTileSize = 500.0f;
        SDensityMap DensityMap;

        SGrassElement() = default;
        ~SGrassElement();
        SGrassElement(const SGrassElement&) = delete;
        SGrassElement& operator=(const SGrassElement&) = delete;
    };

    CGrass();
    ~CGrass();
    CGrass(const CGrass&) = delete;
    CGrass& operator=(const CGrass&) = delete;

    void Clear();
    // The grass block, both directions. A load that meets a cut record or a
    // count the remaining bytes cannot hold answers false, keeps no element and
    // raises the archive's overrun flag.
    bool Serialize(C2Archive& archive);
    // Lays every element's pattern around the camera as its model's instances (elapsed in seconds).
    void Update(float elapsed);
    // Draws the elements' instances in the G-buffer stage only.
    void Render();
    // The centre of the 2h-wide tile that holds the camera coordinate c (a tile line counts to the upper tile).
    static float TileCentre(float c, float h);

    bool Enabled = false;
    A2Array<SGrassElement*> Elements; // owned

private:
    bool LoadElement(C2Archive& archive, SGrassElement& element, int32_t index);

    // An instance's place and size, all its model needs to make its matrix.
    struct SPlacement
    {
        float x, y, z, a;
    };
    // The model's instance writer over a frame's placements.
    static void WritePlaced(void* context, int32_t begin, int32_t end, D3DXMATRIX* matrices, float (*scales)[3]);

    // One element's placed instances of a frame, handed to its model in one call; kept to spare the reallocation.
    std::vector<SPlacement> m_Placed;
};
