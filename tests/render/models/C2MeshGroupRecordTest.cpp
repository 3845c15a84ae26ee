#include "render/models/mesh/C2MeshGroup.h"

#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/MeshRecordError.h"
#include "tests/foundation/ArchiveBytes.h"
#include "tests/render/models/MeshRecordWriter.h"
#include "tests/render/models/MeshTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace MeshRecordTest;

namespace
{
// Little-endian fields appended one by one, as the layout lists them.
struct GroupBytes
{
    std::vector<uint8_t> b;
    GroupBytes& I32(int32_t v)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        b.insert(b.end(), p, p + 4);
        return *this;
    }
    GroupBytes& U16(uint16_t v)
    {
        b.push_back(static_cast<uint8_t>(v & 0xFF));
        b.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    GroupBytes& U8(uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    // Wide string form: int32 length, the UTF-16 units and a zero unit.
    GroupBytes& Str(const char16_t* text)
    {
        const int32_t n = static_cast<int32_t>(std::char_traits<char16_t>::length(text));
        I32(n);
        for (int32_t i = 0; i <= n; ++i)
            U16(static_cast<uint16_t>(text[i]));
        return *this;
    }
    GroupBytes& Identity()
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                const float f = r == c ? 1.0f : 0.0f;
                const auto* p = reinterpret_cast<const uint8_t*>(&f);
                b.insert(b.end(), p, p + 4);
            }
        return *this;
    }
    // A frame record from 593 on: name, matrix, bone, text, id, child count.
    GroupBytes& Frame(const char16_t* name, int32_t bone, int32_t id, int32_t children)
    {
        return Str(name).Identity().I32(bone).Str(u"").I32(id).I32(children);
    }
};

void LoadAt(C2Archive& archive, const std::vector<uint8_t>& bytes, uint32_t version)
{
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    archive.SetVersion(version);
}

// Stores the group at the version and loads the bytes into a fresh group.
void StoreAndLoad(C2MeshGroup& from, C2MeshGroup& into, uint32_t version)
{
    C2Archive out;
    out.SetVersion(version);
    from.Serialize(out);
    C2Archive in;
    LoadAt(in, ArchiveBytes(out), version);
    into.Serialize(in);
    EXPECT_FALSE(in.HasOverrun()) << GetMeshRecordError();
    EXPECT_EQ(in.GetRemaining(), 0u);
}

class C2MeshGroupRecordTest : public MeshRecordTestBase
{
};
} // namespace

// A whole group record of today, byte by byte: no materials, no meshes, no set,
// a root with one bone child, one animation type, instance set 2, one bone
// segment and a lookup of two entries. It loads, and stores back identical.
TEST(C2MeshGroupRecord, ARecordWrittenByteByByteLoadsAndStoresBackIdentical)
{
    GroupBytes g;
    g.I32(1).I32(0)                  // material map: last id 1, no entries
        .I32(0)                      // mesh count
        .U8(0)                       // no animation set
        .Frame(u"Root", -1, 0, 1)    // root frame (no legacy records from 466 on)
        .Frame(u"Bip01", 0, 77, 0)   // its child, bone 0, id 77
        .I32(1).I32(5)               // one animation type, 5
        .U8(2)                       // instance set
        .I32(1).I32(0).I32(0)        // one segment: bones 0 and 0 ...
        .I32(0x11223344).I32(-1)     // ... and 8 bytes kept as they are
        .I32(2).U16(0).U16(0);       // lookup: two entries, both segment 0

    C2Archive in;
    LoadAt(in, g.b, 721);
    C2MeshGroup group;
    group.Serialize(in);
    ASSERT_FALSE(in.HasOverrun()) << GetMeshRecordError();
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(group.GetMeshCount(), 0);
    EXPECT_EQ(group.GetAnimationSet(), nullptr);
    ASSERT_EQ(group.m_RootFrame.m_aChildren.GetCount(), 1);
    EXPECT_EQ(group.m_RootFrame.m_aChildren[0].m_sName, C2String(u"Bip01"));
    EXPECT_EQ(group.m_RootFrame.m_aChildren[0].m_nID, 77);
    ASSERT_EQ(group.m_aAnimationTypes.GetCount(), 1);
    EXPECT_EQ(group.m_aAnimationTypes[0], static_cast<E2AnimationType>(5));
    EXPECT_EQ(group.m_nInstanceSet, 2);
    ASSERT_EQ(group.GetBoneSegmentCount(), 1);
    EXPECT_EQ(group.GetBoneSegment(0)->m_aReserved[0], 0x44);
    EXPECT_EQ(group.m_nBoneSegmentLookupCount, 2);

    C2Archive out;
    group.Serialize(out);
    EXPECT_EQ(ArchiveBytes(out), g.b);
}

