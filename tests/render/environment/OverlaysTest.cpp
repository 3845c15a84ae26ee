/*
 * Exercises three screen overlays: the fog of war map, the soldier selection marks and the terrain
 * type tint. Each is driven directly through its setup and time step calls, then rendered against
 * the recording device, where the list of draws and the shader parameters show the outcome. The
 * call record is cleared before a render so that earlier draws are not counted. An overlay without
 * its texture, instances or intensity must draw nothing, and several checks rely on the state left
 * by the lines before them.
 */
#include "render/device/resources/CGFXResource.h"
#include "render/environment/Overlays.h"
#include "tests/render/environment/WeatherPartsFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using OverlaysTest = WeatherPartsTest;

// Builds the engine's array type from a braced list, so that points can be written inline in a
// call.
A2Array<D3DXVECTOR2> OverlayPoints(std::initializer_list<D3DXVECTOR2> list)
{
    A2Array<D3DXVECTOR2> points;
    for (const D3DXVECTOR2& p : list)
        points.Add(p);
    return points;
}

CGFXTexture2D* OverlayTexture(CDevice& device, uint32_t width, uint32_t height)
{
    SGFXTextureDesc desc;
    desc.Width = width;
    desc.Height = height;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE;
    CGFXTexture2D* texture = nullptr;
    device.CreateTexture2D(&desc, nullptr, &texture);
    return texture;
}
} // namespace

TEST_F(OverlaysTest, TheFogMapCoversItsPointsWithHalfACellEachWay)
{
    CFogOfWar fog;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        // The size is the span plus one and a half cells, divided by the cell and rounded down. A
        // single point has span 0, which gives 1.5 and therefore one cell each way.
        std::vector<D3DXVECTOR2> points;
        float hexSize;
        int32_t width, height;
    };
    // Cells are 2.3094 x hex wide and 2 x hex high; the skewed x is x + y / sqrt(3).
    const Case cases[] = {
        {{}, 10.0f, 0, 0},
        {{{5.0f, 5.0f}}, 10.0f, 1, 1},
        {{{0.0f, 0.0f}, {100.0f, 0.0f}}, 10.0f, 5, 1},           // (100 + 23.09 + 11.5) / 23.09 = 5.8
        {{{0.0f, 0.0f}, {0.0f, 50.0f}}, 10.0f, 2, 4},            // x' spans 28.9: 2.75 cells; y (50 + 30) / 20
        {{{0.0f, 0.0f}, {nan, 3.0f}, {100.0f, 0.0f}}, 10.0f, 5, 1}, // a point not finite is left out
        {{{5.0f, 5.0f}}, 0.0f, 0, 0},
        {{{5.0f, 5.0f}}, -1.0f, 0, 0},
        {{{5.0f, 5.0f}}, nan, 0, 0},
        {{{0.0f, 0.0f}, {1e7f, 1e7f}}, 10.0f, 0, 0}, // above 4096 x 4096 cells
    };
    // One fog object runs through all the cases, so a rejected input that follows a good one must
    // also wipe the earlier map: hex size 0 comes right after a 5 x 1 map and has to leave 0 x 0.
    for (const Case& c : cases)
    {
        A2Array<D3DXVECTOR2> points;
        for (const D3DXVECTOR2& p : c.points)
            points.Add(p);
        fog.Init(points, c.hexSize);
        EXPECT_EQ(fog.GetWidth(), c.width) << c.points.size() << " " << c.hexSize;
        EXPECT_EQ(fog.GetHeight(), c.height) << c.points.size() << " " << c.hexSize;
        if (c.width == 0)
        {
            // A minimum of FLT_MAX and a maximum of -FLT_MAX form the empty box, in which any
            // finite point would become both bounds.
            EXPECT_EQ(fog.GetMinimum().x, FLT_MAX);
            EXPECT_EQ(fog.GetMaximum().y, -FLT_MAX);
            EXPECT_FALSE(fog.IsDirty());
            continue;
        }
        EXPECT_TRUE(fog.IsDirty());
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(fog.GetCell(0, 0)[i], 255);
        // The caller's points keep their coordinates.
        if (!c.points.empty())
        {
            EXPECT_EQ(points[0].x, c.points[0].x);
        }
    }
}

