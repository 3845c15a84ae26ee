// The soldier's physics objects and pose cache: bodies, ragdolls and
// triggers made from its model's physics template, what is kept when the
// scene refuses, the pose cache's bone matrices and the soldier's event effects.
#include "units/soldier/CSoldier.h"

#include "app/core/CCoreThread.h"
#include "app/main/CMainCore.h"
#include "app/main/CMainCorePhysicsLink.h"
#include "render/device/RenderCoreCommands.h"
#include "render/models/S2ModelInstance.h"
#include "tests/physics/PhysicsHandlerFixture.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace
{
using physics_test::PhysicsHandlerFixture;
using physics_test::ScopedPhysicsBackend;

// A template of one box actor with a bone link and a frame link, registered
// with the main core for the soldier's model.
std::unique_ptr<C2PhysicsObjectBase> RegisterSoldierTemplate(CSoldier* soldier, int32_t group = 0)
{
    // The caller owns the returned template. The record given to the main core holds only a raw
    // pointer, so the template must stay alive as long as a soldier may still be built from it.
    std::unique_ptr<C2PhysicsObjectBase> source(new C2PhysicsObjectBase());
    source->AddMaterial(new C2PhysicsMaterial());
    C2PhysicsActor* actor = PhysicsHandlerFixture::AddBoxActorTo(*source, NxVec3(0, 0, 10), group);
    S2PhysicsActorLink bone;
    bone.nKind = S2PhysicsActorLink::kBone;
    bone.nBoneIndex = 3;
    actor->AddLink(bone);
    // Added second, so the body test finds the frame link at index 1 and the bone link at index 0.
    S2PhysicsActorLink frame;
    frame.nKind = S2PhysicsActorLink::kFrame;
    actor->AddLink(frame);
    S2PhysicsData record;
    record.pObject = source.get();
    record.nKind = 2;
    // The record is filed under the soldier's model id, which ties the template to the model and
    // not to this one soldier.
    record.nObjectId = static_cast<int32_t>(soldier->GetUnitModelId());
    CMainCore::GetInstance(true)->SetPhysicsData(record);
    return source;
}

// A pose of count bones whose bone i is the translation (i, 2i, 0.5) and the scale 2.
S2BoneMatrixSet* MakePose(int32_t count, bool half)
{
    // The pose and its matrix array are heap allocations that pass to whoever takes the pose; the
    // tests hand them to the soldier or to the physics link.
    auto* pose = new S2BoneMatrixSet();
    pose->nCount = count;
    pose->bHalf = half ? 1 : 0;
    const uint32_t each = half ? S2BoneMatrixSet::kHalfBoneBytes : S2BoneMatrixSet::kFullBoneBytes;
    pose->pMatrices = new uint8_t[static_cast<size_t>(count) * each];
    for (int32_t i = 0; i < count; ++i)
    {
        // Four rows of three values: the fourth matrix column is left out and the translation
        // comes last. Bone 2 ends in 2, 4, 0.5.
        const float rows[12] = {2, 0, 0, 0, 2, 0, 0, 0, 2, static_cast<float>(i), 2.0f * i, 0.5f};
        if (half)
        {
            uint16_t halves[12];
            D3DXFloat32To16Array(halves, rows, 12);
            std::memcpy(pose->pMatrices + static_cast<size_t>(i) * each, halves, sizeof halves);
        }
        else
            std::memcpy(pose->pMatrices + static_cast<size_t>(i) * each, rows, sizeof rows);
    }
    // KeepPosePosition reports this point as the death position.
    pose->vRootPosition = D3DXVECTOR3(40.0f, 50.0f, 6.0f);
    return pose;
}

class SoldierPhysicsTest : public PhysicsHandlerFixture
{
protected:
    SoldierPhysicsTest()
    {
        soldier = battle.AddMelee(battle.AddPlayer(), D3DXVECTOR3(100.0f, 50.0f, 0.0f));
        source = RegisterSoldierTemplate(soldier);
    }
    // Runs before the members are destroyed, so the queued render commands are dropped while the
    // battle and the template still exist.
    ~SoldierPhysicsTest() override { CBattleFixture::DiscardRenderCommands(); }

    // Declared before battle and therefore destroyed after it: the main core's record points at
    // this template while the battle is torn down.
    std::unique_ptr<C2PhysicsObjectBase> source;
    CBattleFixture battle;
    CSoldier* soldier = nullptr;
};

TEST_F(SoldierPhysicsTest, ABodyJoinsTheSceneHeldByTheSoldierAndGoesWithReleasePhysics)
{
    // Set before the body is made. The uneven scale must not move the frame link, whose
    // translation is still expected at the soldier's 100 and 50.
    battle.UnitType(u"melee").scale = D3DXVECTOR3(2.0f, 1.0f, 1.0f);
    ASSERT_TRUE(soldier->CreatePhysicsBody());
    ASSERT_EQ(soldier->GetCount(), 1);
    ASSERT_EQ(handler->GetObjectCount(), 1);
    C2PhysicsObjectBase* body = soldier->GetAt(0);
    EXPECT_EQ(handler->GetObject(0), body);
    EXPECT_TRUE(body->IsSimulated());
    EXPECT_EQ(body->GetHolder(), soldier);
    EXPECT_NE(body->GetActor(0)->GetId(), source->GetActor(0)->GetId()) << "an instance under new ids";
    for (const S2PhysicsActorLink& link : body->GetActor(0)->GetLinks())
        EXPECT_EQ(link.nEntityId, static_cast<int32_t>(soldier->id));
    // The frame link hangs on the soldier's world matrix.
    const S2PhysicsActorLink& frame = body->GetActor(0)->GetLinks()[1];
    EXPECT_FLOAT_EQ(frame.mReference._41, 100.0f);
    EXPECT_FLOAT_EQ(frame.mReference._42, 50.0f);

    // The second argument hands the pose to the soldier, so ReleasePhysics has to drop it along
    // with the body.
    soldier->SetPhysicsPose(MakePose(2, false), true);
    soldier->ReleasePhysics();
    EXPECT_EQ(soldier->GetCount(), 0);
    EXPECT_EQ(handler->GetObjectCount(), 0);
    EXPECT_EQ(soldier->GetPoseCache(), nullptr) << "the owned pose goes too";
}

TEST_F(SoldierPhysicsTest, ARagdollAndATriggerJoinTheScene)
{
    // No result is checked here; the soldier's object count tells whether the ragdoll was made.
    soldier->CreateRagdoll();
    ASSERT_EQ(soldier->GetCount(), 1);
    EXPECT_TRUE(soldier->GetAt(0)->IsSimulated());
    // Empties the scene before the trigger half, so that the final count of 0 speaks for both.
    soldier->ReleasePhysics();

    std::unique_ptr<C2PhysicsObjectBase> triggerSource;
    CSoldier* other = battle.AddArcher(battle.AddPlayer(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    // Uses actor group 1, where the body and ragdoll templates use 0.
    triggerSource = RegisterSoldierTemplate(other, 1);
    // The trigger is requested through the physics link by the soldier's id, not by a call on the
    // soldier.
    GetMainCorePhysicsLink()->CreateSoldierTrigger(other->id);
    ASSERT_EQ(other->GetCount(), 1);
    EXPECT_FALSE(other->GetAt(0)->IsSimulated()) << "placed as a trigger";
    EXPECT_EQ(other->GetAt(0)->GetActor(0)->GetLinks()[0].nEntityId, static_cast<int32_t>(other->id));
    other->ReleasePhysics();
    EXPECT_EQ(handler->GetObjectCount(), 0);
}

TEST_F(SoldierPhysicsTest, KeepPosePositionRemembersTheRestingPlaceOrReleases)
{
    // With no physics objects the pose is released and the death position keeps its unset value,
    // the largest float.
    soldier->SetPhysicsPose(MakePose(2, false), true);
    soldier->KeepPosePosition();
    EXPECT_EQ(soldier->GetPoseCache(), nullptr) << "without physics objects the soldier lets go";
    EXPECT_EQ(soldier->GetDeathPosition().x, 3.4028235e38f);

    ASSERT_TRUE(soldier->CreatePhysicsBody());
    // The same kind of pose again, now with a body in place: it is kept and its root position is
    // copied.
    soldier->SetPhysicsPose(MakePose(2, false), true);
    soldier->KeepPosePosition();
    ASSERT_NE(soldier->GetPoseCache(), nullptr);
    EXPECT_EQ(soldier->GetDeathPosition(), D3DXVECTOR3(40.0f, 50.0f, 6.0f));
}

TEST(SoldierPhysicsNoScene, CreationAnswersFalseAndKeepsNothing)
{
    // Declared first so that it outlives the battle, and the whole test runs without a physics
    // backend.
    ScopedPhysicsBackend none(platform::PhysicsBackendKind::None);
    CBattleFixture battle;
    CSoldier* soldier = battle.AddMelee(battle.AddPlayer(), D3DXVECTOR3(100.0f, 50.0f, 0.0f));
    // The order separates two refusals: this call fails for want of a template, the next one has a
    // template and fails for want of a scene.
    EXPECT_FALSE(soldier->CreatePhysicsBody()) << "no physics template";
    std::unique_ptr<C2PhysicsObjectBase> source = RegisterSoldierTemplate(soldier);
    C2PhysicsHandler::GetInstance();
    EXPECT_FALSE(soldier->CreatePhysicsBody()) << "no scene";
    soldier->CreateRagdoll();
    soldier->CreatePhysicsTrigger();
    EXPECT_EQ(soldier->GetCount(), 0);
    EXPECT_EQ(C2PhysicsHandler::GetInstance()->GetObjectCount(), 0);
    // A refused object must not wait among the pending additions either, or it could join a scene
    // later.
    EXPECT_EQ(C2PhysicsHandler::GetInstance()->GetPendingAdditions().GetCount(), 0);
}

TEST(SoldierPoseCache, BonesComeFromTheCacheExpandedWhenHalf)
{
    CBattleFixture battle;
    CSoldier* soldier = battle.AddMelee(battle.AddPlayer(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    D3DXMATRIX out;
    EXPECT_FALSE(soldier->GetBoneWorldMatrix(0, out)) << "no cache and no model: the base reading fails";
    for (bool half : {false, true})
    {
        SCOPED_TRACE(half ? "half" : "full");
        // The second round replaces the full pose with the half one while the soldier still owns
        // the first.
        soldier->SetPhysicsPose(MakePose(3, half), true);
        ASSERT_TRUE(soldier->GetBoneWorldMatrix(2, out));
        // The cache holds 12 values per bone, so the fourth column 0, 0, 0, 1 is filled in on
        // reading. The numbers chosen survive the trip through 16-bit floats exactly, which allows
        // a comparison by equality.
        EXPECT_EQ(out, D3DXMATRIX(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 0.5f, 1));
        const D3DXMATRIX marker(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
        // With three bones, 3 is one past the end, 40 far beyond and -1 below the range. Once a
        // cache is set the call answers true for them and leaves the output alone, so a caller
        // can't take true as proof that a matrix was written.
        for (int32_t bone : {3, 40, -1})
        {
            out = marker;
            EXPECT_TRUE(soldier->GetBoneWorldMatrix(bone, out)) << bone;
            EXPECT_EQ(out, marker) << "success without a matrix for bone " << bone;
        }
    }
    // A pose handed over for a soldier that has gone is freed (ASan watches).
    GetMainCorePhysicsLink()->SetSoldierPhysicsPose(9999, MakePose(1, false));
    // Replaces the three-bone half pose through the link. The count of 1 shows that the new pose
    // arrived, and the soldier owns it although no ownership argument is passed here.
    GetMainCorePhysicsLink()->SetSoldierPhysicsPose(soldier->id, MakePose(1, true));
    ASSERT_NE(soldier->GetPoseCache(), nullptr);
    EXPECT_EQ(soldier->GetPoseCache()->nCount, 1);
    EXPECT_TRUE(soldier->IsPoseCacheOwned());
}

// The attachments of the effects played since the last call: (effect id, object id, bone).
struct SPlayed
{
    uint32_t effect;
    int32_t object;
    int32_t bone;
    D3DXMATRIX placement;
};
// Takes every queued render command and drops those that don't play an effect, so a call also
// clears the queue for the next one.
std::vector<SPlayed> TakePlayed()
{
    std::vector<SPlayed> out;
    for (auto& command : CBattleFixture::TakeRenderCommands())
        if (auto* play = dynamic_cast<CCTID_RC_PlayEffect*>(command.get()))
        {
            CEffectManager::SSystemEffectID key;
            S2EffectPlacement placement;
            float time = 0.0f;
            play->GetData(key, placement, time);
            out.push_back({key.nNameHash, placement.placementAttachment.nObjectId, placement.placementAttachment.nBone,
                           placement.mPlacement});
        }
    return out;
}

TEST(SoldierEventEffects, EachLinkKindPlaysWhereItSays)
{
    CBattleFixture battle;
    CSoldier* soldier = battle.AddMelee(battle.AddPlayer(), D3DXVECTOR3(60.0f, 70.0f, 0.0f));
    // The 905 given here is the object id that the attached effects are expected to name.
    battle.GiveAnimations(soldier, 905, {{ANIM_IDLE, 1000, {}}});
    CUnitProperties& type = battle.UnitType(u"melee");
    // The hash is set by hand and is what tells the effects apart later; the file name is the same
    // for all entries.
    const auto entry = [](EEffectLinkType link, uint32_t effect, E2BodyPart part)
    {
        SEffectDesc desc;
        desc.filename = u"x";
        desc.filenamehash = effect;
        desc.linktype = link;
        desc.bonetolink = part;
        return desc;
    };
    // The order of these calls fixes the indices 0 to 4 that the cases below pass to
    // PlayAnimationEffect.
    type.eventeffects.Add(entry(EFFECT_LINK_BODYPART, 11, static_cast<E2BodyPart>(9)));
    type.eventeffects.Add(entry(EFFECT_LINK_DEFINEDINEFFECT, 12, BODYPART_NONE));
    type.eventeffects.Add(entry(EFFECT_LINK_SKELETON, 13, BODYPART_NONE));
    type.eventeffects.Add(entry(EFFECT_LINK_POSITION, 14, BODYPART_NONE));
    type.eventeffects.Add(entry(EFFECT_LINK_FOOTSTEP, 15, static_cast<E2BodyPart>(9)));
    // Discards whatever the setup queued, so the first case sees only its own effect.
    TakePlayed();
    struct Case
    {
        int32_t index;
        std::vector<int32_t> bones; // one per effect played; empty: nothing
        uint32_t effect;
    };
    // Indices 5 and -1 lie just outside the five entries and must play nothing.
    const Case cases[] = {
        {0, {-1}, 11}, // the model has no bone for the part: the default
        {1, {-1}, 12},
        {2, {-2}, 13},
        {3, {0}, 14},  // at the unit's transform, not attached
        {4, {}, 0},    // a footstep is the world's (water under a hero only), never the entry's file
        {5, {}, 0},
        {-1, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        soldier->PlayAnimationEffect(c.index);
        const std::vector<SPlayed> played = TakePlayed();
        // Stops the test on a mismatch, because the loop below indexes bones by the number of
        // effects played.
        ASSERT_EQ(played.size(), c.bones.size());
        for (size_t i = 0; i < played.size(); ++i)
        {
            EXPECT_EQ(played[i].effect, c.effect);
            // For the position link only the length of bones counts. Its effect names no object
            // (-1), so the placement matrix is checked against the soldier's 60 and 70 instead.
            if (c.index != 3)
            {
                EXPECT_EQ(played[i].bone, c.bones[i]);
            }
            if (c.index == 3)
            {
                EXPECT_EQ(played[i].object, -1);
                EXPECT_FLOAT_EQ(played[i].placement._41, 60.0f);
                EXPECT_FLOAT_EQ(played[i].placement._42, 70.0f);
            }
            else
                EXPECT_EQ(played[i].object, 905);
        }
    }
}
} // namespace
