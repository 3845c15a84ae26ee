// The skinned mesh draw: LOD by detail, frustum culling, status overlays by
// stage, material variants, character colours, the cloth subset, the "Flat"
// fallback and the states the draw leaves.
#include "render/device/resources/CGFXResource.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelEntity.h"
#include "render/models/ModelDrawFlag.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "tests/render/models/MeshDrawFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using MeshDrawTestSupport::SDraw;
using platform::D3DCall;

namespace
{
class C2MeshDrawEntitiesTest : public MeshDrawTest
{
protected:
    static constexpr int32_t kPhong = 2;
    static constexpr int32_t kDiffuse = 1;
    static constexpr int32_t kFlat = 0;
    static constexpr int32_t kShadowCaster = 8;
    static constexpr int32_t kGrass = 22;
    static constexpr int32_t kSkinnedType = 9; // two weights: three bone influences
    void TearDown() override
    {
        SetModelDrawFlag(false);
        entities.clear();
        MeshDrawTest::TearDown();
    }
    // An unbound entity at (x, y, 0).
    C2ModelEntity* Entity(float x = 0.0f, float y = 0.0f)
    {
        auto entity = std::make_unique<C2ModelEntity>(static_cast<uint32_t>(entities.size() + 1));
        D3DXMatrixTranslation(&entity->m_matWorld, x, y, 0.0f);
        entities.push_back(std::move(entity));
        return entities.back().get();
    }
    A2Array<C2ModelEntity*> List() const
    {
        A2Array<C2ModelEntity*> list;
        for (const auto& entity : entities)
            list.Add(entity.get());
        return list;
    }
    std::vector<SDraw> DrawIn(C2Mesh& mesh, int32_t stage)
    {
        SetStage(stage);
        Record();
        mesh.DrawEntities(List(), 0, -1);
        return Draws();
    }
    static void SetOverlay(C2ModelEntity& entity, int32_t state, float factor)
    {
        // States 1, 3 and 5 to 10 grow from 0 to 1 as the remaining time runs out.
        entity.m_nStatusState = state;
        entity.m_fStatusDuration = 1000.0f;
        entity.m_fStatusRemaining = 1000.0f * (1.0f - factor);
    }

    std::vector<std::unique_ptr<C2ModelEntity>> entities;
};
} // namespace

TEST_F(C2MeshDrawEntitiesTest, TheModelDetailPicksTheLevelOfDetail)
{
    C2Mesh* mesh = MakeMesh(3, {kPhong}, 2);
    Entity();
    struct Case
    {
        uint8_t detail;
        int32_t lod;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 0}, {4, 0}};
    for (const Case& c : cases)
    {
        RenderShared().nCharacterDetail = c.detail;
        const std::vector<SDraw> draws = DrawIn(*mesh, RENDER_STAGE_LIT_SCENE);
        ASSERT_EQ(draws.size(), 1u) << int(c.detail);
        EXPECT_EQ(draws[0].streamObject.at(0), mesh->GetLOD(c.lod)->m_pVertexBuffer->GetBuffer()) << int(c.detail);
    }
}

TEST_F(C2MeshDrawEntitiesTest, AnEntityOutsideOnePlaneIsNotDrawnOneTouchingEveryPlaneIs)
{
    // The frustum is the clip box: -1 < x, y < 1 and 0 < z < 1; the mesh box is 0.2 wide around z = 0.5.
    C2Mesh* mesh = MakeMesh(3, {kPhong});
    SetModelDrawFlag(true);
    Entity(1.15f, 0.0f);   // wholly past the right plane
    Entity(-1.15f, 0.0f);  // past the left plane
    Entity(0.95f, -0.95f); // one corner inside the right and the bottom planes
    Entity(0.0f, 0.0f);
    std::vector<SDraw> draws = DrawIn(*mesh, RENDER_STAGE_LIT_SCENE);
    EXPECT_EQ(draws.size(), 2u);

    // Without the model draw flag nothing is culled.
    SetModelDrawFlag(false);
    draws = DrawIn(*mesh, RENDER_STAGE_LIT_SCENE);
    EXPECT_EQ(draws.size(), 4u);
}

TEST_F(C2MeshDrawEntitiesTest, FiveThousandEntitiesAreAllDrawn)
{
    C2Mesh* mesh = MakeMesh(3, {kPhong});
    SetModelDrawFlag(true);
    for (int32_t i = 0; i < 5000; ++i)
        Entity(0.0f, 0.0f);
    SetStage(RENDER_STAGE_LIT_SCENE);
    D3D()->ClearCallRecord();
    mesh->DrawEntities(List(), 0, -1);
    EXPECT_EQ(Count(D3DCall::DrawIndexedPrimitive), 5000u);
}

