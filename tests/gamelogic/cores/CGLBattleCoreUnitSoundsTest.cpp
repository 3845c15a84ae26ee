// The units' sound groups and the local heroes' footsteps, read from the audio
// command stream: which sounds start, which stop, and how the groups form and
// dissolve as soldiers come into sight, turn aggressive, die or disappear.
#include "app/main/CMainCore.h"
#include "audio/AudioCommands.h"
#include "audio/CAudioManager.h"
#include "audio/CAudioSystemHandler.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamelogic/battle/SSoldierGroupAudio.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/S2QuadNetPoint.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "render/models/E2AnimationType.h"
#include "tests/audio/AudioCommandRecorder.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestAnimationClips.h"
#include "tests/support/TestUnitTypes.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CAnimActor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using audiotest::CCommandRecorder;

namespace
{
// The sound sets of the test's unit types in a temporary base directory,
// with the audio commands recorded while it lives. Four variants of most
// sounds: a sound whose variants all play for the same owner does not start
// again until one ends.
class CUnitSoundFolder
{
public:
    // Keeps the old base directory before it is replaced, so that the destructor can put it back.
    CUnitSoundFolder() : saved(GetBaseDirectory())
    {
        GetBaseDirectory() = folder.GamePath(u"");
        // The first name is the folder of the set, the others are the sounds in it. The Ogre has
        // an idle loop and no shouts.
        const std::vector<std::pair<std::string, std::vector<std::string>>> sets = {
            {"Guard", {"guard_idleloop", "guard_walkloop", "shout_1", "shout_2", "shout_3", "shout_4"}},
            {"Ogre", {"ogre_idleloop"}},
            {"TestHero",
             {"footstep_dirt", "footstep_metal", "footstep_field", "footstep_wood", "footstep_water", "footstep_stone"}},
        };
        // Writes both sound trees, with names such as sounds/Soldiers/Guard/shout_1_1.wav, where
        // the last number is the variant. That makes 13 sounds with 4 variants in 2 trees, 104
        // files.
        for (const char* tree : {"sounds/Soldiers/", "sounds/Soldiers_Low/"})
            for (const auto& set : sets)
                for (const std::string& sound : set.second)
                    for (int32_t variant = 1; variant <= 4; ++variant)
                        folder.WriteFile(tree + set.first + "/" + sound + "_" + std::to_string(variant) + ".wav",
                                         "RIFF");
        // Lookups made before the files existed must not be answered from the cache.
        platform::ClearPathCache();
        CAudioSystemHandler::SetPoster(&CCommandRecorder::Post);
    }
    // The fixture declares this object first, so it is destroyed last. The battle's own end is
    // still recorded and then thrown away here.
    ~CUnitSoundFolder()
    {
        CAudioSystemHandler::SetPoster(nullptr);
        CCommandRecorder::Commands().clear();
        GetBaseDirectory() = saved;
        platform::ClearPathCache();
    }

private:
    TempFolder folder;
    C2String saved;
};

// Sets up a hosted battle with a local player, who does the seeing and hearing, and a second
// player who owns the guards. Time moves just when a test advances the clock or passes a frame
// time. The tests then read the groups for the state and the recorded commands for what would be
// heard.
class UnitSounds : public ::testing::Test
{
protected:
    UnitSounds()
    {
        platform::SetClockSource(&clock);
        // The host: a soldier's flags change (and it reacts) only there.
        battle.BecomeRealmMaster({1});
        local = battle.AddPlayer();
        guards = battle.AddPlayer(true);
        battle.SetLocalPlayer(local);
        // The footstep interval follows from the speed, so the expected times further down rest on
        // this 100.
        battle.SoldierType(u"TestHero", true).movementspeed = 100.0f;
        for (const char16_t* set : {u"Guard", u"Ogre", u"TestHero"})
            Audio().LoadSoldierSounds(C2String(set), HashNameLower(set));
        // Loading the sets may post commands, which are not part of any test.
        CCommandRecorder::Commands().clear();
    }
    // The clock is a member and dies with the fixture, so the platform must let go of it first.
    ~UnitSounds() override { platform::SetClockSource(nullptr); }

