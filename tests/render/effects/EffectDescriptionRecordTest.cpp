// Records of the description classes at the archive versions where their
// fields appear, written field by field by the tests' own writer.
#include "EffectTestArchive.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CGeneratorKindData.h"
#include "render/effects/CParamBase.h"
#include "render/effects/CParamsData.h"
#include "render/effects/CParticleSystemData.h"
#include "render/effects/CResourceData.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The emitter fields that the tests vary. The defaults matter too: `EachVersionReadsItsFields`
// expects a reduced particle limit of 120, which comes from the 200 here.
struct SEmitterFields
{
    int32_t maxParticles = 200;
    float spawnRate = 0.001f;
    int32_t perStep = 1;
    float spawnPerUnit = 0.0f;
};

// The base emitter record as an archive of the version holds it.
void WriteEmitterRecord(EffectTestArchive& file, uint32_t version, const SEmitterFields& f = {})
{
    // The order of the writes is the record layout, so a new field goes in at its exact place
    // behind its version check. The ids 11 to 15 all differ, so a reader that skips or swaps one
    // ends up with a recognisable wrong value.
    file.Base(u"Emitter").U32(11); // generator
    if (version >= 510)
        file.U32(12);
    file.U32(13); // parameters of phase 0
    if (version >= 587)
        file.U32(14).U32(15);
    file.F32(100.0f).F32(200.0f).I32(f.maxParticles).F32(f.spawnRate).I32(f.perStep);
    file.I32(0).I32(1).U8(1); // sort mode, simulation space, keep-alive
    if (version >= 640)
        file.U8(0);
    if (version >= 396)
        file.F32(f.spawnPerUnit).F32(7.0f).F32(3.0f);
    file.I32(2).I32(0).F32(0.0f).I32(1).F32(2000.0f); // two timer keys
    if (version >= 618)
    {
        // Each of the three phases stores a start of 0.25 and an end of 0.75. The default end is
        // 1, which is how a test tells a stored range from a missing one.
        for (int32_t phase = 0; phase < 3; ++phase)
            file.F32(0.25f).F32(0.75f);
    }
    // From this version on the low-detail settings are stored. They are unlike anything that would
    // be derived from the normal ones: the limit is 9, not 120.
    if (version >= 652)
        file.I32(9).F32(0.0001f).I32(2).F32(0.5f).F32(1.5f).F32(1.7f);
    if (version >= 684)
        file.U16(4242);
}

// Loads a node from the archive and checks the result of `Serialize`. A load that should succeed
// must also stop exactly at the end of the data, which exposes a field that the reader left out.
// After an expected failure the position is not checked, since reading may stop anywhere.
template <class Node> std::unique_ptr<Node> Load(EffectTestArchive& file, bool expectSuccess = true)
{
    auto node = std::make_unique<Node>(nullptr);
    C2Archive& archive = file.ForLoad();
    EXPECT_EQ(node->Serialize(archive), expectSuccess);
    if (expectSuccess)
    {
        EXPECT_EQ(archive.GetPosition(), archive.GetSize()) << "the record was not read to its end";
    }
    return node;
}

} // namespace

