// The animation event payloads: their archive forms inside an animated
// actor's form (every type, the ones stored without payload, the refused
// ones), the custom strike's flags, the fall and stand-up, and animation
// names by text.
#include "units/animation/CAnimEventInfoBase.h"

#include "foundation/C2Archive.h"
#include "app/main/CMainCore.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/CMagicPool.h"
#include "skills/CTimedAction.h"
#include "skills/actions/MovementActions.h"
#include "render/models/E2AnimationType.h"
#include "tests/support/BattleFixture.h"
#include "units/animation/CAnimEventInfoCustom.h"
#include "units/animation/CAnimEventInfoCustomStrike.h"
#include "units/animation/CAnimEventInfoFallEnd.h"
#include "units/animation/CAnimEventInfoHitTreasureChest.h"
#include "units/animation/CAnimEventInfoKetrecState.h"
#include "units/animation/CAnimEventInfoMagic.h"
#include "units/animation/CAnimEventInfoPendingAnimEnd.h"
#include "units/animation/CAnimEventInfoScript.h"
#include "units/animation/CAnimEventInfoSetSoldierFlag.h"
#include "units/animation/CAnimEventInfoShoot.h"
#include "units/animation/CAnimEventInfoStrikeEnd.h"
#include "units/components/CComponent_Action.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CAnimActor.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// A bare actor that serves as a container: it lets the tests reach the event slots and the archive
// form without building a soldier.
class CEventStoreActor : public CAnimActor
{
public:
    CEventStoreActor() : CAnimActor(EID_OBSTACLE) {}
};

// Copies the bytes into a vector because the buffer is reached through the local archive, which
// ends with this function.
std::vector<uint8_t> StoreActor(CAnimActor& actor)
{
    C2Archive archive;
    actor.Serialize(archive);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}

// Loads into the actor; true when the archive did not overrun and was read to its end.
bool LoadActor(CAnimActor& actor, const std::vector<uint8_t>& bytes)
{
    // Serialize is the same call for storing and loading; SetData followed by RewindForLoad is
    // what turns this archive to loading, so both must come before it.
    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    actor.Serialize(archive);
    return !archive.HasOverrun() && archive.GetRemaining() == 0;
}

// The form of an actor that holds the event at frame 4, or as its pending event.
std::vector<uint8_t> FormWith(CAnimEventInfoBase* event, bool pending)
{
    // The event is passed as a raw pointer and not deleted here; it goes to the actor. A null
    // pending event gives the form of an actor without events, which other tests use as a baseline
    // or a prefix.
    CEventStoreActor actor;
    if (pending)
        actor.SetPendingEventInfo(event);
    else
        actor.SetAnimEvent(4, event);
    return StoreActor(actor);
}

// Appends the four bytes as they lie in memory, so the hand-written forms use the machine's own
// byte order.
void PutInt(std::vector<uint8_t>& bytes, int32_t value)
{
    uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
}

// Counts its calls in a variable of the test. It holds a reference, so the counter must be
// declared before the actor or event that carries the functor.
class CNoteFunctor : public C2FunctorAnim
{
public:
    explicit CNoteFunctor(int& calls) : m_calls(calls) {}
    void operator()(CAnimActor*) override { ++m_calls; }

private:
    int& m_calls;
};

