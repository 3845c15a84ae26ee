/*
 * Expands two compact constant tables, one with the techniques of each kind and one with slot
 * details, into a full row per material kind, and answers queries on those rows. The first call of
 * GetMaterialKind builds the whole table; later calls hand out references to the same constant
 * rows. In a built row the techniques are held as hashes, while the slot labels remain pointers to
 * string literals. A kind number outside the table gets a shared empty row, so callers always
 * receive a valid reference, and the stage and slot queries check their own index.
 */
#include "render/models/mesh/MaterialKinds.h"

#include "foundation/HashName.h"

#include <array>

namespace
{
// Techniques of stages 1-5 and 7-9; stages 0 and 6 draw no kind, stage 10 draws every kind with "Debug".
struct SMaterialKindRowSource
{
    // The position of a row is the kind number that materials store in their records and that the
    // slot entries refer to. Adding a row in the middle or reordering rows would therefore give
    // existing files and slot entries a different kind; a new kind belongs at the end, with
    // kMaterialKindCount raised. If the count is raised without a row, the last row is zero-filled
    // and this name is null.
    const char16_t* pszName;
    // A position in this array is not a stage number; kMaterialKindTechniqueStages translates it.
    // Null means the kind has no technique in that stage, as with "ShadowCaster", which has names
    // only at positions 0 and 3, that is in stages 1 and 4.
    const char16_t* apszTechniques[8];
};

// A slot that differs from the empty slot.
struct SMaterialKindSlotSource
{
    // Index of the row in kMaterialKindRows. BuildMaterialKinds uses it without a range check, so
    // it has to stay below kMaterialKindCount.
    int32_t nKind;
    // Texture slot from 0 to 11, also used unchecked. Kind and slot together should occur once in
    // the table: with a repeated pair the later entry overwrites the earlier one.
    int32_t nSlot;
    // Label of the texture, or null for a slot that takes none. This decides more than a caption:
    // HasTexture tests it, and a loading material clears the path of a slot whose label is null.
    // Removing a label therefore makes existing materials lose that texture.
    const char16_t* pszTexture;
    // Number of another slot of the same kind, or -1 for none. In "Phong 3-Detail", for instance,
    // slots 5, 7 and 9 name slots 4, 6 and 8.
    int32_t nPaired;
    // Copied into the row unchanged and in this order; nothing here interprets the four values.
    int32_t anCodes[4];
    // Label of the slot's first parameter, or null if the kind does not use it. A slot may have
    // labels here and no texture: slot 6 of "Tree" takes no texture but names both parameters,
    // which is why loading keeps the numbers of slots whose paths it clears.
    const char16_t* pszAmount;
    // Default that goes with the label above. Entries without a label still give a value, 1, so
    // the number alone does not tell whether the parameter is in use.
    float fAmount;
    // Label of the second parameter, independent of the first: slot 6 of "Glass
    // CubeMap-Reflection" has only this one.
    const char16_t* pszPower;
    float fPower;
};

// Typed as a character pointer, so the short macro below can stand for any missing label in the
// slot table.
constexpr const char16_t* kMaterialKindNone = nullptr;

// clang-format off
constexpr SMaterialKindRowSource kMaterialKindRows[kMaterialKindCount] = {
    {u"Flat", {u"Shadow_NonAlphaTested", nullptr, u"Flat", u"StencilShadow", nullptr, u"Flat_Fw", nullptr, nullptr}},
    {u"Diffuse", {u"Shadow", u"Reflection", u"Diff", u"StencilShadow", nullptr, u"Diff_Fw", nullptr, nullptr}},
    {u"Phong", {u"Shadow", u"Reflection", u"Phong", u"StencilShadow", nullptr, u"Phong_Fw", nullptr, u"Phong_Checker"}},
    {u"Phong CubeMap-Reflection", {u"Shadow", u"Reflection", u"Phong_Cube", u"StencilShadow", nullptr, u"Phong_Cube_Fw", nullptr, nullptr}},
    {u"Phong 1-Detail", {u"Shadow", u"Reflection", u"Phong_1Detail", u"StencilShadow", nullptr, u"Phong_1Detail_Fw", nullptr, u"Phong_1Detail_Checker"}},
    {u"Phong 1-Detail CubeMap-Reflection", {u"Shadow", u"Reflection", u"Phong_Cube_1Detail", u"StencilShadow", nullptr, u"Phong_Cube_1Detail_Fw", nullptr, u"Phong_1Detail_Checker"}},
    {u"Glass CubeMap-Reflection", {u"Shadow", u"Reflection", nullptr, u"StencilShadow", u"Glass_Cube", nullptr, u"Glass_CubePost_Fw", nullptr}},
    {u"Phong Emissive", {u"Shadow", u"Reflection", u"Phong_Emissive", u"StencilShadow", nullptr, u"Phong_Emissive_Fw", nullptr, nullptr}},
    {u"ShadowCaster", {u"Shadow_NonAlphaTested", nullptr, nullptr, u"StencilShadow", nullptr, nullptr, nullptr, nullptr}},
    {u"Decal Diffuse", {nullptr, nullptr, u"Decal_Diff", u"StencilShadow", nullptr, u"Decal_Diff_Fw", nullptr, nullptr}},
    {u"CookTorrance Velvet", {u"Shadow", u"Reflection", u"CookTorrance_Velvet", u"StencilShadow", nullptr, u"CookTorrance_Velvet_Fw", nullptr, nullptr}},
    {u"Phong 2-Detail Parallax", {u"Shadow", u"Reflection_NonAlphaTested", u"Phong_2Detail_Parallax", u"StencilShadow", nullptr, u"Phong_2Detail_Parallax_Fw", nullptr, nullptr}},
    {u"Phong 2-Detail", {u"Shadow_NonAlphaTested", u"Reflection_NonAlphaTested", u"Phong_2Detail", u"StencilShadow", nullptr, u"Phong_2Detail_Fw", nullptr, u"Phong_2Detail_Checker"}},
    {u"Phong 2-Detail Horizontal-Reflection", {u"Shadow_NonAlphaTested", u"Reflection_NonAlphaTested", u"Phong_Reflection_2Detail", u"StencilShadow", nullptr, u"Phong_Reflection_2Detail_Fw", nullptr, u"Phong_2Detail_Checker"}},
    {u"Phong 2-Detail Horizontal-Reflection Parallax", {u"Shadow_NonAlphaTested", u"Reflection_NonAlphaTested", u"Phong_Reflection_2Detail_Parallax", u"StencilShadow", nullptr, u"Phong_Reflection_2Detail_Parallax_Fw", nullptr, u"Phong_2Detail_Checker"}},
    {u"SkyDome", {nullptr, u"SkyDome_Reflection", u"SkyDome", nullptr, nullptr, u"SkyDome_Fw", nullptr, nullptr}},
    {u"Phong 1-Detail Emissive", {u"Shadow", u"Reflection", u"Phong_1Detail_Emissive", u"StencilShadow", nullptr, u"Phong_1Detail_Emissive_Fw", nullptr, nullptr}},
    {u"Tree", {u"Shadow", u"Reflection", u"Tree", u"StencilShadow", nullptr, u"Tree_Fw", nullptr, nullptr}},
    {u"Phong_SeeThrough", {u"Shadow", u"Reflection", u"Phong_SeeThrough", u"StencilShadow", nullptr, u"Phong_SeeThrough_Fw", nullptr, u"Phong_Checker"}},
    {u"Phong 3-Detail", {u"Shadow_NonAlphaTested", u"Reflection", u"Phong_3Detail", u"StencilShadow", nullptr, u"Phong_3Detail_Fw", nullptr, u"Phong_3Detail_Checker"}},
    {u"Water Swamp River", {u"Shadow", u"Reflection", u"Water01", u"StencilShadow", nullptr, nullptr, u"Water01_Fw", nullptr}},
    {u"Water Swamp", {u"Shadow", u"Reflection", u"Water02", u"StencilShadow", nullptr, nullptr, u"Water02_Fw", nullptr}},
    {u"Grass", {nullptr, u"Reflection", u"Grass", u"StencilShadow", nullptr, u"Grass_Fw", nullptr, nullptr}},
    {u"Hair", {u"Shadow", u"Reflection", nullptr, u"StencilShadow", nullptr, u"Hair_Fw", nullptr, nullptr}},
    // The checker stage of "Ghost" once held the hash of an empty name, which names no technique: it is none.
    {u"Ghost", {u"Shadow", u"Reflection", u"Phong", u"StencilShadow", nullptr, nullptr, u"GhostPost_Fw", nullptr}},
    {u"!Procedural-Pernye", {u"Shadow", u"Reflection", nullptr, nullptr, nullptr, u"Pernye_Fw", nullptr, nullptr}},
    {u"Phong Emissive 1-Detail", {u"Shadow", u"Reflection", u"Phong_1Detail", u"StencilShadow", nullptr, u"Phong_Emissive_1Detail_Fw", nullptr, nullptr}},
    {u"Phong-Distort", {u"Shadow", u"Reflection", u"PhongDistort", u"StencilShadow", nullptr, u"PhongDistort_Fw", nullptr, nullptr}},
    {u"Grass-Emissive", {nullptr, u"Reflection", u"GrassEmissive", u"StencilShadow", nullptr, u"GrassEmissive_Fw", nullptr, nullptr}},
    {u"Water Masked", {u"Shadow", u"Reflection", u"Water03", u"StencilShadow", nullptr, nullptr, u"Water03_Fw", nullptr}},
    {u"Phong_COLORED", {u"Shadow", u"Reflection", u"Phong_Colored", u"StencilShadow", nullptr, u"Phong_Colored_Fw", nullptr, u"Phong_Colored_Checker"}},
};

// Stage for each position of apszTechniques. Stage 6 is skipped, so positions from 5 on are two
// behind their stage: position 5 fills stage 7 and position 7 fills stage 9. The length has to
// match the array in SMaterialKindRowSource and the loop in BuildMaterialKinds.
constexpr int32_t kMaterialKindTechniqueStages[8] = {1, 2, 3, 4, 5, 7, 8, 9};

// Keeps the table columns narrow; it is undefined right after the table so that the short name
// does not reach later code.
#define MK_NONE kMaterialKindNone
// The array takes its size from its entries, so one can be added without changing a count. Entries
// name their kind and slot, so their order carries no meaning as long as no pair repeats. Kinds 0
// and 8 have no entry and keep empty slots throughout. As an example, the entry for kind 2, slot 2
// gives "Phong" a texture labelled "Specular", no paired slot, an amount that defaults to 2 and a
// power that defaults to 200.
constexpr SMaterialKindSlotSource kMaterialKindSlots[] = {
    {1, 0, u"Diffuse_Alpha", -1, {2, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {2, 0, u"Diffuse_Alpha", -1, {2, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {2, 1, u"Normal_occ", 0, {3, 3, 0, 0}, u"Normal", 4, MK_NONE, 1},
    {2, 2, u"Specular", -1, {1, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {3, 0, u"Diffuse_Alpha", -1, {2, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {3, 1, u"Normal_occ", 0, {3, 3, 0, 0}, u"Normal", 4, MK_NONE, 1},
    {3, 2, u"Specular_CubeMask", -1, {3, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {3, 6, MK_NONE, -1, {4, 5, 3, 1}, MK_NONE, 1, u"AmbRefl", 20},
    {3, 7, u"CubeMap", -1, {4, 2, 3, 1}, u"Freshnel", 1, u"CubeRefl", 20},
    {4, 0, u"Diffuse_Alpha", -1, {2, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {4, 1, u"Normal_Occ", 0, {3, 3, 0, 0}, u"Normal", 4, MK_NONE, 1},
    {4, 2, u"Specular", -1, {1, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {4, 4, u"DetailDiff_Spec", -1, {3, 0, 1, 0}, u"DetailSize", 4, MK_NONE, 1},
    {4, 5, u"DetailNormal_Occ", -1, {3, 3, 1, 0}, u"Normal", 4, MK_NONE, 1},
    {5, 0, u"Diffuse_Alpha", -1, {2, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {5, 1, u"Normal_Occ", 0, {3, 3, 0, 0}, u"Normal", 4, MK_NONE, 1},
    {5, 2, u"Specular_CubeMask", -1, {3, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {5, 4, u"DetailDiff_Spec", -1, {3, 0, 1, 0}, u"DetailSize", 4, MK_NONE, 1},
    {5, 5, u"DetailNormal_Occ", 4, {3, 3, 1, 0}, u"Normal", 4, MK_NONE, 1},
    {5, 6, MK_NONE, -1, {4, 5, 3, 1}, MK_NONE, 1, u"AmbRefl", 20},
    {5, 7, u"CubeMap", -1, {4, 5, 3, 1}, u"Freshnel", 1, u"CubeRefl", 20},
    {6, 0, u"Diffuse_Alpha", -1, {3, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {6, 1, u"Normal_Occ", 0, {3, 3, 0, 0}, u"Normal", 4, u"Refl", 4},
    {6, 2, u"Specular_CubeMask", -1, {3, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {6, 6, MK_NONE, -1, {4, 5, 3, 1}, MK_NONE, 1, u"AmbRefl", 20},
    {6, 7, u"CubeMap", -1, {4, 2, 3, 1}, u"Freshnel", 1, u"CubeRefl", 20},
    {7, 0, u"Diffuse_Alpha", -1, {2, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {7, 1, u"Normal_Occ", 0, {3, 3, 0, 0}, u"Normal", 4, MK_NONE, 1},
    {7, 2, u"Specular", -1, {1, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {7, 6, u"Emissive", -1, {1, 2, 0, 0}, u"Emissive", 4, MK_NONE, 1},
    {9, 0, u"Diffuse_Alpha", -1, {3, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {9, 1, u"Normal_occ", 0, {3, 3, 0, 0}, u"Normal", 4, MK_NONE, 1},
    {9, 10, MK_NONE, -1, {4, 5, 3, 1}, u"Z-alpha", 1, u"Normal-Alpha", 1},
    {9, 11, MK_NONE, -1, {4, 5, 3, 1}, u"Diff-Alpha", 1, u"Ambient-Alpha(!)", 1},
    {10, 0, u"Diffuse_Alpha", -1, {2, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {10, 1, u"Normal_Occ", 0, {3, 3, 0, 0}, u"Normal", 4, MK_NONE, 1},
    {10, 2, u"Specular_CT", -1, {1, 1, 0, 0}, u"CT1-R", 2, u"CT2-G", 1000},
    {10, 6, MK_NONE, -1, {4, 5, 3, 1}, MK_NONE, 1, u"AmbRefl", 20},
    {10, 7, u"AmbSpec", -1, {1, 2, 0, 0}, u"FreshnelA", 1, u"FreshnelB", 20},
    {11, 0, u"Diffuse_Alpha", -1, {3, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {11, 1, u"Normal_Occ", 0, {3, 3, 0, 0}, u"Normal", 4, MK_NONE, 1},
    {11, 2, u"Specular", -1, {1, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {11, 4, u"1.DetailDiff_Spec", -1, {3, 0, 1, 0}, u"1.DetailSize", 4, MK_NONE, 1},
    {11, 5, u"1.DetailNormal_Occ", 4, {3, 3, 1, 0}, u"Normal", 4, MK_NONE, 1},
    {11, 6, u"2.DetailDiff_Spec", -1, {3, 0, 1, 0}, MK_NONE, 1, MK_NONE, 1},
    {11, 7, u"2.DetailNormal_Occ", 6, {3, 3, 1, 0}, MK_NONE, 1, MK_NONE, 1},
    {11, 10, MK_NONE, -1, {4, 5, 3, 1}, u"Depth", 1, u"SliceCount", 64},
    {11, 11, MK_NONE, -1, {4, 5, 3, 1}, u"ShadowDepth", 1, MK_NONE, 1},
    {12, 0, u"Diffuse_Mask", -1, {3, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {12, 1, u"Normal_Occ", 0, {3, 3, 0, 0}, u"Normal", 4, MK_NONE, 1},
    {12, 2, u"Specular", -1, {1, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {12, 4, u"1.DetailDiff_Spec", -1, {3, 0, 1, 0}, u"1.DetailSize", 4, MK_NONE, 1},
    {12, 5, u"1.DetailNormal_Occ", 4, {3, 3, 1, 0}, u"Normal", 4, MK_NONE, 1},
    {12, 6, u"2.DetailDiff_Spec", -1, {3, 0, 1, 0}, u"2.DetailSize", 4, MK_NONE, 1},
    {12, 7, u"2.DetailNormal_Occ", 6, {3, 3, 1, 0}, MK_NONE, 1, MK_NONE, 1},
    {13, 0, u"Diffuse_Alpha", -1, {3, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {13, 1, u"Normal_Occ", 0, {3, 3, 0, 0}, u"Normal", 4, MK_NONE, 1},
    {13, 2, u"Specular", -1, {1, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {13, 4, u"1.DetailDiff_Spec", -1, {3, 0, 1, 0}, u"1.DetailSize", 4, MK_NONE, 1},
    {13, 5, u"1.DetailNormal_Occ", 4, {3, 3, 1, 0}, u"Normal", 4, MK_NONE, 1},
    {13, 6, u"2.DetailDiff_Spec", -1, {3, 0, 1, 0}, u"2.DetailSize", 4, MK_NONE, 1},
    {13, 7, u"2.DetailNormal_Occ", 6, {3, 3, 1, 0}, u"FreshnelA", 1, u"FreshnelB", 5},
    {13, 8, u"Refl-BG", -1, {1, 2, 3, 1}, u"Distort_refr", 1, u"refl-BG", 2},
    {14, 0, u"Diffuse_Alpha", -1, {3, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {14, 1, u"Normal_Occ", 0, {3, 3, 0, 0}, u"Normal", 4, MK_NONE, 1},
    {14, 2, u"Specular", -1, {1, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {14, 4, u"1.DetailDiff_Spec", -1, {3, 0, 1, 0}, u"1.DetailSize", 4, MK_NONE, 1},
    {14, 5, u"1.DetailNormal_Occ", 4, {3, 3, 1, 0}, u"Normal", 4, MK_NONE, 1},
    {14, 6, u"2.DetailDiff_Spec", -1, {3, 0, 1, 0}, MK_NONE, 1, MK_NONE, 1},
    {14, 7, u"2.DetailNormal_Occ", 6, {3, 3, 1, 0}, u"FreshnelA", 1, u"FreshnelB", 5},
    {14, 8, MK_NONE, -1, {4, 5, 3, 1}, u"ReflDistort", 0.1f, u"ReflAmount", 5},
    {14, 10, MK_NONE, -1, {4, 5, 3, 1}, u"Depth", 1, u"SliceCount", 64},
    {14, 11, MK_NONE, -1, {4, 5, 3, 1}, u"ShadowDepth", 1, MK_NONE, 1},
    {15, 0, u"CloudsAndStarMask", -1, {3, 0, 0, 0}, u"Multiply", 10, MK_NONE, 1},
    {15, 6, u"Stars", -1, {1, 2, 1, 0}, u"Multiply", 10, MK_NONE, 1},
    {16, 0, u"Diffuse_Alpha", -1, {3, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {16, 1, u"Normal_Occ", 0, {3, 3, 0, 0}, u"Normal", 4, MK_NONE, 1},
    {16, 2, u"Specular", -1, {1, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {16, 4, u"DetailDiff_Spec", -1, {3, 0, 1, 0}, u"DetailSize", 4, MK_NONE, 1},
    {16, 5, u"DetailNormal_Occ", 4, {3, 3, 1, 0}, u"Normal", 4, MK_NONE, 1},
    {16, 6, u"DetailEmissive", -1, {1, 2, 1, 0}, u"Emissive", 4, MK_NONE, 1},
    {17, 0, u"Diffuse_Alpha(Gamma2.2)", -1, {3, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {17, 2, MK_NONE, -1, {4, 5, 3, 1}, u"Specular Amount", 2, u"Specular Power", 200},
    {17, 5, MK_NONE, -1, {4, 5, 3, 1}, u"Wind-Physics", 1, MK_NONE, 1},
    {17, 6, MK_NONE, -1, {4, 5, 3, 1}, u"Burn1", 1, u"Burn2", 1},
    {17, 11, MK_NONE, -1, {4, 5, 3, 1}, u"Diff-Alpha", 4, MK_NONE, 1},
    {18, 0, u"Diffuse_Alpha", -1, {3, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {18, 1, u"Normal_occ", 0, {3, 3, 0, 0}, u"Normal", 4, MK_NONE, 1},
    {18, 2, u"Specular", -1, {0, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {18, 10, MK_NONE, -1, {4, 5, 3, 1}, u"A", 1, u"B", 1},
    {18, 11, MK_NONE, -1, {4, 5, 3, 1}, u"C", 1, u"D", 1},
    {19, 0, u"Diffuse_Alpha", -1, {2, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {19, 1, u"Normal_Occ", 0, {3, 3, 0, 0}, u"Normal", 4, MK_NONE, 1},
    {19, 2, u"Specular", -1, {0, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {19, 3, u"Mask", -1, {1, 4, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {19, 4, u"1.DetailDiff_Spec", -1, {3, 0, 1, 1}, u"1.DetailSize", 4, MK_NONE, 1},
    {19, 5, u"1.DetailNormal_Occ", 4, {3, 3, 1, 1}, u"Normal", 4, MK_NONE, 1},
    {19, 6, u"2.DetailDiff_Spec", -1, {3, 0, 1, 1}, u"2.DetailSize", 4, MK_NONE, 1},
    {19, 7, u"2.DetailNormal_Occ", 6, {3, 3, 1, 1}, MK_NONE, 1, MK_NONE, 1},
    {19, 8, u"3.DetailDiff_Spec", -1, {3, 0, 1, 1}, u"3.DetailSize", 4, MK_NONE, 1},
    {19, 9, u"3.DetailNormal_Occ", 8, {3, 3, 1, 1}, MK_NONE, 1, MK_NONE, 1},
    {20, 0, u"Diffuse_Alpha", -1, {3, 0, 0, 0}, u"Tile", 1, u"DistortUV", 1},
    {20, 1, u"Normal_occ", 0, {3, 3, 0, 0}, u"Normal", 4, u"Distort_refl", 1},
    {20, 2, u"Specular", -1, {0, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {20, 3, MK_NONE, -1, {4, 5, 3, 1}, u"refl-BG", 2, u"Refl-FG", 2},
    {20, 4, MK_NONE, -1, {4, 5, 3, 1}, u"RippleTile(Dist)", 10, u"RippleTile(Diff)", 10},
    {20, 5, MK_NONE, -1, {4, 5, 3, 1}, u"Depth", 1, MK_NONE, 1},
    {20, 6, MK_NONE, -1, {4, 5, 3, 1}, u"Flow", 1, u"Tile-x", 1},
    {20, 7, u"Refl-BG", -1, {1, 2, 3, 1}, u"Distort_refr", 1, MK_NONE, 1},
    {21, 0, u"Diffuse_Alpha", -1, {3, 0, 0, 0}, u"Tile", 1, u"DistortUV", 1},
    {21, 1, u"Normal_occ", 0, {3, 3, 0, 0}, u"Normal", 4, u"Distort_refl", 1},
    {21, 2, u"Specular", -1, {0, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {21, 3, MK_NONE, -1, {4, 5, 3, 1}, u"refl-BG", 2, u"Refl-FG", 2},
    {21, 4, MK_NONE, -1, {4, 5, 3, 1}, u"RippleTile(Dist)", 10, u"RippleTile(Diff)", 10},
    {21, 5, MK_NONE, -1, {4, 5, 3, 1}, u"Depth", 1, MK_NONE, 1},
    {21, 7, u"Refl-BG", -1, {1, 2, 3, 1}, u"Distort_refr", 1, u"Distort_bg", 1},
    {22, 0, u"Diffuse_Alpha(Gamma2.2)", -1, {3, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {22, 1, MK_NONE, -1, {3, 3, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {22, 5, MK_NONE, -1, {4, 5, 3, 1}, u"Wind-Physics", 1, MK_NONE, 1},
    {22, 11, MK_NONE, -1, {4, 5, 3, 1}, u"Diff-Alpha", 4, MK_NONE, 1},
    {23, 0, u"Diffuse_Alpha", -1, {3, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {23, 1, u"Normal_occ", 0, {3, 3, 0, 0}, u"Normal", 4, MK_NONE, 1},
    {23, 2, u"Specular", -1, {0, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {23, 11, MK_NONE, -1, {4, 5, 3, 1}, u"Diff-Alpha", 4, MK_NONE, 1},
    {24, 0, u"Diffuse_Alpha", -1, {3, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {24, 1, u"Normal_occ", 0, {3, 3, 0, 0}, u"Normal", 4, MK_NONE, 1},
    {24, 2, u"Specular", -1, {0, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {24, 7, MK_NONE, -1, {4, 5, 3, 1}, u"Density", 10, u"DensityPow", 4},
    {25, 0, u"Diffuse_Alpha", -1, {2, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {25, 1, u"Normal_occ", 0, {3, 3, 0, 0}, u"Normal", 4, MK_NONE, 1},
    {25, 2, u"Specular", -1, {0, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {25, 3, u"Procedural", -1, {3, 2, 3, 1}, u"Amount3", 1, u"Power3", 1},
    {25, 4, MK_NONE, -1, {4, 5, 3, 1}, u"Amount4", 1, u"Power4", 1},
    {25, 5, MK_NONE, -1, {4, 5, 3, 1}, u"Amount5", 1, u"Power5", 1},
    {25, 6, MK_NONE, -1, {4, 5, 3, 1}, u"Amount6", 1, u"Power6", 1},
    {26, 0, u"Diffuse_Alpha", -1, {3, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {26, 1, u"Normal_Occ", 0, {3, 3, 0, 0}, u"Normal", 4, MK_NONE, 1},
    {26, 2, u"Specular", -1, {1, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {26, 4, u"DetailDiff_Spec", -1, {3, 0, 1, 0}, u"DetailSize", 4, MK_NONE, 1},
    {26, 5, u"DetailNormal_Occ", 4, {3, 3, 1, 0}, u"Normal", 4, MK_NONE, 1},
    {26, 6, u"Mask-Emissive", -1, {1, 2, 0, 0}, u"Emissive", 4, MK_NONE, 1},
    {27, 0, u"Diffuse_Alpha", -1, {2, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {27, 1, u"Normal_occ", 0, {3, 3, 0, 0}, u"Normal", 4, MK_NONE, 1},
    {27, 2, u"Specular", -1, {0, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {27, 3, MK_NONE, -1, {4, 5, 3, 1}, u"am3", 1, u"pw3", 1},
    {27, 4, MK_NONE, -1, {4, 5, 3, 1}, u"am4", 1, u"pw4", 1},
    {27, 5, MK_NONE, -1, {4, 5, 3, 1}, u"am5", 1, u"pw5", 1},
    {28, 0, u"Diffuse_Alpha(Gamma2.2)", -1, {3, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {28, 5, MK_NONE, -1, {4, 5, 3, 1}, u"Wind-Physics", 1, MK_NONE, 1},
    {28, 6, u"Emissive", -1, {3, 2, 0, 0}, u"Emissive", 4, u"X", 1},
    {28, 11, MK_NONE, -1, {4, 5, 3, 1}, u"Diff-Alpha", 4, MK_NONE, 1},
    {29, 0, u"Diffuse_Mask", -1, {3, 0, 0, 0}, u"Tile", 1, u"DistortUV", 1},
    {29, 1, u"1.DetailDiff_Alpha", 0, {3, 3, 0, 0}, u"Normal", 4, u"Distort_refl", 1},
    {29, 2, u"1.DetailNormal_Spec", -1, {0, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
    {29, 3, u"2.DetailDiff_Alpha", -1, {4, 5, 3, 1}, u"refl-BG", 2, u"Refl-FG", 2},
    {29, 4, u"2.DetailNormal_Spec", -1, {4, 5, 3, 1}, u"RippleTile(Dist)", 10, u"RippleTile(Diff)", 10},
    {29, 5, MK_NONE, -1, {4, 5, 3, 1}, u"Depth", 1, u"Fog(2uvonly)", 1},
    {29, 6, MK_NONE, -1, {4, 5, 3, 1}, u"DetailSize", 4, MK_NONE, 1},
    {29, 7, u"Refl-BG", -1, {1, 2, 3, 1}, u"Distort_refr", 1, MK_NONE, 1},
    {30, 0, u"Diffuse_Alpha", -1, {2, 0, 0, 0}, MK_NONE, 1, MK_NONE, 1},
    {30, 1, u"Normal_occ", 0, {3, 3, 0, 0}, u"Normal", 4, MK_NONE, 1},
    {30, 2, u"Specular_ColorMask", -1, {3, 1, 0, 0}, u"Specular Amount", 2, u"Specular Power", 200},
};
#undef MK_NONE
// clang-format on

int32_t MaterialKindHash(const char16_t* name)
{
    // Null has to be caught before hashing. An empty string is not treated as null: it would be
    // hashed like any other name and would look like a real technique, so a missing technique must
    // be written as null in the table.
    return name ? static_cast<int32_t>(HashName(name)) : kMaterialNoTechnique;
}

// Serves both as the starting point of each table row and as the row for unknown kinds. Only the
// techniques are filled in here; slots, overlays and the name keep what the members of
// S2MaterialKind start with.
S2MaterialKind MakeEmptyMaterialKind()
{
    S2MaterialKind kind;
    // Covers all stages, including 0 and 6, for which the source table has no column and which
    // nothing fills later.
    for (int32_t& technique : kind.m_anTechniques)
        technique = kMaterialNoTechnique;
    return kind;
}

// Works in two passes, and their order matters: the first assigns each row as a whole, which would
// wipe out slot details written earlier, and the second then fills in single slots.
std::array<S2MaterialKind, kMaterialKindCount> BuildMaterialKinds()
{
    std::array<S2MaterialKind, kMaterialKindCount> table;
    for (int32_t k = 0; k < kMaterialKindCount; ++k)
    {
        S2MaterialKind& row = table[k];
        // Has to come before the fields below, because it replaces the entire row.
        row = MakeEmptyMaterialKind();
        row.m_sName = kMaterialKindRows[k].pszName;
        // For "Hair", position 2 is null, so stage 3 gets no technique, while position 5 holds
        // "Hair_Fw" and its hash lands in stage 7.
        for (int32_t i = 0; i < 8; ++i)
            row.m_anTechniques[kMaterialKindTechniqueStages[i]] =
                MaterialKindHash(kMaterialKindRows[k].apszTechniques[i]);
        // Set for each kind alike, even one with few techniques of its own such as "ShadowCaster",
        // so the source rows need no column for it.
        row.m_anTechniques[RENDER_STAGE_DEBUG] = MaterialKindHash(u"Debug");
        // The ghost kind differs from the others in its first overlay only, in both technique and
        // stage: it gets "PernyeGhost_Fw" after the tone curve, where the other kinds get
        // "Pernye_Fw" in the lit scene.
        const bool ghost = k == MATERIAL_KIND_GHOST;
        row.m_aOverlays[0] = {MaterialKindHash(ghost ? u"PernyeGhost_Fw" : u"Pernye_Fw"),
                              ghost ? RENDER_STAGE_AFTER_TONE_CURVE : RENDER_STAGE_LIT_SCENE};
        // The remaining two overlays are the same for all kinds. The position in m_aOverlays tells
        // the three apart, so a new overlay must not shift the existing ones.
        row.m_aOverlays[1] = {MaterialKindHash(u"Frozen"), RENDER_STAGE_AFTER_TONE_CURVE};
        row.m_aOverlays[2] = {MaterialKindHash(u"Burned_Fw"), RENDER_STAGE_LIT_SCENE};
    }
    // Visits only the slots that are listed; all others stay as the first pass left them. For kind
    // 1 that means slot 0 is filled and slots 1 to 11 remain empty.
    for (const SMaterialKindSlotSource& source : kMaterialKindSlots)
    {
        S2MaterialKindSlot& slot = table[source.nKind].m_aSlots[source.nSlot];
        // Only the pointer is copied. That is enough because the labels are string literals, which
        // live as long as the program.
        slot.m_pszTextureName = source.pszTexture;
        slot.m_nPairedSlot = source.nPaired;
        for (int32_t i = 0; i < 4; ++i)
            slot.m_anCodes[i] = source.anCodes[i];
        slot.m_pszAmountName = source.pszAmount;
        slot.m_fAmountDefault = source.fAmount;
        slot.m_pszPowerName = source.pszPower;
        slot.m_fPowerDefault = source.fPower;
    }
    return table;
}
} // namespace

// A stage out of range gets the same answer as a stage in which the kind has no technique, so the
// caller has one case to handle instead of two.
int32_t S2MaterialKind::GetTechnique(int32_t stage) const
{
    return stage >= 0 && stage < kMaterialStageCount ? m_anTechniques[stage] : kMaterialNoTechnique;
}

// The range tests come first and stop the evaluation, so m_aSlots is not indexed with a bad slot.
// Slot 12 or -1 simply has no texture, and on the empty row the answer depends on the slot's
// initial label.
bool S2MaterialKind::HasTexture(int32_t slot) const
{
    return slot >= 0 && slot < kMaterialSlotCount && m_aSlots[slot].m_pszTextureName != nullptr;
}

// Goes by the labels and not by the defaults, since unlabelled parameters carry a default too.
// "Diffuse" has one slot entry with an amount of 1 but no label, so it answers false; "Phong"
// answers true through "Normal" in slot 1.
bool S2MaterialKind::UsesAmounts() const
{
    for (const S2MaterialKindSlot& slot : m_aSlots)
        if (slot.m_pszAmountName)
            return true;
    return false;
}

// Separate from UsesAmounts because a kind can use one and not the other: "SkyDome" labels the
// amounts of slots 0 and 6 but no power, so it answers true there and false here.
bool S2MaterialKind::UsesPowers() const
{
    for (const S2MaterialKindSlot& slot : m_aSlots)
        if (slot.m_pszPowerName)
            return true;
    return false;
}

// Needed because a material keeps its kind number as read from the file, which can be negative or
// beyond the table.
bool IsMaterialKind(int32_t kind)
{
    return kind >= 0 && kind < kMaterialKindCount;
}

// The reference stays valid for later use, since both the table and the empty row are static and
// constant. A caller that has to tell an unknown kind from a known one must ask IsMaterialKind, as
// the row returned here does not say so.
const S2MaterialKind& GetMaterialKind(int32_t kind)
{
    // As a local static the table is built on the first call, whichever code makes it, so it does
    // not depend on the order in which globals are initialised. Since C++11 the language also
    // makes concurrent first calls wait until the build is done.
    static const std::array<S2MaterialKind, kMaterialKindCount> g_aMaterialKinds = BuildMaterialKinds();
    static const S2MaterialKind s_noMaterialKind = MakeEmptyMaterialKind();
    // The range test guards the index: kind -1 gives the empty row, kind 0 the row of "Flat".
    return IsMaterialKind(kind) ? g_aMaterialKinds[kind] : s_noMaterialKind;
}
