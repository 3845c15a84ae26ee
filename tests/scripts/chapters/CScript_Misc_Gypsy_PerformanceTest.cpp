// The gypsy band: a new round of tracks never starts with the one that ended
// the last, a single track simply plays again, and the band waits for the
// local hero within 200 units of Marko, playing at the musicians' midpoint.
#include "scripts/chapters/CScript_Misc_Gypsy_Performance.h"

#include "platform/Random.h"
#include "tests/scripts/chapters/support/VillagePlaces.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

TEST(CScript_Misc_Gypsy_Performance, ANewRoundNeverStartsWithTheTrackThatEndedTheLast)
{
    SideQuestWorld world;
    // One track: the list stays as it is, nothing is written past it.
    A2Array<uint32_t> one;
    // With one track the rule cannot be kept, as the first is also the last. The list must come
    // back unchanged.
    one.Add(7);
    CScript_Misc_Gypsy_Performance::ReshuffleTracks(one);
    ASSERT_EQ(one.GetCount(), 1);
    EXPECT_EQ(one[0], 7u);

    struct Case
    {
        std::vector<uint32_t> tracks;
    };
    // The tracks are listed in ascending order because the sorted result is compared with them
    // directly. Two tracks are the tightest case: the last is 2, so the only order allowed is 1, 2
    // each time.
    for (const Case& c : {Case{{1, 2}}, Case{{1, 2, 3}}, Case{{1, 2, 3, 4, 5}}})
    {
        // The shuffle is random, so one good result proves little. Fifty rounds make a wrong start
        // very likely to show.
        for (int32_t round = 0; round < 50; ++round)
        {
            A2Array<uint32_t> tracks;
            for (uint32_t track : c.tracks)
                tracks.Add(track);
            // The list is in playing order, so its last entry is the track that ended the round.
            const uint32_t last = c.tracks.back();
            CScript_Misc_Gypsy_Performance::ReshuffleTracks(tracks);
            ASSERT_EQ(tracks.GetCount(), static_cast<int32_t>(c.tracks.size()));
            EXPECT_NE(tracks[0], last) << "round " << round;
            std::vector<uint32_t> sorted(tracks.begin(), tracks.end());
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, c.tracks) << "every track once";
        }
    }
}

TEST(CScript_Misc_Gypsy_Performance, TheBandWaitsForTheLocalHeroNearMarko)
{
    struct Case
    {
        bool marko;
        float heroDistance;
        bool waitStarts;
        float centreX;
    };
    // The distance is strict: 199 starts the wait and 200 does not. With both musicians the centre
    // is (300 + 400) / 2 = 350; with Mihai alone it is his own 400, and the hero's distance is
    // measured from him.
    const Case cases[] = {
        {true, 199.0f, true, 350.0f},
        {true, 200.0f, false, 350.0f},
        {false, 100.0f, true, 400.0f}, // Marko missing: the music is at Mihai
    };
    for (const Case& c : cases)
    {
        SideQuestWorld world;
        VillagePlaces places(world);
        if (c.marko)
            places.Named(u"Marko", 300.0f, 500.0f);
        places.Named(u"Mihai", 400.0f, 500.0f);
        const float firstX = c.marko ? 300.0f : 400.0f;
        // The hero shares the x of the musician he is measured from, so the difference in y is the
        // whole distance.
        world.own->SetPosition(D3DXVECTOR3(firstX, 500.0f - c.heroDistance, 0.0f));
        CScript_Misc_Gypsy_Performance script;
        A2Array<uint32_t> tracks;
        tracks.Add(HashName(u"gypsy_music1"));
        script.SetTrackList(tracks);
        EXPECT_TRUE(script.Update());
        EXPECT_EQ(script.GetCentre().x, c.centreX);
        EXPECT_EQ(script.GetCentre().y, 500.0f);
        // A next time of 0 means that no wait has begun.
        EXPECT_EQ(script.GetNextTime() != 0, c.waitStarts) << c.heroDistance;
        if (!c.waitStarts)
            continue;
        EXPECT_LT(script.GetNextTime() - platform::TimeGetTime(), 10000u) << "a random wait of 0 to 9,999 ms";
        // The longest wait is 9,999 ms, so after 10,000 the first track is due whatever the random
        // number was.
        world.AdvanceMs(10000);
        EXPECT_TRUE(script.Update());
        EXPECT_EQ(script.GetTrackIndex(), 0) << "the first track starts";
    }
}

TEST(CScript_Misc_Gypsy_Performance, WithoutTracksOrMusiciansTheBandIsIdleOrEnds)
{
    SideQuestWorld world;
    VillagePlaces places(world);
    CScript_Misc_Gypsy_Performance idle;
    A2Array<int32_t> types;
    A2Array<C2String> files;
    // The list stays empty here, and that is looked at before the musicians: neither exists in
    // this world, yet the script goes on idling.
    idle.CollectPreloads(types, files);
    EXPECT_TRUE(idle.GetTrackList().IsEmpty()) << "no gypsy_music file";
    EXPECT_TRUE(idle.Update()) << "idle for ever";
    EXPECT_TRUE(types.IsEmpty());
    EXPECT_TRUE(files.IsEmpty());

    CScript_Misc_Gypsy_Performance alone;
    A2Array<uint32_t> tracks;
    tracks.Add(1);
    alone.SetTrackList(tracks);
    // With a track to play the missing musicians do matter, and the first update ends the script.
    EXPECT_FALSE(alone.Update()) << "neither musician exists";
}
