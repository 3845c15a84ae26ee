/*
 * Pins down how the weather records are stored, loaded at old versions and blended. Serialize
 * works in both directions, so the tests either feed hand-built bytes at a chosen version or store
 * a record and load it back from the same archive. Comparing the read position with the data size
 * shows that dropped legacy fields were still consumed; otherwise whatever is read next would
 * start at the wrong byte.
 */
#include "foundation/C2Archive.h"
#include "render/deferred/C2PostProcess.h"
#include "render/deferred/SShadowCascadeSet.h"
#include "render/environment/S2WeatherSetting.h"
#include "render/environment/WeatherPartRecords.h"
#include "render/environment/WeatherRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Bytes of a fixture, written by hand from the stored layout.
struct FixtureBytes
{
    std::vector<uint8_t> bytes;

    // The writers return the object, so a chain of calls spells out the fields in stored order,
    // without padding between them.
    FixtureBytes& I(int32_t value) { return Raw(&value, 4); }
    FixtureBytes& F(float value) { return Raw(&value, 4); }
    FixtureBytes& B(uint8_t value) { return Raw(&value, 1); }
    FixtureBytes& U(uint32_t value) { return Raw(&value, 4); }
    FixtureBytes& Raw(const void* data, size_t n)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
        return *this;
    }
    // An archive that loads these bytes at a version.
    void Load(C2Archive& archive, uint32_t version) const
    {
        archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // The version is not among the bytes, so the same data can be loaded under different
        // versions, as the SSAO test does.
        archive.SetVersion(version);
        archive.RewindForLoad();
    }
};

// A fresh archive is in storing mode, so Serialize writes, and the size is what the record takes
// at that version.
template <class Record> uint32_t StoredSize(Record& record, uint32_t version)
{
    C2Archive archive;
    archive.SetVersion(version);
    record.Serialize(archive);
    return archive.GetSize();
}

template <class Record> void RoundTrip(Record& from, Record& to, uint32_t version = C2Archive::CurrentVersion)
{
    C2Archive archive;
    archive.SetVersion(version);
    from.Serialize(archive);
    archive.RewindForLoad();
    to.Serialize(archive);
    EXPECT_FALSE(archive.HasOverrun());
    // A field written under one condition but read under another would leave the position short of
    // the size, or overrun.
    EXPECT_EQ(archive.GetPosition(), archive.GetSize());
}
} // namespace

TEST(WeatherRecordsTest, PostProcessStageArrivesIn592AndExtraPairsAreDropped)
{
    // Version 591: type, weight, five pairs, no stage byte.
    FixtureBytes f;
    f.I(6).F(0.75f).I(5);
    // A pair is one float and a four-float vector, 20 bytes. Pair 2 holds 2 and the vector 2, 4,
    // 6, 8, hence the w of 8 below.
    for (int i = 0; i < 5; ++i)
        f.F(static_cast<float>(i)).F(1.0f * i).F(2.0f * i).F(3.0f * i).F(4.0f * i);
    C2Archive archive;
    f.Load(archive, 591);
    C2PostProcess post;
    post.SceneStage = true;
    ASSERT_TRUE(post.Serialize(archive));
    EXPECT_TRUE(post.SceneStage);
    EXPECT_EQ(post.Type, 6);
    EXPECT_EQ(post.Weight, 0.75f);
    EXPECT_EQ(post.FloatParams[2], 2.0f);
    EXPECT_EQ(post.VectorParams[2].w, 8.0f);
    // Only three pairs are kept, but all five were read: 12 + 5 x 20 = 112 bytes.
    EXPECT_EQ(archive.GetPosition(), f.bytes.size());

    // Version 592 reads the stage byte; storing writes three pairs.
    C2PostProcess stored;
    stored.SceneStage = false;
    stored.Type = 3;
    // 73 bytes against 72 at version 591: the stage byte is the difference, and 60 is three pairs
    // of 20.
    EXPECT_EQ(StoredSize(stored, 592), 4u + 1u + 4u + 4u + 60u);
    EXPECT_EQ(StoredSize(stored, 591), 4u + 4u + 4u + 60u);
    C2PostProcess loaded;
    RoundTrip(stored, loaded, 592);
    EXPECT_EQ(loaded, stored);

    // A pair count the rest cannot hold is refused.
    FixtureBytes huge;
    huge.I(1).F(1.0f).I(0x7FFFFFFF);
    huge.Load(archive, 600);
    EXPECT_FALSE(C2PostProcess().Serialize(archive));
}

