// The project's techniques on the OpenGL back-end: every one resolves and
// compiles for its vertex types, and a GUI element lands on the pixels its
// transform names.
#include "foundation/HashName.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "render/effects/CPSBBRenderContainer.h"
#include "tests/render/device/ShaderTestData.h"
#include "tests/render/gl/GLDeviceFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace
{
class ShaderTechniquesGLTest : public GLDeviceFixture
{
protected:
    // The sides differ on purpose of the arithmetic below: a mix-up of width and height in a
    // transform or a pixel offset gives a different place on a 16 x 8 target, while a square one
    // could hide it.
    ShaderTechniquesGLTest() : GLDeviceFixture(C2Size(16, 8)) {}
};

// A row stands for the product of its groups and vertex types: {{1}, "PRD", {0, 2, 6}} is three
// passes to apply, and {{0, 1, 2, 4}, "Flat", {0}} is four.
struct STechniqueRow
{
    std::vector<int32_t> groups;
    const char* name;
    std::vector<int32_t> vertexTypes;
};
} // namespace

TEST_F(ShaderTechniquesGLTest, EveryTechniqueResolvesAndCompilesForItsVertexTypes)
{
    // These fourteen types are applied in each of the five groups of the second "Flat" row, so
    // that row alone makes 70 passes.
    const std::vector<int32_t> meshTypes = {0, 2, 4, 6, 8, 10, 12, 14, 15, 17, 18, 20, 21, 51};
    // Every mesh declaration, plain and instanced: a volume comes in its mesh's vertex type.
    std::vector<int32_t> volumeTypes;
    // Types 0 to 36 without 1, 3 and 5 are 34 entries; with 51 added below, "StencilShadow" is
    // tried for 35 types.
    for (int32_t type = 0; type <= 36; ++type)
        if (type != 1 && type != 3 && type != 5)
            volumeTypes.push_back(type);
    volumeTypes.push_back(51);
    const std::vector<STechniqueRow> rows = {
        {{0, 1, 2, 4}, "Flat", {0}},
        {{6, 7, 9, 10, 11}, "Flat", meshTypes},
        {{7}, "StencilShadow", volumeTypes},
        {{1}, "LoadingScreenBG", {0}},
        {{1}, "LoadingScreenProgress", {0}},
        {{2}, "MIP_Copy", {0}},
        {{2}, "MIP_GenMipLevelWrap", {0}},
        {{1}, "WMV", {0}},
        {{2}, "WindFieldSplat", {0}},
        {{2}, "WindFieldPass0", {0}},
        {{2}, "WindFieldPass1", {0}},
        {{1}, "TEXT", {0, 6}},
        {{1}, "GUICOLORED", {0, 1}},
        {{1}, "GUIELEMENT", {0}},
        {{1}, "GUIELEMENT_CHARACTERCOLOR", {0}},
        {{1}, "GUIELEMENTSAT", {0}},
        {{1}, "GUIELEMENTFANCY", {0}},
        {{1}, "GUIELEMENT_ALPHAMASKED", {0}},
        {{1}, "GUIELEMENT_MINIMAP", {0}},
        {{1}, "GUIELEMENT_MAGICBULB01", {0}},
        {{1}, "GUIELEMENT_MAGICBULB02", {0}},
        {{1}, "GUIELEMENT_MAGICBULB03", {0}},
        {{1}, "PRD", {0, 2, 6}},
        {{1}, "PRD_TEX", {6}},
        {{1}, "CURSOR", {0}},
        {{4}, "BBParticle", {43}},
        {{4}, "PSStrip", {6}},
        {{4}, "PSLightning", {50}},
        {{4}, "ShotEffect", {0}},
        {{0}, "SkyDome", {2}},
        {{0}, "SkyDome_Fw", {2}},
        {{0}, "SkyDome_Reflection", {2}},
        {{0}, "Clouds", {39}},
        {{0}, "SoftClouds", {39}},
        {{0}, "OldWater", {2}},
        {{0}, "SoldierSelectionVisualizer", {46}},
        {{2}, "FogOfWar", {0}},
        {{2}, "TerrainTypeVis", {0}},
        {{0}, "Trail", {47}},
        {{1}, "QUADNET", {42}},
        {{1}, "DGV", {0}},
        {{2}, "CubeMapBlur", {0}},
    };
    for (const STechniqueRow& row : rows)
        for (int32_t group : row.groups)
            for (int32_t type : row.vertexTypes)
            {
                // EXPECT keeps the loop going after a refused pass, so one run names each failing
                // combination of technique, group and type instead of stopping at the first.
                EXPECT_EQ(device->ApplyShaderPass(group, HashNameA(row.name), type, false), D3D_OK)
                    << row.name << " group " << group << " type " << type;
                const CDevice::STechnique* technique = device->FindTechnique(group, HashNameA(row.name));
                // This one is an ASSERT because the next lines dereference the technique; a null
                // here ends the whole test.
                ASSERT_NE(technique, nullptr) << row.name;
                // The vertex type is itself the index into m_variants, so a type added to the
                // table has to be a valid index there. Both programs are checked, since a variant
                // needs its vertex and its pixel half to draw.
                EXPECT_TRUE(technique->m_variants[type].m_vertexShader) << row.name << " type " << type;
                EXPECT_TRUE(technique->m_variants[type].m_pixelShader) << row.name << " type " << type;
            }
    // Every pixel program reads the alpha reference the device sets.
    EXPECT_NE(device->GetShaderParam("g_fAlphaRef"), nullptr);
}

