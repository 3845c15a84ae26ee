/*
 * Checks how the weather system stores and loads its section and how it blends its settings into
 * the current one. The same Serialize call writes into a fresh archive and reads once
 * RewindForLoad has been called, so a load is tested by storing one system and reading into
 * another. For blending, the base weather and the spots around a position give weights to the
 * thirteen settings, and the heaviest one supplies the current index. The force grid is tested on
 * its own, and the last test runs on a render core because it changes graphics options.
 */
#include "render/environment/C2WeatherSystem.h"

#include "foundation/C2Archive.h"
#include "foundation/C2ArchiveSectionLog.h"
#include "render/device/COptionParams.h"
#include "render/environment/WeatherTypeKeywords.h"
#include "tests/render/device/core/RenderCoreFixture.h"
#include "tests/render/environment/WeatherSectionWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
std::string WeatherText(const C2String& text)
{
    std::string out;
    // Code units from 0x80 up become a question mark, which keeps the result plain ASCII for the
    // test output; it is meant for messages and searches, not for converting back.
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text.GetBuffer()[i] < 0x80 ? text.GetBuffer()[i] : '?');
    return out;
}

// Stores a system's section and rewinds the archive for loading.
void StoreWeatherSection(C2WeatherSystem& weather, C2Archive& archive, uint32_t version = C2Archive::CurrentVersion)
{
    // The version has to be set before storing because it takes part in what a load restores. The
    // ASSERT below leaves this helper alone: the calling test goes on, with an archive that was
    // not rewound.
    archive.SetVersion(version);
    ASSERT_TRUE(weather.Serialize(archive));
    archive.RewindForLoad();
}

std::vector<uint8_t> WeatherSectionBytes(C2WeatherSystem& weather)
{
    C2Archive archive;
    weather.Serialize(archive);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    // The bytes are copied into the vector because the archive they come from ends with this
    // function.
    return std::vector<uint8_t>(data, data + size);
}

// A setting that differs from the default in its fog and sun, with n point lights.
void MarkSetting(S2WeatherSetting& setting, float value, int lights)
{
    // The value goes into the fog height and the SSAO intensity unchanged, so a blended height
    // shows directly how much each setting contributed. The lights get rising ranges: value 300
    // with two lights gives 300 and 301, which makes a swapped or missing light visible to Equals.
    setting.Fog.BottomHeight = value;
    setting.Fog.NearColor = D3DXVECTOR3(value * 0.001f, 0.0f, 0.0f);
    setting.SSAO.Intensity = value;
    for (int i = 0; i < lights; ++i)
    {
        C2PointLight light;
        light.Range = value + static_cast<float>(i);
        setting.PointLights.Add(light);
    }
}
} // namespace

TEST(C2WeatherSystemTest, TheTestSectionRoundTripsAndStoresTheSameBytes)
{
    C2WeatherSystem written;
    FillTestWeatherSystem(written);
    C2Archive archive;
    StoreWeatherSection(written, archive);
    C2WeatherSystem loaded;
    ASSERT_TRUE(loaded.Serialize(archive)) << WeatherText(loaded.GetLoadError());
    EXPECT_FALSE(archive.HasOverrun());
    // The load must end exactly at the end of the data. A reader that skipped a trailing item
    // would still succeed without overrunning, and this catches it.
    EXPECT_EQ(archive.GetPosition(), archive.GetSize());
    for (int32_t k = 0; k < C2WeatherSystem::kWeatherTypeCount; ++k)
        EXPECT_TRUE(loaded.GetSetting(k).Equals(written.GetSetting(k))) << "setting " << k;
    EXPECT_EQ(loaded.GetSetting(4).PointLights.GetCount(), 2);
    EXPECT_EQ(loaded.m_mists.GetCount(), 2);
    EXPECT_TRUE(loaded.m_mists[1]->Equals(*written.m_mists[1]));
    ASSERT_EQ(loaded.m_lightTextures.GetCount(), 1);
    EXPECT_EQ(loaded.m_lightTextures.Get(77)->Name, C2String(u"Textures\\light.tga"));
    EXPECT_EQ(loaded.m_nLightTextureValue, 5);
    ASSERT_EQ(loaded.GetSpots().GetCount(), 2);
    EXPECT_EQ(loaded.GetSpots()[1], written.GetSpots()[1]);
    EXPECT_EQ(loaded.GetBaseWeather(), 3);
    EXPECT_TRUE(loaded.m_lightning.Equals(written.m_lightning));
    EXPECT_TRUE(loaded.m_waterSettings.Equals(written.m_waterSettings));
    EXPECT_TRUE(loaded.m_cloudSettings.Equals(written.m_cloudSettings));
    EXPECT_EQ(loaded.GetShadowCascadeSets().GetCount(), 1);
    // The loaded section starts at the stored current index (0) with the blend stopped.
    EXPECT_EQ(loaded.GetCurrentIndex(), 0);
    EXPECT_TRUE(loaded.GetCurrentSetting().Equals(loaded.GetSetting(0)));
    // Storing the loaded system again and comparing bytes also covers fields that the comparisons
    // above do not look at.
    EXPECT_EQ(WeatherSectionBytes(loaded), WeatherSectionBytes(written));
}

