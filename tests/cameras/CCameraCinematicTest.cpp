/*
 * Checks the cinematic camera and the tour builder through the commands they post. The fixture
 * hooks Record into the test world, and Record notes the kind and payload of each render command
 * in function-local statics before it deletes the command. The tests clear those records, run one
 * step and compare the lists. The statics outlive a test: SetUp empties only the list of types, so
 * a test that reads the shots must empty them itself.
 */
#include "app/core/S2CinematicCameraPath.h"
#include "app/main/CMainCore.h"
#include "app/main/MainCoreCommands.h"
#include "cameras/CCameraCinematic.h"
#include "cameras/CCameraClassic.h"
#include "foundation/C2RandomGenerator.h"
#include "render/deferred/SDynamicPostProcess.h"
#include "render/device/RenderCoreCommands.h"
#include "tests/cameras/CameraTestWorld.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace
{
std::vector<int32_t>& Posted()
{
    static std::vector<int32_t> types;
    return types;
}

// The kind and start of every shot posted, in order.
std::vector<std::pair<int32_t, float>>& Shots()
{
    static std::vector<std::pair<int32_t, float>> shots;
    return shots;
}

float& LastPathEnd()
{
    static float end = 0.0f;
    return end;
}

// The lowest eye of the last path sent; NaN when a sample is not finite.
float& LastPathLowestEye()
{
    static float lowest = 0.0f;
    return lowest;
}

// Owns the command: the payloads are taken out into unique pointers, and the command itself is
// deleted last, after its type has been read. Both casts give null for other kinds of command, so
// those are recorded by type alone.
void Record(CCoreThreadInterchangeData* command)
{
    auto* data = dynamic_cast<CCTID_RC_CinematicCameraData*>(command);
    const std::unique_ptr<S2CinematicCameraPath> path(data != nullptr ? data->TakeData() : nullptr);
    if (path != nullptr)
    {
        LastPathEnd() = path->endTime;
        // The first sample seeds the minimum; starting from 0 would hide a track that lies wholly
        // above 0. An empty track reports 0.
        LastPathLowestEye() = path->eyeTrack.count > 0 ? path->eyeTrack.samples[0].z : 0.0f;
        for (uint32_t i = 0; i < path->eyeTrack.count; ++i)
        {
            const D3DXVECTOR3& eye = path->eyeTrack.samples[i];
            const bool finite = std::isfinite(eye.x) && std::isfinite(eye.y) && std::isfinite(eye.z);
            // NaN fails every >= comparison, so a single bad sample makes the clearance check in
            // the tour test fail.
            LastPathLowestEye() = finite ? std::min(LastPathLowestEye(), eye.z) : NAN;
            if (!finite)
                break;
        }
    }
    if (auto* shot = dynamic_cast<CCTID_RC_ShotPostProcess*>(command))
        if (const std::unique_ptr<SDynamicPostProcess> taken(shot->TakePostProcess()); taken != nullptr)
            {
            // These checks run inside the hook, so a failure is reported in the test that posted
            // the shot.
            EXPECT_EQ(taken->StartTime, 0.0f);
            EXPECT_EQ(taken->PostProcess.FloatParams[0], taken->PostProcess.Type == 14 ? 0.15f : -1.0f);
            Shots().emplace_back(taken->PostProcess.Type, taken->EndTime);
        }
    // A stop carries no path: mark it with the negated type.
    Posted().push_back(data != nullptr && path == nullptr ? -command->GetType() : command->GetType());
    delete command;
}

class CameraCinematicTest : public CameraWorldTest
{
protected:
    void SetUp() override
    {
        CameraWorldTest::SetUp();
        m_World.postRenderCommand = &Record;
        Posted().clear();
    }
};
} // namespace

TEST_F(CameraCinematicTest, ConstructingStopsAnyFlightAndFinishingStopsOnce)
{
    CCameraCinematic camera;
    // The 62 comes first, then a 63 without a path, which Record notes as -63.
    EXPECT_EQ(Posted(), (std::vector<int32_t>{62, -63}));
    Posted().clear();
    camera.SetFinished(true);
    // The second call must post nothing, so the list still holds a single pair.
    camera.SetFinished(true);
    EXPECT_EQ(Posted(), (std::vector<int32_t>{62, -63}));
    EXPECT_TRUE(camera.IsFinished());
}

