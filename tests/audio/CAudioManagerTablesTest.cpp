/*
 * Exercises the manager's sound tables and the play calls that read them, checking the posted
 * commands in text form: a number for the kind of command, then its arguments. Sounds are
 * registered or loaded first and those commands are thrown away, so a later comparison sees the
 * play alone. A sound's end is simulated by a report from the audio core, which shows its effect
 * in the manager's next full update pass, so some tests also have to move the clock.
 */
#include "tests/audio/AudioCommandRecorder.h"

#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"

#include <algorithm>
#include <set>

using namespace audiotest;

namespace
{
using Lines = std::vector<std::string>;

bool Has(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool HasPrefix(const Lines& lines, const std::string& prefix)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

class CAudioManagerTablesTest : public CAudioGameSideFixture
{
protected:
    void TearDown() override
    {
        // The constant is global and outlives the manager. With 0 left behind, the result of a
        // later test would depend on the order of the tests, since the refusal of a fourth play
        // with three variants needs the value 1.
        C2ConstArray::SetInt(ConstId::DONT_PLAY_SAME_SOUNDS, 1);
        CAudioGameSideFixture::TearDown();
    }

    // Three variants of "attack" in the set "hit".
    uint32_t LoadHitSet()
    {
        for (const char* name : {"attack_01.wav", "attack_02.wav", "attack_03.wav"})
            PutSound(std::string("sounds\\Soldiers_Low\\Hit\\") + name);
        const uint32_t key = HashName(u"hit");
        Manager().LoadSoldierSounds(C2String(u"Hit"), key);
        CCommandRecorder::Take();
        return key;
    }
    void EndHandle(uint32_t handle) { Reply(*SyncEnding({{SoundOf(handle), InstanceOf(handle)}})); }
    // A full update pass 600 ms later.
    void NextPass()
    {
        // A reported end takes effect only in a full pass. Passes must lie more than 500 ms apart,
        // and a sound must reach a certain age before it can leave the list; 600 ms is enough for
        // both.
        AdvanceTo(platform::TimeGetTime() + 600);
        Manager().Update(0);
    }
};

TEST_F(CAudioManagerTablesTest, PreloadedSoundsWithoutOverlapCutTheirEarlierPlay)
{
    PutSound("a.wav");
    PutSound("b.wav");
    ASSERT_TRUE(Manager().RegisterPreloadedSound(C2String(u"a.wav"), 1, false));
    ASSERT_TRUE(Manager().RegisterPreloadedSound(C2String(u"b.wav"), 2, true));
    EXPECT_FALSE(Manager().RegisterPreloadedSound(C2String(u"missing.wav"), 3, true));
    CCommandRecorder::Take();

    EXPECT_NE(Manager().PlayPreloadedSound(1), 0u);
    CCommandRecorder::Take();
    EXPECT_NE(Manager().PlayPreloadedSound(1), 0u);
    const Lines lines = CCommandRecorder::Take();
    ASSERT_GE(lines.size(), 4u);
    // The stop names sound 1 but no instance, so it has to come before instance 2 is created, or
    // it would cut the new play as well.
    EXPECT_EQ(lines[1], "146 1");
    EXPECT_EQ(lines[3], "151 1 2");
    Manager().PlayPreloadedSound(2);
    Manager().PlayPreloadedSound(2);
    EXPECT_FALSE(HasPrefix(CCommandRecorder::Take(), "146"));

    EXPECT_EQ(Manager().PlayPreloadedSound(0), 0u);
    EXPECT_EQ(Manager().PlayPreloadedSound(7), 0u);
    EXPECT_TRUE(CCommandRecorder::Take().empty());

    // Disabled, the category and the stop still go; nothing plays.
    Manager().SetEnabled(false);
    EXPECT_EQ(Manager().PlayPreloadedSound(1), 0u);
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"147 1 1", "146 1"}));
}

