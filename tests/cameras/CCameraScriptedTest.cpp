// Camera paths and the camera that plays them.
#include "cameras/CCameraHalcyr.h"
#include "cameras/CCameraPath.h"
#include "cameras/CCameraScripted.h"
#include "foundation/C2Archive.h"
#include "tests/cameras/CameraTestWorld.h"
#include "tests/foundation/ArchiveBytes.h"
#include "tests/foundation/TempFolder.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// A path of two samples per table: the eye runs from `from` to `to` over the
// length (seconds), the field of view from 0.5 to 1.
std::unique_ptr<CCameraPath> Path(float length, const D3DXVECTOR3& from, const D3DXVECTOR3& to)
{
    auto path = std::make_unique<CCameraPath>();
    path->m_Eye.Resize(2);
    path->m_Eye.samples[0] = from;
    path->m_Eye.samples[1] = to;
    path->m_Target.Resize(2);
    path->m_Target.samples[1] = D3DXVECTOR3(0.0f, 10.0f, 0.0f);
    path->m_FieldOfView.Resize(2);
    path->m_FieldOfView.samples[0] = 0.5f;
    path->m_FieldOfView.samples[1] = 1.0f;
    path->m_Roll.Resize(2);
    // The four tables get the same range, so one length holds for the whole path.
    for (S2FloatTable* table : {&path->m_FieldOfView, &path->m_Roll})
        table->rangeLength = length;
    path->m_Eye.rangeLength = length;
    path->m_Target.rangeLength = length;
    return path;
}

// The bytes of a path file at the version: the count from 658, then each path.
std::vector<uint8_t> PathFile(uint32_t version, const std::vector<CCameraPath*>& paths)
{
    // The version must be set before anything is written, because it decides which fields a path
    // stores and whether a count comes first.
    C2Archive archive;
    archive.SetVersion(version);
    if (version >= CCameraScripted::kVersionPathCount)
        archive.WriteInt32(static_cast<int32_t>(paths.size()));
    for (CCameraPath* path : paths)
        path->Serialize(archive);
    return ArchiveBytes(archive);
}

class CameraScriptedTest : public CameraWorldTest
{
protected:
    // Writes the archive as a file with its header and returns the file's game path.
    C2String Save(uint32_t version, const std::vector<CCameraPath*>& paths, size_t cut = 0)
    {
        // The cut is taken from the end of the body before the file is written, so the file keeps
        // a whole header and only its content is short.
        std::vector<uint8_t> body = PathFile(version, paths);
        body.resize(body.size() - cut);
        C2Archive archive;
        archive.SetVersion(version);
        archive.Write(body.data(), static_cast<uint32_t>(body.size()));
        // Every call uses this one name, so a path returned earlier refers to the latest file
        // saved.
        const C2String name = m_Folder.GamePath(u"paths.QZR");
        EXPECT_TRUE(archive.SaveToFile(name, false, true));
        return name;
    }

    TempFolder m_Folder;
    // The eye's x runs from 0 to 40 here and from 100 to 160 in the second path. The ranges do not
    // overlap, so the eye alone tells which path is playing.
    std::unique_ptr<CCameraPath> m_First = Path(4.0f, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(40, 0, 0));
    std::unique_ptr<CCameraPath> m_Second = Path(6.0f, D3DXVECTOR3(100, 0, 0), D3DXVECTOR3(160, 0, 0));
};
} // namespace

