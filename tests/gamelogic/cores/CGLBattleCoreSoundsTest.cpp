// The level's ambient sound sources and its music, through the audio
// handler's command stream.
#include "ai/CBossfight.h"
#include "ai/CBossfightManager.h"
#include "app/main/CMainCore.h"
#include "audio/AudioCommands.h"
#include "audio/AudioReplies.h"
#include "audio/CAudioManager.h"
#include "audio/CAudioSystemHandler.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/SAmbientSound.h"
#include "platform/FileSystem.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/audio/AudioCommandRecorder.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BossfightDefinitions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using audiotest::CCommandRecorder;

namespace
{
// Hands out the recorder's own list by reference, so a clear through it empties the list for every
// later reader.
std::vector<std::unique_ptr<CCoreThreadInterchangeData>>& Posted()
{
    return CCommandRecorder::Commands();
}

// The plays posted since the last call: "sound loop" each.
std::vector<std::string> TakePlays()
{
    // The whole list is emptied at the end, not just the plays. A music command posted in the same
    // step is therefore lost to a later TakeMusic, so a test reads one kind of command per step.
    std::vector<std::string> plays;
    for (const auto& command : Posted())
        if (auto* play = dynamic_cast<const CCTID_AS_PlaySoundInstance*>(command.get()))
            plays.push_back(std::to_string(play->GetSoundId()) + " " + std::to_string(play->GetLoop()));
    Posted().clear();
    return plays;
}

// The music files created since the last call, after the base directory.
std::vector<std::string> TakeMusic()
{
    std::vector<std::string> files;
    const C2String& base = GetBaseDirectory();
    // The name is cut by the length of the current base directory, which assumes that the posted
    // file name starts with it. What remains is the path inside the game folder, such as
    // Sounds\Music\Calm.ogg.
    for (const auto& command : Posted())
        if (auto* music = dynamic_cast<const CCTID_AS_CreateMusic*>(command.get()))
            files.push_back(platform::Utf16ToUtf8(music->GetFileName().GetBuffer() + base.GetLength()));
    Posted().clear();
    return files;
}

// Makes the protected update steps callable, so that a test can run one step with a chosen frame
// time instead of a whole frame.
class CSoundsTestBattleCore : public CGLBattleCore
{
public:
    using CGLBattleCore::KeepMusicPlaying;
    using CGLBattleCore::LoadAmbientSoundSets;
    using CGLBattleCore::UpdateAmbientSounds;
    using CGLBattleCore::UpdateMusicZones;
    // The index is the order in which the sources were added, from 0, while the sound ids in the
    // tests count from 1. TimerOf(3) therefore belongs to sound 4.
    float TimerOf(int32_t source) const { return m_AmbientTimers.Get(source); }
};

// Runs a real battle core against a temporary game folder and records the audio commands instead
// of passing them to an audio thread. The base directory, the path cache, the poster and the
// CMainCore instance are shared by the whole process, so TearDown puts back or removes what SetUp
// changed.
class BattleSounds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_folder.GamePath(u"");
        // Four bytes are enough here, since the tests look at the commands posted and not at
        // decoded sound.
        for (const char* name : {"Wind", "Bird", "Brook", "Choir"})
            m_folder.WriteFile(std::string("Sounds/Ambient/") + name + ".wav", "RIFF");
        platform::ClearPathCache();
        // Set before the core is created, so that whatever its audio start posts also goes to the
        // recorder.
        CAudioSystemHandler::SetPoster(&CCommandRecorder::Post);
        m_core = CMainCore::GetInstance(true);
        m_core->SetQuadNet(new C2QuadNet());
        m_sources = new C2LevelPropertyContainer();
        m_core->SetLevelPropertyContainer(m_sources);
        // Drops what the setup itself posted, so that a test sees its own commands alone.
        Posted().clear();
    }
    void TearDown() override
    {
        // The core goes while the recorder is still in place. Commands posted during its
        // destruction land in the list, which is emptied afterwards.
        CMainCore::DestroyInstance();
        CAudioSystemHandler::SetPoster(nullptr);
        Posted().clear();
        GetBaseDirectory() = m_savedBase;
        platform::ClearPathCache();
    }

    // Places a source at (100, 100) with a reach of 50. An interval of 0 to 0 makes it loop, and a
    // first delay of -1 means that the first play waits for one drawn pause. The returned object
    // is the one the container works with, so a test can still change it after adding it.
    SAmbientSound* AddSource(const char16_t* name, float minInterval, float maxInterval, float firstDelay)
    {
        auto* source = new SAmbientSound();
        source->m_nSoundHash = HashName(name);
        source->m_vPosition = D3DXVECTOR2(100.0f, 100.0f);
        source->m_fMaxDistance = 50.0f;
        source->m_fMinInterval = minInterval;
        source->m_fMaxInterval = maxInterval;
        source->m_fFirstDelay = firstDelay;
        m_sources->AddAmbientSound(source);
        return source;
    }

    TempFolder m_folder;
    C2String m_savedBase;
    CMainCore* m_core = nullptr;
    C2LevelPropertyContainer* m_sources = nullptr;
    CSoundsTestBattleCore m_battle;
};

