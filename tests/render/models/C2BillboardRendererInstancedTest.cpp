// The billboard set's archive form (round trips, a fixture written from the
// layout, counts the bytes cannot hold) and its instanced draw by render
// stage on the recording device with the billboard techniques declared.
#include "foundation/C2Archive.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/models/C2Model.h"
#include "render/models/draw/C2BillboardRenderer.h"
#include "tests/foundation/ArchiveBytes.h"
#include "tests/render/deferred/VariantPassFixture.h"

#include <cstring>

namespace
{
// A record whose slot k (side k / 2, image k % 2) holds the rectangle (k, k + 0.5, k + 0.25, 1) and a name.
S2BillboardSideCoords InstancedRecord(float base)
{
    // The record is built on the stack and returned by value, with its instance lists left as the
    // constructor makes them, so a caller that needs instances has to fill them in the set itself.
    S2BillboardSideCoords record;
    for (int32_t s = 0; s < S2BillboardSideCoords::kSides; ++s)
        for (int32_t i = 0; i < S2BillboardSideCoords::kImages; ++i)
        {
            // Only the rectangles move with base; the names do not. With base 10, side 3 and image
            // 1 give k = 10 + 7 = 17 and the name "slot7".
            const float k = base + static_cast<float>(s * 2 + i);
            record.m_avRects[s][i] = D3DXVECTOR4(k, k + 0.5f, k + 0.25f, 1.0f);
            record.m_asNames[s][i] = C2String(u"slot") + C2String::FromFormat(u"%d", s * 2 + i);
        }
    return record;
}

// Relies on a newly constructed archive being ready to store, so the same Serialize that reads in
// LoadSet writes here.
std::vector<uint8_t> StoredSet(C2BillboardRenderer& set)
{
    C2Archive archive;
    set.Serialize(archive);
    return ArchiveBytes(archive);
}

// Serialize reads here because the archive was rewound for loading. Its result is handed back, so
// the callers can tell a refused input from an accepted one.
bool LoadSet(C2BillboardRenderer& set, const std::vector<uint8_t>& bytes)
{
    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    archive.SetVersion(C2Archive::CurrentVersion);
    return set.Serialize(archive);
}

// Copies the value in the host's byte order, which has to be the archive's order for the
// handwritten bytes to be read back as the same counts and keys.
void Append(std::vector<uint8_t>& bytes, int32_t value)
{
    uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
}
} // namespace

class C2BillboardRendererInstancedTest : public VariantPassTest
{
protected:
    void SetUp() override
    {
        VariantPassTest::SetUp();
        // The box matters because the card geometry is built from it: x from -30 to 30, y from -20
        // to 20 and z from 0 to 180.
        const float centre[3] = {0, 0, 90}, size[3] = {60, 40, 180};
        model.SetBoxCenter(centre);
        model.SetBoxSize(size);
    }
    void TearDown() override
    {
        // The stage the tests write is shared by the whole process, so it is put back to defaults
        // here; otherwise a later test would start in the last stage drawn.
        RenderShared() = S2RenderCoreShared();
        VariantPassTest::TearDown();
    }
    C2Model model;
};