TEST(AnimEventStore, EveryTypeStoresAndReloadsAsDecided)
{
    CBattleFixture battle;
    int calls = 0;
    A2Array<C2String> scriptParameters;
    scriptParameters.Add(u"gate");
    // make is a factory rather than a finished event because each row is stored twice, once at a
    // frame and once as the pending event, and each actor needs an event of its own.
    struct Case
    {
        std::function<CAnimEventInfoBase*()> make;
        int32_t type;
        bool rebuilt; // false: stored without payload, loads as no event
        size_t payloadBytes;
    };
    const SIDHolder a(EID_SOLDIER, 7);
    const SIDHolder b(EID_TREASURE_CHEST, 9);
    // The payload sizes add up from the parts: a holder takes 8 bytes and an int32 4. A strike has
    // two holders, so 16; a shot has an id and a holder, so 12; a soldier flag has two ints and
    // one byte, so 9. The custom strike also has 16, since its flags and push distance are not
    // stored.
    const Case cases[] = {
        {[&] { return new CAnimEventInfoStrike(a, b); }, 0, true, 16},
        {[&] { return new CAnimEventInfoCustomStrike(a, b, SOLDIERFLAG_HOLD, true, SOLDIERFLAG_STUNNED, true, 40); },
         1, true, 16},
        {[&] { return new CAnimEventInfoStrikeEnd(a); }, 2, true, 8},
        {[&] { return new CAnimEventInfoShoot(7, b); }, 3, true, 12},
        {[&] { return new CAnimEventInfoMagic(31); }, 4, true, 4},
        {[&] { return new CAnimEventInfoPendingAnimEnd(b); }, 5, true, 8},
        {[&] { return new CAnimEventInfoSetSoldierFlag(7, SOLDIERFLAG_FALLEN, true); }, 6, true, 9},
        {[&] { return new CAnimEventInfoHitTreasureChest(a, b); }, 7, true, 16},
        {[&] { return new CAnimEventInfoScript(12, A2Array<C2String>(scriptParameters)); }, 8, false, 0},
        {[&] { return new CAnimEventInfoCustom(new CNoteFunctor(calls)); }, 10, false, 0},
        {[&] { return new CAnimEventInfoFallEnd(7); }, 11, true, 4},
        {[&] { return new CAnimEventInfoKetrecState(3, 2); }, 12, true, 8},
    };
    // The size without events already includes the zero count and the zero presence byte. A
    // pending event therefore adds its type id and payload only, while a frame event adds its
    // frame as well: a strike makes the form 20 bytes longer as pending and 24 at a frame.
    const size_t empty = FormWith(nullptr, true).size();
    for (const Case& c : cases)
        for (bool pending : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "type " << c.type << (pending ? " pending" : " at a frame"));
            const std::vector<uint8_t> bytes = FormWith(c.make(), pending);
            // The frame (frame events only) and the type id, then the payload.
            EXPECT_EQ(bytes.size(), empty + (pending ? 4 : 8) + c.payloadBytes);
            CEventStoreActor loaded;
            // This also matters for the types without payload: their type id must be consumed for
            // the archive to end exactly at its last byte.
            ASSERT_TRUE(LoadActor(loaded, bytes));
            CAnimEventInfoBase* event = pending ? loaded.GetPendingEventInfo() : loaded.GetAnimEvent(4);
            if (!c.rebuilt)
            {
                // Types 8 and 10 leave neither an empty event object nor a counted slot behind.
                EXPECT_EQ(event, nullptr);
                EXPECT_EQ(loaded.GetAnimEventCount(), 0);
                continue;
            }
            ASSERT_NE(event, nullptr);
            EXPECT_EQ(event->GetType(), c.type);
            // Comparing whole forms covers every stored field at once, without a check written for
            // each event class.
            EXPECT_EQ(StoreActor(loaded), bytes) << "the reloaded event stores the same bytes";
        }
    // Storing, loading and destroying a functor event must not run the functor.
    EXPECT_EQ(calls, 0);

    // The custom strike comes back as a strike without extras.
    CEventStoreActor loaded;
    // Row 1 was made with HOLD before, STUNNED after and a push of 40, so the neutral values below
    // can only come from loading.
    ASSERT_TRUE(LoadActor(loaded, FormWith(cases[1].make(), false)));
    auto* custom = dynamic_cast<CAnimEventInfoCustomStrike*>(loaded.GetAnimEvent(4));
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->attacker, a);
    EXPECT_EQ(custom->target, b);
    // SOLDIERFLAG_COUNT, one past the last flag, stands for no flag to change.
    EXPECT_EQ(custom->flagBefore, SOLDIERFLAG_COUNT);
    EXPECT_EQ(custom->flagAfter, SOLDIERFLAG_COUNT);
    EXPECT_EQ(custom->pushDistance, 0);
}