TEST(EmitterDescriptionRecord, OlderRecordsDeriveTheLowDetailSettings)
{
    struct Case
    {
        SEmitterFields stored;
        int32_t maxLow;
        float rateLow;
        int32_t perStepLow;
    };
    // The share that is kept depends on the size of the value. Particle limits: 8 stays, 40 x 0.7
    // = 28 and 60 x 0.6 = 36. Rates: 0.0005 x 0.9, 0.002 x 0.7 and 0.005 x 0.6. Particles per
    // step: 5 stays, 6 x 0.7 = 4.2 gives 4, and 16 x 0.6 = 9.6 gives 9. Fractions are cut off, not
    // rounded, as 11 x 0.7 = 7.7 giving 7 also shows.
    const Case cases[] = {
        {{40, 0.002f, 5, 10.0f}, 28, 0.0014f, 5},    {{8, 0.005f, 6, 10.0f}, 8, 0.003f, 4},
        {{60, 0.0005f, 16, 10.0f}, 36, 0.00045f, 9}, {{0, 0.0f, 0, 0.0f}, 0, 0.0f, 0},
        {{11, 0.001f, 1, 0.0f}, 7, 0.0007f, 1},      {{51, 0.001f, 15, 0.0f}, 30, 0.0007f, 10},
    };
    for (const Case& c : cases)
    {
        // 651 is the last version without stored low-detail settings, so they all have to be
        // derived on loading.
        EffectTestArchive file(651);
        WriteEmitterRecord(file, 651, c.stored);
        std::unique_ptr<CEmitterLightData> node = Load<CEmitterLightData>(file);
        EXPECT_EQ(node->m_nMaxParticlesLow, c.maxLow) << c.stored.maxParticles;
        EXPECT_FLOAT_EQ(node->m_fSpawnRateLow, c.rateLow) << c.stored.spawnRate;
        EXPECT_EQ(node->m_nParticlesPerStepLow, c.perStepLow) << c.stored.perStep;
        // The spawn rate per unit has no steps and is reduced to 0.6 of its value in every case.
        EXPECT_FLOAT_EQ(node->m_fSpawnPerUnitLow, c.stored.spawnPerUnit * 0.6f);
        EXPECT_FLOAT_EQ(node->m_fLowAlphaFactor, 1.3f);
        EXPECT_FLOAT_EQ(node->m_fLowSizeFactor, 1.2f);
    }
}

TEST(EmitterDescriptionRecord, EachVersionReadsItsFields)
{
    struct Case
    {
        uint32_t version;
        uint32_t secondGenerator;
        uint32_t phase1Params;
        float loopEnd;
        int32_t maxLow;
    };
    // The versions sit on the edges of the layout: 509 still lacks the second generator that 510
    // has, 587 adds the parameters of the later phases, 618 the loop ranges and 652 the low-detail
    // settings. Until then the ids stay 0, the loop end 1 and the limit 200 x 0.6 = 120.
    const Case cases[] = {
        {395, 0, 0, 1.0f, 120},   {509, 0, 0, 1.0f, 120},    {510, 12, 0, 1.0f, 120},
        {587, 12, 14, 1.0f, 120}, {618, 12, 14, 0.75f, 120}, {652, 12, 14, 0.75f, 9},
    };
    for (const Case& c : cases)
    {
        EffectTestArchive file(c.version);
        WriteEmitterRecord(file, c.version);
        // The fields of the derived kind follow the whole base record, so this id is read
        // correctly only if every base field before it had the right size.
        file.U32(77); // the billboard id
        std::unique_ptr<CEmitterBBData> node = Load<CEmitterBBData>(file);
        EXPECT_EQ(node->m_nGeneratorId, 11u);
        EXPECT_EQ(node->m_nSecondGeneratorId, c.secondGenerator) << c.version;
        EXPECT_EQ(node->m_ParamsIds[1], c.phase1Params) << c.version;
        EXPECT_FLOAT_EQ(node->m_LoopEnd[2], c.loopEnd) << c.version;
        EXPECT_EQ(node->m_nMaxParticlesLow, c.maxLow) << c.version;
        EXPECT_EQ(node->m_nBillboardId, 77u);
        EXPECT_TRUE(node->m_bKeepAlive);
        ASSERT_EQ(node->m_TimerKeys.GetCount(), 2);
        EXPECT_EQ(node->m_TimerKeys[1].nKind, 1);
        EXPECT_FLOAT_EQ(node->m_TimerKeys[1].fTime, 2000.0f);
    }
    // The seed exists from version 684 on, so it needs a newer record than the cases above.
    EffectTestArchive seeded(721);
    WriteEmitterRecord(seeded, 721);
    seeded.U32(1);
    EXPECT_EQ(Load<CEmitterBBData>(seeded)->m_nRandomSeed, 4242);
}

