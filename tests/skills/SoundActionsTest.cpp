// The sound action's PLAY_3DEFFECT_SOUND (read at the realm's send sink), the
// thunder thrower's alternating bolts, the on-stop effect at the target point
// and the tower's single beam, on the shared battle fixture.
#include "app/core/CCoreThread.h"
#include "foundation/HashName.h"
#include "render/device/RenderCoreCommands.h"
#include "skills/C2Magic.h"
#include "skills/SActionContext.h"
#include "skills/actions/SoundActions.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Effect.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <vector>

namespace
{
// The effect-play commands posted since the last call: {effect id, placement}.
std::vector<std::pair<uint32_t, S2EffectPlacement>> TakeSoundTestPlays()
{
    // Empties the command queue: commands of other kinds are dropped along with the plays that are
    // returned, so a second call sees only what was posted in between.
    std::vector<std::pair<uint32_t, S2EffectPlacement>> plays;
    for (const auto& command : CBattleFixture::TakeRenderCommands())
        if (auto* play = dynamic_cast<CCTID_RC_PlayEffect*>(command.get()))
        {
            CEffectManager::SSystemEffectID key;
            S2EffectPlacement placement;
            float fadeIn = 0.0f;
            play->GetData(key, placement, fadeIn);
            plays.emplace_back(key.nNameHash, placement);
        }
    return plays;
}

// Appends the four bytes from lowest to highest, whatever the byte order of the machine: 900
// becomes 84 03 00 00.
void PutSoundTestWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int32_t shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Writes the float's bit pattern and not its rounded value: 100.0f goes out as 00 00 C8 42. The
// memcpy reads the bits without breaking the aliasing rules.
void PutSoundTestFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    PutSoundTestWord(out, bits);
}