TEST(WeatherRecordsTest, PostProcessBlendRules)
{
    C2PostProcess a, b;
    a.Type = 1;
    b.Type = 2;
    b.Weight = 1.0f;
    b.SceneStage = false;
    C2PostProcess half = a;
    // The type cannot be mixed, so it switches whole: at exactly 0.5 the record keeps its own, at
    // 0.51 it takes the other's. The weight interpolates, 0 + (1 - 0) x 0.51.
    half.Lerp(b, 0.5f);
    EXPECT_EQ(half.Type, 1);
    EXPECT_TRUE(half.SceneStage);
    C2PostProcess past = a;
    past.Lerp(b, 0.51f);
    EXPECT_EQ(past.Type, 2);
    EXPECT_FLOAT_EQ(past.Weight, 0.51f);
    // Clear resets the weight but keeps the type; AddWeighted then adds 1 x 0.25 to the zero
    // weight.
    past.Clear();
    EXPECT_EQ(past.Type, 2);
    EXPECT_EQ(past.Weight, 0.0f);
    past.AddWeighted(b, 0.25f);
    EXPECT_EQ(past.Weight, 0.25f);
}

TEST(WeatherRecordsTest, CascadeSetsLoadOverDefaultsAndSelectByDistance)
{
    A2Array<SShadowCascadeSet> sets;
    // Three sets are there before loading, so a count of 2 afterwards proves that the load
    // replaces the array and does not append.
    for (int i = 0; i < 3; ++i)
        sets.Add(SShadowCascadeSet());
    FixtureBytes f;
    f.I(2);
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 9; ++i)
            f.F(k == 0 ? 500.0f + i : 2000.0f + i);
    C2Archive archive;
    f.Load(archive, 600);
    ASSERT_TRUE(SerializeShadowCascadeSets(archive, sets));
    ASSERT_EQ(sets.GetCount(), 2);
    EXPECT_EQ(sets[0].afValues[0], 500.0f);
    EXPECT_EQ(sets[1].afValues[8], 2008.0f);

    struct Case
    {
        float distance;
        float chosen;
    };
    // A set serves distances below its first value: 100 takes the 500 set, but 500 itself already
    // takes the next. Beyond the last value, as with 9000, the last set is used.
    for (const Case& c : {Case{100.0f, 500.0f}, Case{500.0f, 2000.0f}, Case{1500.0f, 2000.0f}, Case{9000.0f, 2000.0f}})
    {
        SShadowCascadeSet out;
        SelectShadowCascadeSet(sets, c.distance, out);
        EXPECT_EQ(out.afValues[0], c.chosen) << c.distance;
    }
    SShadowCascadeSet untouched;
    untouched.afValues[0] = -1.0f;
    SelectShadowCascadeSet(A2Array<SShadowCascadeSet>(), 5.0f, untouched);
    EXPECT_EQ(untouched.afValues[0], -1.0f);

    FixtureBytes huge;
    // A billion sets cannot fit in the data left, so the load fails, and it empties the array
    // instead of keeping the two sets from before.
    huge.I(1000000000);
    huge.Load(archive, 600);
    EXPECT_FALSE(SerializeShadowCascadeSets(archive, sets));
    EXPECT_EQ(sets.GetCount(), 0);
    EXPECT_EQ(SShadowCascadeSet().afValues[2], 450.0f);
}