TEST_F(BattleSounds, LoopingSourcesStartAtOnceAndTheOthersAfterTheirPause)
{
    AddSource(u"wind", 0.0f, 0.0f, -1.0f);  // sound 1: loops from the start
    AddSource(u"bird", 5.0f, 5.0f, -1.0f);  // sound 2: first after one pause
    AddSource(u"brook", 2.0f, 2.0f, 0.0f);  // sound 3: in the first frame in which time runs
    AddSource(u"choir", 20.0f, 40.0f, -1.0f); // sound 4: a drawn pause
    m_battle.LoadAmbientSoundSets();
    Posted().clear();

    m_battle.OnRenderResumed();
    // Only the wind has no interval, so it alone starts here: sound 1 with the loop flag 1.
    EXPECT_EQ(TakePlays(), (std::vector<std::string>{"1 1"}));
    EXPECT_GE(m_battle.TimerOf(3), 20.0f);
    EXPECT_LE(m_battle.TimerOf(3), 40.0f);
    m_battle.OnRenderResumed();
    EXPECT_TRUE(TakePlays().empty()) << "only the first resume after the loading screen starts them";

    // The brook's first delay is 0, yet a frame of zero length must not set it off.
    m_battle.UpdateAmbientSounds(0.0f);
    EXPECT_TRUE(TakePlays().empty());
    // The brook is due and gets a new pause of 2.0, while the bird's timer falls from 5.0 to 4.0.
    m_battle.UpdateAmbientSounds(1.0f);
    EXPECT_EQ(TakePlays(), (std::vector<std::string>{"3 0"}));
    // The brook's 2.0 run out and it plays once. The bird's timer falls from 4.0 to 0.1 and stays
    // silent.
    m_battle.UpdateAmbientSounds(3.9f);
    EXPECT_EQ(TakePlays(), (std::vector<std::string>{"3 0"}));
    EXPECT_NEAR(m_battle.TimerOf(1), 0.1f, 1e-5f);
    // The bird passes its end by 0.5 and plays. Its timer restarts at 5.0 and not at 4.5. The
    // brook still has 1.4 left.
    m_battle.UpdateAmbientSounds(0.6f);
    EXPECT_EQ(TakePlays(), (std::vector<std::string>{"2 0"}));
    EXPECT_FLOAT_EQ(m_battle.TimerOf(1), 5.0f) << "the frame's overshoot is not carried over";
}

