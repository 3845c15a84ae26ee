// Billboard impostors: the card geometry from the model box, the animation
// type table, the instance lists and what copies do with them, the side
// record's archive form (byte by byte, cut and corrupt), the textures of both
// modes, and the draw of a pass on the recording back-end.
#include "render/models/draw/C2BillboardRenderer.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "platform/D3DXMath.h"
#include "platform/ImageWriters.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/S2PackedTexture.h"
#include "render/models/C2Model.h"
#include "render/models/animation/C2AnimationSet.h"
#include "render/models/animation/S2AnimationEntry.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "tests/foundation/TempFolder.h"
#include "tests/render/device/DeviceTestFixture.h"
#include "tests/support/HostGamePath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{
// One card vertex after decoding. The texture coordinates are full floats here although the buffer
// holds them as half floats, so this struct is larger than a packed vertex and cannot be copied
// over it in one piece.
struct SBillboardCardVertex
{
    float x, y, z, u, v;
    uint32_t reserved;
};

// Unpacks vertices of 20 bytes: the position at offset 0, four reserved bytes at 12 and two half
// floats at 16. The loop condition stops before an incomplete vertex, so the callers check the
// byte count first.
std::vector<SBillboardCardVertex> BillboardCardVertices(const std::vector<uint8_t>& bytes)
{
    std::vector<SBillboardCardVertex> out;
    for (size_t at = 0; at + C2BillboardRenderer::kVertexBytes <= bytes.size(); at += C2BillboardRenderer::kVertexBytes)
    {
        SBillboardCardVertex v{};
        std::memcpy(&v.x, &bytes[at], 12);
        std::memcpy(&v.reserved, &bytes[at + 12], 4);
        uint16_t half[2];
        std::memcpy(half, &bytes[at + 16], 4);
        float uv[2];
        D3DXFloat16To32Array(uv, half, 2);
        v.u = uv[0];
        v.v = uv[1];
        out.push_back(v);
    }
    return out;
}

TEST(C2BillboardGeometry, TheCardsFollowTheModelBox)
{
    const D3DXVECTOR3 centre(0, 0, 90), size(60, 40, 180);
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> indices;

    // MakeGeometry is static and fills plain vectors, so the shape can be checked without a
    // device. It replaces what the vectors held: the second call below reuses them and still has
    // to give exactly 16 vertices.
    C2BillboardRenderer::MakeGeometry(true, centre, size, bytes, indices);
    ASSERT_EQ(bytes.size(), 4u * 20u);
    std::vector<SBillboardCardVertex> v = BillboardCardVertices(bytes);
    // The columns are x, y, z, u and v. The card stands on the diagonal of a square: y runs to 30
    // like x, half of the 60 wide side, and not to 20, half of 40. Its z covers the box, 90 - 90 =
    // 0 to 90 + 90 = 180.
    const float aligned[4][5] = {{-30, -30, 180, 1, 0}, {-30, -30, 0, 1, 1}, {30, 30, 0, 0, 1}, {30, 30, 180, 0, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[i].x, aligned[i][0]) << i;
        EXPECT_EQ(v[i].y, aligned[i][1]) << i;
        EXPECT_EQ(v[i].z, aligned[i][2]) << i;
        EXPECT_EQ(v[i].u, aligned[i][3]) << i;
        EXPECT_EQ(v[i].v, aligned[i][4]) << i;
        EXPECT_EQ(v[i].reserved, 0u) << i;
    }
    // Two triangles share the edge between vertices 0 and 2, so four vertices are enough for the
    // card.
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));

    // The cross: half height r = 148.5, half width h = 264, every z raised by 74.25.
    C2BillboardRenderer::MakeGeometry(false, centre, size, bytes, indices);
    ASSERT_EQ(bytes.size(), 16u * 20u);
    v = BillboardCardVertices(bytes);
    // With the lift the cross reaches from -148.5 + 74.25 = -74.25 up to 148.5 + 74.25 = 222.75,
    // so it extends past the model box at both ends.
    const float r = 148.5f, h = 264.0f, lift = 74.25f;
    struct Corner
    {
        float across, z, u, v;
    };
    const Corner front[4] = {{-h, r, 1, 0}, {-h, -r, 1, 1}, {h, -r, 0, 1}, {h, r, 0, 0}};
    // The remainder i % 4 picks the corner and i / 4 the card. Vertex 13, for example, is corner 1
    // of card 3: x = 0, y = -264, z = -148.5 + 74.25 = -74.25, and u is mirrored from 1 to 0.
    for (int i = 0; i < 16; ++i)
    {
        const Corner& c = front[i % 4];
        const bool xPlane = (i / 4) % 2 == 1; // vertices 4-7 and 12-15 lie on x = 0
        const bool back = i >= 8;
        EXPECT_NEAR(v[i].x, xPlane ? 0.0f : c.across, 1e-3f) << i;
        EXPECT_NEAR(v[i].y, xPlane ? c.across : 0.0f, 1e-3f) << i;
        EXPECT_NEAR(v[i].z, c.z + lift, 1e-3f) << i;
        EXPECT_EQ(v[i].u, back ? 1.0f - c.u : c.u) << i; // the back sides mirror u
        EXPECT_EQ(v[i].v, c.v) << i;
        EXPECT_EQ(v[i].reserved, 0u) << i;
    }
    // Cards 2 and 3 repeat the positions of cards 0 and 1 but list their corners the other way
    // round (10, 9, 8 against 0, 1, 2). With back-face culling one card of each pair is then
    // visible from either side, and the two do not cover each other.
    EXPECT_EQ(indices,
              (std::vector<uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 10, 9, 8, 8, 11, 10, 14, 13, 12, 12, 15, 14}));
}