// The frame's techniques, by the exact texts the renderer hashes (both hash forms agree on them):
// each resolves in its group for the vertex type its draw uses, and compiles.
TEST_F(ShaderTechniquesGLTest, EveryFrameTechniqueResolvesUnderItsNameForItsDraw)
{
    // Unlike STechniqueRow, a row here is exactly one pass: one group and one vertex type for the
    // name.
    struct SRow
    {
        int32_t group;
        const char* name;
        int32_t vertexType;
    };
    const std::vector<SRow> rows = {
        {2, "PP2_PRESENT", 0}, {2, "PrintSceneToneCurve", 0}, {2, "StencilColorer", 0}, {2, "PP2_BLURX", 0},
        {2, "PP2_BLURY", 0}, {2, "StencilFinalPass", 0}, {2, "RenderMLAAMask", 0}, {2, "RenderMLAADistancesA", 0},
        {2, "RenderMLAADistancesB", 0}, {2, "RenderMLAA", 0}, {2, "PointLight_Fw", 2},
        {2, "PP2_COPY", 0}, {2, "PP2_BRIGHTNESS", 0}, {2, "PP2_CONTRAST", 0}, {2, "PP2_SATURATION", 0},
        {2, "PP2_COLORFILTER", 0}, {2, "PP2_COLORBALANCE", 0}, {2, "PP2_SBLURX", 0}, {2, "PP2_SBLURY", 0},
        {2, "PP2_SOFTCORONA", 0}, {2, "PP2_DOWNSAMPLEZ4X", 0}, {2, "PP2_DOWNSAMPLEZ2XBOOL", 0},
        {2, "PP2_DOWNSAMPLE4X", 0}, {2, "PP2_DOWNSAMPLE4XLENSGLOW", 0}, {2, "PP2_SUNBLUR", 0}, {2, "PP2_SUN", 0},
        {2, "PP2_LENSGLOW", 0}, {2, "PP2_MOTIONBLUR", 0}, {2, "PP2_EMISSIVEGLARE", 0}, {2, "PP2_VISUALIZEWIND", 0},
        {2, "PP2_HERCULES", 0}, {2, "PP2_WIDESCREEN", 0}, {2, "PP2_CAMERASHAKER", 0}, {2, "PP2_DOFX", 0},
        {2, "PP2_DOFY", 0}, {2, "PP2_BRUSHSTROKES", 0}, {2, "PP2_GREENBOX", 0}, {2, "PP2_VIGNETTING", 0},
        {2, "PP2_CHALLENGE_COMPLETED", 0}, {2, "LayeredFog", 0},
        {0, "BBFog", 37}, {0, "BBMist", 40}, {0, "Rain", 38}, {0, "Lightning", 41}, {0, "SoldierPlaneShadow", 48},
        {0, "Water", 2}, {1, "CURVE", 2}, {7, "Shadow", 6},
    };
    for (const SRow& row : rows)
    {
        const std::string narrow(row.name);
        // Each char becomes one UTF-16 unit unchanged, which gives the same text only for plain
        // ASCII names like those in the table.
        const std::u16string wide(narrow.begin(), narrow.end());
        // The lookups below use the narrow hash only. Without this equality they would say nothing
        // about callers that hash the wide text, so a mismatch stops the test.
        ASSERT_EQ(HashNameA(row.name), HashName(wide.c_str())) << row.name;
        EXPECT_EQ(device->ApplyShaderPass(row.group, HashNameA(row.name), row.vertexType, false), D3D_OK)
            << row.name << " group " << row.group << " type " << row.vertexType;
        // A missing one is named and the rest are still looked at.
        const CDevice::STechnique* technique = device->FindTechnique(row.group, HashNameA(row.name));
        // The continue also protects the dereferences below; the failure is already recorded, so
        // the test still ends as failed.
        if (technique == nullptr)
        {
            ADD_FAILURE() << "no technique " << row.name << " in group " << row.group;
            continue;
        }
        EXPECT_TRUE(technique->m_variants[row.vertexType].m_vertexShader) << row.name;
        EXPECT_TRUE(technique->m_variants[row.vertexType].m_pixelShader) << row.name;
    }
}

