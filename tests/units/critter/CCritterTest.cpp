// Critters: the trot and idle choice, trampling by slow heroes, death with an
// animation or a burst, the announcement other machines hear, and the reach rules.
#include "ai/CCritterAI.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CIDHolder.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "tests/support/BattleFixture.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace critter_test
{
// Puts critters into a battle fixture, calls their animation, death, event and speed methods
// directly, and checks the state they end in and the blocks queued for the other machines. Tests
// of the first fixture build critters through AddCritter, which registers them by id and gives
// each a model of its own, so a test chooses behaviour by choosing which clips exist. Tests about
// sending must first make this machine realm master with a user list, then empty the sent blocks
// before the call under test. The last test instead runs whole battle frames with AI-driven
// critters and a moving hero, and checks that the positions stay finite.
constexpr uint32_t kCritterModel = 0x43525431;

// GoogleTest builds a new fixture object for each test, so the battle, the shared critter type and
// the model counter start afresh. Within one test, all critters are built from the same `type`, so
// a case sets its fields before it creates its critter.
class Critters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This has to precede the first AddCritter, which passes the address of `type` to the
        // critter's constructor.
        type.unit = &battle.UnitType(u"Chicken");
        type.unit->size = D3DXVECTOR3(5.0f, 5.0f, 5.0f);
    }

    // A critter at the point, with the listed animation types (lengths 1000 ms; a trot has events at 100 and 300 ms).
    CCritter* AddCritter(const D3DXVECTOR3& at, const std::vector<int32_t>& animations)
    {
        auto* critter = new CCritter(&type, EID_CRITTER);
        // The map is keyed by the id the critter received in its constructor, so the object must
        // exist before it can be registered.
        battle.Entities()->m_Critters.Set(critter->id, critter);
        critter->SetPosition(at);
        std::vector<CBattleFixture::SClip> clips;
        for (int32_t kind : animations)
        {
            CBattleFixture::SClip clip{kind, 1000, {}};
            // Only the trot gets events, because the standing-trot test needs a first event to
            // wait for. The other clips keep the empty list.
            if (kind == ANIM_TROT)
                clip.eventsMs = {100, 300};
            clips.push_back(clip);
        }
        // Each animation set is its own model.
        battle.GiveAnimations(critter, kCritterModel + static_cast<uint32_t>(++models), clips);
        return critter;
    }

    CBattleFixture battle;
    CCritterProperties type;
    // Incremented before use, so the first critter of a test gets kCritterModel + 1 and the second
    // kCritterModel + 2. Reusing a number would let two critters with different clip lists share
    // one model.
    int32_t models = 0;
};

// A critter that stops in mid-trot is not cut off at once. UpdateAnimation keeps the trot until
// its first event at 100 ms has passed, so 80 ms still trots and 120 ms has gone over to idle. The
// run clip is there as well, but at speed 0 it is not chosen.
TEST_F(Critters, AStandingTrotPlaysOnToItsFirstEventThenIdles)
{
    struct Case
    {
        float frameMs;
        E2AnimationType expected;
    } cases[] = {{80.0f, ANIM_TROT}, {120.0f, ANIM_IDLE}};
    for (const Case& c : cases)
    {
        CCritter* critter = AddCritter(D3DXVECTOR3(100.0f, 100.0f, 0.0f), {ANIM_IDLE, ANIM_TROT, ANIM_RUN});
        critter->PlayAnimation(ANIM_TROT, 0, -1, true);
        ASSERT_EQ(critter->GetCurrentType(), ANIM_TROT);
        // The frame position counts five units per millisecond: 80 ms becomes 400 and 120 ms
        // becomes 600, on either side of the first event at 500.
        critter->SetFrame(c.frameMs * 5.0f);
        critter->SetMeasuredSpeed(0.0f);
        critter->UpdateAnimation();
        EXPECT_EQ(critter->GetCurrentType(), c.expected) << "at " << c.frameMs << " ms";
    }
}