TEST(C2WeatherSystemTest, TheSectionLogNamesEverySettingItemAndLevelRecord)
{
    C2WeatherSystem written;
    FillTestWeatherSystem(written);
    C2ArchiveSectionLog log;
    C2Archive archive;
    archive.SetSectionLog(&log);
    ASSERT_TRUE(written.Serialize(archive));
    std::vector<std::string> names;
    // The entry's index is worked out from its address, so the loop has to take references into
    // the log's own array; a copied entry would give a meaningless difference.
    for (const S2ArchiveSection& entry : log.GetEntries())
        names.push_back(log.Describe(static_cast<size_t>(&entry - log.GetEntries().data())));
    auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    EXPECT_EQ(names.front(), "weather");
    for (const char* name : {"weather.setting[0]", "weather.setting[12]", "fog", "point lights", "mist parameters",
                             "water settings", "cloud settings", "curve tables", "lightning", "cascade sets",
                             "light textures", "mist[0]", "mist[1]", "spots"})
        EXPECT_TRUE(has(name)) << name;
    // Thirteen settings of seventeen items each at the current version (the dropped pair is gone).
    EXPECT_EQ(std::count(names.begin(), names.end(), "fog"), 13);
    EXPECT_EQ(std::count(names.begin(), names.end(), "force grid"), 13);
}

TEST(C2WeatherSystemTest, ACutSectionFailsWithTheItemItStoppedIn)
{
    C2WeatherSystem written;
    FillTestWeatherSystem(written);
    const std::vector<uint8_t> bytes = WeatherSectionBytes(written);
    struct Case
    {
        size_t length;
    };
    // The lengths run from nothing at all to a single missing byte, so the cut falls before the
    // first item, inside the settings or at the very end. Each length gets a fresh system, log and
    // archive, so an earlier failure cannot stand in for a later one.
    for (size_t length : {size_t(0), size_t(1), bytes.size() / 3, bytes.size() / 2, bytes.size() - 1})
    {
        C2Archive archive;
        archive.SetData(bytes.data(), static_cast<uint32_t>(length));
        archive.RewindForLoad();
        C2ArchiveSectionLog log;
        archive.SetSectionLog(&log);
        auto weather = std::make_unique<C2WeatherSystem>();
        EXPECT_FALSE(weather->Serialize(archive)) << length;
        EXPECT_FALSE(weather->GetLoadError().GetLength() == 0) << length;
        EXPECT_NE(log.FindFailure(), C2ArchiveSectionLog::kNoSection) << length;
    }
}

TEST(C2WeatherSystemTest, OutOfRangeWeatherIndicesFailTheLoad)
{
    struct Case
    {
        int32_t base;
        int32_t spotWeather;
        bool loads;
    };
    // Valid indices are 0 to 12. The first case puts the spot on the upper limit, and the others
    // step just past one end, with the remaining index kept valid so that the failure has one
    // cause. Storing does not check the range, which is what lets the bad values reach the
    // archive.
    const Case cases[] = {{3, 12, true}, {3, 13, false}, {3, -1, false}, {13, 0, false}, {-1, 0, false}};
    for (const Case& c : cases)
    {
        C2WeatherSystem written;
        written.SetBaseWeather(c.base);
        written.GetSpots().Add(SWeatherSpot{0.0f, 0.0f, 10.0f, c.spotWeather});
        C2Archive archive;
        StoreWeatherSection(written, archive);
        C2WeatherSystem loaded;
        EXPECT_EQ(loaded.Serialize(archive), c.loads) << c.base << " " << c.spotWeather;
    }
}