    CAudioManager& Audio() { return *battle.Core()->GetAudioManager(); }
    CGLBattleCore& Battle() { return *battle.Battle(); }
    const A2Array<SSoldierGroupAudio>& Groups() { return Battle().GetGroupAudio(); }

    // An activated, calm soldier of the type that the local player sees.
    CSoldier* AddCalm(const char16_t* type, float x, float y)
    {
        CBattleFixture::SSoldierOptions options;
        options.typeName = type;
        CSoldier* soldier = battle.AddSoldier(guards, D3DXVECTOR3(x, y, 0.0f), options);
        soldier->SetActivated(true);
        // Sight is given directly instead of by a line of sight check, and for far longer than the
        // updates of a test add up to.
        Battle().SetSightTime(soldier->id, 60000.0f);
        return soldier;
    }

    // The names (HashName of the sound name) of the sounds started since the last call.
    std::vector<uint32_t> TakePlayed()
    {
        std::vector<uint32_t> played;
        for (const auto& command : CCommandRecorder::Commands())
            if (auto* play = dynamic_cast<const CCTID_AS_PlaySoundInstance*>(command.get()))
                played.push_back(NameOfSound(play->GetSoundId()));
        CCommandRecorder::Commands().clear();
        return played;
    }
    // Searches backwards from a sound id to the name it was loaded under. All variants of a sound
    // give the same name, so the tests need not know which one was picked. An unknown id gives 0.
    uint32_t NameOfSound(uint16_t sound)
    {
        for (const auto& entry : Audio().GetSoldierAnimSounds())
            for (const SSoldierAnimSoundDesc& variant : entry.second)
                if (variant.nSoundId == sound)
                    return entry.first.nAnimHash;
        return 0;
    }

    // The sounds started since the last call: name, whether they loop, and the
    // fade of their start.
    struct SStart
    {
        uint32_t name;
        bool loop;
        uint32_t fadeIn;
        bool operator==(const SStart&) const = default;
    };
    std::vector<SStart> TakeStarts()
    {
        std::vector<SStart> starts;
        // A start takes the fade of the latest volume command before it, or 0 if there was none.
        // The order of the commands therefore matters, and they are read in one pass.
        uint32_t fade = 0;
        for (const auto& command : CCommandRecorder::Commands())
        {
            if (auto* volume = dynamic_cast<const CCTID_AS_SetSoundInstanceVolume*>(command.get()))
                fade = volume->GetFadeTime();
            else if (auto* play = dynamic_cast<const CCTID_AS_PlaySoundInstance*>(command.get()))
                starts.push_back({NameOfSound(play->GetSoundId()), play->GetLoop(), fade});
        }
        CCommandRecorder::Commands().clear();
        return starts;
    }

    // The audio thread reports the instance ended.
    static void EndSound(uint32_t handle)
    {
        // Splits the handle into its sound and instance and feeds the reply straight to the
        // handler. The manager then takes that instance as finished.
        auto sync = audiotest::SyncEnding({{audiotest::SoundOf(handle), audiotest::InstanceOf(handle)}});
        CAudioSystemHandler::GetInstance()->HandleReply(sync.get());
    }

    // The result points into the array of groups, which a refresh may change, so a test asks again
    // after each refresh.
    const SSoldierGroupAudio* GroupOf(uint32_t soldierId)
    {
        for (const SSoldierGroupAudio& group : Groups())
            if (group.Members.Contains(soldierId))
                return &group;
        return nullptr;
    }
    // Each entry pairs a soldier's id with the handle of its loop. 0 means that the soldier has no
    // loop in this group.
    static uint32_t LoopOf(const SSoldierGroupAudio& group, uint32_t soldierId)
    {
        for (const auto& sound : group.Sounds)
            if (sound.first == soldierId)
                return sound.second;
        return 0;
    }

    // Forces a refresh without letting time pass, so the 500 ms timer plays no part.
    void Refresh() { Battle().UpdateUnitSounds(0.0f, true); }