TEST(C2BillboardTypes, AnimationTypesMapToFiveBillboardTypes)
{
    struct Case
    {
        int32_t type;
        E2BillboardAnimType billboard;
    };
    // Other is also the fallback: a negative type and one beyond the table's range, -1 and 99, end
    // there and are not rejected.
    const Case cases[] = {
        {0, BBANIM_IDLE},    {1, BBANIM_IDLE},    {2, BBANIM_IDLE},    {4, BBANIM_IDLE},    {36, BBANIM_IDLE},
        {37, BBANIM_IDLE},   {13, BBANIM_ATTACK}, {17, BBANIM_ATTACK}, {22, BBANIM_ATTACK}, {23, BBANIM_ATTACK},
        {24, BBANIM_ATTACK}, {25, BBANIM_ATTACK}, {26, BBANIM_ATTACK}, {39, BBANIM_ATTACK}, {6, BBANIM_SHOOT},
        {7, BBANIM_SHOOT},   {9, BBANIM_SHOOT},   {8, BBANIM_DEATH},   {51, BBANIM_DEATH},  {3, BBANIM_OTHER},
        {5, BBANIM_OTHER},   {38, BBANIM_OTHER},  {-1, BBANIM_OTHER},  {99, BBANIM_OTHER},
    };
    for (const Case& c : cases)
        EXPECT_EQ(C2BillboardRenderer::AnimTypeOf(c.type), c.billboard) << c.type;
}

