// The client's rows of effects, spell carriers and physics on a battle made
// in code: this machine is user 1 and plays its hero, user 5 masters the map,
// user 4 plays on another map. Who may send a row, what a repeated or late
// block does, and blocks that end early.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CMagicDummy.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/MagicDummyMessageRecords.h"
#include "platform/Clock.h"
#include "skills/C2Modifier.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "tests/gamecontrol/ClientRowsSupport.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Effect.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;
using client_rows::kFarUser;
using client_rows::kMaster;
using client_rows::Of;
using client_rows::Pack;

constexpr uint32_t kOwnUser = 1;
constexpr int32_t kEffect = 12;

// ATTACH_EFFECT of a plain record on the owner, made at point a when it is a dummy.
Bytes Attach(const SIDHolder& owner, uint32_t networkId, const D3DXVECTOR3& a)
{
    // The row reads these fields by position, so order and width matter as much as values: a field
    // added or dropped here shifts everything after it and changes the block's length, which the
    // row refuses.
    C2Archive archive;
    SIDHolder holder = owner;
    archive.SerializeID(holder);
    archive.WriteInt32(networkId);
    archive.WriteVector3(a);
    archive.WriteVector3(CIDHolder::NoPosition());
    archive.WriteInt32(kEffect);
    // Only the source link gets a kind; the target link is written as constructed, and each link
    // is followed by the same empty holder.
    SEffectLink source;
    source.kind = EFFECT_LINK_POSITION;
    source.Serialize(archive);
    SIDHolder none;
    archive.SerializeID(none);
    SEffectLink target;
    target.Serialize(archive);
    archive.SerializeID(none);
    archive.WriteBool(false);
    archive.WriteFloat(0.0f);
    archive.WriteFloat(0.0f);
    archive.WriteInt32(0);
    archive.WriteInt32(0);
    archive.WriteBool(false);
    archive.WriteBool(true);
    archive.WriteBool(false);
    return Pack(EGCM_ATTACH_EFFECT, archive);
}

// A fixed record of 12 bytes whose offsets count from the block's start: the message id fills
// bytes 0 and 1, the owner's kind sits at 2, its id at 4 and the network id at 8. The owner's id
// is cut to 16 bits, so it must stay below 65536.
Bytes Detach(const SIDHolder& owner, uint32_t networkId)
{
    CGameMessageRecord<12> record(EGCM_DETACH_EFFECT);
    record.Put<2>(static_cast<uint8_t>(owner.kind));
    record.Put<4>(static_cast<uint16_t>(owner.id));
    record.Put<8>(networkId);
    return Of(record);
}

