/*
 * Stores small model files, reads them back and checks which parts of the reader end up filled.
 * Most tests describe a file in a SModelSpec, write it at a chosen version with WriteModelFile and
 * open it with C2ModelFile or C2EngineModelFile; others store through the file classes themselves
 * and read the result again. A refused file shows up as a null main mesh group plus a text from
 * GetMeshRecordError. Reading also touches state outside the file object, namely the effect
 * manager, the g_bEditorData flag and the thread's working folder, so the tests check or reset
 * that as well.
 */
#include "render/models/C2ModelFile.h"

#include "foundation/BaseDirectory.h"
#include "physics/C2PhysicsObjectBase.h"
#include "platform/FileSystem.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CPSNode.h"
#include "render/models/draw/C2BillboardRenderer.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "tests/foundation/ArchiveBytes.h"
#include "tests/render/models/MeshTestFixture.h"
#include "render/models/C2Model.h"
#include "render/models/animation/C2MorphAnimation.h"
#include "tests/render/models/AnimationRig.h"
#include "tests/render/models/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

using namespace ModelFileTest;

namespace
{
// Tests here change two things that outlive a test: the g_bEditorData flag and the effect manager.
// TearDown puts both back before the base class takes its own state down, so the effect counts of
// the next test start from nothing.
class C2ModelFileTest : public MeshRecordTestBase
{
protected:
    void TearDown() override
    {
        g_bEditorData = false;
        CEffectManager::DestroyInstance();
        MeshRecordTestBase::TearDown();
    }
    int32_t EffectCount() const
    {
        // Peeks instead of calling GetInstance, and treats a null manager as zero effects. A load
        // that registers nothing and a manager that is already destroyed therefore both count as
        // 0.
        CEffectManager* manager = CEffectManager::PeekInstance();
        return manager ? manager->GetEffects().GetCount() : 0;
    }
};

// Builds a group spec that differs from the default in its root frame name alone, which is enough
// to tell attached groups apart after a read.
SGroupSpec Named(const char16_t* name)
{
    SGroupSpec g;
    g.rootName = name;
    return g;
}
} // namespace