TEST(C2BillboardTypes, TheTableHasOneEntryPerAnimationOfTheModelsSet)
{
    C2Model model;
    C2BillboardRenderer renderer(&model);
    renderer.BuildAnimTypeTable(); // no mesh group: nothing
    EXPECT_EQ(renderer.m_pAnimTypes, nullptr);

    auto* group = new C2MeshGroup();
    model.SetMeshGroup(group, true);
    C2AnimationSet* set = nullptr;
    C2AnimationSet::Create(&set);
    group->SetAnimationSet(set);
    // Drops the reference that Create handed out. The group holds the set from here on, which is
    // why the code below reaches it through GetAnimationSet.
    set->Release();
    renderer.BuildAnimTypeTable(); // a set without animations: nothing
    EXPECT_EQ(renderer.m_pAnimTypes, nullptr);

    // One animation for each billboard type, so every result can occur once and a table filled
    // with a single value would not pass.
    const int32_t types[] = {0, 13, 6, 8, 3};
    for (int32_t type : types)
    {
        S2AnimationEntry entry;
        entry.nAnimationType = type;
        group->GetAnimationSet()->AddAnimation(entry);
    }
    renderer.BuildAnimTypeTable();
    ASSERT_NE(renderer.m_pAnimTypes, nullptr);
    ASSERT_EQ(renderer.m_nAnimTypeCount, 5);
    // These are the numeric values of the billboard types, in the order the animations were added:
    // 13 maps to attack, stored as 2, and 3 maps to other, stored as 1.
    const int32_t expected[] = {0, 2, 3, 4, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(renderer.m_pAnimTypes[i], expected[i]) << i;
    // The table belongs to the renderer and goes with the rest of its contents.
    renderer.Clear();
    EXPECT_EQ(renderer.m_pAnimTypes, nullptr);
}

// Gives every slot a distinct rectangle and name. Side 3, image 1 becomes (0.75, 0.5, 0.25, 0.5)
// and "n3"; the later tests recognise records and find texture files and atlas entries by these
// values.
S2BillboardSideCoords BillboardTestRecord()
{
    S2BillboardSideCoords record;
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < 2; ++i)
        {
            record.m_avRects[s][i] = D3DXVECTOR4(s * 0.25f, i * 0.5f, 0.25f, 0.5f);
            record.m_asNames[s][i] = C2String(i == 0 ? u"d" : u"n");
            record.m_asNames[s][i].AppendChar(static_cast<char16_t>(u'0' + s));
        }
    return record;
}

// One record written byte by byte in the archive's wide string form: per side and image a rectangle of four
// floats, then int32 length, the UTF-16 units and a zero unit.
std::vector<uint8_t> BillboardRecordBytes(const char* const names[8], const float rects[8][4])
{
    std::vector<uint8_t> bytes;
    // Writes the lowest byte first by shifting, so the expected bytes do not depend on the byte
    // order of the host.
    auto put32 = [&](uint32_t value) {
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * b)));
    };
    for (int e = 0; e < 8; ++e)
    {
        for (int k = 0; k < 4; ++k)
        {
            uint32_t bits;
            // Copies the bit pattern of the float; a cast would convert the value to an integer
            // instead.
            std::memcpy(&bits, &rects[e][k], 4);
            put32(bits);
        }
        const std::string name = names[e];
        // The length leaves out the closing zero unit, which the loop below still writes. A name
        // "x" therefore takes 4 + 2 + 2 = 8 bytes, and an empty name takes 6.
        put32(static_cast<uint32_t>(name.size()));
        for (char c : name + '\0')
        {
            // A zero high byte turns a character into a UTF-16 unit only for ASCII, so the names
            // passed in have to stay within it.
            bytes.push_back(static_cast<uint8_t>(c));
            bytes.push_back(0);
        }
    }
    return bytes;
}

class C2BillboardRendererTest : public DeviceTest
{
protected:
    // Reads a record from raw bytes and returns what Serialize reports. The rewind comes after
    // SetData so that reading starts at the first of the new bytes.
    static bool Load(S2BillboardSideCoords& record, const std::vector<uint8_t>& bytes)
    {
        C2Archive archive;
        archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        archive.RewindForLoad();
        return record.Serialize(archive);
    }

    // The order of these two members matters: directory is initialised from folder.Root(), so
    // folder has to be declared first. On destruction the thread directory is then restored before
    // the folder goes away.
    TempFolder folder;
    CScopedThreadDirectory directory{HostGamePath(folder.Root().string())};
};