TEST(C2WeatherSystemTest, CountsTheFileCannotHoldAreRefusedBeforeAllocating)
{
    // A default section, then a point-light count of a billion in setting 0.
    C2WeatherSystem written;
    C2ArchiveSectionLog log;
    C2Archive archive;
    archive.SetSectionLog(&log);
    written.Serialize(archive);
    uint32_t countAt = 0;
    // The log gives the offset where each item begins. The first point-light entry belongs to
    // setting 0, since the settings are stored in order, and its first four bytes are the count
    // that gets overwritten. An offset still at 0 would mean that no entry was found, hence the
    // ASSERT after the loop.
    for (const S2ArchiveSection& entry : log.GetEntries())
        if (entry.name == "point lights")
        {
            countAt = entry.start;
            break;
        }
    ASSERT_GT(countAt, 0u);
    archive.Seek(countAt);
    archive.WriteInt32(1000000000);
    // The log is detached so that the load does not add its own entries to those of the store.
    archive.SetSectionLog(nullptr);
    archive.RewindForLoad();
    C2WeatherSystem loaded;
    EXPECT_FALSE(loaded.Serialize(archive));
    EXPECT_NE(WeatherText(loaded.GetLoadError()).find("point lights"), std::string::npos)
        << WeatherText(loaded.GetLoadError());
    // The refused count must not leave lights behind: the list is still empty, not partly filled.
    EXPECT_EQ(loaded.GetSetting(0).PointLights.GetCount(), 0);
}

TEST(C2WeatherSystemTest, WithoutSpotsTheCurrentSettingIsTheBaseWeathers)
{
    C2WeatherSystem weather;
    MarkSetting(weather.GetSetting(3), 300.0f, 2);
    MarkSetting(weather.GetSetting(0), 10.0f, 5);
    weather.SetBaseWeather(3);
    weather.Update(16.0f, 1.0f, false);
    // With no spots the base has all the weight, so the result equals its setting exactly,
    // including the two lights rather than the five of setting 0. The second update must give the
    // same again, which shows that the blend replaces the current setting and does not add to it.
    EXPECT_EQ(weather.GetCurrentIndex(), 3);
    EXPECT_TRUE(weather.GetCurrentSetting().Equals(weather.GetSetting(3)));
    EXPECT_EQ(weather.GetCurrentSetting().PointLights.GetCount(), 2);
    weather.Update(16.0f, 1.0f, false);
    EXPECT_TRUE(weather.GetCurrentSetting().Equals(weather.GetSetting(3)));
}

TEST(C2WeatherSystemTest, ASpotPullsTheBlendByItsEasedWeight)
{
    C2WeatherSystem weather;
    MarkSetting(weather.GetSetting(0), 0.0f, 0);
    MarkSetting(weather.GetSetting(4), 1000.0f, 0);
    weather.GetSpots().Add(SWeatherSpot{100.0f, 200.0f, 50.0f, 4});

    // At the centre: weights 1 and 3, eased to 0.1464466 and 0.8535534.
    weather.BlendAroundSpots(100.0f, 200.0f);
    // The shares are 1/4 and 3/4 of the total, and (1 - cos(pi x share)) / 2 gives the two eased
    // values, which again sum to 1. Setting 0 has height 0, so the result is 1000 x 0.8535534, and
    // the heavier setting 4 is the current index.
    EXPECT_EQ(weather.GetCurrentIndex(), 4);
    EXPECT_NEAR(weather.GetCurrentSetting().Fog.BottomHeight, 853.5534f, 1e-3f);
    EXPECT_NEAR(weather.GetCurrentSetting().SSAO.Intensity, 853.5534f, 1e-3f);

    // On its circle and outside it adds nothing.
    for (float x : {150.0f, 400.0f})
    {
        // The radius is 50: x = 150 lies exactly 50 from the centre and x = 400 lies 300 away. The
        // base is left alone in both cases, so the comparison can be exact.
        weather.BlendAroundSpots(x, 200.0f);
        EXPECT_EQ(weather.GetCurrentIndex(), 0);
        EXPECT_TRUE(weather.GetCurrentSetting().Equals(weather.GetSetting(0)));
    }
}

