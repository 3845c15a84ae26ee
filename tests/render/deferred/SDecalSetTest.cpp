/*
 * Saves lists of decal sets to an archive and loads them again, checking fields, geometry and
 * failure. SerializeDecalSets works in both directions: it writes to a fresh archive and reads
 * once RewindForLoad has been called. The lists hold raw pointers, so each test frees its sets
 * with DeleteAll.
 */
#include "render/deferred/SDecalSet.h"

#include "foundation/C2Archive.h"
#include "render/device/resources/CGFXResource.h"
#include "render/models/mesh/MeshBuffers.h"
#include "tests/foundation/ArchiveBytes.h"
#include "tests/render/device/DeviceTestFixture.h"

#include <vector>

namespace
{
// Builds on DeviceTest because the sets' vertex and index buffers are device resources.
class SDecalSetTest : public DeviceTest
{
};

// A null buffer gives an empty vector, so a buffer lost in loading shows up as a failed comparison
// and not as a crash.
std::vector<uint8_t> DecalBufferBytes(CGFXBuffer* buffer)
{
    std::vector<uint8_t> bytes(buffer ? buffer->GetDesc().ByteWidth : 0);
    if (buffer)
        ReadMeshBufferBytes(buffer, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bytes;
}
} // namespace

TEST_F(SDecalSetTest, AListRoundTripsWithItsGeometryAndReplacesTheOldSets)
{
    A2Array<SDecalSet*> written;
    auto* full = new SDecalSet();
    full->MaterialType = 4;
    full->NormalAmount = 0.5f;
    full->AmbientAlpha = 0.25f;
    std::vector<uint8_t> vertices(48);
    // Steps of 7 modulo 256 give 48 different bytes, so a shifted or swapped byte cannot go
    // unnoticed.
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = static_cast<uint8_t>(i * 7);
    const uint16_t indices[3] = {0, 1, 0};
    full->VertexBuffer = CreateMeshVertexBuffer(vertices.data(), 48, SDecalSet::kVertexSize);
    full->IndexBuffer = CreateMeshIndexBuffer(indices, sizeof indices, false);
    ASSERT_NE(full->VertexBuffer, nullptr);
    written.Add(full);
    written.Add(new SDecalSet()); // no geometry: both sizes 0

    C2Archive archive;
    ASSERT_TRUE(SerializeDecalSets(archive, written));
    // Taken before the rewind, as the reference for the second save below.
    const std::vector<uint8_t> stored = ArchiveBytes(archive);
    archive.RewindForLoad();
    A2Array<SDecalSet*> loaded;
    loaded.Add(new SDecalSet()); // deleted by the load (ASan sees a leak otherwise)
    ASSERT_TRUE(SerializeDecalSets(archive, loaded));
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded[0]->MaterialType, 4);
    EXPECT_EQ(loaded[0]->NormalAmount, 0.5f);
    EXPECT_EQ(loaded[0]->AmbientAlpha, 0.25f);
    EXPECT_EQ(DecalBufferBytes(loaded[0]->VertexBuffer), vertices);
    // Only the size, 6 bytes, is compared here.
    EXPECT_EQ(DecalBufferBytes(loaded[0]->IndexBuffer).size(), sizeof indices);
    EXPECT_EQ(loaded[1]->VertexBuffer, nullptr);
    EXPECT_EQ(loaded[1]->IndexBuffer, nullptr);

    C2Archive again;
    SerializeDecalSets(again, loaded);
    // Saving the loaded sets must give the same stream again, which also covers stored data that
    // the checks above do not look at.
    EXPECT_EQ(ArchiveBytes(again), stored);
    written.DeleteAll();
    loaded.DeleteAll();
}

TEST_F(SDecalSetTest, SizesTheBlockCannotHoldAreRefused)
{
    A2Array<SDecalSet*> written;
    // Without geometry the set ends in its two sizes, both 0, with no buffer bytes behind them.
    written.Add(new SDecalSet());
    C2Archive archive;
    SerializeDecalSets(archive, written);
    std::vector<uint8_t> bytes = ArchiveBytes(archive);
    // The vertex size sits eight bytes before the end (vertex size, index size).
    const int32_t huge = 0x7FFFFFF0;
    // Replaces only the vertex size; the index size in the last four bytes stays 0. The new value
    // is still positive as an int32, so a test for negative sizes would not catch it.
    std::memcpy(bytes.data() + bytes.size() - 8, &huge, 4);
    C2Archive corrupt;
    corrupt.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    corrupt.RewindForLoad();
    A2Array<SDecalSet*> loaded;
    EXPECT_FALSE(SerializeDecalSets(corrupt, loaded));
    // The set whose loading failed must not stay in the list, which is why only the written list
    // is freed below.
    EXPECT_EQ(loaded.GetCount(), 0);
    written.DeleteAll();
}