TEST_F(OverlaysTest, RevealedCellsFadeByEightAndTheMaximumEdgeIsOutside)
{
    CFogOfWar fog;
    fog.Init(OverlayPoints({{0.0f, 0.0f}, {100.0f, 0.0f}}), 10.0f);
    ASSERT_EQ(fog.GetWidth(), 5);
    int32_t column = -1, row = -1;
    // 50 is halfway between the two points and falls in the middle one of the five columns.
    ASSERT_TRUE(fog.FindCell(D3DXVECTOR2(50.0f, 0.0f), column, row));
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 0);
    EXPECT_FALSE(fog.FindCell(D3DXVECTOR2(fog.GetMaximum().x, 0.0f), column, row)); // lands at column = width
    EXPECT_FALSE(fog.FindCell(D3DXVECTOR2(std::numeric_limits<float>::infinity(), 0.0f), column, row));

    // No positions: nothing changes, the dirty flag stays as it was.
    fog.UploadTexture();
    // The upload has just cleared the dirty flag, so a change here could come from SetRevealPoints
    // alone.
    fog.SetRevealPoints(true, A2Array<D3DXVECTOR2>());
    EXPECT_FALSE(fog.IsDirty());
    fog.SetRevealPoints(true, OverlayPoints({{50.0f, 0.0f}, {fog.GetMaximum().x, 0.0f}}));
    EXPECT_TRUE(fog.IsDirty());
    // The count covers both positions given, although the second lies on the maximum edge and
    // reveals no cell; column 4 keeps its 255.
    EXPECT_EQ(fog.GetRevealCount(), 2);
    // Byte 3 of a cell is the target and changes at once; byte 0 is the shown value, which follows
    // in steps of 8 with each Fade.
    EXPECT_EQ(fog.GetCell(2, 0)[3], 0);
    EXPECT_EQ(fog.GetCell(4, 0)[3], 255);
    for (int32_t step = 1; step <= 32; ++step)
    {
        fog.Fade();
        // After 31 steps the value is 255 - 248 = 7. The last step is shorter than 8 and stops at
        // 0 instead of wrapping around.
        EXPECT_EQ(fog.GetCell(2, 0)[0], step < 32 ? 255 - 8 * step : 0) << step;
    }
    ASSERT_NE(fog.GetTexture(), nullptr);
    EXPECT_EQ(fog.GetTexture()->m_nWidth, 5u);
    // No UploadTexture is called after the points were revealed, so it is the Fade steps that
    // leave the map clean.
    EXPECT_FALSE(fog.IsDirty());

    // Hidden again: back to 255 over 32 steps.
    fog.SetRevealPoints(false, OverlayPoints({{50.0f, 0.0f}}));
    EXPECT_EQ(fog.GetCell(2, 0)[3], 255);
    for (int32_t step = 1; step <= 32; ++step)
        fog.Fade();
    EXPECT_EQ(fog.GetCell(2, 0)[0], 255);

    struct Case
    {
        uint8_t shown, target, after;
    };
    // A distance of 8 or less lands on the target, a larger one moves by 8. So 247 reaches 255
    // while 246 stops at 254, and 250 does not overflow the byte to 2.
    for (const Case& c : {Case{250, 255, 255}, Case{5, 0, 0}, Case{246, 255, 254}, Case{247, 255, 255},
                          Case{9, 0, 1}, Case{8, 0, 0}, Case{100, 255, 108}, Case{100, 0, 92}})
    {
        fog.GetCell(1, 0)[0] = c.shown;
        fog.GetCell(1, 0)[3] = c.target;
        fog.Fade();
        EXPECT_EQ(fog.GetCell(1, 0)[0], c.after) << int(c.shown) << " " << int(c.target);
    }
}