TEST_F(C2BillboardRendererTest, InstanceListsGrowByAThirdAndUpload)
{
    S2BillboardInstanceBuffer list;
    list.Grow();
    EXPECT_EQ(list.m_nCapacity, 100);
    ASSERT_NE(list.m_pRecords, nullptr);
    ASSERT_NE(list.m_pVertexBuffer, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(list.m_pRecords) % 16, 0u);
    EXPECT_EQ(list.m_pVertexBuffer->GetDesc().ByteWidth, 100u * 64u);
    EXPECT_EQ(list.m_pVertexBuffer->GetElementSize(), 64u);
    // Growth adds the capacity divided by three in whole numbers: 100 + 33 = 133, then 133 + 44 =
    // 177.
    list.Grow();
    list.Grow(); // 100, 133, 177
    EXPECT_EQ(list.m_nCapacity, 177);
    while (list.m_nCapacity < 300)
        list.Grow();
    EXPECT_EQ(list.m_nCapacity, 314); // 236, then 314: a third of the capacity each time

    S2BillboardInstanceBuffer from300;
    from300.m_nCapacity = 300;
    // The list takes over this block, so it is allocated the way the list's own records are
    // aligned, on 16 bytes. The size, 300 * 64 = 19200, is a multiple of 16, as aligned_alloc
    // requires.
    from300.m_pRecords = static_cast<uint8_t*>(std::aligned_alloc(16, 300 * 64));
    std::memset(from300.m_pRecords, 7, 300 * 64);
    from300.Grow();
    EXPECT_EQ(from300.m_nCapacity, 400);
    // This is the last byte of the last old record, so it holds 7 only if the whole block was
    // carried over and not just the records in use; m_nCount is still 0 here.
    EXPECT_EQ(from300.m_pRecords[300 * 64 - 1], 7); // the old records are kept
    EXPECT_EQ(from300.m_pVertexBuffer->GetDesc().ByteWidth, 400u * 64u);

    from300.m_nCount = 3;
    D3D()->ClearCallRecord();
    from300.Upload();
    EXPECT_EQ(Count(platform::D3DCall::Lock), 1u);
    from300.Clear();
    EXPECT_EQ(from300.m_nCount, 0);
    D3D()->ClearCallRecord();
    // With a count of 0, Upload returns before it locks the vertex buffer.
    from300.Upload(); // nothing to copy
    EXPECT_EQ(Count(platform::D3DCall::Lock), 0u);
    from300.Release();
    EXPECT_EQ(from300.m_pRecords, nullptr);
    EXPECT_EQ(from300.m_pVertexBuffer, nullptr);
    EXPECT_EQ(from300.m_nCapacity, 0);

    // A list whose GPU buffer would pass a 32-bit byte count is refused as a failed allocation, unchanged.
    S2BillboardInstanceBuffer huge;
    // The arithmetic: 51,000,000 + 17,000,000 = 68,000,000 records of 64 bytes are 4,352,000,000
    // bytes, above the 32-bit limit of 4,294,967,295. The size has to be checked before anything
    // is allocated or changed, as the two checks after the throw show.
    huge.m_nCapacity = 51000000; // would grow to 68,000,000 records: 4.35e9 bytes
    EXPECT_THROW(huge.Grow(), std::bad_alloc);
    EXPECT_EQ(huge.m_nCapacity, 51000000);
    EXPECT_EQ(huge.m_pRecords, nullptr);
    // The capacity was only claimed, with no block behind it, so it is taken back before the list
    // is destroyed.
    huge.m_nCapacity = 0;
}

