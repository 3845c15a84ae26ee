/*
 * Tests shot effects through the effect manager: how they are added, timed, refused, removed and
 * drawn. Each test starts with a new manager, so ids begin at 1, and runs inside an open scene.
 * Time moves only through the manager's `Update`, and a refused shot is reported by the id 0.
 * Drawing is judged by the device calls on record and by the last value left in a shader
 * parameter.
 */
#include "render/effects/CShotEffects.h"

#include "render/effects/CEffectManager.h"
#include "tests/render/device/DeviceTestFixture.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
class ShotEffectsTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        CEffectManager::DestroyInstance();
        manager = CEffectManager::GetInstance();
        ASSERT_EQ(device->BeginScene(), platform::D3D_OK);
    }
    void TearDown() override
    {
        // Undoes `SetUp` in reverse: the scene is closed and the manager destroyed while the
        // device still exists, and the base fixture goes last.
        device->EndScene();
        CEffectManager::DestroyInstance();
        DeviceTest::TearDown();
    }
    CShotEffects& Shots() { return manager->GetShotEffects(); }
    CEffectManager* manager = nullptr;
};

// The bone of entity 7 of kind 2 stands at (1, 2, 3); no other entity exists.
bool ShotTestBone(int32_t objectId, uint32_t objectKind, int32_t bone, D3DXMATRIX& out)
{
    // Returning false stands for a missing bone, which makes the manager refuse the shot.
    if (objectId != 7 || objectKind != 2 || bone != 4)
        return false;
    D3DXMatrixTranslation(&out, 1.0f, 2.0f, 3.0f);
    return true;
}
} // namespace

TEST_F(ShotEffectsTest, AShotLastsTwiceItsLengthAndIsRemovedAfterIt)
{
    // The distance is 50, from 30 and 40 at right angles, so the duration is 100. The updates of
    // 60 and 40 land exactly on it, and the next one goes past it.
    const uint32_t id = manager->AddShotEffect(0, 0, 0, {0, 0, 0}, {30, 40, 0});
    EXPECT_EQ(id, 1u);
    const CShotEffectParams* shot = Shots().GetShots().Find(id);
    ASSERT_NE(shot, nullptr);
    EXPECT_FLOAT_EQ(shot->fDuration, 100.0f);
    manager->Update(60.0f);
    manager->Update(40.0f);
    shot = Shots().GetShots().Find(id);
    ASSERT_NE(shot, nullptr) << "elapsed equal to the duration still shows";
    EXPECT_FLOAT_EQ(CShotEffects::ShotTimer(*shot), 1.0f);
    manager->Update(1.0f);
    EXPECT_TRUE(Shots().GetShots().IsEmpty());

    // Start equal to end: duration 0, shown at timer 1, gone at the first positive step.
    const uint32_t still = manager->AddShotEffect(0, 0, 0, {5, 5, 5}, {5, 5, 5});
    EXPECT_EQ(still, 2u);
    // Elapsed time over duration would be 0 / 0 here, so the timer has to treat a zero duration as
    // finished.
    EXPECT_FLOAT_EQ(CShotEffects::ShotTimer(*Shots().GetShots().Find(still)), 1.0f);
    manager->Update(0.0f);
    EXPECT_EQ(Shots().GetShots().GetCount(), 1);
    manager->Update(0.5f);
    EXPECT_TRUE(Shots().GetShots().IsEmpty());
}

TEST_F(ShotEffectsTest, BoneStartsAndRefusedShots)
{
    CEffectManager::SScene scene;
    scene.getBoneWorldMatrix = &ShotTestBone;
    manager->SetScene(scene);
    // FLT_MAX in x marks a start to be taken from the bone. The shot then runs from (1, 2, 3) to
    // (4, 6, 3), a length of 5 and a duration of 10.
    const D3DXVECTOR3 fromBone(FLT_MAX, 0.0f, 0.0f);
    const uint32_t id = manager->AddShotEffect(7, 2, 4, fromBone, {4, 6, 3});
    ASSERT_NE(id, 0u);
    const CShotEffectParams& shot = *Shots().GetShots().Find(id);
    EXPECT_EQ(shot.vStart.x, 1.0f);
    EXPECT_EQ(shot.vStart.z, 3.0f);
    EXPECT_FLOAT_EQ(shot.fDuration, 10.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        int32_t object;
        D3DXVECTOR3 start, end;
    };
    // In the last case both ends are finite, but their distance of 6e38 is beyond the range of a
    // float, so checking the coordinates alone would let it through.
    const Case refused[] = {
        {"unknown bone", 8, fromBone, {0, 0, 0}},
        {"not a number", 0, {nan, 0, 0}, {0, 0, 0}},
        {"infinite end", 0, {0, 0, 0}, {INFINITY, 0, 0}},
        {"length overflows", 0, {-3e38f, 0, 0}, {3e38f, 0, 0}},
    };
    for (const Case& c : refused)
        EXPECT_EQ(manager->AddShotEffect(c.object, 2, 4, c.start, c.end), 0u) << c.name;
    EXPECT_EQ(Shots().GetShots().GetCount(), 1);
    // The manager's Clear leaves the shots; the container's own starts the ids again.
    manager->Clear();
    EXPECT_EQ(Shots().GetShots().GetCount(), 1);
    Shots().Clear();
    EXPECT_EQ(manager->AddShotEffect(0, 0, 0, {0, 0, 0}, {1, 0, 0}), 1u);
    Shots().Remove(1);
    // Removing an id that does not exist has no effect.
    Shots().Remove(99);
    EXPECT_TRUE(Shots().GetShots().IsEmpty());
}

TEST_F(ShotEffectsTest, DrawnInPassZeroOnly)
{
    // Device calls made before this point would otherwise be counted as well.
    D3D()->ClearCallRecord();
    Shots().Render(0);
    EXPECT_EQ(Count(platform::D3DCall::SetRenderState), 0u) << "no shots: no state set";
    manager->AddShotEffect(0, 0, 0, {0, 0, 0}, {30, 40, 0});
    manager->AddShotEffect(0, 0, 0, {0, 0, 0}, {10, 0, 0});
    Shots().Render(1);
    EXPECT_EQ(Count(platform::D3DCall::DrawPrimitive), 0u);
    Shots().Render(0);
    EXPECT_EQ(Count(platform::D3DCall::DrawPrimitive), 2u);
    CDevice::CShaderParam* end = device->GetShaderParam("g_vShotEnd");
    ASSERT_NE(end, nullptr);
    float x = 0.0f;
    // The parameter's buffer keeps the value set last, and its first four bytes are x: 10 belongs
    // to the second shot, 30 to the first.
    std::memcpy(&x, end->m_buffer.data(), 4);
    EXPECT_EQ(x, 10.0f) << "ascending ids: the last drawn is the second";
}