TEST_F(C2MeshDrawEntitiesTest, EntitiesDrawOpaqueWhateverFadeAnEarlierDrawLeft)
{
    C2Mesh* mesh = MakeMesh(3, {kPhong});
    Entity();
    // A faded instance drawn before leaves its value in the parameter.
    CDevice::SetFloat(device->GetShaderParam("g_fTransparency"), 0.5f);
    const std::vector<SDraw> draws = DrawIn(*mesh, RENDER_STAGE_LIT_SCENE);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(At(draws[0], u"g_fTransparency"), 1.0f);
}

TEST_F(C2MeshDrawEntitiesTest, StatusOverlaysDrawInTheirStages)
{
    C2Mesh* mesh = MakeMesh(3, {kPhong});
    C2ModelEntity* entity = Entity();
    struct Case
    {
        int32_t state;
        int32_t stage;
        std::vector<std::string> techniques;
    } cases[] = {
        // The glow of state 7 replaces the material: drawn in the forward stage alone.
        {7, RENDER_STAGE_LIT_SCENE, {"Pernye_Fw"}},
        {7, RENDER_STAGE_SHADOW, {}},
        {7, RENDER_STAGE_REFLECTION, {}},
        {7, RENDER_STAGE_AFTER_TONE_CURVE, {}},
        // Frozen keeps the material's passes and adds the frozen overlay after the scene.
        {1, RENDER_STAGE_SHADOW, {"Shadow"}},
        {1, RENDER_STAGE_REFLECTION, {"Reflection"}},
        {1, RENDER_STAGE_LIT_SCENE, {"Phong_Fw"}},
        {1, RENDER_STAGE_AFTER_TONE_CURVE, {"Frozen"}},
        // Burned: the burned overlay, then the glow, both forward.
        {6, RENDER_STAGE_LIT_SCENE, {"Burned_Fw", "Pernye_Fw"}},
        {0, RENDER_STAGE_LIT_SCENE, {"Phong_Fw"}},
        {11, RENDER_STAGE_LIT_SCENE, {"Phong_Fw"}},
    };
    for (const Case& c : cases)
    {
        SetOverlay(*entity, c.state, 0.5f);
        const std::vector<SDraw> draws = DrawIn(*mesh, c.stage);
        EXPECT_EQ(Names(draws), c.techniques) << c.state << " in " << c.stage;
        for (const SDraw& draw : draws)
        {
            const bool overlay =
                draw.technique == "Pernye_Fw" || draw.technique == "Frozen" || draw.technique == "Burned_Fw";
            EXPECT_TRUE(!overlay || draw.group == 9) << c.state << " " << draw.technique;
        }
    }
}

TEST_F(C2MeshDrawEntitiesTest, BurnedTimersFollowTheFactor)
{
    C2Mesh* mesh = MakeMesh(3, {kPhong});
    C2ModelEntity* entity = Entity();
    struct Case
    {
        float factor;
        float burned;
        float pernye;
    } cases[] = {{0.05f, 0.5f, 0.5f}, {0.2f, 1.0f, 2.0f}};
    for (const Case& c : cases)
    {
        SetOverlay(*entity, 6, c.factor);
        const std::vector<SDraw> draws = DrawIn(*mesh, RENDER_STAGE_LIT_SCENE);
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_NEAR(At(draws[0], u"g_fBurnedTimer"), c.burned, 1e-5f) << c.factor;
        EXPECT_NEAR(At(draws[0], u"g_fBurnedTimer2"), c.factor, 1e-5f);
        EXPECT_NEAR(At(draws[1], u"g_fPernyeTimer"), c.pernye, 1e-5f) << c.factor;
        EXPECT_NEAR(At(draws[1], u"g_vPernyeColor", 1), 0.2f, 1e-6f);
        EXPECT_NEAR(At(draws[1], u"g_fNormalBend"), 4.3f, 1e-6f);
        // Both overlay passes draw without culling.
        EXPECT_EQ(draws[0].states.at(platform::D3DRS_CULLMODE), platform::D3DCULL_NONE);
        EXPECT_EQ(draws[1].states.at(platform::D3DRS_CULLMODE), platform::D3DCULL_NONE);
    }
}

TEST_F(C2MeshDrawEntitiesTest, MaterialVariantsOfTheEntity)
{
    // Three variants told apart by their techniques: Phong, Diffuse, Flat.
    C2Mesh* mesh = MakeMesh(3, {kPhong});
    AddVariant(*mesh, 0, kDiffuse);
    AddVariant(*mesh, 0, kFlat);
    C2ModelEntity* entity = Entity();
    struct Case
    {
        int32_t fixed;
        int32_t variant;
        const char* technique;
    } cases[] = {
        {-1, 7, "Flat_Fw"}, // past the list: its last
        {-1, 1, "Diff_Fw"},
        {-1, -3, "Phong_Fw"}, // a negative variant draws the first
        {1, 2, "Diff_Fw"},    // the fixed variant wins
    };
    for (const Case& c : cases)
    {
        mesh->m_aMaterials[0]->m_nFixedVariant = c.fixed;
        entity->m_nMaterialVariant = c.variant;
        EXPECT_EQ(Names(DrawIn(*mesh, RENDER_STAGE_LIT_SCENE)), std::vector<std::string>{c.technique})
            << c.fixed << " " << c.variant;
    }
}

