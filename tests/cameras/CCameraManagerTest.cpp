/*
 * Drives the camera manager with input commands and direct calls, then reads the result from
 * whichever camera is current. Changing the type replaces the camera but carries the common state
 * over, so the tests call GetCamera again after a switch instead of keeping the old pointer. Types
 * 0 to 14 make a camera, and 15 stands for having none. The fixture's SetUp registers the
 * constants before it fetches the manager.
 */
#include "app/core/CCTIDBool.h"
#include "app/core/InputCommands.h"
#include "cameras/CCameraBase.h"
#include "cameras/CCameraHalcyr.h"
#include "foundation/C2ConstArray.h"
#include "tests/cameras/CameraTestWorld.h"

#include <string>

namespace
{
class CameraManagerTest : public CameraWorldTest
{
protected:
    void SetUp() override
    {
        CameraWorldTest::SetUp();
        C2ConstArray::RegisterDebugSwitches();
        C2ConstArray::RegisterGameConstants();
        m_pManager = CCameraManager::GetInstance();
    }
    // Also checks that the manager reports the command as handled, which holds even when the
    // command has no effect.
    void Send(int32_t type, int32_t value)
    {
        CCTIDInt command(type, value);
        EXPECT_TRUE(m_pManager->HandleInputCommand(&command));
    }

    CCameraManager* m_pManager = nullptr;
};
} // namespace

TEST_F(CameraManagerTest, StartsWithTheClassicCameraAndKeepsItOnTheSameType)
{
    EXPECT_EQ(m_pManager->GetCameraType(), 2);
    CCameraBase* camera = m_pManager->GetCamera();
    camera->m_fWantedZoom = 0.7f;
    m_pManager->SetCameraType(2);
    // The same pointer shows that choosing the current type does not rebuild the camera.
    EXPECT_EQ(m_pManager->GetCamera(), camera);
    EXPECT_EQ(camera->m_fWantedZoom, 0.7f);
}

TEST_F(CameraManagerTest, CommandSeventeenSelectsTheTypeModuloFifteen)
{
    struct Case
    {
        int32_t value;
        int32_t expected;
    };
    // 17 - 15 = 2 and 27 - 15 = 12. For -3 the plain C++ remainder would be -3, so the manager has
    // to wrap it: -3 + 15 = 12.
    const Case cases[] = {{17, 2}, {27, 12}, {-3, 12}};
    for (const Case& c : cases)
    {
        Send(17, c.value);
        EXPECT_EQ(m_pManager->GetCameraType(), c.expected) << c.value;
    }
    // A switch copies the common state: the zoom carries over.
    m_pManager->GetCamera()->m_fWantedZoom = 0.3f;
    // The last case left type 12, so this is a real switch and not the shortcut for an unchanged
    // type.
    Send(17, 2);
    EXPECT_EQ(m_pManager->GetCamera()->m_fWantedZoom, 0.3f);
}

TEST_F(CameraManagerTest, TheKeyCommandsSetTheirKeysAndOtherTypesAreNotCameraCommands)
{
    // Indexed by type - 11, and not in key order: command 13 sets key 4, command 15 sets key 2.
    const int32_t keys[] = {0, 1, 4, 5, 2, 3};
    for (int32_t type = 11; type <= 16; ++type)
    {
        CCTIDBool command(type, true);
        EXPECT_TRUE(m_pManager->HandleInputCommand(&command));
        EXPECT_TRUE(m_pManager->GetCamera()->IsKeyDown(keys[type - 11])) << type;
    }
    CCTIDInt other(18, 0);
    EXPECT_FALSE(m_pManager->HandleInputCommand(&other));
}

TEST_F(CameraManagerTest, TheWheelIsIgnoredOverTheInterface)
{
    CCameraBase* camera = m_pManager->GetCamera();
    camera->m_fWantedZoom = 0.5f;
    PointerOverUI = true;
    Send(19, 1);
    // The ignored wheel step still counts as handled, since Send expects true.
    EXPECT_EQ(camera->m_fWantedZoom, 0.5f);
    PointerOverUI = false;
    Send(19, 1);
    // One step of the wheel takes 0.1 off the wanted zoom: 0.5 becomes 0.4.
    EXPECT_NEAR(camera->m_fWantedZoom, 0.4f, 1e-6f);
}

TEST_F(CameraManagerTest, LockedInputStopsTheKeysButNotTheUpdate)
{
    // An interface without a modal window lets the keys through.
    C2UI ui;
    m_World.activeUI = &ui;
    // The locked round comes first, so the manager is left unlocked at the end.
    for (bool locked : {true, false})
    {
        m_pManager->SetInputLocked(locked);
        CCameraBase* camera = m_pManager->GetCamera();
        camera->Snap();
        const D3DXVECTOR3 before = camera->m_vWantedEye;
        camera->m_Params.vEye.z += 50.0f; // the update must still bring the shown eye back
        m_pManager->SetControlKey(2, true);
        m_pManager->Update(100.0f);
        // The flag is also the expected answer: the wanted eye keeps its y when locked, and key 2
        // must move it when not.
        EXPECT_EQ(camera->m_vWantedEye.y == before.y, locked) << locked;
        // Equal in both rounds, so the 50 added above is gone and the update ran in spite of the
        // lock.
        EXPECT_EQ(camera->GetCameraParams().vEye.z, camera->m_vWantedEye.z) << locked;
        // Released so that the second round starts with the key up.
        m_pManager->SetControlKey(2, false);
    }
    // The interface is a local object, so the world must drop its pointer before the test returns.
    m_World.activeUI = nullptr;
}