TEST_F(CameraScriptedTest, PathsPlayOneAfterAnother)
{
    CCameraScripted camera;
    camera.LoadPaths(Save(658, {m_First.get(), m_Second.get()}));
    ASSERT_EQ(camera.m_Paths.GetCount(), 2);
    EXPECT_EQ(camera.m_Paths[0]->GetStartTime(), 0.0f);
    // The second path starts where the first ends, at 0 + 4 s.
    EXPECT_EQ(camera.m_Paths[1]->GetStartTime(), 4.0f);
    EXPECT_EQ(camera.m_Paths[1]->GetLength(), 6.0f);

    camera.Update(2000.0f); // shows the time 0, then plays on to 2 s
    EXPECT_EQ(camera.m_Params.vEye, D3DXVECTOR3(0, 0, 0));
    EXPECT_FLOAT_EQ(camera.GetPlayingTime(), 2.0f);
    camera.Update(2000.0f);
    // Time 2 is half of the first path's 4 s: the eye is at 0 + 40 / 2 = 20, and the field of view
    // at 0.5 + 0.5 / 2 = 0.75.
    EXPECT_EQ(camera.m_Params.vEye, D3DXVECTOR3(20, 0, 0));
    EXPECT_FLOAT_EQ(camera.m_Params.fFieldOfView, 0.75f);
    EXPECT_EQ(camera.m_vWantedUp, D3DXVECTOR3(0, 0, 1));
    camera.Update(0.0f); // both cover 4 s: the later path wins
    EXPECT_EQ(camera.m_Params.vEye, D3DXVECTOR3(100, 0, 0));

    struct Case
    {
        float time;
        bool finished;
    } cases[] = {{9.9f, false}, {10.0f, true}, {12.0f, true}};
    // The paths end at 4 + 6 = 10 s, and that exact time already counts as finished.
    for (const Case& c : cases)
    {
        camera.m_fPlayingTime = c.time;
        EXPECT_EQ(camera.IsPathFinished(), c.finished) << c.time;
    }
}

TEST_F(CameraScriptedTest, FilesBeforeThePathCountHoldOnePath)
{
    CCameraScripted camera;
    // One version below the path count, so the file starts directly with the path.
    camera.LoadPaths(Save(657, {m_Second.get()}));
    ASSERT_EQ(camera.m_Paths.GetCount(), 1);
    EXPECT_EQ(camera.m_Paths[0]->GetLength(), 6.0f);
    // Before the range was stored, tables keep their own (1 s from 0).
    camera.LoadPaths(Save(41, {m_Second.get()}));
    // Still one path: a load replaces the earlier paths instead of adding to them.
    ASSERT_EQ(camera.m_Paths.GetCount(), 1);
    EXPECT_EQ(camera.m_Paths[0]->GetLength(), 1.0f);
}

TEST_F(CameraScriptedTest, AFailedLoadKeepsThePathsAndTheTime)
{
    CCameraScripted camera;
    camera.LoadPaths(Save(658, {m_First.get(), m_Second.get()}));
    // A time other than 0, so that a reset by a failed load would show.
    camera.m_fPlayingTime = 3.0f;
    // Comparing this pointer proves that the old path objects stay, not merely that equal ones
    // were read again.
    CCameraPath* const first = camera.m_Paths[0];

    const C2String missing = m_Folder.GamePath(u"none.QZR");
    // Only the end of the last path is missing, so the first one can be read in full. The loader
    // may therefore replace its paths only once all of them have been read. The order is swapped
    // so that a partial load would be noticed.
    const C2String cut = Save(658, {m_Second.get(), m_First.get()}, 6);
    std::vector<uint8_t> huge = PathFile(658, {m_First.get()});
    huge[0] = 0xFF; // 255 paths in the bytes of one
    std::vector<uint8_t> negative = PathFile(658, {m_First.get()});
    // Byte 3 is the top byte of the little-endian count: 01 00 00 80 reads as -2147483647.
    negative[3] = 0x80;
    for (const C2String& name : {missing, cut})
    {
        camera.LoadPaths(name);
        ASSERT_EQ(camera.m_Paths.GetCount(), 2);
        EXPECT_EQ(camera.m_Paths[0], first);
        EXPECT_EQ(camera.m_fPlayingTime, 3.0f);
    }
    for (std::vector<uint8_t>* bytes : {&huge, &negative})
    {
        C2Archive archive;
        archive.SetData(bytes->data(), static_cast<uint32_t>(bytes->size()));
        archive.RewindForLoad();
        // Raw bytes come without the file header, so the version has to be given by hand.
        archive.SetVersion(658);
        EXPECT_FALSE(camera.LoadPathsFrom(archive));
        EXPECT_EQ(camera.m_Paths.GetCount(), 2);
        EXPECT_EQ(camera.m_fPlayingTime, 3.0f);
    }

    // A count of 0 loads and leaves no paths.
    camera.LoadPaths(Save(658, {}));
    EXPECT_TRUE(camera.m_Paths.IsEmpty());
    // Unlike the failed loads, this one succeeds, so the time goes back from 3 to 0.
    EXPECT_EQ(camera.m_fPlayingTime, 0.0f);
}

