/*
 * Builds model files and mesh groups by hand and checks how C2Model loads, indexes, attaches and
 * releases them. File tests describe a model in a SModelSpec, write it with WriteModelFile into
 * the fixture's folder and call Load; others assemble groups in memory and hand them over through
 * SetMeshGroup. Much of the checking concerns ownership: who deletes a group, an effect or a
 * template once it has been attached, detached or registered. The effect manager, the instance
 * mask map and the skeleton table are global, so they are cleared between tests.
 */
#include "render/models/C2Model.h"

#include "physics/C2PhysicsObjectBase.h"
#include "render/effects/CEffectManager.h"
#include "render/models/AuxMeshTable.h"
#include "render/models/C2ModelEntity.h"
#include "render/models/ModelInstanceVisibility.h"
#include "render/models/mesh/C2MeshLOD.h"
#include "render/models/mesh/C2MeshSubsetMaterial.h"
#include "tests/render/models/MeshTestFixture.h"
#include "tests/render/models/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ModelFileTest;
using namespace MeshRecordTest;

namespace
{
// One mesh of one triangle of plain positions, one material list with the given variant ids.
SMeshSpec OneTriangle(std::vector<uint32_t> variantIds, int32_t type = 3)
{
    SMeshSpec spec;
    spec.vertexType = type;
    SLODSpec lod;
    lod.vertexCount = 3;
    lod.triangleCount = 1;
    lod.subsets.push_back({0, 0, 1, 0, 3});
    // The vertices span 0 to 2 in x and 0 to 4 in y, while the stored box below has size 2 in y,
    // so a test can tell which of the two was used. The bytes are laid out for version 721, so the
    // file has to be written at that version too.
    lod.vertices = VertexBytes({{0, 0, 0}, {2, 0, 0}, {0, 4, 0}}, StoredStride(type, 721));
    spec.lods.push_back(lod);
    spec.materials.push_back({u"m", std::move(variantIds)});
    spec.boxCentre = D3DXVECTOR3(1, 2, 3);
    spec.boxSize = D3DXVECTOR3(2, 2, 2);
    return spec;
}

// Models local to a test body are gone before TearDown runs, so they release their effects while
// the manager still exists.
class C2ModelTest : public MeshRecordTestBase
{
protected:
    void TearDown() override
    {
        ClearModelGlobalMap();
        CEffectManager::DestroyInstance();
        MeshRecordTestBase::TearDown();
    }
};
} // namespace

