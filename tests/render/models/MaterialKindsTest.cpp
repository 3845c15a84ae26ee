/*
 * Compares the table of material kinds with copies of its values written out here by hand.
 * Expected technique names are hashed with HashName and compared for each kind and stage, with -1
 * standing for no technique. Further tests check overlays, slot labels and defaults, the row
 * returned for kinds outside the table, and how many slots each kind fills in. A change to those
 * values in the table therefore needs the matching change here.
 */
#include "render/models/mesh/MaterialKinds.h"

#include "foundation/HashName.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The technique of every kind in stages 0 to 10, by name, as the table of kinds lists them.
constexpr const char16_t* N = nullptr;
// The row is the kind and the column the stage, so an entry counts by its exact place. The loops
// run to kMaterialKindCount and kMaterialStageCount, and the dimensions 31 and 11 have to cover
// both or the reads go past the array. In row 6, for example, columns 3 and 7 are empty, while
// column 5 holds Glass_Cube and column 8 Glass_CubePost_Fw.
const char16_t* const kExpectedTechniques[31][11] = {
    {N, u"Shadow_NonAlphaTested", N, u"Flat", u"StencilShadow", N, N, u"Flat_Fw", N, N, u"Debug"},
    {N, u"Shadow", u"Reflection", u"Diff", u"StencilShadow", N, N, u"Diff_Fw", N, N, u"Debug"},
    {N, u"Shadow", u"Reflection", u"Phong", u"StencilShadow", N, N, u"Phong_Fw", N, u"Phong_Checker", u"Debug"},
    {N, u"Shadow", u"Reflection", u"Phong_Cube", u"StencilShadow", N, N, u"Phong_Cube_Fw", N, N, u"Debug"},
    {N, u"Shadow", u"Reflection", u"Phong_1Detail", u"StencilShadow", N, N, u"Phong_1Detail_Fw", N,
     u"Phong_1Detail_Checker", u"Debug"},
    {N, u"Shadow", u"Reflection", u"Phong_Cube_1Detail", u"StencilShadow", N, N, u"Phong_Cube_1Detail_Fw", N,
     u"Phong_1Detail_Checker", u"Debug"},
    {N, u"Shadow", u"Reflection", N, u"StencilShadow", u"Glass_Cube", N, N, u"Glass_CubePost_Fw", N, u"Debug"},
    {N, u"Shadow", u"Reflection", u"Phong_Emissive", u"StencilShadow", N, N, u"Phong_Emissive_Fw", N, N, u"Debug"},
    {N, u"Shadow_NonAlphaTested", N, N, u"StencilShadow", N, N, N, N, N, u"Debug"},
    {N, N, N, u"Decal_Diff", u"StencilShadow", N, N, u"Decal_Diff_Fw", N, N, u"Debug"},
    {N, u"Shadow", u"Reflection", u"CookTorrance_Velvet", u"StencilShadow", N, N, u"CookTorrance_Velvet_Fw", N, N,
     u"Debug"},
    {N, u"Shadow", u"Reflection_NonAlphaTested", u"Phong_2Detail_Parallax", u"StencilShadow", N, N,
     u"Phong_2Detail_Parallax_Fw", N, N, u"Debug"},
    {N, u"Shadow_NonAlphaTested", u"Reflection_NonAlphaTested", u"Phong_2Detail", u"StencilShadow", N, N,
     u"Phong_2Detail_Fw", N, u"Phong_2Detail_Checker", u"Debug"},
    {N, u"Shadow_NonAlphaTested", u"Reflection_NonAlphaTested", u"Phong_Reflection_2Detail", u"StencilShadow", N, N,
     u"Phong_Reflection_2Detail_Fw", N, u"Phong_2Detail_Checker", u"Debug"},
    {N, u"Shadow_NonAlphaTested", u"Reflection_NonAlphaTested", u"Phong_Reflection_2Detail_Parallax",
     u"StencilShadow", N, N, u"Phong_Reflection_2Detail_Parallax_Fw", N, u"Phong_2Detail_Checker", u"Debug"},
    {N, N, u"SkyDome_Reflection", u"SkyDome", N, N, N, u"SkyDome_Fw", N, N, u"Debug"},
    {N, u"Shadow", u"Reflection", u"Phong_1Detail_Emissive", u"StencilShadow", N, N, u"Phong_1Detail_Emissive_Fw", N,
     N, u"Debug"},
    {N, u"Shadow", u"Reflection", u"Tree", u"StencilShadow", N, N, u"Tree_Fw", N, N, u"Debug"},
    {N, u"Shadow", u"Reflection", u"Phong_SeeThrough", u"StencilShadow", N, N, u"Phong_SeeThrough_Fw", N,
     u"Phong_Checker", u"Debug"},
    {N, u"Shadow_NonAlphaTested", u"Reflection", u"Phong_3Detail", u"StencilShadow", N, N, u"Phong_3Detail_Fw", N,
     u"Phong_3Detail_Checker", u"Debug"},
    {N, u"Shadow", u"Reflection", u"Water01", u"StencilShadow", N, N, N, u"Water01_Fw", N, u"Debug"},
    {N, u"Shadow", u"Reflection", u"Water02", u"StencilShadow", N, N, N, u"Water02_Fw", N, u"Debug"},
    {N, N, u"Reflection", u"Grass", u"StencilShadow", N, N, u"Grass_Fw", N, N, u"Debug"},
    {N, u"Shadow", u"Reflection", N, u"StencilShadow", N, N, u"Hair_Fw", N, N, u"Debug"},
    {N, u"Shadow", u"Reflection", u"Phong", u"StencilShadow", N, N, N, u"GhostPost_Fw", N, u"Debug"},
    {N, u"Shadow", u"Reflection", N, N, N, N, u"Pernye_Fw", N, N, u"Debug"},
    {N, u"Shadow", u"Reflection", u"Phong_1Detail", u"StencilShadow", N, N, u"Phong_Emissive_1Detail_Fw", N, N,
     u"Debug"},
    {N, u"Shadow", u"Reflection", u"PhongDistort", u"StencilShadow", N, N, u"PhongDistort_Fw", N, N, u"Debug"},
    {N, N, u"Reflection", u"GrassEmissive", u"StencilShadow", N, N, u"GrassEmissive_Fw", N, N, u"Debug"},
    {N, u"Shadow", u"Reflection", u"Water03", u"StencilShadow", N, N, N, u"Water03_Fw", N, u"Debug"},
    {N, u"Shadow", u"Reflection", u"Phong_Colored", u"StencilShadow", N, N, u"Phong_Colored_Fw", N,
     u"Phong_Colored_Checker", u"Debug"},
};