TEST(EmitterDescriptionRecord, TimerKeyCountBeyondTheBytesFailsTheLoad)
{
    EffectTestArchive file(721);
    // The record is written by hand up to the key count, because `WriteEmitterRecord` would put a
    // valid count there. Everything before it is well formed, so the count is what makes the load
    // fail.
    file.Base(u"E").U32(1).U32(0).U32(2).U32(0).U32(0);
    file.F32(1.0f).F32(2.0f).I32(5).F32(0.1f).I32(1).I32(0).I32(0).U8(0).U8(0);
    file.F32(0.0f).F32(7.0f).F32(3.0f);
    file.I32(0x10000000); // keys the file cannot hold
    Load<CEmitterLightData>(file, false);
}

TEST(ParticleSystemDescriptionRecord, VersionsBeforeThePlacementLeaveItsDefaults)
{
    // Version 600 has no object scale in its record, and the scale must stay at zero after
    // loading.
    EffectTestArchive file(600);
    file.Base(u"ParticleSystem").I32(15);
    // Only the first of the 15 slots names an emitter, with id 2; the others hold 0.
    for (uint32_t i = 0; i < 15; ++i)
        file.U32(i == 0 ? 2 : 0);
    file.Vec3(1, 2, 3).Vec3(4, 5, 6); // clip box
    file.U8(7);                       // visibility bit
    file.U8(1).F32(20.0f).F32(200.0f).Table(128, 2);
    file.U8(0).F32(0.0f).F32(0.0f); // the values between the shake and the group name
    file.Text(u"Torches").U8(1).I32(2);
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 1, 2, 3);
    // The matrix is stored row by row: i / 4 is the row and i % 4 the column, so the translation
    // comes in the last four values.
    for (int32_t i = 0; i < 16; ++i)
        file.F32(m.m[i / 4][i % 4]);
    file.I32(4).U8(0).U8(0).U8(0).I32(9);

    std::unique_ptr<CParticleSystemData> node = Load<CParticleSystemData>(file);
    EXPECT_EQ(node->m_vObjectScale, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(node->m_EmitterIds[0], 2u);
    EXPECT_EQ(node->m_vClipSize, D3DXVECTOR3(4, 5, 6));
    EXPECT_EQ(node->m_nVisibilityBit, 7);
    EXPECT_TRUE(node->m_bCameraShake);
    EXPECT_FLOAT_EQ(node->m_fShakeFar, 200.0f);
    EXPECT_EQ(node->m_ShakeTable.count, 128u);
    EXPECT_EQ(node->m_GroupName, u"Torches");
    EXPECT_TRUE(node->m_bUseRealTime);
    EXPECT_EQ(node->m_nInstancingMode, 2);
    EXPECT_EQ(node->m_mDescription, m);
    EXPECT_EQ(node->m_nFollowBone, 4);
    EXPECT_FALSE(node->m_bBoneOverride);
    EXPECT_FALSE(node->m_bAutostart);
    EXPECT_FALSE(node->m_bCullUpdate);
    EXPECT_EQ(node->m_nFurtherValue, 9);
}

TEST(ParticleSystemDescriptionRecord, SlotCountIsCheckedAndExtraSlotsDropped)
{
    EffectTestArchive many(721);
    // The record announces 17 slots while the node keeps 15. The ids count up from 1, so the last
    // slot that is kept, index 14, must hold 15.
    many.Base(u"P").I32(17);
    for (uint32_t i = 1; i <= 17; ++i)
        many.U32(i);
    many.Vec3(0, 0, 0).Vec3(1, 1, 1);
    C2Archive& archive = many.ForLoad();
    CParticleSystemData node(nullptr);
    node.Serialize(archive); // runs short later: only the slots matter here
    EXPECT_EQ(node.m_EmitterIds[14], 15u);

    EffectTestArchive huge(721);
    // The count is the largest signed 32-bit number but only one id follows, so the load has to be
    // refused on the count.
    huge.Base(u"P").I32(0x7FFFFFFF).U32(1);
    Load<CParticleSystemData>(huge, false);
}