TEST(WeatherRecordsTest, VersionGatesChangeTheStoredSize)
{
    struct Case
    {
        const char* name;
        // The version with the smaller record, which is not always the lower number: in the first
        // row 218 stores 8 bytes less than 217.
        uint32_t older;
        uint32_t newer;
        uint32_t extraBytes;
        uint32_t (*size)(uint32_t);
    };
    const Case cases[] = {
        {"clouds lose the legacy pair at 218", 218, 217, 8,
         [](uint32_t v) { S2CloudsSettings r; return StoredSize(r, v); }},
        {"clouds keep it again from 219", 218, 219, 8, [](uint32_t v) { S2CloudsSettings r; return StoredSize(r, v); }},
        {"cloud shadow flag from 16", 15, 16, 1, [](uint32_t v) { S2CloudsSettings r; return StoredSize(r, v); }},
        {"cloud size pair from 218", 217, 218, 8,
         [](uint32_t v) { S2CloudsDynamicParams r; return StoredSize(r, v); }},
        {"billboard fog motion from 28", 27, 28, 20,
         [](uint32_t v) { S2BBFogDynamicParams r; return StoredSize(r, v); }},
        {"additive fog from 269", 268, 269, 1, [](uint32_t v) { S2BBFogSettings r; return StoredSize(r, v); }},
        {"rain scattering from 280", 279, 280, 8, [](uint32_t v) { S2RainDynamicParams r; return StoredSize(r, v); }},
        {"no-water flag from 142", 141, 142, 1, [](uint32_t v) { S2FFTWaterSettings r; return StoredSize(r, v); }},
        {"wave parameters from 682", 681, 682, 8, [](uint32_t v) { S2WaveSpectrum r; return StoredSize(r, v); }},
        {"force grid's last float from 23", 22, 23, 4, [](uint32_t v) { S2ForceGridParams r; return StoredSize(r, v); }},
        {"ssao values from 26", 25, 26, 8, [](uint32_t v) { S2SSAOParams r; return StoredSize(r, v); }},
    };
    // Neighbouring versions are compared, so only a gate between the two can change the size.
    for (const Case& c : cases)
        EXPECT_EQ(c.size(c.newer), c.size(c.older) + c.extraBytes) << c.name;
}

TEST(WeatherRecordsTest, RainBelow406HalvesTheDropCount)
{
    for (uint32_t version : {405u, 406u})
    {
        FixtureBytes f;
        f.B(1).I(0).B(0).B(0).I(50000).F(0.5f); // enabled, empty wide name with its terminator, count, slant
        C2Archive archive;
        f.Load(archive, version);
        S2RainSettings rain;
        rain.Serialize(archive);
        EXPECT_EQ(rain.Count, version < 406 ? 25000 : 50000);
        EXPECT_EQ(rain.Slant, 0.5f);
    }
}

TEST(WeatherRecordsTest, LegacyFogFormsConvert)
{
    // Version 139: a legacy colour table (two samples), the gradient as a colour table, a float
    // table of alpha values, a dropped float table, then the five floats; no colours stored.
    FixtureBytes f;
    f.U(2).U(0x00102030u).U(0x00405060u); // bytes 0..2 of the first sample: 0x30, 0x20, 0x10
    f.U(2).U(0x11111111u).U(0x22222222u);
    // A float table is a count, its samples and two more floats, which the empty table below has
    // too. The samples 0.5 and 2.0 become the alpha bytes 127 and, held at the top, 255.
    f.U(2).F(0.5f).F(2.0f).F(1.0f).F(0.0f);
    f.U(0).F(1.0f).F(0.0f);
    f.F(-200.0f).F(0.05f).F(0.5f).F(900.0f).F(7000.0f);
    C2Archive archive;
    f.Load(archive, 139);
    S2FogParams fog;
    ASSERT_TRUE(fog.Serialize(archive));
    EXPECT_EQ(archive.GetPosition(), f.bytes.size());
    // From the legacy table, then exchanged (files before 145 stored them the other way round).
    EXPECT_FLOAT_EQ(fog.FarColor.x, 0x30 / 255.0f);
    EXPECT_FLOAT_EQ(fog.FarColor.z, 0x10 / 255.0f);
    EXPECT_FLOAT_EQ(fog.NearColor.x, 0x60 / 255.0f);
    EXPECT_EQ(fog.Gradient.count, 2u);
    EXPECT_EQ(fog.Gradient.samples[0], 0x7F111111u); // alpha 0.5 x 255 = 127
    EXPECT_EQ(fog.Gradient.samples[1], 0xFF222222u);
    EXPECT_EQ(fog.TangentOut, 1.0f); // 0.05 is unusable
    EXPECT_EQ(fog.TangentIn, 0.5f);
    EXPECT_EQ(fog.BottomHeight, -200.0f);

    struct Case
    {
        uint32_t version;
        bool exchanged;
        bool tangentsOne;
    };
    // Storing does not exchange the colours, so a swap made while loading shows: at 144 the near x
    // of 0.25 comes back as 0.75, at 145 unchanged. At 29 the written tangents of 0.5 come back as
    // 1.
    for (const Case& c : {Case{144, true, false}, Case{145, false, false}, Case{29, true, true}})
    {
        S2FogParams written;
        written.NearColor = D3DXVECTOR3(0.25f, 0.0f, 0.0f);
        written.FarColor = D3DXVECTOR3(0.75f, 0.0f, 0.0f);
        written.TangentIn = written.TangentOut = 0.5f;
        S2FogParams read;
        C2Archive a;
        a.SetVersion(c.version);
        written.Serialize(a);
        a.RewindForLoad();
        ASSERT_TRUE(read.Serialize(a)) << c.version;
        if (c.version >= 140)
        {
            EXPECT_EQ(read.NearColor.x, c.exchanged ? 0.75f : 0.25f) << c.version;
        }
        EXPECT_EQ(read.TangentIn, c.tangentsOne ? 1.0f : 0.5f) << c.version;
    }
}