    CUnitSoundFolder sounds; // first: the fixture's audio manager reads its base directory
    // Starts far from 0, because a last footstep time of 0 stands for a hero who is not walking.
    platform::SteppedClock clock{100000000};
    CBattleFixture battle;
    CPlayer* local = nullptr;
    CPlayer* guards = nullptr;
};

const uint32_t kGuardLoop = HashName(u"guard_idleloop");

TEST_F(UnitSounds, TenCalmGuardsInRangeShareOneGroupAndThreeLoops)
{
    // The guards stand at x 500 to 590, with y 500 and 520 in turn, all within the range of one
    // group. Their average is (545, 510).
    for (int32_t i = 0; i < 10; ++i)
        AddCalm(u"Guard", 500.0f + 10.0f * static_cast<float>(i), 500.0f + static_cast<float>(i % 2) * 20.0f);
    Refresh();
    ASSERT_EQ(Groups().GetCount(), 1);
    const SSoldierGroupAudio& group = Groups()[0];
    EXPECT_EQ(group.Id, 1);
    EXPECT_EQ(group.SoundType, HashNameLower(u"guard"));
    EXPECT_EQ(group.Members.GetCount(), 10);
    // Three loops are the limit for a group, however many members it has.
    EXPECT_EQ(group.Sounds.GetCount(), 3);
    EXPECT_EQ(TakePlayed(), std::vector<uint32_t>(3, kGuardLoop));
    EXPECT_FLOAT_EQ(group.Centre.x, 545.0f) << "the members' average";
    EXPECT_FLOAT_EQ(group.Centre.y, 510.0f);

    Refresh();
    EXPECT_TRUE(TakePlayed().empty()) << "the loops still play";
    // Taken before the refresh, which removes this entry from the group.
    const uint32_t ended = group.Sounds[0].first;
    EndSound(group.Sounds[0].second);
    Refresh();
    ASSERT_EQ(Groups().GetCount(), 1);
    EXPECT_EQ(TakePlayed(), std::vector<uint32_t>{kGuardLoop}) << "a finished loop is replaced by one";
    EXPECT_EQ(Groups()[0].Sounds.GetCount(), 3);
    // One of the seven silent members takes over, so the sound moves about in the group.
    EXPECT_EQ(LoopOf(Groups()[0], ended), 0u) << "not for the soldier whose loop just ended";
}

TEST_F(UnitSounds, AGuardThatIsNoLongerCalmLosesItsLoopAndLeaves)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, since none of these cases captures anything.
        void (*turn)(CSoldier*);
    };
    const Case cases[] = {
        {"dies", [](CSoldier* s) { s->Die(nullptr, 1); }},
        {"turns aggressive", [](CSoldier* s) { s->SetSoldierFlag(SOLDIERFLAG_AGGRESSIVE, true, -1.0f, false); }},
        {"is deactivated", [](CSoldier* s) { s->SetActivated(false); }},
    };
    float x = 300.0f;
    for (const Case& c : cases)
    {
        CSoldier* leaving = AddCalm(u"Guard", x, 300.0f);
        CSoldier* staying = AddCalm(u"Guard", x + 20.0f, 300.0f);
        // The next pair stands 300 further on, beyond the group range, so the cases do not mix.
        x += 300.0f;
        Refresh();
        ASSERT_NE(GroupOf(leaving->id), nullptr) << c.what;
        // The handle is kept from before the change, because the group forgets it when the soldier
        // leaves.
        const uint32_t loop = LoopOf(*GroupOf(leaving->id), leaving->id);
        ASSERT_NE(loop, 0u) << c.what;
        ASSERT_TRUE(Audio().IsSoundPlaying(loop));

        c.turn(leaving);
        Refresh();
        EXPECT_EQ(GroupOf(leaving->id), nullptr) << c.what;
        // A loop may stop at once or fade out. While it fades it can still count as playing, so
        // both are accepted.
        EXPECT_TRUE(!Audio().IsSoundPlaying(loop) || Audio().IsSoundFadingOut(loop)) << c.what;
        const SSoldierGroupAudio* group = GroupOf(staying->id);
        ASSERT_NE(group, nullptr) << c.what;
        EXPECT_EQ(LoopOf(*group, leaving->id), 0u) << c.what;
        EXPECT_NE(LoopOf(*group, staying->id), 0u) << c.what;

        // Counted while the staying guard is the group's one member, so its death must lower the
        // number by exactly one.
        const int32_t groups = Groups().GetCount();
        staying->Die(nullptr, 1);
        Refresh();
        EXPECT_EQ(GroupOf(staying->id), nullptr) << c.what;
        EXPECT_EQ(Groups().GetCount(), groups - 1) << c.what << ": the group goes with its last member";
    }
}