// The table's techniques are compared as int32_t, so the hash is cast to that type, and one with
// its top bit set turns negative. Null becomes -1, the value for no technique.
int32_t ExpectedHash(const char16_t* name)
{
    return name ? static_cast<int32_t>(HashName(name)) : -1;
}
} // namespace

TEST(MaterialKindsTest, EveryKindHasTheTechniqueOfItsRowInEveryStage)
{
    // EXPECT lets the loops go on after a mismatch, so one run reports each wrong cell with its
    // kind and stage.
    for (int32_t kind = 0; kind < kMaterialKindCount; ++kind)
        for (int32_t stage = 0; stage < kMaterialStageCount; ++stage)
            EXPECT_EQ(GetMaterialKind(kind).GetTechnique(stage), ExpectedHash(kExpectedTechniques[kind][stage]))
                << "kind " << kind << " stage " << stage;
}

TEST(MaterialKindsTest, StagesOfShadowCastersWaterGlassAndGhosts)
{
    // Kind 8 has techniques in columns 1, 4 and 10 only. Comparing the two bools fails on a
    // missing technique and also on an extra one in another stage.
    for (int32_t stage = 0; stage < kMaterialStageCount; ++stage)
        EXPECT_EQ(GetMaterialKind(8).GetTechnique(stage) != -1, stage == 1 || stage == 4 || stage == 10) << stage;
    // These five are the kinds with an entry in column 8. Their lit scene stage must be empty, so
    // that a kind has its forward technique in one of the two stages and not in both.
    for (int32_t kind : {6, 20, 21, 24, 29})
    {
        EXPECT_EQ(GetMaterialKind(kind).GetTechnique(RENDER_STAGE_LIT_SCENE), -1) << kind;
        EXPECT_NE(GetMaterialKind(kind).GetTechnique(RENDER_STAGE_AFTER_TONE_CURVE), -1) << kind;
    }
    // "Ghost" once named no technique in the checker stage by a hash of 0; it is none.
    EXPECT_EQ(GetMaterialKind(MATERIAL_KIND_GHOST).GetTechnique(RENDER_STAGE_CHECKER), -1);
}

