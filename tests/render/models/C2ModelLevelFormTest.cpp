/*
 * Writes level-form model records field by field at a chosen archive version and checks what
 * C2Model makes of them. SLevelSpec describes a model, WriteLevelModel lays it out behind the
 * version gates, and the fixture's Read loads it into a new model and expects the archive to end
 * exactly at its size. The tests then look at the loaded fields, store the model again to compare
 * bytes, or feed it records that are cut short. Effects and instance masks live outside the
 * models, in the effect manager and a global map, so the fixture clears both after each test.
 */
#include "render/models/C2Model.h"

#include "foundation/C2Archive.h"
#include "physics/C2PhysicsObjectBase.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CPSNode.h"
#include "render/models/C2ModelInstanceContainer.h"
#include "render/models/ModelInstanceVisibility.h"
#include "render/models/ModelLevelVersions.h"
#include "render/models/mesh/C2MeshSubsetMaterial.h"
#include "tests/render/models/MeshTestFixture.h"
#include "tests/render/models/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ModelFileTest;
using namespace MeshRecordTest;

namespace
{
// One mesh of one triangle with one subset whose single material variant is of the kind.
SMeshSpec LevelMesh(int32_t vertexType)
{
    SMeshSpec spec;
    spec.vertexType = vertexType;
    SLODSpec lod;
    lod.vertexCount = 3;
    lod.triangleCount = 1;
    lod.subsets.push_back({0, 0, 1, 0, 3});
    spec.lods.push_back(lod);
    // Variant id 2 has to match the m_nID that WriteKindGroup gives its material, since that
    // material carries the kind under test.
    spec.materials.push_back({u"m", {2}});
    return spec;
}

// The mesh-group record with material 2 of the given kind in place of the group's own materials.
void WriteKindGroup(C2Archive& a, const SGroupSpec& g, int32_t kind)
{
    C2MeshSubsetMaterialMap materials;
    // Starts null and is filled in by AddMaterial through the reference, so it can be used only
    // after that call.
    C2MeshSubsetMaterial* material = nullptr;
    materials.AddMaterial(material);
    material->m_nID = 2;
    material->m_nKind = kind;
    materials.Serialize(a);
    // The material is dropped only after Serialize has written it; the rest of the group record
    // follows the materials directly.
    materials.DeleteAll();
    WriteGroupAfterMaterials(a, g);
}

// Describes one model for WriteLevelModel; the defaults give a main group and no instances. The -1
// defaults mean absent because 0 is a real value in both fields: bone 0 can carry a group, and 0
// actors still writes a physics object. An id of 0 marks an unnamed instance.
struct SLevelSpec
{
    bool main = true;
    int32_t vertexType = 3;
    int32_t kind = 1;
    bool alwaysVisible = true;
    bool distanceCull = true;
    std::vector<uint32_t> ids; // one instance per id
    int32_t attachedBone = -1; // -1: no attached group
    int32_t physicsActors = -1; // -1: no physics object
    int32_t effectCount = 0;    // effects under key 4
    bool proxy = false;
    bool drawFlag = false;
    float levelValue = 2.5f;
};

// The level form written field by field from the layout, at the archive's version.
void WriteLevelModel(C2Archive& a, const SLevelSpec& s, bool productForm)
{
    using namespace ModelLevelVersion;
    // The version is taken from the archive, so it must be set before this call. The form matters
    // for the physics block alone; the other gates depend on the version.
    const uint32_t v = a.GetVersion();
    SGroupSpec group;
    group.meshes.push_back(LevelMesh(s.vertexType));
    a.WriteBool(s.main);
    if (s.main)
        WriteKindGroup(a, group, s.kind);
    const float center[3] = {0.0f, 0.0f, 1.0f}, size[3] = {2.0f, 2.0f, 2.0f};
    // Twelve bytes are three 4-byte floats, so each box vector goes out without padding.
    a.Write(center, 12);
    a.Write(size, 12);
    a.WriteFloat(0.75f);
    a.WriteBool(s.alwaysVisible);
    a.WriteBool(s.distanceCull);
    const auto n = static_cast<int32_t>(s.ids.size());
    a.WriteInt32(n);
    // A count of 0 ends the instance part here: none of the arrays below is written, not even
    // those behind a version gate.
    if (n > 0)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            D3DXMATRIX m;
            // The x translation equals the instance's index, so a test can tell from _41 which
            // instance it is looking at after a split or reorder.
            D3DXMatrixTranslation(&m, static_cast<float>(i), 0.0f, 0.0f);
            a.WriteMatrix(m);
        }
        for (int32_t i = 0; i < n * 3; ++i)
            a.WriteFloat(static_cast<float>(i)); // positions
        for (int32_t i = 0; i < n * 3; ++i)
            a.WriteFloat(1.0f); // scales
        for (int32_t i = 0; i < n; ++i)
            a.WriteInt32(3); // animations (read as -1)
        // Old records hold three obsolete arrays, one here and two after the times. With two
        // instances that is 2 + 4 = 6 filler integers, and a reader that skips too few would show
        // 77 in the next array.
        if (v < kObsoleteArraysGone)
            for (int32_t i = 0; i < n; ++i)
                a.WriteInt32(77);
        for (int32_t i = 0; i < n; ++i)
            a.WriteInt32(10 * i); // times
        if (v < kObsoleteArraysGone)
            for (int32_t i = 0; i < 2 * n; ++i)
                a.WriteInt32(77);
        for (int32_t i = 0; i < n; ++i)
            a.WriteInt32(i % 3); // groups
        if (v >= kInstanceIds)
            for (uint32_t id : s.ids)
            {
                // Below the wide gate an id is cut to one byte, so specs written at such versions
                // need ids under 256 to be read back unchanged.
                if (v >= kWideInstanceIds)
                    a.WriteInt32(id);
                else
                    a.WriteInt8(static_cast<uint8_t>(id));
            }
        if (v >= kEffectInstances)
            for (int32_t i = 0; i < n; ++i)
                a.WriteInt16(static_cast<uint16_t>(0));
    }
    // The attached groups form a keyed list: number of keys, then for each key the bone, its group
    // count and the groups. One key with one group is written here, or just a 0.
    a.WriteInt32(s.attachedBone >= 0 ? 1 : 0);
    if (s.attachedBone >= 0)
    {
        a.WriteInt32(s.attachedBone);
        a.WriteInt32(1);
        WriteKindGroup(a, group, 1);
    }
    a.WriteInt32(0); // kind
    a.WriteFloat(s.levelValue);
    if (v >= kNoBlobShadow)
        a.WriteBool(false);
    // The engine form has this block from kEnginePhysics on, while the product form also needs
    // kProductPhysics. Inside the gate the presence flag is written even without an object, so the
    // reader can go on to the next field.
    if (v >= kEnginePhysics && (!productForm || v >= kProductPhysics))
    {
        a.WriteBool(s.physicsActors >= 0);
        if (s.physicsActors >= 0)
        {
            C2PhysicsObjectBase object;
            for (int32_t i = 0; i < s.physicsActors; ++i)
                object.AddActor(new C2PhysicsActor());
            object.Serialize(a);
        }
    }
    if (v >= kFileValue)
        a.WriteFloat(7.0f);
    if (v >= kFileFlag)
        a.WriteInt8(static_cast<uint8_t>(1));
    if (v >= kObjectName)
        a.WriteString(C2String(u"Gate"));
    if (v >= kEffects)
    {
        // Same keyed layout as the attached groups: one key, 4, followed by the number of effects
        // and their records. Without effects a single 0 is written.
        a.WriteInt32(s.effectCount > 0 ? 1 : 0);
        if (s.effectCount > 0)
        {
            a.WriteInt32(4);
            a.WriteInt32(s.effectCount);
            for (int32_t i = 0; i < s.effectCount; ++i)
            {
                CEffect effect;
                effect.Serialize(a);
            }
        }
    }
    if (v >= kProxyMeshGroup)
    {
        // The flag comes first, and the group record follows only when it is true. The group has
        // kind 1 whatever the spec's own kind is.
        a.WriteBool(s.proxy);
        if (s.proxy)
            WriteKindGroup(a, group, 1);
    }
    if (v >= kGlobalDrawFlag)
        a.WriteBool(s.drawFlag);
}