TEST(C2MeshGroupRecord, VersionGates)
{
    // 465: a legacy list that is skipped whole; 60: no frame tree; 117/204: no
    // types or set; 603: segments without a lookup.
    GroupBytes legacy;
    // Frames before 593 carry no text and id.
    legacy.I32(0).I32(0).U8(0)                       // material map before 466 (count only), no meshes, no set
        .I32(2)                                      // two legacy records:
        .I32(9).Str(u"old").I32(1).I32(1).I32(2)     //   value, name, one (key, value) pair
        .I32(3).Str(u"").I32(0)                      //   value, name, no pairs
        .Str(u"Top").Identity().I32(-1).I32(0) // frame: name, matrix, bone, no children
        .I32(1).I32(4)                         // one animation type
        .U8(3);                                // instance set
    {
        C2Archive in;
        LoadAt(in, legacy.b, 465);
        C2MeshGroup group;
        group.Serialize(in);
        EXPECT_FALSE(in.HasOverrun()) << GetMeshRecordError();
        EXPECT_EQ(in.GetRemaining(), 0u);
        EXPECT_EQ(group.m_RootFrame.m_sName, C2String(u"Top"));
        EXPECT_EQ(group.m_nInstanceSet, 3);
    }
    struct Case
    {
        uint32_t version;
        bool frames, types, set, segments, lookup;
    };
    const Case cases[] = {
        {60, false, false, false, false, false},  {61, true, false, false, false, false},
        {117, true, false, false, false, false},  {118, true, true, false, false, false},
        {204, true, true, false, false, false},   {205, true, true, true, false, false},
        {603, true, true, true, true, false},     {604, true, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        C2MeshGroup from;
        from.m_RootFrame.m_sName = u"Changed";
        from.m_aAnimationTypes.Add(static_cast<E2AnimationType>(7));
        from.m_nInstanceSet = 1;
        from.m_nBoneSegmentCount = 1;
        from.m_pBoneSegments = new S2MeshBoneSegment[1]{{2, 3, {}}};
        from.m_nBoneSegmentLookupCount = 1;
        from.m_pBoneSegmentLookup = new uint16_t[1]{0};
        C2MeshGroup into;
        into.m_aAnimationTypes.Add(static_cast<E2AnimationType>(1));
        into.m_nInstanceSet = 2;
        StoreAndLoad(from, into, c.version);
        EXPECT_EQ(into.m_RootFrame.m_sName, C2String(c.frames ? u"Changed" : u"Root"));
        EXPECT_EQ(into.m_aAnimationTypes[0], static_cast<E2AnimationType>(c.types ? 7 : 1));
        EXPECT_EQ(into.m_nInstanceSet, c.set ? 1 : 2);
        EXPECT_EQ(into.GetBoneSegmentCount(), c.segments ? 1 : 0);
        EXPECT_EQ(into.m_nBoneSegmentLookupCount, c.lookup ? 1 : 0);
        if (c.segments && !c.lookup)
        {
            EXPECT_EQ(into.GetBoneSegmentAt(0.5f), nullptr);
        }
    }
}

TEST(C2MeshGroupRecord, WithoutASetOneZeroByteIsStored)
{
    C2MeshGroup group;
    C2Archive out;
    out.SetVersion(60); // before the frame tree: materials, meshes, the set byte, the legacy count
    group.Serialize(out);
    const std::vector<uint8_t> expected = {0, 0, 0, 0, /* meshes */ 0, 0, 0, 0, /* no set */ 0,
                                           /* legacy count */ 0, 0, 0, 0};
    EXPECT_EQ(ArchiveBytes(out), expected);
}

TEST(C2MeshGroupRecord, CorruptRecordsFailAndLeaveTheGroupEmpty)
{
    auto tail = [](GroupBytes& g) { g.Frame(u"Root", -1, 0, 0).I32(0).U8(0); };
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        GroupBytes g;
        g.I32(1).I32(0).I32(-1); // negative mesh count
        cases.push_back({"negative mesh count", g.b});
    }
    {
        GroupBytes g;
        g.I32(1).I32(0).I32(1000000).U8(0); // more meshes than bytes
        cases.push_back({"mesh count past the end", g.b});
    }
    {
        GroupBytes g;
        g.I32(1).I32(0).I32(0).U8(0);
        tail(g);
        g.I32(2).I32(0).I32(1).I32(0).I32(0).I32(1).I32(0).I32(0).I32(0); // two segments announced, one there
        cases.push_back({"segments past the end", g.b});
    }
    {
        GroupBytes g;
        g.I32(1).I32(0).I32(0).U8(0);
        tail(g);
        g.I32(1).I32(0).I32(1).I32(0).I32(0).I32(2).U16(0).U16(1); // lookup entry 1 of one segment
        cases.push_back({"lookup entry past the segments", g.b});
    }
    {
        GroupBytes g;
        g.I32(1).I32(0).I32(0).U8(0);
        tail(g);
        g.I32(0).I32(0x7FFFFFFF); // lookup count past the end
        cases.push_back({"lookup count past the end", g.b});
    }
    {
        GroupBytes g;
        g.I32(1).I32(0).I32(0).U8(0).Frame(u"Root", -1, 0, 0).I32(-3);
        cases.push_back({"negative animation type count", g.b});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            C2Archive in;
            LoadAt(in, c.bytes, 721);
            C2MeshGroup group;
            group.Serialize(in);
            EXPECT_TRUE(in.HasOverrun());
            EXPECT_EQ(group.GetMeshCount(), 0);
            EXPECT_EQ(group.GetBoneSegmentCount(), 0);
            EXPECT_EQ(group.m_nBoneSegmentLookupCount, 0);
        }
    }
}

