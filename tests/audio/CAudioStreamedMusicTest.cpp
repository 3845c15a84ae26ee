/*
 * Exercises music that streams through a small set of buffers and music that the audio system
 * loads whole. The tests write generated WAVE or Ogg files, load and play them, and compare the
 * voice's queue and the buffer contents with the size of the file. Queue counts are read while the
 * voice is stopped, because a running voice could use up buffers between Play and the check. The
 * end of a music is read from the sync that an update of the system sends.
 */
#include "audio/CAudioMusic.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/platform/VorbisTestEncoder.h"

#include <set>

using namespace audiotest;

namespace
{
class CAudioMusicTest : public CAudioSystemFixture
{
protected:
    // Stereo 16-bit 44.1 kHz WAVE with the given PCM bytes, sample values counting up.
    C2String PutPcm(const char* name, uint32_t bytes)
    {
        SWaveSpec spec;
        spec.nChannels = 2;
        spec.nRate = 44100;
        // A frame is two 16-bit samples, 4 bytes, so 400000 bytes become 100000 frames.
        spec.data = CountingSamples(bytes / 4, 2);
        return Put(name, MakeWave(spec));
    }

    static uint32_t Queued(const CAudioMusic& music)
    {
        // BuffersQueued counts the buffer being played as well as those waiting behind it.
        platform::XAUDIO2_VOICE_STATE state = {};
        music.GetVoice()->GetState(&state);
        return state.BuffersQueued;
    }
};

TEST_F(CAudioMusicTest, StreamedMusicQueuesWhatTheFileHolds)
{
    struct SCase
    {
        uint32_t nBytes;
        bool bLoop;
        uint32_t nQueued;
        bool bStreaming;
    };
    // Without looping the first buffer takes the whole file and streaming is over at once. With
    // looping the second buffer is filled from the start again and streaming goes on.
    const SCase cases[] = {
        {400000, false, 1, false},
        {400000, true, 2, true},
        {2097152, false, 1, false}, // the end on a buffer boundary ends a music that does not loop
        {2097152, true, 2, true},
    };
    for (const SCase& c : cases)
    {
        CAudioStreamedMusic music;
        ASSERT_TRUE(music.Load(PutPcm("stream.wav", c.nBytes), 0, false));
        music.GetVoice()->Stop(); // keep the queue as Play left it
        ASSERT_TRUE(music.Play(c.bLoop));
        // Play has started the voice, so it is halted again before the queue is counted.
        music.GetVoice()->Stop();
        EXPECT_EQ(Queued(music), c.nQueued) << c.nBytes << (c.bLoop ? " looping" : "");
        EXPECT_EQ(music.IsStreaming(), c.bStreaming) << c.nBytes << (c.bLoop ? " looping" : "");
        // Only the voice was stopped, not the music, so the music still counts as playing.
        EXPECT_TRUE(music.IsPlaying());
        EXPECT_EQ(music.GetBufferFilled(0), std::min(c.nBytes, CAudioStreamedMusic::kBufferCapacity));
        if (c.bLoop)
        {
            // A fill ends at the end of the file instead of wrapping inside the buffer: with
            // 400000 bytes both buffers hold exactly one pass.
            EXPECT_EQ(music.GetBufferFilled(1), std::min(c.nBytes, CAudioStreamedMusic::kBufferCapacity));
            EXPECT_EQ(std::memcmp(music.GetBufferData(1), music.GetBufferData(0), 64), 0)
                << "the second buffer starts at the first sample";
        }
    }
}

TEST_F(CAudioMusicTest, AnEmptyFileNeverStreams)
{
    SWaveSpec empty;
    empty.nChannels = 2;
    const std::vector<uint8_t> emptyOgg = testsupport::EncodeVorbis({}, 2, 44100);
    const C2String names[] = {Put("empty.wav", MakeWave(empty)), Put("empty2.ogg", emptyOgg)};
    for (const C2String& name : names)
    {
        CAudioStreamedMusic music;
        ASSERT_TRUE(music.Load(name, 0, false));
        // Play succeeds with nothing to queue. Looping is the harder request here, since rewinding
        // a file without samples yields no data either.
        EXPECT_TRUE(music.Play(true));
        EXPECT_EQ(Queued(music), 0u);
        EXPECT_FALSE(music.IsStreaming());
        EXPECT_FALSE(music.IsPlaying());
        music.Update(1);
        EXPECT_EQ(music.GetNextBuffer(), 0) << "no fill";
    }
}

TEST_F(CAudioMusicTest, StoppedStreamedMusicStaysStopped)
{
    CAudioStreamedMusic music;
    ASSERT_TRUE(music.Load(PutPcm("stop.wav", 400000), 0, false));
    ASSERT_TRUE(music.Play(true));
    // The index moves on when a buffer is filled, so an unchanged index after the updates proves
    // that Stop ended the filling.
    const int32_t next = music.GetNextBuffer();
    music.Stop();
    EXPECT_FALSE(music.IsStreaming());
    for (int i = 0; i < 3; ++i)
        music.Update(1);
    EXPECT_EQ(music.GetNextBuffer(), next) << "nothing filled";
}

// A track loaded after others were unloaded streams through their buffers
// (one track's worth is kept) and still queues only its own file.
TEST_F(CAudioMusicTest, ALoadedTrackStreamsThroughTheBuffersOfOneUnloadedBefore)
{
    const C2String longer = PutPcm("long.wav", 400000);
    const C2String shorter = PutPcm("short.wav", 4000);
    std::set<const uint8_t*> before;
    {
        // Both tracks live at the same time, so they cannot share buffers. Leaving this scope
        // unloads them and makes buffers available to the next track.
        CAudioStreamedMusic first;
        CAudioStreamedMusic second;
        ASSERT_TRUE(first.Load(longer, 0, false));
        ASSERT_TRUE(first.Play(false));
        ASSERT_TRUE(second.Load(longer, 0, false));
        for (int32_t i = 0; i < CAudioStreamedMusic::kBufferCount; ++i)
        {
            before.insert(first.GetBufferData(i));
            before.insert(second.GetBufferData(i));
        }
        ASSERT_EQ(before.size(), 2u * CAudioStreamedMusic::kBufferCount) << "two tracks share no buffer";
    }
    CAudioStreamedMusic next;
    ASSERT_TRUE(next.Load(shorter, 0, false));
    // The addresses are only compared, not read. Each one must come from the set collected above,
    // whichever of the two tracks owned it.
    for (int32_t i = 0; i < CAudioStreamedMusic::kBufferCount; ++i)
        EXPECT_TRUE(before.contains(next.GetBufferData(i))) << "buffer " << i;
    next.GetVoice()->Stop();
    ASSERT_TRUE(next.Play(false));
    next.GetVoice()->Stop();
    EXPECT_EQ(Queued(next), 1u);
    EXPECT_EQ(next.GetBufferFilled(0), 4000u);
    // The buffers last served a 400000 byte file, so the fill counts must come from the new file
    // alone: 4000 bytes in the first, none in the second.
    EXPECT_EQ(next.GetBufferFilled(1), 0u);
}

TEST_F(CAudioMusicTest, MusicLoadedWholePlaysAndReportsItsEnd)
{
    // The last argument is the wanted id; 0 lets the system pick one. 8820 frames at 44100 Hz give
    // the length.
    const uint16_t id = System()->CreateMusic(PutPcm("whole.wav", 4 * 8820), 0, false, 0); // 200 ms
    ASSERT_NE(id, 0);
    // Music that is not playing is listed as ended, so this must be checked before PlayMusic.
    // After it, the first listing means the track has run out.
    EXPECT_EQ(EndedMusicOf(*UpdateAndTakeSync()), (std::set<uint16_t>{id})) << "not played yet";
    ASSERT_TRUE(System()->PlayMusic(id, false));
    EXPECT_TRUE(System()->IsMusicPlaying(id));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < deadline)
    {
        // The voice plays in real time whatever Update is told, so the loop has to wait between
        // polls.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ended = EndedMusicOf(*UpdateAndTakeSync(1)).count(id) != 0;
    }
    EXPECT_TRUE(ended);
}

TEST_F(CAudioMusicTest, MusicOnlyAsXwmFails)
{
    SWaveSpec spec;
    spec.szWave = "XWMA";
    spec.nTag = 0x161;
    spec.data = CountingSamples(100, 1);
    Put("song.xwm", MakeWave(spec));
    // The data exists only as song.xwm. Neither a sibling name nor the name itself may load it,
    // with the third argument off or on; 0 means no music.
    EXPECT_EQ(System()->CreateMusic(PathOf("song.wma"), 0, false, 0), 0);
    EXPECT_EQ(System()->CreateMusic(PathOf("song.xwm"), 0, true, 0), 0);
}
} // namespace
