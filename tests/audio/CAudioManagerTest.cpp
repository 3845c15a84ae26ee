/*
 * Checks how the audio manager turns its calls into commands for the audio core, mostly as exact
 * lists in which the order counts too. Much of it concerns lowering the music: speech and override
 * music push it down, and counts decide when it may rise again. The end of a sound takes three
 * steps in order: a report from the audio core, a clock moved far enough, and an update. The clock
 * starts at 100000 ms, so the times given to AdvanceTo are measured from there.
 */
#include "tests/audio/AudioCommandRecorder.h"

#include "foundation/HashName.h"

#include <algorithm>

using namespace audiotest;

namespace
{
using Lines = std::vector<std::string>;

class CAudioManagerTest : public CAudioGameSideFixture
{
protected:
    // Music m (id 1) playing, its commands taken.
    uint16_t StartMusic()
    {
        Manager().PlayMusic(C2String(u"M.ogg"), true, false);
        CCommandRecorder::Take();
        return SoundOf(Manager().GetMusicHandle());
    }
    uint16_t Speech(const char* name)
    {
        PutSound(name);
        return Manager().LoadSpeechSound(C2String(name));
    }
    bool Has(const Lines& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(CAudioManagerTest, ConstructionPostsTheInitialisation)
{
    auto manager = std::make_unique<CAudioManager>();
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"143"}));
    manager.reset();
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"142"}));
}

TEST_F(CAudioManagerTest, LevelsAreClampedAndSent)
{
    // Levels go up to 10 and are sent as tenths: 5 gives 0.5, and 255 is first cut to 10 and gives
    // 1. Speech is sent louder than the rest, with 1.1 at level 10.
    Manager().SetMasterVolume(5);
    Manager().SetSpeechVolume(10);
    Manager().SetBattleSoundVolume(255);
    EXPECT_EQ(Manager().GetBattleSoundVolume(), 10);
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"145 0.5", "144 3 1.1 0", "144 4 1 0"}));
}

TEST_F(CAudioManagerTest, MutingTheWorldFadesOnceAndUnmutingRestoresTheLevels)
{
    Manager().SetBattleSoundVolume(8);
    Manager().SetTerrainSoundVolume(6);
    CCommandRecorder::Take();
    Manager().SetWorldSoundsMuted(true);
    // Muting what is already muted must post nothing. Unmuting then uses the levels kept from
    // before, 8 and 6, and fades back to 0.8 and 0.6 over 2000 ms.
    Manager().SetWorldSoundsMuted(true);
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"144 4 0 2000", "144 2 0 2000"}));
    Manager().SetWorldSoundsMuted(false);
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"144 4 0.8 2000", "144 2 0.6 2000"}));
}

TEST_F(CAudioManagerTest, StartSoundSendsTheInstanceWithAllItsSettingsBeforeItsPlay)
{
    const uint32_t handle =
        Manager().StartSound(4, 2, true, false, D3DXVECTOR3(1, 2, 3), 10000, 1000, 0, false, 0.0f, 1.0f);
    // A handle holds the sound id in its upper 16 bits and the instance in its lower 16: sound 2,
    // instance 1 gives 131073. Sound id 0 is refused, which leaves handle 0 free to mean that
    // nothing was started.
    EXPECT_EQ(handle, (2u << 16) | 1u);
    // The instance is created first because the settings refer to it, and the play goes last so
    // that the sound does not begin with the wrong position or volume.
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"147 2 4", "151 2 1", "158 2 1 1 10000 1000 0", "157 2 1 1 2 3",
                                               "156 2 1 0 0", "156 2 1 1 0", "154 2 1 0 0"}));
    EXPECT_EQ(Manager().StartSound(4, 0, true, false, D3DXVECTOR3(), 1, 1, 0, false, 0.0f, 1.0f), 0u);
    EXPECT_TRUE(CCommandRecorder::Take().empty());
}

TEST_F(CAudioManagerTest, ThreeDimensionalDefaultsAndMissingFiles)
{
    PutSound("Boom.wav");
    const uint32_t boom = Manager().LoadSound(C2String(u"Boom.wav"));
    CCommandRecorder::Take();
    // The range left at -1 becomes 10000, while the given 1000 is sent as it is.
    Manager().PlaySound3D(boom, false, D3DXVECTOR3(), 1000, -1);
    EXPECT_TRUE(Has(CCommandRecorder::Take(), "158 1 1 1 10000 1000 0"));

    // A missing file yields the hash of its name instead of a sound id. A repeated load returns
    // the same value, and playing it returns 0 and posts nothing.
    const uint32_t missing = Manager().LoadSound(C2String(u"Missing.wav"));
    EXPECT_EQ(Manager().LoadSound(C2String(u"Missing.wav")), missing);
    EXPECT_EQ(missing, HashName(u"Missing.wav"));
    EXPECT_EQ(Manager().PlaySound3D(missing, false, D3DXVECTOR3(), -1, -1), 0u);
    EXPECT_TRUE(CCommandRecorder::Take().empty());
}