TEST_F(BattleSounds, WithoutTheLevelsPropertiesNothingSounds)
{
    AddSource(u"wind", 0.0f, 0.0f, -1.0f);
    m_core->SetLevelPropertyContainer(nullptr);
    m_battle.LoadAmbientSoundSets();
    m_battle.OnRenderResumed();
    m_battle.UpdateAmbientSounds(1.0f);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(BattleSounds, AMusicSourceFadesTheMusicOutOnceWhileTheHeroIsInItsReach)
{
    SAmbientSound* first = AddSource(u"choir", 0.0f, 0.0f, -1.0f);
    first->m_bMusicZone = true;
    SAmbientSound* second = AddSource(u"choir", 0.0f, 0.0f, -1.0f);
    second->m_bMusicZone = true;
    second->m_vPosition = D3DXVECTOR2(130.0f, 100.0f);
    // This reach covers every position below. If an ordinary source counted, the first step would
    // already give 1.
    AddSource(u"wind", 0.0f, 0.0f, -1.0f)->m_fMaxDistance = 1000.0f; // no music source
    CAudioManager* audio = m_core->GetAudioManager();
    struct Step
    {
        D3DXVECTOR3 hero;
        int32_t duckCount;
    };
    // The two zones have their centres at x 100 and x 130. At (120, 100) the hero is inside both
    // and the count stays 1. At x 170 he is 40 from the second and out of the first, still 1. At x
    // 181 he is 51 from the second, so the music returns. At (100, 150) he is exactly 50 from the
    // first, which counts as inside.
    const Step steps[] = {
        {{0.0f, 0.0f, 0.0f}, 0},     {{100.0f, 140.0f, 0.0f}, 1}, {{120.0f, 100.0f, 0.0f}, 1},
        {{170.0f, 100.0f, 9.0f}, 1}, {{181.0f, 100.0f, 0.0f}, 0}, {{100.0f, 150.0f, 0.0f}, 1},
    };
    for (const Step& step : steps)
    {
        m_battle.UpdateMusicZones(&step.hero);
        EXPECT_EQ(audio->GetMusicDuckCount(), step.duckCount) << step.hero.x << ", " << step.hero.y;
    }
    // The last step left the count at 1, so a release on a missing hero would show here.
    m_battle.UpdateMusicZones(nullptr);
    EXPECT_EQ(audio->GetMusicDuckCount(), 1) << "without a hero nothing changes";
}

TEST_F(BattleSounds, AnEndedTrackIsFollowedByANewPickFromTheMapsList)
{
    C2MapData map;
    map.music.Add(C2String(u"Calm"));
    map.music.Add(C2String(u"Dread"));
    m_battle.SetMapDescription(&map);
    m_battle.KeepMusicPlaying();
    const std::vector<std::string> first = TakeMusic();
    ASSERT_EQ(first.size(), 1u);
    // The pick is drawn from the list, so either track is right.
    EXPECT_TRUE(first[0] == "Sounds\\Music\\Calm.ogg" || first[0] == "Sounds\\Music\\Dread.ogg") << first[0];
    m_battle.KeepMusicPlaying();
    EXPECT_TRUE(TakeMusic().empty()) << "the track still plays";

    // The upper 16 bits of the handle are the id by which the reply names the ended music.
    const uint16_t music = static_cast<uint16_t>(m_core->GetAudioManager()->GetMusicHandle() >> 16);
    CCTID_AS_Ret_Sync ended;
    ended.AddEndedMusic(music);
    // Delivers the reply directly in place of the audio thread. Without it the manager would still
    // take the track as playing and start nothing.
    CAudioSystemHandler::GetInstance()->HandleReply(&ended);
    m_battle.KeepMusicPlaying();
    // Just the number is checked, because the new pick may be the same track again.
    EXPECT_EQ(TakeMusic().size(), 1u);
}

// The current boss fight's list comes before the scripts' and the map's.
TEST_F(BattleSounds, TheBossfightsMusicComesFirst)
{
    C2MapData map;
    map.music.Add(C2String(u"Calm"));
    m_battle.SetMapDescription(&map);
    m_core->SetProfile(new CCharacterProfile());
    CBossfightManager& fights = *m_core->GetProfile()->BossfightManager;
    // Arena names its own track and Quiet names none, so the second fight has to fall back to the
    // map's list.
    LoadTestBossfights(fights, "Arena\n{\nMap=Arena\nStartDummy=start\nScript=stone_idol\nMusic=Boss\n}\n"
                               "Quiet\n{\nMap=Quiet\nStartDummy=start\nScript=stone_idol\n}\n");
    ASSERT_NE(StartTestBossfight(fights, u"Arena"), nullptr);
    m_battle.KeepMusicPlaying();
    EXPECT_EQ(TakeMusic(), std::vector<std::string>{"Sounds\\Music\\Boss.ogg"});
    ASSERT_NE(StartTestBossfight(fights, u"Quiet"), nullptr);
    // The boss track must end first, since no new pick is made while a track plays.
    CCTID_AS_Ret_Sync ended;
    ended.AddEndedMusic(static_cast<uint16_t>(m_core->GetAudioManager()->GetMusicHandle() >> 16));
    CAudioSystemHandler::GetInstance()->HandleReply(&ended);
    m_battle.KeepMusicPlaying();
    EXPECT_EQ(TakeMusic(), std::vector<std::string>{"Sounds\\Music\\Calm.ogg"}) << "a fight without music";
}

// A track name that would lead out of the game's folders is never picked.
TEST_F(BattleSounds, AnUnsafeTrackNameIsNeverPicked)
{
    C2MapData map;
    map.music.Add(C2String(u"..\\x"));
    map.music.Add(C2String(u"Calm"));
    m_battle.SetMapDescription(&map);
    // The pick is drawn, so one round proves little. If both names had an even chance, the bad one
    // would stay away for twelve rounds once in 4096 runs.
    for (int round = 0; round < 12; ++round)
    {
        m_battle.KeepMusicPlaying();
        EXPECT_EQ(TakeMusic(), std::vector<std::string>{"Sounds\\Music\\Calm.ogg"}) << "round " << round;
        CCTID_AS_Ret_Sync ended;
        ended.AddEndedMusic(static_cast<uint16_t>(m_core->GetAudioManager()->GetMusicHandle() >> 16));
        CAudioSystemHandler::GetInstance()->HandleReply(&ended);
    }
    C2MapData unsafe;
    // A drive path is refused as well. With no other name in the list, no track is started,
    // although the last one has ended.
    unsafe.music.Add(C2String(u"C:\\x"));
    m_battle.SetMapDescription(&unsafe);
    m_battle.KeepMusicPlaying();
    EXPECT_TRUE(TakeMusic().empty());
}

TEST_F(BattleSounds, AMapWithoutMusicStartsNothingFrameAfterFrame)
{
    C2MapData map;
    m_battle.SetMapDescription(&map);
    for (int frame = 0; frame < 3; ++frame)
        m_battle.KeepMusicPlaying();
    EXPECT_TRUE(TakeMusic().empty());
}
TEST_F(BattleSounds, TheVideosOwnSoundStopsWithTheVideoOnce)
{
    ASSERT_NE(m_core->GetAudioManager(), nullptr);
    m_battle.SetForegroundVideoSound((7u << 16) | 3u); // sound 7, instance 3
    m_core->SetForegroundVideoPlaying(true);
    Posted().clear();
    m_battle.OnForegroundVideoPlayed(false);
    std::vector<std::string> removed;
    for (const auto& command : Posted())
        if (auto* remove = dynamic_cast<const CCTID_AS_RemoveSoundInstance*>(command.get()))
            removed.push_back(std::to_string(remove->GetSoundId()) + " " + std::to_string(remove->GetInstanceId()) +
                              " " + std::to_string(remove->GetFadeTime()));
    // Sound 7, instance 3, with a fade time of 100.
    EXPECT_EQ(removed, (std::vector<std::string>{"7 3 100"}));
    EXPECT_EQ(m_battle.GetForegroundVideoSound(), 0u);
    EXPECT_FALSE(m_core->IsForegroundVideoPlaying());
    Posted().clear();
    // The first call set the stored handle to 0, so this one has no sound to remove.
    m_battle.OnForegroundVideoPlayed(false);
    EXPECT_TRUE(Posted().empty()) << "no sound stored: nothing to stop";
}
} // namespace