TEST_F(C2MeshDrawEntitiesTest, CharacterColoursMoveFromTheirGrey)
{
    C2Mesh* mesh = MakeMesh(3, {kPhong});
    C2ModelEntity* entity = Entity();
    entity->SetCharacterColor(1);
    auto linear = [](float c) { return std::pow(c, 2.2f); };
    struct Case
    {
        float intensity;
        float r, g, b;
    } cases[] = {
        {0.0f, 0.45f, 0.45f, 0.45f},        // row 1's first colour at its mean
        {2.0f / 3.0f, 0.58f, 0.53f, 0.24f}, // factor 1: unchanged
    };
    for (const Case& c : cases)
    {
        entity->SetCharacterColorIntensity(c.intensity);
        const std::vector<SDraw> draws = DrawIn(*mesh, RENDER_STAGE_LIT_SCENE);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_NEAR(Value("g_vCharacterColor1", 0), linear(c.r), 1e-5f) << c.intensity;
        EXPECT_NEAR(Value("g_vCharacterColor1", 1), linear(c.g), 1e-5f);
        EXPECT_NEAR(Value("g_vCharacterColor1", 2), linear(c.b), 1e-5f);
        EXPECT_NEAR(Value("g_vCharacterColor1", 3), 0.9f, 1e-6f);
    }
    // A row outside the table leaves both colours as they were.
    CDevice::SetVector4(device->GetShaderParam("g_vCharacterColor2"), D3DXVECTOR4(7, 7, 7, 7));
    entity->SetCharacterColor(30);
    DrawIn(*mesh, RENDER_STAGE_LIT_SCENE);
    EXPECT_EQ(Value("g_vCharacterColor2", 0), 7.0f);
}

TEST_F(C2MeshDrawEntitiesTest, TheClothSubsetDrawsWithIdentities)
{
    // A bound entity: a model whose group holds a skinned mesh with two subsets of two bones each, the second cloth.
    C2Model model;
    auto* group = new C2MeshGroup(&model);
    auto* mesh = new C2Mesh(group);
    FillMesh(*mesh, group->m_SubsetMaterials, kSkinnedType, {kPhong, kPhong});
    D3DXMatrixTranslation(&mesh->m_mLocal, 0, 0, 3);
    mesh->m_nBoneCount = 2;
    mesh->BuildDefaultBonePalettes();
    mesh->m_nClothSubset = 1;
    group->AddMesh(mesh);
    model.SetMeshGroup(group, false);
    C2ModelEntity entity(1);
    entity.Initialise(&model);
    D3DXMATRIX moved;
    D3DXMatrixTranslation(&moved, 0.5f, 0, 0);
    entity.m_matWorld = moved;
    // Palettes the cloth must not use.
    for (uint16_t j = 0; j < entity.m_pSkinPalettes[0].m_nCount; ++j)
    {
        S2BonePaletteSubset& subset = entity.m_pSkinPalettes[0].m_pSubsets[j];
        ASSERT_EQ(subset.m_nCount, 2u);
        for (uint16_t k = 0; k < subset.m_nCount; ++k)
            subset.m_pMatrices[k] = moved;
    }

    A2Array<C2ModelEntity*> list;
    list.Add(&entity);
    SetStage(RENDER_STAGE_LIT_SCENE);
    D3D()->ClearCallRecord();
    mesh->DrawEntities(list, 0, -1);
    ASSERT_EQ(Count(D3DCall::DrawIndexedPrimitive), 2u);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The last subset drawn is the cloth: the values it left are the identities.
    EXPECT_EQ(MatrixValue("g_matWorld"), identity);
    EXPECT_EQ(MatrixValue("g_matLocal"), identity);
    EXPECT_EQ(MatrixValue("g_mBones", 0), identity);
    EXPECT_EQ(MatrixValue("g_mBones", 1), identity);
    EXPECT_EQ(Value("g_nInfluence"), 3.0f);
}