TEST_F(UnitSounds, AnotherSoundTypeOrAGuardAtTheRangeFoundsItsOwnGroup)
{
    // In sight order (by id): the first guard founds group 1 at x 500, the
    // second joins it and moves its centre to 510; the guard at 660 is 150
    // away, not closer than the range.
    CSoldier* first = AddCalm(u"Guard", 500.0f, 500.0f);
    // Just 5 away from the first guard, so distance would allow one group and the sound type alone
    // keeps them apart.
    CSoldier* ogre = AddCalm(u"Ogre", 505.0f, 500.0f);
    CSoldier* second = AddCalm(u"Guard", 520.0f, 500.0f);
    CSoldier* far = AddCalm(u"Guard", 660.0f, 500.0f);
    Refresh();
    ASSERT_EQ(Groups().GetCount(), 3);
    EXPECT_EQ(GroupOf(first->id), GroupOf(second->id));
    EXPECT_EQ(GroupOf(first->id)->Id, 1);
    EXPECT_EQ(GroupOf(ogre->id)->Id, 2);
    EXPECT_EQ(GroupOf(ogre->id)->SoundType, HashNameLower(u"ogre"));
    EXPECT_EQ(GroupOf(far->id)->Id, 3);
    EXPECT_EQ(GroupOf(far->id)->Members.GetCount(), 1);
    // The starts follow the order of the ids. The first and second guard share group 1 but both
    // get a loop, as two is still below the limit of three.
    EXPECT_EQ(TakePlayed(), (std::vector<uint32_t>{kGuardLoop, HashName(u"ogre_idleloop"), kGuardLoop, kGuardLoop}));

    // A new level starts the ids again.
    Battle().ClearSoundGroups();
    // Clearing removes the groups, and this call sets the id counter back. The next group is
    // therefore number 1 again and not 4.
    Battle().ResetSoundGroupIds();
    EXPECT_TRUE(Groups().IsEmpty());
    EXPECT_TRUE(Audio().GetLoadedSoldierSets().IsEmpty()) << "the level's sound sets go with the groups";
    EXPECT_EQ(Battle().FindOrCreateSoundGroup(ogre->id)->Id, 1);
}

TEST_F(UnitSounds, AnUnknownSoldierIsInNoGroup)
{
    // No soldier has this id, so no group may be founded for it. The calls after it must cope with
    // a null group and with sight of a soldier that does not exist.
    EXPECT_EQ(Battle().FindOrCreateSoundGroup(4242), nullptr);
    Battle().AddIdleLoop(nullptr);
    Battle().SetSightTime(4242, 60000.0f);
    Refresh();
    EXPECT_TRUE(Groups().IsEmpty());
    EXPECT_TRUE(TakePlayed().empty());
}