TEST_F(CAudioManagerTest, MusicStartsFromSilenceAndAnEmptyNameEndsIt)
{
    Manager().PlayMusic(C2String(u"M.ogg"), true, false);
    EXPECT_EQ(CCommandRecorder::Take(),
              (Lines{"161 " + BaseNarrow() + "M.ogg 0 1 1", "163 1 0 0", "163 1 1 2000", "164 1 0"}));
    EXPECT_TRUE(Manager().IsMusicPlaying());
    Manager().PlayMusic(C2String(), true, false);
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"162 1 2000"}));
    EXPECT_EQ(Manager().GetMusicHandle(), 0u);
    // A refused name counts as none.
    Manager().PlayMusic(C2String(u"..\\x.ogg"), true, false);
    EXPECT_EQ(Manager().GetMusicHandle(), 0u);
}

TEST_F(CAudioManagerTest, SpeechDucksTheMusicUntilTheLastLineHasEnded)
{
    const uint16_t music = StartMusic();
    const uint16_t first = Speech("s1.wav");
    const uint16_t second = Speech("s2.wav");
    CCommandRecorder::Take();
    const uint32_t s1 = Manager().PlaySpeech(first);
    EXPECT_TRUE(Has(CCommandRecorder::Take(), "163 " + std::to_string(music) + " 0.55 2000"));
    AdvanceTo(100100);
    const uint32_t s2 = Manager().PlaySpeech(second);
    EXPECT_TRUE(Has(CCommandRecorder::Take(), "163 " + std::to_string(music) + " 0.55 2000"));
    EXPECT_EQ(Manager().GetMusicDuckCount(), 2);
    EXPECT_EQ(Manager().GetSoundDuckCount(), 2);

    // One line is still running, so the music stays down: the count falls from 2 to 1 and only the
    // ended instance is removed. When the second end takes the count to 0, the music goes back to
    // 1.
    Reply(*SyncEnding({{SoundOf(s1), InstanceOf(s1)}}));
    AdvanceTo(100600);
    Manager().Update(0);
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"152 " + std::to_string(first) + " 1 0"}));
    EXPECT_EQ(Manager().GetMusicDuckCount(), 1);
    EXPECT_EQ(Manager().GetSoundDuckCount(), 1);

    Reply(*SyncEnding({{SoundOf(s2), InstanceOf(s2)}}));
    AdvanceTo(101200);
    Manager().Update(0);
    EXPECT_EQ(CCommandRecorder::Take(),
              (Lines{"163 " + std::to_string(music) + " 1 2000", "150 " + std::to_string(second) + " 1 500",
                     "152 " + std::to_string(second) + " 2 0"}));
    EXPECT_EQ(Manager().GetMusicDuckCount(), 0);
    EXPECT_EQ(Manager().GetSoundDuckCount(), 0);
}

TEST_F(CAudioManagerTest, DuckingWithoutMusicChangesNothing)
{
    const uint16_t line = Speech("s1.wav");
    CCommandRecorder::Take();
    // With no music playing, a speech does not raise the counts, so there is nothing to undo when
    // it ends.
    Manager().PlaySpeech(line);
    for (const std::string& command : CCommandRecorder::Take())
        EXPECT_TRUE(command.rfind("163", 0) != 0 && command.rfind("150", 0) != 0) << command;
    EXPECT_EQ(Manager().GetMusicDuckCount(), 0);
    EXPECT_EQ(Manager().GetSoundDuckCount(), 0);
}

TEST_F(CAudioManagerTest, StopAllSoundsReleasesTheDuckingBeforeEmptyingTheList)
{
    const uint16_t music = StartMusic();
    const uint16_t first = Speech("s1.wav");
    const uint16_t second = Speech("s2.wav");
    Manager().PlaySpeech(first);
    Manager().PlaySpeech(second);
    CCommandRecorder::Take();
    // The entries in the list tell which sounds hold the music down, so they are released before
    // the list is emptied. Otherwise the counts would stay at 2 and the music would remain low.
    Manager().StopAllSounds();
    EXPECT_EQ(CCommandRecorder::Take(),
              (Lines{"153", "163 " + std::to_string(music) + " 1 2000", "150 " + std::to_string(first) + " 1 500",
                     "150 " + std::to_string(second) + " 1 500"}));
    EXPECT_TRUE(Manager().GetStartedSounds().IsEmpty());
}