// Copies the archive's bytes into a vector of its own, so the result can still be compared after
// the archive is rewound or reused.
std::vector<uint8_t> Bytes(const C2Archive& a)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    a.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}

// Shared fixture for the level-form tests. A test's local models are destroyed when its body ends,
// before TearDown runs, so they can still reach the effect manager while they are released.
class C2ModelLevelFormTest : public MeshRecordTestBase
{
protected:
    void TearDown() override
    {
        ClearModelGlobalMap();
        CEffectManager::DestroyInstance();
        MeshRecordTestBase::TearDown();
    }

    // Writes the described model at the version and reads it into a new model.
    std::unique_ptr<C2Model> Read(const SLevelSpec& spec, uint32_t version, bool productForm = true)
    {
        // The version is set before anything is written because WriteLevelModel picks its fields
        // by it; RewindForLoad then turns the same archive round for reading.
        C2Archive a;
        a.SetVersion(version);
        a.RewindForStore();
        WriteLevelModel(a, spec, productForm);
        a.RewindForLoad();
        auto model = std::make_unique<C2Model>();
        // EXPECT is used because the ASSERT macros need a function returning void. After a failure
        // the model is still returned and the calling test goes on.
        EXPECT_TRUE(model->Serialize(a, productForm)) << "version " << version;
        EXPECT_EQ(a.GetPosition(), a.GetSize()) << "version " << version; // every byte read
        return model;
    }
};
} // namespace