TEST(BillboardResourceRecord, OlderVersionsKeepTheDefaults)
{
    struct Case
    {
        uint32_t version;
        int32_t renderGroup;
        int32_t gridLevel;
        float targetX;
        bool depthTest;
    };
    // Stored values: render group 2, grid level 3, target x 9, depth test off.
    const Case cases[] = {
        {57, 1, 0, 0.0f, true},  {58, 2, 0, 0.0f, true},  {66, 2, 0, 0.0f, true},  {67, 2, 3, 0.0f, true},
        {111, 2, 3, 0.0f, true}, {112, 2, 3, 9.0f, true}, {702, 2, 3, 9.0f, true}, {703, 2, 3, 9.0f, false},
    };
    for (const Case& c : cases)
    {
        EffectTestArchive file(c.version);
        file.Base(u"Billboard").I32(2).Text(u"a.dds").Text(u"b.dds").I32(1).I32(5).U32(4).U32(4);
        if (c.version >= 58)
            file.I32(2);
        if (c.version >= 67)
            file.I32(3);
        if (c.version >= 112)
            file.Vec3(9, 0, 0).Vec3(0, 0, 1);
        // Stored as off because the default is on; storing a 1 would not show whether the field
        // had been read.
        if (c.version >= 703)
            file.U8(0);
        std::unique_ptr<CPSBillboardData> node = Load<CPSBillboardData>(file);
        EXPECT_EQ(node->m_TextureNames.GetCount(), 2);
        EXPECT_EQ(node->m_nRenderGroup, c.renderGroup) << c.version;
        EXPECT_EQ(node->m_nGridLevel, c.gridLevel) << c.version;
        EXPECT_FLOAT_EQ(node->m_vTarget.x, c.targetX) << c.version;
        EXPECT_EQ(node->m_bDepthTest, c.depthTest) << c.version;
        EXPECT_TRUE(node->IsValid());
    }
}

TEST(ResourceRecords, ValidityNeedsNamesAndTiling)
{
    CPSBillboardData billboard(nullptr);
    EXPECT_FALSE(billboard.IsValid());
    billboard.m_TextureNames.Add(C2String(u"a.dds"));
    EXPECT_TRUE(billboard.IsValid());
    // A texture name alone is not enough: with no rows there is no tile to show, so the billboard
    // counts as invalid.
    billboard.m_nRows = 0;
    EXPECT_FALSE(billboard.IsValid());

    CPSMeshData mesh(nullptr);
    EXPECT_FALSE(mesh.IsValid());
    mesh.m_ModelNames.Add(C2String(u"rock.qzm"));
    EXPECT_TRUE(mesh.IsValid());

    CPSSoundData sound(nullptr);
    EXPECT_FALSE(sound.IsValid());
    sound.m_FileNames.Add(C2String(u"boom.wav"));
    EXPECT_TRUE(sound.IsValid());

    EffectTestArchive huge(721);
    // A count of 1000 with a single name behind it must fail the load.
    huge.Base(u"Sounds").I32(1000).Text(u"x.wav");
    Load<CPSSoundData>(huge, false);
}