TEST_F(UnitSounds, TheGroupsAreRefreshedEvery500MsOrAtOnceWhenForced)
{
    CSoldier* guard = AddCalm(u"Guard", 500.0f, 500.0f);
    // The first update refreshes whatever its length, and the 500 ms start from there.
    Battle().UpdateUnitSounds(16.0f, false);
    ASSERT_EQ(TakePlayed(), std::vector<uint32_t>{kGuardLoop}) << "the timer starts run out";
    EndSound(GroupOf(guard->id)->Sounds[0].second);
    // 499 of the 500 ms are over, so the ended loop still stands in the group. The next 1 ms
    // completes the wait.
    Battle().UpdateUnitSounds(499.0f, false);
    EXPECT_EQ(GroupOf(guard->id)->Sounds.GetCount(), 1) << "not refreshed yet";
    Battle().UpdateUnitSounds(1.0f, false);
    EXPECT_TRUE(GroupOf(guard->id)->Sounds.IsEmpty()) << "the finished loop is dropped";
    // The soldier whose loop has just ended is passed over in this refresh, and the group has no
    // one else. The following refresh may choose it again.
    EXPECT_TRUE(TakePlayed().empty());
    Battle().UpdateUnitSounds(0.0f, true);
    EXPECT_EQ(TakePlayed(), std::vector<uint32_t>{kGuardLoop});
}

TEST_F(UnitSounds, ARemovedBodyLeavesItsGroupAtOnce)
{
    // No viewpoint near: the body is removed in the first pass after its death.
    CSoldier* guard = AddCalm(u"Guard", 800.0f, 800.0f);
    // Copied now, because the soldier object no longer exists after the removal.
    const uint32_t id = guard->id;
    Battle().UpdateUnitSounds(16.0f, false);
    ASSERT_NE(GroupOf(id), nullptr);
    // Set before the death, so that the body is due for removal as soon as the soldier has died.
    guard->SetSoldierFlag(SOLDIERFLAG_DESTROYAFTERDEATH, true, -1.0f, true);
    guard->Die(nullptr, 1);
    Battle().RemoveFinishedCorpses();
    ASSERT_EQ(battle.Entities()->GetSoldier(id), nullptr);
    EXPECT_TRUE(Groups().IsEmpty()) << "refreshed with the removal, not 500 ms later";
}

TEST_F(UnitSounds, TheFirstGuardsToTurnAggressiveShoutAndTheLoopsFade)
{
    std::vector<CSoldier*> group;
    for (int32_t i = 0; i < 4; ++i)
        group.push_back(AddCalm(u"Guard", 500.0f + 10.0f * static_cast<float>(i), 500.0f));
    Refresh();
    ASSERT_EQ(Groups().GetCount(), 1);
    // A copy, since the group's own list is emptied when the guards turn aggressive.
    A2Array<std::pair<uint32_t, uint32_t>> loops = Groups()[0].Sounds;
    ASSERT_EQ(loops.GetCount(), 3);
    TakePlayed();

    for (CSoldier* guard : group)
        guard->SetSoldierFlag(SOLDIERFLAG_AGGRESSIVE, true, -1.0f, false);
    // No refresh lies between, so the shouts come straight from the change of the flag. The first
    // three guards get three different shouts, and the fourth stays silent.
    EXPECT_EQ(TakePlayed(), (std::vector<uint32_t>{HashName(u"shout_1"), HashName(u"shout_2"), HashName(u"shout_3")}));
    ASSERT_EQ(Groups().GetCount(), 1);
    EXPECT_EQ(Groups()[0].Shouters.GetCount(), 3);
    EXPECT_TRUE(Groups()[0].Sounds.IsEmpty());
    for (const auto& loop : loops)
        EXPECT_TRUE(Audio().IsSoundFadingOut(loop.second));

    // A guard that calms down gives up its place among the shouters, so 2 remain.
    group[0]->SetSoldierFlag(SOLDIERFLAG_AGGRESSIVE, false, -1.0f, false);
    EXPECT_FALSE(Groups()[0].Shouters.Contains(group[0]->id));
    EXPECT_EQ(Groups()[0].Shouters.GetCount(), 2);
}