// Every billboard mode's technique, by the name the render container draws it under (its own table,
// with an unknown mode among them), resolves in the particle group for the billboard layout.
TEST_F(ShaderTechniquesGLTest, EveryBillboardModeTechniqueResolvesUnderTheContainersName)
{
    std::vector<uint32_t> modes;
    for (uint32_t mode = 0; mode < static_cast<uint32_t>(CPSBBRenderContainer::kModeCount); ++mode)
        modes.push_back(mode);
    // The loop covers 0 to kModeCount - 1, so this value stands in for a mode the table does not
    // know; it has to stay at or above kModeCount to do that.
    modes.push_back(99);
    for (uint32_t mode : modes)
    {
        const char* name = CPSBBRenderContainer::GetTechniqueName(mode);
        // Building a std::string needs a non-null pointer, so GetTechniqueName has to return a
        // real name even for the unknown mode.
        const std::string narrow(name);
        const std::u16string wide(narrow.begin(), narrow.end());
        ASSERT_EQ(HashNameA(name), HashName(wide.c_str())) << name;
        EXPECT_EQ(device->ApplyShaderPass(CPSBBRenderContainer::kShaderGroup, HashNameA(name), VITX_P3_BBPARTICLE,
                                          false),
                  D3D_OK)
            << "mode " << mode << " " << name;
        const CDevice::STechnique* technique =
            device->FindTechnique(CPSBBRenderContainer::kShaderGroup, HashNameA(name));
        // A missing technique ends the test here, before its variants are read; the modes after it
        // are then not looked at.
        ASSERT_NE(technique, nullptr) << name;
        EXPECT_TRUE(technique->m_variants[VITX_P3_BBPARTICLE].m_vertexShader) << name;
        EXPECT_TRUE(technique->m_variants[VITX_P3_BBPARTICLE].m_pixelShader) << name;
    }
    // The strings the ribbons, the bolts and the shots hash.
    for (const char16_t* name : {u"PSStrip", u"PSLightning", u"ShotEffect"})
        EXPECT_NE(device->FindTechnique(4, HashName(name)), nullptr);
}