// Key 5 appears twice and not in a row, so its two groups must be gathered under one key. The key
// also becomes the attach bone of their meshes.
TEST_F(C2ModelTest, LoadAttachesGroupsByKeyAndTakesTheFilesSettings)
{
    SModelSpec spec;
    spec.main.meshes.push_back(OneTriangle({}));
    for (int32_t key : {5, 2, 5})
    {
        SGroupSpec group;
        group.rootName = key == 2 ? u"two" : u"five";
        group.meshes.push_back(OneTriangle({}));
        spec.attached.push_back({key, group});
    }
    // Index 1 is the group under key 2. Its mesh already names bone 9, and loading must keep that
    // instead of putting the key 2 in its place.
    spec.attached[1].second.meshes[0].attachBone = 9; // hangs from its own bone already
    spec.modelKind = 0;
    ASSERT_TRUE(WriteModelFile(Path(u"Model.QZM"), 721, spec));

    C2Model model;
    ASSERT_EQ(model.Load(Path(u"Model.QZM")), 0) << GetMeshRecordError();
    EXPECT_EQ(model.GetAttachedMeshGroupCount(2), 1);
    EXPECT_EQ(model.GetAttachedMeshGroupCount(5), 2);
    EXPECT_EQ(model.GetAttachedMeshGroup(2, 0)->GetMesh(0)->m_nAttachBone, 9);
    EXPECT_EQ(model.GetAttachedMeshGroup(5, 0)->GetMesh(0)->m_nAttachBone, 5);
    EXPECT_EQ(model.GetAttachedMeshGroup(5, 1)->GetMesh(0)->m_nAttachBone, 5);
    EXPECT_EQ(model.GetAttachedMeshGroup(5, 0)->m_pOwner, &model);
    // Key -1 stands for the main group and ignores the index, here 7. For other keys an unknown
    // key or an index past the end gives null.
    EXPECT_EQ(model.GetAttachedMeshGroup(-1, 7), model.GetMeshGroup());
    EXPECT_EQ(model.GetAttachedMeshGroup(5, 2), nullptr);
    EXPECT_EQ(model.GetAttachedMeshGroup(3, 0), nullptr);
    EXPECT_EQ(model.m_bDistanceCullFlag, 0); // whatever the file says
    EXPECT_EQ(model.m_bAlwaysVisible, 1);
    EXPECT_EQ(model.m_nModelKind, 0);
    EXPECT_FLOAT_EQ(model.m_vBoxSize.y, 5.0f);
    EXPECT_EQ(model.GetSourceName(), folder.GamePath(u""));
    // Without the keep flag the meshes' system copies are gone.
    EXPECT_EQ(model.GetMeshGroup()->GetMesh(0)->GetLOD(0)->m_pVertexData, nullptr);

    // Only the first call finds a group. An index past the end and an unknown key are ignored, so
    // one group stays under key 5.
    model.RemoveAttachedMeshGroup(5, 0);
    model.RemoveAttachedMeshGroup(5, 7);
    model.RemoveAttachedMeshGroup(8, 0);
    EXPECT_EQ(model.GetAttachedMeshGroupCount(5), 1);
    C2Model missing;
    // A missing file gives an error code and leaves the model without a main group.
    EXPECT_EQ(missing.Load(Path(u"Missing.QZM")), static_cast<int32_t>(platform::E_FAIL));
    EXPECT_EQ(missing.GetMeshGroup(), nullptr);
}

// With no main group the animation queries give 0 and null, and GetBoundingBox leaves its outputs
// alone, as the preset 9s show.
TEST_F(C2ModelTest, WithoutAMainGroup)
{
    C2Model model;
    EXPECT_EQ(model.GetAnimationCount(), 0);
    EXPECT_EQ(model.GetAnimationEntry(0), nullptr);
    float center[3] = {9, 9, 9};
    float size[3] = {9, 9, 9};
    model.GetBoundingBox(center, size, nullptr, 0xFFFFFFFFu);
    EXPECT_EQ(center[0], 9.0f);
    EXPECT_EQ(size[2], 9.0f);
}

TEST_F(C2ModelTest, BoundingBoxes)
{
    SModelSpec spec;
    spec.main.meshes.push_back(OneTriangle({}));
    // The group belongs to set 1, so mask 1 << 1 selects it and 1 << 0 does not.
    spec.main.instanceSet = 1;
    ASSERT_TRUE(WriteModelFile(Path(u"Model.QZM"), 721, spec));
    C2Model model;
    // Must be set before Load: the box is computed from the vertices in system memory, and a load
    // without this flag drops them.
    model.m_bKeepGeometryCopies = 1;
    ASSERT_EQ(model.Load(Path(u"Model.QZM")), 0) << GetMeshRecordError();
    float center[3] = {};
    float size[3] = {};
    // The set mask selects no group: the untouched start values.
    model.GetBoundingBox(center, size, nullptr, 1u << 0);
    // With no group selected the centre stays 0 and the size is negative infinity, so a caller has
    // to recognise this empty result before using the size.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(center[i], 0.0f);
        EXPECT_TRUE(std::isinf(size[i]) && size[i] < 0.0f);
    }
    // Group without a set: the mesh's box from its vertices.
    model.GetBoundingBox(center, size, nullptr, 1u << 1);
    // From the vertices: x runs from 0 to 2, giving centre 1 and size 2; y runs from 0 to 4,
    // giving centre 2 and size 4.
    EXPECT_FLOAT_EQ(center[0], 1.0f);
    EXPECT_FLOAT_EQ(center[1], 2.0f);
    EXPECT_FLOAT_EQ(size[0], 2.0f);
    EXPECT_FLOAT_EQ(size[1], 4.0f);
    // A description's box wins.
    S2AuxMeshEntry description;
    description.vBoxCenter[0] = 10.0f;
    description.vBoxSize[2] = 20.0f;
    model.BindSkeletonMesh(&description);
    EXPECT_EQ(model.m_pDescription, &description);
    // Mask 0 selects no group, yet the description's box is returned, so it is used without regard
    // to the mask.
    model.GetBoundingBox(center, size, nullptr, 0);
    EXPECT_FLOAT_EQ(center[0], 10.0f);
    EXPECT_FLOAT_EQ(size[2], 20.0f);
    EXPECT_FLOAT_EQ(model.m_vBoxCenter.x, 10.0f);
    // Binding null is ignored and does not unbind; the earlier description stays until Release.
    model.BindSkeletonMesh(nullptr);
    EXPECT_EQ(model.m_pDescription, &description);
    model.Release();
    EXPECT_EQ(model.m_pDescription, nullptr);
}

