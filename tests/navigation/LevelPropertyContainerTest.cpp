/*
 * Checks a level's property container in two ways: what it reads and writes at different archive
 * versions, and what its calls do to obstacles and strictures. For the first, CLevelWriter turns
 * an SLevel into bytes without using the container, Load feeds them in and checks that they are
 * used up, and Store writes the container out for a second pass. For the second, tests add boxes
 * as obstacles to a list chosen by its flag and look them up by index. Where a quad net is used,
 * the container is given a bare pointer, so the net is declared first and outlives it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "NavigationTestSupport.h"
#include "QuadNetBuilder.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "navigation/quadnet/C2Stricture.h"
#include "navigation/regions/C2HidingArea.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/C2Obstacle.h"
#include "navigation/regions/SAmbientSound.h"

namespace
{
// The corners start at (x0, y0) and first run along x, and the first is not repeated at the end.
// Tests rely on that start when they recognise an obstacle by the x of its point 0.
Points Box(float x0, float y0, float x1, float y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A level with the contents the versioned writer below stores.
struct SLevel
{
    struct SObstacle
    {
        int32_t list;
        int32_t flags;
        Points ring; // open; written closed
    };
    std::vector<SObstacle> obstacles;
    std::vector<Points> hidingAreas;
    std::vector<SAmbientSound> sounds;
    float floorHeight = 0.0f;
    D3DXVECTOR2 view{0, 0};
    D3DXVECTOR3 stored0{1, 2, 3};
    int32_t strictures = 0; // each with one node at (7, 8) and no links
};

// The stored form of a level property container at any version, written field
// by field from the format's own description rather than by the container.
class CLevelWriter
{
public:
    // The order of the blocks is the format, and the version checks add or drop a block exactly at
    // its version. A new field therefore needs a check of its own; moving an old one would stop
    // describing stored levels. The buffer is cleared first, so a writer can be used again.
    std::vector<uint8_t> Write(const SLevel& level, uint32_t v)
    {
        m_Out.clear();
        // This int is read and ignored; it is 0 here and 2 in the version-62 test below.
        if (v < 469)
            I32(0);
        if (v < 488)
        {
            I32(static_cast<int32_t>(level.obstacles.size()));
            for (const auto& o : level.obstacles)
                Obstacle(o, v);
        }
        else
        {
            // The lists are written in rising order, each as key, count and obstacles. SampleLevel
            // gives 2 lists, then 1, 1 with one obstacle, then 2, 2 with two.
            std::vector<int32_t> keys;
            for (const auto& o : level.obstacles)
                if (std::find(keys.begin(), keys.end(), o.list) == keys.end())
                    keys.push_back(o.list);
            std::sort(keys.begin(), keys.end());
            I32(static_cast<int32_t>(keys.size()));
            for (int32_t key : keys)
            {
                I32(key);
                I32(static_cast<int32_t>(std::count_if(level.obstacles.begin(), level.obstacles.end(),
                                                       [&](const auto& o) { return o.list == key; })));
                for (const auto& o : level.obstacles)
                    if (o.list == key)
                        Obstacle(o, v);
            }
        }
        if (v >= 633)
        {
            I32(1); // one point map entry
            U8(0), I32(12), I32(1), I32(0), I32(0);
            I32(level.strictures);
            for (int32_t s = 0; s < level.strictures; ++s)
                I32(1), I32(0), I32(0), F32(7), F32(8);
        }
        if (v >= 475)
        {
            I32(static_cast<int32_t>(level.hidingAreas.size()));
            for (const Points& area : level.hidingAreas)
            {
                I32(static_cast<int32_t>(area.size()));
                for (const D3DXVECTOR2& p : area)
                    F32(p.x), F32(p.y);
                F32(0), F32(0), F32(0), F32(0);
            }
        }
        if (v < 470)
            I32(12345);
        if (v >= 69)
        {
            F32(level.stored0.x), F32(level.stored0.y), F32(level.stored0.z);
            for (int32_t i = 0; i < 9; ++i)
                F32(static_cast<float>(i));
        }
        if (v >= 298)
        {
            I32(static_cast<int32_t>(level.sounds.size()));
            for (const SAmbientSound& s : level.sounds)
            {
                I32(static_cast<int32_t>(s.m_nSoundHash));
                F32(s.m_vPosition.x), F32(s.m_vPosition.y), F32(s.m_fMinDistance), F32(s.m_fMaxDistance);
                // Fields are added inside the sound's own record, so a wrong version check shifts
                // whatever follows. A sound from an archive too old for a field keeps the default:
                // volume 1, height offset 0, first delay and minimum interval -1.
                if (v >= 574)
                    F32(s.m_fVolume);
                if (v >= 626)
                    U8(s.m_bMusicZone ? 1 : 0), F32(s.m_fMinInterval), F32(s.m_fMaxInterval);
                if (v >= 661)
                    F32(s.m_fHeightOffset);
                if (v >= 715)
                    F32(s.m_fFirstDelay);
            }
        }
        if (v >= 448)
            F32(level.floorHeight);
        if (v >= 502)
            F32(level.view.x), F32(level.view.y);
        return m_Out;
    }

private:
    void Obstacle(const SLevel::SObstacle& o, uint32_t v)
    {
        if (v >= 482)
            U8(0);
        // The count includes the closing point. The index wraps by the ring's size, so point 4 of
        // a box is point 0 again; a ring needs at least one point for that.
        I32(static_cast<int32_t>(o.ring.size() + 1));
        for (size_t i = 0; i <= o.ring.size(); ++i)
            F32(o.ring[i % o.ring.size()].x), F32(o.ring[i % o.ring.size()].y);
        I32(o.flags);
        F32(0), F32(0), F32(0), F32(0);
        if (v >= 520)
            I32(0), U8(0), U8(0); // empty name in string mode 1
        if (v >= 535)
            U8(0);
        if (v >= 615)
            I32(0);
        if (v >= 653)
            I32(0);
    }
    // Appends the value as it lies in memory, with no padding between fields, so the stored byte
    // order is the machine's own.
    void Raw(const void* p, size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        m_Out.insert(m_Out.end(), b, b + n);
    }
    void I32(int32_t v) { Raw(&v, 4); }
    void F32(float v) { Raw(&v, 4); }
    void U8(uint8_t v) { Raw(&v, 1); }

    std::vector<uint8_t> m_Out;
};

// True needs three things: no read past the end, no bytes left over and no error text. The
// left-over test catches a reader that skips a field of the version, which the values alone might
// not show. The version has to be set before Serialize, which picks its fields by it.
bool Load(C2LevelPropertyContainer& container, const std::vector<uint8_t>& bytes, uint32_t version)
{
    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    archive.SetVersion(version);
    container.Serialize(archive);
    return !archive.HasOverrun() && archive.GetRemaining() == 0 && container.GetLoadError() == nullptr;
}

std::vector<uint8_t> Store(C2LevelPropertyContainer& container, uint32_t version)
{
    return StoredBytes(container, version);
}

SLevel SampleLevel()
{
    SLevel level;
    // Three obstacles, two lists: the third has flags 4 but sits in list 2, so list 4 must stay
    // empty. The values below differ from the defaults, for example volume 0.5 against 1, so that
    // a field left unread shows.
    level.obstacles = {{1, 1, Box(0, 0, 10, 10)}, {2, 2, Box(20, 20, 30, 30)}, {2, 4, Box(40, 0, 50, 10)}};
    level.hidingAreas = {{{0, 0}, {5, 0}, {0, 5}}};
    SAmbientSound sound;
    sound.m_nSoundHash = 777;
    sound.m_fVolume = 0.5f;
    sound.m_bMusicZone = true;
    sound.m_fMinInterval = 2.0f;
    sound.m_fMaxInterval = 5.0f;
    sound.m_fHeightOffset = 3.0f;
    sound.m_fFirstDelay = 1.5f;
    level.sounds = {sound};
    level.floorHeight = 12.5f;
    level.view = {0, 1};
    level.strictures = 2;
    return level;
}
} // namespace

TEST(LevelPropertyArchive, VersionGates)
{
    const SLevel level = SampleLevel();
    struct Case
    {
        uint32_t version;
        int32_t list1, list2, list4; // obstacle counts per list
        int32_t flagsOfSecond;       // flags of list 1's second obstacle, or of list 2's first
        int32_t hidingAreas;
        int32_t strictures;
        float volume, heightOffset, firstDelay, minInterval;
        float floorHeight;
        D3DXVECTOR2 view;
    };
    // Several versions sit right at a change or just before it: 487 puts 3 obstacles in list 1,
    // 488 splits them 1 and 2; 447 leaves the floor height at 0, 468 gives 12.5.
    const Case cases[] = {
        {297, 3, 0, 0, 2, 0, 0, 1.0f, 0.0f, -1.0f, -1.0f, 0.0f, {-1, 0}},
        {447, 3, 0, 0, 2, 0, 0, 1.0f, 0.0f, -1.0f, -1.0f, 0.0f, {-1, 0}},
        {468, 3, 0, 0, 2, 0, 0, 1.0f, 0.0f, -1.0f, -1.0f, 12.5f, {-1, 0}},
        {469, 3, 0, 0, 2, 0, 0, 1.0f, 0.0f, -1.0f, -1.0f, 12.5f, {-1, 0}},
        {487, 3, 0, 0, 2, 1, 0, 1.0f, 0.0f, -1.0f, -1.0f, 12.5f, {-1, 0}},
        {488, 1, 2, 0, 2, 1, 0, 1.0f, 0.0f, -1.0f, -1.0f, 12.5f, {-1, 0}},
        {502, 1, 2, 0, 2, 1, 0, 1.0f, 0.0f, -1.0f, -1.0f, 12.5f, {0, 1}},
        {574, 1, 2, 0, 2, 1, 0, 0.5f, 0.0f, -1.0f, -1.0f, 12.5f, {0, 1}},
        {633, 1, 2, 0, 2, 1, 2, 0.5f, 0.0f, -1.0f, 2.0f, 12.5f, {0, 1}},
        {661, 1, 2, 0, 2, 1, 2, 0.5f, 3.0f, -1.0f, 2.0f, 12.5f, {0, 1}},
        {721, 1, 2, 0, 2, 1, 2, 0.5f, 3.0f, 1.5f, 2.0f, 12.5f, {0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        CLevelWriter writer;
        C2LevelPropertyContainer container;
        ASSERT_TRUE(Load(container, writer.Write(level, c.version), c.version)) << container.GetLoadError();
        EXPECT_EQ(container.GetObstacleCount(1), c.list1);
        EXPECT_EQ(container.GetObstacleCount(2), c.list2);
        EXPECT_EQ(container.GetObstacleCount(4), c.list4);
        const C2Obstacle* second = c.list2 > 0 ? container.GetObstacle(1, 2) : container.GetObstacle(2, 1);
        ASSERT_NE(second, nullptr);
        // Before 488 every obstacle goes to list 1 and takes its flag; from 488 on the archive names the lists.
        EXPECT_EQ(second->m_nFlags, c.list2 > 0 ? 2 : 1);
        EXPECT_EQ(container.GetHidingAreaCount(), c.version >= 475 ? 1 : 0);
        EXPECT_EQ(container.GetStrictureCount(), c.strictures);
        if (c.version >= 298)
        {
            ASSERT_EQ(container.GetAmbientSoundCount(), 1);
            const SAmbientSound* sound = container.GetAmbientSound(0);
            EXPECT_EQ(sound->m_nSoundHash, 777u);
            EXPECT_FLOAT_EQ(sound->m_fVolume, c.volume);
            EXPECT_FLOAT_EQ(sound->m_fHeightOffset, c.heightOffset);
            EXPECT_FLOAT_EQ(sound->m_fFirstDelay, c.firstDelay);
            EXPECT_FLOAT_EQ(sound->m_fMinInterval, c.version >= 626 ? 2.0f : -1.0f);
        }
        else
        {
            EXPECT_EQ(container.GetAmbientSoundCount(), 0);
        }
        EXPECT_FLOAT_EQ(container.m_fCameraFloorHeight, c.floorHeight);
        EXPECT_EQ(container.m_vViewDirection, c.view);
        EXPECT_EQ(container.m_vStored0, D3DXVECTOR3(1, 2, 3));
        EXPECT_EQ(container.GetPointLinks(SQuadNetPointIndex(0, 12)) != nullptr, c.version >= 633);

        // The container's own store at the version reads back the same.
        C2LevelPropertyContainer again;
        // The container's own writer runs at the old version here. Load wants the bytes used up,
        // so a version check that differs between its writing and its reading fails even if the
        // counts match.
        ASSERT_TRUE(Load(again, Store(container, c.version), c.version)) << again.GetLoadError();
        EXPECT_EQ(again.GetObstacleCount(1), c.list1);
        EXPECT_EQ(again.GetObstacleCount(2), c.list2);
        EXPECT_EQ(again.GetHidingAreaCount(), container.GetHidingAreaCount());
        EXPECT_EQ(again.GetStrictureCount(), c.strictures);
        EXPECT_EQ(again.m_vViewDirection, c.view);
    }
}

TEST(LevelPropertyArchive, BeforeListsTheListOfFlagOneIsMadeEvenWhenEmpty)
{
    const SLevel empty;
    for (uint32_t version : {487u, 488u})
    {
        SCOPED_TRACE(version);
        CLevelWriter writer;
        C2LevelPropertyContainer container;
        ASSERT_TRUE(Load(container, writer.Write(empty, version), version));
        // Before 488 the single list is the list of flag 1; from 488 on the archive names the lists.
        const bool listed = version < 488;
        EXPECT_EQ(container.GetObstacleList(1) != nullptr, listed);
        EXPECT_EQ(container.GetObstacleCount(1), 0);
        // Storing at the current version uses the listed form, so the empty list made by the old
        // load shows up as three ints: 1 list, flag 1, 0 obstacles. The load at 488 found no lists
        // and stores a list count of 0.
        const std::vector<uint8_t> bytes = Store(container, C2Archive::CurrentVersion);
        ASSERT_GE(bytes.size(), 12u);
        const std::vector<int32_t> expected = listed ? std::vector<int32_t>{1, 1, 0} : std::vector<int32_t>{0};
        for (size_t i = 0; i < expected.size(); ++i)
        {
            int32_t value = 0;
            std::memcpy(&value, &bytes[4 * i], 4);
            EXPECT_EQ(value, expected[i]) << "int " << i;
        }
    }
}

// The single obstacle list of a version-62 file, written byte by byte: an obstacle whose flags are not 1
// lands in list 1 and takes flag 1 with the box of its ring, so that storing it (always in the listed form,
// which sets each obstacle's flags to its list's) and loading it back gives the same bytes again. The
// first row is the form a fuzzer found: an empty ring, flags 0x460000 and a box its ring does not give.
TEST(LevelPropertyArchive, ObstaclesBeforeListsTakeTheFlagOfTheirList)
{
    struct Case
    {
        Points ring; // closed as stored
        int32_t flags;
        float box[4];
        D3DXVECTOR2 boxMin, boxMax; // after loading
    };
    // The second row is stored with flags 4 and a box from -1 to 99; after loading it has flag 1
    // and the box (0, 0) to (10, 5) of its points. An empty ring gives a box of zeros in spite of
    // the stored 8192.
    const Case cases[] = {
        {{}, 0x460000, {0, 0, 0, 8192}, {0, 0}, {0, 0}},
        {{{0, 0}, {10, 0}, {10, 5}, {0, 0}}, 4, {-1, -1, 99, 99}, {0, 0}, {10, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        std::vector<uint8_t> bytes;
        auto put = [&bytes](const void* p, size_t n) {
            const auto* b = static_cast<const uint8_t*>(p);
            bytes.insert(bytes.end(), b, b + n);
        };
        // The two ignored ints are not 0, so a reader that took them for counts would go wrong.
        const int32_t unused = 2, count = 1, points = static_cast<int32_t>(c.ring.size()), interim = 7;
        put(&unused, 4); // before 469: an ignored int
        put(&count, 4);  // before 488: one obstacle count, no lists
        put(&points, 4); // before 482: no inverted byte
        for (const D3DXVECTOR2& p : c.ring)
            put(&p.x, 4), put(&p.y, 4);
        put(&c.flags, 4);
        put(c.box, 16);
        put(&interim, 4); // before 470: an ignored int; before 69 nothing follows
        // Three leading ints, the flags, the box of 16 bytes and the last int make 12 + 4 + 16 + 4
        // = 36, and a point takes 8. Row two, with four points, has 68 bytes.
        ASSERT_EQ(bytes.size(), 36u + 8u * c.ring.size());

        C2LevelPropertyContainer container;
        ASSERT_TRUE(Load(container, bytes, 62)) << container.GetLoadError();
        ASSERT_EQ(container.GetObstacleLists().GetCount(), 1);
        ASSERT_EQ(container.GetObstacleCount(1), 1);
        const C2Obstacle* obstacle = container.GetObstacle(0, 1);
        EXPECT_EQ(obstacle->m_nFlags, 1);
        EXPECT_EQ(obstacle->GetPointCount(), points);
        EXPECT_EQ(obstacle->m_vBoxMin, c.boxMin);
        EXPECT_EQ(obstacle->m_vBoxMax, c.boxMax);

        const std::vector<uint8_t> first = Store(container, C2Archive::CurrentVersion);
        C2LevelPropertyContainer again;
        ASSERT_TRUE(Load(again, first, C2Archive::CurrentVersion)) << again.GetLoadError();
        const std::vector<uint8_t> second = Store(again, C2Archive::CurrentVersion);
        ASSERT_EQ(first.size(), second.size());
        for (size_t i = 0; i < first.size(); ++i)
            EXPECT_EQ(first[i], second[i]) << "byte " << i;
    }
}

TEST(LevelPropertyArchive, RefusesCutForgedAndNewerData)
{
    CLevelWriter writer;
    const std::vector<uint8_t> good = writer.Write(SampleLevel(), 721);
    C2LevelPropertyContainer container;
    ASSERT_TRUE(Load(container, good, 721));
    // The container is used again after a good load, so zero counts and the view (-1, 0) show that
    // a failed load also clears what was there. Steps of 7 make the cuts fall inside fields as
    // well as between them; cut 0 is an empty file.
    for (size_t cut = 0; cut < good.size(); cut += 7)
    {
        EXPECT_FALSE(Load(container, std::vector<uint8_t>(good.begin(), good.begin() + cut), 721)) << cut;
        EXPECT_EQ(container.GetObstacleCount(1), 0);
        EXPECT_EQ(container.GetHidingAreaCount(), 0);
        EXPECT_EQ(container.m_vViewDirection, D3DXVECTOR2(-1, 0));
    }
    EXPECT_FALSE(Load(container, good, 722));
    EXPECT_NE(container.GetLoadError(), nullptr);

    // An open obstacle ring is refused, with the reason, and nothing is kept.
    std::vector<uint8_t> open = good;
    const float moved = 99.0f;
    // The first x follows the list count (4 bytes), the first list's key and count (8), the
    // inverted byte (1) and the point count (4), so it is at 17. The closing point keeps x = 0,
    // and 99 against 0 leaves the ring open.
    std::memcpy(&open[4 + 8 + 1 + 4], &moved, 4); // first point's x of the first obstacle
    EXPECT_FALSE(Load(container, open, 721));
    EXPECT_NE(container.GetLoadError(), nullptr);
    EXPECT_EQ(container.GetObstacleCount(1), 0);
}

TEST(LevelPropertyContainer, LookupsCheckTheirIndex)
{
    C2LevelPropertyContainer container;
    container.AddObstacle(new C2Obstacle(Ring(Box(0, 0, 10, 10))), 1);
    // A null obstacle is not added, so it takes no index.
    container.AddObstacle(nullptr, 1);
    EXPECT_EQ(container.GetObstacleCount(1), 1);
    EXPECT_EQ(container.GetObstacle(-1, 1), nullptr);
    EXPECT_EQ(container.GetObstacle(1, 1), nullptr);
    EXPECT_NE(container.GetObstacle(0, 1), nullptr);
    EXPECT_EQ(container.GetObstacle(0, 2), nullptr);
    EXPECT_EQ(container.GetObstacleCount(2), 0);
    EXPECT_EQ(container.GetAmbientSound(0), nullptr);
    EXPECT_EQ(container.GetHidingArea(3), nullptr);
    // An index past the end is ignored by these two calls, while RemoveAmbientSound below throws
    // the array's text; callers have to check the index for that one.
    container.SetObstacleActive(5, 1, false);
    container.RemoveObstacle(5, 1, false);
    EXPECT_EQ(container.GetObstacleCount(1), 1);
    try
    {
        container.RemoveAmbientSound(0);
        FAIL() << "no throw";
    }
    catch (const char16_t* text)
    {
        EXPECT_EQ(std::u16string(text), u"A2Array does not contain this index!");
    }
}

TEST(LevelPropertyContainer, FreeWidthSteps)
{
    // The segment runs along +x; its right normal points to -y, so offsets
    // go to y = -w and y = +w.
    const D3DXVECTOR2 a(0, 0), b(100, 0);
    struct Case
    {
        const char* name;
        Points obstacle; // empty for none
        int32_t limit;
        int32_t expected;
    };
    // The result is the last width found free, and the steps get coarser further out: hits at 75,
    // 325, 625 and 1275 give 50, 275, 525 and 1025, gaps of 25, 50, 100 and 250. With no hit the
    // limit itself comes back. -1 means that the segment itself is crossed, unlike 0, where just
    // the sides are narrow.
    const Case cases[] = {
        {"nothing, limit 30", {}, 30, 30},
        {"limit 0", {}, 0, 0},
        {"hit at 25", Box(40, 20, 60, 80), 30, 0},
        {"hit at 75", Box(40, 70, 60, 90), 1000, 50},
        {"hit on the other side at 325", Box(40, -330, 60, -290), 2000, 275},
        {"hit at 625", Box(40, 600, 60, 700), 2000, 525},
        {"hit at 1275", Box(40, 1200, 60, 1300), 2000, 1025},
        {"beyond the limit", Box(40, 600, 60, 700), 500, 500},
        {"the segment itself", Box(40, -10, 60, 10), 500, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        C2LevelPropertyContainer container;
        if (!c.obstacle.empty())
            container.AddObstacle(new C2Obstacle(Ring(c.obstacle)), 1);
        EXPECT_EQ(container.GetFreeWidth(&a, &b, c.limit), c.expected);
    }

    C2LevelPropertyContainer container;
    container.AddObstacle(new C2Obstacle(Ring(Box(40, 120, 60, 180))), 1);
    EXPECT_FALSE(container.HasObstacleBeside(&a, &b, 100.0f)); // tests w = 50 only
    EXPECT_TRUE(container.HasObstacleBeside(&a, &b, 160.0f));  // w = 150 hits
    EXPECT_FALSE(container.HasObstacleBeside(&a, &b, 40.0f));
    container.AddObstacle(new C2Obstacle(Ring(Box(40, 120, 60, 180))), 2);
    EXPECT_FALSE(container.SegmentHitsObstacles(&a, &b));
    const D3DXVECTOR2 up(50, 300);
    const D3DXVECTOR2 centre(50, 150);
    EXPECT_TRUE(container.SegmentHitsObstacles(&centre, &up));
    const D3DXVECTOR2 far(5000, 5000);
    EXPECT_FALSE(container.SegmentHitsObstacles(&centre, &up, &far, 10.0f)); // every edge start too far
    EXPECT_FALSE(container.SegmentHitsObstacles(nullptr, &up));
}

TEST(LevelPropertyContainer, SwitchingAndRemovingByName)
{
    CQuadNetBuilder builder;
    // Quad (1, 1) of a net 4 wide is point 1 * 4 + 1 = 5, the one the obstacles cover. Flag 5 is 1
    // for their list plus 4, and switching them off clears the 1 and must leave the 4.
    builder.AddSubNet({0, 0}, {30, 30}, 4, 4).Quad(1, 1).m_nObstacleFlags = 0x05;
    std::unique_ptr<C2QuadNet> net = builder.Build();
    C2LevelPropertyContainer container(net.get());
    const C2String bridgeName(u"Bridge");
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* obstacle = new C2Obstacle(Ring(Box(10.0f * i, 0, 10.0f * i + 5, 5)));
        if (i != 1)
            obstacle->SetName(bridgeName);
        obstacle->m_bSwitchable = true;
        obstacle->m_CoveredPoints.Add(SQuadNetPointIndex(0, 5));
        container.AddObstacle(obstacle, 1);
    }
    const int32_t bridge = static_cast<int32_t>(HashName(u"Bridge"));
    container.SetObstaclesActive(bridge, false);
    EXPECT_EQ(net->GetQuad(SQuadNetPointIndex(0, 5))->m_nObstacleFlags, 0x04);
    EXPECT_FALSE(container.GetObstacle(0, 1)->m_bActive);
    EXPECT_TRUE(container.GetObstacle(1, 1)->m_bActive);
    container.SetObstaclesActive(12345, true); // no such name: nothing
    EXPECT_EQ(net->GetQuad(SQuadNetPointIndex(0, 5))->m_nObstacleFlags, 0x04);

    // Keeping the slots keeps the indices of the others.
    const C2Obstacle* middle = container.GetObstacle(1, 1);
    // True empties the slots instead of closing them up: the count stays 3, slots 0 and 2 are null
    // and the middle obstacle keeps index 1. Code that walks a list must therefore expect null
    // entries.
    container.RemoveObstaclesByName(bridge, true);
    EXPECT_EQ(container.GetObstacleCount(1), 3);
    EXPECT_EQ(container.GetObstacle(0, 1), nullptr);
    EXPECT_EQ(container.GetObstacle(1, 1), middle);
    EXPECT_EQ(container.GetObstacle(2, 1), nullptr);
    container.SetObstaclesActive(bridge, true); // empty slots are skipped
    const D3DXVECTOR2 a(-5, 2), b(40, 2);
    EXPECT_TRUE(container.SegmentHitsObstacles(&a, &b));
    container.MergeObstacleGroup(1);
    EXPECT_EQ(container.GetObstacleCount(1), 3);
}

TEST(LevelPropertyContainer, RemovalRenumbersSubRegions)
{
    C2LevelPropertyContainer container;
    for (int32_t i = 0; i < 4; ++i)
        container.AddObstacle(new C2Obstacle(Ring(Box(20.0f * i, 0, 20.0f * i + 10, 10))), 1);
    C2Obstacle* first = container.GetObstacle(0, 1);
    // Sub-regions are indices into the same list. Removing obstacle 1 drops the entry 1 and lowers
    // 3 to 2, since the obstacle it names moves down one place.
    first->m_SubRegions.Add(1);
    first->m_SubRegions.Add(3);
    container.RemoveObstacle(1, 1, false);
    EXPECT_EQ(container.GetObstacleCount(1), 3);
    ASSERT_EQ(first->m_SubRegions.GetCount(), 1);
    EXPECT_EQ(first->m_SubRegions[0], 2); // still the obstacle at x = 60
    EXPECT_FLOAT_EQ(container.GetObstacle(first->m_SubRegions[0], 1)->GetPoint(0).x, 60.0f);
}

TEST(LevelPropertyContainer, AnEmptiedSlotIsRemovedLikeAnyOther)
{
    C2LevelPropertyContainer container;
    for (int32_t i = 0; i < 3; ++i)
        container.AddObstacle(new C2Obstacle(Ring(Box(20.0f * i, 0, 20.0f * i + 10, 10))), 1);
    const C2Obstacle* last = container.GetObstacle(2, 1);
    container.RemoveObstacle(1, 1, true);
    container.RemoveObstacle(1, 1, true); // already empty: the slot stays
    ASSERT_EQ(container.GetObstacleCount(1), 3);
    EXPECT_EQ(container.GetObstacle(1, 1), nullptr);
    // Without keeping, even a null slot goes, and the last obstacle moves from 2 to 1. Index 2 is
    // past the end from then on.
    container.RemoveObstacle(1, 1, false);
    ASSERT_EQ(container.GetObstacleCount(1), 2);
    EXPECT_EQ(container.GetObstacle(1, 1), last);
    container.RemoveObstacle(2, 1, false); // beyond the list: nothing
    EXPECT_EQ(container.GetObstacleCount(1), 2);
}

TEST(LevelPropertyContainer, MergeObstacleGroup)
{
    C2LevelPropertyContainer container;
    container.AddObstacle(new C2Obstacle(Ring(Box(0, 0, 10, 10))), 1);
    container.AddObstacle(new C2Obstacle(Ring(Box(100, 100, 110, 110))), 1);
    container.AddObstacle(new C2Obstacle(Ring(Box(5, 5, 15, 15))), 1);
    // This box overlaps the third, from 12 to 15, but not the first, so joining has to go on from
    // what was joined before. The box at 100 stands alone and stays, which leaves 2 obstacles.
    container.AddObstacle(new C2Obstacle(Ring(Box(12, 12, 20, 20))), 1);
    container.MergeObstacleGroup(1);
    ASSERT_EQ(container.GetObstacleCount(1), 2);
    const C2Obstacle* merged = container.GetObstacle(0, 1);
    EXPECT_EQ(merged->m_nFlags, 1);
    EXPECT_EQ(merged->m_OffsetPoints.size(), static_cast<size_t>(merged->GetPointCount()));
    EXPECT_TRUE(merged->ContainsPoint({2, 2}));
    EXPECT_TRUE(merged->ContainsPoint({18, 18}));
    // The point lies in the merged box, 0 to 20, but outside the outline, so the ring follows the
    // shapes and is not their box.
    EXPECT_FALSE(merged->ContainsPoint({2, 18}));
    EXPECT_EQ(merged->m_vBoxMax, D3DXVECTOR2(20, 20));
    container.MergeObstacleGroup(7); // no such list: nothing
}

TEST(LevelPropertyContainer, StricturesBecomeTreesTiedToFreeQuads)
{
    CQuadNetBuilder builder;
    auto& subNet = builder.AddSubNet({0, 0}, {90, 90}, 10, 10); // quads every 10 units
    subNet.Quad(0, 0).m_nObstacleFlags = 1;                     // blocked: no link
    subNet.Quad(9, 9).m_nGroundType = 8;                        // no standing: no link
    std::unique_ptr<C2QuadNet> net = builder.Build();
    C2LevelPropertyContainer container(net.get());
    container.AddObstacle(new C2Obstacle(Ring(Box(44, 30, 46, 50))), 1); // a wall between two nodes

    // The shortest pair, 1-2 at 30, crosses the wall, and so do 0-2 and 0-3. The pair 1-3 passes
    // just over it, at y of about 51.7 where x is 44, so node 2 is reached through node 3.
    A2Array<D3DXVECTOR2> positions;
    positions.Add(D3DXVECTOR2(0, 0));
    positions.Add(D3DXVECTOR2(30, 40));
    positions.Add(D3DXVECTOR2(60, 40));
    positions.Add(D3DXVECTOR2(90, 90));
    A2Array<C2Stricture*> strictures;
    strictures.Add(new C2Stricture(positions));
    // The links checked below come from here, so the wall and the quads' flags have to be in place
    // before. The array is moved in and is not to be used afterwards.
    container.SetStrictures(std::move(strictures));
    ASSERT_EQ(container.GetStrictureCount(), 1);
    const C2Stricture* stricture = container.GetStricture(0);
    // Nearest unobstructed pairs first: 0-1, then 1-3 (1-2 crosses the wall), then 3-2.
    EXPECT_TRUE(stricture->GetNode(0)->HasNodeLink(1));
    EXPECT_TRUE(stricture->GetNode(1)->HasNodeLink(3));
    EXPECT_FALSE(stricture->GetNode(1)->HasNodeLink(2));
    EXPECT_TRUE(stricture->GetNode(3)->HasNodeLink(2));
    // The unrefined estimate is within a few per cent.
    EXPECT_NEAR(stricture->GetNode(0)->m_NodeLinkCosts[0], 50.0f, 2.0f);

    // The ends (nodes 0 and 2) are tied to free quads; the node's own quad at (0, 0) is blocked.
    EXPECT_FALSE(stricture->GetNode(0)->HasPointLink(SQuadNetPointIndex(0, 0)));
    EXPECT_TRUE(stricture->GetNode(0)->HasPointLink(SQuadNetPointIndex(0, 1)));
    // Point numbers run by rows of ten: 4 * 10 + 6 = 46 is (60, 40), node 2's own place, and 44 is
    // (40, 40), on the far side of the wall. Node 1, which has two node links and so is no end,
    // gets no point links.
    EXPECT_TRUE(stricture->GetNode(2)->HasPointLink(SQuadNetPointIndex(0, 46)));
    EXPECT_EQ(stricture->GetNode(1)->GetPointLinkCount(), 0);
    const auto* links = container.GetPointLinks(SQuadNetPointIndex(0, 46));
    ASSERT_NE(links, nullptr);
    EXPECT_TRUE(links->Contains(std::pair<int32_t, int32_t>(0, 2)));
    // Quads behind the wall are not reached in a straight line.
    EXPECT_FALSE(stricture->GetNode(2)->HasPointLink(SQuadNetPointIndex(0, 44)));
}

TEST(LevelPropertyArchive, EmptiedSlotsKeepTheIndicesOfOthers)
{
    C2LevelPropertyContainer container;
    for (int32_t i = 0; i < 3; ++i)
        container.AddObstacle(new C2Obstacle(Ring(Box(20.0f * i, 0, 20.0f * i + 10, 10))), 1);
    container.GetObstacle(0, 1)->m_SubRegions.Add(2);
    // The emptied slot has to be stored as something, or the index 2 held by obstacle 0 would
    // point past the end after loading. It comes back as an empty obstacle, not as null, and
    // contains no point, not even (25, 5) inside the removed box.
    container.RemoveObstacle(1, 1, true);
    C2LevelPropertyContainer loaded;
    ASSERT_TRUE(Load(loaded, Store(container, C2Archive::CurrentVersion), C2Archive::CurrentVersion));
    ASSERT_EQ(loaded.GetObstacleCount(1), 3);
    EXPECT_TRUE(loaded.GetObstacle(1, 1)->IsEmpty());
    EXPECT_FALSE(loaded.GetObstacle(1, 1)->ContainsPoint({25, 5}));
    EXPECT_FLOAT_EQ(loaded.GetObstacle(loaded.GetObstacle(0, 1)->m_SubRegions[0], 1)->GetPoint(0).x, 40.0f);
}