TEST_F(CAudioManagerTest, OverrideMusicSilencesTheRestAndGivesItBack)
{
    const uint16_t music = StartMusic();
    const uint16_t sound = Speech("s.wav");
    Manager().PlaySound2D(sound, 1, false);
    CCommandRecorder::Take();
    Manager().PlayOverrideMusic(C2String(u"O.ogg"));
    const uint16_t over = SoundOf(Manager().GetOverrideMusicHandle());
    const std::string m = std::to_string(music), o = std::to_string(over), s = std::to_string(sound);
    // The override starts at full volume at once, while the music fades to 0 over 2000 ms and the
    // sound over 500 ms. Neither is stopped, so ending the override only has to raise them again.
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"161 " + BaseNarrow() + "O.ogg 5 " + o + " 1", "163 " + o + " 1 0",
                                               "164 " + o + " 0", "163 " + m + " 0 2000", "150 " + s + " 0 500"}));
    Manager().StopOverrideMusic(true);
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"162 " + o + " 2000", "163 " + m + " 1 2000", "150 " + s + " 1 500"}));
}

TEST_F(CAudioManagerTest, TheOverridesEndAfterStopAllSoundsLeavesNoMusicDownForGood)
{
    const uint16_t music = StartMusic();
    Manager().PlayOverrideMusic(C2String(u"O.ogg"));
    const uint16_t over = SoundOf(Manager().GetOverrideMusicHandle());
    Manager().StopAllSounds();
    // The override's end is reported only after StopAllSounds, and the count must then be exactly
    // 0. With 1 left over, the speech below would take it to 2 and its end back to 1, so the music
    // would never rise again.
    Reply(*SyncEnding({}, {over}));
    Manager().Update(0);
    EXPECT_EQ(Manager().GetMusicDuckCount(), 0);

    const uint16_t line = Speech("s1.wav");
    const uint32_t handle = Manager().PlaySpeech(line);
    Reply(*SyncEnding({{SoundOf(handle), InstanceOf(handle)}}));
    CCommandRecorder::Take();
    AdvanceTo(101000);
    Manager().Update(0);
    EXPECT_TRUE(Has(CCommandRecorder::Take(), "163 " + std::to_string(music) + " 1 2000"));
}

TEST_F(CAudioManagerTest, NewMusicWhileDuckedHeadsForTheDuckedLevel)
{
    const uint16_t old = StartMusic();
    const uint16_t line = Speech("s1.wav");
    Manager().PlaySpeech(line);
    CCommandRecorder::Take();
    // The speech is still running, so the new music fades in to 0.55 and not to 1, while the old
    // music fades out.
    Manager().PlayMusic(C2String(u"N.ogg"), true, true);
    const uint16_t fresh = SoundOf(Manager().GetMusicHandle());
    const Lines lines = CCommandRecorder::Take();
    EXPECT_TRUE(Has(lines, "163 " + std::to_string(fresh) + " 0.55 2000"));
    EXPECT_TRUE(Has(lines, "162 " + std::to_string(old) + " 2000"));
}

TEST_F(CAudioManagerTest, AFadedInSoundThatEndsLeavesTheListAtTheNextUpdateAfterItsAge)
{
    PutSound("a.wav");
    const uint16_t sound = Manager().CreateBattleSound(C2String(u"a.wav"));
    const uint32_t handle =
        Manager().StartSound(2, sound, false, true, D3DXVECTOR3(), 0, 0, 3000, false, 0.0f, 1.0f);
    // At an age of 200 ms the sound stays in the list although its end has been reported; the
    // report is kept and takes effect at 800 ms. The fade-in of 3000 ms does not hold the removal
    // back.
    AdvanceTo(100200);
    Reply(*SyncEnding({{SoundOf(handle), InstanceOf(handle)}}));
    Manager().Update(0); // the first full pass: too young
    EXPECT_EQ(Manager().GetStartedSounds().GetCount(), 1);
    AdvanceTo(100800);
    Manager().Update(0);
    EXPECT_TRUE(Manager().GetStartedSounds().IsEmpty());
}