// Loads a hand-written model with every optional part, then stores and reloads it twice. The bytes
// compared are those of the two stores, so the check is that a store and load cycle changes
// nothing more.
TEST_F(C2ModelLevelFormTest, ALoadedLevelModelStoresBackToTheSameBytes)
{
    SLevelSpec spec;
    spec.ids = {0, 7, 0, 9};
    spec.attachedBone = 2;
    spec.physicsActors = 2;
    spec.effectCount = 2;
    spec.proxy = true;
    spec.drawFlag = true;
    std::unique_ptr<C2Model> model = Read(spec, 721);
    model->InstantiateAttachedEffects(); // as the terrain does
    ASSERT_EQ(model->m_EffectHandles.Get(4).GetCount(), 2);
    ASSERT_NE(model->m_pPhysicsObject, nullptr);
    ASSERT_NE(model->GetProxyMeshGroup(), nullptr);
    EXPECT_EQ(model->m_fLevelValue, 2.5f);
    EXPECT_EQ(model->m_bGlobalDrawFlagValue, 1);
    EXPECT_EQ(model->m_bKeepGeometryCopies, 1); // named instances

    std::vector<std::vector<uint8_t>> written;
    // Round 0 stores the model read from the hand-written record, and round 1 the model read back
    // from round 0's bytes.
    for (int round = 0; round < 2; ++round)
    {
        C2Archive out;
        out.SetVersion(721);
        out.RewindForStore();
        ASSERT_TRUE(model->Serialize(out, true));
        written.push_back(Bytes(out));
        out.RewindForLoad();
        auto next = std::make_unique<C2Model>();
        ASSERT_TRUE(next->Serialize(out, true));
        // The reloaded model holds its effects as templates until this call turns them into
        // handles, so both rounds store from the same state.
        next->InstantiateAttachedEffects();
        model = std::move(next);
    }
    // Equal sizes are asserted first, which keeps the index below valid for both vectors.
    // Comparing byte by byte lets a failure name the first offset that differs.
    ASSERT_EQ(written[0].size(), written[1].size());
    for (size_t i = 0; i < written[0].size(); ++i)
        ASSERT_EQ(written[0][i], written[1][i]) << "byte " << i;
}

