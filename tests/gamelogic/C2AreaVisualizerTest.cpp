// The area visualiser: segments and triangulated outlines on the ground,
// transient areas, ids, and the terrain-type words and modifier text.
#include "gamelogic/C2AreaVisualizer.h"

#include "app/core/C2PrimitiveRenderData.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/support/BattleFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace area_visualiser_test
{
A2Array<D3DXVECTOR2> Outline(const std::vector<D3DXVECTOR2>& points)
{
    A2Array<D3DXVECTOR2> out;
    for (const D3DXVECTOR2& p : points)
        out.Add(p);
    return out;
}

// Takes every primitive out of the frame record and owns it from then on, so the primitives are
// deleted with the returned vector.
std::vector<std::unique_ptr<C2PrimitiveRenderData>> Drain(CGameToGraphicsInterchangeData& frame)
{
    std::vector<std::unique_ptr<C2PrimitiveRenderData>> out;
    C2PrimitiveRenderData* primitive = nullptr;
    // The first pop comes before the first test, and a null pointer after a pop means the record
    // is empty.
    for (frame.PopPrimitive(&primitive); primitive != nullptr; frame.PopPrimitive(&primitive))
        out.emplace_back(primitive);
    return out;
}

// The primitives one submission hands to a fresh frame record: {type, count}.
std::vector<std::pair<int32_t, int32_t>> Submit(C2AreaVisualizer& areas)
{
    CGameToGraphicsInterchangeData frame;
    // Submitting also changes the visualiser, because transient areas are dropped by it. A second
    // call on the same areas can therefore return fewer primitives.
    areas.SubmitToFrame(&frame);
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& primitive : Drain(frame))
        out.emplace_back(primitive->m_nType, primitive->m_nCount);
    return out;
}

// The colour of the only primitive of one submission; 0 when there is not exactly one.
uint32_t SubmittedColour(C2AreaVisualizer& areas)
{
    CGameToGraphicsInterchangeData frame;
    areas.SubmitToFrame(&frame);
    const auto primitives = Drain(frame);
    // The colours the tests expect are not zero, so the 0 for none or several primitives cannot
    // pass for a match.
    return primitives.size() == 1 ? primitives[0]->m_nColor : 0u;
}

using Primitives = std::vector<std::pair<int32_t, int32_t>>;

TEST(AreaVisualiser, OutlinesBecomeSegmentsTrianglesOrNothing)
{
    // Not named again, but each test here that submits areas sets up a battle first; the one that
    // only calls Triangulate does without.
    CBattleFixture battle;
    struct Case
    {
        const char* what;
        std::vector<D3DXVECTOR2> outline;
        // For a triangulated outline the count is the number of triangles, two fewer than the
        // corners: 4 corners give 2. An empty list means that nothing reaches the frame.
        Primitives expected;
    } cases[] = {
        {"two points: one segment", {{0, 0}, {10, 0}}, {{5, 1}}},
        {"square counter-clockwise", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{4, 2}}},
        {"square clockwise", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {{4, 2}}},
        {"three collinear points: no ear", {{0, 0}, {5, 0}, {10, 0}}, {}},
        {"one point: ignored", {{0, 0}}, {}},
    };
    for (const Case& c : cases)
    {
        C2AreaVisualizer areas;
        areas.AddArea(7, Outline(c.outline));
        EXPECT_EQ(Submit(areas), c.expected) << c.what;
    }
}

