#include "render/device/core/RenderCoreShared.h"
#include "render/environment/CGrass.h"
#include "render/models/C2Model.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