TEST(WeatherRecordsTest, SSAOValuesOfVersions26To286AreRescaled)
{
    struct Case
    {
        uint32_t version;
        float intensity;
        float third;
    };
    // The input floats are all 1, so the results are the factors themselves: 0.8 and 3.5, at both
    // ends of the range. Version 25 reads no third value, so the default of 100 stays.
    for (const Case& c : {Case{25, 1.0f, 100.0f}, Case{26, 0.8f, 3.5f}, Case{286, 0.8f, 3.5f}, Case{287, 1.0f, 1.0f}})
    {
        FixtureBytes f;
        f.F(1.0f).F(1.0f).F(1.0f);
        C2Archive archive;
        f.Load(archive, c.version);
        S2SSAOParams ssao;
        ssao.Serialize(archive);
        EXPECT_FLOAT_EQ(ssao.Intensity, c.intensity) << c.version;
        EXPECT_FLOAT_EQ(ssao.ThirdValue, c.third) << c.version;
    }
}

TEST(WeatherRecordsTest, OldFFTWaterRecordsDropTheirLegacyParts)
{
    // Version 12: a dropped colour table, eight floats, nine dropped floats, eight floats.
    FixtureBytes v12;
    v12.U(1).U(0xAABBCCDDu);
    for (int i = 0; i < 8; ++i)
        v12.F(100.0f + i);
    // The -1 values mark what must be skipped; with one float too few skipped, FogDepth would read
    // -1 instead of 200.
    for (int i = 0; i < 9; ++i)
        v12.F(-1.0f);
    for (int i = 0; i < 8; ++i)
        v12.F(200.0f + i);
    // Version 19: the dropped colour table, the falloff table, then sixteen floats.
    FixtureBytes v19;
    v19.U(1).U(0xAABBCCDDu).U(2).U(7).U(9);
    for (int i = 0; i < 8; ++i)
        v19.F(100.0f + i);
    for (int i = 0; i < 8; ++i)
        v19.F(200.0f + i);
    struct Case
    {
        const FixtureBytes* bytes;
        uint32_t version;
        uint32_t falloffCount;
    };
    // Version 12 has no falloff table, so the default count of 32 remains, while version 19 brings
    // its own 2.
    for (const Case& c : {Case{&v12, 12, 32}, Case{&v19, 19, 2}})
    {
        C2Archive archive;
        c.bytes->Load(archive, c.version);
        S2FFTWaterDynamicParams water;
        ASSERT_TRUE(water.Serialize(archive)) << c.version;
        EXPECT_EQ(archive.GetPosition(), c.bytes->bytes.size()) << c.version;
        EXPECT_EQ(water.Scale, 107.0f);
        EXPECT_EQ(water.FogDepth, 200.0f);
        EXPECT_EQ(water.FoamInt, 207.0f);
        EXPECT_EQ(water.WaveTopFoam, 4.0f);
        EXPECT_EQ(water.FalloffTable.count, c.falloffCount);
    }
}

TEST(WeatherRecordsTest, SkyGradientsKeepTheirStoredCounts)
{
    FixtureBytes f;
    f.U(7);
    for (int i = 0; i < 7; ++i)
        f.U(static_cast<uint32_t>(i));
    f.U(9);
    for (int i = 0; i < 9; ++i)
        f.U(static_cast<uint32_t>(100 + i));
    C2Archive archive;
    f.Load(archive, 700);
    S2SkyGradients sky;
    ASSERT_TRUE(sky.Serialize(archive));
    EXPECT_EQ(sky.First.count, 7u);
    EXPECT_EQ(sky.Second.count, 9u);
    // The last of the nine samples, 100 + 8, shows that the second gradient was read from right
    // behind the first one's seven.
    EXPECT_EQ(sky.Second.samples[8], 108u);
    // A copy takes the stored counts.
    S2SkyGradients copy;
    copy = sky;
    EXPECT_TRUE(copy.Equals(sky));
}