TEST_F(OverlaysTest, TheFogDrawsItsTextureOverTheScreenWithTheOption)
{
    CFogOfWar fog;
    D3D()->ClearCallRecord();
    fog.Render();
    EXPECT_TRUE(Draws().empty()); // no texture
    fog.Init(OverlayPoints({{0.0f, 0.0f}, {100.0f, 30.0f}}), 10.0f);
    fog.UploadTexture();
    D3D()->ClearCallRecord();
    fog.Render();
    EXPECT_EQ(Draws(), std::vector<std::string>{"FogOfWar"});
    EXPECT_FLOAT_EQ(Param("g_fFogOfWarIntensity"), core->GetOptions().FogOfWarIntensity);
    EXPECT_FLOAT_EQ(Param("g_vHexaMapSize", 0), static_cast<float>(fog.GetWidth()));
    EXPECT_FLOAT_EQ(Param("g_vHexaCorner11", 1), fog.GetMaximum().y);
    int32_t blocks = 0;
    for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
        blocks += record.call == platform::D3DCall::CreateStateBlock ? 1 : 0;
    // The draw makes exactly one state block.
    EXPECT_EQ(blocks, 1);

    // The core hands out its options as const, hence the cast. The fog still has its texture, so
    // the missing draw below comes from the intensity of 0.
    const_cast<COptionParams&>(core->GetOptions()).FogOfWarIntensity = 0.0f;
    D3D()->ClearCallRecord();
    fog.Render();
    EXPECT_TRUE(Draws().empty());
}

TEST_F(OverlaysTest, SelectionMarksPulseAndDrawOneInstancedGrid)
{
    // The grid has 4 x 4 vertices, so 48 numbers are three for each. Its 3 x 3 cells take two
    // triangles of three indices each: 9 x 6 = 54.
    EXPECT_EQ(CSoldierSelectionVisualizer::MakeGridVertices().size(), 48u);
    const std::vector<uint32_t> indices = CSoldierSelectionVisualizer::MakeGridIndices();
    ASSERT_EQ(indices.size(), 54u);
    // Cell (1, 2): v = 6, triangles (6, 7, 10) and (10, 7, 11).
    EXPECT_EQ(std::vector<uint32_t>(indices.begin() + 30, indices.begin() + 36),
              (std::vector<uint32_t>{6, 7, 10, 10, 7, 11}));

    CSoldierSelectionVisualizer marks(u"w.tga");
    ASSERT_NE(marks.GetTexture(), nullptr);
    ASSERT_NE(marks.GetVertexBuffer(), nullptr);
    struct Case
    {
        float elapsed;
        uint32_t timeBefore;
        float pulse;
    };
    // The pulse is taken with the time before the step; the time grows by twice the elapsed, at least by 1.
    for (const Case& c : {Case{250.0f, 0, 0.75f}, Case{0.0f, 500, 0.5f}, Case{-3.0f, 501, 0.5f}, Case{0.7f, 502, 0.5f}})
    {
        // The cases depend on their order, each starting from the time the last one left: 250 adds
        // 500, then 0 and -3 each add the minimum of 1, giving 501 and 502.
        EXPECT_EQ(marks.GetTime(), c.timeBefore);
        marks.UpdatePulse(c.elapsed);
        EXPECT_NEAR(marks.GetPulse(), c.pulse, 1e-4f) << c.timeBefore;
    }

    D3D()->ClearCallRecord();
    marks.Render();
    EXPECT_TRUE(Draws().empty()); // no marks
    const D3DXVECTOR4 data[3] = {{1.0f, 2.0f, 3.0f, 4.0f}, {5.0f, 6.0f, 7.0f, 8.0f}, {9.0f, 0.0f, 1.0f, 2.0f}};
    marks.SetInstances(data, 3);
    EXPECT_EQ(marks.GetInstanceCount(), 3);
    ASSERT_NE(marks.GetInstanceBuffer(), nullptr);
    // Three instances of four floats are 3 x 16 = 48 bytes.
    EXPECT_EQ(marks.GetInstanceBuffer()->GetDesc().ByteWidth, 48u);
    D3D()->ClearCallRecord();
    marks.Render();
    EXPECT_EQ(Draws(), std::vector<std::string>{"SoldierSelectionVisualizer"});
    EXPECT_FLOAT_EQ(Param("g_fSoldierSelVisScale"), marks.GetPulse() * 40.0f);
    EXPECT_EQ(LastState(platform::D3DRS_CULLMODE), platform::D3DCULL_CCW);
    EXPECT_EQ(LastState(platform::D3DRS_ZWRITEENABLE), 1);

    // Setting zero instances drops the instance buffer instead of keeping an empty one.
    marks.SetInstances(data, 0);
    EXPECT_EQ(marks.GetInstanceBuffer(), nullptr);
    marks.SetInstances(data, 2);
    marks.ClearInstances();
    EXPECT_EQ(marks.GetInstanceCount(), 0);
    // Marks are set again before the texture is released, so the missing draw at the end is not
    // due to an empty list.
    marks.SetInstances(data, 2);
    marks.ReleaseTexture();
    EXPECT_EQ(marks.GetTexture(), nullptr);
    EXPECT_EQ(marks.GetVertexBuffer(), nullptr);
    D3D()->ClearCallRecord();
    marks.Render();
    EXPECT_TRUE(Draws().empty());
}