TEST(C2WeatherSystemTest, UpdateBlendRulesOnWeights)
{
    C2WeatherSystem weather;
    for (int32_t k = 0; k < C2WeatherSystem::kWeatherTypeCount; ++k)
        MarkSetting(weather.GetSetting(k), static_cast<float>(k) * 100.0f, 0);
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, float>> weights;
        int32_t index; // -1: nothing changes
    };
    const Case cases[] = {
        {"equal weights pick the lower index", {{2, 1.0f}, {7, 1.0f}}, 2},
        {"thirteen equal weights keep index 0", {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1},
                                                  {9, 1}, {10, 1}, {11, 1}, {12, 1}},
         0},
        {"negative weights count as nothing", {{5, -4.0f}, {6, 1.0f}}, 6},
        {"thirteen zero weights change nothing", {}, -1},
        {"only negative weights change nothing", {{3, -1.0f}}, -1},
        {"an infinite weight changes nothing", {{3, INFINITY}}, -1},
    };
    for (const Case& c : cases)
    {
        // Each case starts from index 11, which none of the weight lists peaks at, so an unchanged
        // system can be told from one that picked a setting.
        weather.SetWeather(11);
        S2WeatherBlend blend;
        // Entries not listed stay at zero, so the empty list stands for thirteen zero weights.
        // Those, like the negative and infinite cases, leave no finite positive total to divide
        // by, and dividing infinity by itself would give not a number.
        for (auto [index, value] : c.weights)
            blend.afValues[index] = value;
        weather.UpdateBlend(blend);
        const int32_t expected = c.index < 0 ? 11 : c.index;
        EXPECT_EQ(weather.GetCurrentIndex(), expected) << c.name;
        if (c.index < 0)
        {
            EXPECT_TRUE(weather.GetCurrentSetting().Equals(weather.GetSetting(11))) << c.name;
        }
    }
    // Equal weights blend the two settings half and half.
    S2WeatherBlend blend;
    blend.afValues[2] = blend.afValues[7] = 1.0f;
    weather.UpdateBlend(blend);
    // Setting k has height k x 100, so settings 2 and 7 at half each give (200 + 700) / 2 = 450.
    EXPECT_NEAR(weather.GetCurrentSetting().Fog.BottomHeight, 450.0f, 1e-3f);
}

TEST(C2WeatherSystemTest, ChangeWeatherBlendsForOneFrameThenTheSpotsRebuild)
{
    C2WeatherSystem weather;
    MarkSetting(weather.GetSetting(0), 0.0f, 0);
    MarkSetting(weather.GetSetting(4), 1000.0f, 0);
    weather.ChangeWeather(4, 2000.0f);
    // The base and the target switch to 4 at once, while the full blend time is still to run.
    EXPECT_EQ(weather.GetBlendTime(), 2000.0f);
    EXPECT_EQ(weather.GetBaseWeather(), 4);
    EXPECT_EQ(weather.GetTargetIndex(), 4);
    // The first frame's spot pass replaces the partial blend by the blend around the new base.
    weather.Update(500.0f, 1.0f, false);
    // Only 500 of the 2000 have passed, yet the blend has ended. With no spots, the pass around
    // the new base yields setting 4 in full.
    EXPECT_EQ(weather.GetBlendTime(), 0.0f);
    EXPECT_TRUE(weather.GetCurrentSetting().Equals(weather.GetSetting(4)));

    C2WeatherSystem now;
    MarkSetting(now.GetSetting(4), 1000.0f, 3);
    // A time of zero applies the setting within the call, without needing an Update.
    now.ChangeWeather(4, 0.0f);
    EXPECT_TRUE(now.GetCurrentSetting().Equals(now.GetSetting(4)));
    now.ChangeWeather(13, 0.0f); // ignored
    EXPECT_EQ(now.GetCurrentIndex(), 4);
}