TEST(AreaVisualiser, BothWindingsGiveTheSameTrianglesAndABowTieKeepsWhatWasFound)
{
    C2AreaVisualizer::SArea ccw;
    ccw.Outline = Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    C2AreaVisualizer::SArea cw;
    // The same corners as ccw listed back to front. Reading this list in reverse gives exactly the
    // other one, which is why the results can be compared point by point and not only as sets of
    // triangles.
    cw.Outline = Outline({{0, 10}, {10, 10}, {10, 0}, {0, 0}});
    A2Array<D3DXVECTOR2> a;
    A2Array<D3DXVECTOR2> b;
    EXPECT_TRUE(C2AreaVisualizer::Triangulate(ccw, a));
    EXPECT_TRUE(C2AreaVisualizer::Triangulate(cw, b));
    // Asserted, not just expected, because the loop below indexes six points in both arrays.
    ASSERT_EQ(a.GetCount(), 6);
    ASSERT_EQ(b.GetCount(), 6);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(a[i], b[i]) << i;

    C2AreaVisualizer::SArea bowTie;
    // The first and third edges cross at (5, 5), and the two halves cancel out to a signed area of
    // 0. A simple outline of four corners would give 6 points.
    bowTie.Outline = Outline({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    A2Array<D3DXVECTOR2> found;
    EXPECT_FALSE(C2AreaVisualizer::Triangulate(bowTie, found)) << "the counter runs out";
    // The output may hold triangles even though the call failed, but only whole ones: here 0 or 3
    // points. A caller has to look at the result and not just at the array.
    EXPECT_EQ(found.GetCount() % 3, 0);
    EXPECT_LT(found.GetCount(), 6);
}

TEST(AreaVisualiser, TransientsTakeFreeIdsAndLastOneSubmission)
{
    CBattleFixture battle;
    C2AreaVisualizer areas;
    const A2Array<D3DXVECTOR2> square = Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    areas.AddArea(1, square);
    // Id 0 asks for a transient area under an id that is still free. With 1 taken, the two
    // transients end up under 0 and 2. The comparison below also relies on the areas being walked
    // in ascending id order.
    areas.AddArea(0, square);
    areas.AddArea(0, square);
    std::vector<unsigned long> ids;
    for (const auto& entry : areas.GetAreas())
        ids.push_back(entry.first);
    EXPECT_EQ(ids, (std::vector<unsigned long>{0, 1, 2})) << "a transient never replaces area 1";
    EXPECT_EQ(Submit(areas).size(), 3u);
    ASSERT_EQ(areas.GetAreas().GetCount(), 1);
    EXPECT_TRUE(areas.GetAreas().Contains(1));

    // A transient with nothing to draw goes at its submission too.
    areas.AddArea(0, Outline({{0, 0}, {5, 0}, {10, 0}}));
    EXPECT_EQ(areas.GetAreas().GetCount(), 2);
    // Only area 1 draws something; the collinear outline yields no triangle but is still removed.
    EXPECT_EQ(Submit(areas).size(), 1u);
    EXPECT_EQ(areas.GetAreas().GetCount(), 1);

    areas.Clear();
    EXPECT_TRUE(areas.GetAreas().IsEmpty());
    EXPECT_EQ(areas.GetNextId(), 1);
}

TEST(AreaVisualiser, ColourAndHighlight)
{
    CBattleFixture battle;
    C2AreaVisualizer areas;
    // Two points make a single primitive, which SubmittedColour needs in order to read a colour.
    areas.AddArea(3, Outline({{0, 0}, {10, 0}}));
    areas.SetAreaColour(3, 0x11223344u);
    // There is no area 4. The call must neither create one nor touch area 3.
    areas.SetAreaColour(4, 0x55667788u);
    EXPECT_EQ(SubmittedColour(areas), 0x11223344u);
    areas.SetAreaHighlight(3, true);
    // The highlight colour takes the place of the area's own only while it is on. The own colour
    // is kept, as the check after ClearHighlights shows.
    EXPECT_EQ(SubmittedColour(areas), 0x88ff0000u);
    areas.ClearHighlights();
    EXPECT_EQ(SubmittedColour(areas), 0x11223344u);
    // A null frame has to be accepted; the test passes by getting through the call.
    areas.SubmitToFrame(nullptr);
}

TEST(TerrainTypeWords, KeywordsBothWays)
{
    struct Case
    {
        const char16_t* word;
        int32_t value;
    } cases[] = {{u"none", 20}, {u"erdo", 6}, {u"ERDO", 6}, {u"foldut", 1}, {u"tundererdo", 19}, {u"x", 20}, {u"", 20}};
    // Case is ignored, and unknown and empty words both give 20, the value that "none" has too.
    for (const Case& c : cases)
        EXPECT_EQ(StringToE2TerrainType(C2String(c.word)), c.value) << C2String(c.word).GetLength();
    // The two directions are not inverse for this word: 0 is written as "none", "none" is read as
    // 20, and 20 is written as an empty string.
    EXPECT_EQ(E2TerrainTypeToString(0), C2String(u"none"));
    EXPECT_EQ(E2TerrainTypeToString(6), C2String(u"erdo"));
    EXPECT_EQ(E2TerrainTypeToString(20), C2String());
    ClearTerrainTypeNameTable();
    EXPECT_EQ(StringToE2TerrainType(C2String(u"Erdo")), 6) << "rebuilt on first use";
}

TEST(TerrainModifierText, WritesOnlyWhatDiffersAndReadsItBack)
{
    STerrainModifier modifier;
    modifier.MoveFactor = 0.5f;
    modifier.DefenseBonus = 3;
    // Fields still at their default are left out, so a fresh modifier gives an empty text. Factors
    // are written with two decimals, and 0.5 survives that exactly.
    const C2String text = modifier.ToString();
    EXPECT_EQ(text, C2String(u"movef:0.50;defensebonus:3;"));
    STerrainModifier back;
    back.FromString(text);
    EXPECT_TRUE(back == modifier);
    EXPECT_EQ(STerrainModifier().ToString(), C2String());

    STerrainModifier partial;
    // Set beforehand so that a value left alone can be told from one reset to its default.
    partial.ShootingBonus = 9;
    // The stray "xx" and the blank after a semicolon must not hide the keys behind them.
    partial.FromString(C2String(u"xx shootingdefbonus:-4; damagef:1.25;movef:2"));
    EXPECT_EQ(partial.ShootingDefBonus, -4);
    EXPECT_EQ(partial.DamageFactor, 1.25f);
    EXPECT_EQ(partial.MoveFactor, 0.0f) << "no ';' after the value: unchanged";
    EXPECT_EQ(partial.ShootingBonus, 9) << "a missing key: unchanged";
}
} // namespace area_visualiser_test
