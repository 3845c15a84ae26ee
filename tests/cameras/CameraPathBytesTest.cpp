// Camera-path files written byte by byte from their layout, not by the
// project's own writer, and read with the scripted camera's loader: a
// misreading shared by the writer and the reader shows here. One file per
// layout: with the path count (version 658 on), without it (before 658), and
// without the tables' time range (before 42, which also has no compression
// byte after the header).
#include "cameras/CCameraPath.h"
#include "cameras/CCameraScripted.h"
#include "foundation/C2Archive.h"
#include "tests/cameras/CameraTestWorld.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

namespace
{
// Version 721: header, path count 2, then two paths of four tables each.
// Floats are IEEE single, little-endian (00 00 80 3F is 1.0).
const uint8_t kPathFile721[] = {
    0x43, 0x32, 0x41, 0x52, 0x00, // tag "C2AR" and a zero byte
    0xD1, 0x02, 0x00, 0x00,       // archive version 721
    0x01, 0x00, 0x00, 0x00,       // string mode 1 (UTF-16)
    0x00,                         // compression byte: plain body
    0x02, 0x00, 0x00, 0x00,       // path count 2
    // path 1, eye table: 2 samples (0, 0, 0) and (40, 0, 0), length 4, start 0
    0x02, 0x00, 0x00, 0x00,                                                 //
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
    0x00, 0x00, 0x20, 0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
    0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0x00, 0x00,                         //
    // path 1, target table: 1 sample (0, 10, 0), length 4, start 0
    0x01, 0x00, 0x00, 0x00,                                                 //
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x00, 0x00, //
    0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0x00, 0x00,                         //
    // path 1, field of view: 2 samples 0.5 and 1.0, length 4, start 0
    0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3F, //
    0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0x00, 0x00,                         //
    // path 1, roll: 1 sample 100, length 4, start 0
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x42, //
    0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0x00, 0x00, //
    // path 2, eye table: 1 sample (100, 0, 0), length 6, start 0
    0x01, 0x00, 0x00, 0x00,                                                 //
    0x00, 0x00, 0xC8, 0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
    0x00, 0x00, 0xC0, 0x40, 0x00, 0x00, 0x00, 0x00,                         //
    // path 2, target table: 1 sample (0, 10, 0), length 6, start 0
    0x01, 0x00, 0x00, 0x00,                                                 //
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x00, 0x00, //
    0x00, 0x00, 0xC0, 0x40, 0x00, 0x00, 0x00, 0x00,                         //
    // path 2, field of view: 1 sample 1.0, length 6, start 0
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, //
    0x00, 0x00, 0xC0, 0x40, 0x00, 0x00, 0x00, 0x00, //
    // path 2, roll: 1 sample 0, length 6, start 0
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
    0x00, 0x00, 0xC0, 0x40, 0x00, 0x00, 0x00, 0x00, //
};

// Version 657: no path count, so the body is exactly one path; the tables
// still carry their range.
const uint8_t kPathFile657[] = {
    0x43, 0x32, 0x41, 0x52, 0x00, // tag "C2AR" and a zero byte
    0x91, 0x02, 0x00, 0x00,       // archive version 657
    0x01, 0x00, 0x00, 0x00,       // string mode 1
    0x00,                         // compression byte: plain body
    // eye table: 2 samples (0, 0, 0) and (3, 0, 0), length 2, start 1
    0x02, 0x00, 0x00, 0x00,                                                 //
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
    0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
    0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0x3F,                         //
    // target table: 1 sample (0, 0, -5), length 2, start 1
    0x01, 0x00, 0x00, 0x00,                                                 //
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA0, 0xC0, //
    0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0x3F,                         //
    // field of view: 1 sample 0.25, length 2, start 1
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3E, //
    0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0x3F, //
    // roll: 0 samples, length 2, start 1
    0x00, 0x00, 0x00, 0x00,                         //
    0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0x3F, //
};

// Version 41: the body follows the header at once (no compression byte
// before 95) and the tables end after their samples (no range before 42).
const uint8_t kPathFile41[] = {
    0x43, 0x32, 0x41, 0x52, 0x00, // tag "C2AR" and a zero byte
    0x29, 0x00, 0x00, 0x00,       // archive version 41
    0x01, 0x00, 0x00, 0x00,       // string mode 1
    // eye table: 1 sample (20, 0, 0)
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA0, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
    // target table: 1 sample (0, 0, 0)
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
    // field of view: 2 samples 0.5 and 1.0
    0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3F, //
    // roll: 1 sample 10
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x41, //
};

class CameraPathBytesTest : public CameraWorldTest
{
protected:
    // Writes the bytes as a path file and loads it the way the camera does,
    // checking that the loader took the whole body and nothing more.
    void Load(const uint8_t* bytes, size_t size, CCameraScripted& camera)
    {
        m_Folder.WriteFile("paths.QZR", std::string(reinterpret_cast<const char*>(bytes), size));
        C2Archive archive;
        ASSERT_TRUE(archive.OpenRead(m_Folder.GamePath(u"paths.QZR"), true));
        ASSERT_TRUE(camera.LoadPathsFrom(archive));
        EXPECT_EQ(archive.GetPosition(), archive.GetSize()) << "the body was not read to its end";
        EXPECT_FALSE(archive.HasOverrun());
    }

