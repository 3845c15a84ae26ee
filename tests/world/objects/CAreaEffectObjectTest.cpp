// Area effects: one passive spell over the object's circles, cast only where
// a realm runs, only while active, and written back one record per circle.
#include "world/objects/CAreaEffectObject.h"

#include "gamedata/map/C2MapObjectData.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/CSkillArea.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Caster.h"

#include <gtest/gtest.h>

namespace
{
// Prepares a passive skill with an empty multi-circle area. Each test builds the object itself and
// decides whether a realm runs, and that choice decides whether a refresh can lead to a cast.
class AreaEffectObjectTest : public ::testing::Test
{
protected:
    AreaEffectObjectTest()
    {
        skill = battle.AddSkill(u"swamp_gas");
        skill->activationType = ACTIVATION_PASSIVE;
        CCastTarget aim;
        aim.castTarget = CAST_TARGET_CASTER;
        skill->castTargets.Add(aim);
        // The area starts without circles; those of the live cast come from the points added to
        // the object.
        skill->area = new CMultiCircleArea();
    }

    // A running cast is found by its holder, made of the object's kind and id, together with the
    // skill. Null means that nothing is being cast.
    C2Magic* LiveMagic(CAreaEffectObject& object)
    {
        return battle.Magics()->FindMagic(SIDHolder(object.kind, object.id), skill->id);
    }
    // Returns the first spell the object has learned, or null when it has no caster component or
    // no spells.
    C2Spell* Spell(CAreaEffectObject& object)
    {
        auto* caster = static_cast<CComponent_Caster*>(object.GetComponent(COMPONENT_CASTER));
        return caster != nullptr && caster->GetSpells().GetCount() > 0 ? caster->GetSpells()[0] : nullptr;
    }

