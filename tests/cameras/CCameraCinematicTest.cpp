#include "app/main/CMainCore.h"
#include "app/main/MainCoreCommands.h"
#include "cameras/CCameraCinematic.h"
#include "render/device/RenderCoreCommands.h"
#include "tests/cameras/CameraTestWorld.h"

#include <vector>

namespace
{
std::vector<int32_t>& Posted()
{
    static std::vector<int32_t> types;
    return types;
}

void Record(CCoreThreadInterchangeData* command)
{
    auto* data = dynamic_cast<CCTID_RC_CinematicCameraData*>(command);
    // A stop carries no path: mark it with the negated type.
    Posted().push_back(data != nullptr && data->TakeData() == nullptr ? -command->GetType() : command->GetType());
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
    EXPECT_EQ(Posted(), (std::vector<int32_t>{62, -63}));
    Posted().clear();
    camera.SetFinished(true);
    camera.SetFinished(true);
    EXPECT_EQ(Posted(), (std::vector<int32_t>{62, -63}));
    EXPECT_TRUE(camera.IsFinished());
}

TEST_F(CameraCinematicTest, TheViewIsThePreviousCamerasUntilARecordArrives)
{
    CCameraManager* manager = CCameraManager::GetInstance();
    manager->GetCamera()->m_vWantedEye = D3DXVECTOR3(3, 4, 500);
    manager->Update(16.0f);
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
    CMainCore::DestroyInstance();
}