// Each row other than the first breaks one condition: the critter lacks a death clip, the hero is
// too fast, or the hero is a companion. Speed 10 still tramples and 11 does not, so the pair
// brackets the limit.
TEST_F(Critters, OnlyASlowHeroThatIsNoCompanionTramplesACritterWithADeathAnimation)
{
    type.canbetrampled = true;
    battle.BecomeRealmMaster({1});
    CPlayer* player = battle.AddPlayer();
    struct Case
    {
        const char* what;
        bool deathAnimation;
        float heroSpeed;
        bool companion;
        bool trampled;
    } cases[] = {
        {"slow hero", true, 10.0f, false, true},
        {"no death animation", false, 0.0f, false, false},
        {"hero at speed 11", true, 11.0f, false, false},
        {"companion", true, 0.0f, true, false},
    };
    float x = 100.0f;
    for (const Case& c : cases)
    {
        // The pairs stand 150 apart, at x = 250, 400, 550 and 700, so a hero is near its own
        // critter and no other. The hero stands 3 units beside the critter.
        x += 150.0f;
        std::vector<int32_t> animations = {ANIM_IDLE};
        if (c.deathAnimation)
            animations.push_back(ANIM_DEATH);
        CCritter* critter = AddCritter(D3DXVECTOR3(x, 200.0f, 0.0f), animations);
        CHero* hero = battle.AddHero(player, D3DXVECTOR3(x + 3.0f, 200.0f, 0.0f), c.companion);
        hero->SetMeasuredSpeed(c.heroSpeed);
        // A single update of 0.02 s is enough, as the trampling check runs within the critter's
        // own Update.
        critter->Update(0.02f);
        EXPECT_EQ(!critter->IsAlive(), c.trampled) << c.what;
        // This holds for the trampled critter too: a death by trampling names no killer, so the id
        // stays 0.
        EXPECT_EQ(critter->GetKillerId(), 0u) << c.what;
        // The hero is moved 700 units away and its placement refreshed, so that it can't affect
        // the critters of later cases.
        hero->SetPosition(D3DXVECTOR3(x + 3.0f, 900.0f, 0.0f));
        hero->UpdatePlacement(false);
    }
}

// The second Die comes from another killer and must change nothing: the killer id remains 7 and no
// second death block goes out.
TEST_F(Critters, ADeathAnimationWithoutEffectTypeSendsOnlyTheDeath)
{
    battle.BecomeRealmMaster({1, 2});
    CCritter* critter = AddCritter(D3DXVECTOR3(300.0f, 300.0f, 0.0f), {ANIM_IDLE, ANIM_DEATH});
    // Whatever was sent during the setup is taken out here, so the later count covers only the two
    // Die calls.
    battle.TakeSent();
    critter->Die(7);
    critter->Die(8);
    EXPECT_FALSE(critter->IsAlive());
    EXPECT_EQ(critter->GetKillerId(), 7u) << "the first killer stays";
    EXPECT_EQ(critter->GetCurrentType(), ANIM_DEATH);
    EXPECT_FALSE(critter->DiedWithoutAnimation()) << "no sound, effect or deed follows an animated death";
    std::vector<CBattleFixture::SSentBlock> deaths;
    // Blocks with other ids are passed over, so the size check below counts death announcements
    // alone.
    for (const auto& block : battle.TakeSent())
        if (block.Id() == 651)
            deaths.push_back(block);
    ASSERT_EQ(deaths.size(), 1u) << "the other machines must learn of the death";
    EXPECT_EQ(deaths[0].bytes[4], 0) << "sub-event 0";
    EXPECT_TRUE(deaths[0].reliable);
}

// With an effect type set, deathanimchance decides between the death clip and a death without
// animation, even though the clip exists. The two outcomes exclude each other, so both are
// checked.
TEST_F(Critters, TheDeathAnimationChanceDecides)
{
    type.critterdeatheffecttype = static_cast<ECritterDeathEffectType>(0);
    struct Case
    {
        int32_t chance;
        bool animated;
    } cases[] = {{0, false}, {100, true}};
    for (const Case& c : cases)
    {
        type.deathanimchance = c.chance;
        // The chance is a roll, so one try proves little. Twenty fresh critters per value make a
        // wrong comparison at either end, 0 or 100, likely to show.
        for (int32_t i = 0; i < 20; ++i)
        {
            CCritter* critter = AddCritter(D3DXVECTOR3(300.0f, 300.0f, 0.0f), {ANIM_IDLE, ANIM_DEATH});
            critter->Die(1);
            EXPECT_EQ(critter->GetCurrentType() == ANIM_DEATH, c.animated) << "chance " << c.chance;
            EXPECT_EQ(critter->DiedWithoutAnimation(), !c.animated) << "chance " << c.chance;
        }
    }
}