TEST_F(C2BillboardRendererTest, CopiesStartWithoutInstancesAndGrowingListsKeepThem)
{
    S2BillboardSideCoords record = BillboardTestRecord();
    record.m_InstanceBuffers[2].Grow();
    record.m_InstanceBuffers[2].m_nCount = 5;
    const S2BillboardSideCoords copy = record; // shared lists would be freed twice
    EXPECT_EQ(copy.m_InstanceBuffers[2].m_pRecords, nullptr);
    EXPECT_EQ(copy.m_InstanceBuffers[2].m_pVertexBuffer, nullptr);
    EXPECT_EQ(copy.m_InstanceBuffers[2].m_nCount, 0);
    EXPECT_TRUE(copy.m_asNames[3][1] == C2String(u"n3"));
    EXPECT_EQ(copy.m_avRects[3][1].x, 0.75f);
    S2BillboardSideCoords assigned;
    // The target owns a list of its own before the assignment, to show that assigning frees it and
    // does not merely overwrite the pointer with the source's.
    assigned.m_InstanceBuffers[0].Grow();
    assigned = record; // its own list is released, the source's is not taken
    EXPECT_EQ(assigned.m_InstanceBuffers[0].m_pRecords, nullptr);
    EXPECT_EQ(assigned.m_InstanceBuffers[2].m_pRecords, nullptr);
    EXPECT_EQ(record.m_InstanceBuffers[2].m_nCount, 5);

    // Records already in a list keep their instances while the list grows, also when a record of the
    // list itself is added again.
    C2BillboardRenderer renderer;
    EXPECT_EQ(renderer.AddSideCoords(BBANIM_OTHER, record), 0);
    S2BillboardSideCoords& first = renderer.m_SideCoords.Get(BBANIM_OTHER)[0];
    EXPECT_EQ(first.m_InstanceBuffers[2].m_pRecords, nullptr);
    first.m_InstanceBuffers[1].Grow();
    first.m_InstanceBuffers[1].m_nCount = 4;
    // Each call passes a reference into the very list that is being extended. When the storage
    // moves, that reference goes stale, so AddSideCoords has to finish copying the record before
    // the old storage is released.
    for (int i = 1; i < 40; ++i)
        EXPECT_EQ(renderer.AddSideCoords(BBANIM_OTHER, renderer.m_SideCoords.Get(BBANIM_OTHER)[0]), i);
    // Fetched again because the reference named first pointed into storage that the growing list
    // may have replaced.
    const S2BillboardSideCoords& kept = renderer.m_SideCoords.Get(BBANIM_OTHER)[0];
    EXPECT_EQ(kept.m_InstanceBuffers[1].m_nCapacity, 100);
    EXPECT_EQ(kept.m_InstanceBuffers[1].m_nCount, 4);
    EXPECT_NE(kept.m_InstanceBuffers[1].m_pVertexBuffer, nullptr);
    EXPECT_TRUE(renderer.m_SideCoords.Get(BBANIM_OTHER)[39].m_asNames[2][0] == C2String(u"d2"));
    EXPECT_EQ(renderer.m_SideCoords.Get(BBANIM_OTHER)[39].m_InstanceBuffers[1].m_pRecords, nullptr);
}