TEST(C2WeatherSystemTest, SetWeatherBetweenLerpsFromTheFirstTowardTheSecond)
{
    C2WeatherSystem weather;
    MarkSetting(weather.GetSetting(1), 100.0f, 0);
    MarkSetting(weather.GetSetting(2), 300.0f, 0);
    // 100 + 0.25 x (300 - 100) = 150. The current index becomes the second one even though the
    // first still has the greater share.
    weather.SetWeatherBetween(1, 2, 0.25f);
    EXPECT_EQ(weather.GetCurrentIndex(), 2);
    EXPECT_NEAR(weather.GetCurrentSetting().Fog.BottomHeight, 150.0f, 1e-4f);
    weather.SetWeatherBetween(1, 14, 0.5f); // ignored
    EXPECT_NEAR(weather.GetCurrentSetting().Fog.BottomHeight, 150.0f, 1e-4f);
}

TEST(C2WeatherSystemTest, WeatherNamesBothWays)
{
    struct Case
    {
        const char16_t* name;
        int32_t type;
    };
    // The whole name has to match, in upper or lower case: "storms" is not cut down to "storm",
    // and "Dreadstorm" is found as its own type. 13, one past the last type, is the answer for an
    // unknown or empty name.
    const Case cases[] = {{u"STORM", 9}, {u"storm", 9}, {u"storms", 13}, {u"Dreadstorm", 12}, {u"", 13}};
    for (const Case& c : cases)
        EXPECT_EQ(StringToE2WeatherType(C2String(c.name)), c.type) << WeatherText(C2String(c.name));
    EXPECT_EQ(GetWeatherTypeName(9), C2String(u"storm"));
    EXPECT_EQ(GetWeatherTypeName(0), C2String(u"default"));
    EXPECT_TRUE(GetWeatherTypeName(13).GetLength() == 0);
    EXPECT_TRUE(GetWeatherTypeName(-1).GetLength() == 0);
}

TEST(C2WeatherSystemTest, OldSectionsRestoreTheStoredWeatherAndNewerOnesStartAtZero)
{
    struct Case
    {
        uint32_t version;
        int32_t current;
    };
    // Both versions store a system whose current weather is 5. Version 26 brings it back, while
    // version 600 loads with index 0. The target must agree with the current index and the blend
    // time be zero, so that no blend starts right after loading.
    for (const Case& c : {Case{26, 5}, Case{600, 0}})
    {
        C2WeatherSystem written;
        MarkSetting(written.GetSetting(5), 500.0f, 0);
        written.SetWeather(5);
        C2Archive archive;
        StoreWeatherSection(written, archive, c.version);
        C2WeatherSystem loaded;
        ASSERT_TRUE(loaded.Serialize(archive)) << c.version;
        EXPECT_EQ(loaded.GetCurrentIndex(), c.current) << c.version;
        EXPECT_EQ(loaded.GetTargetIndex(), c.current) << c.version;
        EXPECT_EQ(loaded.GetBlendTime(), 0.0f);
        EXPECT_TRUE(loaded.GetCurrentSetting().Equals(loaded.GetSetting(c.current))) << c.version;
    }
}

TEST(C2WeatherSystemTest, LoadingRebuildsThePartsFromTheLevelRecords)
{
    C2WeatherSystem written;
    FillTestWeatherSystem(written);
    written.m_fftWaterSettings.NoWater = true;
    C2Archive archive;
    StoreWeatherSection(written, archive);
    C2WeatherSystem loaded;
    ASSERT_TRUE(loaded.Serialize(archive));
    // The water surface stays disabled whatever the level says; no FFT ocean with NoWater.
    EXPECT_TRUE(loaded.m_waterSettings.Enabled);
    EXPECT_FALSE(loaded.m_water.Settings.Enabled);
    EXPECT_EQ(loaded.m_pFFTWater, nullptr);
    EXPECT_EQ(loaded.m_waveTextures.Settings.FieldSize, 64);
    EXPECT_EQ(loaded.m_bbFogSettings.Count, 12);
    EXPECT_EQ(loaded.m_skyDome.Height, 150.0f);
    EXPECT_EQ(loaded.m_rainSettings.Slant, 0.25f);
    // Without a texture loader their textures do not load, which leaves fog and rain reset.
    EXPECT_FALSE(loaded.m_bbFog.Settings.Enabled);
    EXPECT_FALSE(loaded.m_rain.Settings.Enabled);

    C2WeatherSystem withWater;
    C2Archive second;
    StoreWeatherSection(withWater, second);
    C2WeatherSystem loadedWater;
    // The counterpart to the case above: a default system does not set NoWater, so loading it
    // creates the FFT water. Without this, the null pointer above could also come from an ocean
    // that is never made.
    ASSERT_TRUE(loadedWater.Serialize(second));
    EXPECT_NE(loadedWater.m_pFFTWater, nullptr);
}