TEST_F(CameraCinematicTest, TheViewIsThePreviousCamerasUntilARecordArrives)
{
    CCameraManager* manager = CCameraManager::GetInstance();
    manager->GetCamera()->m_vWantedEye = D3DXVECTOR3(3, 4, 500);
    manager->Update(16.0f);
    // A copy, so the comparison after the switch is against the old view and not against the
    // manager's current one.
    const S2CameraParams before = manager->GetCameraParams();
    manager->SetCameraType(10);
    ASSERT_NE(manager->GetCinematicCamera(), nullptr);
    manager->Update(16.0f);
    EXPECT_TRUE(manager->GetCameraParams() == before);

    S2CameraParams carried;
    carried.vEye = D3DXVECTOR3(1, 2, 3);
    CCTID_MC_CinematicCameraBaseParams command;
    command.SetParams(carried);
    CMainCore::GetInstance(true)->HandleMainCoreCommand(&command);
    EXPECT_TRUE(manager->GetCameraParams() == carried);
    CCTID_MC_CinematicCameraEnded ended;
    CMainCore::GetInstance(true)->HandleMainCoreCommand(&ended);
    EXPECT_TRUE(manager->GetCinematicCamera()->IsFinished());
    // The core is a singleton; destroying it keeps it from reaching the next test.
    CMainCore::DestroyInstance();
}

TEST_F(CameraCinematicTest, ATourOfOneWaypointFliesTwentyEightSeconds)
{
    AddFlatNet();
    C2RandomGenerator random([] { return int64_t(0); });
    m_World.random = &random;
    CCameraClassic camera;
    A2Array<D3DXVECTOR3> waypoints;
    waypoints.Add(D3DXVECTOR3(1000.0f, 0.0f, 0.0f));
    const D3DXVECTOR3 destination(0.0f, 2000.0f, 0.0f);

    STourCurves tour;
    ASSERT_TRUE(BuildTourCurves(camera, destination, waypoints, tour));
    // One build moves the generator on by one. BuildTourCinematic below builds the curves again,
    // which is why the position then reads 2.
    EXPECT_EQ(random.GetPosition(0), 1u);
    EXPECT_FLOAT_EQ(tour.duration, 28.0f);
    // The legs last 8, 9, 6 and 5 seconds, 28 in total.
    const float eyeTimes[] = {0.0f, 8.0f, 17.0f, 23.0f, 28.0f};
    ASSERT_EQ(tour.eye.GetPath().GetKeyCount(), 5);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(tour.eye.GetPath().GetKey(i)->time, eyeTimes[i]);
    // The first key lies 5000 beyond the destination, 1600 above the ground.
    const D3DXVECTOR3 start = *tour.eye.GetPath().GetKey(0)->GetPosition();
    // 2000 + 5000 = 7000 along y; the flat net lies at height 10, so z is 10 + 1600 = 1610.
    EXPECT_NEAR(start.y, 7000.0f, 0.01f);
    EXPECT_NEAR(start.z, 1610.0f, 0.01f);

    Posted().clear();
    Shots().clear();
    BuildTourCinematic(camera, destination, waypoints);
    EXPECT_EQ(random.GetPosition(0), 2u);
    // Three shots, then the flight. The 63 is positive because this command carries a path.
    EXPECT_EQ(Posted(), (std::vector<int32_t>{61, 61, 61, 63}));
    // Shot ends are in milliseconds and the path end is in seconds: the last shot's 28000 covers
    // the whole flight of 28.
    const std::vector<std::pair<int32_t, float>> shots = {{2, 2800.0f}, {1, 4400.0f}, {14, 28000.0f}};
    EXPECT_EQ(Shots(), shots);
    EXPECT_FLOAT_EQ(LastPathEnd(), 28.0f);
    // The last clearance keeps every eye 120 over the ground around it.
    EXPECT_GE(LastPathLowestEye(), 130.0f - 0.01f);

    // No level, or no waypoint: nothing is built.
    m_World.quadNet = nullptr;
    EXPECT_FALSE(BuildTourCurves(camera, destination, waypoints, tour));
    // The level is put back so that the next refusal can only come from the empty waypoint list.
    AddFlatNet();
    EXPECT_FALSE(BuildTourCurves(camera, destination, A2Array<D3DXVECTOR3>(), tour));
}