TEST_F(C2BillboardRendererTest, TheSideRecordReadsItsBytesAndRoundTrips)
{
    // The names cover an empty one, mixed case and a space, all of which must come back unchanged.
    const char* const names[8] = {"bark", "bark_n", "", "x", "Leaf", "Leaf_N", "a b", "z"};
    float rects[8][4];
    // Steps of one eighth are exact in a float, so the values can be compared for equality; entry
    // 5, component 3 is 5 + 0.375 = 5.375.
    for (int e = 0; e < 8; ++e)
        for (int k = 0; k < 4; ++k)
            rects[e][k] = static_cast<float>(e) + 0.125f * static_cast<float>(k);
    const std::vector<uint8_t> bytes = BillboardRecordBytes(names, rects);

    S2BillboardSideCoords loaded;
    loaded.m_InstanceBuffers[3].Grow();
    ASSERT_TRUE(Load(loaded, bytes));
    for (int e = 0; e < 8; ++e)
    {
        // Entries are stored side by side, diffuse before normal: entry 5 is side 2, image 1, the
        // name "Leaf_N".
        const int s = e / 2, i = e % 2;
        EXPECT_EQ(loaded.m_avRects[s][i].x, rects[e][0]) << e;
        EXPECT_EQ(loaded.m_avRects[s][i].y, rects[e][1]) << e;
        EXPECT_EQ(loaded.m_avRects[s][i].z, rects[e][2]) << e;
        EXPECT_EQ(loaded.m_avRects[s][i].w, rects[e][3]) << e;
        EXPECT_TRUE(loaded.m_asNames[s][i] ==
                    C2String(std::u16string(names[e], names[e] + std::strlen(names[e])).c_str()))
            << e;
    }
    EXPECT_EQ(loaded.m_InstanceBuffers[3].m_pRecords, nullptr); // loading releases the lists

    // Written back, the same bytes.
    C2Archive out;
    out.RewindForStore();
    EXPECT_TRUE(loaded.Serialize(out));
    uint8_t* data = nullptr;
    uint32_t size = 0;
    out.GetBuffer(&data, &size);
    // The sizes have to agree before memcmp, which would otherwise read past the shorter buffer.
    ASSERT_EQ(size, bytes.size());
    EXPECT_EQ(std::memcmp(data, bytes.data(), size), 0);

    // Cut anywhere, or a name longer than the bytes left: refused, the record keeps what it held.
    std::vector<uint8_t> corrupt = bytes;
    const uint32_t huge = 0x40000000u;
    // The four floats of the first rectangle take 16 bytes, so the length of its name starts at
    // offset 16. The claimed 0x40000000 units would need 2^31 bytes.
    std::memcpy(&corrupt[16], &huge, 4); // the first name's length
    // The loop goes one step past the last cut: at cut == bytes.size() the input is the
    // full-length record with the false length, since the intact bytes would load.
    for (size_t cut = 0; cut <= bytes.size(); ++cut)
    {
        S2BillboardSideCoords record = BillboardTestRecord();
        const std::vector<uint8_t> input =
            cut < bytes.size() ? std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut) : corrupt;
        EXPECT_FALSE(Load(record, input)) << cut;
        // Even a cut in the last name, after seven good entries, must leave the first name alone.
        // Serialize therefore has to gather everything before it changes the record.
        EXPECT_TRUE(record.m_asNames[0][0] == C2String(u"d0")) << cut;
        EXPECT_TRUE(record.m_asNames[3][1] == C2String(u"n3")) << cut;
        EXPECT_EQ(record.m_avRects[3][1].x, 0.75f) << cut;
    }
}