TEST(WeatherRecordsTest, ForceGridParametersSurviveOnlyVersions232To502)
{
    for (uint32_t version : {500u, 600u, 231u})
    {
        S2WeatherSetting written;
        written.ForceGrid.nCount = 7;
        written.ForceGrid.bFlag = true;
        S2WeatherSetting read;
        RoundTrip(written, read, version);
        // Outside this range the block is not carried over, so the loaded setting keeps its
        // defaults, 100 and false.
        const bool kept = version >= 232 && version <= 502;
        EXPECT_EQ(read.ForceGrid.nCount, kept ? 7 : 100) << version;
        EXPECT_EQ(read.ForceGrid.bFlag, kept) << version;
    }
}

TEST(WeatherRecordsTest, ForceGridParametersBlendTheirIntAndFlag)
{
    S2ForceGridParams a, b;
    b.nCount = 200;
    b.bFlag = true;
    S2ForceGridParams lerp = a;
    // 100 + (200 - 100) x 0.25 = 125. The flag takes the other record's value at 0.5, unlike the
    // post-process type, which still keeps its own there.
    lerp.Lerp(b, 0.25f);
    EXPECT_EQ(lerp.nCount, 125);
    EXPECT_FALSE(lerp.bFlag);
    lerp.Lerp(b, 0.5f);
    EXPECT_TRUE(lerp.bFlag);
    S2ForceGridParams sum;
    sum.Zero();
    sum.AddWeighted(b, 0.333f);
    // 200 x 0.333 = 66.6 is cut to 66, and a weight of 0.333 is too small to set the flag.
    EXPECT_EQ(sum.nCount, 66);
    EXPECT_FALSE(sum.bFlag);
}

TEST(WeatherRecordsTest, ASettingRoundTripsWithEveryArray)
{
    S2WeatherSetting written;
    written.PointLights.Add(C2PointLight());
    written.SpotLights.Add(C2SpotLight());
    written.PostProcesses.Add(C2PostProcess());
    written.MistParams.Add(S2BBMistDynamicParams());
    written.MistParams[0].Size = 3.0f;
    written.Rain.TexBlue = 0.5f;
    written.Lightning.Colour.w = 9.0f;
    S2WeatherSetting read;
    RoundTrip(written, read);
    EXPECT_TRUE(read.Equals(written));
    read.MistParams.Add(S2BBMistDynamicParams());
    EXPECT_FALSE(read.Equals(written));
}

TEST(WeatherRecordsTest, WaveSpectraSumKeepsTheLastRecordsFloats)
{
    S2WaveSpectrum a, b, sum;
    a.Param1 = 5.0f;
    b.Param1 = 7.0f;
    a.AmplitudeTable.samples[0] = 1.0f;
    b.AmplitudeTable.samples[0] = 3.0f;
    sum.Zero();
    sum.AddWeighted(a, 0.5f);
    // The tables add up, 0.5 x 1 + 0.5 x 3 = 2, but Param1 is overwritten by the later call, so
    // the order of the calls matters: 7 and not 6.
    sum.AddWeighted(b, 0.5f);
    EXPECT_EQ(sum.Param1, 7.0f);
    EXPECT_EQ(sum.AmplitudeTable.samples[0], 2.0f);
}

TEST(WeatherRecordsTest, FFTWaterBlendsLeaveScaleAlone)
{
    S2FFTWaterDynamicParams a, b;
    b.Scale = 100.0f;
    b.Tile = 15.0f;
    a.Lerp(b, 0.5f);
    // A blend would give 400, yet Scale stays at 700; Tile goes halfway from its default 5 to 15,
    // which is 10.
    EXPECT_EQ(a.Scale, 700.0f);
    EXPECT_EQ(a.Tile, 10.0f);
    // Zero leaves Scale at 700 as well, so clearing a record does not reset it.
    a.Zero();
    EXPECT_EQ(a.Scale, 700.0f);
    EXPECT_FALSE(a.Equals(b));
}