// The tests vary cast id, stamp and position; the target point is the same in every update and is
// not checked.
Bytes MagicUpdate(uint16_t castId, uint32_t time, const D3DXVECTOR3& at)
{
    SGCM_MagicUpdate update;
    update.m_CastId = castId;
    update.m_Time = time;
    update.m_Position = at;
    update.m_TargetPoint = D3DXVECTOR3(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
    return Of(update.ToRecord());
}

// Receive passes a block straight to the control under any sender the test names, so the sender
// rules are tried without a connection. The tests then read the outcome from effect counts, the
// map of network ids and the dummies.
class ClientWorldRowsTest : public ::testing::Test
{
protected:
    ClientWorldRowsTest()
    {
        // The clock source is global, so it is set before the units and the local control are made
        // and taken back in the destructor.
        platform::SetClockSource(&clock);
        own = battle.AddPlayer();
        foes = battle.AddPlayer();
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        soldier = battle.AddSoldier(foes, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
        farSoldier = battle.AddSoldier(foes, D3DXVECTOR3(300.0f, 100.0f, 0.0f));
        control = battle.PlayAsLocalUser(hero);
        control->SetNetwork(&network);
        control->SetRealmMasterId(kMaster);
        control->OnConnectionEvent(0, kOwnUser);
        control->GetUsers()[kMaster].m_UserId = kMaster;
        // User 4's unit: its hero is not on this map.
        SUser& far = control->GetUsers()[kFarUser];
        far.m_UserId = kFarUser;
        far.m_HeroId = 3000;
        // Both soldiers belong to the same player; this entry alone ties farSoldier to user 4, and
        // the sender test relies on it when the master's row for that soldier is refused.
        far.m_UnitIds.Add(farSoldier->id);
    }
    // The source points at a member of this fixture, and a destructor's body runs before the
    // members go, so the pointer is withdrawn while the clock still exists.
    ~ClientWorldRowsTest() override { platform::SetClockSource(nullptr); }

    // An empty block arrives with length 0 and possibly a null pointer; the test of cut blocks
    // starts with that one.
    void Receive(uint32_t sender, const Bytes& block)
    {
        control->OnMessage(sender, block.data(), static_cast<uint32_t>(block.size()));
    }
    // Gives -1 for an owner without an effect component, so an expected 0 also proves that the
    // component is there and empty.
    static int32_t EffectCount(CComponentOwner* owner)
    {
        auto* effects = static_cast<CComponent_Effect*>(owner->GetComponent(COMPONENT_EFFECT));
        return effects != nullptr ? effects->GetEffectCount() : -1;
    }
    // The false asks for a lookup that makes nothing. With true, the checks for a missing dummy
    // would create the very dummy they look for.
    CMagicDummy* Dummy(uint32_t id) { return control->GetMagicDummy(id, CIDHolder::NoPosition(), false); }

    platform::SteppedClock clock{10000000};
    CBattleFixture battle;
    CRecordingNetwork network;
    CPlayer* own = nullptr;
    CPlayer* foes = nullptr;
    CHero* hero = nullptr;
    CSoldier* soldier = nullptr;
    CSoldier* farSoldier = nullptr;
    CClientGameControl* control = nullptr;
};

TEST_F(ClientWorldRowsTest, AnAttachedEffectIsAddedOnceAndDetachedOnce)
{
    // The soldier is given its effect component beforehand. The dummy gets no such help: the
    // attach itself has to make both the dummy and its component.
    soldier->CreateComponent(COMPONENT_EFFECT);
    struct Case
    {
        SIDHolder owner;
        uint32_t networkId;
    };
    for (const Case& c : {Case{SIDHolder(EID_MAGIC, 30), 77}, Case{SIDHolder(EID_SOLDIER, soldier->id), 78}})
    {
        const Bytes attach = Attach(c.owner, c.networkId, D3DXVECTOR3(40.0f, 50.0f, 0.0f));
        Receive(kMaster, attach);
        // The same block again, with a network id that is already mapped: the count must stay at
        // 1.
        Receive(kMaster, attach);
        // Looked up only after the attach, because dummy 30 does not exist before it.
        CComponentOwner* owner = c.owner.kind == EID_MAGIC ? static_cast<CComponentOwner*>(Dummy(30)) : soldier;
        ASSERT_NE(owner, nullptr) << "a dummy is made for its first effect";
        EXPECT_EQ(EffectCount(owner), 1) << c.owner.kind;
        EXPECT_TRUE(control->IsEffectIdMapped(c.networkId));
        Receive(kMaster, Detach(c.owner, c.networkId));
        EXPECT_EQ(EffectCount(owner), 0);
        EXPECT_FALSE(control->IsEffectIdMapped(c.networkId));
        // The id is no longer mapped, so a repeated detach must find nothing to remove.
        Receive(kMaster, Detach(c.owner, c.networkId));
        EXPECT_EQ(EffectCount(owner), 0);
    }
    // The dummy outlives its only effect and still stands at the point its attach carried.
    EXPECT_EQ(Dummy(30)->GetPosition(), D3DXVECTOR3(40.0f, 50.0f, 0.0f));
    EXPECT_TRUE(Dummy(30)->GetAttachedEffectIds().IsEmpty()) << "every record of the id forgotten";
}

// The master may act on soldier but not on user 4's farSoldier, while sender 0, the server,
// reaches farSoldier too. User 4 and the machine's own user are refused even for soldier.
TEST_F(ClientWorldRowsTest, AnEffectRowActsOnlyFromTheServerOrTheMasterAndOnItsRealmsUnits)
{
    soldier->CreateComponent(COMPONENT_EFFECT);
    farSoldier->CreateComponent(COMPONENT_EFFECT);
    struct Case
    {
        uint32_t sender;
        CSoldier* owner;
        int32_t effects;
    };
    uint32_t networkId = 90;
    for (const Case& c : {Case{kFarUser, soldier, 0}, Case{kOwnUser, soldier, 0}, Case{kMaster, farSoldier, 0},
                          Case{0, farSoldier, 1}, Case{kMaster, soldier, 1}})
    {
        // Each case takes a fresh network id, 91 to 95, so that no row can be dropped as a repeat
        // of an earlier one.
        Receive(c.sender, Attach(SIDHolder(EID_SOLDIER, c.owner->id), ++networkId, D3DXVECTOR3(0, 0, 0)));
        EXPECT_EQ(EffectCount(c.owner), c.effects) << c.sender;
        // Cleared so that the next case on the same soldier counts from 0.
        static_cast<CComponent_Effect*>(c.owner->GetComponent(COMPONENT_EFFECT))->Clear();
    }
}

TEST_F(ClientWorldRowsTest, AnAttachCutShortOrTooLongAddsNothing)
{
    const Bytes whole = Attach(SIDHolder(EID_MAGIC, 31), 5, D3DXVECTOR3(0, 0, 0));
    // Tries every proper prefix, from no bytes at all, through half a message id, to one byte
    // short of the whole.
    for (size_t length = 0; length < whole.size(); ++length)
        Receive(kMaster, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
    Bytes longer = whole;
    longer.push_back(0);
    Receive(kMaster, longer);
    // The owner is a dummy that does not exist yet, so its absence shows that the row checks the
    // whole block before it makes anything.
    EXPECT_EQ(Dummy(31), nullptr);
    EXPECT_FALSE(control->IsEffectIdMapped(5));
}

// Stamps 100 and 200 are taken in turn. Then 200 again and 150 must leave both the list of
// received positions and the last stamp alone, so a repeated or overtaken block cannot pull the
// carrier back.
TEST_F(ClientWorldRowsTest, AMagicUpdateOfAnOlderOrEqualStampIsIgnored)
{
    Receive(kMaster, MagicUpdate(20, 100, D3DXVECTOR3(10.0f, 0.0f, 0.0f)));
    CMagicDummy* dummy = Dummy(20);
    ASSERT_NE(dummy, nullptr) << "made on the first update";
    EXPECT_EQ(dummy->GetPosition(), D3DXVECTOR3(10.0f, 0.0f, 0.0f));
    Receive(kMaster, MagicUpdate(20, 200, D3DXVECTOR3(20.0f, 0.0f, 0.0f)));
    ASSERT_EQ(dummy->GetReceivedPositions().GetCount(), 1);
    for (uint32_t stamp : {200u, 150u})
        Receive(kMaster, MagicUpdate(20, stamp, D3DXVECTOR3(90.0f, 0.0f, 0.0f)));
    EXPECT_EQ(dummy->GetReceivedPositions().GetCount(), 1);
    EXPECT_EQ(dummy->GetLastReceivedTime(), 200u);
    // From a user that is not the master: nothing, not even a dummy.
    Receive(kFarUser, MagicUpdate(21, 300, D3DXVECTOR3(10.0f, 0.0f, 0.0f)));
    EXPECT_EQ(Dummy(21), nullptr);
}

TEST_F(ClientWorldRowsTest, ATravelCatchesUpAndADestroyedDummyGoesWithItsEffectsTwoSecondsLater)
{
    SGCM_MagicTraveling travel;
    travel.m_CastId = 22;
    // The start is stamped 100 ms in the past, so the dummy begins 200 * 0.1 = 20 units along y
    // instead of at the start point.
    travel.m_Time = control->GetTime() - 100;
    travel.m_Start = D3DXVECTOR3(0.0f, 0.0f, 10.0f);
    travel.m_End = D3DXVECTOR3(0.0f, 500.0f, 10.0f);
    travel.m_Speed = 200.0f;
    Receive(kMaster, Of(travel.ToRecord()));
    CMagicDummy* dummy = Dummy(22);
    ASSERT_NE(dummy, nullptr);
    EXPECT_NEAR(dummy->GetPosition().y, 20.0f, 1e-3f) << "100 ms at 200 units per second";

    Receive(kMaster, Attach(SIDHolder(EID_MAGIC, 22), 60, D3DXVECTOR3(0, 0, 0)));
    ASSERT_TRUE(control->IsEffectIdMapped(60));
    SGCM_MagicDestroy destroy;
    // An unknown cast id goes first; the same record is then reused for the dummy that exists.
    destroy.m_CastId = 23;
    Receive(kMaster, Of(destroy.ToRecord()));
    EXPECT_EQ(Dummy(23), nullptr) << "a destroy makes no dummy";
    destroy.m_CastId = 22;
    Receive(kMaster, Of(destroy.ToRecord()));
    // The effects leave the component at once, whereas the dummy and the mapping of id 60 stay
    // until the delay has run out.
    EXPECT_EQ(EffectCount(dummy), 0);
    control->Update(1999.0f);
    EXPECT_EQ(Dummy(22), dummy);
    EXPECT_TRUE(control->IsEffectIdMapped(60));
    // Brings the total to 2001 ms, just past the 2000 ms delay. The dummy pointer must not be
    // followed after this call, so the checks look it up by id.
    control->Update(2.0f);
    EXPECT_EQ(Dummy(22), nullptr);
    EXPECT_FALSE(control->IsEffectIdMapped(60));
}

// The block names no spell directly: it gives the caster's kind and id, then a skill id, and the
// row has to find the caster's spell of that skill.
TEST_F(ClientWorldRowsTest, AModifierOnASpellFindsTheSpellThroughItsCaster)
{
    C2Spell* spell = battle.Learn(soldier, battle.AddSkill(u"ward"));
    ASSERT_NE(spell, nullptr);
    auto* modifiers = static_cast<CComponent_Modifier*>(spell->CreateComponent(COMPONENT_MODIFIER));
    ASSERT_NE(modifiers, nullptr);
    struct Case
    {
        uint32_t skillId;
        size_t added;
    };
    // The wrong skill id comes first because the modifiers are not cleared between cases: 0 after
    // the miss, then 1 after the hit.
    for (const Case& c : {Case{spell->GetSkill()->id + 1, 0}, Case{spell->GetSkill()->id, 1}})
    {
        C2Archive archive;
        archive.WriteInt8(static_cast<uint8_t>(EID_SPELL));
        archive.WriteInt8(static_cast<uint8_t>(EID_SOLDIER));
        archive.WriteInt16(static_cast<uint16_t>(soldier->id));
        archive.WriteInt32(c.skillId);
        archive.WriteInt8(static_cast<uint8_t>(EID_TIMED_MODIFIER));
        archive.WriteInt16(static_cast<uint16_t>(8));
        C2Modifier modifier;
        modifier.Serialize(archive);
        Receive(kMaster, Pack(EGCM_ADD_MODIFIER, archive));
        EXPECT_EQ(static_cast<size_t>(modifiers->GetModifiers().GetCount()), c.added) << c.skillId;
    }
}

} // namespace