// The record is written with both flags true, yet the level form leaves them at 0.
// SerializeMeshGroups must bring back the values that were set, and a second store must repeat the
// first one's bytes.
TEST_F(C2ModelLevelFormTest, FlagsAreClearedByTheLevelFormAndKeptByTheGrassForm)
{
    SLevelSpec spec;
    std::unique_ptr<C2Model> model = Read(spec, 721);
    EXPECT_EQ(model->m_bAlwaysVisible, 0);
    EXPECT_EQ(model->m_bDistanceCullFlag, 0);

    C2Model grass;
    // TakeMeshGroup gives up the group, so it belongs to the grass model alone and is not deleted
    // twice.
    grass.m_pMeshGroup = model->TakeMeshGroup();
    grass.m_bAlwaysVisible = 1;
    grass.m_bDistanceCullFlag = 1;
    grass.m_sObjectName = u"Tuft";
    C2Archive a;
    a.SetVersion(721);
    a.RewindForStore();
    ASSERT_TRUE(grass.SerializeMeshGroups(a));
    const std::vector<uint8_t> first = Bytes(a);
    a.RewindForLoad();
    C2Model back;
    ASSERT_TRUE(back.SerializeMeshGroups(a));
    EXPECT_EQ(a.GetPosition(), a.GetSize());
    EXPECT_EQ(back.m_bAlwaysVisible, 1);
    EXPECT_EQ(back.m_bDistanceCullFlag, 1);
    EXPECT_EQ(back.GetObjectName(), C2String(u"Tuft"));
    C2Archive again;
    again.SetVersion(721);
    again.RewindForStore();
    back.SerializeMeshGroups(again);
    EXPECT_EQ(Bytes(again), first);
}

// The first row is the instanced reference. The next four rows each change one thing, the count,
// the draw flag, the kind or the vertex type, and lose instancing; the last row is a second
// accepted pair of type and kind.
TEST_F(C2ModelLevelFormTest, GrassModelsWithMoreThanTenInstancesDrawInstanced)
{
    struct Case
    {
        int32_t instances;
        int32_t vertexType;
        int32_t kind;
        bool drawFlag;
        uint8_t instanced;
    };
    const Case cases[] = {
        {11, 13, 22, false, 1}, {10, 13, 22, false, 0}, {11, 13, 22, true, 0},
        {11, 13, 1, false, 0},  {11, 3, 22, false, 0},  {11, 14, 17, false, 1},
    };
    for (const Case& k : cases)
    {
        SLevelSpec spec;
        // Ids of 0 keep the instances unnamed, so only their number counts here.
        spec.ids.assign(static_cast<size_t>(k.instances), 0u);
        spec.vertexType = k.vertexType;
        spec.kind = k.kind;
        spec.drawFlag = k.drawFlag;
        // The draw flag is read after the decision: the decision sees the model's value as it was.
        C2Archive a;
        a.SetVersion(721);
        a.RewindForStore();
        WriteLevelModel(a, spec, true);
        a.RewindForLoad();
        C2Model model;
        model.m_bGlobalDrawFlagValue = k.drawFlag ? 1 : 0;
        ASSERT_TRUE(model.Serialize(a, true)) << GetMeshRecordError();
        EXPECT_EQ(model.m_bUseVertexBuffers, k.instanced)
            << k.instances << " instances, type " << k.vertexType << ", kind " << k.kind;
    }
}

