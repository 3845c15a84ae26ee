/*
 * Follows morph weights from a stored record to moved vertices. Records are built field by field,
 * read back through Serialize and sampled into a map from target index to weight; records and
 * objects that cannot be sampled must fail or leave that map untouched. The mesh fixture then
 * applies such a map to a small mesh and reads the heights back from its vertex buffer.
 */
#include "render/models/animation/C2MorphAnimation.h"

#include "foundation/C2Archive.h"
#include "render/device/resources/CGFXResource.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/MeshRecordError.h"
#include "tests/render/models/MeshRecordWriter.h"
#include "tests/render/models/MeshTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace MeshRecordTest;

namespace
{
// Weight counts are written from the vector sizes, independently of the record's frame count, so a
// test can write a track that is too short: Ramp(9) against 10 key frames.
struct STrackSource
{
    int32_t mesh;
    std::vector<std::pair<int32_t, std::vector<float>>> targets;
};

// The record of a morph animation, written as its layout gives it.
void WriteMorph(C2Archive& out, uint32_t duration, int32_t frames, const std::vector<STrackSource>& tracks)
{
    out.WriteInt32(static_cast<int32_t>(tracks.size()));
    out.WriteInt32(duration);
    out.WriteInt32(frames);
    for (const STrackSource& track : tracks)
    {
        out.WriteInt32(track.mesh);
        out.WriteInt32(static_cast<int32_t>(track.targets.size()));
        for (const auto& [target, weights] : track.targets)
        {
            out.WriteInt32(target);
            out.WriteInt32(static_cast<int32_t>(weights.size()));
            out.Write(weights.data(), static_cast<uint32_t>(weights.size() * 4));
        }
    }
}

// Weight i at key i makes the sampled value equal to the position in keys: 2.5 means halfway
// between keys 2 and 3.
std::vector<float> Ramp(int32_t count)
{
    std::vector<float> weights;
    for (int32_t i = 0; i < count; ++i)
        weights.push_back(static_cast<float>(i));
    return weights;
}

// A successful load must also consume the whole record, so a field left unread shows up here. A
// failed object is released before null is returned; a loaded one comes back with a single
// reference, which the caller has to release.
C2MorphAnimation* LoadMorph(C2Archive& out)
{
    C2Archive in;
    ReopenForLoad(out, in);
    auto* morph = new C2MorphAnimation();
    if (!morph->Serialize(in))
    {
        morph->Release();
        return nullptr;
    }
    EXPECT_EQ(in.GetRemaining(), 0u);
    return morph;
}
} // namespace

TEST(C2MorphAnimationTest, SamplingBlendsKeyFramesAndLoops)
{
    C2Archive out;
    // The tracks are not sorted by mesh, and two of them share mesh 2. With a duration of 1000
    // over 10 keys, each key spans 100: time 1950 wraps to 950, which is position 9.5, and
    // blending weights 9 and 0 gives 4.5.
    WriteMorph(out, 1000, 10,
               {{3, {{4, Ramp(10)}}}, {2, {{7, Ramp(10)}}}, {2, {{8, std::vector<float>(10, 9.0f)}}}});
    C2MorphAnimation* morph = LoadMorph(out);
    ASSERT_NE(morph, nullptr);
    struct Case
    {
        int32_t mesh;
        uint32_t time;
        int32_t target;
        float expected; // NaN: nothing written
    } cases[] = {
        {3, 1950, 4, 4.5f},     // key 9 halfway back to key 0
        {3, 1000, 4, 0.0f},     // the duration is time 0: weight[0] exactly
        {3, 250, 4, 2.5f},
        {2, 100, 8, 9.0f},      // the later of two tracks for mesh 2
        {2, 100, 7, std::nanf("")},
        {5, 100, 4, std::nanf("")}, // above the highest track's mesh
        {1, 100, 4, std::nanf("")}, // no track
        {-1, 100, 4, std::nanf("")},
        {1, 100, 7, std::nanf("")},
    };
    for (const Case& c : cases)
    {
        A2Map<int, float> weights;
        weights[99] = 42.0f;
        morph->Sample(c.mesh, c.time, weights);
        EXPECT_EQ(weights.Get(99), 42.0f); // other entries stay
        if (std::isnan(c.expected))
            EXPECT_FALSE(weights.Contains(c.target)) << c.mesh;
        else
            EXPECT_FLOAT_EQ(weights.Get(c.target), c.expected) << c.mesh << " at " << c.time;
    }
    EXPECT_EQ(morph->m_nMaxMesh, 3);

    // Stored again, the same bytes.
    C2Archive again;
    morph->Serialize(again);
    // The track for mesh 2 that sampling passes over must be stored as well, in its old place, for
    // the bytes to match.
    EXPECT_EQ(ArchiveBytes(again), ArchiveBytes(out));
    morph->AddRef();
    morph->Release();
    EXPECT_EQ(morph->m_nRefCount, 1);
    morph->Release(); // deletes: the leak checker would report it otherwise
}