TEST_F(UnitSounds, LoopsLoopAndAShoutPlaysOnce)
{
    CAnimActor::AnimationSet clips = TestClips({ANIM_IDLE, ANIM_WALK});
    struct Case
    {
        const char* what;
        // Holds a std::function because some of the cases capture the fixture.
        std::function<void(CSoldier*)> play; // on a calm guard of a sound group
        SStart started;
    };
    const Case cases[] = {
        {"the group's idle loop", [this](CSoldier*) { Refresh(); }, {kGuardLoop, true, 0}},
        {"the walk loop",
         [](CSoldier* s) { s->CAnimActor::PlayAnimation(ANIM_WALK, 0, 0, false); },
         {HashName(u"guard_walkloop"), true, 0}},
        {"the idle loop of the idle clip",
         [this](CSoldier* s) {
             // Starts the walk first, so that the idle clip is a real change. The walk's own sound
             // is then thrown away.
             s->CAnimActor::PlayAnimation(ANIM_WALK, 0, 0, false);
             TakeStarts();
             s->CAnimActor::PlayAnimation(ANIM_IDLE, 0, 0, false);
         },
         {kGuardLoop, true, 0}},
        {"a shout",
         [](CSoldier* s) { s->SetSoldierFlag(SOLDIERFLAG_AGGRESSIVE, true, -1.0f, false); },
         {HashName(u"shout_1"), false, 0}},
    };
    float x = 300.0f;
    for (const Case& c : cases)
    {
        // Each guard alone in its own group.
        CSoldier* guard = AddCalm(u"Guard", x, 300.0f);
        // 400 is beyond the group range, so no guard joins the group of an earlier case.
        x += 400.0f;
        guard->SetModel(0, &clips);
        // Founds the group without a refresh. The idle loop has thus not started yet when the
        // first case asks for it, and the shout has a group to belong to.
        Battle().FindOrCreateSoundGroup(guard->id);
        TakeStarts();
        c.play(guard);
        EXPECT_EQ(TakeStarts(), std::vector<SStart>{c.started}) << c.what;
        // The clips are local to this test and die before the soldiers do, so the model must let
        // go of them.
        guard->SetModel(0, nullptr);
    }
}

class Footsteps : public UnitSounds
{
protected:
    // The destination makes the hero walk, without which there are no footsteps. The hero belongs
    // to the local player, whose heroes are the ones heard.
    Footsteps()
    {
        hero = battle.AddHero(local, D3DXVECTOR3(525.0f, 525.0f, 0.0f));
        hero->SetDestination(D3DXVECTOR3(900.0f, 900.0f, 0.0f));
        CCommandRecorder::Commands().clear();
    }
    S2QuadNetPoint* QuadUnderHero()
    {
        return battle.Core()->GetQuadNet()->FindQuadAt(255, hero->GetPosition().x, hero->GetPosition().y);
    }
    CHero* hero = nullptr;
};

TEST_F(Footsteps, TheGroundUnderTheHeroChoosesTheFootstep)
{
    struct Case
    {
        uint8_t terrainType;
        const char16_t* sound;
    };
    // Ground types 4, 13 and 19 all lead to the stone sound, the others to a sound of their own.
    const Case cases[] = {
        {1, u"footstep_dirt"},  {2, u"footstep_metal"},  {3, u"footstep_field"},
        {4, u"footstep_stone"}, {6, u"footstep_wood"},   {9, u"footstep_water"},
        {13, u"footstep_stone"}, {19, u"footstep_stone"},
    };
    S2QuadNetPoint* quad = QuadUnderHero();
    ASSERT_NE(quad, nullptr);
    for (const Case& c : cases)
    {
        quad->m_nGroundType = c.terrainType;
        // Longer than the 250 ms between two steps at this speed, so a step is due at every
        // refresh.
        clock.AdvanceMilliseconds(1000);
        Refresh();
        EXPECT_EQ(TakePlayed(), std::vector<uint32_t>{HashName(c.sound)}) << int(c.terrainType);
        EXPECT_EQ(hero->GetLastFootstepTime(), platform::TimeGetTime());
    }

    hero->Stop();
    clock.AdvanceMilliseconds(1000);
    Refresh();
    EXPECT_TRUE(TakePlayed().empty());
    EXPECT_EQ(hero->GetLastFootstepTime(), 0u) << "standing";

    hero->SetPosition(D3DXVECTOR3(-5000.0f, -5000.0f, 0.0f));
    // Walking again, so the silence comes from the missing ground and not from standing still.
    hero->SetDestination(D3DXVECTOR3(-6000.0f, -5000.0f, 0.0f));
    clock.AdvanceMilliseconds(1000);
    Refresh();
    EXPECT_TRUE(TakePlayed().empty()) << "no ground under the hero";
}