TEST_F(C2BillboardRendererTest, ModesLoadTheirTextures)
{
    C2Model model;
    const float centre[3] = {0, 0, 90}, size[3] = {60, 40, 180};
    model.SetBoxCenter(centre);
    model.SetBoxSize(size);
    C2BillboardRenderer renderer(&model);

    // Aligned without records of the idle type: nothing is loaded, nothing thrown.
    renderer.LoadTextures(u"");
    EXPECT_EQ(renderer.m_apTextures[0], nullptr);
    // The mode it has changes nothing.
    renderer.SetAligned(1, u"");
    // A new renderer is already aligned, so this call returns before it builds anything, and the
    // first geometry appears with the switch to the cross below.
    EXPECT_EQ(renderer.m_pVertexBuffer, nullptr);
    EXPECT_EQ(renderer.m_nVertexCount, 0);

    std::vector<uint8_t> pixels(4 * 4 * 4, 0x80);
    const std::vector<uint8_t> dds = WriteDdsImage(platform::D3DFMT_A8R8G8B8, 4, 4, 1, false, {pixels});
    ASSERT_FALSE(dds.empty());
    // The two files carry the names that the test record gives side 0, "d0" and "n0", and are
    // found in the thread directory set by the fixture.
    folder.WriteFile("d0", std::string(dds.begin(), dds.end()));
    folder.WriteFile("n0", std::string(dds.begin(), dds.end()));
    {
        // The atlas is stored to disk and destroyed at the end of this block, so the renderer has
        // to load it from the file. Of the eight names in a record it holds only two.
        S2PackedTexture atlas(C2BillboardRenderer::kAtlasName, true, false, false);
        atlas.SetImage(dds);
        atlas.AddEntry(u"D2", D3DXVECTOR4(0.5f, 0.5f, 0.125f, 0.125f));
        atlas.AddEntry(u"n3", D3DXVECTOR4(0.0f, 0.75f, 0.25f, 0.25f));
        ASSERT_TRUE(atlas.Store());
    }
    EXPECT_EQ(renderer.AddSideCoords(BBANIM_IDLE, BillboardTestRecord()), 0);
    EXPECT_EQ(renderer.AddSideCoords(BBANIM_IDLE, BillboardTestRecord()), 1);
    // Instances are left in a group and in the queued total, so that the change of mode has
    // something to discard.
    renderer.m_SideCoords.Get(BBANIM_IDLE)[0].m_InstanceBuffers[1].Grow();
    renderer.m_SideCoords.Get(BBANIM_IDLE)[0].m_InstanceBuffers[1].m_nCount = 3;
    renderer.m_nQueuedInstanceCount = 3;

    // Non-aligned: the cross, the rectangles of the atlas's entries (names ignoring case), the atlas as slot 0.
    renderer.SetAligned(0, u"");
    EXPECT_EQ(renderer.m_nVertexCount, 16);
    EXPECT_EQ(renderer.m_nTriangleCount, 8);
    ASSERT_NE(renderer.m_pIndexBuffer, nullptr);
    // Eight triangles with three 32-bit indices each, 12 bytes per triangle.
    EXPECT_EQ(renderer.m_pIndexBuffer->GetDesc().ByteWidth, 8u * 12u);
    EXPECT_EQ(renderer.m_pVertexBuffer->GetDesc().ByteWidth, 16u * 20u);
    EXPECT_EQ(renderer.m_nQueuedInstanceCount, 0);
    EXPECT_EQ(renderer.m_SideCoords.Get(BBANIM_IDLE)[0].m_InstanceBuffers[1].m_nCount, 0);
    ASSERT_NE(renderer.m_Atlas, nullptr);
    CGFXTextureBase* atlasTexture = nullptr;
    renderer.m_Atlas->GetTexture(&atlasTexture);
    ASSERT_NE(atlasTexture, nullptr);
    EXPECT_EQ(renderer.m_apTextures[0], atlasTexture);
    EXPECT_EQ(renderer.m_apTextures[1], nullptr);
    for (int r = 0; r < 2; ++r)
    {
        const S2BillboardSideCoords& record = renderer.m_SideCoords.Get(BBANIM_IDLE)[r];
        EXPECT_EQ(record.m_avRects[2][0].x, 0.5f) << r;  // "d2" found as "D2"
        // The record itself had y = 1 * 0.5 = 0.5 for this slot, so 0.75 can only come from the
        // atlas entry. The loop covers both records because each one of the type is updated, not
        // just the first.
        EXPECT_EQ(record.m_avRects[3][1].y, 0.75f) << r; // "n3"
        EXPECT_EQ(record.m_avRects[1][0].x, 0.25f) << r; // not in the atlas: unchanged
    }

    // Back to aligned: the textures the first idle record names on side 0, the atlas gone.
    renderer.SetAligned(1, u"");
    EXPECT_EQ(renderer.m_nVertexCount, 4);
    EXPECT_EQ(renderer.m_nTriangleCount, 2);
    EXPECT_EQ(renderer.m_Atlas, nullptr);
    EXPECT_NE(renderer.m_apTextures[0], nullptr);
    EXPECT_NE(renderer.m_apTextures[1], nullptr);
    // The files have the same content but different names, and each slot gets a texture of its
    // own.
    EXPECT_NE(renderer.m_apTextures[0], renderer.m_apTextures[1]);

    // A name from a file that leads out of the folder is not loaded.
    renderer.m_SideCoords.Get(BBANIM_IDLE)[0].m_asNames[0][1] = C2String(u"..\\n0");
    renderer.LoadTextures(u"");
    EXPECT_NE(renderer.m_apTextures[0], nullptr);
    EXPECT_EQ(renderer.m_apTextures[1], nullptr);

    renderer.Clear();
    EXPECT_EQ(renderer.m_SideCoords.GetCount(), 0);
    EXPECT_EQ(renderer.m_pVertexBuffer, nullptr);
    EXPECT_EQ(renderer.m_pIndexBuffer, nullptr);
    EXPECT_EQ(renderer.m_nVertexCount, 0);
    EXPECT_EQ(renderer.m_apTextures[0], nullptr);
}

