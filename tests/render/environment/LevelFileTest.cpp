/*
 * Writes level files at chosen versions, loads them back and checks what arrives, what is refused
 * and what is cleaned up. LevelBytes builds a body from an SLevelSpec, SaveLevelFile puts it on
 * disk, and LoadLevelFile or C2LevelFile reads it into parts that the caller then owns. Failed
 * loads are judged by their null parts and by the log, which a sink collects in one static list
 * that has to be empty before the load under test. The global terrain and the effect manager
 * outlive a single load, so tests check or reset them explicitly.
 */
#include "render/environment/LevelFile.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ArchiveSectionLog.h"
#include "platform/D3DXTexture.h"
#include "platform/FileSystem.h"
#include "render/device/resources/CGFXResource.h"
#include "render/effects/CEffectManager.h"
#include "render/environment/C2Terrain.h"
#include "render/environment/C2WeatherSystem.h"
#include "render/environment/LevelFileVersions.h"
#include "tests/foundation/TempFolder.h"
#include "tests/render/device/DeviceTestFixture.h"
#include "tests/render/environment/LevelFileWriter.h"
#include "tests/render/environment/WeatherSectionWriter.h"

#include <gtest/gtest.h>

#include <future>
#include <set>
#include <string>
#include <thread>

using namespace LevelWriter;

namespace
{
// KeepLevelLogLine gets nothing but the line, so the list has to be a static that both it and the
// tests can reach. SetUp empties it once per test; a test that loads in a loop and counts lines
// clears it itself.
std::vector<std::string>& LevelLogLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void KeepLevelLogLine(const std::string& line)
{
    LevelLogLines().push_back(line);
}

// The parts a load handed out, deleted with the holder.
struct SLoadedLevel
{
    C2Terrain* terrain = nullptr;
    C2WeatherSystem* weather = nullptr;
    C2QuadNet* net = nullptr;
    C2LevelPropertyContainer* properties = nullptr;
    bool ok = false;

    // Runs when the test body ends, so the parts go before TearDown destroys the effect manager
    // and the device. The holder must not be copied: two holders would delete the same parts.
    ~SLoadedLevel()
    {
        delete terrain;
        delete weather;
        delete net;
        delete properties;
    }
    bool AllNull() const { return !terrain && !weather && !net && !properties; }
};

std::vector<uint8_t> FileBytes(const TempFolder& folder, const std::string& relative)
{
    const std::string text = folder.ReadFile(relative);
    return std::vector<uint8_t>(text.begin(), text.end());
}
} // namespace

class LevelFileTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        LevelLogLines().clear();
        SetLevelFileLogSink(&KeepLevelLogLine);
        folder.MakeFolder("Terrains/x");
    }
    void TearDown() override
    {
        SetLevelFileLogSink(nullptr);
        // The manager is a single instance that would carry its effects into the next test. It
        // goes while the device is still there, before DeviceTest::TearDown.
        CEffectManager::DestroyInstance();
        DeviceTest::TearDown();
    }

    C2String Path(const char16_t* name = u"Terrains\\x\\a.QZT") const { return folder.GamePath(name); }

    // Writes the level at the version and loads it through LoadLevelFile.
    void WriteAndLoad(const SLevelSpec& spec, uint32_t version, SLoadedLevel& out)
    {
        // A failed assertion here returns from this helper alone and the test goes on, with ok
        // still false; callers therefore check ok before they use the parts.
        ASSERT_TRUE(SaveLevelFile(Path(), LevelBytes(spec, version), version));
        out.ok = LoadLevelFile(Path(), out.terrain, out.weather, out.net, out.properties);
    }

    // DDS bytes of a small texture made on the device.
    std::vector<uint8_t> SmallImage()
    {
        SGFXTextureDesc desc;
        desc.Width = 4;
        desc.Height = 4;
        desc.Format = platform::D3DFMT_A8R8G8B8;
        CGFXTexture2D* texture = nullptr;
        std::vector<uint8_t> bytes;
        if (device->CreateTexture2D(&desc, nullptr, &texture) == platform::D3D_OK && texture)
            device->SaveTextureToMemory(texture, platform::D3DXIFF_DDS, bytes);
        delete texture;
        return bytes;
    }

    // Setting 4 and the base weather as the composite level carries them.
    SLevelSpec CompositeSpec(C2WeatherSystem& weather)
    {
        FillTestWeatherSystem(weather);
        SLevelSpec spec;
        spec.models = 2;
        spec.reliefMap = SmallImage();
        spec.attached = true;
        spec.grassPresent = true;
        spec.physicsActors = 1;
        spec.weather = &weather;
        spec.effects = 1;
        spec.net = true;
        spec.properties = true;
        return spec;
    }

    TempFolder folder;
};