// Id 1234 is first in the main group's list (index 0) and second in the attached group's (index
// 1). The attached group is visited later and overwrites the entry, leaving bone 4 and variant 1.
TEST_F(C2ModelTest, MaterialVariantsResolveToTheLastPlaceVisited)
{
    SModelSpec spec;
    spec.main.materialIds = {1234, 55};
    spec.main.meshes.push_back(OneTriangle({2, 3}));
    SGroupSpec attached;
    attached.materialIds = {77, 1234};
    attached.meshes.push_back(OneTriangle({2, 3}));
    spec.attached.push_back({4, attached});
    ASSERT_TRUE(WriteModelFile(Path(u"Model.QZM"), 721, spec));
    C2Model model;
    ASSERT_EQ(model.Load(Path(u"Model.QZM")), 0) << GetMeshRecordError();
    ASSERT_TRUE(model.m_SubsetMaterialsByID.Contains(1234));
    const S2MeshSubsetMaterialByID place = model.m_SubsetMaterialsByID.Get(1234);
    EXPECT_EQ(place.m_nBoneIndex, 4);
    EXPECT_EQ(place.m_nVariantIndex, 1);
    // Only the recorded place is switched, so the main group's material keeps -1, meaning no fixed
    // variant, although it also has a 1234.
    model.SelectMaterialVariant(1234);
    EXPECT_EQ(model.GetAttachedMeshGroup(4, 0)->GetMesh(0)->GetMaterial(0)->m_nFixedVariant, 1);
    EXPECT_EQ(model.GetMeshGroup()->GetMesh(0)->GetMaterial(0)->m_nFixedVariant, -1);
    // Id 55 occurs only in the main group, at index 1, so this time the main material changes.
    model.SelectMaterialVariant(55);
    EXPECT_EQ(model.GetMeshGroup()->GetMesh(0)->GetMaterial(0)->m_nFixedVariant, 1);
    model.SelectMaterialVariant(999); // unknown: nothing
    EXPECT_EQ(model.m_nMaxMaterialIndex, 1);
}