TEST(MaterialKindsTest, Overlays)
{
    // An overlay carries its own stage, which need not be that of the kind: burned stays in stage
    // 7 even for kind 24, whose own forward technique is in stage 8, and frozen is in stage 8 even
    // for kind 0.
    struct Case
    {
        int32_t kind;
        int32_t overlay;
        const char16_t* technique;
        int32_t stage;
    } cases[] = {
        {0, 0, u"Pernye_Fw", 7}, {0, 1, u"Frozen", 8},          {0, 2, u"Burned_Fw", 7},
        {30, 0, u"Pernye_Fw", 7}, {24, 0, u"PernyeGhost_Fw", 8}, {24, 1, u"Frozen", 8},
        {24, 2, u"Burned_Fw", 7},
    };
    for (const Case& c : cases)
    {
        const S2MaterialKindOverlay& overlay = GetMaterialKind(c.kind).m_aOverlays[c.overlay];
        EXPECT_EQ(overlay.m_nTechnique, ExpectedHash(c.technique)) << c.kind << "/" << c.overlay;
        EXPECT_EQ(overlay.m_nStage, c.stage) << c.kind << "/" << c.overlay;
    }
}

TEST(MaterialKindsTest, SlotLabelsAndTheValuesKeptAsData)
{
    const S2MaterialKind& tree = GetMaterialKind(MATERIAL_KIND_TREE);
    for (int32_t slot = 0; slot < kMaterialSlotCount; ++slot)
    {
        EXPECT_EQ(tree.HasTexture(slot), slot == 0) << slot;
        // Parameter names do not depend on a texture: the tree names amounts in these four slots,
        // though only slot 0 has a texture.
        const bool parameters = slot == 2 || slot == 5 || slot == 6 || slot == 11;
        EXPECT_EQ(tree.m_aSlots[slot].m_pszAmountName != nullptr, parameters) << slot;
    }
    // Amounts and powers are separate answers; kind 15 has the first without the second.
    EXPECT_TRUE(GetMaterialKind(15).UsesAmounts());
    EXPECT_FALSE(GetMaterialKind(15).UsesPowers());
    EXPECT_FALSE(GetMaterialKind(MATERIAL_KIND_DIFFUSE).UsesAmounts());
    EXPECT_FALSE(GetMaterialKind(MATERIAL_KIND_DIFFUSE).UsesPowers());

    const S2MaterialKindSlot& detailNormal = GetMaterialKind(5).m_aSlots[5];
    // Building a string makes this compare the characters and not two pointers.
    EXPECT_EQ(std::u16string(detailNormal.m_pszTextureName), u"DetailNormal_Occ");
    EXPECT_EQ(detailNormal.m_nPairedSlot, 4);
    const int32_t codes[4] = {3, 3, 1, 0};
    EXPECT_EQ(std::memcmp(detailNormal.m_anCodes, codes, sizeof(codes)), 0);
    // An empty slot is not all zeros: its pair is -1, its codes are 4, 5, 3, 1 and both defaults
    // are 1. The count of differing slots further down relies on these same values.
    const S2MaterialKindSlot& empty = GetMaterialKind(MATERIAL_KIND_FLAT).m_aSlots[0];
    EXPECT_EQ(empty.m_nPairedSlot, -1);
    const int32_t emptyCodes[4] = {4, 5, 3, 1};
    EXPECT_EQ(std::memcmp(empty.m_anCodes, emptyCodes, sizeof(emptyCodes)), 0);
    EXPECT_EQ(empty.m_fAmountDefault, 1.0f);
    EXPECT_EQ(empty.m_fPowerDefault, 1.0f);
    EXPECT_EQ(GetMaterialKind(2).m_aSlots[2].m_fPowerDefault, 200.0f);
}

TEST(MaterialKindsTest, KindsOutsideTheTableAreNone)
{
    // 31 is the first number past the table and -1 lies before it. GetMaterialKind still returns a
    // row for them, so a caller can query it without checking the number first and gets the
    // answers for none.
    for (int32_t kind : {31, -1, 1000})
    {
        const S2MaterialKind& row = GetMaterialKind(kind);
        EXPECT_FALSE(IsMaterialKind(kind));
        // Runs from one below the valid stages to one above them, so GetTechnique must also handle
        // a stage out of range on this row.
        for (int32_t stage = -1; stage <= kMaterialStageCount; ++stage)
            EXPECT_EQ(row.GetTechnique(stage), -1) << kind << "/" << stage;
        for (const S2MaterialKindOverlay& overlay : row.m_aOverlays)
            EXPECT_EQ(overlay.m_nTechnique, -1);
        for (int32_t slot = 0; slot < kMaterialSlotCount; ++slot)
            EXPECT_FALSE(row.HasTexture(slot));
        EXPECT_FALSE(row.UsesAmounts());
        EXPECT_FALSE(row.UsesPowers());
    }
}