TEST_F(CAudioManagerTablesTest, FeedbackLinesCoolDownAfterASuccessfulPlay)
{
    PutSound("line.wav");
    // Registering a line only adds to an entry that is already in the table. FEEDBACK_HERO_CANT_DO
    // gets no entry here, so its registration fails although the file exists.
    Manager().GetFeedbackSounds().Set(FEEDBACK_HERO_NEED_HEALING, SFeedbackSound(FEEDBACK_HERO_NEED_HEALING));
    Manager().GetFeedbackSounds().Set(FEEDBACK_NONE, SFeedbackSound(FEEDBACK_NONE));
    ASSERT_TRUE(Manager().RegisterFeedbackSound(C2String(u"line.wav"), FEEDBACK_HERO_NEED_HEALING));
    EXPECT_FALSE(Manager().RegisterFeedbackSound(C2String(u"line.wav"), FEEDBACK_HERO_CANT_DO));

    const uint32_t streamBefore = m_random.GetPosition(RG_SOUNDS);
    const uint32_t first = Manager().PlayFeedbackSound(FEEDBACK_HERO_NEED_HEALING);
    EXPECT_NE(first, 0u);
    // Choosing a line draws exactly one random number, even when there is only one line to choose
    // from.
    EXPECT_EQ(m_random.GetPosition(RG_SOUNDS), streamBefore + 1);
    EXPECT_TRUE(Manager().GetStartedSounds().begin()->bDucks);
    // The first play was at 100000 and this type cools down for 10000 ms. At 110000 exactly 10000
    // have passed and the play is refused; at 110001 it goes through. The refused try does not
    // restart the wait.
    AdvanceTo(110000);
    EXPECT_EQ(Manager().PlayFeedbackSound(FEEDBACK_HERO_NEED_HEALING), 0u);
    AdvanceTo(110001);
    EXPECT_NE(Manager().PlayFeedbackSound(FEEDBACK_HERO_NEED_HEALING), 0u);

    EXPECT_EQ(Manager().PlayFeedbackSound(FEEDBACK_NONE), 0u);
    EXPECT_EQ(SFeedbackSound(static_cast<EFeedbackSoundType>(12)).nCooldown, 2000u);
    struct Case
    {
        EFeedbackSoundType type;
        uint32_t cooldown;
    };
    for (const Case& c : {Case{FEEDBACK_COMPANION_HEALING_POTIONS, 30000}, Case{FEEDBACK_HERO_NOT_ENOUGH_RAGE, 5000},
                          Case{FEEDBACK_HERO_NEED_HEALING, 10000}, Case{FEEDBACK_HERO_CANT_USE, 2000}})
        EXPECT_EQ(SFeedbackSound(c.type).nCooldown, c.cooldown) << c.type;
}

TEST_F(CAudioManagerTablesTest, AmbientSoundsThatReplaceTheMusicPlayInTheMusicCategory)
{
    PutSound("wind.wav");
    ASSERT_TRUE(Manager().RegisterAmbientSound(C2String(u"wind.wav"), 77));
    CCommandRecorder::Take();
    // A second generator foretells the random start value the manager will send. This works only
    // while nothing else draws from RG_BATTLE_SYSTEM before the play.
    C2RandomGenerator expected([]() -> int64_t { return 0; });
    const float start = expected.RandFloatRange(RG_BATTLE_SYSTEM, 0.0f, 1.0f);
    EXPECT_NE(Manager().PlayAmbientSound(77, D3DXVECTOR3(1, 2, 3), 100, 1000, true, 0.5f, true), 0u);
    const Lines lines = CCommandRecorder::Take();
    EXPECT_TRUE(Has(lines, "147 1 0"));
    EXPECT_TRUE(Has(lines, "156 1 1 0.5 3000"));
    EXPECT_TRUE(Has(lines, "154 1 1 1 " + Number(start)));
    EXPECT_EQ(Manager().PlayAmbientSound(78, D3DXVECTOR3(), 1, 1, false, 1, false), 0u);
}

