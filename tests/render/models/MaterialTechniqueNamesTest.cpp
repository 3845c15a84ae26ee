// The technique names the shader sets carry are the names the material kinds
// table hashes: for every kind, stage and overlay the table's hash is the hash
// of the name, and each set the stage draws with holds a technique of that name.
#include "foundation/HashName.h"
#include "platform/FileSystem.h"
#include "render/device/shaders/C2QZSDDataIO.h"
#include "render/models/mesh/MaterialKinds.h"
#include "tests/render/device/ShaderTestData.h"
#include "GameSourceDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// The technique names of a checked-in descriptor, by name hash.
std::map<uint32_t, C2String> TechniquesOf(const char* file)
{
    C2QZSDDataIO descriptor(HostGamePath(std::string(GAME_SOURCE_DIR) + "/data/CgShaders/DX9/" + file), true);
    std::map<uint32_t, C2String> out;
    for (int32_t t = 0; t < descriptor.GetTechniqueCount(); ++t)
    {
        C2String name;
        uint32_t key = 0;
        int32_t passes = 0;
        descriptor.GetTechnique(t, name, key, passes);
        // Keyed by the hash the descriptor stores, with the name beside it, so that the test can
        // check that both belong together.
        out[key] = name;
    }
    return out;
}
} // namespace