TEST_F(C2ModelTest, SetMeshGroupChoosesTheKindAndKeepsTheSetOfSkinnedGroups)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> types;
        bool keepsSet;
        int32_t kind;
    };
    // One mesh of type 7 is enough to make the whole group kind 4 and keep its animation set,
    // wherever it stands in the list.
    const Case cases[] = {
        {"plain", {3}, false, 0},
        {"skinned", {7}, true, 4},
        {"mixed, skinned first", {7, 3}, true, 4}, // any skinned mesh counts
        {"mixed, skinned last", {3, 7}, true, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* group = new C2MeshGroup();
        for (int32_t type : c.types)
        {
            auto* mesh = new C2Mesh(group);
            mesh->SetVertexType(type);
            group->AddMesh(mesh);
        }
        group->m_pAnimationSet = new C2AnimationSet();
        C2Model model;
        model.SetMeshGroup(group, true);
        EXPECT_EQ(group->GetAnimationSet() != nullptr, c.keepsSet);
        EXPECT_EQ(model.m_nModelKind, c.kind);
        // In the plain case the pointer is cleared first, so the delete below acts on null and
        // does nothing. In the skinned cases it frees the set created above.
        if (!c.keepsSet)
            group->m_pAnimationSet = nullptr;
        // Release of the set is the animation system's; keep it out of the group's destructor here.
        delete group->m_pAnimationSet;
        group->m_pAnimationSet = nullptr;
    }
}

// Follows two effects from the manager through attachment, spawning and release. Attaching changes
// their owner kind to the model, and an id the manager does not hold must not even create a key.
TEST_F(C2ModelTest, EffectHandlesSpawnPerEntityAndGoWithRelease)
{
    CEffectManager* manager = CEffectManager::GetInstance();
    const uint16_t first = manager->AddEffect(new CEffect(), CEffect::kOwnerByName);
    const uint16_t second = manager->AddEffect(new CEffect(), CEffect::kOwnerByName);
    auto model = std::make_unique<C2Model>();
    model->AttachEffect(1, first);
    model->AttachEffect(1, second);
    model->AttachEffect(2, 999); // not held: nothing
    ASSERT_EQ(model->m_EffectHandles.Get(1).GetCount(), 2);
    EXPECT_FALSE(model->m_EffectHandles.Contains(2));
    EXPECT_EQ(manager->FindEffect(first)->m_nOwnerKind, CEffect::kOwnerModel);

    C2ModelEntity a(1), b(2);
    model->AddEntity(&a);
    model->AddEntity(&b);
    // A handle packs two 16-bit halves: the effect's id above, and below it the number passed to
    // GetInstanceCount. 0x00020001 means effect 2 and number 1. Two entities give a count of 2 for
    // every handle.
    for (uint32_t handle : model->m_EffectHandles.Get(1))
    {
        CEffect* effect = manager->FindEffect(static_cast<uint16_t>(handle >> 16));
        // One instance per entity of every handle's particle system, respawned when a copy came.
        EXPECT_EQ(effect->GetInstanceCount(static_cast<uint16_t>(handle & 0xFFFF)), 2);
    }
    EXPECT_NE(a.GetEffectInstanceId(), 0);

    model->Release();
    EXPECT_EQ(manager->FindEffect(first), nullptr);
    EXPECT_EQ(manager->FindEffect(second), nullptr);
    // Release removes the effects from the manager but not the handles from the model. Until
    // ClearAttachedEffects they refer to effects that are gone, so a lookup through them can give
    // null.
    EXPECT_EQ(model->m_EffectHandles.Get(1).GetCount(), 2); // the handles stay listed
    model->ClearAttachedEffects();
    EXPECT_TRUE(model->m_EffectHandles.IsEmpty());
}

// A template belongs to the model until InstantiateAttachedEffects registers it. The template list
// must then be empty, or the model would delete an effect that the manager holds.
TEST_F(C2ModelTest, TemplatesNeverRegisteredAreDeletedWithTheModel)
{
    auto model = std::make_unique<C2Model>();
    model->m_AttachedEffectTemplates.GetOrAdd(3).Add(new CEffect());
    model.reset(); // the leak checker reports it otherwise

    C2Model registered;
    registered.m_AttachedEffectTemplates.GetOrAdd(3).Add(new CEffect());
    registered.InstantiateAttachedEffects();
    EXPECT_TRUE(registered.m_AttachedEffectTemplates.IsEmpty());
    ASSERT_EQ(registered.m_EffectHandles.Get(3).GetCount(), 1);
    EXPECT_EQ(CEffectManager::GetInstance()->GetEffects().GetCount(), 1);
}