TEST_F(C2BillboardRendererInstancedTest, TheSetStoresAndLoadsAlignedAndNot)
{
    for (uint8_t aligned : {uint8_t{1}, uint8_t{0}})
    {
        C2BillboardRenderer set(&model);
        set.m_bAligned = aligned;
        set.AddSideCoords(BBANIM_ATTACK, InstancedRecord(0.0f));
        // A second record under the same key makes the entry hold a list of two, so the key count
        // (2) and the record count (3) differ and a loader that mixed them up would show.
        set.AddSideCoords(BBANIM_ATTACK, InstancedRecord(10.0f));
        set.AddSideCoords(BBANIM_OTHER, InstancedRecord(20.0f));
        const std::vector<uint8_t> bytes = StoredSet(set);
        C2BillboardRenderer loaded(&model);
        ASSERT_TRUE(LoadSet(loaded, bytes)) << int(aligned);
        EXPECT_EQ(loaded.m_bAligned, aligned);
        ASSERT_EQ(loaded.m_SideCoords.GetCount(), 2);
        ASSERT_EQ(loaded.m_SideCoords.Get(BBANIM_ATTACK).GetCount(), 2);
        ASSERT_EQ(loaded.m_SideCoords.Get(BBANIM_OTHER).GetCount(), 1);
        // This is the record with base 10: side 3, image 1 is slot 7, hence 17, 17.5 and 17.25.
        // Side 2, image 0 is slot 4, and its name carries no base.
        const S2BillboardSideCoords& record = loaded.m_SideCoords.Get(BBANIM_ATTACK)[1];
        EXPECT_EQ(record.m_avRects[3][1], D3DXVECTOR4(17.0f, 17.5f, 17.25f, 1.0f));
        EXPECT_TRUE(record.m_asNames[2][0].Equals(u"slot4"));
        EXPECT_NE(loaded.m_pVertexBuffer, nullptr); // the geometry is built for the loaded mode
        EXPECT_EQ(loaded.m_nVertexCount, aligned ? 4 : 16);
        // Storing the loaded set must give the same bytes, which covers the fields not compared
        // one by one above, the order of the entries included.
        EXPECT_EQ(StoredSet(loaded), bytes);
    }
}

TEST_F(C2BillboardRendererInstancedTest, TheArchiveFollowsItsLayoutAndRefusesCountsItCannotHold)
{
    C2Archive recordArchive;
    S2BillboardSideCoords record = InstancedRecord(0.0f);
    record.Serialize(recordArchive);
    const std::vector<uint8_t> recordBytes = ArchiveBytes(recordArchive);
    // bool aligned, int N, then per entry int key, int M and M records.
    std::vector<uint8_t> bytes = {0};
    // The leading zero byte selects the non-aligned mode. The integers follow it without padding,
    // so the entry count starts at offset 1.
    Append(bytes, 1);
    Append(bytes, BBANIM_DEATH);
    Append(bytes, 1);
    bytes.insert(bytes.end(), recordBytes.begin(), recordBytes.end());
    C2BillboardRenderer set(&model);
    ASSERT_TRUE(LoadSet(set, bytes));
    EXPECT_EQ(set.m_bAligned, 0);
    ASSERT_EQ(set.m_SideCoords.Get(BBANIM_DEATH).GetCount(), 1);
    // Side 1, image 0 is slot 1 * 2 + 0 = 2, so its rectangle starts at 2.
    EXPECT_EQ(set.m_SideCoords.Get(BBANIM_DEATH)[0].m_avRects[1][0], D3DXVECTOR4(2.0f, 2.5f, 2.25f, 1.0f));
    EXPECT_EQ(StoredSet(set), bytes);

    // Exactly one whole record follows the counts whatever they claim, so withCounts(1, 1) would
    // be a valid archive and the counts alone make these inputs bad.
    auto withCounts = [&](int32_t entries, int32_t records) {
        std::vector<uint8_t> hostile = {1};
        Append(hostile, entries);
        Append(hostile, BBANIM_IDLE);
        Append(hostile, records);
        hostile.insert(hostile.end(), recordBytes.begin(), recordBytes.end());
        return hostile;
    };
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The two cut cases start from the valid bytes above: dropping three bytes ends inside the
    // last name, and keeping three leaves the mode byte and half of the entry count.
    const Case cases[] = {
        {"more entries than bytes", withCounts(0x7FFFFFFF, 1)},
        {"a negative entry count", withCounts(-1, 1)},
        {"more records than bytes", withCounts(1, 0x10000000)},
        {"two records, one there", withCounts(1, 2)},
        {"a negative record count", withCounts(1, -5)},
        {"cut inside the record", std::vector<uint8_t>(bytes.begin(), bytes.end() - 3)},
        {"cut before the count", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 3)},
        {"empty", {}},
    };
    for (const Case& c : cases)
    {
        C2BillboardRenderer loaded(&model);
        // The set begins with a record and a built cross, so the checks below show that a refused
        // load empties it instead of leaving the old contents or a part of the new ones.
        loaded.AddSideCoords(BBANIM_SHOOT, InstancedRecord(0.0f));
        loaded.SetAligned(0, u"");
        EXPECT_FALSE(LoadSet(loaded, c.bytes)) << c.name;
        EXPECT_EQ(loaded.m_SideCoords.GetCount(), 0) << c.name;
        EXPECT_EQ(loaded.m_pVertexBuffer, nullptr) << c.name;
    }
}