// The tail of the form written from the layout: an int32 count, per event an
// int32 frame, the type id and the payload; a presence byte, the type id and
// the payload of the pending event.
TEST(AnimEventStore, AFormWrittenByteByByteLoads)
{
    CBattleFixture battle;
    // The front part of the form belongs to the actor itself, so it is taken from a real store and
    // only the event tail is written by hand.
    std::vector<uint8_t> bytes = FormWith(nullptr, true);
    bytes.resize(bytes.size() - 5); // no events: count 0 and presence 0
    // The count covers stored events, including the script that will not come back.
    PutInt(bytes, 3);
    PutInt(bytes, 2); // frame 2: set soldier flag
    PutInt(bytes, 6);
    PutInt(bytes, 77);
    PutInt(bytes, SOLDIERFLAG_FALLEN);
    // The on switch is a single byte, which makes this payload 4 + 4 + 1 = 9 bytes.
    bytes.push_back(1);
    PutInt(bytes, 5); // frame 5: a script, stored without payload
    PutInt(bytes, 8);
    PutInt(bytes, 9); // frame 9: a magic event
    PutInt(bytes, 4);
    PutInt(bytes, 1234);
    // A presence byte of 1 announces the pending event that follows.
    bytes.push_back(1);
    PutInt(bytes, 11); // pending: fall end
    PutInt(bytes, 77);

    CEventStoreActor actor;
    ASSERT_TRUE(LoadActor(actor, bytes));
    // Three events were stored and two are held: the script at frame 5 is read past but takes no
    // slot. The magic event at frame 9 proves that reading stayed aligned after it.
    EXPECT_EQ(actor.GetAnimEventCount(), 2);
    auto* flag = dynamic_cast<CAnimEventInfoSetSoldierFlag*>(actor.GetAnimEvent(2));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->soldierId, 77);
    EXPECT_EQ(flag->flag, SOLDIERFLAG_FALLEN);
    EXPECT_TRUE(flag->on);
    EXPECT_EQ(actor.GetAnimEvent(5), nullptr);
    auto* magic = dynamic_cast<CAnimEventInfoMagic*>(actor.GetAnimEvent(9));
    ASSERT_NE(magic, nullptr);
    EXPECT_EQ(magic->magicId, 1234);
    auto* fall = dynamic_cast<CAnimEventInfoFallEnd*>(actor.GetPendingEventInfo());
    ASSERT_NE(fall, nullptr);
    EXPECT_EQ(fall->soldierId, 77);
}

