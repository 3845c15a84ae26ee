// The effect action on the shared battle fixture: which files a name stands
// for, what each run places on the targets, what a leaving target and the end
// of the cast take away, the powerup gate and the muzzle files of "shot".
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "render/device/RenderCoreCommands.h"
#include "skills/C2Magic.h"
#include "skills/SActionContext.h"
#include "skills/actions/CEffectAction.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Effect.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace
{
// An effect action is run directly on soldiers, and the tests read back what it leaves in their
// effect components. Apply receives the complete target list of a run, places records on
// newcomers, and compares the list with affectedTargets to find those who left. The instance ids
// it must remove later are kept in placedEffects under the target's id, and OnStop uses them at
// the end of the cast. Because this memory lives in the action, consecutive runs of a test have to
// use the same SEffectField. One-shot plays leave nothing in placedEffects.
int32_t EffectTestId(const char16_t* name)
{
    return static_cast<int32_t>(HashName(name));
}

// The cast is unchecked and a missing component is not handled, so this is only for soldiers that
// have an effect component.
CComponent_Effect* EffectsOf(CSoldier* soldier)
{
    return static_cast<CComponent_Effect*>(soldier->GetComponent(COMPONENT_EFFECT));
}

// The effect ids of the soldier's records in instance order.
std::vector<int32_t> RecordIds(CSoldier* soldier)
{
    std::vector<int32_t> ids;
    // The map's key is the instance id and its value the record, so comparing the resulting
    // vectors also checks the order of placing.
    for (const auto& entry : EffectsOf(soldier)->GetEffects())
        ids.push_back(entry.second.effectId);
    return ids;
}

// One cast in small: three soldiers of one player, a context naming the first as caster, and an
// action with one file. The magic is optional and exists only after MakeMagic.
struct SEffectField
{
    SEffectField()
    {
        own = battle.AddPlayer();
        caster = battle.AddSoldier(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        first = battle.AddSoldier(own, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
        second = battle.AddSoldier(own, D3DXVECTOR3(300.0f, 100.0f, 0.0f));
        context.casterObject = caster;
        context.source = SIDHolder(caster);
        // The file list is filled directly, without AfterRead, so no effect file has to exist on
        // disk.
        action.files.Add(u"spark.qze");
    }
    // The body of the destructor runs before the members go, so the magic is deleted while the
    // battle, the context and the action still exist. Without MakeMagic the pointer is null and
    // the delete does nothing.
    ~SEffectField() { delete magic; }

    // Call this at most once per field: a second call would overwrite the only pointer to the
    // first magic. The caster is set before the action is attached, and the context must point to
    // the magic for Apply to see its powerups.
    C2Magic* MakeMagic()
    {
        // FLT_MAX in x marks a position as not given.
        const D3DXVECTOR3 unset(FLT_MAX, 0.0f, 0.0f);
        magic = new C2Magic(nullptr, SIDHolder(), unset, unset, nullptr);
        magic->caster = SIDHolder(caster);
        action.AttachToMagic(magic);
        context.magic = magic;
        return magic;
    }
    // The list stands for all targets of this run. A soldier present in the previous run and left
    // out now counts as having left.
    void Run(const std::vector<CSoldier*>& soldiers)
    {
        A2Array<SIDHolder> targets;
        for (CSoldier* soldier : soldiers)
            targets.Add(SIDHolder(soldier));
        action.Apply(16.0f, targets, context);
    }

    CBattleFixture battle;
    CPlayer* own = nullptr;
    CSoldier* caster = nullptr;
    CSoldier* first = nullptr;
    CSoldier* second = nullptr;
    C2Magic* magic = nullptr;
    SActionContext context;
    CEffectAction action;
};
} // namespace

TEST(EffectAction, NamesStandForSortedLowerCaseFiles)
{
    TempFolder temp;
    // GetBaseDirectory returns a reference that the next line writes through, so the old value has
    // to be kept as a copy.
    const C2String savedBase = GetBaseDirectory();
    GetBaseDirectory() = temp.GamePath(u"");
    // The names are in mixed case and the later one is written first, so the expected list shows
    // both the sorting and the lower-casing. The text file shows that a folder yields effect files
    // only.
    temp.WriteFile("effects/fire/B.QZE", "x");
    temp.WriteFile("effects/fire/a.QZE", "x");
    temp.WriteFile("effects/fire/readme.txt", "x");
    struct Case
    {
        const char16_t* fileName;
        std::vector<const char16_t*> files;
    };
    // A trailing backslash asks for the contents of a folder. Any other name stands for itself and
    // is not looked up on disk: spark.qze is accepted although the temporary folder has no such
    // file.
    const Case cases[] = {
        {u"fire\\", {u"fire\\a.qze", u"fire\\b.qze"}},
        {u"Spark.QZE", {u"spark.qze"}},
        {u"Spark.qze", {u"spark.qze"}}, // a file, not a folder
        {u"ice\\", {}},                 // no such folder
        {u"..\\fire\\", {}},            // leads out of the game's folders
        {u"..\\secret.qze", {}},
    };
    for (const Case& c : cases)
    {
        CEffectAction action;
        action.fileName = c.fileName;
        // AfterRead derives the file list from fileName, so the name must be set first.
        action.AfterRead();
        // The count is asserted, not just expected, because the loop below indexes the list by the
        // expected size.
        ASSERT_EQ(action.files.GetCount(), static_cast<int32_t>(c.files.size())) << C2String(c.fileName).GetNarrow();
        for (size_t i = 0; i < c.files.size(); ++i)
            EXPECT_EQ(action.files[static_cast<int32_t>(i)], c.files[i]) << C2String(c.fileName).GetNarrow();
    }
    GetBaseDirectory() = savedBase;
}

TEST(EffectAction, EveryTargetGetsTheFilesInOrderOnce)
{
    SEffectField field;
    field.action.files.Clear();
    field.action.files.Add(u"fire\\a.qze");
    field.action.files.Add(u"fire\\b.qze");
    field.Run({field.first, field.second});
    const std::vector<int32_t> expected = {EffectTestId(u"fire\\a.qze"), EffectTestId(u"fire\\b.qze")};
    EXPECT_EQ(RecordIds(field.first), expected);
    EXPECT_EQ(RecordIds(field.second), expected);
    ASSERT_EQ(field.action.affectedTargets.GetCount(), 2);
    // What is remembered for a soldier is one instance id per file, hence two here.
    EXPECT_EQ(field.action.placedEffects.Get(field.first->id).GetCount(), 2);
    // The next run with both still there places nothing more.
    field.Run({field.first, field.second});
    EXPECT_EQ(RecordIds(field.first), expected);
    EXPECT_EQ(RecordIds(field.second), expected);
}

TEST(EffectAction, ALeavingTargetLosesItsRecordsWithTheirFadeOut)
{
    SEffectField field;
    field.action.fadeOutTime = 500;
    field.Run({field.first, field.second});
    // Leaving the second soldier out of the list is what makes it a leaving target; no other call
    // is needed.
    field.Run({field.first});
    // The staying target keeps its one record as it was.
    ASSERT_EQ(EffectsOf(field.first)->GetEffectCount(), 1);
    EXPECT_FALSE(EffectsOf(field.first)->GetEffects().begin()->second.fadingOut);
    // The leaving one fades over the record's own fade-out time.
    ASSERT_EQ(EffectsOf(field.second)->GetEffectCount(), 1);
    const CComponent_Effect::SEffect& fading = EffectsOf(field.second)->GetEffects().begin()->second;
    EXPECT_TRUE(fading.fadingOut);
    // The fade-out time has become the time the record has left.
    EXPECT_EQ(fading.timeLeft, 500.0f);
    // The action forgets the record as soon as the fade begins, although it is still on the
    // soldier. A returning soldier is therefore treated as new.
    EXPECT_FALSE(field.action.placedEffects.Contains(field.second->id));
    ASSERT_EQ(field.action.affectedTargets.GetCount(), 1);
    EXPECT_EQ(field.action.affectedTargets[0], SIDHolder(field.first));
    // Coming back places a new record.
    field.Run({field.first, field.second});
    // No frame has run in between, so the old record is still fading beside the new one.
    EXPECT_EQ(EffectsOf(field.second)->GetEffectCount(), 2);
}

TEST(EffectAction, DetachTimeDecidesWhoEndsTheRecords)
{
    struct Case
    {
        // Given in seconds, while a record counts in milliseconds: 3 becomes a timeLeft of 3000.
        // With 0 the record has no end of its own and stays until OnStop takes it away.
        int32_t detachTime;
        float timeLeft;
        int32_t leftAfterStop;
    };
    const Case cases[] = {
        {3, 3000.0f, 1}, // the records end by their own time
        {0, 0.0f, 0},    // the end of the cast removes them
    };
    for (const Case& c : cases)
    {
        SEffectField field;
        field.action.detachTime = c.detachTime;
        field.Run({field.first});
        ASSERT_EQ(EffectsOf(field.first)->GetEffectCount(), 1) << c.detachTime;
        EXPECT_EQ(EffectsOf(field.first)->GetEffects().begin()->second.timeLeft, c.timeLeft) << c.detachTime;
        // The cast ends straight after placing, with no time passed, so a record missing
        // afterwards was removed by OnStop and did not run out.
        field.action.OnStop(field.context);
        EXPECT_EQ(EffectsOf(field.first)->GetEffectCount(), c.leftAfterStop) << c.detachTime;
    }
}

TEST(EffectAction, ADisallowedPowerupStopsThePlacing)
{
    SEffectField field;
    field.action.disallowedPowerup = EPowerupType(3);
    // The gate reads the powerups of the magic, so this test needs one. The first run comes before
    // the powerup is set and places normally.
    C2Magic* magic = field.MakeMagic();
    field.Run({field.first});
    EXPECT_EQ(EffectsOf(field.first)->GetEffectCount(), 1);
    magic->powerups.Set(EPowerupType(3), 1);
    // The gate stops new records only: the second soldier gets none, and the first keeps the one
    // it already had.
    field.Run({field.first, field.second});
    EXPECT_EQ(EffectsOf(field.second)->GetEffectCount(), 0);
    EXPECT_EQ(EffectsOf(field.first)->GetEffectCount(), 1);
}

TEST(EffectAction, TheShotPlaysTheMuzzleOfTheShootingHand)
{
    struct Case
    {
        E2AnimationType animation;
        std::vector<const char16_t*> played;
    };
    const Case cases[] = {
        {ANIM_SHOOT_PISTOL_RIGHT, {u"muzzle_jobb.qze"}},
        {ANIM_SHOOT_PISTOL_LEFT, {u"muzzle_bal.qze"}},
        {ANIM_SHOOT_RIFLE, {}},
        {E2AnimationType(0), {u"muzzle_bal.qze", u"muzzle_jobb.qze"}}, // any other animation plays every file
    };
    for (const Case& c : cases)
    {
        SEffectField field;
        field.action.files.Clear();
        field.action.files.Add(u"muzzle_bal.qze");
        field.action.files.Add(u"muzzle_jobb.qze");
        field.action.customEffect = CUSTOM_EFFECT_SHOT;
        // The caster needs an animation set that contains the type, as the start below has to
        // succeed.
        field.battle.GiveAnimations(field.caster, 501, {{static_cast<int32_t>(c.animation), 1000, {}}});
        ASSERT_TRUE(field.caster->StartAnimation(c.animation, 0, false, false, c.animation, 0, false));
        // The choice of file follows the animation the caster is playing during Apply, so the test
        // makes sure of it before the run.
        ASSERT_EQ(field.caster->GetCurrentType(), c.animation);
        field.Run({field.first});
        std::vector<int32_t> expected;
        for (const char16_t* name : c.played)
            expected.push_back(EffectTestId(name));
        // The flash belongs to the shooter: the records appear on the caster, and the target gets
        // none.
        EXPECT_EQ(RecordIds(field.caster), expected) << c.animation;
        EXPECT_EQ(EffectsOf(field.first)->GetEffectCount(), 0);
        // The muzzle flashes end by themselves: nothing is remembered.
        EXPECT_TRUE(field.action.placedEffects.IsEmpty()) << c.animation;
    }
}

TEST(EffectAction, TheOffsetTurnsWithTheCastersFacing)
{
    struct Case
    {
        D3DXVECTOR3 facing;
        D3DXVECTOR3 offset;
    };
    // The offset (10, 0) is turned by the angle between the facing and (0, -1). Facing (1, 0) is a
    // quarter turn and gives (0, 10); facing (0, 1) is a half turn and gives (-10, 0).
    const Case cases[] = {
        {D3DXVECTOR3(0.0f, -1.0f, 0.0f), D3DXVECTOR3(10.0f, 0.0f, 2.0f)}, // the facing the files are made for
        {D3DXVECTOR3(1.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 10.0f, 2.0f)},
        {D3DXVECTOR3(0.0f, 1.0f, 0.0f), D3DXVECTOR3(-10.0f, 0.0f, 2.0f)},
    };
    for (const Case& c : cases)
    {
        SEffectField field;
        field.action.orientType = ORIENT_CASTER;
        field.action.translate = D3DXVECTOR3(10.0f, 0.0f, 2.0f);
        // The facing must be set before the run, which stores the turned offset in the record's
        // source link.
        field.caster->SetDirection(c.facing);
        field.Run({field.first});
        ASSERT_EQ(EffectsOf(field.first)->GetEffectCount(), 1);
        const SEffectLink& link = EffectsOf(field.first)->GetEffects().begin()->second.sourceLink;
        EXPECT_NEAR(link.offset.x, c.offset.x, 1e-4f) << c.facing.x << "," << c.facing.y;
        EXPECT_NEAR(link.offset.y, c.offset.y, 1e-4f) << c.facing.x << "," << c.facing.y;
        // Height takes no part in the turn, so it is compared exactly, while x and y allow for
        // rounding.
        EXPECT_EQ(link.offset.z, c.offset.z);
    }
}

// The special plays that leave a record to remove later, and where it sits.
TEST(EffectAction, CustomPlaysKeepTheirRecordsWhereThePartSays)
{
    struct Case
    {
        ECustomEffect custom;
        bool onCaster;     // the record sits on the caster, else on the target
        int32_t endKind;   // the target link's kind
        bool endAtTarget;  // the target link names the target
    };
    const Case cases[] = {
        {CUSTOM_EFFECT_LIGHTNING_ONE_TARGET, false, EFFECT_LINK_POSITION, true},
        {CUSTOM_EFFECT_LIGHTNING, true, EFFECT_LINK_NONE, false}, // a soldier without a spine: no second end
        {CUSTOM_EFFECT_GRAPPLE, true, EFFECT_LINK_BODYPART, true},
    };
    for (const Case& c : cases)
    {
        SEffectField field;
        field.action.customEffect = c.custom;
        field.action.linkType = EFFECT_LINK_POSITION;
        field.Run({field.first});
        CSoldier* holder = c.onCaster ? field.caster : field.first;
        ASSERT_EQ(EffectsOf(holder)->GetEffectCount(), 1) << c.custom;
        // This refers into the holder's records, so it must not be read after OnStop has removed
        // them.
        const auto& entry = *EffectsOf(holder)->GetEffects().begin();
        EXPECT_EQ(entry.second.effectId, EffectTestId(u"spark.qze")) << c.custom;
        EXPECT_EQ(entry.second.targetLink.kind, c.endKind) << c.custom;
        EXPECT_EQ(entry.second.targetLink.actor == field.first, c.endAtTarget) << c.custom;
        // The record is remembered under the target's id even when it sits on the caster. OnStop
        // therefore has to find the actual holder, which the last check confirms.
        ASSERT_TRUE(field.action.placedEffects.Contains(field.first->id)) << c.custom;
        EXPECT_EQ(field.action.placedEffects.Get(field.first->id)[0], entry.first) << c.custom;
        // The end of the cast removes it from where it sits.
        field.action.OnStop(field.context);
        EXPECT_EQ(EffectsOf(holder)->GetEffectCount(), 0) << c.custom;
    }
}

TEST(EffectAction, ZealPlaysTheFilesOfTheStrike)
{
    SEffectField field;
    field.action.files.Clear();
    field.action.files.Add(u"zeal_1.qze");
    field.action.files.Add(u"zeal_2.qze");
    field.action.customEffect = CUSTOM_EFFECT_ZEAL;
    // The strike count picks the file, counting from zero: 1 selects the second file, and the
    // first is not played.
    field.context.strikeCount = 1;
    field.Run({field.first});
    EXPECT_EQ(RecordIds(field.first), std::vector<int32_t>{EffectTestId(u"zeal_2.qze")});
    EXPECT_TRUE(field.action.placedEffects.IsEmpty());
}

TEST(EffectAction, TheStrikeHitSparksAtTheVictimsEdge)
{
    SEffectField field;
    field.action.customEffect = CUSTOM_EFFECT_STRIKE_HIT;
    field.action.owner = SIDHolder(field.caster);
    // Commands posted while the field was set up are thrown away, so that the plays counted below
    // come from this run alone.
    CBattleFixture::DiscardRenderCommands();
    field.Run({field.first});
    std::vector<D3DXMATRIX> plays;
    // Other kinds of render command may be in the queue; the cast skips them.
    for (const auto& command : CBattleFixture::TakeRenderCommands())
        if (auto* play = dynamic_cast<CCTID_RC_PlayEffect*>(command.get()))
        {
            CEffectManager::SSystemEffectID key;
            S2EffectPlacement placement;
            float fadeIn = 0.0f;
            play->GetData(key, placement, fadeIn);
            EXPECT_EQ(key.nNameHash, HashName(u"spark.qze"));
            plays.push_back(placement.mPlacement);
        }
    ASSERT_EQ(plays.size(), 1u);
    // Victim at x 200, attacker at 100, radius 10; no boxes: the attacker's
    // height 10 lies within the victim's 0 to 20.
    EXPECT_EQ(plays[0]._41, 190.0f);
    EXPECT_EQ(plays[0]._42, 100.0f);
    EXPECT_EQ(plays[0]._43, 10.0f);
    // The spark is a single play command, so OnStop has nothing to take away.
    EXPECT_TRUE(field.action.placedEffects.IsEmpty());
}
