// A unit's effects through a game slice: what the realm master collects from
// its effect component and what another machine makes of the records.
#include "gamecontrol/SliceEffects.h"

#include "app/main/CGraphicsCoreThread.h"
#include "gamecontrol/protocol/GameSlice.h"
#include "skills/EffectPlayback.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Effect.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
constexpr int32_t kGlow = 4242;
constexpr int32_t kSparks = 4343;

// Three soldiers of one player: source is collected from, target is applied to, and anchor is the
// other unit that links point at.
class SliceEffectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        player = battle.AddPlayer();
        source = battle.AddSoldier(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        target = battle.AddSoldier(player, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
        anchor = battle.AddSoldier(player, D3DXVECTOR3(300.0f, 100.0f, 0.0f));
        // Effect ids come from a counter shared between tests. Restarting it makes the first
        // record of each test id 1 and the second id 2, which the checks rely on.
        SetNextEffectInstanceId(1);
    }
    // The graphics queue is shared too, so work queued by one test would otherwise wait there for
    // the next, after its battle is gone.
    void TearDown() override { CGraphicsCoreThread::DiscardQueue(); }

    static CComponent_Effect& EffectsOf(CSoldier* soldier)
    {
        // The cast is right only as long as COMPONENT_EFFECT stands for this class; nothing checks
        // it at run time.
        return *static_cast<CComponent_Effect*>(soldier->CreateComponent(COMPONENT_EFFECT));
    }

    CBattleFixture battle;
    CPlayer* player = nullptr;
    CSoldier* source = nullptr;
    CSoldier* target = nullptr;
    CSoldier* anchor = nullptr;
};

TEST_F(SliceEffectsTest, CollectingCarriesEachRecordButTheObjectEffects)
{
    CComponent_Effect& effects = EffectsOf(source);
    // The link gets values that differ from each other, so a mixed-up field would show in the
    // collected record.
    SEffectLink onAnchor;
    onAnchor.kind = EFFECT_LINK_BONEINDEX;
    onAnchor.boneIndex = 4;
    onAnchor.withScale = false;
    onAnchor.offset = D3DXVECTOR3(1.0f, 2.0f, 3.0f);
    onAnchor.actor = anchor;
    // The last flag separates the two records added here: false marks an effect that was announced
    // to other machines, true one that exists on this machine only.
    const uint32_t announced =
        effects.AddEffectRecord(kGlow, onAnchor, SEffectLink(), true, 100.0f, 2000.0f, 50, 300, true, false, true, false);
    effects.RegisterObjectEffect(7, C2String(u"shrine\\glow.qze"));
    // The object effect takes a record of its own, which makes three in the component although
    // only two may be collected.
    effects.PlayObjectEffect(7, false, true, true, true, false);
    const uint32_t local = effects.AddEffectRecord(kSparks, SEffectLink(), SEffectLink(), false, 0.0f, 0.0f, 0, 0,
                                                   false, true, false, true);
    ASSERT_EQ(effects.GetEffectCount(), 3);

    A2Array<SGameSliceEffect> collected;
    collected.AddInPlace().m_Id = 99; // appended to, not replaced
    CollectSliceEffects(source, collected);
    // One entry that was there before plus the two records that are not object effects.
    ASSERT_EQ(collected.GetCount(), 3);
    const SGameSliceEffect& glow = collected[1];
    EXPECT_EQ(glow.m_Id, announced);
    EXPECT_EQ(glow.m_Effect, kGlow);
    EXPECT_EQ(glow.m_First.m_Kind, EFFECT_LINK_BONEINDEX);
    EXPECT_EQ(glow.m_First.m_Index, 4);
    EXPECT_FALSE(glow.m_First.m_WithScale);
    EXPECT_EQ(glow.m_First.m_Position.z, 3.0f);
    // The link's actor pointer means nothing on another machine, so it travels as object type and
    // id; a link without an actor travels as an empty holder.
    EXPECT_EQ(glow.m_First.m_Object, SIDHolder(EID_SOLDIER, anchor->id));
    EXPECT_EQ(glow.m_Second.m_Object, SIDHolder());
    EXPECT_EQ(glow.m_Second.m_Kind, 0);
    EXPECT_TRUE(glow.m_FollowsAnchor);
    EXPECT_EQ(glow.m_StartDelay, 100.0f);
    EXPECT_EQ(glow.m_Duration, 2000.0f);
    EXPECT_EQ(glow.m_FadeOutTime, 300);
    EXPECT_TRUE(glow.m_PlayFlag1);
    EXPECT_FALSE(glow.m_PlayFlag2);
    EXPECT_TRUE(glow.m_RemoveOnClear);
    EXPECT_FALSE(glow.m_Fading);
    EXPECT_EQ(collected[2].m_Id, local);
    EXPECT_TRUE(collected[2].m_Fading) << "never announced: ends without a fade elsewhere";

    A2Array<SGameSliceEffect> none;
    // An owner without an effect component and a null owner both leave the array as it was.
    CComponentOwner bare;
    CollectSliceEffects(&bare, none);
    CollectSliceEffects(nullptr, none);
    EXPECT_TRUE(none.IsEmpty());
}