TEST_F(CameraManagerTest, SlotsRestoreTheStateAndIgnoreEmptyOrBadSlots)
{
    CCameraBase* camera = m_pManager->GetCamera();
    camera->m_vWantedEye = D3DXVECTOR3(1, 2, 3);
    m_pManager->SaveCameraSlot(1);
    camera->m_vWantedEye = D3DXVECTOR3(7, 8, 9);
    // Nothing was saved in slot 2, and 4 and -1 are not slots. The 7 read below shows that none of
    // the three calls touched the camera, and the later 1 shows that slot 1 was not overwritten.
    m_pManager->LoadCameraSlot(2);
    m_pManager->LoadCameraSlot(4);
    m_pManager->SaveCameraSlot(-1);
    EXPECT_EQ(camera->m_vWantedEye.x, 7.0f);
    m_pManager->LoadCameraSlot(1);
    EXPECT_EQ(camera->m_vWantedEye.x, 1.0f);
    EXPECT_EQ(camera->m_vWantedEye.z, 3.0f);
}

TEST_F(CameraManagerTest, WithoutACameraTheLastViewStaysAndNothingMoves)
{
    m_pManager->GetCamera()->m_vWantedEye = D3DXVECTOR3(5, 6, 7);
    // One frame with a camera, so that there is a distinct view to keep once the camera is gone.
    m_pManager->Update(16.0f);
    const S2CameraParams shown = m_pManager->GetCameraParams();
    m_pManager->SetCameraType(15);
    EXPECT_EQ(m_pManager->GetCamera(), nullptr);
    EXPECT_EQ(m_pManager->GetCameraType(), 15);
    m_pManager->Update(16.0f);
    m_pManager->SetControlKey(2, true);
    Send(19, 1);
    EXPECT_TRUE(m_pManager->GetCameraParams() == shown);
    EXPECT_EQ(m_pManager->GetHalcyrCamera(), nullptr);
    EXPECT_EQ(m_pManager->GetBoundsMax().x, 0.0f);
    // Every id of the table makes its kind again, from no camera and from one another.
    for (int32_t type = 0; type < CCameraManager::kNoCamera; ++type)
    {
        // The first round starts from no camera, each later one from the type before it.
        m_pManager->SetCameraType(type);
        ASSERT_NE(m_pManager->GetCamera(), nullptr) << type;
        EXPECT_EQ(m_pManager->GetCameraType(), type);
    }
}

TEST_F(CameraManagerTest, TheManagerArchiveRefusesAnUnknownType)
{
    C2Archive archive;
    archive.RewindForStore();
    // The archive holds the lock flag ahead of the type. Type 20 is refused, and the flag read
    // before it must be dropped as well, so the lock stays off.
    archive.WriteBool(true);
    archive.WriteInt32(20);
    archive.RewindForLoad();
    m_pManager->Serialize(archive);
    EXPECT_EQ(m_pManager->GetCameraType(), 2);
    EXPECT_FALSE(m_pManager->IsInputLocked());

    m_pManager->SetCameraType(12);
    m_pManager->GetCamera()->m_fWantedZoom = 0.8f;
    C2Archive stored;
    stored.RewindForStore();
    m_pManager->Serialize(stored);
    // Leaves the stored type, so the load has to bring back both the type and the zoom.
    m_pManager->SetCameraType(2);
    stored.RewindForLoad();
    m_pManager->Serialize(stored);
    EXPECT_EQ(m_pManager->GetCameraType(), 12);
    EXPECT_EQ(m_pManager->GetCamera()->m_fWantedZoom, 0.8f);
}

TEST(CameraTypeNameTest, NamesFollowTheTypeTable)
{
    struct Case
    {
        uint32_t type;
        const char16_t* name;
    };
    // Type 10 is a camera without a name and 20 lies outside the table; both give null.
    const Case cases[] = {{12, u"Halcyr"}, {9, u"Intellignet Zoom"}, {2, u"Classic"}, {10, nullptr}, {20, nullptr}};
    for (const Case& c : cases)
    {
        const char16_t* name = CameraTypeName(c.type);
        // Null is handled apart because a string must not be built from a null pointer.
        if (c.name == nullptr)
            EXPECT_EQ(name, nullptr) << c.type;
        else
            EXPECT_EQ(std::u16string(name), std::u16string(c.name)) << c.type;
    }
}

TEST_F(CameraManagerTest, TheIntelligentZoomSuitsTheGroundAndFollowingCameras)
{
    struct Case
    {
        int32_t type;
        bool supports;
    };
    const Case cases[] = {{2, true},  {7, true},  {8, true},   {12, true},
                          {13, true}, {6, false}, {10, false}, {11, false}};
    for (const Case& c : cases)
    {
        m_pManager->SetCameraType(c.type);
        // Stops the test if the switch failed, as the answer below would otherwise come from
        // another camera.
        ASSERT_EQ(m_pManager->GetCameraType(), c.type);
        EXPECT_EQ(m_pManager->GetCamera()->SupportsIntelligentZoom(), c.supports) << c.type;
    }
}