TEST_F(C2BillboardRendererInstancedTest, TheStageChoosesTheTechniqueAndTheStatesOfEveryGroup)
{
    struct Case
    {
        int32_t stage;
        uint8_t aligned;
        const char* technique;
        uint32_t cull;
    };
    const Case cases[] = {
        {RENDER_STAGE_SHADOW, 1, "BB_Aligned_Shadow", platform::D3DCULL_NONE},
        {RENDER_STAGE_SHADOW, 0, "BB_NonAligned_Shadow", platform::D3DCULL_NONE},
        {RENDER_STAGE_REFLECTION, 1, "BB_Aligned_Reflection", platform::D3DCULL_CCW},
        {RENDER_STAGE_DEBUG, 0, "BB_NonAligned_Flat", platform::D3DCULL_CCW},
        {RENDER_STAGE_DEBUG, 1, "BB_Aligned_Flat", platform::D3DCULL_CCW},
        {RENDER_STAGE_TRANSPARENT, 1, "BB_Aligned", platform::D3DCULL_CCW},
        {RENDER_STAGE_NONE, 0, "BB_NonAligned", platform::D3DCULL_CCW},
    };
    for (const Case& c : cases)
    {
        C2BillboardRenderer set(&model);
        set.AddSideCoords(BBANIM_IDLE, InstancedRecord(0.0f));
        set.SetAligned(c.aligned, u"");
        // SetAligned returns early when the set already has the requested mode, which leaves an
        // aligned set without buffers, so the geometry is built by hand in that case.
        if (c.aligned == set.m_bAligned && !set.m_pVertexBuffer)
            set.BuildGeometry();
        S2BillboardInstanceBuffer& group = set.m_SideCoords.Get(BBANIM_IDLE)[0].m_InstanceBuffers[2];
        // Filled only after SetAligned, because a change of mode sets the instance counts to zero.
        // The record contents do not matter here; the count alone decides how many instances are
        // drawn.
        group.Grow();
        group.m_nCount = 3;
        group.Upload();
        RenderShared().nRenderStage = c.stage;
        StartRecord();
        set.RenderInstances(128);
        const std::vector<SVariantDraw> draws = Replay();
        // The aligned form is one card and one draw. The cross needs a draw per card, since each
        // card takes its own pair of rectangles.
        ASSERT_EQ(draws.size(), c.aligned ? 1u : 4u) << c.technique;
        for (const SVariantDraw& draw : draws)
        {
            EXPECT_EQ(draw.technique, c.technique);
            EXPECT_EQ(draw.call, platform::D3DCall::DrawIndexedPrimitive);
            EXPECT_EQ(draw.State(platform::D3DRS_CULLMODE), c.cull) << c.technique;
            EXPECT_EQ(draw.State(platform::D3DRS_ZENABLE), 1u);
            EXPECT_EQ(draw.State(platform::D3DRS_ZWRITEENABLE), 1u);
            EXPECT_EQ(draw.State(platform::D3DRS_ALPHABLENDENABLE), 0u);
            EXPECT_EQ(draw.State(platform::D3DRS_STENCILENABLE), 1u);
            EXPECT_EQ(draw.State(platform::D3DRS_STENCILREF), 128u); // group 2's mark
            // The mask covers the top two bits, 128 + 64, and the group index sits in them: group
            // 2 gives 2 * 64 = 128, group 0 gives 0.
            EXPECT_EQ(draw.State(platform::D3DRS_STENCILMASK), 192u);
            EXPECT_EQ(draw.State(platform::D3DRS_FILLMODE),
                      c.stage == RENDER_STAGE_DEBUG ? platform::D3DFILL_WIREFRAME : platform::D3DFILL_SOLID);
            // The low 16 bits hold the instance count; the upper bits carry the Direct3D flag for
            // indexed data and are masked off.
            EXPECT_EQ(draw.stream0Frequency & 0xFFFFu, 3u); // one instance per record of the group
        }
        if (c.aligned)
        {
            // The byte passed to RenderInstances reaches the shader as a fraction of 255.
            EXPECT_FLOAT_EQ(draws[0].Value("g_fAlphaRef")[0], 128.0f / 255.0f);
        }
        // The end states.
        EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_FILLMODE), platform::D3DFILL_SOLID) << c.technique;
        EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_CULLMODE), platform::D3DCULL_CCW);
        EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_STENCILENABLE), 0u);
        EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_ALPHABLENDENABLE), 0u);
        // The device keeps the alpha test on with the reference passed in, also after the cross,
        // whose own draws use a reference of 0.
        EXPECT_TRUE(device->IsAlphaTestOn());
        EXPECT_EQ(device->GetAlphaRef(), 128);
    }
}