// Applied to another unit, the records become that unit's effects (the ones
// it had and the slice does not name stop, its object effect stays); an anchor
// finds the unit itself, never another object (nothing would clear the link
// when that one goes), and none that is not on this machine. Collected again, the unit
// gives back the records it was given.
TEST_F(SliceEffectsTest, ApplyingReplacesTheUnitsEffects)
{
    CComponent_Effect& effects = EffectsOf(target);
    effects.RegisterObjectEffect(7, C2String(u"shrine\\glow.qze"));
    effects.PlayObjectEffect(7, false, true, true, true, false); // id 1
    effects.AddEffectRecord(kSparks, SEffectLink(), SEffectLink(), false, 0.0f, 0.0f, 0, 0, false, false, false,
                            true); // id 2

    A2Array<SGameSliceEffect> slice;
    SGameSliceEffect& found = slice.AddInPlace();
    found.m_Id = 30;
    found.m_Effect = kGlow;
    found.m_First.m_Kind = EFFECT_LINK_POSITION;
    found.m_First.m_Object = SIDHolder(EID_SOLDIER, target->id);
    found.m_StartDelay = 50.0f;
    found.m_Duration = 900.0f;
    found.m_FadeOutTime = 200;
    found.m_PlayFlag2 = true;
    found.m_Fading = true;
    // Copied before Add, because found refers into the array and adding could move its elements.
    // The copy keeps the kind and the times; only the id, the objects and the fading flag change.
    SGameSliceEffect lost = found;
    lost.m_Id = 31;
    // No soldier has this id, while the second link names one that exists but is not the unit the
    // slice is applied to. Neither may end up as an anchor, each for its own reason.
    lost.m_First.m_Object = SIDHolder(EID_SOLDIER, 4000);
    lost.m_Second.m_Object = SIDHolder(EID_SOLDIER, anchor->id);
    lost.m_Fading = false;
    slice.Add(lost);
    ApplySliceEffects(target, slice);

    // The object effect 1 plus the records 30 and 31; effect 2 is not named by the slice and has
    // been stopped.
    ASSERT_EQ(effects.GetEffectCount(), 3);
    EXPECT_TRUE(effects.FindEffect(1)->objectEffect);
    EXPECT_EQ(effects.FindEffect(2), nullptr);
    const CComponent_Effect::SEffect* glow = effects.FindEffect(30);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->sourceLink.actor, target);
    EXPECT_EQ(glow->effectId, kGlow);
    EXPECT_EQ(glow->delay, 50.0f);
    EXPECT_EQ(glow->timeLeft, 900.0f);
    // The applied record starts without a fade-in, while its fade-out time of 200 is taken over.
    EXPECT_EQ(glow->fadeInTime, 0);
    EXPECT_EQ(glow->fadeOutTime, 200);
    EXPECT_TRUE(glow->fadingOut);
    EXPECT_FALSE(glow->playing);
    const CComponent_Effect::SEffect* unanchored = effects.FindEffect(31);
    ASSERT_NE(unanchored, nullptr);
    EXPECT_EQ(unanchored->sourceLink.actor, nullptr) << "its object is not on this machine";
    EXPECT_EQ(unanchored->targetLink.actor, nullptr) << "another unit anchors nothing";

    A2Array<SGameSliceEffect> again;
    CollectSliceEffects(target, again);
    // Only 30 and 31: the object effect is left out here as well.
    ASSERT_EQ(again.GetCount(), 2);
    C2Archive sent;
    C2Archive back;
    // Comparing the serialized bytes covers every field that is sent, not just those listed above.
    // Only the first record can match like this, since the second lost both of its anchors when it
    // was applied.
    slice[0].Serialize(sent);
    again[0].Serialize(back);
    uint8_t* a = nullptr;
    uint8_t* b = nullptr;
    uint32_t sentSize = 0;
    uint32_t backSize = 0;
    sent.GetBuffer(&a, &sentSize);
    back.GetBuffer(&b, &backSize);
    // The vectors copy the bytes out of the two buffers, so differing sizes make the comparison
    // fail and are never read past.
    EXPECT_EQ(std::vector<uint8_t>(a, a + sentSize), std::vector<uint8_t>(b, b + backSize));
    EXPECT_EQ(again[1].m_First.m_Object, SIDHolder());
    EXPECT_EQ(again[1].m_Second.m_Object, SIDHolder()) << "another unit anchored nothing";

    // Applying the same records again changes nothing; an empty slice ends all but the object effect.
    ApplySliceEffects(target, slice);
    // Records are matched by id, so 30 and 31 are found again and not added a second time.
    EXPECT_EQ(effects.GetEffectCount(), 3);
    ApplySliceEffects(target, A2Array<SGameSliceEffect>());
    ASSERT_EQ(effects.GetEffectCount(), 1);
    EXPECT_TRUE(effects.FindEffect(1)->objectEffect);
    CComponentOwner bare;
    ApplySliceEffects(&bare, slice);
    ApplySliceEffects(nullptr, slice);
    // Applying to an owner without an effect component does nothing and does not create one.
    EXPECT_EQ(bare.GetComponent(COMPONENT_EFFECT), nullptr);
}