TEST_F(CAudioManagerTablesTest, ATerrainLoopStartsOnceAndFadesWithItsWeight)
{
    PutSound("field.wav");
    ASSERT_TRUE(Manager().RegisterTerrainSound(C2String(u"field.wav"), TERRAIN_FIELD_NORMAL));
    CCommandRecorder::Take();
    uint32_t handle = 0;
    // The handle is passed by reference, and 0 means the loop has not been started: this call
    // creates it and fills the handle in. Later calls with the handle set only post a fade.
    Manager().UpdateTerrainSound(TERRAIN_FIELD_NORMAL, handle, 1.0f);
    ASSERT_NE(handle, 0u);
    Lines lines = CCommandRecorder::Take();
    EXPECT_TRUE(Has(lines, "147 1 2"));
    EXPECT_TRUE(Has(lines, "154 1 1 1 0"));
    EXPECT_EQ(lines.back(), "156 1 1 1 3000");

    const uint32_t kept = handle;
    // Weight 0 silences the loop without stopping it, so the handle is kept and the return to
    // weight 1 takes one fade and no new instance.
    Manager().UpdateTerrainSound(TERRAIN_FIELD_NORMAL, handle, 0.0f);
    EXPECT_EQ(handle, kept);
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"156 1 1 0 3000"}));
    Manager().UpdateTerrainSound(TERRAIN_FIELD_NORMAL, handle, 1.0f);
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"156 1 1 1 3000"}));
}

TEST_F(CAudioManagerTablesTest, AnimationEventTypeSoundsWithTheDefaultRangePlayNothing)
{
    PutSound("step.wav");
    EXPECT_TRUE(Manager().RegisterAnimEventSound(AES_GIANT_STEP, C2String(u"step.wav")));
    // Unlike a preloaded sound, a missing file is accepted here and takes a place in the list,
    // hence the count of 2.
    EXPECT_TRUE(Manager().RegisterAnimEventSound(AES_GIANT_STEP, C2String(u"missing.wav")));
    EXPECT_EQ(Manager().GetAnimEventSounds().Get(AES_GIANT_STEP).GetCount(), 2);
    CCommandRecorder::Take();
    Manager().PlayAnimEventTypeSound(AES_GIANT_STEP, D3DXVECTOR3(5, 5, 5));
    EXPECT_TRUE(CCommandRecorder::Take().empty());
}

TEST_F(CAudioManagerTablesTest, UnitSoundsPreferVariantsThatAreNotPlaying)
{
    const uint32_t hit = LoadHitSet();
    const uint32_t attack = HashName(u"attack");
    std::set<uint16_t> sounds;
    uint32_t handles[3] = {};
    for (uint32_t& handle : handles)
    {
        handle = Manager().PlayAnimEventSound(attack, D3DXVECTOR3(), hit, false, false, -1, -1, 0);
        ASSERT_NE(handle, 0u);
        sounds.insert(SoundOf(handle));
    }
    EXPECT_EQ(sounds.size(), 3u);
    // All three variants are playing, so a fourth play returns 0. Once handles[1] has ended and a
    // pass has run, its variant is the only free one, which makes the next choice certain.
    EXPECT_EQ(Manager().PlayAnimEventSound(attack, D3DXVECTOR3(), hit, false, false, -1, -1, 0), 0u);
    EndHandle(handles[1]);
    NextPass();
    const uint32_t again = Manager().PlayAnimEventSound(attack, D3DXVECTOR3(), hit, false, false, -1, -1, 0);
    EXPECT_EQ(SoundOf(again), SoundOf(handles[1]));
}