// Ids travel as 16 bits, low byte first: critter 0x0105 appears as 05 01 at byte 8 and killer
// 0x0203 as 03 02 at byte 10. A killer id that doesn't fit, 0x10203, is sent as 0 rather than cut
// to 0x0203. A critter id that doesn't fit sends nothing, since receivers could not find the
// critter. With user 1 alone there is nobody to tell.
TEST_F(Critters, CritterEventBytesAndNothingWhenAloneInTheRealm)
{
    struct Case
    {
        uint32_t critterId;
        uint32_t killerId;
        std::vector<uint32_t> users;
        std::vector<uint8_t> expected; // empty: nothing sent
    } cases[] = {
        {0x0105, 0x0203, {1, 2},
         {0x8B, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x01, 0x03, 0x02, 0x00, 0x00, 0x00, 0x00}},
        {0x0105, 0x10203, {1, 2},
         {0x8B, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {0x10105, 0x0203, {1, 2}, {}},
        {0x0105, 0x0203, {1}, {}},
    };
    for (const Case& c : cases)
    {
        battle.Reset();
        // `type` outlives the reset, so its unit pointer is fetched again instead of keeping the
        // one taken before.
        type.unit = &battle.UnitType(u"Chicken");
        battle.BecomeRealmMaster(c.users);
        // The next critter takes the case's id from the kind's counter.
        CIDHolder::IdCounters().Set(EID_CRITTER, c.critterId);
        auto* critter = new CCritter(&type, EID_CRITTER);
        // The expected bytes contain the id, so the case stops here if the counter did not hand it
        // out.
        ASSERT_EQ(critter->id, c.critterId);
        battle.Entities()->m_Critters.Set(critter->id, critter);
        battle.TakeSent();
        critter->Die(c.killerId);
        const auto sent = battle.TakeSent();
        if (c.expected.empty())
        {
            EXPECT_TRUE(sent.empty()) << std::hex << c.critterId << " by " << c.killerId;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].bytes, c.expected) << std::hex << c.critterId << " by " << c.killerId;
    }
}

// Three calls give two blocks, because setting the flag to the value it already has sends nothing.
// Byte 10 carries the new value, 1 and then 0.
TEST_F(Critters, TheWalkModeGoesToTheUsersInRangeOncePerChange)
{
    battle.BecomeRealmMaster({1, 2});
    CCritter* critter = AddCritter(D3DXVECTOR3(300.0f, 300.0f, 0.0f), {ANIM_IDLE});
    battle.TakeSent();
    critter->SetEventFlag(true);
    critter->SetEventFlag(true);
    critter->SetEventFlag(false);
    const auto sent = battle.TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes[4], 2) << "sub-event 2";
    EXPECT_EQ(sent[0].bytes[10], 1);
    EXPECT_EQ(sent[1].bytes[10], 0);
}

// A critter can be attacked if its type can be killed, it is alive, it isn't playing the special
// animation and, during the carried-away animation, its animated centre is at most 50 from its
// position. The limit itself still counts as in reach.
TEST_F(Critters, ReachRules)
{
    struct Case
    {
        const char* what;
        bool canBeKilled;
        bool alive;
        E2AnimationType playing;
        float z;
        bool attackable;
    } cases[] = {
        {"plain", true, true, ANIM_IDLE, 0.0f, true},
        {"type cannot be killed", false, true, ANIM_IDLE, 0.0f, false},
        {"dead", true, false, ANIM_IDLE, 0.0f, false},
        {"special", true, true, ANIM_SPECIAL, 0.0f, false},
        {"carried away, centre 51 from the position", true, true, ANIM_FALL_DUAL_WIELD, 51.0f, false},
        {"carried away, centre 50 from the position", true, true, ANIM_FALL_DUAL_WIELD, 50.0f, true},
    };
    for (const Case& c : cases)
    {
        type.canbekilled = c.canBeKilled;
        CCritter* critter = AddCritter(D3DXVECTOR3(300.0f, 300.0f, c.z),
                                       {ANIM_IDLE, ANIM_DEATH, ANIM_SPECIAL, ANIM_FALL_DUAL_WIELD});
        critter->PlayAnimation(c.playing, 0, -1, false);
        // Dying comes after PlayAnimation, so the dead row starts from the same idle state as the
        // plain one.
        if (!c.alive)
            critter->Die(0);
        // Without a registered model the animated centre reads (FLT_MAX, 0, 0): its z is 0.
        EXPECT_EQ(critter->IsAttackable(), c.attackable) << c.what;
    }
}

