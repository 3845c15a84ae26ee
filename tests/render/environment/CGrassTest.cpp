#include "render/device/core/RenderCoreShared.h"
#include "render/environment/CGrass.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelInstanceContainer.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using CGrassTest = RenderCoreTest;

// An element of one model (no meshes), its pattern and a density map of w x h cells.
CGrass::SGrassElement* GrassElement(std::initializer_list<D3DXVECTOR2> positions, int32_t w = 0, int32_t h = 0,
                                    CGrass::SDensityCell cell = {})
{
    auto* element = new CGrass::SGrassElement();
    element->Model = new C2Model();
    for (const D3DXVECTOR2& p : positions)
        element->Positions.Add(p);
    if (w > 0 && h > 0)
    {
        element->DensityMap.Width = w;
        element->DensityMap.Height = h;
        element->DensityMap.Cells = new CGrass::SDensityCell[static_cast<size_t>(w * h)];
        for (int32_t i = 0; i < w * h; ++i)
            element->DensityMap.Cells[i] = cell;
    }
    return element;
}

// Each element's instances are, bit for bit, what its placements written to an
// array and added in one call give: matrices, sizes and boxes.
void ExpectGrassIsThePlainPlacement(const CGrass& grass, const D3DXVECTOR3& eye, float reach)
{
    for (const CGrass::SGrassElement* element : grass.Elements)
    {
        // The plain placement.
        const bool thinned = element->DensityMap.Cells != nullptr;
        const float h = element->HalfTileSize;
        const float tx = CGrass::TileCentre(eye.x, h), ty = CGrass::TileCentre(eye.y, h);
        const int32_t count = element->Positions.GetCount();
        std::vector<D3DXMATRIX> matrices;
        std::vector<float> scales;
        for (int32_t j = 0; j < count; ++j)
        {
            const D3DXVECTOR2& p = element->Positions[j];
            float x = p.x * h + tx, y = p.y * h + ty;
            if (x < eye.x - h) x += 2.0f * h;
            if (x > eye.x + h) x -= 2.0f * h;
            if (y < eye.y - h) y += 2.0f * h;
            if (y > eye.y + h) y -= 2.0f * h;
            if (std::sqrt((x - eye.x) * (x - eye.x) + (y - eye.y) * (y - eye.y)) > reach)
                continue;
            const float f = static_cast<float>(j) / static_cast<float>(count);
            float s = 1.0f;
            if (thinned)
            {
                const CGrass::SDensityCell d =
                    element->DensityMap.Sample((x + 10000.0f) * 0.00005f, (y + 10000.0f) * 0.00005f);
                if (!(d.density >= 1.1754944e-38f) || f > d.density)
                    continue;
                s = d.scale;
            }
            const float a = 4.0f / (f + 3.0f) * s;
            D3DXMATRIX& world = matrices.emplace_back();
            D3DXMatrixScaling(&world, a, a, a);
            world._41 = x, world._42 = y, world._43 = 0.0f;
            scales.insert(scales.end(), {a, a, a});
        }
        C2Model plain;
        plain.m_vBoxCenter = element->Model->m_vBoxCenter;
        plain.m_vBoxSize = element->Model->m_vBoxSize;
        plain.AddStaticInstances(0, matrices.data(), scales.data(), static_cast<int32_t>(matrices.size()), 0, 1.0f);

        const C2ModelInstanceContainer& got = element->Model->GetInstances();
        const C2ModelInstanceContainer& want = plain.GetInstances();
        ASSERT_GT(want.m_nCount, 128) << thinned;
        ASSERT_LT(want.m_nCount, count) << thinned;
        ASSERT_EQ(got.m_nCount, want.m_nCount) << thinned;
        const auto n = static_cast<size_t>(want.m_nCount);
        EXPECT_EQ(std::memcmp(got.m_pWorldMatrices, want.m_pWorldMatrices, n * sizeof(D3DXMATRIX)), 0) << thinned;
        EXPECT_EQ(std::memcmp(got.m_pScales, want.m_pScales, n * sizeof(float[3])), 0) << thinned;
        for (size_t i = 0; i < n; ++i)
        {
            const C2ClipBox& a = got.m_pClipBoxes[i];
            const C2ClipBox& b = want.m_pClipBoxes[i];
            EXPECT_EQ(std::memcmp(a.GetCorners(), b.GetCorners(), 8 * sizeof(D3DXVECTOR3)), 0) << i;
            EXPECT_EQ(std::memcmp(a.GetShapeData(), b.GetShapeData(), sizeof(D3DXVECTOR3)), 0) << i;
            EXPECT_EQ(std::memcmp(a.GetExtent(), b.GetExtent(), sizeof(D3DXVECTOR3)), 0) << i;
        }
    }
}
} // namespace