    CBattleFixture battle;
    C2Skill* skill = nullptr;
};

TEST_F(AreaEffectObjectTest, ConstructionLearnsTheSkillAndWaitsForTheRefresh)
{
    battle.BecomeRealmMaster({1});
    CAreaEffectObject object(C2String(u"Gas"), skill->id, 2, true);
    EXPECT_EQ(object.kind, EID_AREA_EFFECT);
    EXPECT_EQ(object.GetSize(), D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(object.GetSizeXSquared(), 0.0f);
    EXPECT_EQ(object.GetDirection(), D3DXVECTOR3(1, 0, 0));
    ASSERT_NE(Spell(object), nullptr);
    EXPECT_FALSE(object.IsRefreshed());
    CPlayer* local = battle.AddPlayer();
    // The player is set after the object was built and is still returned, so GetPlayer asks for
    // the local player at the call and keeps none from construction.
    battle.SetLocalPlayer(local);
    EXPECT_EQ(object.GetPlayer(), local) << "the area casts for the local player";
}

TEST_F(AreaEffectObjectTest, PointsJoinTheCastAtTheRefresh)
{
    battle.BecomeRealmMaster({1});
    CAreaEffectObject object(C2String(u"Gas"), skill->id, 3, true);
    object.AddPoint(D3DXVECTOR2(10, 20), 30);
    object.AddPoint(D3DXVECTOR2(-5, 7), 15);
    EXPECT_EQ(object.GetPosition(), D3DXVECTOR3(-5, 7, 0)) << "the object stands at its last point";
    // This is the refresh. Points added before it are only collected; here they become the circles
    // of the cast, in the order they were added.
    object.ResetTransform();
    EXPECT_TRUE(object.IsRefreshed());
    C2Magic* magic = LiveMagic(object);
    ASSERT_NE(magic, nullptr);
    // The circles are read from the live magic's own area, not from the skill's, which was set up
    // empty.
    auto* area = dynamic_cast<CMultiCircleArea*>(magic->area);
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->circles.GetCount(), 2);
    EXPECT_EQ(area->circles[0].x, 10.0f);
    EXPECT_EQ(area->circles[0].y, 20.0f);
    EXPECT_EQ(area->circles[0].radius, 30);
    EXPECT_EQ(area->circles[1].radius, 15);
    // The value is the constructor's third argument, here 3.
    EXPECT_EQ(Spell(object)->GetLevel(true), 3) << "the spell's level is the value";
}

TEST_F(AreaEffectObjectTest, AnInactiveAreaCastsNothingUntilSwitchedOn)
{
    battle.BecomeRealmMaster({1});
    CAreaEffectObject object(C2String(u"Gas"), skill->id, 1, false);
    object.AddPoint(D3DXVECTOR2(0, 0), 50);
    // The refresh takes place but casts nothing, as the object was built inactive.
    object.ResetTransform();
    EXPECT_EQ(LiveMagic(object), nullptr);
    // Switching on after the refresh casts at once; no second ResetTransform is needed.
    object.SetActive(true);
    EXPECT_NE(LiveMagic(object), nullptr);
    object.SetActive(false);
    EXPECT_EQ(LiveMagic(object), nullptr) << "switching off stops the cast";
}

TEST_F(AreaEffectObjectTest, AValueBeforeTheLevelsRefreshIsOnlyStored)
{
    battle.BecomeRealmMaster({1});
    CAreaEffectObject object(C2String(u"Gas"), skill->id, 1, true);
    // Nothing has been refreshed yet, so 4 replaces the 1 from construction without starting a
    // cast, and the later refresh gives the spell level 4.
    object.SetValue(4);
    EXPECT_EQ(object.GetValue(), 4);
    EXPECT_EQ(LiveMagic(object), nullptr);
    object.ResetTransform();
    EXPECT_EQ(Spell(object)->GetLevel(true), 4);
    // Now the object is refreshed, so the new value reaches the spell at once and a cast is
    // running afterwards.
    object.SetValue(2);
    EXPECT_EQ(Spell(object)->GetLevel(true), 2) << "after the refresh a new value refreshes";
    EXPECT_NE(LiveMagic(object), nullptr);
}

// The object is active, has a point and is refreshed, so the missing realm is the one thing that
// keeps the cast away.
TEST_F(AreaEffectObjectTest, WithoutARealmNothingIsCast)
{
    CAreaEffectObject object(C2String(u"Gas"), skill->id, 1, true);
    object.AddPoint(D3DXVECTOR2(0, 0), 50);
    object.ResetTransform();
    EXPECT_EQ(LiveMagic(object), nullptr);
}

TEST_F(AreaEffectObjectTest, DestroyingTheObjectStopsItsCast)
{
    battle.BecomeRealmMaster({1});
    // Declared outside the block because the lookup needs the object's kind and id after the
    // object itself is gone.
    SIDHolder holder;
    {
        CAreaEffectObject object(C2String(u"Gas"), skill->id, 1, true);
        object.ResetTransform();
        holder = SIDHolder(object.kind, object.id);
        ASSERT_NE(LiveMagic(object), nullptr);
    }
    EXPECT_EQ(battle.Magics()->FindMagic(holder, skill->id), nullptr);
}

TEST_F(AreaEffectObjectTest, StoreWritesOneRecordPerPoint)
{
    CAreaEffectObject object(C2String(u"Gas"), skill->id, 5, false);
    object.AddPoint(D3DXVECTOR2(1, 2), 30);
    object.AddPoint(D3DXVECTOR2(3, 4), 40);
    A2Array<C2AreaEffectData> records;
    // This record stays at index 0, so the object's two points land at 1 and 2.
    records.Add(C2AreaEffectData()); // the list is appended to
    object.StoreToData(records);
    ASSERT_EQ(records.GetCount(), 3);
    for (int32_t i = 1; i < 3; ++i)
    {
        EXPECT_EQ(records[i].name, C2String(u"Gas"));
        EXPECT_EQ(records[i].skilllevel, 5);
        EXPECT_EQ(records[i].skill, skill->id);
        // The object was built inactive, so true cannot have come from it: StoreToData does not
        // write the active flag.
        EXPECT_TRUE(records[i].active) << "left as a new record has it";
    }
    EXPECT_EQ(records[1].position, D3DXVECTOR2(1, 2));
    EXPECT_EQ(records[1].radius, 30);
    EXPECT_EQ(records[2].position, D3DXVECTOR2(3, 4));
    EXPECT_EQ(records[2].radius, 40);

    // No skill is registered under this id. The point still yields its record, with 0 in place of
    // the skill.
    CAreaEffectObject unknown(C2String(u"Gas"), 0xDEAD, 5, false);
    unknown.AddPoint(D3DXVECTOR2(1, 2), 30);
    A2Array<C2AreaEffectData> none;
    unknown.StoreToData(none);
    ASSERT_EQ(none.GetCount(), 1);
    EXPECT_EQ(none[0].skill, 0u) << "an unknown skill gives no spell";
}
} // namespace