TEST(C2WeatherSystemTest, AMistWithoutAParameterTakesTheDefaultRecord)
{
    C2WeatherSystem weather;
    // Two mists of one particle each (no device: nothing is drawn).
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* mist = new C2BBMist();
        // The mist is put together by hand, so Count and the lengths of both arrays must be kept
        // equal.
        mist->Count = 1;
        mist->Instances.resize(1);
        mist->Particles.resize(1);
        weather.m_mists.Add(mist);
    }
    S2BBMistDynamicParams one;
    one.Opacity = 0.9f;
    weather.GetSetting(0).MistParams.Add(one);
    weather.Update(16.0f, 1.0f, false);
    // Mists and parameters pair up by index. Setting 0 has one record, so mist 0 takes its opacity
    // of 0.9 and mist 1, which has no partner, falls back to the default.
    EXPECT_EQ(weather.m_mists[0]->Params.Opacity, 0.9f);
    EXPECT_TRUE(weather.m_mists[1]->Params.Equals(S2BBMistDynamicParams()));
    EXPECT_EQ(weather.m_mists[1]->Params.Size, 10.0f);
}

TEST(C2WeatherSystemTest, TheForceGridSamplesNothingWithoutStrength)
{
    S2ForceGrid grid;
    EXPECT_TRUE(grid.bCreated);
    // Cells are addressed as i + j x 128, here i = j = 64.
    grid.Forces[static_cast<size_t>(64 + 64 * 128)] = D3DXVECTOR4(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(grid.SampleAt(0.0f, 0.0f).x, 0.0f);
    grid.fStrength = 2.0f;
    // u = (x + 10000) x 0.00005 x 0.6 + 0.2: the cell (64, 64) holds x = y = 200.
    const D3DXVECTOR4 sample = grid.SampleAt(200.0f, 200.0f);
    // u = 10200 x 0.00005 x 0.6 + 0.2 = 0.506, and 0.506 x 128 = 64.8 falls in cell 64. The stored
    // y of 2 times the strength of 2 gives 4.
    EXPECT_EQ(sample.y, 4.0f);
    EXPECT_EQ(grid.SampleAt(-20000.0f, 0.0f).x, 0.0f); // border cell
    float distance = 0.0f;
    // The second coordinate of 0 puts the cell in row 0, so its index is just the column, 63, and
    // its distance to the border is 0.
    EXPECT_EQ(grid.GetCell(0.5f, 0.0f, distance), 63);
    EXPECT_EQ(distance, 0.0f);
}

TEST(C2WeatherSystemTest, ACreatedForceGridHoldsOnlyZeroCells)
{
    S2ForceGrid grid;
    const D3DXVECTOR4 push(1.0f, -2.0f, 3.0f, 0.5f);
    grid.AddDisturbance(0.5f, 0.5f, 5, 5, 5, 0.5f, 1.0f, push, 2.0f);
    grid.Second[100] = push;
    // Makes sure that there is something to clear; over an untouched grid the zero checks below
    // would pass without proving anything.
    ASSERT_NE(grid.Forces[static_cast<size_t>(63 + 63 * 128)].x, 0.0f);
    // Made again over written cells, and at another size: every cell of both arrays is zero.
    for (int32_t size : {128, 64})
    {
        grid.nSize = size;
        grid.Create();
        ASSERT_EQ(grid.Forces.size(), static_cast<size_t>(size * size));
        ASSERT_EQ(grid.Second.size(), static_cast<size_t>(size * size));
        for (const S2ForceCells* cells : {&grid.Forces, &grid.Second})
            for (const D3DXVECTOR4& cell : *cells)
                ASSERT_TRUE(cell == D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f)) << size;
    }
}