TEST_F(Footsteps, ASlowerHeroStepsLessOften)
{
    struct Case
    {
        float catchUp; // the speed is base x (1 + catchUp)
        std::vector<size_t> steps; // footsteps in each of four refreshes, 500 ms apart
    };
    const Case cases[] = {
        {0.0f, {1, 1, 1, 1}},  // every 250 ms
        {-0.5f, {1, 0, 1, 0}}, // every 500 ms: a refresh 500 ms after a step is not later than that
    };
    for (const Case& c : cases)
    {
        // Standing through one refresh sets the last step time to 0, so both cases start alike and
        // the first refresh is due a step.
        hero->Stop();
        Refresh();
        hero->SetCatchUpSpeed(c.catchUp);
        hero->SetDestination(D3DXVECTOR3(900.0f, 900.0f, 0.0f));
        TakePlayed();
        std::vector<size_t> steps;
        for (int32_t refresh = 0; refresh < 4; ++refresh)
        {
            // Two times have to move together: the clock decides whether a step is due, and the
            // frame time runs the 500 ms refresh timer. At speed 50 the first refresh steps, the
            // second comes exactly 500 ms later and is not yet late enough, and the third steps
            // again.
            clock.AdvanceMilliseconds(500);
            Battle().UpdateUnitSounds(500.0f, false);
            const std::vector<uint32_t> played = TakePlayed();
            steps.push_back(played.size());
            for (uint32_t name : played)
                EXPECT_EQ(name, HashName(u"footstep_dirt"));
            // Each step ends before the next: a variant does not start again for
            // the hero until the manager's housekeeping has seen its play end.
            for (const auto& entry : Audio().GetSoldierAnimSounds())
                for (const SSoldierAnimSoundDesc& variant : entry.second)
                    for (uint16_t instance : variant.instances)
                        EndSound((static_cast<uint32_t>(variant.nSoundId) << 16) | instance);
            // Lets the housekeeping run at the next update instead of waiting for its own
            // interval, so the ended steps are free again before the next round.
            CAudioManager::ResetLastFullUpdate();
            Audio().Update(0);
        }
        EXPECT_EQ(steps, c.steps) << c.catchUp;
    }

    // A hero that cannot move forward at all takes no steps (and no division by its speed).
    hero->GetSoldierProperties()->movementspeed = 0.0f;
    // Ample time for a step at any normal speed, so the silence is due to the speed of 0 alone.
    clock.AdvanceMilliseconds(1000);
    Refresh();
    EXPECT_TRUE(TakePlayed().empty());
}

TEST(UnitSoundSets, TheLevelLoadsEachUnitTypesSoundSetOnce)
{
    CTestUnitTypes types;
    CBattleFixture battle;
    types.Attach(battle);
    types.Add(u"guard");
    // The captain uses the guard's sounds, so the two types ask for the same set, once written
    // with a capital letter and once without.
    types.Add(u"captain")->unit->forcesoundtype = C2String(u"Guard");
    // No sound type is forced here, so the sound set follows the forced model type and not the
    // name ogre.
    types.Add(u"ogre")->unit->forcemodeltype = C2String(u"brute");
    A2Array<int32_t> unitTypes;
    for (const char16_t* name : {u"captain", u"guard", u"ogre"})
        unitTypes.Add(static_cast<int32_t>(CTestUnitTypes::Id(name)));
    A2Array<C2String> effects;
    battle.Battle()->PreloadUnitAssets(unitTypes, effects);
    A2Array<uint32_t> expected;
    // Three unit types come down to two sets. They are inserted in sorted order because the
    // comparison goes element by element.
    for (const char16_t* set : {u"guard", u"brute"})
        expected.InsertSorted(HashName(set));
    EXPECT_TRUE(battle.Core()->GetAudioManager()->GetLoadedSoldierSets().Equals(expected));
}
} // namespace