TEST_F(CGrassTest, TheTileCentreFollowsTheCamera)
{
    struct Case
    {
        float camera, centre;
    };
    for (const Case& c : {Case{1000.0f, 1500.0f}, Case{-1000.0f, -1500.0f}, Case{0.0f, -500.0f}, Case{999.0f, 500.0f},
                          Case{-1.0f, -500.0f}, Case{2500.0f, 2500.0f}})
        EXPECT_EQ(CGrass::TileCentre(c.camera, 500.0f), c.centre) << c.camera;
}

TEST_F(CGrassTest, TheDensityMapBlendsItsCellsAndHoldsItsEdges)
{
    CGrass::SDensityMap map;
    map.Width = 2;
    map.Height = 2;
    map.Cells = new CGrass::SDensityCell[4]{{0.0f, 1.0f}, {1.0f, 2.0f}, {0.5f, 3.0f}, {0.25f, 4.0f}};
    struct Case
    {
        float u, v;
        float density, scale;
    };
    for (const Case& c : {
             Case{0.0f, 0.0f, 0.0f, 1.0f},
             Case{0.25f, 0.0f, 0.5f, 1.5f},       // half way between cells 0 and 1
             Case{0.0f, 0.25f, 0.25f, 2.0f},      // half way between cells 0 and 2
             Case{0.5f, 0.5f, 0.25f, 4.0f},       // on cell 3
             Case{3.0f, 3.0f, 0.25f, 4.0f},       // beyond the map: the edge cell
             Case{-2.0f, -2.0f, 0.0f, 1.0f},      // far below: the first cell
             Case{-0.25f, 0.0f, -0.5f, 0.5f},     // half a cell below in u: extrapolated from cells 0 and 1
         })
    {
        const CGrass::SDensityCell s = map.Sample(c.u, c.v);
        EXPECT_FLOAT_EQ(s.density, c.density) << c.u << " " << c.v;
        EXPECT_FLOAT_EQ(s.scale, c.scale) << c.u << " " << c.v;
    }
    EXPECT_TRUE(std::isnan(map.Sample(std::numeric_limits<float>::quiet_NaN(), 0.0f).density));
}

TEST_F(CGrassTest, ThePatternIsLaidAboutTheCameraThinnedAndSizedByDensity)
{
    core->GetCurrentCamera().vEye = D3DXVECTOR3(1000.0f, 0.0f, 300.0f);
    RenderShared().fGrassDistance = 2000.0f;
    CGrass grass;
    grass.Enabled = true;
    // Eight positions at the tile centre and one corner; the density map keeps j / 8 up to 0.5 at scale 2.
    grass.Elements.Add(GrassElement({{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f},
                                     {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}},
                                    4, 4, {0.5f, 2.0f}));
    grass.Elements.Add(GrassElement({{0.0f, 0.0f}, {-1.0f, 0.0f}}));
    grass.Update(0.016f);
    C2Model& thinned = *grass.Elements[0]->Model;
    ASSERT_EQ(thinned.GetInstanceCount(), 5); // j = 0 .. 4
    const D3DXMATRIX& first = *thinned.GetInstanceMatrix(0);
    EXPECT_FLOAT_EQ(first._11, 4.0f / 3.0f * 2.0f);
    EXPECT_FLOAT_EQ(first._41, 1500.0f); // the tile centre for x = 1000
    EXPECT_FLOAT_EQ(first._42, -500.0f);
    EXPECT_EQ(first._43, 0.0f); // no navigation net: the ground is at 0
    EXPECT_FLOAT_EQ(thinned.GetInstanceMatrix(4)->_11, 4.0f / (0.5f + 3.0f) * 2.0f);

    // Without a density map every position stays, at scale 1; (-1, 0) lies at 1000, inside the window.
    C2Model& plain = *grass.Elements[1]->Model;
    ASSERT_EQ(plain.GetInstanceCount(), 2);
    EXPECT_FLOAT_EQ(plain.GetInstanceMatrix(1)->_41, 1000.0f);
    EXPECT_FLOAT_EQ(plain.GetInstanceMatrix(1)->_11, 4.0f / 3.5f);

    // Beyond the grass distance: nothing.
    RenderShared().fGrassDistance = 100.0f;
    grass.Update(0.016f);
    EXPECT_EQ(plain.GetInstanceCount(), 0);

    // Disabled: the instances of the last update stay.
    RenderShared().fGrassDistance = 2000.0f;
    grass.Update(0.016f);
    grass.Enabled = false;
    RenderShared().fGrassDistance = 100.0f;
    grass.Update(0.016f);
    EXPECT_EQ(plain.GetInstanceCount(), 2);

    // A camera that is not a finite place lays nothing.
    grass.Enabled = true;
    RenderShared().fGrassDistance = 2000.0f;
    core->GetCurrentCamera().vEye.x = std::numeric_limits<float>::infinity();
    grass.Update(0.016f);
    EXPECT_EQ(plain.GetInstanceCount(), 0);
}