// The getters must cope with a critter that has no AI yet and give empty lists. Once CreateAI has
// run, a point added to the AI's route shows through the critter, so the route is kept in one
// place.
TEST_F(Critters, WaypointsOfACritterWithoutAIReadAsEmptyAndTheAIKeepsTheRoute)
{
    CCritter* critter = AddCritter(D3DXVECTOR3(300.0f, 300.0f, 0.0f), {ANIM_IDLE});
    EXPECT_TRUE(critter->GetWaypointPositions().IsEmpty());
    EXPECT_TRUE(critter->GetWaypointOrientations().IsEmpty());
    critter->CreateAI();
    ASSERT_NE(critter->GetAI(), nullptr);
    critter->GetAI()->GetRoute().Add(D3DXVECTOR2(1.0f, 2.0f));
    EXPECT_EQ(critter->GetWaypointPositions().GetCount(), 1);
    EXPECT_EQ(critter->GetAI()->GetFirstPointCount(), 1);
}

// The walk flag alone does not slow a critter down. With a walk clip the speed becomes
// walkingspeed, 7; without one it falls back to movementspeed, 21.
TEST_F(Critters, WalkModeSpeedNeedsAWalkAnimation)
{
    type.walkingspeed = 7.0f;
    type.movementspeed = 21.0f;
    CCritter* withWalk = AddCritter(D3DXVECTOR3(300.0f, 300.0f, 0.0f), {ANIM_IDLE, ANIM_WALK});
    CCritter* without = AddCritter(D3DXVECTOR3(400.0f, 300.0f, 0.0f), {ANIM_IDLE});
    for (CCritter* critter : {withWalk, without})
    {
        // Called after AddCritter has attached the clips, and before the speed is worked out from
        // them.
        critter->OnModelSet();
        critter->SetEventFlag(true);
        critter->UpdateSpeed();
    }
    EXPECT_EQ(withWalk->GetMoveSpeed(), 7.0f);
    EXPECT_EQ(without->GetMoveSpeed(), 21.0f);
}
} // namespace critter_test

namespace critter_test
{
// A dog, a cat and a chicken with a hero among them live through a minute of battle frames.
TEST(CritterFrames, ADogACatAndAChickenRunAMinuteOfFrames)
{
    CBattleFixture battle;
    battle.BecomeRealmMaster({1});
    CScopedLevelMode level;
    // Sized once and not grown afterwards: the critters are given addresses of its elements, which
    // a reallocation would invalidate.
    std::vector<CCritterProperties> types(3);
    const char16_t* names[3] = {u"Dog", u"Cat", u"Chicken"};
    const ECritterType kinds[3] = {CRITTER_TYPE_DOG, CRITTER_TYPE_CAT, static_cast<ECritterType>(3)};
    std::vector<CCritter*> critters;
    for (int32_t i = 0; i < 3; ++i)
    {
        types[i].unit = &battle.UnitType(names[i]);
        types[i].unit->size = D3DXVECTOR3(5.0f, 5.0f, 5.0f);
        types[i].crittertype = kinds[i];
        types[i].timebetweenmovesec = 2.0f;
        types[i].randommoverange = 80.0f;
        types[i].fleerange = 60.0f;
        types[i].canbetrampled = true;
        auto* critter = new CCritter(&types[i], EID_CRITTER);
        battle.Entities()->m_Critters.Set(critter->id, critter);
        critter->SetPosition(D3DXVECTOR3(300.0f + 40.0f * i, 400.0f, 0.0f));
        critter->CreateAI();
        battle.GiveAnimations(critter, 0x43525440u + static_cast<uint32_t>(i),
                              {{ANIM_IDLE, 1000, {}}, {ANIM_WALK, 800, {}}, {ANIM_RUN, 600, {}}, {ANIM_DEATH, 700, {}}});
        critters.push_back(critter);
    }
    CHero* hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(200.0f, 400.0f, 0.0f));
    // 3000 frames of 20 ms make the minute.
    for (int32_t frame = 0; frame < 3000; ++frame)
    {
        if (frame % 100 == 0)
        {
            // Every 100 frames, or 2 s, the hero jumps 50 units along the critters' row, from x =
            // 200 to 500, then back to 200 at frame 700. At frame 200 it lands on x = 300, the
            // first critter's starting point, so fleeing and trampling both get their chance.
            hero->SetPosition(D3DXVECTOR3(200.0f + static_cast<float>(frame % 700) * 0.5f, 400.0f, 0.0f));
            hero->UpdatePlacement(false);
        }
        battle.RunUnitFrame(20.0f);
    }
    // Walks the registry and not the pointers made above, so only critters still registered after
    // the run are read.
    for (const auto& entry : battle.Entities()->m_Critters)
    {
        const D3DXVECTOR3& p = entry.second->GetPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    // Without this check the loop above would also pass on an empty map.
    EXPECT_FALSE(battle.Entities()->m_Critters.IsEmpty());
}
} // namespace critter_test