TEST_F(CAudioManagerTablesTest, WithoutTheSwitchOnlyTheOwnerRuleHoldsVariantsBack)
{
    const uint32_t hit = LoadHitSet();
    const uint32_t attack = HashName(u"attack");
    C2ConstArray::SetInt(ConstId::DONT_PLAY_SAME_SOUNDS, 0);
    // Four plays from three variants must repeat one, and with the switch off none is refused.
    // Owner 0 is exempt from the owner rule, while the second play for owner 7 has to differ from
    // the first.
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(Manager().PlayAnimEventSound(attack, D3DXVECTOR3(), hit, false, false, -1, -1, 0), 0u);
    const uint32_t first = Manager().PlayAnimEventSound(attack, D3DXVECTOR3(), hit, false, false, -1, -1, 7);
    const uint32_t second = Manager().PlayAnimEventSound(attack, D3DXVECTOR3(), hit, false, false, -1, -1, 7);
    EXPECT_NE(SoundOf(first), SoundOf(second));
    // Owner 8 draws among all three, owner 7's included.
    std::set<uint16_t> eight;
    // Three plays for owner 8 use up all three variants. If owner 7's two were held back, only one
    // would be left to draw.
    for (int i = 0; i < 3; ++i)
        eight.insert(SoundOf(Manager().PlayAnimEventSound(attack, D3DXVECTOR3(), hit, false, false, -1, -1, 8)));
    EXPECT_TRUE(eight.count(SoundOf(first)) != 0 || eight.count(SoundOf(second)) != 0);
}

TEST_F(CAudioManagerTablesTest, UnitSoundDefaultsAndFadeIn)
{
    const uint32_t hit = LoadHitSet();
    const uint32_t handle =
        Manager().PlayAnimEventSound(HashName(u"attack"), D3DXVECTOR3(), hit, false, true, -1, -1, 0);
    const std::string pair = std::to_string(SoundOf(handle)) + " " + std::to_string(InstanceOf(handle));
    const Lines lines = CCommandRecorder::Take();
    EXPECT_TRUE(Has(lines, "158 " + pair + " 1 250 1 0"));
    // A fade-in is two neighbouring commands: volume 0 at once, then 1 over 500 ms. In the other
    // order the sound would end up silent.
    const auto silent = std::find(lines.begin(), lines.end(), "156 " + pair + " 0 0");
    ASSERT_NE(silent, lines.end());
    EXPECT_EQ(*(silent + 1), "156 " + pair + " 1 500");

    EXPECT_TRUE(Manager().HasAnimEventSound(HashName(u"attack"), hit));
    CCommandRecorder::Take();
    Manager().UnloadSoundSets();
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"149 1 0", "149 2 0", "149 3 0"}));
    EXPECT_FALSE(Manager().HasAnimEventSound(HashName(u"attack"), hit));
}

TEST_F(CAudioManagerTablesTest, ParticleSoundsAreRememberedByTheirTwoIds)
{
    PutSound("fire.wav");
    const uint32_t fire = Manager().LoadSound(C2String(u"fire.wav"));
    Manager().PlayParticleSound(5, 9, fire, true, D3DXVECTOR3(), -1, -1, 0.5f);
    const uint32_t first = Manager().GetParticleSoundHandle(5, 9);
    Manager().PlayParticleSound(5, 9, fire, true, D3DXVECTOR3(), -1, -1, 0.5f);
    const uint32_t second = Manager().GetParticleSoundHandle(5, 9);
    EXPECT_NE(first, second);
    Manager().PlayParticleSound(3, 9, fire, true, D3DXVECTOR3(), -1, -1, 0.5f);
    const uint32_t third = Manager().GetParticleSoundHandle(3, 9);
    CCommandRecorder::Take();

    // A first id of 0 matches any, so both pairs with second id 9 are stopped. The stops follow
    // the order of the ids, (3, 9) before (5, 9), and not the order of play; the replaced first
    // handle gets none.
    Manager().StopParticleSound(0, 9, 0);
    EXPECT_EQ(CCommandRecorder::Take(), (Lines{"155 1 " + std::to_string(InstanceOf(third)),
                                               "155 1 " + std::to_string(InstanceOf(second))}));
    EXPECT_EQ(Manager().GetParticleSoundHandle(5, 9), second) << "the entries wait for the update";
    NextPass();
    EXPECT_TRUE(Manager().GetParticleSounds().IsEmpty());
    EXPECT_EQ(Manager().GetParticleSoundHandle(5, 9), 0u);
}
} // namespace