TEST_F(C2MeshDrawEntitiesTest, ATechniqueMissingInTheStageSetsOnlyTheCullMode)
{
    C2Mesh* mesh = MakeMesh(3, {kShadowCaster});
    Entity();
    SetStage(RENDER_STAGE_REFLECTION);
    D3D()->ClearCallRecord();
    mesh->DrawEntities(List(), 0, -1);
    std::vector<uint32_t> states;
    for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
    {
        EXPECT_NE(record.call, D3DCall::DrawIndexedPrimitive);
        EXPECT_NE(record.call, D3DCall::SetTexture);
        EXPECT_NE(record.call, D3DCall::SetVertexDeclaration);
        EXPECT_NE(record.call, D3DCall::SetPixelShaderConstantF);
        if (record.call == D3DCall::SetRenderState)
            states.push_back(record.a);
    }
    // The cull mode of the subset, then the call's closing colour writes and stencil mark.
    ASSERT_GE(states.size(), 5u);
    EXPECT_EQ(states[0], platform::D3DRS_CULLMODE);
    EXPECT_EQ(states[1], platform::D3DRS_COLORWRITEENABLE);
    for (size_t i = 1; i < states.size(); ++i)
        EXPECT_NE(states[i], platform::D3DRS_CULLMODE);
}

TEST_F(C2MeshDrawEntitiesTest, AMissingTechniqueFallsBackToRedFlat)
{
    STechniques techniques;
    techniques.forward = {"Flat"};
    Declare(techniques);
    C2Mesh* mesh = MakeMesh(3, {kPhong});
    Material(*mesh, 0)->m_vDiffuseColor = D3DXVECTOR4(0.5f, 0.5f, 0.5f, 1.0f);
    Entity();
    std::vector<SDraw> draws = DrawIn(*mesh, RENDER_STAGE_LIT_SCENE);
    ASSERT_EQ(Names(draws), std::vector<std::string>{"Flat"});
    EXPECT_EQ(At(draws[0], u"g_vDiffuseColor", 0), 1.0f);
    EXPECT_EQ(At(draws[0], u"g_vDiffuseColor", 1), 0.0f);
    EXPECT_EQ(At(draws[0], u"g_vDiffuseColor", 2), 0.0f);
    EXPECT_EQ(At(draws[0], u"g_vDiffuseColor", 3), 1.0f);

    techniques.forward = {"Diff_Fw"};
    Declare(techniques);
    EXPECT_TRUE(DrawIn(*mesh, RENDER_STAGE_LIT_SCENE).empty());
}

TEST_F(C2MeshDrawEntitiesTest, TheCallEndsWithAllColourChannelsAndNoStencilMark)
{
    C2Mesh* mesh = MakeMesh(3, {kGrass}); // grass below the amount writes colour only
    C2ModelEntity* entity = Entity();
    entity->m_nHighlightIndex = 2;
    STechniques techniques;
    Declare(techniques);
    const std::vector<SDraw> draws = DrawIn(*mesh, RENDER_STAGE_LIT_SCENE);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].states.at(platform::D3DRS_COLORWRITEENABLE), 7u);
    EXPECT_EQ(draws[0].states.at(platform::D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(draws[0].states.at(platform::D3DRS_STENCILREF), 128u); // highlight 2 marks 128
    for (platform::D3DRENDERSTATETYPE state : {platform::D3DRS_COLORWRITEENABLE, platform::D3DRS_COLORWRITEENABLE1,
                                               platform::D3DRS_COLORWRITEENABLE2, platform::D3DRS_COLORWRITEENABLE3})
        EXPECT_EQ(D3D()->GetRenderState(state), 15u);
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_STENCILREF), 0u);
    // The blend state stays as the last subset left it.
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_ALPHABLENDENABLE), 1u);
}

TEST_F(C2MeshDrawEntitiesTest, TheCheckerViewBlends)
{
    C2Mesh* mesh = MakeMesh(3, {kPhong});
    Entity();
    SetStage(RENDER_STAGE_CHECKER);
    mesh->DrawEntities(List(), 0, -1);
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_SRCBLEND), platform::D3DBLEND_SRCALPHA);
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_DESTBLEND), platform::D3DBLEND_INVSRCALPHA);
    // Outside the checker view and the blended stage the material draws opaque.
    SetStage(RENDER_STAGE_LIT_SCENE);
    mesh->DrawEntities(List(), 0, -1);
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_ALPHABLENDENABLE), 0u);
}

TEST_F(C2MeshDrawEntitiesTest, TheFadePassAndEmptyListsDrawNothing)
{
    C2Mesh* mesh = MakeMesh(3, {kPhong});
    SetStage(RENDER_STAGE_LIT_SCENE);
    D3D()->ClearCallRecord();
    mesh->DrawEntities(List(), 0, -1);
    EXPECT_EQ(D3D()->GetCallRecord().size(), 0u);
    Entity();
    SetStage(RENDER_STAGE_LIT_SCENE, true);
    mesh->DrawEntities(List(), 0, -1);
    EXPECT_EQ(D3D()->GetCallRecord().size(), 0u);
}