TEST_F(CameraScriptedTest, WithoutPathsTheViewStaysAndThePathCountsAsFinished)
{
    CCameraScripted camera;
    camera.m_vWantedEye = D3DXVECTOR3(5, 6, 7);
    camera.Update(16.0f);
    // The wanted eye is shown as it was set, because no path overwrites it.
    EXPECT_EQ(camera.m_Params.vEye, D3DXVECTOR3(5, 6, 7));
    EXPECT_TRUE(camera.IsPathFinished());
}

TEST_F(CameraScriptedTest, ATableWithoutLengthIsReadAtTimeLessStart)
{
    CCameraPath path;
    path.m_FieldOfView.Resize(2);
    path.m_FieldOfView.samples[1] = 1.0f;
    // Scaling the time by a length of 0 would divide by zero, so the time less the start serves as
    // the sample position: 2.5 - 2 = 0.5, halfway between sample 0 and sample 1.
    path.m_FieldOfView.rangeLength = 0.0f;
    path.m_FieldOfView.rangeStart = 2.0f;
    D3DXVECTOR3 eye;
    D3DXVECTOR3 target;
    float fieldOfView = 0.0f;
    float roll = 0.0f;
    path.Evaluate(2.5f, eye, target, fieldOfView, roll);
    EXPECT_FLOAT_EQ(fieldOfView, 0.5f);
    // A new table already has a sample 0, so no resize is needed. The time of -1 lies before the
    // start and still reads that sample: 50 / 100 = 0.5.
    path.m_Roll.samples[0] = 50.0f;
    path.Evaluate(-1.0f, eye, target, fieldOfView, roll);
    EXPECT_FLOAT_EQ(roll, 0.5f); // a hundredth of the table's value
}

TEST_F(CameraScriptedTest, TheScriptsSmoothingRunsTwentyTimesPerFrame)
{
    CCameraManager* manager = CCameraManager::GetInstance();
    manager->SetCameraType(CCameraHalcyr::kType);
    // The mode is set on the battle camera, and the switch to the scripted camera must carry its
    // follow factor over.
    manager->GetHalcyrCamera()->SetScriptFollowMode(true);
    manager->SetCameraType(CCameraScripted::kType);
    CCameraScripted* camera = manager->GetScriptedCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->m_fFollowFactor, CCameraHalcyr::kScriptFollowFactor);
    camera->m_Params.vEye = D3DXVECTOR3(0, 0, 100);
    camera->m_vWantedEye = D3DXVECTOR3(0, 0, 0);
    manager->Update(50.0f);
    // The gap of 100 shrinks in 20 small steps. Each keeps about 0.95125 of it, and 0.95125 to the
    // power of 20 is about 0.368.
    EXPECT_NEAR(camera->m_Params.vEye.z, 36.806f, 0.01f);
}

TEST_F(CameraScriptedTest, TheManagerForwardsAPathFile)
{
    CCameraManager* manager = CCameraManager::GetInstance();
    const C2String name = Save(658, {m_First.get()});
    manager->LoadCameraPaths(name); // the classic camera has no paths
    // The scripted camera has to be current before the load, because the manager hands the file to
    // the current camera.
    manager->SetCameraType(CCameraScripted::kType);
    manager->LoadCameraPaths(name);
    EXPECT_EQ(manager->GetScriptedCamera()->m_Paths.GetCount(), 1);
    EXPECT_EQ(manager->GetHalcyrCamera(), nullptr);
}