TEST_F(C2ModelLevelFormTest, OldGatesReadTheirLayouts)
{
    struct Case
    {
        uint32_t version;
        bool productForm;
        bool physics; // a physics object with an actor is expected back
    };
    // 228 stores one byte per id, 229 four; 475 carries the three obsolete arrays, 476 none;
    // the physics block: from 4 in the engine form, from 496 in the product form.
    const Case cases[] = {{228, true, false}, {229, true, false}, {475, true, false}, {476, true, false},
                          {495, true, false}, {496, true, true},  {4, false, true},   {3, false, false},
                          {721, false, true}};
    for (const Case& k : cases)
    {
        SLevelSpec spec;
        // Both ids fit in one byte, so the rows for 228 and 229 expect the same values from
        // different layouts.
        spec.ids = {7, 9};
        spec.physicsActors = 1;
        std::unique_ptr<C2Model> model = Read(spec, k.version, k.productForm);
        const C2ModelInstanceContainer& c = model->GetInstances();
        ASSERT_EQ(c.m_nCount, 2) << k.version;
        // Records below kInstanceIds store no ids, and the instances are then expected to read as
        // 0, which means unnamed.
        const bool ids = k.version >= ModelLevelVersion::kInstanceIds;
        EXPECT_EQ(c.m_pIDs[0], ids ? 7u : 0u) << k.version;
        EXPECT_EQ(c.m_pIDs[1], ids ? 9u : 0u) << k.version;
        // Index 1 is checked because its written values differ between arrays: group 1 % 3 = 1 and
        // time 10 * 1 = 10. A misplaced read would show up as a wrong number or as 77.
        EXPECT_EQ(c.m_pGroups[1], 1) << k.version; // the obsolete arrays are overwritten
        EXPECT_EQ(c.m_pFrames[1], 10);
        EXPECT_EQ(c.m_pAnimations[1], -1);
        EXPECT_EQ(c.m_pInstanceValues[1], 1.0f);
        EXPECT_EQ(c.m_pExtraData[1], 0xFF); // one byte per mesh
        EXPECT_EQ(c.m_nExtraBytesPerInstance, 1);
        EXPECT_EQ(model->m_pPhysicsObject != nullptr, k.physics) << k.version;
        if (ids)
        {
            EXPECT_EQ(LookupModelGlobalMap(9), -1); // a named instance's mask: every bit
        }
    }
}

TEST_F(C2ModelLevelFormTest, HandlesOfRemovedEffectsLeaveTheModelWhenItIsWritten)
{
    SLevelSpec spec;
    spec.effectCount = 2;
    std::unique_ptr<C2Model> model = Read(spec, 721);
    model->InstantiateAttachedEffects();
    // The upper 16 bits of a handle are the effect's id: 0x00030001 belongs to effect 3. Removing
    // effects from the manager leaves the model's list alone, so iterating over it here is valid.
    for (uint32_t handle : model->m_EffectHandles.Get(4))
        CEffectManager::GetInstance()->RemoveEffect(static_cast<uint16_t>(handle >> 16));
    C2Archive a;
    a.SetVersion(721);
    a.RewindForStore();
    model->Serialize(a, true);
    // Storing the model is what drops the dead handles, so this must be checked after Serialize.
    EXPECT_TRUE(model->m_EffectHandles.IsEmpty());
    a.RewindForLoad();
    C2Model back;
    ASSERT_TRUE(back.Serialize(a, true));
    EXPECT_TRUE(back.m_AttachedEffectTemplates.IsEmpty()); // an effect entry count of 0
}