// A battle with three soldiers of one player in a row at x 100, 200 and 300, so the x of an effect
// tells whose it is. The context names the first of them as caster and source.
struct SSoundField
{
    SSoundField()
    {
        own = battle.AddPlayer();
        caster = battle.AddSoldier(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        first = battle.AddSoldier(own, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
        second = battle.AddSoldier(own, D3DXVECTOR3(300.0f, 100.0f, 0.0f));
        context.casterObject = caster;
        context.source = SIDHolder(caster);
        // Drops what setting up the battle has posted, so the first take in a test returns only
        // the plays of its action.
        CBattleFixture::DiscardRenderCommands();
    }
    // Runs before the members are destroyed, so the cast goes while its battle still exists.
    ~SSoundField() { delete magic; }

    // Makes the cast that the action and the context share. The field owns a single cast, so call
    // this at most once for each field.
    C2Magic* MakeMagic(C2SkillAction& action, const D3DXVECTOR3& at)
    {
        // FLT_MAX in x marks a position as not given, the same mark the on-stop test puts in the
        // target position.
        const D3DXVECTOR3 unset(FLT_MAX, 0.0f, 0.0f);
        magic = new C2Magic(nullptr, SIDHolder(), unset, unset, nullptr);
        magic->caster = SIDHolder(caster);
        magic->startPos = at;
        action.AttachToMagic(magic);
        context.magic = magic;
        return magic;
    }
    static A2Array<SIDHolder> Targets(const std::vector<SIDHolder>& holders)
    {
        A2Array<SIDHolder> targets;
        for (const SIDHolder& holder : holders)
            targets.Add(holder);
        return targets;
    }
    static CComponent_Effect* EffectsOf(CSoldier* soldier)
    {
        return static_cast<CComponent_Effect*>(soldier->GetComponent(COMPONENT_EFFECT));
    }

    CBattleFixture battle;
    CPlayer* own = nullptr;
    CSoldier* caster = nullptr;
    CSoldier* first = nullptr;
    CSoldier* second = nullptr;
    C2Magic* magic = nullptr;
    SActionContext context;
};
} // namespace

TEST(SoundAction, PlaysAtTheCastForTheOtherUsersOnlyWithTargets)
{
    SSoundField field;
    field.battle.BecomeRealmMaster({1, 2});
    CSoundAction sound;
    sound.fileName = u"Sfx\\boom.wav";
    sound.attenuation = 100;
    sound.distance = 900;
    sound.AfterRead(); // no such files: the name itself is asked for
    field.MakeMagic(sound, D3DXVECTOR3(1.5f, -2.0f, 3.0f));

    // With an empty target list nothing may be sent, although the cast has a place and the sound a
    // name.
    sound.Apply(16.0f, A2Array<SIDHolder>(), field.context);
    EXPECT_TRUE(field.battle.TakeSent().empty());

    sound.Apply(16.0f, SSoundField::Targets({SIDHolder(field.first)}), field.context);
    const auto sent = field.battle.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    // The expected block is put together in sending order: four bytes of head, the name's hash,
    // the cast's start position, the loop word, then attenuation and distance as floats, 32 bytes
    // in all.
    std::vector<uint8_t> expected = {0x04, 0x02, 0x00, 0x00};
    PutSoundTestWord(expected, HashName(u"Sfx\\boom.wav"));
    PutSoundTestFloat(expected, 1.5f);
    PutSoundTestFloat(expected, -2.0f);
    PutSoundTestFloat(expected, 3.0f);
    PutSoundTestWord(expected, 0); // no loop, padding zeroed
    PutSoundTestFloat(expected, 100.0f);
    PutSoundTestFloat(expected, 900.0f);
    // Must stop the test on a mismatch, because the loop below reads both vectors by the same
    // index.
    ASSERT_EQ(sent[0].bytes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sent[0].bytes[i], expected[i]) << "byte " << i;
    EXPECT_TRUE(sent[0].reliable);
}

TEST(SoundAction, NamesThatLeaveTheGameFoldersPlayNothing)
{
    SSoundField field;
    field.battle.BecomeRealmMaster({1, 2});
    CSoundAction sound;
    // The name climbs above the game folder. Unlike a plain missing file, whose own name is kept,
    // it leaves the list of files empty, so the run below sends nothing in spite of its target.
    sound.fileName = u"..\\..\\boom.wav";
    sound.AfterRead();
    field.MakeMagic(sound, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    sound.Apply(16.0f, SSoundField::Targets({SIDHolder(field.first)}), field.context);
    EXPECT_TRUE(sound.files.IsEmpty());
    EXPECT_TRUE(field.battle.TakeSent().empty());
}

TEST(ThunderthrowerAction, BoltsAlternateByTheIndexOfTheTarget)
{
    SSoundField field;
    CThunderthrOWerEffectAction thunder;
    thunder.fileName0 = u"Bolt_A.qze";
    thunder.fileName1 = u"Bolt_B.qze";
    thunder.AfterRead();
    // The ids equal the hashes of the lower-case names, so the spelling in the skill data does not
    // matter.
    EXPECT_EQ(thunder.effectId0, HashName(u"bolt_a.qze"));
    EXPECT_EQ(thunder.effectId1, HashName(u"bolt_b.qze"));
    // The chest at index 1 is skipped but counts: the second soldier is at 2.
    const SIDHolder chest(EID_TREASURE_CHEST, 77);
    thunder.Apply(16.0f, SSoundField::Targets({SIDHolder(field.first), chest, SIDHolder(field.second)}),
                  field.context);
    const auto plays = TakeSoundTestPlays();
    ASSERT_EQ(plays.size(), 2u);
    // Indexes 0 and 2 are both even and take the first bolt. Counting only the soldiers would give
    // the second one index 1 and the other bolt.
    EXPECT_EQ(plays[0].first, thunder.effectId0);
    EXPECT_EQ(plays[1].first, thunder.effectId0);
    // Without a spine bone the bolt ends at the soldier's position.
    EXPECT_EQ(plays[0].second.mTarget._41, 200.0f);
    // In a Direct3D matrix _41 is the x of the translation, here the x at which the second soldier
    // was placed.
    EXPECT_EQ(plays[1].second.mTarget._41, 300.0f);
    // One-shots: nothing is kept on the caster.
    EXPECT_EQ(SSoundField::EffectsOf(field.caster)->GetEffectCount(), 0);
}

TEST(OnStopEffectAction, PlaysAtTheTargetPointOnlyWhenThereIsOne)
{
    struct Case
    {
        float x;
        size_t plays;
    };
    // Only x decides whether there is a target point: FLT_MAX means none, although y and z are set
    // in both rows.
    const Case cases[] = {{FLT_MAX, 0}, {40.0f, 1}};
    for (const Case& c : cases)
    {
        SSoundField field;
        COnStopEffectAction onStop;
        onStop.fileName = u"Blast.QZE";
        onStop.AfterRead();
        field.context.targetPosition[0] = c.x;
        field.context.targetPosition[1] = 50.0f;
        field.context.targetPosition[2] = 0.0f;
        // The run itself plays nothing even with a soldier as target; the effect belongs to OnStop
        // alone.
        onStop.Apply(16.0f, SSoundField::Targets({SIDHolder(field.first)}), field.context);
        EXPECT_TRUE(TakeSoundTestPlays().empty());
        onStop.OnStop(field.context);
        const auto plays = TakeSoundTestPlays();
        ASSERT_EQ(plays.size(), c.plays);
        if (c.plays == 1)
        {
            EXPECT_EQ(plays[0].first, HashName(u"blast.qze"));
            EXPECT_EQ(plays[0].second.mPlacement._41, 40.0f);
            EXPECT_EQ(plays[0].second.mPlacement._42, 50.0f);
        }
    }
}

TEST(TowerBeamEffectAction, HoldsOneBeamFromASingleTarget)
{
    SSoundField field;
    CTowerBeamEffectAction beam;
    beam.fileName = u"Beam.qze";
    // Without a fade the beam is gone as soon as OnStop returns, which the last check of this test
    // relies on.
    beam.fadeOutTime = 0;
    beam.AfterRead();
    const A2Array<SIDHolder> both = SSoundField::Targets({SIDHolder(field.first), SIDHolder(field.second)});
    // Two targets at once give no beam on either of them, and the action stays free to start one
    // in a later run.
    beam.Apply(16.0f, both, field.context);
    EXPECT_EQ(SSoundField::EffectsOf(field.first)->GetEffectCount(), 0);
    EXPECT_EQ(SSoundField::EffectsOf(field.second)->GetEffectCount(), 0);

    beam.Apply(16.0f, SSoundField::Targets({SIDHolder(field.first)}), field.context);
    // The beam lives on the target's effect component and is linked back to the caster; the action
    // keeps only its instance number to find it again.
    const CComponent_Effect::SEffect* held = SSoundField::EffectsOf(field.first)->FindEffect(beam.beamInstance);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->effectId, static_cast<int32_t>(HashName(u"beam.qze")));
    EXPECT_EQ(held->timeLeft, 0.0f); // kept until removed
    EXPECT_EQ(held->targetLink.actor, field.caster);

    // Another single target does not move the beam.
    beam.Apply(16.0f, SSoundField::Targets({SIDHolder(field.second)}), field.context);
    EXPECT_EQ(SSoundField::EffectsOf(field.second)->GetEffectCount(), 0);
    // A count of 1 shows that the beam was neither moved nor started a second time.
    EXPECT_EQ(SSoundField::EffectsOf(field.first)->GetEffectCount(), 1);

    // Called with the second soldier as the latest target, it still has to take the beam off the
    // first, which holds it.
    beam.OnStop(field.context);
    EXPECT_EQ(SSoundField::EffectsOf(field.first)->GetEffectCount(), 0);
}