TEST_F(C2ModelFileTest, VersionGatesOfTheProductForm)
{
    struct Case
    {
        uint32_t version;
        int32_t kind;
        float fileValue;
        int32_t effectKeys;
        bool physics;
    };
    // The versions come in pairs around each gate: the kind appears at 25, the file value at 59,
    // effects at 225 and physics at 495. On the near side of a gate the field must keep its
    // default, so version 58 gives kind 4 but still a file value of 0.
    const Case cases[] = {
        {24, 0, 0.0f, 0, false},  {25, 4, 0.0f, 0, false},  {58, 4, 0.0f, 0, false}, {59, 4, 7.0f, 0, false},
        {224, 4, 7.0f, 0, false}, {225, 4, 7.0f, 1, false}, {494, 4, 7.0f, 1, false}, {495, 4, 7.0f, 1, true},
        {721, 4, 7.0f, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        SModelSpec spec;
        // One effect under key 3. The handle map is counted by key, so the expected count is 1
        // from version 225 on.
        spec.effects = {{3, 1}};
        spec.physicsActors = 1;
        const C2String path = Path(u"Model.QZM");
        ASSERT_TRUE(WriteModelFile(path, c.version, spec));
        C2ModelFile file(path, true);
        ASSERT_NE(file.m_pMeshGroup, nullptr) << GetMeshRecordError();
        EXPECT_EQ(file.m_nModelKind, c.kind);
        EXPECT_FLOAT_EQ(file.m_fFileValue, c.fileValue);
        EXPECT_EQ(file.m_EffectHandles.GetCount(), c.effectKeys);
        EXPECT_EQ(file.m_pPhysicsObject != nullptr, c.physics);
        // The box is expected at all nine versions. A reader that consumed a gated field at a
        // version without it, or skipped one that is there, would be out of step with the bytes
        // and could not be relied on to find the same values.
        EXPECT_FLOAT_EQ(file.m_vBoxSize[2], 6.0f);
        EXPECT_EQ(file.m_bAlwaysVisible, 1);
        EXPECT_EQ(file.m_sFolder, folder.GamePath(u""));
    }
}

TEST_F(C2ModelFileTest, WrongFormsAndMissingFilesLeaveTheObjectEmpty)
{
    const C2String path = Path(u"Model.QZM");
    struct Case
    {
        const char* name;
        bool engineFile;
        std::u16string form;
        bool readAsEngine;
    };
    // The first two cases cross the product and engine readers, the third keeps the product reader
    // but changes the text that identifies the form. All use version 721, which the version test
    // loads without trouble, so the refusal comes from the form.
    const Case cases[] = {
        {"engine file read as product", true, u"", false},
        {"product file read as engine", false, u"", true},
        {"another text", false, u"Zad Kelmoth Model Formal", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SModelSpec spec;
        spec.engine = c.engineFile;
        spec.form = c.form;
        // The file carries an effect so that the count of 0 below means something: a refused file
        // must leave no effect registered.
        spec.effects = {{1, 1}};
        ASSERT_TRUE(WriteModelFile(path, 721, spec));
        C2MeshGroup* group = nullptr;
        if (c.readAsEngine)
        {
            // The reader lives in this block alone. The checks below run after it is destroyed, so
            // they see what a refused load leaves behind: no group handed out, the error text and
            // the effect count.
            C2EngineModelFile file(path, true);
            file.TakeMeshGroup(group);
        }
        else
        {
            C2ModelFile file(path, true);
            file.TakeMeshGroup(group);
        }
        EXPECT_EQ(group, nullptr);
        // The error has to name the file, which is what lets a caller trace a failed load to its
        // path.
        EXPECT_NE(GetMeshRecordError().find("Model.QZM"), std::string::npos) << GetMeshRecordError();
        EXPECT_EQ(EffectCount(), 0);
    }
    C2ModelFile missing(Path(u"Missing.QZM"), true);
    EXPECT_EQ(missing.m_pMeshGroup, nullptr);
    EXPECT_FALSE(missing.m_pArchive->IsStoring()); // nothing is written when it goes
}

TEST_F(C2ModelFileTest, PhysicsWithoutActorsIsDropped)
{
    SModelSpec spec;
    spec.physicsActors = 0;
    // Version 495 is the first at which the version test finds a physics object. A null object
    // here thus follows from the actor count of 0, not from the version, and the model itself
    // still loads.
    ASSERT_TRUE(WriteModelFile(Path(u"Model.QZM"), 495, spec));
    C2ModelFile file(Path(u"Model.QZM"), true);
    ASSERT_NE(file.m_pMeshGroup, nullptr);
    EXPECT_EQ(file.m_pPhysicsObject, nullptr);
}

TEST_F(C2ModelFileTest, AttachedGroupsDrainByBoneIndex)
{
    SModelSpec spec;
    // Added as 5, 2, 5 to separate two orders: keys come out ascending, while groups under the
    // same key keep the order in which they were stored, g1 before g2.
    spec.attached = {{5, Named(u"g1")}, {2, Named(u"g")}, {5, Named(u"g2")}};
    ASSERT_TRUE(WriteModelFile(Path(u"Model.QZM"), 721, spec));
    C2ModelFile file(Path(u"Model.QZM"), true);
    ASSERT_NE(file.m_pMeshGroup, nullptr) << GetMeshRecordError();
    const std::pair<int, const char16_t*> expected[] = {{2, u"g"}, {5, u"g1"}, {5, u"g2"}};
    for (const auto& [key, name] : expected)
    {
        int bone = 0;
        C2MeshGroup* group = nullptr;
        // Each call removes one group from the file object and passes its ownership on, which is
        // why the loop deletes it. Three calls empty the map.
        file.TakeAttachedMeshGroup(bone, group);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(bone, key);
        EXPECT_EQ(group->m_RootFrame.m_sName, C2String(name));
        delete group;
    }
    int bone = 0;
    // A non-null start value that is never dereferenced. Finding null after the call proves that
    // the empty case writes the output, and the bone likewise changes from 0 to -1.
    C2MeshGroup* group = reinterpret_cast<C2MeshGroup*>(1);
    file.TakeAttachedMeshGroup(bone, group);
    EXPECT_EQ(bone, -1);
    EXPECT_EQ(group, nullptr);
}

TEST_F(C2ModelFileTest, EffectsRegisterAndAFailingEffectFailsTheLoad)
{
    SModelSpec spec;
    // Key 1 has two effects and key 4 has one, so the manager must hold 3 after the load.
    spec.effects = {{1, 2}, {4, 1}};
    const C2String path = Path(u"Model.QZM");
    ASSERT_TRUE(WriteModelFile(path, 721, spec));
    {
        C2ModelFile file(path, true);
        ASSERT_NE(file.m_pMeshGroup, nullptr);
        ASSERT_EQ(file.m_EffectHandles.Get(1).GetCount(), 2);
        ASSERT_EQ(file.m_EffectHandles.Get(4).GetCount(), 1);
        for (const auto& entry : file.m_EffectHandles)
            for (uint32_t handle : entry.second)
            {
                // A handle packs the effect's id into the upper 16 bits and the particle system's
                // id into the lower 16. For example 0x00020001 means effect 2, system 1. Both
                // halves are looked up, since a handle is useful only when the two resolve.
                CEffect* effect = CEffectManager::GetInstance()->FindEffect(static_cast<uint16_t>(handle >> 16));
                ASSERT_NE(effect, nullptr);
                EXPECT_EQ(effect->m_nOwnerKind, CEffect::kOwnerModel);
                EXPECT_NE(effect->FindParticleSystem(static_cast<uint16_t>(handle & 0xFFFF)), nullptr);
            }
    }
    EXPECT_EQ(EffectCount(), 3); // registered effects stay with the manager
    // The three effects of the good load outlive their file object. Without this reset they would
    // still be counted below and hide whether the cut file removed its own.
    CEffectManager::DestroyInstance();

    // The last effect record cut short: the model does not load and the effects
    // of the earlier records are removed again.
    const std::string whole = folder.ReadFile("Model.QZM");
    std::string cut = whole;
    cut.resize(whole.size() - 8); // inside the last effect (physics flag and the effect's tail)
    folder.WriteFile("Cut.QZM", cut);
    C2ModelFile file(Path(u"Cut.QZM"), true);
    EXPECT_EQ(file.m_pMeshGroup, nullptr);
    // The handles must go together with the effects: a handle left in the map would name an effect
    // that the manager no longer holds.
    EXPECT_TRUE(file.m_EffectHandles.IsEmpty());
    EXPECT_EQ(EffectCount(), 0);
}

TEST_F(C2ModelFileTest, WritingSkipsRemovedEffectsAndStoresAttachedGroupsWithoutASet)
{
    auto* effect = new CEffect();
    // The manager has the effect from here on, and the test does not delete it. The returned id
    // becomes the upper half of the handle built below.
    const uint16_t id = CEffectManager::GetInstance()->AddEffect(effect, CEffect::kOwnerModel);
    const uint16_t system = effect->AddParticleSystem(D3DXMATRIX{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                                                      nullptr, true);
    // Both groups are locals and are used or destroyed after the writer is gone, so a storing file
    // object must only borrow the groups it is given.
    C2MeshGroup main;
    C2MeshGroup attached;
    auto* set = new C2AnimationSet();
    attached.m_pAnimationSet = set; // the attached group's only reference
    A2Map<int, A2Array<uint32_t>> handles;
    handles.GetOrAdd(2).Add((uint32_t{id} << 16) | system);
    // Upper half 0xFFFF, lower half 1. The writer has to look the effect up, find nothing and
    // leave the handle out without failing the write.
    handles.GetOrAdd(9).Add(0xFFFF0001u); // an effect the manager does not hold
    {
        C2ModelFile file(Path(u"Written.QZM"), false);
        file.SetMeshGroup(&main);
        file.AddAttachedMeshGroup(3, &attached);
        file.SetEffectHandles(handles);
        EXPECT_TRUE(file.Write());
    }
    // The writer takes the set off the attached group while storing it. As the group holds the
    // sole reference, the set must be kept alive in between and put back, or this pointer would
    // dangle.
    EXPECT_EQ(attached.GetAnimationSet(), set); // given back after its write
    C2ModelFile read(Path(u"Written.QZM"), true);
    ASSERT_NE(read.m_pMeshGroup, nullptr) << GetMeshRecordError();
    // Two keys remain although one has no effect left: removed effects shrink a key's list but do
    // not drop the key.
    ASSERT_EQ(read.m_EffectHandles.GetCount(), 2);
    EXPECT_EQ(read.m_EffectHandles.Get(2).GetCount(), 1);
    EXPECT_EQ(read.m_EffectHandles.Get(9).GetCount(), 0); // key written with a count of 0
    int bone = 0;
    C2MeshGroup* group = nullptr;
    read.TakeAttachedMeshGroup(bone, group);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(bone, 3);
    EXPECT_EQ(group->GetAnimationSet(), nullptr); // stored without the set; the main group has none
    delete group;
}

TEST_F(C2ModelFileTest, AStoringObjectWithoutAMainGroupWritesNothing)
{
    {
        // Write is never called here, yet an error is recorded by the end of the scope. The
        // storing object thus attempts its write by itself within its lifetime, and without a main
        // group it must leave no file behind, not even an empty one.
        C2ModelFile file(Path(u"Nothing.QZM"), false);
    }
    EXPECT_FALSE(folder.Exists("Nothing.QZM"));
    EXPECT_NE(GetMeshRecordError().find("no main mesh group"), std::string::npos);
}

TEST_F(C2ModelFileTest, EngineForm)
{
    struct Case
    {
        uint32_t version;
        bool project;
        bool physics;
    };
    // In the engine form physics starts at version 4, far below the 495 of the product form. The
    // last case swaps in the project text, which is also what decides the state of g_bEditorData
    // after the read.
    const Case cases[] = {{3, false, false}, {4, false, true}, {721, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        SModelSpec spec;
        spec.engine = true;
        spec.physicsActors = 2;
        if (c.project)
            spec.form = C2ModelFile::kEngineProjectText;
        ASSERT_TRUE(WriteModelFile(Path(u"Engine.QZM"), c.version, spec));
        // Raised before each read so that a change is visible: it stays true for the two plain
        // engine files and becomes false for the project file.
        g_bEditorData = true; // left off after a project file, whatever it was
        C2EngineModelFile file(Path(u"Engine.QZM"), true);
        ASSERT_NE(file.m_pMeshGroup, nullptr) << GetMeshRecordError();
        EXPECT_EQ(file.m_pPhysicsObject != nullptr, c.physics);
        EXPECT_FLOAT_EQ(file.m_vBoxCenter[1], 2.0f); // the box follows the physics block
        EXPECT_EQ(g_bEditorData, !c.project);
        // Reset by hand because TearDown runs once, after all the cases.
        g_bEditorData = false;
        file.SetBillboardRenderer(new C2BillboardRenderer());
        file.SetBillboardRenderer(new C2BillboardRenderer()); // the first is deleted
    }
    // Written back: the physics block before the box, read by the engine reader again.
    C2MeshGroup main;
    auto* physics = new C2PhysicsObjectBase();
    // The actor matters: the product reader drops a physics object without actors, and the read
    // below expects to find one.
    physics->AddActor(new C2PhysicsActor());
    {
        C2EngineModelFile file(Path(u"Engine2.QZM"), false);
        file.SetMeshGroup(&main);
        file.SetPhysicsObject(physics);
        const float center[3] = {9.0f, 8.0f, 7.0f};
        file.SetBoxCenter(center);
        EXPECT_TRUE(file.Write());
    }
    // The physics object is deleted here, after the writer's scope has ended. SetPhysicsObject
    // therefore lends the object and does not hand it over, in contrast to SetBillboardRenderer
    // above.
    delete physics;
    C2EngineModelFile read(Path(u"Engine2.QZM"), true);
    ASSERT_NE(read.m_pPhysicsObject, nullptr);
    EXPECT_FLOAT_EQ(read.m_vBoxCenter[0], 9.0f);
}

// While a model file is read, its folder is the reading thread's working folder
// and nobody else's: another thread's folder and the process's stay as they were.
TEST(ScopedThreadDirectory, OnlyTheScopeThreadsRelativePathsMove)
{
    TempFolder temp;
    temp.MakeFolder("models");
    temp.WriteFile("models/beside.txt", "x");
    const std::u16string processBefore = platform::GetWorkingDirectory();
    const C2String threadBefore = GetThreadDirectory();
    // Handshake between the two threads: this thread sets 1 while its scope is open, the other
    // samples its folders and sets 2. The plain strings need no lock, because they are written
    // before the 2 and read after the join.
    std::atomic<int> step{0};
    std::u16string otherSeen;
    C2String otherThreadDirectory;
    std::thread other([&] {
        while (step.load() != 1)
            std::this_thread::yield();
        otherSeen = platform::GetWorkingDirectory();
        otherThreadDirectory = GetThreadDirectory();
        step = 2;
    });
    {
        CScopedThreadDirectory scope(temp.GamePath(u"models\\"));
        platform::File file;
        EXPECT_TRUE(file.Open(u"beside.txt")); // a bare name resolves beside the model
        // Find gives -1 when the text is absent, so this asserts that the thread's folder now
        // contains the models folder.
        EXPECT_NE(GetThreadDirectory().Find(u"models"), -1);
        {
            // A nested scope replaces the folder and does not add to it: from the parent folder
            // the same file needs the models prefix again.
            CScopedThreadDirectory inner(temp.GamePath(u""));
            platform::File again;
            EXPECT_TRUE(again.Open(u"models\\beside.txt"));
        }
        EXPECT_TRUE(platform::File().Open(u"beside.txt")); // the outer scope is back
        // Must stay inside the outer scope. The wait below keeps the scope open until the other
        // thread has sampled; signalled after the closing brace, the comparison would hold even if
        // the folder leaked across threads.
        step = 1;
        while (step.load() != 2)
            std::this_thread::yield();
    }
    other.join();
    EXPECT_EQ(otherSeen, processBefore);
    EXPECT_EQ(otherThreadDirectory, threadBefore);
    EXPECT_EQ(platform::GetWorkingDirectory(), processBefore);
    EXPECT_EQ(GetThreadDirectory(), threadBefore);
}

// A model file as the project's writer stores it from a loaded model (two
// meshes of two LODs with materials, frames, attached groups at two keys, one
// effect, a physics block) loads and stores back to the same bytes.
TEST_F(C2ModelFileTest, WhatTheWriterStoresLoadsAndStoresBackIdentical)
{
    using namespace MeshRecordTest;
    // Builds a mesh with two LODs of one triangle. The third vertex has y = scale + level, so
    // mesh(2.0f) stores y = 2 at level 0 and y = 3 at level 1; swapped meshes or levels would
    // change the bytes.
    auto mesh = [](float scale) {
        SMeshSpec spec;
        spec.vertexType = 7; // skinned: the loaded model keeps its set
        spec.boneCount = 3;
        // Twelve floats for each of the three bones, 36 in all.
        spec.boneOffsets.assign(3 * 12, 0.5f);
        for (uint32_t level = 0; level < 2; ++level)
        {
            SLODSpec lod;
            lod.vertexCount = 3;
            lod.triangleCount = 1;
            // One subset that covers the whole LOD: one triangle from the start of the indices,
            // three vertices from the start of the vertices.
            lod.subsets.push_back({0, 0, 1, 0, 3});
            lod.vertices = VertexBytes({{0, 0, 0}, {scale, 0, 0}, {0, scale + level, 0}}, StoredStride(7, 721));
            lod.indices = Bytes(std::vector<uint16_t>{0, 1, 2});
            spec.lods.push_back(lod);
        }
        spec.materials.push_back({u"skin", {2, 3}});
        spec.boxCentre = D3DXVECTOR3(scale, 0, 0);
        spec.boxSize = D3DXVECTOR3(1, 1, 1);
        return spec;
    };
    SModelSpec spec;
    spec.main.materialIds = {11, 12};
    spec.main.meshes = {mesh(1.0f), mesh(2.0f)};
    SGroupSpec sword;
    sword.rootName = u"Sword";
    sword.animationTypes = {3, 4};
    sword.meshes = {mesh(3.0f)};
    // Keys are given out of order, and the same group spec is used twice, so the file holds two
    // separate copies of it.
    spec.attached = {{7, sword}, {2, sword}};
    spec.effects = {{1, 1}};
    spec.physicsActors = 1;
    ASSERT_TRUE(WriteModelFile(Path(u"Authored.QZM"), 721, spec));

    // Loads one file and stores it under another name. The model is a local, so nothing survives
    // from one call to the next except the files.
    auto loadAndStore = [&](const char16_t* from, const char16_t* to, bool giveSet) {
        C2Model model;
        model.m_bKeepGeometryCopies = 1;
        EXPECT_EQ(model.Load(Path(from)), 0) << GetMeshRecordError();
        if (giveSet)
        {
            // The project's tools give the loaded model its set of two clips, one with a morph.
            C2AnimationSet* set = AnimationRig::Build(false).release();
            auto* morph = new C2MorphAnimation();
            morph->m_nDuration = 500;
            morph->m_nFrameCount = 2;
            set->m_entries[1].SetMorphAnimation(morph);
            // The entry keeps its own reference to the morph, so the creator's reference is
            // dropped at once. The set is handled the same way below: after its Release it lives
            // on through the main group, which is why the raw pointer can still be used for the
            // attached groups.
            morph->Release();
            set->m_entries[0].aEvents.Add(250);
            model.GetMeshGroup()->SetAnimationSet(set);
            set->Release();
            model.GetMeshGroup()->SetRootFrame(AnimationRig::Frames());
            set->ComputeBoneNameHashes(*model.GetMeshGroup()); // as a read of the group computes them
            for (auto& entry : model.m_AttachedMeshGroups)
                for (C2MeshGroup* group : entry.second)
                    group->SetAnimationSet(set);
        }
        EXPECT_NE(model.GetAttachedMeshGroupCount(7), 0);
        EXPECT_TRUE(model.SaveModelFile(Path(to)));
    };
    loadAndStore(u"Authored.QZM", u"First.QZM", true);
    // No set is given this time. The second file can match the first only if the set, its morph
    // and its event came back out of First.QZM. Authored.QZM is not compared, because the set was
    // added after it was read.
    loadAndStore(u"First.QZM", u"Second.QZM", false);
    const std::string first = folder.ReadFile("First.QZM");
    const std::string second = folder.ReadFile("Second.QZM");
    ASSERT_FALSE(first.empty());
    // Equal sizes are asserted first, since the loop below indexes both strings with one counter.
    // Comparing byte by byte reports the offset of the first difference.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "byte " << i;
    // The set's text beside each file, the same text.
    ASSERT_TRUE(folder.Exists("First.cfg"));
    EXPECT_EQ(folder.ReadFile("First.cfg"), folder.ReadFile("Second.cfg"));
    EXPECT_NE(folder.ReadFile("First.cfg").find("AnimCount=2"), std::string::npos);
    C2ModelFile read(Path(u"Second.QZM"), true);
    ASSERT_NE(read.m_pMeshGroup, nullptr);
    ASSERT_NE(read.m_pMeshGroup->GetAnimationSet(), nullptr);
    EXPECT_EQ(read.m_pMeshGroup->GetAnimationSet()->GetAnimationCount(), 2);
    EXPECT_NE(read.m_pMeshGroup->GetAnimationSet()->m_entries[1].pMorph, nullptr);
    // Attached groups must point to the main group's own set, not to equal copies of it.
    for (auto& entry : read.m_AttachedMeshGroups)
        for (C2MeshGroup* group : entry.second)
            EXPECT_EQ(group->GetAnimationSet(), read.m_pMeshGroup->GetAnimationSet());
}

// A streamed file reads its index block in several large pieces: the bytes come whole, and an index past the
// vertices in the last piece still fails the load.
TEST_F(C2ModelFileTest, AnIndexBlockOfSeveralStreamedPiecesIsReadWholeAndChecked)
{
    constexpr uint32_t kVertices = 70000; // more than 16-bit indices reach: 4-byte indices
    constexpr uint32_t kTriangles = 60000; // 720,000 index bytes
    for (const bool bad : {false, true})
    {
        C2MeshGroup group;
        auto* mesh = new C2Mesh(&group);
        mesh->SetVertexType(1);
        auto* lod = new C2MeshLOD();
        // The LOD is filled by hand, without a spec. Mesh, LOD and their arrays are allocated with
        // new and never deleted here; they belong to the group once added, and the group goes at
        // the end of each pass.
        lod->m_nVertexCount = kVertices;
        lod->m_nTriangleCount = kTriangles;
        lod->m_nSubsetCount = 1;
        lod->m_pSubsets = new S2SubsetRange[1]{{0, 0, kTriangles, 0, kVertices}};
        lod->m_nVertexDataStride = 12;
        lod->m_pVertexData = new uint8_t[size_t{kVertices} * 12]();
        std::vector<uint32_t> indices(size_t{kTriangles} * 3);
        // Scatters the indices over the whole vertex range: i = 1 gives 7919, i = 9 gives 71271 %
        // 70000 = 1271. Pieces that were lost, repeated or read out of order would then not
        // compare equal.
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = static_cast<uint32_t>((i * 7919u) % kVertices);
        // The last valid index is 69999, so 70000 is the smallest bad one. It sits at position
        // 179998, byte 719,992 of 720,000, where a check of the first pieces alone would miss it.
        if (bad)
            indices[indices.size() - 2] = kVertices;
        lod->m_pIndexData = new uint8_t[indices.size() * 4];
        std::memcpy(lod->m_pIndexData, indices.data(), indices.size() * 4);
        mesh->AddLOD(lod);
        group.AddMesh(mesh);
        {
            C2ModelFile writer(Path(u"Pieces.QZM"), false);
            writer.SetMeshGroup(&group);
            // Storing succeeds in both passes, the bad one included. The range check under test is
            // that of the reader.
            ASSERT_TRUE(writer.Write());
        }
        C2ModelFile file(Path(u"Pieces.QZM"), true);
        if (bad)
        {
            EXPECT_EQ(file.m_pMeshGroup, nullptr);
            continue;
        }
        ASSERT_NE(file.m_pMeshGroup, nullptr) << GetMeshRecordError();
        ASSERT_EQ(file.m_pMeshGroup->GetMeshCount(), 1);
        // The LOD belongs to the file object, which has to outlive the comparison below.
        const C2MeshLOD* loaded = file.m_pMeshGroup->GetMesh(0)->GetLOD(0);
        ASSERT_NE(loaded, nullptr);
        ASSERT_NE(loaded->m_pIndexData, nullptr);
        EXPECT_EQ(std::memcmp(loaded->m_pIndexData, indices.data(), indices.size() * 4), 0);
    }
}