TEST(EmitterKindRecords, ChainLightningAndEmitterOfEmittersByVersion)
{
    {
        EffectTestArchive file(600);
        WriteEmitterRecord(file, 600);
        // Version 600 stores the billboard id but no fade flag, so the flag keeps its default,
        // true. The 712 record below stores a 0 to turn it off.
        file.U32(3);
        std::unique_ptr<CEmitterChainData> chain = Load<CEmitterChainData>(file);
        EXPECT_TRUE(chain->m_bFadeEnds);
        EXPECT_EQ(chain->m_nBillboardId, 3u);
    }
    {
        EffectTestArchive file(712);
        WriteEmitterRecord(file, 712);
        file.U32(3).U8(0);
        EXPECT_FALSE(Load<CEmitterChainData>(file)->m_bFadeEnds);
    }
    {
        // Nothing at all before the emitter records of these kinds.
        EffectTestArchive file(497);
        file.U32(0xDEADBEEF);
        // The `Load` helper is not used here, since it demands that the archive be read to its
        // end. This load has to succeed without taking a byte, which leaves the marker unread and
        // the node at its defaults.
        CEmitterLightningData lightning(nullptr);
        C2Archive& archive = file.ForLoad();
        EXPECT_TRUE(lightning.Serialize(archive));
        EXPECT_EQ(archive.GetPosition(), 0u);
        EXPECT_EQ(lightning.m_nGeneratorId, 0u);
    }
    {
        EffectTestArchive file(509);
        WriteEmitterRecord(file, 509);
        // At version 509 a further value follows the billboard id. It has to be read so that the
        // record ends in the right place, but it must not end up as the bolt style, which stays 0.
        file.U32(3).U32(0xABCDEF);
        std::unique_ptr<CEmitterLightningData> lightning = Load<CEmitterLightningData>(file);
        EXPECT_EQ(lightning->m_nBillboardId, 3u);
        EXPECT_EQ(lightning->m_nBoltStyle, 0);
    }
    {
        EffectTestArchive file(511);
        WriteEmitterRecord(file, 511);
        file.U32(3).I32(4);
        EXPECT_EQ(Load<CEmitterLightningData>(file)->m_nBoltStyle, 4);
    }
    {
        EffectTestArchive file(500);
        WriteEmitterRecord(file, 500);
        // At version 500 the record holds one child id without a count, so only the first slot is
        // filled. From 508 on, as the next block shows, a count comes before the ids.
        file.U32(8);
        std::unique_ptr<CEmitterEmitterData> ee = Load<CEmitterEmitterData>(file);
        EXPECT_EQ(ee->m_ChildIds[0], 8u);
        EXPECT_EQ(ee->m_ChildIds[1], 0u);
    }
    {
        EffectTestArchive file(508);
        WriteEmitterRecord(file, 508);
        file.I32(6).U32(1).U32(2).U32(3).U32(4).U32(5).U32(6);
        std::unique_ptr<CEmitterEmitterData> ee = Load<CEmitterEmitterData>(file);
        EXPECT_EQ(ee->m_ChildIds[3], 4u);
    }
    {
        EffectTestArchive file(721);
        WriteEmitterRecord(file, 721);
        // A negative child count must fail the load, not be taken for an empty list.
        file.I32(-1);
        Load<CEmitterEmitterData>(file, false);
    }
}

TEST(ParamRecords, FlagsAppearWithTheirVersions)
{
    struct Case
    {
        uint32_t version;
        int32_t kind;
        bool storesUniform;
        bool storesFollow;
    };
    // Each flag is tested right before and right at the version that adds it: 143 for the uniform
    // flag of colour, 491 for that of size and 700 for following the birth frame. A flag that is
    // not stored must read as false, so the stored value also serves as the expected one.
    const Case cases[] = {
        {142, PARAM_COLOR, false, false}, {143, PARAM_COLOR, true, false}, {490, PARAM_SIZE, false, false},
        {491, PARAM_SIZE, true, false},   {699, PARAM_SIZE, true, false},  {700, PARAM_SIZE, true, true},
    };
    for (const Case& c : cases)
    {
        // Colour tables have four components per sample and size tables three. A wrong width would
        // shift everything after the first table.
        const int32_t floats = c.kind == PARAM_COLOR ? 4 : 3;
        EffectTestArchive file(c.version);
        file.Base(u"Set");
        // Sets older than version 508 have one more 32-bit value between the base record and the
        // parameter count.
        if (c.version < 508)
            file.U32(0);
        file.I32(1).I32(c.kind).Table(128, floats, 0.5f).Table(128, floats);
        if (c.storesUniform)
            file.U8(1);
        if (c.storesFollow)
            file.U8(1);
        std::unique_ptr<CParamsData> set = Load<CParamsData>(file);
        ASSERT_EQ(set->m_Params.GetCount(), 1);
        if (c.kind == PARAM_COLOR)
        {
            // The cast relies on the set having created the class that belongs to the stored kind,
            // which this case fixes as colour.
            auto* color = static_cast<CParamColor*>(set->m_Params[0]);
            EXPECT_EQ(color->m_bUniform, c.storesUniform) << c.version;
            EXPECT_FLOAT_EQ(color->m_Color.samples[127].w, 0.5f);
        }
        else
        {
            auto* size = static_cast<CParamSize*>(set->m_Params[0]);
            EXPECT_EQ(size->m_bUniform, c.storesUniform) << c.version;
            EXPECT_EQ(size->m_bFollowBirthFrame, c.storesFollow) << c.version;
        }
    }
}

