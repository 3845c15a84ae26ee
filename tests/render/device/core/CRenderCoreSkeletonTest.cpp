// A unit model loaded through the render core takes its skeleton by name from
// the main skeleton table and hands the game core its animation data.
#include "foundation/BaseDirectory.h"
#include "gamedata/keywords/SkillEnums.h"
#include "render/device/MainCoreReplies.h"
#include "render/models/AuxMeshTable.h"
#include "render/models/C2AnimHelper.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelFile.h"
#include "tests/foundation/TempFolder.h"
#include "tests/render/device/core/RenderCoreFixture.h"
#include "tests/render/models/AnimationRig.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using CRenderCoreSkeletonTest = RenderCoreTest;

// A model file whose main group carries the frame tree and, when given, the set.
void WriteSkeletonTestModel(const C2String& path, C2AnimationSet* set, const float* boxSize)
{
    C2MeshGroup group;
    group.SetRootFrame(AnimationRig::Frames());
    group.SetAnimationSet(set);
    C2ModelFile file(path, false);
    file.SetMeshGroup(&group);
    const float center[3] = {0.0f, 0.0f, 1.0f};
    file.SetBoxCenter(center);
    file.SetBoxSize(boxSize);
    ASSERT_TRUE(file.Write());
}
} // namespace

TEST_F(CRenderCoreSkeletonTest, AUnitModelTakesItsSkeletonAndReportsItsAnimations)
{
    TempFolder temp;
    temp.MakeFolder(u"Models\\MainSkeleton");
    C2AnimationSet* set = AnimationRig::Build(false).release();
    const float skeletonBox[3] = {2.0f, 2.0f, 4.0f};
    WriteSkeletonTestModel(temp.GamePath(u"Models\\MainSkeleton\\Male.QZM"), set, skeletonBox);
    set->Release();
    const float unitBox[3] = {9.0f, 9.0f, 9.0f};
    WriteSkeletonTestModel(temp.GamePath(u"Models\\Unit.QZM"), nullptr, unitBox);

    const C2String saved = GetThreadDirectory();
    SetThreadDirectory(temp.GamePath(u""));
    // The table was loaded when the core was made, before the files existed.
    DestroyAuxMeshTable();
    InitAuxMeshTable();
    LoadAuxMeshes();
    core->AddModel(u"Models\\Unit.QZM", 12, A2Array<uint32_t>(), false, u"Male");
    SetThreadDirectory(saved);

    C2Model* model = core->GetModels().Get(12);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetMeshGroup(), nullptr);
    EXPECT_EQ(model->m_pDescription, FindAuxMesh(C2String(u"Male")));
    EXPECT_EQ(model->m_pDescription, FindAuxMesh(C2String(u"Male"))); // row 0
    EXPECT_EQ(FindAuxMesh(C2String(u"Male"))->sName, C2String(u"Male"));
    EXPECT_FLOAT_EQ(model->m_vBoxSize.z, 4.0f); // the skeleton's box
    ASSERT_NE(model->GetMeshGroup()->GetAnimationSet(), nullptr);
    EXPECT_EQ(model->GetMeshGroup()->GetAnimationSet(), FindAuxMesh(C2String(u"Male"))->pAnimationSet);

    auto reports = PostedOf<CCTID_MC_Soldier_Loaded>(106);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0]->GetCount(), 2); // one descriptor per clip
    EXPECT_EQ(reports[0]->GetAt(1).nAnimationType, 11);
    std::unique_ptr<C2AnimHelper> helper(reports[0]->TakeAnimData());
    ASSERT_NE(helper, nullptr);
    const S2MeshGroupFrame* head = C2MeshGroup::FindFrameByBoneIndex(
        const_cast<S2MeshGroupFrame*>(&helper->GetRootFrame()), helper->GetBodyPartBone(BODYPART_HEAD));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->m_sName, C2String(u"Model::head"));
    EXPECT_EQ(helper->GetAnimationCount(), 2);
}