// Named instances sit at indices 1 and 3, so the copy must hold x translations 1 and 3, and the
// original keeps 0, 2 and 4 in their old order.
TEST_F(C2ModelLevelFormTest, ExtractionSplitsNamedInstancesIntoACopy)
{
    SLevelSpec spec;
    spec.ids = {0, 7, 0, 9, 0};
    std::unique_ptr<C2Model> model = Read(spec, 721);
    model->m_sPath = u"Levels\\a.lvl";
    std::unique_ptr<C2Model> copy(model->ExtractGameInstances());
    ASSERT_NE(copy, nullptr);
    // ExtractGameInstances can return the model itself, as it does further down. This check rules
    // that out here, where two unique_ptrs would otherwise own one object.
    ASSERT_NE(copy.get(), model.get());
    const C2ModelInstanceContainer& named = copy->GetInstances();
    ASSERT_EQ(named.m_nCount, 2);
    EXPECT_EQ(named.m_pIDs[0], 7u);
    EXPECT_EQ(named.m_pIDs[1], 9u);
    EXPECT_EQ(named.m_pWorldMatrices[1]._41, 3.0f);
    const C2ModelInstanceContainer& rest = model->GetInstances();
    ASSERT_EQ(rest.m_nCount, 3);
    EXPECT_EQ(rest.m_pWorldMatrices[0]._41, 0.0f);
    EXPECT_EQ(rest.m_pWorldMatrices[1]._41, 2.0f);
    EXPECT_EQ(rest.m_pWorldMatrices[2]._41, 4.0f);
    EXPECT_EQ(copy->m_sPath, C2String(u"Levels\\a.lvl"));
    EXPECT_FALSE(g_bEditorData);

    EXPECT_EQ(model->ExtractGameInstances(), nullptr); // no named instance left
    EXPECT_EQ(copy->ExtractGameInstances(), copy.get()); // every instance named

    // Without blob shadows the unnamed instances are numbered across every model.
    SLevelSpec plain;
    plain.ids = {0, 5, 0};
    std::unique_ptr<C2Model> a = Read(plain, 721);
    std::unique_ptr<C2Model> b = Read(plain, 721);
    a->m_bNoBlobShadow = 1;
    b->m_bNoBlobShadow = 1;
    EXPECT_EQ(a->ExtractGameInstances(), a.get());
    EXPECT_EQ(b->ExtractGameInstances(), b.get());
    // The starting number depends on what was numbered before, so the ids are checked relative to
    // it. Model a gets first, 5 and first + 1, and b carries on with first + 2 and first + 3; the
    // named 5 uses up no number.
    const uint32_t first = a->GetInstanceId(0);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(a->GetInstanceId(1), 5u);
    EXPECT_EQ(a->GetInstanceId(2), first + 1);
    EXPECT_EQ(b->GetInstanceId(0), first + 2);
    EXPECT_EQ(b->GetInstanceId(2), first + 3);
}

// Feeds growing prefixes of a full record. A failed load must report the overrun and leave the
// model without a mesh group, instances or effect templates.
TEST_F(C2ModelLevelFormTest, CutRecordsFailAndLeaveNothingBehind)
{
    SLevelSpec spec;
    spec.ids = {1, 2, 3};
    spec.attachedBone = 1;
    spec.physicsActors = 1;
    spec.effectCount = 1;
    spec.proxy = true;
    C2Archive full;
    full.SetVersion(721);
    full.RewindForStore();
    WriteLevelModel(full, spec, true);
    const std::vector<uint8_t> bytes = Bytes(full);
    // The cuts fall at 0, 7, 14 and so on, always below the full size, so no pass sees a complete
    // record.
    for (size_t cut = 0; cut < bytes.size(); cut += 7)
    {
        C2Archive a;
        a.SetVersion(721);
        a.SetData(bytes.data(), static_cast<uint32_t>(cut));
        a.RewindForLoad();
        C2Model model;
        EXPECT_FALSE(model.Serialize(a, true)) << "cut at " << cut;
        EXPECT_TRUE(a.HasOverrun());
        EXPECT_EQ(model.GetMeshGroup(), nullptr);
        EXPECT_EQ(model.GetInstances().m_nCount, 0);
        EXPECT_TRUE(model.m_AttachedEffectTemplates.IsEmpty());
    }
    // An instance count larger than the bytes behind it is refused before anything grows.
    C2Archive huge;
    huge.SetVersion(721);
    huge.RewindForStore();
    // Nothing follows this count. At 64 bytes a matrix it would ask for about 137 GB for the
    // matrices alone, so a capacity of 0 shows that the refusal came before any allocation.
    huge.WriteInt32(0x7FFFFFFF);
    huge.RewindForLoad();
    C2Model container;
    EXPECT_FALSE(container.GetInstances().Serialize(huge, true));
    EXPECT_EQ(container.GetInstances().m_nCapacity, 0);
}
