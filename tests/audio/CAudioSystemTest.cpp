/*
 * Drives the audio core directly, with no game-side handler, and reads back its state and the
 * replies it posts. Sounds and music are kept by id, sounds hold their instances, and each update
 * advances fades by the given milliseconds and posts a sync listing what has ended. The tests
 * follow objects from creation through playing and fading to removal, including unknown, colliding
 * and out-of-range requests. Tests on the fixture start with a running system, while the first two
 * build and destroy the single instance themselves because they examine Init.
 */
#include "audio/AudioCommands.h"
#include "audio/CAudioMusic.h"
#include "audio/CAudioSound.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/platform/VorbisTestEncoder.h"

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace audiotest;

namespace
{
class CAudioSystemTest : public CAudioSystemFixture
{
};

TEST(CAudioSystemInitTest, WithoutADriverTheSystemRunsWithoutEngine)
{
    // Replies go to the recorder from here on. It has to be in place before Init, which posts its
    // result.
    SetGameCorePoster(&CReplyRecorder::Post);
    // An unknown driver name makes opening the device fail. The variable belongs to the whole
    // process, so it is set back right after Init for the tests that follow.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    CAudioSystem* system = CAudioSystem::GetInstance();
    EXPECT_FALSE(system->Init());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto replies = CReplyRecorder::Get().Take();
    // Failure is reported with exactly one reply, the same type that reports success, with the
    // flag set.
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_EQ(replies[0]->GetType(), CoreCommandType::kAudioInitializationError);
    EXPECT_TRUE(static_cast<CCTID_AS_Ret_InitializationError*>(replies[0].get())->HasFailed());
    EXPECT_EQ(platform::GetComInitializeCount(), 0) << "COM is left again";

    // Without an engine an update still answers with one sync, so a game waiting for it does not
    // stall.
    for (int i = 0; i < 2; ++i)
    {
        system->Update(1);
        replies = CReplyRecorder::Get().Take();
        ASSERT_EQ(replies.size(), 1u);
        ASSERT_EQ(replies[0]->GetType(), CoreCommandType::kAudioSync);
        EXPECT_TRUE(static_cast<CCTID_AS_Ret_Sync*>(replies[0].get())->IsEmpty());
    }
    // Requests are refused with 0 instead of touching an engine that was not created.
    EXPECT_EQ(system->CreateSound(u"/x.wav", 1, 0), 0);
    EXPECT_EQ(system->CreateMusic(u"/x.wav", 0, false, 0), 0);
    EXPECT_EQ(system->AddNewSoundInstance(1, 1), 0);
    // The system goes before its poster, so anything posted while it shuts down still has a
    // receiver.
    CAudioSystem::DestroyInstance();
    SetGameCorePoster(nullptr);
}

TEST(CAudioSystemInitTest, InitRepliesSuccessAndReadsTheDevice)
{
    SetGameCorePoster(&CReplyRecorder::Post);
    CAudioSystem* system = CAudioSystem::GetInstance();
    EXPECT_TRUE(system->Init());
    auto replies = CReplyRecorder::Get().Take();
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_EQ(replies[0]->GetType(), CoreCommandType::kAudioInitializationError);
    EXPECT_FALSE(static_cast<CCTID_AS_Ret_InitializationError*>(replies[0].get())->HasFailed());
    EXPECT_EQ(system->GetDeviceDetails().OutputFormat.Format.nChannels, 2);
    // The two lowest mask bits are front left and front right, which matches the two channels.
    EXPECT_EQ(system->GetDeviceDetails().OutputFormat.dwChannelMask, 0x3u);
    EXPECT_EQ(platform::GetComInitializeCount(), 1);
    // Clear releases COM and wipes the device details but keeps the system object, so both can be
    // inspected afterwards.
    system->Clear();
    EXPECT_EQ(platform::GetComInitializeCount(), 0);
    EXPECT_EQ(system->GetDeviceDetails().OutputFormat.Format.nChannels, 0);
    CAudioSystem::DestroyInstance();
    SetGameCorePoster(nullptr);
}

TEST_F(CAudioSystemTest, ANameLoadsOnceWhateverItsLetterCase)
{
    PutSound("Hit.wav");
    const C2String folder = m_folder.GamePath(u"");
    C2String first(folder);
    first += u"Hit.wav";
    C2String second(folder);
    second += u"hit.WAV";
    EXPECT_EQ(System()->CreateSound(first, 4, 5), 5);
    // The wanted id 6 is ignored because the file is already loaded. The caller has to use the
    // returned id, and nothing exists under 6.
    EXPECT_EQ(System()->CreateSound(second, 4, 6), 5);
    EXPECT_EQ(System()->GetSoundCount(), 1);
    EXPECT_EQ(System()->FindSound(6), nullptr);
    // Deleting frees the name as well as the id, so the same file can then load under a new
    // number.
    System()->DeleteSound(5, 0);
    EXPECT_EQ(System()->GetSoundCount(), 0);
    EXPECT_EQ(System()->CreateSound(second, 4, 6), 6);
}

TEST_F(CAudioSystemTest, UnknownSoundsAreReportedEnded)
{
    // The add fails, but the pair is still listed as ended, so the game does not go on believing
    // in the instance.
    EXPECT_EQ(System()->AddNewSoundInstance(9, 3), 0);
    EXPECT_EQ(EndedInstancesOf(*UpdateAndTakeSync()), (InstancePairs{{9, 3}}));
    EXPECT_EQ(System()->AddNewSoundInstance(0, 3), 0);
    EXPECT_TRUE(UpdateAndTakeSync()->IsEmpty()) << "sound id 0 is nothing";

    System()->Clear();
    EXPECT_EQ(System()->AddNewSoundInstance(9, 3), 0);
    EXPECT_TRUE(UpdateAndTakeSync()->IsEmpty()) << "engine down: no report";
    // Playing differs from adding here: with the engine down a play request is still answered with
    // an ended report.
    EXPECT_FALSE(System()->PlaySoundInstance(9, 4, false, 0.0f));
    EXPECT_EQ(EndedInstancesOf(*UpdateAndTakeSync()), (InstancePairs{{9, 4}}));
}

TEST_F(CAudioSystemTest, ANewSpeechInstanceReplacesThePlayingOne)
{
    // The third category plays one instance at a time. At 48000 Hz the file lasts a second, so
    // instance 1 cannot run out by itself between the checks.
    const uint16_t sound = System()->CreateSound(PutSound("speech.wav", 48000), 3, 0);
    ASSERT_NE(sound, 0);
    ASSERT_EQ(System()->AddNewSoundInstance(sound, 1), 1);
    ASSERT_TRUE(System()->PlaySoundInstance(sound, 1, false, 0.0f));
    EXPECT_TRUE(UpdateAndTakeSync()->IsEmpty());
    // Adding is enough to push out instance 1; the new instance need not be played first.
    ASSERT_EQ(System()->AddNewSoundInstance(sound, 2), 2);
    EXPECT_EQ(EndedInstancesOf(*UpdateAndTakeSync()), (InstancePairs{{sound, 1}, {sound, 2}}))
        << "instance 2 is added but not yet playing";
    EXPECT_EQ(System()->FindSound(sound)->FindInstance(1), nullptr);
}

// Updates until the instance is reported, at most a minute of real time (a hang guard).
bool WaitForReport(CAudioSystemFixture& /*unused*/, const std::function<std::unique_ptr<CCTID_AS_Ret_Sync>()>& update,
                   std::pair<uint16_t, uint16_t> pair)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline)
    {
        // Reports for other pairs that arrive meanwhile are dropped, so a caller waiting for
        // several has to order its waits with care.
        if (EndedInstancesOf(*update()).count(pair) != 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST_F(CAudioSystemTest, EndedInstances3DGoOnce2DStayReported)
{
    const uint16_t sound = System()->CreateSound(PutSound("short.wav", 960), 1, 0); // 20 ms
    ASSERT_NE(sound, 0);
    ASSERT_EQ(System()->AddNewSoundInstance(sound, 1), 1);
    ASSERT_EQ(System()->AddNewSoundInstance(sound, 2), 2);
    // Only instance 1 becomes 3D. Both play the same 20 ms, so the difference in reports comes
    // from this setting.
    System()->SetSoundInstance3DParams(sound, 1, true, 5000.0f, 10.0f, 0.004f);
    ASSERT_TRUE(System()->PlaySoundInstance(sound, 1, false, 0.0f));
    ASSERT_TRUE(System()->PlaySoundInstance(sound, 2, false, 0.0f));
    auto update = [this] { return UpdateAndTakeSync(1); };
    // The 3D instance is waited for first because it is reported once. Waiting for the 2D one
    // first could swallow that report, while the 2D report repeats.
    ASSERT_TRUE(WaitForReport(*this, update, {sound, 1}));
    ASSERT_TRUE(WaitForReport(*this, update, {sound, 2}));
    EXPECT_EQ(System()->FindSound(sound)->FindInstance(1), nullptr) << "the 3D instance is gone";
    // A finished 2D instance stays in the sound and is listed again in each sync until it is
    // removed.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(EndedInstancesOf(*UpdateAndTakeSync()), (InstancePairs{{sound, 2}}));
    System()->RemoveSoundInstance(sound, 2, 0);
    // The removal itself causes one last report, and the next sync is empty.
    EXPECT_EQ(EndedInstancesOf(*UpdateAndTakeSync()), (InstancePairs{{sound, 2}}));
    EXPECT_TRUE(UpdateAndTakeSync()->IsEmpty());
}

TEST_F(CAudioSystemTest, ASoundDeletedWithAFadePlaysOutSilently)
{
    const uint16_t sound = System()->CreateSound(PutSound("fade.wav", 48000), 1, 0);
    ASSERT_EQ(System()->AddNewSoundInstance(sound, 1), 1);
    ASSERT_TRUE(System()->PlaySoundInstance(sound, 1, true, 0.0f));
    // The pointer stays valid while the sound fades, which lets the test show that the same object
    // moved to the fading-out list.
    CAudioSound* object = System()->FindSound(sound);
    System()->DeleteSound(sound, 1000);
    EXPECT_EQ(System()->FindSound(sound), nullptr);
    ASSERT_EQ(System()->FindFadingOut(sound), object);
    // If this still reached the sound, the fade below would end early.
    System()->StopAllInstanceOfSound(sound); // no longer known by its id
    // A 1000 ms fade from full volume loses 0.25 with each update of 250 ms.
    const float expected[] = {0.75f, 0.5f, 0.25f};
    for (float volume : expected)
    {
        EXPECT_TRUE(UpdateAndTakeSync(250)->IsEmpty());
        ASSERT_EQ(System()->FindFadingOut(sound), object);
        EXPECT_FLOAT_EQ(object->GetVolume(), volume);
    }
    // The fourth step brings the volume to 0 and the object is destroyed, so the pointer must not
    // be used after this. No sync mentions the sound during the whole fade.
    EXPECT_TRUE(UpdateAndTakeSync(250)->IsEmpty());
    EXPECT_EQ(System()->FindFadingOut(sound), nullptr);
}

TEST_F(CAudioSystemTest, CategoryVolumeFades)
{
    System()->SetCategoryVolume(4, 0.0f, 1000);
    // The fade ends after four steps of 250 ms. The fifth value shows that the volume then rests
    // at 0 and does not go below it.
    const float expected[] = {0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
    for (float volume : expected)
    {
        UpdateAndTakeSync(250);
        EXPECT_FLOAT_EQ(System()->GetCategoryVolume(4), volume);
    }
    System()->SetMasterVolume(0.5f);
    // The category volume that is read back includes the master volume: category 1 is untouched at
    // 1.0, and 1.0 times 0.5 gives 0.5.
    EXPECT_FLOAT_EQ(System()->GetCategoryVolume(1), 0.5f);
}

TEST_F(CAudioSystemTest, ClearThenInitStartsOver)
{
    PutSound("a.wav");
    PutSound("b.wav");
    EXPECT_EQ(System()->CreateSound(PathOf("a.wav"), 1, 0), 1);
    // Each of these settings is moved off its default, so the checks after the restart can tell a
    // reset from a value that was not changed.
    System()->SetCategoryVolume(2, 0.3f, 0);
    System()->SetMasterVolume(0.2f);
    D3DXMATRIX listener;
    D3DXMatrixTranslation(&listener, 1.0f, 2.0f, 3.0f);
    System()->SetListenerTransformationMatrix(listener);
    System()->Clear();
    // The element holds the x translation, 1.0 before. Clear resets the listener already, without
    // waiting for Init.
    EXPECT_FLOAT_EQ(System()->GetListenerMatrix()._41, 0.0f);
    ASSERT_TRUE(System()->Init());
    // Id 1 again, although a.wav had it before: the sounds are gone and the counter has started
    // over.
    EXPECT_EQ(System()->CreateSound(PathOf("b.wav"), 1, 0), 1);
    for (int32_t category = 0; category < 6; ++category)
        EXPECT_FLOAT_EQ(System()->GetCategoryVolume(category), 1.0f);
    EXPECT_FLOAT_EQ(System()->GetMasterVolume(), 1.0f);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(std::memcmp(&System()->GetListenerMatrix(), &identity, sizeof(identity)), 0);
}

TEST_F(CAudioSystemTest, OutOfRangeAndCollidingRequestsLoseNothing)
{
    // Categories run from 0 to 5. A number on either side is ignored and must not spill into a
    // neighbour.
    System()->SetCategoryVolume(7, 0.0f, 0);
    System()->SetCategoryVolume(-1, 0.0f, 0);
    for (int32_t category = 0; category < 6; ++category)
        EXPECT_FLOAT_EQ(System()->GetCategoryVolume(category), 1.0f);

    // Category 9 does not exist, so the sound is put into category 1 instead of being refused.
    const uint16_t sound = System()->CreateSound(PutSound("c.wav", 48000), 9, 20);
    ASSERT_EQ(sound, 20);
    EXPECT_EQ(System()->GetSoundCategory(sound), 1);
    ASSERT_EQ(System()->AddNewSoundInstance(sound, 1), 1);
    ASSERT_TRUE(System()->PlaySoundInstance(sound, 1, true, 0.0f));
    // Id 20 belongs to a live sound, so the create fails and leaves that sound alone. The same
    // holds for music, since both kinds share one range of ids.
    EXPECT_EQ(System()->CreateSound(PutSound("d.wav"), 1, 20), 0);
    EXPECT_EQ(System()->CreateMusic(PathOf("d.wav"), 0, false, 20), 0);
    EXPECT_TRUE(System()->IsSoundInstancePlaying(sound, 1)) << "the old sound plays on";

    // An id held only by an object fading out after its deletion is taken
    // again (the game's counter came round to it): the fade ends there, and a
    // create that fails leaves it fading.
    const uint16_t music = System()->CreateMusic(PathOf("d.wav"), 0, false, 21);
    ASSERT_EQ(music, 21);
    System()->DeleteMusic(music, 1000);
    // The file is missing, so the create fails before it touches the fading music that still has
    // this id.
    EXPECT_EQ(System()->CreateMusic(PathOf("missing.wav"), 0, false, 21), 0);
    EXPECT_NE(System()->FindFadingOut(21), nullptr);
    ASSERT_EQ(System()->CreateMusic(PathOf("d.wav"), 0, false, 21), 21);
    EXPECT_EQ(System()->FindFadingOut(21), nullptr);
    ASSERT_NE(System()->FindMusic(21), nullptr);
    System()->DeleteMusic(21, 1000);
    // The old owner of the id may be of the other kind: here a sound ends the fade of a music.
    EXPECT_EQ(System()->CreateSound(PathOf("d.wav"), 1, 21), 21);
    EXPECT_EQ(System()->FindFadingOut(21), nullptr);
    EXPECT_EQ(System()->GetMusicCount(), 0);

    // Unknown music is answered like an unknown instance, with a failure now and an ended report
    // in the next sync.
    EXPECT_FALSE(System()->PlayMusic(12, true));
    EXPECT_EQ(EndedMusicOf(*UpdateAndTakeSync()), (std::set<uint16_t>{12}));
}

TEST_F(CAudioSystemTest, AnIdHandedOutTwiceReplacesTheInstance)
{
    const uint16_t sound = System()->CreateSound(PutSound("e.wav", 48000), 1, 0);
    ASSERT_EQ(System()->AddNewSoundInstance(sound, 4), 4);
    ASSERT_TRUE(System()->PlaySoundInstance(sound, 4, true, 0.0f));
    // The second add does not fail and does not keep both. The playing instance is dropped, and
    // the new one waits to be played.
    ASSERT_EQ(System()->AddNewSoundInstance(sound, 4), 4);
    EXPECT_FALSE(System()->IsSoundInstancePlaying(sound, 4)) << "a new, stopped instance";
    // An instance that is not playing is listed as ended, and this one has not been started.
    EXPECT_EQ(EndedInstancesOf(*UpdateAndTakeSync()), (InstancePairs{{sound, 4}}));
}

TEST_F(CAudioSystemTest, AnInstanceIdFadingOutIsTakenAgainWithoutASecondVoice)
{
    const uint16_t sound = System()->CreateSound(PutSound("g.wav", 48000), 1, 0);
    ASSERT_EQ(System()->AddNewSoundInstance(sound, 4), 4);
    ASSERT_TRUE(System()->PlaySoundInstance(sound, 4, true, 0.0f));
    // The 5000 ms fade moves the instance to the fading-out list, and no update runs, so it is
    // still there at the next add.
    System()->RemoveSoundInstance(sound, 4, 5000);
    CAudioSound* object = System()->FindSound(sound);
    ASSERT_TRUE(object->GetFadingOutInstances().Contains(4));
    ASSERT_EQ(System()->AddNewSoundInstance(sound, 4), 4);
    EXPECT_FALSE(object->GetFadingOutInstances().Contains(4)) << "the fade ends";
    EXPECT_FALSE(System()->IsSoundInstanceFadingOut(sound, 4));
    // One live instance remains and the fading list no longer has the id, so a later call cannot
    // hit two instances with one number.
    EXPECT_EQ(object->GetInstances().GetCount(), 1);
}

TEST_F(CAudioSystemTest, VolumesReachTheVoiceAtOnce)
{
    const uint16_t sound = System()->CreateSound(PutSound("f.wav", 48000), 2, 0);
    ASSERT_EQ(System()->AddNewSoundInstance(sound, 1), 1);
    // Four factors of 0.5 are set on category, master, sound and instance. Their product is
    // 0.0625, and it must be on the voice without an update in between.
    System()->SetCategoryVolume(2, 0.5f, 0);
    System()->SetMasterVolume(0.5f);
    System()->SetSoundVolume(sound, 0.5f, 0);
    System()->SetSoundInstanceVolume(sound, 1, 0.5f, 0);
    float volume = 0.0f;
    System()->FindSound(sound)->FindInstance(1)->GetVoice()->GetVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 0.0625f);
    // There is no fade to take back, so the instance volume of 0.5 must survive the call.
    System()->ResetSoundFading(sound, 1);
    EXPECT_FLOAT_EQ(System()->GetSoundInstanceVolume(sound, 1), 0.5f) << "a live instance is left alone";
    System()->RemoveSoundInstance(sound, 1, 100);
    EXPECT_TRUE(System()->IsSoundInstanceFadingOut(sound, 1));
    EXPECT_TRUE(System()->ResetSoundFading(sound, 1));
    // An instance that is taken back returns at full volume, not at the 0.5 it had before the
    // removal.
    EXPECT_FLOAT_EQ(System()->GetSoundInstanceVolume(sound, 1), 1.0f);
    EXPECT_FALSE(System()->IsSoundInstanceFadingOut(sound, 1));
}

struct SLoaderCase
{
    const char* szName;
    std::vector<const char*> files; // written; ".ogg" ones as Ogg, the rest as the WAVE below
    const char* szLoad;
    bool bLoads;
    uint32_t nRate; // of the file that loaded: 44100 Ogg, 48000 WAVE
};

TEST_F(CAudioSystemTest, SoundsAreLookedUpOggFirst)
{
    // The Ogg data has a rate of 44100 and the WAVE data 48000, so the rate of the loaded sound
    // tells which file was chosen.
    const std::vector<uint8_t> ogg =
        testsupport::EncodeVorbis(testsupport::MakeSine(2, 44100, 4410, 440.0, 8000.0), 2, 44100);
    SWaveSpec wave;
    wave.data = CountingSamples(480, 1);
    const std::vector<uint8_t> waveBytes = MakeWave(wave);
    const SLoaderCase cases[] = {
        {"ogg before wav", {"hit.ogg", "hit.wav"}, "hit.wav", true, 44100},
        {"wav without ogg", {"hit.wav"}, "hit.wav", true, 48000},
        {"the name itself last", {"hit.abc"}, "hit.abc", true, 48000},
        {"xWMA never", {"hit.xwma"}, "hit.wav", false, 0},
    };
    for (const SLoaderCase& c : cases)
    {
        // Each case gets its own folder, since a file left from an earlier case could be found in
        // place of the expected one.
        TempFolder folder;
        for (const char* file : c.files)
            folder.WriteFile(file, std::string(file).ends_with(".ogg") ? AsString(ogg) : AsString(waveBytes));
        C2String name(folder.Root().string().c_str());
        name += u"/";
        name += C2String(c.szLoad);
        // The sound is loaded without the system, so no id or name lookup takes part and only the
        // choice of file is tested.
        CAudioSound sound;
        EXPECT_EQ(sound.LoadSound(name, 1, true, 0), c.bLoads) << c.szName;
        // After a failed load the format is still zero, which is why the last case expects a rate
        // of 0.
        EXPECT_EQ(sound.GetFormat().nSamplesPerSec, c.nRate) << c.szName;
    }
}

TEST_F(CAudioSystemTest, OnlyPcmWaveFilesLoad)
{
    // Neither tag is the one for plain PCM, so the create is refused whatever the samples look
    // like.
    for (uint16_t tag : {uint16_t{3}, uint16_t{0xFFFE}})
    {
        SWaveSpec spec;
        spec.nTag = tag;
        spec.data = CountingSamples(100, 1);
        EXPECT_EQ(System()->CreateSound(Put("tag.wav", MakeWave(spec)), 1, 0), 0) << tag;
    }
    // A PCM file that no voice accepts loads, and each instance ends at once.
    SWaveSpec silent;
    silent.nChannels = 0;
    // Zero channels give no block size to derive, so one is set by hand and the file itself stays
    // readable.
    silent.nBlockAlign = 2;
    silent.data = CountingSamples(100, 1);
    const uint16_t sound = System()->CreateSound(Put("nochannels.wav", MakeWave(silent)), 1, 0);
    ASSERT_NE(sound, 0);
    // The load succeeded, so the refusal comes only when a voice is created for the instance. It
    // is then reported as ended, so the game can let go of it.
    EXPECT_EQ(System()->AddNewSoundInstance(sound, 1), 0);
    EXPECT_EQ(System()->AddNewSoundInstance(sound, 2), 0);
    EXPECT_EQ(EndedInstancesOf(*UpdateAndTakeSync()), (InstancePairs{{sound, 1}, {sound, 2}}));
}

TEST_F(CAudioSystemTest, AnInstanceFarAwayIsSilentButKeepsItsMatrix)
{
    const uint16_t sound = System()->CreateSound(PutSound("far.wav", 48000), 1, 0);
    ASSERT_EQ(System()->AddNewSoundInstance(sound, 1), 1);
    System()->SetSoundInstance3DParams(sound, 1, true, 5000.0f, 10.0f, 0.004f);
    // The listener is at the origin, so this point lies 400 units straight to the left and all
    // sound goes to the first channel.
    System()->SetSoundInstancePosition(sound, 1, D3DXVECTOR3(-400.0f, 0.0f, 0.0f));
    platform::IXAudio2SourceVoice* voice = System()->FindSound(sound)->FindInstance(1)->GetVoice();
    float matrix[2] = {};
    // One source channel is spread over two outputs, so the matrix has two entries, left and then
    // right.
    voice->GetOutputMatrix(nullptr, 1, 2, matrix);
    EXPECT_FLOAT_EQ(matrix[0], 1.0f);
    EXPECT_FLOAT_EQ(matrix[1], 0.0f);
    float volume = 0.0f;
    voice->GetVolume(&volume);
    // The value fits a linear fall between minimum and maximum distance: (5000 - 400) / (5000 -
    // 10) = 4600 / 4990, about 0.92184.
    EXPECT_NEAR(volume, 0.92184f, 1e-5f);

    // The distance is the root of 3000 squared plus 4000 squared, exactly the maximum of 5000, so
    // the volume becomes 0.
    System()->SetSoundInstancePosition(sound, 1, D3DXVECTOR3(0.0f, 3000.0f, 4000.0f));
    voice->GetVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 0.0f);
    voice->GetOutputMatrix(nullptr, 1, 2, matrix);
    // With x at 0 neither side is favoured. The matrix changed from 1 and 0, so panning is still
    // worked out for a silent instance.
    EXPECT_FLOAT_EQ(matrix[0], 1.0f);
    EXPECT_FLOAT_EQ(matrix[1], 1.0f);
}

TEST_F(CAudioSystemTest, CommandsCallTheirOperations)
{
    const C2String name = PutSound("cmd.wav", 48000);
    // The order counts: the sound must exist before its instance, and the instance before its
    // settings and its play. Ids 40, 41 and 7 are chosen by the sender, as the game does.
    const std::vector<CCoreThreadInterchangeData*> commands = {
        new CCTID_AS_CreateSound(name, 2, 40),
        new CCTID_AS_AddNewSoundInstance(40, 7),
        new CCTID_AS_SetSoundInstance3DParams(40, 7, true, 900.0f, 20.0f, 0.5f),
        new CCTID_AS_SetSoundInstancePosition(40, 7, D3DXVECTOR3(1.0f, 2.0f, 3.0f)),
        new CCTID_AS_SetSoundInstanceVolume(40, 7, 0.25f, 0),
        new CCTID_AS_PlaySoundInstance(40, 7, true, 0.0f),
        new CCTID_AS_SetCategoryVolume(2, 0.5f, 0),
        new CCTID_AS_SetMasterVolume(0.5f),
        new CCTID_AS_CreateMusic(name, 0, 41, true),
        new CCTID_AS_PlayMusic(41, true),
    };
    for (CCoreThreadInterchangeData* command : commands)
    {
        // The type must fall in the audio range. Execute then finds the system itself, and the
        // list owns the commands, so each is deleted after its run.
        EXPECT_TRUE(CoreCommandType::IsAudioCommand(command->GetType()));
        command->Execute();
        delete command;
    }
    CAudioSound* sound = System()->FindSound(40);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetCategory(), 2);
    CAudioSoundInstance* instance = sound->FindInstance(7);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->Is3D());
    EXPECT_FLOAT_EQ(instance->GetMaximumDistance(), 900.0f);
    EXPECT_FLOAT_EQ(instance->GetMinimumDistance(), 20.0f);
    EXPECT_FLOAT_EQ(instance->GetPosition().z, 3.0f);
    EXPECT_FLOAT_EQ(instance->GetVolume(), 0.25f);
    EXPECT_TRUE(instance->IsPlaying());
    // The category's own 0.5 times the master's 0.5 gives 0.25.
    EXPECT_FLOAT_EQ(System()->GetCategoryVolume(2), 0.25f);
    EXPECT_TRUE(System()->IsMusicPlaying(41));
}
TEST_F(CAudioSystemTest, OperationsNoCommandCalls)
{
    const uint16_t sound = System()->CreateSound(PutSound("g.wav", 48000), 2, 0);
    ASSERT_EQ(System()->AddNewSoundInstance(sound, 1), 1);
    ASSERT_TRUE(System()->PlaySoundInstance(sound, 1, true, 0.0f));
    EXPECT_TRUE(System()->IsSoundPlaying(sound));
    // A sound that is playing does not make the system busy.
    EXPECT_FALSE(System()->IsAnyBusy());

    // A new engine: the sound stays, its instance gets a new voice, stopped.
    ASSERT_TRUE(System()->RecreateDevice());
    ASSERT_NE(System()->FindSound(sound), nullptr);
    ASSERT_NE(System()->FindSound(sound)->FindInstance(1)->GetVoice(), nullptr);
    EXPECT_EQ(System()->GetDeviceDetails().OutputFormat.Format.nChannels, 2);
    EXPECT_FALSE(System()->IsSoundInstancePlaying(sound, 1)) << "nothing is restarted";

    // The loop has to be started again by hand, otherwise the category checks below would find a
    // stopped instance either way.
    ASSERT_TRUE(System()->PlaySoundInstance(sound, 1, true, 0.0f));
    // The sound is in category 2, so stopping category 1 must pass it by.
    System()->StopCategory(1);
    EXPECT_TRUE(System()->IsSoundInstancePlaying(sound, 1)) << "another category";
    System()->StopCategory(2);
    EXPECT_FALSE(System()->IsSoundInstancePlaying(sound, 1));
    // A stopped instance is reported like one that ran out.
    EXPECT_EQ(EndedInstancesOf(*UpdateAndTakeSync()), (InstancePairs{{sound, 1}}));

    EXPECT_FALSE(System()->IsAnyFading());
    // A fade counts from the moment it is requested, before an update has moved the volume.
    System()->SetSoundVolume(sound, 0.0f, 100);
    EXPECT_TRUE(System()->IsAnyFading());
    // An unknown sound id gives category 1, the same fallback as for a category out of range.
    EXPECT_EQ(System()->GetSoundCategory(999), 1);
}
} // namespace