TEST_F(OverlaysTest, TheTerrainTintFadesByTheElapsedTime)
{
    CTerrainTypeVisualizer tint;
    // While the tint is off and already at 0, an update changes nothing and returns false.
    EXPECT_FALSE(tint.Update(100.0f));
    EXPECT_EQ(tint.GetIntensity(), 0.0f);
    tint.SetTexture(OverlayTexture(*device, 8, 4));
    D3D()->ClearCallRecord();
    tint.Render();
    EXPECT_TRUE(Draws().empty()); // intensity 0

    tint.SetOn(true);
    EXPECT_TRUE(tint.Update(250.0f));
    // The intensity moves by elapsed / 1000, so 250 gives 0.25.
    EXPECT_FLOAT_EQ(tint.GetIntensity(), 0.25f);
    D3D()->ClearCallRecord();
    tint.Render();
    EXPECT_EQ(Draws(), std::vector<std::string>{"TerrainTypeVis"});
    // The shader gets an eased value, not the linear intensity: 0.25 becomes 0.5 - 0.5 x cos(45
    // degrees), about 0.146.
    EXPECT_NEAR(Param("g_fTerrainTypeVisInt"), 0.5f - 0.5f * std::cos(0.25f * 3.14159265f), 1e-6f);
    EXPECT_FLOAT_EQ(Param("g_vTerrainTypeTexResRecip", 0), 1.0f / 8.0f);
    EXPECT_FLOAT_EQ(Param("g_vTerrainTypeTexResRecip", 1), 1.0f / 4.0f);
    // Long steps are clamped at both ends: 0.25 + 5 stops at 1, and further down 0.6 - 5 stops at
    // 0.
    tint.Update(5000.0f);
    EXPECT_EQ(tint.GetIntensity(), 1.0f);
    tint.SetOn(false);
    tint.Update(400.0f);
    EXPECT_FLOAT_EQ(tint.GetIntensity(), 0.6f);
    tint.Update(5000.0f);
    EXPECT_EQ(tint.GetIntensity(), 0.0f);

    tint.SetOn(true);
    tint.Update(100.0f);
    // Releasing the texture does not fade: the intensity of 0.1 drops to 0 at once and the tint is
    // switched off, so a new texture needs SetOn again.
    tint.ReleaseTexture();
    EXPECT_FALSE(tint.IsOn());
    EXPECT_EQ(tint.GetIntensity(), 0.0f);
    EXPECT_EQ(tint.GetTexture(), nullptr);
}