// A record whose times or anchor places are not numbers is not applied: such a
// time never runs out.
TEST_F(SliceEffectsTest, RecordsWithTimesOrPlacesThatAreNotNumbersAreLeftOut)
{
    CComponent_Effect& effects = EffectsOf(target);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    A2Array<SGameSliceEffect> slice;
    // Four records, 40 to 43, that start out the same and valid. The first three are each spoiled
    // in one place below; 43 stays as it is to show that the slice is applied at all.
    for (int32_t i = 0; i < 4; ++i)
    {
        SGameSliceEffect& effect = slice.AddInPlace();
        effect.m_Id = 40 + static_cast<uint32_t>(i);
        effect.m_Effect = kGlow;
        effect.m_Duration = 100.0f;
    }
    slice[0].m_StartDelay = nan;
    // Infinity is refused like NaN: taking frame times off it never brings it down to zero.
    slice[1].m_Duration = inf;
    // One bad coordinate is enough, even in the second link, which names no object here.
    slice[2].m_Second.m_Position.y = nan;
    ApplySliceEffects(target, slice);
    // Bad records are dropped one by one; they do not take the good one in the same slice with
    // them.
    EXPECT_EQ(effects.GetEffectCount(), 1);
    EXPECT_NE(effects.FindEffect(43), nullptr);
}

} // namespace