TEST(C2MeshGroupRecord, BoneSegmentParameters)
{
    C2MeshGroup group;
    group.m_nBoneSegmentCount = 2;
    group.m_pBoneSegments = new S2MeshBoneSegment[2]{{1, 2, {}}, {3, 4, {}}};
    group.m_nBoneSegmentLookupCount = 3;
    group.m_pBoneSegmentLookup = new uint16_t[3]{0, 0, 1};
    struct Case
    {
        float x;
        int32_t firstBone;
    };
    const Case cases[] = {{-0.5f, 1},  {std::numeric_limits<float>::quiet_NaN(), 1}, {0.0f, 1}, {0.49f, 1},
                          {0.5f, 1},   {0.99f, 1}, {1.0f, 3}, {2.0f, 3}, {std::numeric_limits<float>::infinity(), 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        ASSERT_NE(group.GetBoneSegmentAt(c.x), nullptr);
        EXPECT_EQ(group.GetBoneSegmentAt(c.x)->m_nFirstBone, c.firstBone);
    }
    C2MeshGroup empty;
    EXPECT_EQ(empty.GetBoneSegmentAt(0.5f), nullptr);
}

TEST(C2MeshGroupRecord, FrameSearches)
{
    C2MeshGroup group;
    S2MeshGroupFrame child;
    child.m_sName = u"Hand";
    child.m_nBone = 3;
    S2MeshGroupFrame grandchild;
    grandchild.m_sName = u"Finger";
    grandchild.m_nBone = 4;
    grandchild.m_matLocal._41 = 2.0f;
    child.m_matLocal._42 = 5.0f;
    child.m_aChildren.Add(grandchild);
    group.m_RootFrame.m_matLocal._43 = 1.0f;
    group.m_RootFrame.m_aChildren.Add(child);

    EXPECT_EQ(group.FindParentOfBoneFrame(3), &group.m_RootFrame);
    EXPECT_EQ(group.FindParentOfBoneFrame(4), &group.m_RootFrame.m_aChildren[0]);
    EXPECT_EQ(group.FindParentOfBoneFrame(-1), nullptr); // the root is never matched
    EXPECT_EQ(group.FindFrameByBoneIndex(-1), &group.m_RootFrame);
    EXPECT_EQ(group.FindFrameByBoneIndex(4), &group.m_RootFrame.m_aChildren[0].m_aChildren[0]);
    EXPECT_EQ(group.FindFrameByBoneIndex(9), nullptr);
    EXPECT_EQ(C2MeshGroup::FindFrameByNameHash(group.GetRootFrame(), HashName(u"Finger")),
              &group.m_RootFrame.m_aChildren[0].m_aChildren[0]);
    EXPECT_EQ(C2MeshGroup::FindFrameByNameHash(group.GetRootFrame(), HashName(u"finger")), nullptr);

    A2Array<S2MeshGroupFrame*> frames;
    A2Array<D3DXMATRIX> matrices;
    ASSERT_EQ(group.CollectBoneFrames(&frames, &matrices), 2);
    EXPECT_EQ(frames[0]->m_nBone, 3);
    EXPECT_EQ(frames[1]->m_nBone, 4);
    // Absolute: local x parent, the root's matrix included.
    EXPECT_FLOAT_EQ(matrices[1]._41, 2.0f);
    EXPECT_FLOAT_EQ(matrices[1]._42, 5.0f);
    EXPECT_FLOAT_EQ(matrices[1]._43, 1.0f);
    EXPECT_EQ(group.CollectBoneFrames(nullptr, nullptr), 2);

    C2MeshGroup bare;
    A2Array<S2MeshGroupFrame*> none;
    EXPECT_EQ(bare.CollectBoneFrames(&none, nullptr), 0);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(C2MeshGroupRecord, MeshListOperations)
{
    C2MeshGroup group;
    auto* a = new C2Mesh(&group);
    auto* b = new C2Mesh(&group);
    group.AddMesh(a);
    group.AddMesh(b);
    EXPECT_EQ(group.FindMesh(b), 1);
    group.RemoveMeshAt(-1);
    group.RemoveMeshAt(2);
    EXPECT_EQ(group.GetMeshCount(), 2);
    group.RemoveMesh(a);
    EXPECT_EQ(group.GetMeshCount(), 1);
    EXPECT_EQ(group.GetMesh(0), b);
    delete a; // removed, not deleted
}

TEST_F(C2MeshGroupRecordTest, TwoLoadsKeepTheLargestBoneCount)
{
    auto groupWithBones = [](uint32_t bones) {
        SMeshSpec spec;
        spec.vertexType = 3;
        SLODSpec lod;
        lod.vertexCount = 3;
        lod.triangleCount = 1;
        lod.subsets.push_back({0, 0, 1, 0, 3});
        spec.lods.push_back(lod);
        spec.boneCount = bones;
        spec.boneOffsets.assign(bones * 12, 0.0f);
        C2Archive out;
        C2MeshSubsetMaterialMap materials;
        materials.Serialize(out);
        out.WriteInt32(1);
        WriteMesh(out, spec);
        out.WriteBool(false);
        S2MeshGroupFrame root;
        root.m_sName = u"Root";
        root.Serialize(out);
        out.WriteInt32(0);
        out.WriteInt8(uint8_t{0});
        out.WriteInt32(0);
        out.WriteInt32(0);
        return ArchiveBytes(out);
    };
    C2MeshGroup group;
    for (uint32_t bones : {5u, 2u})
    {
        const std::vector<uint8_t> bytes = groupWithBones(bones);
        C2Archive in;
        LoadAt(in, bytes, 721);
        group.Serialize(in);
        ASSERT_FALSE(in.HasOverrun()) << GetMeshRecordError();
        ASSERT_EQ(group.GetMeshCount(), 1);
        EXPECT_EQ(group.GetMesh(0)->GetMeshGroup(), &group);
    }
    EXPECT_EQ(group.m_nMaxBoneCount, 5);
}
