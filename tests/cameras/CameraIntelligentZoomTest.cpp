// The close look along the mouse ray: entering it from the cameras that allow
// it, its three ways out, and the stored camera coming back unchanged.
#include "app/core/InputCommands.h"
#include "cameras/CCameraBase.h"
#include "cameras/CCameraIntelligentZoom.h"
#include "foundation/C2ConstArray.h"
#include "tests/cameras/CameraTestWorld.h"

namespace
{
// Starts with the manager's own first camera, which is of type 2 and allows the zoom, over a flat
// net.
class IntelligentZoomTest : public CameraWorldTest
{
protected:
    void SetUp() override
    {
        CameraWorldTest::SetUp();
        C2ConstArray::RegisterDebugSwitches();
        C2ConstArray::RegisterGameConstants();
        AddFlatNet();
        // Fetched after the base has installed the test world. The base TearDown destroys this
        // instance, so the pointer is valid for one test only.
        m_pManager = CCameraManager::GetInstance();
    }

    CCameraManager* m_pManager = nullptr;
};

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}
} // namespace

TEST_F(IntelligentZoomTest, LooksAlongTheCursorRayAndTheWheelBringsTheStoredCameraBackUntouched)
{
    SetCursor(900.0f, 500.0f);
    // A recognisable value: it must come back exactly when the zoom ends.
    m_pManager->GetCamera()->m_fWantedZoom = 0.4f;
    // One frame has to run first, so that the shown eye and the cursor ray belong to the cursor
    // position set above.
    m_pManager->Update(16.0f);
    CCameraBase* classic = m_pManager->GetCamera();
    const D3DXVECTOR3 eye = classic->GetCameraParams().vEye;
    const D3DXVECTOR3 ray = classic->GetCameraParams().vCursorRayDirection;
    // Kept by value, because the camera is compared with it after the switch to the zoom and back.
    const D3DXVECTOR3 storedEye = classic->m_vWantedEye;

    m_pManager->SetIntelligentZoom(true);
    ASSERT_EQ(m_pManager->GetCameraType(), CCameraIntelligentZoom::kType);
    EXPECT_TRUE(m_pManager->IsIntelligentZoomActive());
    // The type to return to is remembered for as long as the zoom is active.
    EXPECT_EQ(m_pManager->GetRememberedType(), 2);
    CCameraBase* zoom = m_pManager->GetCamera();
    // 0.15707964 is pi / 20, or 9 degrees.
    EXPECT_EQ(zoom->m_fWantedFieldOfView, 0.15707964f);
    ExpectNear(zoom->m_vWantedEye, eye, "eye");
    ExpectNear(zoom->m_vWantedTarget, eye + ray, "target");
    // The default follow factor shows the narrow view in the first frame; the
    // view keeps looking along the ray.
    m_pManager->Update(16.0f);
    EXPECT_EQ(zoom->GetCameraParams().fFieldOfView, 0.15707964f);
    ExpectNear(zoom->GetCameraParams().vTarget, eye + ray, "shown target");
    // Switching on twice must keep the same camera object and must not replace the remembered
    // type; the return to type 2 below depends on that.
    m_pManager->SetIntelligentZoom(true);
    EXPECT_EQ(m_pManager->GetCamera(), zoom);

    // Command 19 with the value 1 is one wheel step. The manager reports it as handled, and the
    // step is used up by ending the zoom.
    CCTIDInt wheel(19, 1);
    EXPECT_TRUE(m_pManager->HandleInputCommand(&wheel));
    ASSERT_EQ(m_pManager->GetCameraType(), 2);
    EXPECT_EQ(m_pManager->GetRememberedType(), CCameraManager::kNoCamera);
    EXPECT_EQ(m_pManager->GetCamera()->m_fWantedZoom, 0.4f) << "the ending step is not applied";
    ExpectNear(m_pManager->GetCamera()->m_vWantedEye, storedEye, "stored eye");
}

TEST_F(IntelligentZoomTest, AHeldKeyOrTheCursorAtAnEdgeEndsIt)
{
    struct Case
    {
        int32_t key; // -1: none
        float cursorX;
        float cursorY;
        bool ends;
    };
    // On a 1280 x 720 screen the edge cases lie 6.4 from the left and 3.6 from the bottom. The
    // last one, 25.6 and 14.4 away, is near a corner but must not end the zoom, so the border is
    // thinner than 2 percent.
    const Case cases[] = {
        {4, 640.0f, 360.0f, true},
        {9, 640.0f, 360.0f, true},
        {-1, 0.005f * 1280.0f, 360.0f, true},
        {-1, 640.0f, 0.995f * 720.0f, true},
        {-1, 0.02f * 1280.0f, 0.98f * 720.0f, false},
    };
    for (const Case& c : cases)
    {
        // Every case enters the zoom with the cursor in the middle, so that only the input set
        // afterwards can end it.
        SetCursor(640.0f, 360.0f);
        m_pManager->SetIntelligentZoom(true);
        ASSERT_TRUE(m_pManager->IsIntelligentZoomActive());
        if (c.key >= 0)
            m_pManager->SetControlKey(c.key, true);
        SetCursor(c.cursorX, c.cursorY);
        // The held key and the cursor take effect in the frame update, so the type is read after
        // it.
        m_pManager->Update(16.0f);
        EXPECT_EQ(m_pManager->GetCameraType(), c.ends ? 2 : 9) << c.key << " " << c.cursorX << " " << c.cursorY;
        // Needed for the case that stays in the zoom; for the others it changes nothing. Either
        // way the next case starts from type 2.
        m_pManager->SetIntelligentZoom(false);
        ASSERT_EQ(m_pManager->GetCameraType(), 2);
        // A case without a key asks for key 0, since -1 is no key number.
        EXPECT_FALSE(m_pManager->GetCamera()->IsKeyDown(c.key < 0 ? 0 : c.key))
            << "a restored camera starts with no key";
    }
}

TEST_F(IntelligentZoomTest, OnlyTheCamerasThatAllowItStartIt)
{
    // Type 2, which does start the zoom, and type 9, the zoom itself, are left out of the list.
    for (int32_t type : {0, 1, 3, 4, 5, 6, 10, 11, 14})
    {
        m_pManager->SetCameraType(type);
        CCameraBase* camera = m_pManager->GetCamera();
        m_pManager->SetIntelligentZoom(true);
        m_pManager->SetIntelligentZoom(false);
        // The pointer is compared rather than the type, so replacing the camera by a new one of
        // the same type would fail too.
        EXPECT_EQ(m_pManager->GetCamera(), camera) << type;
        EXPECT_EQ(m_pManager->GetRememberedType(), CCameraManager::kNoCamera) << type;
    }
    // Off without a zoom, and on without a camera, change nothing.
    m_pManager->SetCameraType(CCameraManager::kNoCamera);
    m_pManager->SetIntelligentZoom(true);
    EXPECT_EQ(m_pManager->GetCamera(), nullptr);
}