TEST(C2MorphAnimationTest, RecordsThatCannotBeSampledFail)
{
    struct Case
    {
        const char* what;
        uint32_t duration;
        int32_t frames;
        std::vector<STrackSource> tracks;
    } cases[] = {
        {"duration 0", 0, 10, {{0, {{0, Ramp(10)}}}}},
        {"no key frames", 1000, 0, {{0, {{0, Ramp(10)}}}}},
        {"fewer weights than key frames", 1000, 10, {{0, {{0, Ramp(9)}}}}},
        {"mesh index past 65535", 1000, 2, {{65536, {{0, Ramp(2)}}}}},
        {"negative mesh index", 1000, 2, {{-1, {{0, Ramp(2)}}}}},
    };
    for (const Case& c : cases)
    {
        C2Archive out;
        WriteMorph(out, c.duration, c.frames, c.tracks);
        EXPECT_EQ(LoadMorph(out), nullptr) << c.what;
    }
    // The record ends after its three header fields, so neither count has any tracks behind it.
    for (int32_t count : {-1, 1000000})
    {
        C2Archive out;
        out.WriteInt32(count);
        out.WriteInt32(1000);
        out.WriteInt32(4);
        EXPECT_EQ(LoadMorph(out), nullptr) << count;
    }
    // Cut anywhere.
    C2Archive out;
    WriteMorph(out, 1000, 2, {{0, {{0, Ramp(2)}, {1, Ramp(3)}}}});
    const std::vector<uint8_t> bytes = ArchiveBytes(out);
    // The fields come to 12 + 8 + 16 + 20 = 56 bytes, and a cut in any of them, even inside a
    // float, must make Serialize return false. The loop stops below the full size, since the
    // complete record is not a cut one.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        C2Archive in;
        in.SetData(bytes.data(), static_cast<uint32_t>(cut));
        RewindAt(in, C2Archive::CurrentVersion);
        C2MorphAnimation morph;
        EXPECT_FALSE(morph.Serialize(in)) << cut;
    }
}

TEST(C2MorphAnimationTest, AnObjectMadeInCodeThatCannotBeSampledWritesNothing)
{
    C2MorphAnimation morph;
    morph.m_nDuration = 1000;
    morph.m_nFrameCount = 4;
    morph.m_nTrackCount = 1;
    morph.m_pTracks = new S2MorphTrack[1];
    morph.m_pTracks[0].m_nTargetCount = 1;
    morph.m_pTracks[0].m_pTargets = new S2MorphTarget[1];
    morph.m_pTracks[0].m_pTargets[0].m_nWeightCount = 2; // fewer than the key frames
    morph.m_pTracks[0].m_pTargets[0].m_pWeights = new float[2]{1.0f, 2.0f};
    A2Map<int, float> weights;
    // Time 900 of 1000 over 4 keys is position 3.6, so a blend would need weights 3 and 0, while
    // the array ends at index 1.
    morph.Sample(0, 900, weights);
    EXPECT_EQ(weights.GetCount(), 0);
    morph.m_nFrameCount = 0;
    morph.Sample(0, 900, weights);
    EXPECT_EQ(weights.GetCount(), 0);
}

class C2MeshDeformTest : public MeshRecordTestBase
{
protected:
    // Mesh of type 1 (positions only) with rest positions (i, 0, 0) for four vertices and one
    // target moving vertices 1 and 2 by (0, 10, 0).
    std::unique_ptr<C2Mesh> MakeMesh()
    {
        SMeshSpec spec;
        spec.vertexType = 1;
        SLODSpec lod;
        lod.vertexCount = 4;
        lod.triangleCount = 1;
        lod.vertices = VertexBytes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 12);
        lod.indices = Bytes(std::vector<uint16_t>{0, 1, 2});
        // The first entry covers all four vertices with their rest positions; the second starts at
        // vertex 1 and holds offsets. Weight index 0 selects that second entry, as the cases below
        // show, so the rest entry is not counted.
        lod.targets = {{0, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {}}, {1, {{0, 10, 0}, {0, 10, 0}}, {}}};
        spec.lods.push_back(lod);
        C2Archive out;
        WriteMesh(out, spec);
        C2Archive in;
        ReopenForLoad(out, in);
        auto mesh = std::make_unique<C2Mesh>();
        EXPECT_TRUE(mesh->Serialize(in));
        return mesh;
    }
    // The y of each vertex in the vertex buffer.
    std::vector<float> Heights(C2Mesh& mesh)
    {
        std::vector<float> out;
        CGFXVertexBuffer* buffer = mesh.GetLOD(0)->m_pVertexBuffer;
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(&data, 0), platform::D3D_OK);
        for (int32_t i = 0; i < 4; ++i)
            out.push_back(static_cast<const float*>(data)[i * 3 + 1]);
        buffer->Unlock();
        return out;
    }
};

TEST_F(C2MeshDeformTest, WeightsMoveTheTargetRangeFromTheRestPositions)
{
    std::unique_ptr<C2Mesh> mesh = MakeMesh();
    const std::vector<float> rest = {0, 0, 0, 0};
    struct Case
    {
        int32_t index;
        float weight;
        std::vector<float> heights;
    } cases[] = {
        {0, 0.009f, rest}, {0, 0.01f, {0, 0.1f, 0.1f, 0}}, {0, 0.5f, {0, 5, 5, 0}}, {-1, 1.0f, rest}, {1, 1.0f, rest},
    };
    // One mesh serves all cases in order, so each result must start from rest again: after weight
    // 0.01 gave 0.1, weight 0.5 gives 5 and not 5.1. A weight of 0.009 moves nothing, and indices
    // -1 and 1 match no target and are ignored.
    for (const Case& c : cases)
    {
        A2Map<int, float> weights;
        weights[c.index] = c.weight;
        mesh->ApplyDeformTargets(&weights);
        const std::vector<float> heights = Heights(*mesh);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(heights[i], c.heights[i]) << c.index << " " << c.weight << " vertex " << i;
    }
    A2Map<int, float> full;
    full[0] = 1.0f;
    mesh->ApplyDeformTargets(&full);
    // The full weight is applied first so that the null map has a displacement to undo.
    mesh->ApplyDeformTargets(nullptr); // back to rest
    EXPECT_EQ(Heights(*mesh), rest);
}