TEST(MaterialTechniqueNamesTest, TheSetsHoldTheTechniquesTheKindsTableNames)
{
    const char* const kShadow = "Shadow.QZSD";
    const char* const kReflection = "Reflection.QZSD";
    const std::vector<const char*> kForward = {"Standard_Forward.QZSD", "Standard_Forward_RS.QZSD",
                                               "Standard_Forward_Degraded.QZSD"};
    // Null means that the table must hold no technique there, not that the stage goes unchecked.
    // With `after` set, the forward name is expected in stage 8 and stage 7 must be empty;
    // otherwise it is the reverse. Kind 8 has neither.
    struct SRow
    {
        int32_t kind;
        const char* shadow;     // stage 1
        const char* reflection; // stage 2
        const char* forward;    // stage 7, or stage 8 when `after` is set
        bool after;
    };
    const SRow rows[] = {
        {0, "Shadow_NonAlphaTested", nullptr, "Flat_Fw", false},
        {1, "Shadow", "Reflection", "Diff_Fw", false},
        {2, "Shadow", "Reflection", "Phong_Fw", false},
        {3, "Shadow", "Reflection", "Phong_Cube_Fw", false},
        {4, "Shadow", "Reflection", "Phong_1Detail_Fw", false},
        {5, "Shadow", "Reflection", "Phong_Cube_1Detail_Fw", false},
        {6, "Shadow", "Reflection", "Glass_CubePost_Fw", true},
        {7, "Shadow", "Reflection", "Phong_Emissive_Fw", false},
        {8, "Shadow_NonAlphaTested", nullptr, nullptr, false},
        {9, nullptr, nullptr, "Decal_Diff_Fw", false},
        {10, "Shadow", "Reflection", "CookTorrance_Velvet_Fw", false},
        {11, "Shadow", "Reflection_NonAlphaTested", "Phong_2Detail_Parallax_Fw", false},
        {12, "Shadow_NonAlphaTested", "Reflection_NonAlphaTested", "Phong_2Detail_Fw", false},
        {13, "Shadow_NonAlphaTested", "Reflection_NonAlphaTested", "Phong_Reflection_2Detail_Fw", false},
        {14, "Shadow_NonAlphaTested", "Reflection_NonAlphaTested", "Phong_Reflection_2Detail_Parallax_Fw", false},
        {15, nullptr, "SkyDome_Reflection", "SkyDome_Fw", false},
        {16, "Shadow", "Reflection", "Phong_1Detail_Emissive_Fw", false},
        {17, "Shadow", "Reflection", "Tree_Fw", false},
        {18, "Shadow", "Reflection", "Phong_SeeThrough_Fw", false},
        {19, "Shadow_NonAlphaTested", "Reflection", "Phong_3Detail_Fw", false},
        {20, "Shadow", "Reflection", "Water01_Fw", true},
        {21, "Shadow", "Reflection", "Water02_Fw", true},
        {22, nullptr, "Reflection", "Grass_Fw", false},
        {23, "Shadow", "Reflection", "Hair_Fw", false},
        {24, "Shadow", "Reflection", "GhostPost_Fw", true},
        {25, "Shadow", "Reflection", "Pernye_Fw", false},
        {26, "Shadow", "Reflection", "Phong_Emissive_1Detail_Fw", false},
        {27, "Shadow", "Reflection", "PhongDistort_Fw", false},
        {28, nullptr, "Reflection", "GrassEmissive_Fw", false},
        {29, "Shadow", "Reflection", "Water03_Fw", true},
        {30, "Shadow", "Reflection", "Phong_Colored_Fw", false},
    };
    // Stops the test when a kind is added without a row, which would otherwise leave it unchecked.
    // Only the number of rows is compared; each row names its kind itself.
    ASSERT_EQ(std::size(rows), static_cast<size_t>(kMaterialKindCount));
    // Each descriptor is read once, before the rows ask for it. The std::string key makes the
    // lookup go by the characters of the file name and not by the pointer.
    std::map<std::string, std::map<uint32_t, C2String>> sets;
    for (const char* file : {kShadow, kReflection, kForward[0], kForward[1], kForward[2]})
        sets[file] = TechniquesOf(file);
    // The stage is used only in the failure messages; the caller picks the hash. A file that was
    // not loaded into sets would give an empty map through operator[], and its lookup would fail.
    const auto check = [&sets](int32_t kind, int32_t stage, int32_t tableHash, const char* name,
                               const std::vector<const char*>& files) {
        if (name == nullptr)
        {
            EXPECT_EQ(tableHash, kMaterialNoTechnique) << "kind " << kind << " stage " << stage;
            return;
        }
        EXPECT_EQ(static_cast<uint32_t>(tableHash), HashNameA(name)) << "kind " << kind << " stage " << stage;
        for (const char* file : files)
        {
            const auto found = sets[file].find(HashNameA(name));
            // ASSERT returns from the lambda only: the remaining files for this name are skipped,
            // while other rows and stages are still checked. It has to stop here because the next
            // line reads through the iterator.
            ASSERT_NE(found, sets[file].end()) << file << " has no " << name;
            // Equal hashes do not prove equal names, so the stored name is compared too, after
            // widening to UTF-16.
            EXPECT_EQ(found->second, C2String(platform::Utf8ToUtf16(name).c_str())) << file;
        }
    };
    for (const SRow& row : rows)
    {
        const S2MaterialKind& kind = GetMaterialKind(row.kind);
        check(row.kind, RENDER_STAGE_SHADOW, kind.GetTechnique(RENDER_STAGE_SHADOW), row.shadow, {kShadow});
        check(row.kind, RENDER_STAGE_REFLECTION, kind.GetTechnique(RENDER_STAGE_REFLECTION), row.reflection,
              {kReflection});
        // Both stages are checked for each kind, at least one of them with null. Kind 6 has
        // `after` set, so it must have nothing in the lit scene and Glass_CubePost_Fw after the
        // tone curve, in all three forward sets.
        check(row.kind, RENDER_STAGE_LIT_SCENE, kind.GetTechnique(RENDER_STAGE_LIT_SCENE),
              row.after ? nullptr : row.forward, kForward);
        check(row.kind, RENDER_STAGE_AFTER_TONE_CURVE, kind.GetTechnique(RENDER_STAGE_AFTER_TONE_CURVE),
              row.after ? row.forward : nullptr, kForward);
        // The overlays: pernye (the ghost's own after the scene), frozen, burned; always the first forward set.
        const char* const overlays[3] = {row.kind == MATERIAL_KIND_GHOST ? "PernyeGhost_Fw" : "Pernye_Fw", "Frozen",
                                         "Burned_Fw"};
        // The index is the overlay's place in m_aOverlays, so the names above must keep that
        // order. The overlay's stage is not tested here, since the check only prints it.
        for (int32_t o = 0; o < kMaterialOverlayCount; ++o)
            check(row.kind, kind.m_aOverlays[o].m_nStage, kind.m_aOverlays[o].m_nTechnique, overlays[o],
                  {kForward[0]});
    }
}