TEST_F(C2BillboardRendererInstancedTest, ACrossDrawsItsFourCardsWithTheirSlotsAndEmptyGroupsDrawNothing)
{
    C2BillboardRenderer set(&model);
    set.AddSideCoords(BBANIM_ATTACK, InstancedRecord(0.0f));
    set.SetAligned(0, u"");
    ASSERT_NE(set.m_pVertexBuffer, nullptr);
    RenderShared().nRenderStage = RENDER_STAGE_NONE;
    // No group has instances: no call at all.
    StartRecord();
    set.RenderInstances(100);
    EXPECT_TRUE(Replay().empty());
    // An empty group is skipped before its streams are bound, so neither the buffers nor the
    // instance frequency are touched.
    EXPECT_EQ(Count(platform::D3DCall::SetStreamSource), 0u);
    EXPECT_EQ(Count(platform::D3DCall::SetStreamSourceFreq), 0u);

    S2BillboardInstanceBuffer& group = set.m_SideCoords.Get(BBANIM_ATTACK)[0].m_InstanceBuffers[0];
    group.Grow();
    group.m_nCount = 1;
    group.Upload();
    StartRecord();
    set.RenderInstances(100);
    const std::vector<SVariantDraw> draws = Replay();
    struct Row
    {
        uint32_t firstIndex;
        float diffuse;
        float normal;
    };
    // The cards are drawn with sides 0, 3, 1 and 2. With base 0 a rectangle's x equals its slot,
    // side * 2 for diffuse and one more for normal, so the card at index 6 uses side 3 and shows 6
    // and 7.
    const Row rows[] = {{0, 0, 1}, {6, 6, 7}, {12, 2, 3}, {18, 4, 5}};
    ASSERT_EQ(draws.size(), std::size(rows));
    for (size_t i = 0; i < draws.size(); ++i)
    {
        EXPECT_EQ(draws[i].start, rows[i].firstIndex) << i;
        EXPECT_EQ(draws[i].primitives, 2u) << i;
        EXPECT_EQ(draws[i].Value("g_vBBTexCoordDiffuse")[0], rows[i].diffuse) << i;
        EXPECT_EQ(draws[i].Value("g_vBBTexCoordNormal")[0], rows[i].normal) << i;
        EXPECT_EQ(draws[i].State(platform::D3DRS_STENCILREF), 0u) << i;
        EXPECT_EQ(draws[i].Value("g_fAlphaRef")[0], 0.0f) << i; // the cross draws without the alpha test
    }
    // Instancing is reset after the record.
    const auto& calls = D3D()->GetCallRecord();
    ASSERT_FALSE(calls.empty());
    bool reset = false;
    // Stream 0 with frequency 1 is the plain, non-instanced setting. Without it, later indexed
    // draws would still run with the instance count of this group.
    for (const platform::D3DCallRecord& call : calls)
        if (call.call == platform::D3DCall::SetStreamSourceFreq && call.a == 0 && call.b == 1)
            reset = true;
    EXPECT_TRUE(reset);
}