TEST_F(LevelFileTest, EffectsSectionFollowsTheVersion)
{
    struct Case
    {
        uint32_t version;
        // -1 asks for no effects, which a file can state from version 56 on by a presence byte of
        // 0. At 55 the section has no such byte, so -1 is not tried there.
        int32_t effects;
        bool managerExpected;
        int32_t effectsExpected;
    };
    const Case cases[] = {
        {54, -1, false, 0}, // no effects section at all
        {55, 1, true, 1},   // the section without a presence byte
        {56, -1, false, 0}, // presence byte 0: the manager is not even created
        {56, 1, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        CEffectManager::DestroyInstance();
        SLevelSpec spec;
        spec.effects = c.effects;
        SLoadedLevel level;
        // The writer uses the manager; it is destroyed again before the load.
        const std::vector<uint8_t> body = LevelBytes(spec, c.version);
        CEffectManager::DestroyInstance();
        ASSERT_TRUE(SaveLevelFile(Path(), body, c.version));
        level.ok = LoadLevelFile(Path(), level.terrain, level.weather, level.net, level.properties);
        EXPECT_TRUE(level.ok);
        EXPECT_NE(level.terrain, nullptr);
        ASSERT_EQ(CEffectManager::PeekInstance() != nullptr, c.managerExpected);
        if (c.managerExpected)
        {
            EXPECT_EQ(CEffectManager::PeekInstance()->GetEffects().GetCount(), c.effectsExpected);
        }
    }
}

TEST_F(LevelFileTest, TerrainGatesFollowTheVersion)
{
    const std::vector<uint8_t> image = SmallImage();
    ASSERT_FALSE(image.empty());
    struct Case
    {
        const char* name;
        uint32_t version;
        bool relief;
        bool grassPresent; // from 258
        bool attached;
        bool expectRelief;
        bool expectGrass;
        bool expectAttached;
    };
    // The versions come in pairs on either side of a format change: 502 and 503, 67 and 68, 257
    // and 258, 4 and 5. At 257 the grass is in the file whatever grassPresent says, so it is
    // expected although the flag is false; at 258 the byte 0 leaves it out.
    const Case cases[] = {
        {"502: dropped floats and obsolete block", 502, true, true, true, true, true, true},
        {"503: neither", 503, true, true, true, true, true, true},
        {"67: no relief map", 67, true, false, true, false, false, true},
        {"68: relief map", 68, true, false, true, true, false, true},
        {"257: grass without byte", 257, false, false, false, false, true, false},
        {"258: grass byte 0", 258, false, false, false, false, false, false},
        {"4: no attached model", 4, false, false, true, false, false, false},
        {"5: attached model byte", 5, false, false, true, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SLevelSpec spec;
        if (c.relief)
            spec.reliefMap = image;
        spec.grassPresent = c.grassPresent;
        spec.attached = c.attached;
        spec.effects = -1;
        SLoadedLevel level;
        WriteAndLoad(spec, c.version, level);
        ASSERT_TRUE(level.ok) << (LevelLogLines().empty() ? "" : LevelLogLines().back());
        ASSERT_NE(level.terrain, nullptr);
        // The model count, the box and the type table are the same for each version. One byte too
        // many or too few at a gate would shift whatever is read after it.
        EXPECT_EQ(level.terrain->GetModelCount(), 2);
        EXPECT_EQ(level.terrain->GetBoxMin(), D3DXVECTOR3(-1000.0f, -2000.0f, -100.0f));
        EXPECT_EQ(level.terrain->GetBoxMax(), D3DXVECTOR3(1000.0f, 2000.0f, 300.0f));
        EXPECT_EQ(level.terrain->GetHeightMapTexture() != nullptr, c.expectRelief);
        EXPECT_EQ(level.terrain->GetGrass().Elements.GetCount(), c.expectGrass ? 1 : 0);
        EXPECT_EQ(level.terrain->GetAttachedModel() != nullptr, c.expectAttached);
        EXPECT_EQ(level.terrain->GetTerrainTypeTable().GetCount(), 2);
        ASSERT_NE(level.terrain->GetOctree(), nullptr);
    }
}

TEST_F(LevelFileTest, GrassBlockKeepsItsCellsAndPositions)
{
    struct Case
    {
        uint32_t version;
        float scale1; // the second cell's scale as loaded
    };
    // Up to 237 a cell carries density only and keeps the size factor 1.
    for (const Case& c : {Case{237, 1.0f}, Case{238, 2.0f}, Case{C2Archive::CurrentVersion, 2.0f}})
    {
        SCOPED_TRACE(c.version);
        SLevelSpec spec;
        spec.grassPresent = true;
        spec.grassBlock = true;
        spec.effects = -1;
        SLoadedLevel level;
        WriteAndLoad(spec, c.version, level);
        ASSERT_TRUE(level.ok);
        CGrass& grass = level.terrain->GetGrass();
        ASSERT_EQ(grass.Elements.GetCount(), 1);
        EXPECT_TRUE(grass.Enabled);
        const CGrass::SGrassElement& element = *grass.Elements[0];
        EXPECT_EQ(element.DensityMap.Width, 2);
        EXPECT_EQ(element.DensityMap.Height, 1);
        ASSERT_NE(element.DensityMap.Cells, nullptr);
        EXPECT_EQ(element.DensityMap.Cells[1].density, 1.0f);
        EXPECT_EQ(element.DensityMap.Cells[1].scale, c.scale1);
        ASSERT_EQ(element.Positions.GetCount(), 3);
        EXPECT_EQ(element.Positions[1], D3DXVECTOR2(0.5f, -0.5f));
        EXPECT_EQ(element.HalfTileSize, 500.0f);
        ASSERT_NE(element.Model, nullptr);
        EXPECT_EQ(element.Model->GetRenderFlag(), 0);

        // The block stores what it read.
        C2Archive once, twice;
        // Both archives need the case's version before Serialize, since the cell layout depends on
        // it. The grass goes into once, from there into back and on into twice; equal bytes mean
        // that nothing read from the first store is lost or changed in the second.
        once.SetVersion(c.version);
        twice.SetVersion(c.version);
        grass.Serialize(once);
        once.RewindForLoad();
        CGrass back;
        ASSERT_TRUE(back.Serialize(once));
        back.Serialize(twice);
        uint8_t *a = nullptr, *b = nullptr;
        uint32_t na = 0, nb = 0;
        once.GetBuffer(&a, &na);
        twice.GetBuffer(&b, &nb);
        EXPECT_EQ(std::vector<uint8_t>(a, a + na), std::vector<uint8_t>(b, b + nb));
    }
}

TEST_F(LevelFileTest, RefusedHeaderGivesFourNulls)
{
    SLevelSpec spec;
    // The version is the current one, so the header text alone makes the load fail. With net and
    // properties in the spec, the file still holds parts that must not be handed out.
    spec.header = u"Sorelith 2 Terrain Format";
    spec.weather = nullptr;
    spec.net = true;
    spec.properties = true;
    SLoadedLevel level;
    WriteAndLoad(spec, C2Archive::CurrentVersion, level);
    EXPECT_FALSE(level.ok);
    EXPECT_TRUE(level.AllNull());
    EXPECT_EQ(GetGlobalTerrain(), nullptr);
    ASSERT_EQ(LevelLogLines().size(), 1u);
    EXPECT_NE(LevelLogLines()[0].find(": header at byte "), std::string::npos) << LevelLogLines()[0];
}

TEST_F(LevelFileTest, HugeCountsAreRefusedBeforeAllocating)
{
    struct Case
    {
        const char* name;
        void (*forge)(SLevelSpec&);
        const char* section;
    };
    const Case cases[] = {
        {"model count", [](SLevelSpec& s) { s.forgedModelCount = 0x7FFFFFFF; }, "terrain"},
        {"image length",
         [](SLevelSpec& s) {
             s.reliefMap = {1, 2, 3};
             s.forgedReliefLength = 0xFFFFFFFFll;
         },
         "terrain.image[2]"},
        {"grass cells",
         [](SLevelSpec& s) {
             s.grassPresent = true;
             // 65536 x 65536 is 2^32, which is 0 in 32 bits: a product taken in that width would
             // look like an empty map and pass.
             s.grass.width = 65536;
             s.grass.height = 65536;
         },
         "grass.element[0]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LevelLogLines().clear();
        SLevelSpec spec;
        spec.effects = -1;
        c.forge(spec);
        SLoadedLevel level;
        WriteAndLoad(spec, C2Archive::CurrentVersion, level);
        EXPECT_FALSE(level.ok);
        EXPECT_TRUE(level.AllNull());
        ASSERT_EQ(LevelLogLines().size(), 1u);
        // The name is matched between ": " and " at byte", so a failure in terrain.image[2] is not
        // taken for one in terrain.
        EXPECT_NE(LevelLogLines()[0].find(std::string(": ") + c.section + " at byte"), std::string::npos)
            << LevelLogLines()[0];
    }
}

TEST_F(LevelFileTest, OnlyTheTerrainOutDeletesTheOtherParts)
{
    C2WeatherSystem weather;
    SLevelSpec spec;
    spec.weather = &weather;
    spec.net = true;
    spec.properties = true;
    spec.effects = -1;
    ASSERT_TRUE(SaveLevelFile(Path(), LevelBytes(spec, C2Archive::CurrentVersion), C2Archive::CurrentVersion));
    C2Terrain* terrain = nullptr;
    // The weather system, net and properties the file held are deleted (ASan finds a leak otherwise).
    ASSERT_TRUE(LoadLevelFile(Path(), terrain, nullptr, nullptr, nullptr));
    ASSERT_NE(terrain, nullptr);
    // A loaded terrain becomes the global one, and deleting it clears the global pointer again, so
    // no dangling pointer stays behind.
    EXPECT_EQ(GetGlobalTerrain(), terrain);
    delete terrain;
    EXPECT_EQ(GetGlobalTerrain(), nullptr);
}

TEST_F(LevelFileTest, LevelFolderIsThePathsFolder)
{
    struct Case
    {
        const char16_t* path;
        const char16_t* folder;
    };
    // The folder is set even though the load fails, and it keeps its closing backslash. The bare
    // name comes second, so its empty result also shows that the folder of the first path was
    // replaced.
    for (const Case& c : {Case{u"Terrains\\x\\a.QZT", u"Terrains\\x\\"}, Case{u"a.QZT", u""}})
    {
        C2Terrain* terrain = nullptr;
        EXPECT_FALSE(LoadLevelFile(C2String(c.path), terrain, nullptr, nullptr, nullptr)); // no such file
        EXPECT_EQ(terrain, nullptr);
        EXPECT_TRUE(GetLevelFolder() == C2String(c.folder));
    }
}

namespace
{
struct SDirectoryProbe
{
    C2String otherThread;
    std::u16string otherProcess;
    C2String loadingThread;
    int32_t calls = 0;
};
// The hook takes no arguments, so the probe reaches it through this pointer. It has to be set for
// as long as the hook is installed, because ProbeLevelDirectories follows it without a check.
SDirectoryProbe* g_pLevelDirectoryProbe = nullptr;

void ProbeLevelDirectories()
{
    SDirectoryProbe& probe = *g_pLevelDirectoryProbe;
    // Counts each call but records on the first only: calls is 0 there, and later calls find a
    // value above 0.
    if (probe.calls++ > 0)
        return;
    probe.loadingThread = GetThreadDirectory();
    std::thread other([&probe] {
        probe.otherThread = GetThreadDirectory();
        probe.otherProcess = platform::GetWorkingDirectory();
    });
    // Joining keeps probe valid for the lambda, holds the load at this step while the other thread
    // looks, and makes that thread's results visible afterwards.
    other.join();
}
} // namespace

TEST_F(LevelFileTest, LoadChangesOnlyTheLoadingThreadsDirectory)
{
    SLevelSpec spec;
    spec.effects = -1;
    ASSERT_TRUE(SaveLevelFile(Path(), LevelBytes(spec, C2Archive::CurrentVersion), C2Archive::CurrentVersion));
    C2String before;
    std::u16string processBefore;
    // The starting values are read in a thread of their own, as the probe does later, so two fresh
    // threads are compared. The loading thread has to be back at the same directory after the
    // load.
    std::thread([&] {
        before = GetThreadDirectory();
        processBefore = platform::GetWorkingDirectory();
    }).join();

    SDirectoryProbe probe;
    g_pLevelDirectoryProbe = &probe;
    SetTerrainLoadStepHook(&ProbeLevelDirectories);
    SLoadedLevel level;
    level.ok = LoadLevelFile(Path(), level.terrain, level.weather, level.net, level.properties);
    // Taken down before the assertions: a failed ASSERT returns at once, and the hook would be
    // left with a pointer to a probe that is gone.
    SetTerrainLoadStepHook(nullptr);
    g_pLevelDirectoryProbe = nullptr;

    ASSERT_TRUE(level.ok);
    ASSERT_GT(probe.calls, 0);
    EXPECT_TRUE(probe.otherThread == before);
    EXPECT_EQ(probe.otherProcess, processBefore);
    EXPECT_GE(probe.loadingThread.Find(u"x\\"), 0); // the level's folder on the loading thread
    EXPECT_TRUE(GetThreadDirectory() == before);
}

TEST_F(LevelFileTest, GoldenEmptyLevel)
{
    {
        C2LevelFile file(Path(), false, 1);
        ASSERT_TRUE(file.Store());
    }
    C2Archive expected;
    // The body is spelled out value by value instead of coming from LevelBytes, so a layout change
    // made alike in store and load is still caught here.
    expected.WriteString(C2String(C2LevelFile::kHeaderText));
    for (uint8_t b : {0, 0, 1})
        expected.WriteInt8(b);
    expected.WriteInt32(0); // the effect count
    for (uint8_t b : {0, 0})
        expected.WriteInt8(b);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    expected.GetBuffer(&data, &size);
    const std::vector<uint8_t> file = FileBytes(folder, "Terrains/x/a.QZT");
    ASSERT_EQ(file.size(), C2Archive::kMemoryImageHeaderSize + size);
    EXPECT_EQ(file[C2Archive::kHeaderSize], 0); // uncompressed
    for (uint32_t i = 0; i < size; ++i)
        EXPECT_EQ(file[C2Archive::kMemoryImageHeaderSize + i], data[i]) << "byte " << i;
}

// Store (the tests' writer, log A), load (log B), store again (log C): the logs agree entry by entry and
// the two stores byte by byte; a difference names the first section whose offsets differ.
TEST_F(LevelFileTest, CompositeLevelKeepsItsSections)
{
    C2WeatherSystem weather;
    const SLevelSpec spec = CompositeSpec(weather);
    C2ArchiveSectionLog logA, logB, logC;
    const std::vector<uint8_t> body = LevelBytes(spec, C2Archive::CurrentVersion, &logA);
    ASSERT_TRUE(SaveLevelFile(Path(), body, C2Archive::CurrentVersion));

    C2LevelFile loaded(Path(), true, 1, &logB);
    ASSERT_TRUE(loaded.IsLoaded()) << loaded.GetError();
    SLoadedLevel parts;
    loaded.TakeTerrain(parts.terrain);
    loaded.TakeWeatherSystem(parts.weather);
    loaded.TakeQuadNet(parts.net);
    loaded.TakeLevelPropertyContainer(parts.properties);
    ASSERT_NE(parts.terrain, nullptr);
    EXPECT_NE(parts.terrain->GetHeightMapTexture(), nullptr);
    EXPECT_EQ(parts.terrain->GetTerrainTypeTable().GetCount(), 2);
    EXPECT_NE(parts.terrain->GetPhysicsObject(), nullptr);
    ASSERT_NE(parts.weather, nullptr);
    ASSERT_NE(parts.net, nullptr);
    ASSERT_NE(parts.properties, nullptr);
    EXPECT_EQ(parts.properties->GetObstacleCount(1), 1);
    EXPECT_EQ(CEffectManager::GetInstance()->GetEffects().GetCount(), 1);

    {
        C2LevelFile stored(Path(u"Terrains\\x\\b.QZT"), false, 1);
        stored.GetArchive().SetSectionLog(&logC);
        // The file only borrows the parts: the holder still deletes them after stored is gone.
        // Effects are not handed over because they come from the effect manager, which the load
        // above filled.
        stored.SetTerrain(parts.terrain);
        stored.SetWeatherSystem(parts.weather);
        stored.SetQuadNet(parts.net);
        stored.SetLevelPropertyContainer(parts.properties);
        ASSERT_TRUE(stored.Store());
    }
    const auto firstDifference = [](const C2ArchiveSectionLog& x, const C2ArchiveSectionLog& y) {
        const size_t i = C2ArchiveSectionLog::FirstDifference(x, y);
        if (i == C2ArchiveSectionLog::kNoSection)
            return std::string();
        // When x ends first, i equals its count and has no entry, so the last one is named, with
        // the range 0..0. An empty x would make i - 1 wrap, which the count check on logA below
        // rules out.
        const size_t j = i < x.GetCount() ? i : i - 1;
        return x.Describe(j) + " (" + std::to_string(i < x.GetCount() ? x.GetEntries()[i].start : 0) + ".." +
               std::to_string(i < x.GetCount() ? x.GetEntries()[i].end : 0) + ")";
    };
    ASSERT_GT(logA.GetCount(), 10u);
    EXPECT_EQ(firstDifference(logA, logB), "");
    EXPECT_EQ(firstDifference(logA, logC), "");
    EXPECT_EQ(FileBytes(folder, "Terrains/x/a.QZT"), FileBytes(folder, "Terrains/x/b.QZT"));
}

// The composite file cut 1 byte into each logged section, and 1 byte short of its end: the load fails with
// four nulls, no global terrain and no level effect, and names that section or one inside it.
TEST_F(LevelFileTest, CutFilesFailInTheirSection)
{
    C2WeatherSystem weather;
    const SLevelSpec spec = CompositeSpec(weather);
    C2ArchiveSectionLog log;
    const std::vector<uint8_t> body = LevelBytes(spec, C2Archive::CurrentVersion, &log);
    const std::vector<S2ArchiveSection>& entries = log.GetEntries();
    int32_t cuts = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // The names of the section and of every section inside it, and of the section holding it, whose count
        // of such sections may refuse the cut file before this one begins.
        std::set<std::string> names;
        // Depth gives the nesting. For entries of depth 0, 1, 2, 1 and i = 1 this takes entries 1
        // and 2 and stops at 3, the next section of the same depth.
        for (size_t j = i; j < entries.size() && (j == i || entries[j].depth > entries[i].depth); ++j)
            names.insert(log.Describe(j));
        // Goes back to the nearest earlier entry of smaller depth; with depths 0, 1, 2, 1 and i =
        // 3 that is entry 0. Testing j before lowering it lets the unsigned index reach 0 without
        // wrapping.
        for (size_t j = i; j-- > 0;)
            if (entries[j].depth < entries[i].depth)
            {
                names.insert(log.Describe(j));
                break;
            }
        for (const uint32_t cut : {entries[i].start + 1, entries[i].end - 1})
        {
            // A cut has to fall strictly inside the section. One from 10 to 13 is cut at 11 and
            // 12; one from 10 to 11 gives 11 and 10 and is skipped both times. An empty section at
            // 0 makes end - 1 wrap to a huge value, which the second test drops.
            if (cut <= entries[i].start || cut >= entries[i].end)
                continue;
            SCOPED_TRACE(log.Describe(i) + " cut at " + std::to_string(cut));
            LevelLogLines().clear();
            ASSERT_TRUE(SaveLevelFile(Path(), std::vector<uint8_t>(body.begin(), body.begin() + cut),
                                      C2Archive::CurrentVersion));
            SLoadedLevel level;
            level.ok = LoadLevelFile(Path(), level.terrain, level.weather, level.net, level.properties);
            ++cuts;
            EXPECT_FALSE(level.ok);
            EXPECT_TRUE(level.AllNull());
            EXPECT_EQ(GetGlobalTerrain(), nullptr);
            // Peeked, since there may be no manager at all; one that exists has to be empty, even
            // when the cut came after its effects were read.
            if (CEffectManager* effects = CEffectManager::PeekInstance())
            {
                EXPECT_EQ(effects->GetEffects().GetCount(), 0);
            }
            ASSERT_EQ(LevelLogLines().size(), 1u);
            const std::string& line = LevelLogLines()[0];
            const size_t at = line.find(" at byte ");
            const size_t from = line.find(".QZT: ");
            ASSERT_TRUE(at != std::string::npos && from != std::string::npos) << line;
            // ".QZT: " is 6 characters long, so the name starts at from + 6. In ".QZT: terrain at
            // byte 9" from is 0 and at is 13, which leaves 7 characters, "terrain".
            const std::string named = line.substr(from + 6, at - from - 6);
            EXPECT_TRUE(names.count(named)) << line;
        }
    }
    // Guards the loop itself: with few or no logged sections the checks above would pass without
    // having run.
    EXPECT_GT(cuts, 20);
}