TEST(ModelInstanceEffectMasks, BitsAreTakenModThirtyTwo)
{
    // This test has no fixture, so it clears the global map itself before and after.
    ClearModelGlobalMap();
    // Bit 35 becomes 35 mod 32 = 3, and 1 << 3 gives the expected 8.
    SetModelInstanceVisibilityBit(0x1234, 35, 1);
    EXPECT_EQ(LookupModelGlobalMap(0x1234), 8);
    // Clearing a bit of an id that was never entered gives a mask of 0, the same as an unknown id.
    SetModelInstanceVisibilityBit(0x99, 3, 0);
    EXPECT_EQ(LookupModelGlobalMap(0x99), 0);
    SetModelInstanceVisibilityBit(0x1234, 31, 1);
    // Bit 31 joins the earlier bit 3. The map returns a signed value, which is negative here, so
    // it is compared as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(LookupModelGlobalMap(0x1234)), 0x80000008u);
    SetInstanceEffectMask(0x5, -1);
    EXPECT_EQ(LookupModelGlobalMap(0x5), -1);
    EXPECT_EQ(LookupModelGlobalMap(0x6), 0);
    ClearModelGlobalMap();
    EXPECT_EQ(LookupModelGlobalMap(0x1234), 0);
}

// Loads the skeleton table from the test's own folder, looks entries up by name and tears the
// table down.
TEST_F(C2ModelTest, SkeletonTable)
{
    SModelSpec spec;
    spec.boxCenter[0] = 3.0f;
    folder.MakeFolder(u"Models\\MainSkeleton");
    ASSERT_TRUE(WriteModelFile(Path(u"Models\\MainSkeleton\\Horse.QZM"), 721, spec));
    const C2String saved = GetThreadDirectory();
    // The thread directory is switched just for the load and restored before the next assertion,
    // so a failed check cannot leave later tests in the wrong folder.
    SetThreadDirectory(folder.GamePath(u""));
    InitAuxMeshTable();
    LoadAuxMeshes();
    SetThreadDirectory(saved);
    S2AuxMeshEntry* horse = FindAuxMesh(C2String(u"Horse"));
    ASSERT_NE(horse, nullptr);
    EXPECT_EQ(horse->sName, C2String(u"Horse"));
    EXPECT_FLOAT_EQ(horse->vBoxCenter[0], 3.0f); // its file's box
    EXPECT_FLOAT_EQ(horse->vBoxSize[2], 6.0f);
    // Names are matched with regard to case, and an empty name finds nothing.
    EXPECT_EQ(FindAuxMesh(C2String(u"horse")), nullptr);
    EXPECT_EQ(FindAuxMesh(C2String(u"")), nullptr);
    S2AuxMeshEntry* male = FindAuxMesh(C2String(u"Male"));
    ASSERT_NE(male, nullptr); // its file is missing: no set, a zero box
    EXPECT_EQ(male->pAnimationSet, nullptr);
    EXPECT_EQ(male->vBoxSize[0], 0.0f);
    DestroyAuxMeshes();
    // Both destroy calls are repeated because a second one has to be harmless; a lookup afterwards
    // gives null.
    DestroyAuxMeshes();
    DestroyAuxMeshTable();
    DestroyAuxMeshTable();
    EXPECT_EQ(FindAuxMesh(C2String(u"Horse")), nullptr);
}