TEST(ParamRecords, KindOutsideTheTableFailsTheSet)
{
    for (int32_t kind : {0, 18, -3})
    {
        EffectTestArchive file(721);
        // A valid parameter comes first, so the unknown kind is met in the middle of the list and
        // must still fail the set as a whole. The factory is then asked directly and has to return
        // null for the same kinds.
        file.Base(u"Set").I32(2).I32(PARAM_MOMENTUM).Table(2, 1).I32(kind).Table(2, 1);
        Load<CParamsData>(file, false);
        EXPECT_EQ(CParamBase::Create(kind), nullptr);
    }
    EffectTestArchive huge(721);
    // A huge count followed by just one kind has to be refused as well.
    huge.Base(u"Set").I32(0x40000000).I32(PARAM_MOMENTUM);
    Load<CParamsData>(huge, false);
}

TEST(ParamRecords, ScaleTouchesOnlyTheCurvesOfItsKind)
{
    // With the curves: each kind's curve keys are scaled or left by its row.
    struct Case
    {
        int32_t kind;
        bool scaled;
    };
    const Case cases[] = {{PARAM_MOMENTUM, false},    {PARAM_TEXTURE_POS, true}, {PARAM_TARGET_VELOCITY, true},
                          {PARAM_TARGET_FORCE, true}, {PARAM_POSITION, true},    {PARAM_SOFTY, false}};
    for (const Case& c : cases)
    {
        std::unique_ptr<CParamBase> param(CParamBase::Create(c.kind));
        CAnimCurve* curve = nullptr;
        // The curve is a member of a class template, so each table type gives a separate class
        // with its own `m_Curve`. The casts try the three in turn; a kind that fits none of them
        // leaves the pointer null and stops at the assertion.
        if (auto* f = dynamic_cast<CParamCurveTable<S2FloatTable>*>(param.get()))
            curve = &f->m_Curve;
        else if (auto* v2 = dynamic_cast<CParamCurveTable<S2Vector2Table>*>(param.get()))
            curve = &v2->m_Curve;
        else if (auto* v3 = dynamic_cast<CParamCurveTable<S2Vector3Table>*>(param.get()))
            curve = &v3->m_Curve;
        ASSERT_NE(curve, nullptr) << c.kind;
        // A key with the value 2 is added so that there is something to scale: by 3 it becomes 6
        // where the kind scales its curve, and stays 2 where it does not.
        curve->AddKey(0.0f)->SetValue(0, 2.0f);
        param->Scale(3.0f);
        EXPECT_FLOAT_EQ(curve->GetKey(0)->GetValue(0), c.scaled ? 6.0f : 2.0f) << c.kind;
    }
    // Size names its curve differently, so the casts above do not cover it and it gets a check of
    // its own.
    CParamSize size;
    size.m_Size.samples[0] = D3DXVECTOR3(1, 1, 1);
    size.m_SizeCurve.AddKey(0.0f)->SetValue(0, 1.0f);
    size.Scale(2.0f);
    EXPECT_FLOAT_EQ(size.m_SizeCurve.GetKey(0)->GetValue(0), 2.0f);
    EXPECT_EQ(size.m_Size.samples[0], D3DXVECTOR3(1, 1, 1)); // tables stay
}

TEST(ParamRecords, DetachTablesKeepsTheSamplesInANewBuffer)
{
    CParamColor color;
    color.m_Color.samples[5] = D3DXVECTOR4(1, 2, 3, 4);
    // The old address serves only for the comparison below and is not read through, because the
    // old buffer may be gone after `DetachTables`.
    const D3DXVECTOR4* before = color.m_Color.samples.get();
    color.DetachTables();
    // A new address together with the same sample shows that the data was copied, so later writes
    // to this table do not reach whoever shares the old buffer.
    EXPECT_NE(color.m_Color.samples.get(), before);
    EXPECT_EQ(color.m_Color.samples[5], D3DXVECTOR4(1, 2, 3, 4));
    EXPECT_EQ(color.m_Color.count, 128u);
}