TEST(MaterialKindsTest, TheRowsTheFrameRelatesOn)
{
    struct Case
    {
        int32_t kind;
        int32_t stage;
        const char16_t* technique; // null: none
    };
    // The stage constants used here are thereby tied to the columns of the table above:
    // RENDER_STAGE_DEFERRED has to be 3 for kind 26 to give Phong_1Detail.
    const Case cases[] = {
        {0, RENDER_STAGE_REFLECTION, nullptr},
        {8, RENDER_STAGE_SHADOW, u"Shadow_NonAlphaTested"},
        {8, RENDER_STAGE_LIT_SCENE, nullptr},
        {26, RENDER_STAGE_DEFERRED, u"Phong_1Detail"},
        {25, RENDER_STAGE_LIT_SCENE, u"Pernye_Fw"},
        {31, RENDER_STAGE_LIT_SCENE, nullptr},
        {-1, RENDER_STAGE_SHADOW, nullptr},
    };
    for (const Case& c : cases)
    {
        const int32_t expected = c.technique ? static_cast<int32_t>(HashName(c.technique)) : -1;
        EXPECT_EQ(GetMaterialKind(c.kind).GetTechnique(c.stage), expected) << c.kind << "/" << c.stage;
    }
    // The pernye kind draws its lit pass with the technique of the pernye overlay.
    EXPECT_EQ(GetMaterialKind(25).GetTechnique(RENDER_STAGE_LIT_SCENE),
              GetMaterialKind(25).m_aOverlays[0].m_nTechnique);
    EXPECT_EQ(GetMaterialKind(24).m_aOverlays[0].m_nTechnique, static_cast<int32_t>(HashName(u"PernyeGhost_Fw")));
    EXPECT_EQ(GetMaterialKind(24).m_aOverlays[0].m_nStage, RENDER_STAGE_AFTER_TONE_CURVE);
    // Parameter uploads: "Diffuse" names no parameter, "Tree" both (through slots without textures).
    EXPECT_FALSE(GetMaterialKind(1).UsesAmounts());
    EXPECT_FALSE(GetMaterialKind(1).UsesPowers());
    EXPECT_TRUE(GetMaterialKind(17).UsesAmounts());
    EXPECT_TRUE(GetMaterialKind(17).UsesPowers());
    // Starts at slot 1 because slot 0 holds the one texture of the tree.
    for (int32_t slot = 1; slot < kMaterialSlotCount; ++slot)
        EXPECT_FALSE(GetMaterialKind(17).HasTexture(slot)) << slot;
    for (int32_t kind : {31, -1})
        for (int32_t slot = 0; slot < kMaterialSlotCount; ++slot)
            EXPECT_FALSE(GetMaterialKind(kind).HasTexture(slot)) << kind;
    // Slots that differ from the empty slot, per kind: 162 in all.
    const int32_t listed[kMaterialKindCount] = {0, 1, 3, 5, 5, 7, 5, 4, 0, 4, 5, 9, 7, 8, 10, 2,
                                                6, 5, 5, 10, 8, 7, 4, 4, 4, 7, 6, 6, 4, 8, 3};
    int32_t total = 0;
    for (int32_t kind = 0; kind < kMaterialKindCount; ++kind)
    {
        int32_t differing = 0;
        for (const S2MaterialKindSlot& slot : GetMaterialKind(kind).m_aSlots)
        {
            const bool codes = slot.m_anCodes[0] == 4 && slot.m_anCodes[1] == 5 && slot.m_anCodes[2] == 3 &&
                               slot.m_anCodes[3] == 1;
            // A slot adds one however many of its fields differ, because the whole chain of ors is
            // the condition of the conditional operator. Kind 17 reaches its listed 5 with slot 0
            // for the texture and slots 2, 5, 6 and 11 for their amount names.
            differing += slot.m_pszTextureName || slot.m_nPairedSlot != -1 || !codes || slot.m_pszAmountName ||
                                 slot.m_pszPowerName || slot.m_fAmountDefault != 1.0f || slot.m_fPowerDefault != 1.0f
                             ? 1
                             : 0;
        }
        EXPECT_EQ(differing, listed[kind]) << kind;
        total += differing;
    }
    // The sum guards the list itself: changing the number of filled slots in the table together
    // with its entry in the list still fails here.
    EXPECT_EQ(total, 162);
}