// The place of a variant is kept in bytes: a mesh past index 255 is not entered,
// since its index would be cut to another mesh's.
TEST_F(C2ModelTest, MaterialPlacesPastAByteAreSkipped)
{
    auto* group = new C2MeshGroup();
    std::vector<C2MeshSubsetMaterial*> variants;
    // Mesh i gets variant id 1000 + i. Id 1255 belongs to mesh 255, the last index a byte can
    // hold, and 1256 to mesh 256, which cut to a byte would become 0 and point at the first mesh.
    for (int32_t i = 0; i < 257; ++i)
    {
        auto* mesh = new C2Mesh(group);
        auto* lod = new C2MeshLOD();
        lod->m_nSubsetCount = 1;
        mesh->AddLOD(lod);
        auto* material = new C2MeshMaterial(&group->m_SubsetMaterials);
        C2MeshSubsetMaterial* variant = nullptr;
        group->m_SubsetMaterials.AddMaterial(variant);
        variant->m_nID = 1000 + i;
        material->m_apVariants.Add(variant);
        mesh->m_aMaterials.Add(material);
        group->AddMesh(mesh);
    }
    C2Model model;
    // SetMeshGroup builds the index by id, so the group has to be complete before this call.
    model.SetMeshGroup(group, true);
    ASSERT_TRUE(model.m_SubsetMaterialsByID.Contains(1255));
    EXPECT_EQ(model.m_SubsetMaterialsByID.Get(1255).m_nMeshIndex, 255);
    EXPECT_FALSE(model.m_SubsetMaterialsByID.Contains(1256));
}

TEST_F(C2ModelTest, GroupsAttachByFrameIdAndDetach)
{
    SModelSpec spec;
    spec.main.meshes.push_back(OneTriangle({}));
    ASSERT_TRUE(WriteModelFile(Path(u"Body.QZM"), 721, spec));
    SModelSpec hat;
    hat.main.rootName = u"Hat";
    hat.main.meshes.push_back(OneTriangle({}));
    ASSERT_TRUE(WriteModelFile(Path(u"Hat.QZM"), 721, hat));
    C2Model model;
    ASSERT_EQ(model.Load(Path(u"Body.QZM")), 0);
    S2MeshGroupFrame head;
    // The frame's id 0x500 is what callers pass, and its bone 6 is the key the attached group is
    // filed under. The two numbers differ, so mixing them up would fail the counts below.
    head.m_nBone = 6;
    head.m_nID = 0x500;
    model.GetMeshGroup()->m_RootFrame.m_aChildren.Add(head);
    model.RebuildMaterialIndex();
    // The last argument decides what happens to groups already on the bone: 0 replaces them all
    // and 1 keeps them. The counts therefore go from 0 through 2 back to 1.
    model.AttachMeshGroupById(Path(u"Hat.QZM"), 0x501, 0); // unknown frame id: nothing
    EXPECT_EQ(model.GetAttachedMeshGroupCount(6), 0);
    model.AttachMeshGroupById(Path(u"Hat.QZM"), 0x500, 0);
    model.AttachMeshGroupById(Path(u"Hat.QZM"), 0x500, 1); // kept: a second one
    ASSERT_EQ(model.GetAttachedMeshGroupCount(6), 2);
    model.AttachMeshGroupById(Path(u"Hat.QZM"), 0x500, 0); // replaces both
    ASSERT_EQ(model.GetAttachedMeshGroupCount(6), 1);
    C2MeshGroup* attached = model.GetAttachedMeshGroup(6, 0);
    EXPECT_EQ(attached->m_RootFrame.m_sName, C2String(u"Hat"));
    EXPECT_EQ(attached->GetMesh(0)->m_nAttachBone, 6);
    // The result tells which kind of group was detached: false for an attached one, true for the
    // main one. Either way the model lets go of the group without deleting it, so the test has to
    // delete it.
    EXPECT_FALSE(model.DetachMeshGroup(attached));
    EXPECT_EQ(model.GetAttachedMeshGroupCount(6), 0);
    delete attached;
    C2MeshGroup* main = model.GetMeshGroup();
    EXPECT_TRUE(model.DetachMeshGroup(main));
    EXPECT_EQ(model.GetMeshGroup(), nullptr);
    // The detached main group is given back, then removed again with TakeMeshGroup, which returns
    // the same pointer and leaves the caller to delete it.
    model.SetMeshGroup(main, true);
    C2MeshGroup* taken = model.TakeMeshGroup();
    EXPECT_EQ(taken, main);
    delete taken;
}