TEST_F(ShaderTechniquesGLTest, AGuiElementPutsItsTopLeftTexelWhereItsTransformPlacesIt)
{
    // A 4 x 4 picture, red in its top-left texel and blue elsewhere, drawn 4 x 4 pixels large with its
    // top-left corner at pixel (5, 2) of the 16 x 8 target: the unit quad is one pixel, the transform's
    // rows scale it and its last row moves it (row-vector convention).
    uint32_t texels[16];
    // The texel value reads as alpha, red, green, blue from the high byte down, so this is opaque
    // blue and the 0xFFFF0000 below is opaque red.
    for (uint32_t& texel : texels)
        texel = 0xFF0000FFu;
    texels[0] = 0xFFFF0000u;
    SGFXTextureDesc desc;
    desc.Width = desc.Height = 4;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE;
    // The 16 is the row pitch in bytes: four texels of four bytes each.
    const SGFXSubresourceData initial{texels, 16};
    CGFXTexture2D* texture = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&desc, &initial, &texture), D3D_OK);
    // The raw pointer from the device gets an owner at once, so a later ASSERT that returns early
    // still frees it. Locals go at the end of the test body, before the fixture's TearDown.
    std::unique_ptr<CGFXTexture2D> ownedTexture(texture);

    const float w = 16.0f, h = 8.0f;
    // Each vertex is x, y, u, v, which is four floats and the 16-byte stride used below. Six of
    // them form two triangles that share the diagonal from (0, 0) to (1/w, 1/h). Positions are
    // fractions of the target, while the texture coordinates run over the whole picture.
    const float quad[24] = {0, 0, 0, 0, 0, 1 / h, 0, 1, 1 / w, 1 / h, 1, 1,
                            1 / w, 1 / h, 1, 1, 1 / w, 0, 1, 0, 0, 0, 0, 0};
    SGFXBufferDesc bufferDesc;
    bufferDesc.ByteWidth = sizeof quad;
    bufferDesc.BindFlags = GFXBIND_VERTEX_BUFFER;
    CGFXBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateBuffer(&bufferDesc, quad, D3DFMT_VERTEXDATA, 16, &buffer), D3D_OK);
    std::unique_ptr<CGFXBuffer> ownedBuffer(buffer);
    // The downcast relies on the buffer having been created with the vertex-buffer bind flag.
    CGFXVertexBuffer* stream = static_cast<CGFXVertexBuffer*>(buffer);
    const uint32_t stride = 16;

    D3DXMATRIX transform;
    D3DXMatrixIdentity(&transform);
    // Scaling takes the quad's width from 1/16 to 4/16 of the target, which is 4 pixels, and its
    // height from 1/8 to 4/8, also 4 pixels. The move of 5/16 and 2/8 then puts it on columns 5 to
    // 8 and rows 2 to 5.
    transform._11 = 4.0f;
    transform._22 = 4.0f;
    transform._41 = 5.0f / w;
    transform._42 = 2.0f / h;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    CDevice::SetMatrix(device->GetShaderParam("g_matUITransform"), transform);
    CDevice::SetMatrix(device->GetShaderParam("g_matUITexTransform"), identity);
    CDevice::SetVector4(device->GetShaderParam("g_vDiffuseColor"), D3DXVECTOR4(1, 1, 1, 1));
    CDevice::SetTexture(device->GetShaderParam("g_tSlot0"), texture);

    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // The checks outside the element depend on this clear: pixels the draw does not touch must
    // read back as 0.
    device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0, 0, 0, 1.0f, 0); // black
    device->SetStreamSources(0, 1, &stream, &stride, nullptr);
    device->SetPrimitiveType(D3DPT_TRIANGLELIST);
    ASSERT_EQ(device->ApplyShaderPass(1, HashNameA("GUIELEMENT"), VITX_P2_T1, true), D3D_OK);
    // The argument counts vertices, not triangles: six for the two triangles of the list.
    EXPECT_EQ(device->DrawPrimitive(6), D3D_OK);
    device->EndScene();

    std::vector<uint8_t> pixels;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(device->ReadPixels(device->GetD3D()->BackBuffer(), pixels, width, height));
    ASSERT_EQ(width, 16u);
    ASSERT_EQ(height, 8u);
    // B, G, R, A bytes.
    auto at = [&](uint32_t x, uint32_t y) {
        // Rows follow each other without padding, so pixel (5, 2) starts at byte (2 * 16 + 5) * 4
        // = 148. The result is packed as 0xRRGGBB and leaves alpha out.
        const uint8_t* p = &pixels[(y * width + x) * 4];
        return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    };
    // Red must fill just the corner pixel: its right and lower neighbours are already blue, which
    // catches a flipped picture or a half-texel shift. Pixel (8, 5) is the last one covered, 5 + 4
    // - 1 and 2 + 4 - 1.
    EXPECT_EQ(at(5, 2), 0xFF0000u);
    EXPECT_EQ(at(6, 2), 0x0000FFu);
    EXPECT_EQ(at(5, 3), 0x0000FFu);
    EXPECT_EQ(at(8, 5), 0x0000FFu);
    // These four lie one pixel outside the element, to its left, above it, to its right and below
    // it, so an element one pixel too large or misplaced fails here.
    EXPECT_EQ(at(4, 2), 0u);
    EXPECT_EQ(at(5, 1), 0u);
    EXPECT_EQ(at(9, 2), 0u);
    EXPECT_EQ(at(5, 6), 0u);
}