    TempFolder m_Folder;
};

struct SPathBytesView
{
    D3DXVECTOR3 eye, target;
    float fieldOfView = 0.0f, roll = 0.0f;
};

SPathBytesView PathBytesEvaluate(const CCameraPath& path, float t)
{
    SPathBytesView view;
    path.Evaluate(t, view.eye, view.target, view.fieldOfView, view.roll);
    return view;
}
} // namespace

TEST_F(CameraPathBytesTest, CountedPathsOfTheCurrentVersion)
{
    CCameraScripted camera;
    Load(kPathFile721, std::size(kPathFile721), camera);
    ASSERT_EQ(camera.m_Paths.GetCount(), 2);

    const CCameraPath& first = *camera.m_Paths[0];
    ASSERT_EQ(first.m_Eye.count, 2u);
    EXPECT_EQ(first.m_Eye.samples[1], D3DXVECTOR3(40, 0, 0));
    ASSERT_EQ(first.m_Target.count, 1u);
    EXPECT_EQ(first.m_Target.samples[0], D3DXVECTOR3(0, 10, 0));
    ASSERT_EQ(first.m_FieldOfView.count, 2u);
    EXPECT_EQ(first.m_FieldOfView.samples[0], 0.5f);
    ASSERT_EQ(first.m_Roll.count, 1u);
    EXPECT_EQ(first.GetLength(), 4.0f);
    EXPECT_EQ(first.GetStartTime(), 0.0f);
    const SPathBytesView middle = PathBytesEvaluate(first, 2.0f);
    EXPECT_EQ(middle.eye, D3DXVECTOR3(20, 0, 0));
    EXPECT_EQ(middle.target, D3DXVECTOR3(0, 10, 0));
    EXPECT_FLOAT_EQ(middle.fieldOfView, 0.75f);
    EXPECT_FLOAT_EQ(middle.roll, 1.0f); // 100 x 0.01

    // The second path plays after the first: its stored start 0 moves to 4.
    const CCameraPath& second = *camera.m_Paths[1];
    EXPECT_EQ(second.GetLength(), 6.0f);
    EXPECT_EQ(second.GetStartTime(), 4.0f);
    EXPECT_EQ(second.m_Roll.rangeStart, 4.0f);
    EXPECT_EQ(PathBytesEvaluate(second, 4.0f).eye, D3DXVECTOR3(100, 0, 0));
    EXPECT_EQ(PathBytesEvaluate(second, 4.0f).fieldOfView, 1.0f);
}

TEST_F(CameraPathBytesTest, OnePathWithoutACountBeforeVersion658)
{
    CCameraScripted camera;
    Load(kPathFile657, std::size(kPathFile657), camera);
    ASSERT_EQ(camera.m_Paths.GetCount(), 1);
    const CCameraPath& path = *camera.m_Paths[0];
    ASSERT_EQ(path.m_Eye.count, 2u);
    EXPECT_EQ(path.m_Eye.samples[1], D3DXVECTOR3(3, 0, 0));
    EXPECT_EQ(path.m_Target.samples[0], D3DXVECTOR3(0, 0, -5));
    EXPECT_EQ(path.m_FieldOfView.samples[0], 0.25f);
    EXPECT_EQ(path.m_Roll.count, 0u);
    EXPECT_EQ(path.GetLength(), 2.0f);
    EXPECT_EQ(path.GetStartTime(), 1.0f);
    EXPECT_EQ(path.m_Roll.rangeStart, 1.0f);
    EXPECT_EQ(PathBytesEvaluate(path, 2.0f).eye, D3DXVECTOR3(1.5f, 0, 0));
    EXPECT_EQ(PathBytesEvaluate(path, 2.0f).roll, 0.0f); // an empty table answers 0
}

TEST_F(CameraPathBytesTest, TablesWithoutARangeBeforeVersion42)
{
    CCameraScripted camera;
    Load(kPathFile41, std::size(kPathFile41), camera);
    ASSERT_EQ(camera.m_Paths.GetCount(), 1);
    const CCameraPath& path = *camera.m_Paths[0];
    EXPECT_EQ(path.m_Eye.samples[0], D3DXVECTOR3(20, 0, 0));
    ASSERT_EQ(path.m_FieldOfView.count, 2u);
    EXPECT_EQ(path.m_FieldOfView.samples[1], 1.0f);
    EXPECT_EQ(path.m_Roll.samples[0], 10.0f);
    // Without a stored range every table keeps its own: 1 s from 0.
    for (float length : {path.m_Eye.rangeLength, path.m_Target.rangeLength, path.m_FieldOfView.rangeLength,
                         path.m_Roll.rangeLength})
        EXPECT_EQ(length, 1.0f);
    EXPECT_EQ(path.GetStartTime(), 0.0f);
    EXPECT_FLOAT_EQ(PathBytesEvaluate(path, 0.5f).fieldOfView, 0.75f);
    EXPECT_FLOAT_EQ(PathBytesEvaluate(path, 0.5f).roll, 0.1f);
}