TEST(C2WeatherSystemTest, ADisturbanceFallsOffAcrossAndAlongAndFadesAtTheBorder)
{
    S2ForceGrid grid;
    const D3DXVECTOR4 push(1.0f, 0.0f, 0.0f, 0.0f);
    // Equal widths draw nothing: half-width 2, half-length 1, around the cell (63, 63).
    grid.AddDisturbance(0.5f, 0.5f, 2, 2, 1, 0.0f, 1.0f, push, 2.0f);
    auto force = [&](int32_t i, int32_t j) { return grid.Forces[static_cast<size_t>(i + j * 128)].x; };
    struct Case
    {
        int32_t i, j;
        float expected;
    };
    // Across, the distance d gives sin(pi/2 x (1 - d/3)) for a half-width of 2; along, it gives 1
    // - d/2 for a half-length of 1. Both are multiplied by the final strength of 2. At (65, 64)
    // that is sin(pi/6) x 1/2 x 2 = 0.5.
    const Case cases[] = {
        {63, 63, 2.0f},                    // the centre: sin(pi/2) x 1 x 2
        {64, 63, 2.0f * 0.8660254f},       // a third of the way across: sin(pi/3)
        {63, 64, 1.0f},                    // half way along
        {65, 64, 2.0f * 0.5f * 0.5f},      // two thirds across, half along
        {66, 63, 0.0f},                    // past the half-width
        {63, 65, 0.0f},                    // past the half-length
    };
    for (const Case& c : cases)
        EXPECT_NEAR(force(c.i, c.j), c.expected, 1e-5f) << c.i << ", " << c.j;

    // Near the border the cells fade by a tenth per cell of distance; the border itself is never written.
    grid.Reset();
    // The centre is now column 0 and the half-length 0, so row 63 alone is touched. Column 1 would
    // have 2 x 0.866 and keeps a tenth of it; column 2 would have 2 x 0.5 and keeps two tenths.
    grid.AddDisturbance(0.0f, 0.5f, 2, 2, 0, 0.0f, 1.0f, push, 2.0f);
    EXPECT_EQ(force(0, 63), 0.0f);
    EXPECT_NEAR(force(1, 63), 2.0f * 0.8660254f * 0.1f, 1e-5f);
    EXPECT_NEAR(force(2, 63), 2.0f * 0.5f * 0.2f, 1e-5f);
    // A disturbance reaching past the grid's edge touches only cells inside it.
    grid.AddDisturbance(1.0f, 1.0f, 1000, 1000, 1000, 0.5f, 2.0f, push, 1.0f);
    EXPECT_EQ(force(127, 127), 0.0f);
}

class C2WeatherSystemCoreTest : public RenderCoreTest
{
};

TEST_F(C2WeatherSystemCoreTest, NoShadowDetailUsesTheStaticLevelShadowSoTheSunStaysBlended)
{
    // The step copies the clear weather's sun only under a static whole-level
    // shadow; no level of the shadow-quality table has one.
    C2WeatherSystem weather;
    weather.GetSetting(0).Sun.Direction = D3DXVECTOR3(0.0f, 0.0f, -1.0f);
    weather.GetSetting(1).Sun.Direction = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    // 0 to 4 are followed by one level below and one above that range, so out-of-range options are
    // covered too.
    for (int32_t level : {0, 1, 2, 3, 4, -1, 5})
    {
        // Works on a copy of the current options, so that the shadow detail is the one value that
        // changes, and applies it before the update that is to see it.
        COptionParams options = core->GetOptions();
        options.ShadowDetail = level;
        core->ApplyGraphicsOptions(options);
        weather.Update(16.0f, 1.0f, false);
        // Weather 0 is the base and there are no spots, so its own sun must come through; the sun
        // of setting 1 would show as (1, 0, 0).
        EXPECT_EQ(weather.GetCurrentSetting().Sun.Direction, D3DXVECTOR3(0.0f, 0.0f, -1.0f)) << "level " << level;
    }
}