TEST_F(C2BillboardRendererTest, APassIsSetUpAndDrawsNothingWithoutItsTechniques)
{
    C2Model model;
    const float centre[3] = {0, 0, 90}, size[3] = {60, 40, 180};
    model.SetBoxCenter(centre);
    model.SetBoxSize(size);
    C2BillboardRenderer renderer(&model);
    renderer.AddSideCoords(BBANIM_ATTACK, BillboardTestRecord());
    renderer.SetAligned(0, u"");
    ASSERT_NE(renderer.m_pVertexBuffer, nullptr);
    // This reference is used through the whole test. It stays valid because no further record is
    // added to the list that holds it.
    S2BillboardInstanceBuffer& list = renderer.m_SideCoords.Get(BBANIM_ATTACK)[0].m_InstanceBuffers[2];
    list.Grow();
    list.m_nCount = 2;

    // The cross's faces: from index 0 with side 0's rectangles, from 6 with side 3's, 12 with 1's, 18 with 2's.
    const uint32_t starts[4] = {0, 6, 12, 18};
    const int32_t sides[4] = {0, 3, 1, 2};
    for (int f = 0; f < 4; ++f)
    {
        EXPECT_EQ(C2BillboardRenderer::kCrossFaces[f].startIndex, starts[f]) << f;
        EXPECT_EQ(C2BillboardRenderer::kCrossFaces[f].side, sides[f]) << f;
    }

    D3D()->ClearCallRecord();
    // The group already counts two instances, yet nothing is drawn: Render goes by
    // m_nQueuedInstanceCount, which is still 0.
    renderer.Render(C2BillboardRenderer::PASS_FLAT, 128); // nothing queued: not even the states
    EXPECT_EQ(Count(platform::D3DCall::SetRenderState), 0u);

    struct Case
    {
        C2BillboardRenderer::EPass pass;
        uint8_t aligned;
    };
    const Case cases[] = {{C2BillboardRenderer::PASS_FLAT, 0},
                          {C2BillboardRenderer::PASS_SHADOW, 0},
                          {C2BillboardRenderer::PASS_DEFAULT, 1},
                          {C2BillboardRenderer::PASS_REFLECTION, 1}};
    for (const Case& c : cases)
    {
        renderer.SetAligned(c.aligned, u"");
        // The buffers are prepared again for each pass because a change of mode clears the counts.
        // Both the group's count and the queued total have to be set, since the total decides
        // whether Render does anything.
        list.Grow();
        list.m_nCount = 2;
        renderer.m_nQueuedInstanceCount = 2;
        renderer.UploadInstances();
        D3D()->ClearCallRecord();
        // A value other than the 128 passed to Render, so the last check can tell that the pass
        // has set the reference itself.
        device->SetAlphaRef(64);
        renderer.Render(c.pass, 128);
        EXPECT_GT(Count(platform::D3DCall::SetRenderState), 0u) << c.pass;
        // The states are set before the technique is looked up, so a missing technique skips the
        // draws but the end states below are still restored.
        EXPECT_EQ(Count(platform::D3DCall::DrawIndexedPrimitive), 0u) << c.pass; // no group holds "BB_"
        EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_FILLMODE), platform::D3DFILL_SOLID) << c.pass;
        EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_CULLMODE), platform::D3DCULL_CCW) << c.pass;
        EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_STENCILENABLE), 0u) << c.pass;
        EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_ZENABLE), 1u) << c.pass;
        EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_ALPHABLENDENABLE), 0u) << c.pass;
        EXPECT_EQ(device->GetAlphaRef(), 128) << c.pass; // the pass's byte is the device's reference after it
    }
}
} // namespace