// Type 9, an unknown id, a flag outside the table, a count the bytes cannot
// hold and a cut payload fail the load; the actor keeps what it held.
TEST(AnimEventStore, RefusedFormsKeepNothingHalfRead)
{
    // One valid form is the base for all rows; each row damages a copy in one place, so a refusal
    // can be traced to that place.
    CBattleFixture battle;
    const std::vector<uint8_t> good = FormWith(new CAnimEventInfoSetSoldierFlag(7, SOLDIERFLAG_STUNNED, true), false);
    // The type id of the one stored event sits 13 bytes from the end: the
    // payload (9) and the presence byte follow it.
    const size_t typeAt = good.size() - 1 - 9 - 4;
    // Behind the start of the flag lie its own 4 bytes, the on byte and the presence byte, so it
    // begins 6 bytes before the end.
    const size_t flagAt = good.size() - 1 - 5;
    // The event's frame and the count, 4 bytes each, stand directly before the type id.
    const size_t countAt = typeAt - 8;
    struct Case
    {
        const char* what;
        size_t at;
        int32_t value;
        bool cut; // drop the last 3 bytes instead
    };
    // The ids cover the gap at 9 and both sides of the range. With count 2 only the presence byte
    // is left after the first event, too little for a second frame number. The huge count would
    // need 0x10000000 times at least 8 bytes, far more than the form has.
    const Case cases[] = {
        {"type 9", typeAt, 9, false},
        {"type 13", typeAt, 13, false},
        {"type -1", typeAt, -1, false},
        {"flag 29", flagAt, 29, false},
        {"flag -3", flagAt, -3, false},
        {"count 2", countAt, 2, false},
        {"count -1", countAt, -1, false},
        {"count huge", countAt, 0x10000000, false},
        {"cut payload", 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        // The three bytes dropped are the presence byte, the on byte and the last byte of the
        // flag, so the flag itself can no longer be read in full.
        if (c.cut)
            bytes.resize(bytes.size() - 3);
        else
            std::memcpy(&bytes[c.at], &c.value, 4);
        // The actor starts with events of other kinds, and at frame 1 instead of 4, so what it
        // held before can be told from anything taken out of the damaged form.
        CEventStoreActor actor;
        actor.SetAnimEvent(1, new CAnimEventInfoMagic(5));
        actor.SetPendingEventInfo(new CAnimEventInfoFallEnd(6));
        C2Archive archive;
        archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        archive.RewindForLoad();
        actor.Serialize(archive);
        // A bad id or flag is reported through the same overrun mark as missing bytes, so a caller
        // has one condition to test after loading.
        EXPECT_TRUE(archive.HasOverrun());
        // The old events must survive together: a load that replaced the frame events and then
        // failed at the pending one would break this.
        EXPECT_EQ(actor.GetAnimEventCount(), 1);
        EXPECT_NE(dynamic_cast<CAnimEventInfoMagic*>(actor.GetAnimEvent(1)), nullptr);
        EXPECT_NE(dynamic_cast<CAnimEventInfoFallEnd*>(actor.GetPendingEventInfo()), nullptr);
    }
}

// Runs one step past both ends of the id range. Being known and being creatable are separate
// answers: 8 and 10 are known ids, yet Create returns null for them because there is no payload to
// fill an object from.
TEST(AnimEventFactory, CreateAnswersEveryStoredKind)
{
    for (int32_t type = -1; type <= 13; ++type)
    {
        CAnimEventInfoBase* made = CAnimEventInfoBase::Create(type);
        const bool payload = type >= 0 && type <= 12 && type != 8 && type != 9 && type != 10;
        EXPECT_EQ(made != nullptr, payload) << type;
        EXPECT_EQ(CAnimEventInfoBase::IsKnownType(type), type >= 0 && type <= 12 && type != 9) << type;
        if (made != nullptr)
        {
            EXPECT_EQ(made->GetType(), type);
        }
        // The caller owns what Create returns; deleting null is allowed, so the refused types need
        // no branch.
        delete made;
    }
}

TEST(AnimationNames, ByTextWithoutRegardToCase)
{
    struct Case
    {
        const char16_t* name;
        int32_t index;
    };
    // 77 is the answer for text that matches no name, the empty text included. Case is ignored but
    // separators are not: Take_Damage Rifle mixes an underscore into a name written with spaces
    // and finds nothing.
    const Case cases[] = {
        {u"idle", 0},
        {u"IDLE", 0},
        {u"Take_Damage", 30},
        {u"Take Damage Rifle", 14},
        {u"Take_Damage Rifle", 77},
        {u"teleport rifle", 76},
        {u"", 77},
        {u"Fly", 77},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindAnimationNameIndex(c.name), c.index) << static_cast<int>(c.index);
    // The round trip also shows that the names are distinct without regard to case; with two equal
    // names, one type would get the other's index.
    for (int32_t type = 0; type < kAnimationTypeCount; ++type)
        EXPECT_EQ(FindAnimationNameIndex(AnimationTypeName(type)), type);
}

// Two hostile soldiers 30 apart on the x axis, the attacker at the origin. The pointers refer to
// soldiers of the battle member, so they are valid only as long as the pair lives.
struct SStrikePair
{
    SStrikePair()
    {
        // The machine becomes realm master before any player or soldier is added, so everything in
        // the pair is created under that role.
        battle.BecomeRealmMaster({1});
        CPlayer* a = battle.AddPlayer();
        CPlayer* b = battle.AddPlayer();
        CBattleFixture::MakeEnemies(a, b);
        attacker = battle.AddMelee(a, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        victim = battle.AddMelee(b, D3DXVECTOR3(30.0f, 0.0f, 0.0f));
        // Facing the victim gives the strike a defined direction along positive x.
        attacker->SetFacePoint(victim->GetPosition(), true);
    }
    CBattleFixture battle;
    CSoldier* attacker = nullptr;
    CSoldier* victim = nullptr;
};

TEST(AnimEventCustomStrike, FlagsBeforeAndAfterTheStrike)
{
    struct Case
    {
        ESOLDIERFLAG before;
        bool onBefore;
        ESOLDIERFLAG after;
        bool onAfter;
        std::vector<ESOLDIERFLAG> on; // the victim's flags on afterwards
    };
    // Rows one and three give SOLDIERFLAG_COUNT as the flag before, with on true and false:
    // without a real flag the switch has no effect. Row two shows that a flag set before the
    // strike is still on afterwards.
    const Case cases[] = {
        {SOLDIERFLAG_COUNT, true, SOLDIERFLAG_STUNNED, true, {SOLDIERFLAG_STUNNED}},
        {SOLDIERFLAG_HOLD, true, SOLDIERFLAG_COUNT, false, {SOLDIERFLAG_HOLD}},
        {SOLDIERFLAG_COUNT, false, SOLDIERFLAG_COUNT, false, {}},
    };
    for (const Case& c : cases)
    {
        // A new pair for each row keeps the flags of one strike from showing up in the next.
        SStrikePair pair;
        SCOPED_TRACE(testing::Message() << c.before << " " << c.after);
        CAnimEventInfoCustomStrike strike(SIDHolder(EID_SOLDIER, pair.attacker->id),
                                          SIDHolder(EID_SOLDIER, pair.victim->id), c.before, c.onBefore, c.after,
                                          c.onAfter, 0);
        strike.Perform(pair.attacker);
        for (int32_t flag = 0; flag < SOLDIERFLAG_COUNT; ++flag)
        {
            // This flag is left out, so the comparison holds whatever state the victim's placing
            // left it in.
            if (flag == SOLDIERFLAG_HASAPPEARED)
                continue;
            bool expected = false;
            for (ESOLDIERFLAG on : c.on)
                expected = expected || on == flag;
            EXPECT_EQ(pair.victim->HasSoldierFlag(static_cast<ESOLDIERFLAG>(flag)), expected) << flag;
        }
    }
}

TEST(AnimEventCustomStrike, NothingWithoutATargetSoldier)
{
    SStrikePair pair;
    // No soldier has the id 999. The checks look at both real soldiers, because the event must not
    // fall back on a nearby enemy or on the actor that performs it.
    CAnimEventInfoCustomStrike strike(SIDHolder(EID_SOLDIER, pair.attacker->id), SIDHolder(EID_SOLDIER, 999),
                                      SOLDIERFLAG_STUNNED, true, SOLDIERFLAG_STUNNED, true, 0);
    strike.Perform(pair.attacker);
    EXPECT_FALSE(pair.victim->HasSoldierFlag(SOLDIERFLAG_STUNNED));
    EXPECT_FALSE(pair.attacker->HasSoldierFlag(SOLDIERFLAG_STUNNED));
}

// The push is a timed move of the victim away from the striker; the move itself runs as its action says.
TEST(AnimEventCustomStrike, APushMovesTheVictimAwayFromTheStriker)
{
    SStrikePair pair;
    auto* actions = static_cast<CComponent_Action*>(pair.victim->GetComponent(COMPONENT_ACTION));
    ASSERT_NE(actions, nullptr);
    // The victim may already have actions, so the test works from the count found here and not
    // from zero.
    const int32_t before = actions->GetActions().GetCount();
    // The event is a temporary and gone after this statement, so the queued action has to hold all
    // it needs by itself.
    CAnimEventInfoCustomStrike(SIDHolder(EID_SOLDIER, pair.attacker->id), SIDHolder(EID_SOLDIER, pair.victim->id),
                               SOLDIERFLAG_COUNT, false, SOLDIERFLAG_COUNT, false, 40)
        .Perform(pair.attacker);
    ASSERT_EQ(actions->GetActions().GetCount(), before + 1);
    // New actions are appended, so the old count is the index of the push.
    CTimedAction* timed = actions->GetActions()[before];
    EXPECT_EQ(timed->target, SIDHolder(EID_SOLDIER, pair.victim->id));
    EXPECT_EQ(timed->duration, 0.0f);
    auto* move = dynamic_cast<CMoveToAction*>(timed->action);
    ASSERT_NE(move, nullptr);
    // The direction from the striker at x 0 to the victim at x 30 is (1, 0). The push adds 40
    // along it: 30 + 40 = 70, with y unchanged.
    EXPECT_FLOAT_EQ(move->destination.x, 70.0f);
    EXPECT_FLOAT_EQ(move->destination.y, 0.0f);

    // Without a striker there is no direction and no push.
    CAnimEventInfoCustomStrike(SIDHolder(EID_SOLDIER, 999), SIDHolder(EID_SOLDIER, pair.victim->id),
                               SOLDIERFLAG_COUNT, false, SOLDIERFLAG_COUNT, false, 40)
        .Perform(pair.attacker);
    // The performing actor was still passed in, so this shows that the direction comes from the
    // stored attacker id and not from that actor.
    EXPECT_EQ(actions->GetActions().GetCount(), before + 1);
    actions->Clear();
}

TEST(AnimEventMagic, ACastThePoolNoLongerHoldsIsLeftAlone)
{
    CBattleFixture battle;
    // The fixture's main core may run without a pool: the event asks for none then.
    CMagicPool* pool = CMainCore::GetInstance(true)->GetMagicPool();
    EXPECT_TRUE(pool == nullptr || pool->Find(42) == nullptr);
    // The event carries the id of its cast and needs no actor. Neither an id that is not in the
    // pool nor the negative one may create an entry.
    CAnimEventInfoMagic(42).Perform(nullptr);
    CAnimEventInfoMagic(-1).Perform(nullptr);
    EXPECT_TRUE(pool == nullptr || pool->Find(42) == nullptr);
}

TEST(AnimEventFlag, SetsTheFlagOfItsSoldier)
{
    SStrikePair pair;
    // The soldier is found by the stored id, so Perform works with a null actor.
    CAnimEventInfoSetSoldierFlag(static_cast<int32_t>(pair.victim->id), SOLDIERFLAG_HOLD, true).Perform(nullptr);
    EXPECT_TRUE(pair.victim->HasSoldierFlag(SOLDIERFLAG_HOLD));
    CAnimEventInfoSetSoldierFlag(static_cast<int32_t>(pair.victim->id), SOLDIERFLAG_HOLD, false).Perform(nullptr);
    EXPECT_FALSE(pair.victim->HasSoldierFlag(SOLDIERFLAG_HOLD));
    CAnimEventInfoSetSoldierFlag(999, SOLDIERFLAG_HOLD, true).Perform(nullptr); // no such soldier: nothing
}

TEST(AnimEventPendingEnd, FinishesThePendingActionOfTheActor)
{
    SStrikePair pair;
    // The victim needs a clip for the damage animation, so that there is an action to be pending.
    pair.battle.GiveAnimations(pair.victim, 901, {{ANIM_IDLE, 1000, {}}, {ANIM_TAKE_DAMAGE, 400, {}}});
    pair.victim->PlayActionAnimation(ANIM_TAKE_DAMAGE, 1, false, 0.0f, false, -1);
    // Without this precondition the last check would also pass for a soldier that never had a
    // pending action.
    ASSERT_TRUE(pair.victim->IsPending());
    CAnimEventInfoPendingAnimEnd(SIDHolder(EID_SOLDIER, pair.victim->id)).Perform(nullptr);
    EXPECT_FALSE(pair.victim->IsPending());
}

TEST(AnimEventCustom, CallsItsFunctorOnce)
{
    // Declared before the actor, so the counter outlives the functor that refers to it.
    int calls = 0;
    CEventStoreActor actor;
    actor.SetAnimEvent(0, new CAnimEventInfoCustom(new CNoteFunctor(calls)));
    actor.FireAnimEvent(0);
    // The first firing takes the event out of its slot, so the second finds frame 0 empty.
    actor.FireAnimEvent(0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(actor.GetAnimEventCount(), 0);
}

// A fallen soldier stands up at the end of its fall and walks again once it stands.
TEST(AnimEventFallEnd, AFallAndStandUpClearFallen)
{
    // The two ways down differ in who clears FALLEN. With a stand-up clip the fall end starts that
    // clip and leaves a pending flag event that clears it at the end; without one the flag must be
    // gone as soon as the fall is over.
    for (bool hasStandUp : {true, false})
    {
        SCOPED_TRACE(hasStandUp ? "with a stand-up" : "without a stand-up");
        CBattleFixture battle;
        battle.BecomeRealmMaster({1});
        CSoldier* soldier = battle.AddMelee(battle.AddPlayer(), D3DXVECTOR3(200.0f, 200.0f, 0.0f));
        battle.UnitType(u"melee").maxrotatepipersec = 2.0f * 3.14159265f; // a turn a second
        std::vector<CBattleFixture::SClip> clips = {
            {ANIM_IDLE, 1000, {}}, {ANIM_RUN, 600, {}}, {ANIM_FALL, 300, {}}};
        if (hasStandUp)
            clips.push_back({ANIM_STANDING_UP, 500, {}});
        // The two clip sets go under different numbers, so the second round does not share an
        // entry with the first.
        battle.GiveAnimations(soldier, hasStandUp ? 902 : 903, clips);
        battle.Battle()->SetAlwaysActive(soldier->id, true);
        soldier->SetActivated(true);
        soldier->SetSoldierFlag(SOLDIERFLAG_FALLEN, true, -1.0f, false);
        soldier->PlayActionAnimation(ANIM_FALL, 1, false, 0.0f, false, -1);
        // Attached once the fall is playing; it runs when that action ends and finds its soldier
        // by id.
        soldier->SetPendingEventInfo(new CAnimEventInfoFallEnd(static_cast<int32_t>(soldier->id)));
        ASSERT_EQ(soldier->GetCurrentType(), ANIM_FALL);
        // The soldier must be unable to move at first, or the later CanMove check would show no
        // change.
        EXPECT_FALSE(soldier->CanMove());

        // 20 frames of 20 come to 400, enough for the fall's 300. The bound makes a fall that
        // never ends fail the next check instead of looping forever.
        for (int frame = 0; frame < 20 && soldier->GetCurrentType() == ANIM_FALL; ++frame)
            battle.RunUnitFrame(20.0f);
        if (hasStandUp)
        {
            ASSERT_EQ(soldier->GetCurrentType(), ANIM_STANDING_UP);
            EXPECT_TRUE(soldier->HasSoldierFlag(SOLDIERFLAG_FALLEN)) << "still down while it stands up";
            ASSERT_NE(soldier->GetPendingEventInfo(), nullptr);
            EXPECT_EQ(soldier->GetPendingEventInfo()->GetType(), CAnimEventInfoSetSoldierFlag::kType);
            // 40 frames of 20 come to 800, against 500 for the stand-up clip.
            for (int frame = 0; frame < 40 && soldier->GetCurrentType() == ANIM_STANDING_UP; ++frame)
                battle.RunUnitFrame(20.0f);
        }
        EXPECT_FALSE(soldier->HasSoldierFlag(SOLDIERFLAG_FALLEN));
        EXPECT_TRUE(soldier->CanMove());
        // A direct move needs no path search (whose work per frame is bounded by time).
        const float startX = soldier->GetPosition().x;
        // 100 frames of 20 come to 2000. At one turn a second even a half turn takes 0.5 seconds,
        // so most of the time is left for walking the 10 units asked for below.
        for (int frame = 0; frame < 100; ++frame)
        {
            // The order is repeated each frame but held back while an action is pending, so it
            // does not cut into one.
            if (!soldier->IsPending())
                soldier->DirectMove(D3DXVECTOR2(1.0f, 0.0f));
            battle.RunUnitFrame(20.0f);
        }
        EXPECT_GT(soldier->GetPosition().x, startX + 10.0f) << "the unit walks again";
    }
}
} // namespace