TEST_F(CGrassTest, TheInstancesAreThePlainPlacementsToTheBit)
{
    // The grass writes its instances straight into its models' slots. They are,
    // bit for bit, what the placements written to an array and added in one
    // call give: matrices, sizes and boxes, over several runs of the add, some
    // positions thinned, some wrapped and some beyond the grass distance, four
    // at a time and the last three alone, with and without a density map.
    const D3DXVECTOR3 eye(1234.5f, -777.25f, 300.0f);
    core->GetCurrentCamera().vEye = eye;
    RenderShared().fGrassDistance = 650.0f;
    uint32_t seed = 4242;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    CGrass grass;
    grass.Enabled = true;
    grass.Elements.Add(GrassElement({}, 8, 8));
    grass.Elements.Add(GrassElement({}));
    for (int32_t i = 0; i < 64; ++i)
        grass.Elements[0]->DensityMap.Cells[i] = {next(), 0.5f + next()};
    for (int32_t j = 0; j < 403; ++j)
    {
        D3DXVECTOR2 p(next() * 2.0f - 1.0f, next() * 2.0f - 1.0f);
        // Positions a file may hold: not a number (kept by the reach test, thinned by a density map) and far off.
        if (j == 5)
            p.x = std::numeric_limits<float>::quiet_NaN();
        if (j == 6)
            p.x = std::numeric_limits<float>::infinity();
        if (j == 401)
            p.y = -1e30f;
        for (CGrass::SGrassElement* element : grass.Elements)
            element->Positions.Add(p);
    }
    for (CGrass::SGrassElement* element : grass.Elements)
    {
        element->Model->m_vBoxCenter = D3DXVECTOR3(0.0f, 0.0f, 20.0f);
        element->Model->m_vBoxSize = D3DXVECTOR3(30.0f, 30.0f, 40.0f);
    }
    grass.Update(0.016f);

    ExpectGrassIsThePlainPlacement(grass, eye, 650.0f);
    // The position that is not a number stands in the plain element only.
    for (int32_t e = 0; e < 2; ++e)
    {
        const C2ModelInstanceContainer& c = grass.Elements[e]->Model->GetInstances();
        EXPECT_EQ(std::count_if(c.m_pWorldMatrices, c.m_pWorldMatrices + c.m_nCount,
                                [](const D3DXMATRIX& m) { return std::isnan(m._41); }),
                  e)
            << e;
    }
}

TEST_F(CGrassTest, InstancesSampledAtAndBeyondTheMapEdgesAreThePlainPlacements)
{
    // The camera near a corner of the world square: one element's tile reaches
    // less than a cell below the map in x and beyond it in y, the other's the
    // whole map and far beyond on every side; cells of every density, none
    // among them, zero, negative and not a number. No reach: positions far
    // off (whole numbers as floats, too large for an integer) are sampled too.
    const float inf = std::numeric_limits<float>::infinity();
    const D3DXVECTOR3 eye(-9800.0f, 9900.0f, 300.0f);
    core->GetCurrentCamera().vEye = eye;
    RenderShared().fGrassDistance = inf;
    uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    CGrass grass;
    grass.Enabled = true;
    grass.Elements.Add(GrassElement({}, 40, 40));
    grass.Elements.Add(GrassElement({}, 5, 3));
    grass.Elements[1]->HalfTileSize = 15000.0f;
    for (CGrass::SGrassElement* element : grass.Elements)
    {
        CGrass::SDensityMap& map = element->DensityMap;
        for (int32_t i = 0; i < map.Width * map.Height; ++i)
            map.Cells[i] = {next() * 1.4f - 0.2f, 0.5f + next()};
        map.Cells[0].density = 0.0f;
        map.Cells[1].density = -0.0f;
        map.Cells[map.Width].density = std::numeric_limits<float>::quiet_NaN();
        for (int32_t j = 0; j < 403; ++j)
            element->Positions.Add(D3DXVECTOR2(next() * 2.0f - 1.0f, next() * 2.0f - 1.0f));
        element->Positions[7] = D3DXVECTOR2(-0.0f, -0.0f);
        element->Positions[9] = D3DXVECTOR2(1e8f, 0.5f);
        element->Positions[10] = D3DXVECTOR2(-0.5f, -1e8f);
        element->Positions[13] = D3DXVECTOR2(1e30f, 0.25f);
        element->Positions[14] = D3DXVECTOR2(0.25f, -1e30f);
        element->Positions[17] = D3DXVECTOR2(inf, 0.0f);
        element->Model->m_vBoxCenter = D3DXVECTOR3(0.0f, 0.0f, 20.0f);
        element->Model->m_vBoxSize = D3DXVECTOR3(30.0f, 30.0f, 40.0f);
    }
    grass.Update(0.016f);
    ExpectGrassIsThePlainPlacement(grass, eye, inf);
}