TEST_F(CAudioManagerTest, TheHousekeepingRunsAtMostEvery500ms)
{
    PutSound("a.wav");
    const uint16_t sound = Manager().CreateBattleSound(C2String(u"a.wav"));
    // This pass at 100000 sets the mark. At 100500 the gap is exactly 500 ms, which is not enough,
    // so the ended sound stays; one millisecond more lets the next pass run.
    Manager().Update(0);
    const uint32_t handle = Manager().StartSound(1, sound, false, false, D3DXVECTOR3(), 0, 0, 0, false, 0.0f, 1.0f);
    Reply(*SyncEnding({{SoundOf(handle), InstanceOf(handle)}}));
    AdvanceTo(100500);
    Manager().Update(0); // 500 ms after the last pass: not yet
    EXPECT_EQ(Manager().GetStartedSounds().GetCount(), 1);
    AdvanceTo(100501);
    Manager().Update(0);
    EXPECT_TRUE(Manager().GetStartedSounds().IsEmpty());
}

TEST_F(CAudioManagerTest, TheListenerFollowsTheCameraOrTheOverride)
{
    S2CameraParams camera;
    camera.vViewDirection = D3DXVECTOR3(0, 1, 0);
    camera.vUp = D3DXVECTOR3(0, 0, 1);
    D3DXMatrixTranslation(&camera.mView, 1, 2, 3);
    // With the flag false, the next update sends no matrix; the same camera set with true is sent
    // as it stands.
    Manager().SetListenerCamera(camera, false);
    Manager().Update(0);
    EXPECT_TRUE(CCommandRecorder::Commands().empty());

    Manager().SetListenerCamera(camera, true);
    Manager().Update(0);
    ASSERT_EQ(CCommandRecorder::Commands().size(), 1u);
    auto* sent = dynamic_cast<CCTID_AS_SetListenerTransformationMatrixFor3DSounds*>(CCommandRecorder::Commands()[0].get());
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->GetMatrix(), camera.mView);
    CCommandRecorder::Commands().clear();

    const D3DXVECTOR3 position(10, 20, 0);
    Manager().SetListenerPosition(&position);
    Manager().Update(0);
    ASSERT_EQ(CCommandRecorder::Commands().size(), 1u);
    sent = dynamic_cast<CCTID_AS_SetListenerTransformationMatrixFor3DSounds*>(CCommandRecorder::Commands()[0].get());
    D3DXMATRIX expected;
    // An override position keeps the camera's view direction and up vector. The target lies 1000
    // units ahead: (10, 20, 0) + 1000 * (0, 1, 0) = (10, 1020, 0).
    const D3DXVECTOR3 target(10, 1020, 0), up(0, 0, 1);
    D3DXMatrixLookAtLH(&expected, &position, &target, &up);
    EXPECT_EQ(sent->GetMatrix(), expected);
}

TEST_F(CAudioManagerTest, HandleOperationsMapToInstanceCommands)
{
    const uint32_t handle = (3u << 16) | 7u;
    // No sound was started under this handle; the calls merely split it into sound 3 and instance
    // 7. A stop with true posts 152 after its 155, and a stop with a time posts 152 alone with
    // that time. A fade-out of -1 becomes 2000 ms, a fade-in begins from silence, and handle 0
    // posts nothing.
    Manager().StopSound(handle, false, 0);
    Manager().StopSound(handle, true, 0);
    Manager().StopSound(handle, false, 250);
    Manager().FadeOutSound(handle, -1, false);
    Manager().FadeInSound(handle, 100);
    Manager().StopSound(0, true, 0);
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"155 3 7", "155 3 7", "152 3 7 0", "152 3 7 250", "156 3 7 0 2000",
                                               "156 3 7 0 0", "156 3 7 1 100"}));
}

TEST_F(CAudioManagerTest, UnloadingDeletesTheLevelsSoundsAndKeepsTheStartUpTables)
{
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        PutSound(name);
    Manager().LoadSound(C2String(u"a.wav"));
    Manager().LoadSound2D(C2String(u"b.wav"));
    Manager().LoadDialogueSound(C2String(u"c.wav"));
    Manager().LoadSound(C2String(u"missing.wav"));
    Manager().RegisterPreloadedSound(C2String(u"a.wav"), 1, false);
    CCommandRecorder::Take();
    Manager().UnloadSoundSets();
    // The order is not that of loading: the 2D sound 2 goes first, then sound 1, then the dialogue
    // sound 3. missing.wav never became a sound, so no deletion is posted for it.
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"149 2 0", "149 1 0", "149 3 0"}));
    EXPECT_EQ(Manager().GetPreloadedSounds().GetCount(), 1);
}
} // namespace
