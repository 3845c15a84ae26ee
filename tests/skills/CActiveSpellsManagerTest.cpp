// The active-spells list: the local hero's entries and their countdown, the
// host's refusals, the messages to the hero's user (bytes and destination),
// the conditional buffs the host lists, the callers that file entries, and
// the running buffs saved with the character and cast again.
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/ActiveSpellMessageRecords.h"
#include "gamedata/state/C2CharacterData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillAction.h"
#include "skills/C2Spell.h"
#include "skills/CActiveSpellsManager.h"
#include "skills/CMagicPool.h"
#include "skills/CTimedAction.h"
#include "skills/actions/ModifierActions.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Action.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// An action that carries nothing but its kind, for tests where the list looks only at the type of
// a timed action. Clone is there so that a copy keeps the concrete class.
class CKindAction : public C2SkillAction
{
public:
    explicit CKindAction(EActionType type) : C2SkillAction(type) {}
    C2SkillAction* Clone() const override { return new CKindAction(*this); }
};

// Sets up one player with a local hero, that hero's companion and a second hero who stands for
// another user. Without a call to Host() the tests run without the network. Members are destroyed
// in reverse order, so battle goes before network, which it may still point to.
class ActiveSpells : public ::testing::Test
{
protected:
    ActiveSpells()
    {
        player = battle.AddPlayer();
        hero = battle.AddHero(player, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        companion = battle.AddHero(player, D3DXVECTOR3(50.0f, 0.0f, 0.0f), true);
        remote = battle.AddHero(player, D3DXVECTOR3(100.0f, 0.0f, 0.0f));
        // Makes hero the local one. Only entries for this unit land in the list that
        // GetLocalSpells returns.
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        list = battle.Battle()->GetActiveSpellsManager();
    }
    ~ActiveSpells() override
    {
        // Detaches the recording network before the members are destroyed. The control can be
        // missing, so it is tested first.
        if (battle.Control() != nullptr)
            battle.Control()->SetNetwork(nullptr);
    }

    // This machine (user 1, the local hero) hosts users 2 (the remote hero) and 3.
    void Host()
    {
        // The users can be looked up only after this machine has become the realm master, so the
        // hero ids are filled in afterwards. They are what ties a hero to the user who gets its
        // messages.
        CRealmControl* realm = battle.BecomeRealmMaster({1, 2, 3});
        CClientGameControl* control = battle.Control();
        control->GetUsers()[1].m_HeroId = static_cast<int32_t>(hero->id);
        control->GetUsers()[1].m_CompanionId = static_cast<int32_t>(companion->id);
        control->GetUsers()[2].m_HeroId = static_cast<int32_t>(remote->id);
        // User 3 is connected but has no hero, so a block that reaches it would show that a
        // message went to everybody instead of to the hero's user.
        control->GetUsers()[3].m_HeroId = 0;
        // Sent blocks go through a transport that records each one's user.
        realm->SetSendSink(nullptr, nullptr);
        network.connected = {2, 3};
        control->SetNetwork(&network);
    }
    // The 636 and 637 blocks sent since the last call, with their users.
    std::vector<CRecordingNetwork::SCall> TakeSpellBlocks()
    {
        // Filters by message id and also empties the record, so each call reports only what came
        // after the one before. A test can call it just to drop the traffic of its own setup.
        std::vector<CRecordingNetwork::SCall> found;
        for (const auto& call : network.CallsOf("SendToPeer"))
        {
            // The id is in the first two bytes, low byte first: 0x7C, 0x02 is 0x027C, or 636. A
            // block too short to hold an id counts as 0, which matches neither message.
            const uint16_t id = call.block.size() >= 2 ? static_cast<uint16_t>(call.block[0] | call.block[1] << 8) : 0;
            if (id == EGCM_ACTIVE_SPELL_ADD || id == EGCM_ACTIVE_SPELL_DELETE)
                found.push_back(call);
        }
        // Drops the other messages as well, not only the ones returned.
        network.calls.clear();
        return found;
    }
    C2Skill* Skill(const char16_t* name, EActivationType activation)
    {
        C2Skill* skill = battle.AddSkill(name);
        skill->activationType = activation;
        return skill;
    }
    // A live cast of the caster's spell of the skill, aimed at the target.
    C2Magic* Cast(CSoldier* caster, C2Skill* skill, CSoldier* target)
    {
        // Learns the spell only when the caster does not have it yet, so a second cast of the same
        // skill uses the same spell. The result can be null, and the tests assert on it before
        // use.
        C2Spell* spell = caster->FindSpell(static_cast<int32_t>(skill->id));
        if (spell == nullptr)
            spell = battle.Learn(caster, skill);
        return battle.Magics()->CreateMagicAtTarget(spell, SIDHolder(*target), CIDHolder::NoPosition(), nullptr);
    }
    CTimedAction* Timed(CSoldier* on, EActionType type)
    {
        // The timed action is handed over to the unit's action component, so a test must not
        // delete it. The source is left empty, and the action runs for 5000 ms.
        auto* timed = new CTimedAction(new CKindAction(type), SIDHolder(*on), SIDHolder(), SActionContext(), 5000.0f);
        static_cast<CComponent_Action*>(on->CreateComponent(COMPONENT_ACTION))->AddAction(timed);
        return timed;
    }
    static CActiveSpellsManager::SActiveSpell Entry(float total)
    {
        // Remaining and total time are equal, as for an entry that has just begun. Times in
        // entries are in milliseconds.
        CActiveSpellsManager::SActiveSpell entry;
        entry.skillId = 99;
        entry.remainingTime = total;
        entry.totalTime = total;
        return entry;
    }
    // Looks only at the local hero's entries. What the host tracks for other heroes is in
    // GetHeroSpells.
    bool Listed(const SIDHolder& key) const { return list->GetLocalSpells().Contains(key); }

    CRecordingNetwork network;
    CBattleFixture battle;
    CPlayer* player = nullptr;
    CHero* hero = nullptr;
    CHero* companion = nullptr;
    CHero* remote = nullptr;
    CActiveSpellsManager* list = nullptr;
};
} // namespace

// Fixes the layout that both ends of the connection have to agree on. Numbers are stored low byte
// first, and a key takes four bytes with its id in the first two, so 0x1234 appears as 34 12.
// Padding is part of the size: two zero bytes come before the skill id at byte 12, and three
// follow the positive flag at byte 28. Changing the order or type of a member breaks this test.
TEST(ActiveSpellMessages, AddIsPackedByteForByte)
{
    SGCM_ActiveSpellAdd add;
    add.m_Key = SIDHolder(EID_MAGIC, 0x1234);
    add.m_Source = SIDHolder(EID_SOLDIER, 7);
    add.m_SkillId = 0x11223344;
    add.m_Level = 2;
    add.m_RemainingTime = 9000.0f;
    add.m_TotalTime = 10000.0f;
    add.m_Positive = true;
    const uint8_t expected[32] = {0x7C, 0x02, 0x34, 0x12, 0x08, 0x00, 0x07, 0x00, 0x03, 0x00, 0x00,
                                  0x00, 0x44, 0x33, 0x22, 0x11, 0x02, 0x00, 0x00, 0x00, 0x00, 0xA0,
                                  0x0C, 0x46, 0x00, 0x40, 0x1C, 0x46, 0x01, 0x00, 0x00, 0x00};
    // The two times are raw 32-bit floats: 9000 is 0x460CA000 and appears as 00 A0 0C 46, and
    // 10000 is 0x461C4000.
    const auto record = add.ToRecord();
    ASSERT_EQ(record.Size(), 32u);
    for (uint32_t i = 0; i < 32; ++i)
        EXPECT_EQ(record.Data()[i], expected[i]) << "byte " << i;

    SGCM_ActiveSpellAdd read;
    ASSERT_TRUE(SGCM_ActiveSpellAdd::Read(expected, 32, read));
    EXPECT_EQ(read.m_Key, add.m_Key);
    EXPECT_EQ(read.m_Source, add.m_Source);
    EXPECT_EQ(read.m_SkillId, add.m_SkillId);
    EXPECT_EQ(read.m_Level, 2);
    EXPECT_EQ(read.m_RemainingTime, 9000.0f);
    EXPECT_TRUE(read.m_Positive);
    // One byte short of the full record is refused, so a cut-off message is not read in part.
    EXPECT_FALSE(SGCM_ActiveSpellAdd::Read(expected, 31, read));

    SGCM_ActiveSpellDelete removal;
    removal.m_Key = SIDHolder(EID_TIMED_ACTION, 0x10005);
    // A removal carries nothing but the message id and the key. The key starts with 05 00, the low
    // half of the id 0x10005.
    const uint8_t expectedDelete[6] = {0x7D, 0x02, 0x05, 0x00, 0x0A, 0x00};
    const auto deleteRecord = removal.ToRecord();
    ASSERT_EQ(deleteRecord.Size(), 6u);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(deleteRecord.Data()[i], expectedDelete[i]) << "byte " << i;
    EXPECT_FALSE(SGCM_ActiveSpellDelete::Read(expected, 32, removal)); // another message
}

TEST_F(ActiveSpells, LocalEntriesCountDownAndStayAtZero)
{
    ASSERT_NE(list, nullptr);
    const SIDHolder key(EID_ARTIFACT, 5);
    list->AddSpell(key, hero, Entry(10000.0f));
    EXPECT_EQ(list->GetLocalSpells().Get(key).remainingTime, 10000.0f);
    // Update takes the passed time in milliseconds: 10000 - 1000 = 9000.
    list->Update(1000.0f);
    EXPECT_EQ(list->GetLocalSpells().Get(key).remainingTime, 9000.0f);
    // Far more time than is left stops the entry at 0 and does not make it negative. The entry
    // stays listed until RemoveSpell takes it out, so an expired time alone does not remove it.
    list->Update(20000.0f);
    list->Update(16.0f);
    EXPECT_EQ(list->GetLocalSpells().Get(key).remainingTime, 0.0f);
    // Other units, companions and heroes of other users have no local entries.
    list->AddSpell(SIDHolder(EID_ARTIFACT, 6), companion, Entry(1.0f));
    list->AddSpell(SIDHolder(EID_ARTIFACT, 7), remote, Entry(1.0f));
    list->AddSpell(SIDHolder(EID_ARTIFACT, 8), battle.AddSoldier(player, D3DXVECTOR3(0, 50, 0)), Entry(1.0f));
    // A null unit is accepted and files nothing.
    list->AddSpell(SIDHolder(EID_ARTIFACT, 9), nullptr, Entry(1.0f));
    EXPECT_EQ(list->GetLocalSpells().GetCount(), 1);
    list->RemoveSpell(key, hero, true);
    EXPECT_EQ(list->GetLocalSpells().GetCount(), 0);
}

// The host checks the cause behind a key before it lists it. A cast must still be running and must
// not be the hero's own passive, and a timed action must sit on this hero and must not be a plain
// effect. Items and the list's own key are taken without such a cause.
TEST_F(ActiveSpells, HostRefusesCausesItCannotShow)
{
    Host();
    C2Magic* ownPassive = Cast(hero, Skill(u"aura", ACTIVATION_PASSIVE), hero);
    // The same passive kind as the one above but cast by the companion, so the two cases differ
    // only in who the caster is.
    C2Magic* companionPassive = Cast(companion, Skill(u"ward", ACTIVATION_PASSIVE), hero);
    C2Magic* ownActive = Cast(hero, Skill(u"shout", ACTIVATION_ACTIVE), hero);
    ASSERT_TRUE(ownPassive != nullptr && companionPassive != nullptr && ownActive != nullptr);
    CTimedAction* effect = Timed(hero, ACTION_TYPE_EFFECT);
    CTimedAction* damage = Timed(hero, ACTION_TYPE_DAMAGE);
    // Sits on the remote hero while the entry is filed for the local one, so the search in the
    // hero's own actions has to fail.
    CTimedAction* elsewhere = Timed(remote, ACTION_TYPE_DAMAGE);
    struct Case
    {
        const char* what;
        SIDHolder key;
        bool shown;
    };
    const Case cases[] = {
        {"own passive aura", SIDHolder(*ownPassive), false},
        {"companion's buff", SIDHolder(*companionPassive), true},
        {"own active cast", SIDHolder(*ownActive), true},
        {"cast that is gone", SIDHolder(EID_MAGIC, 0xFFFF), false},
        {"timed effect", SIDHolder(*effect), false},
        {"timed damage over time", SIDHolder(*damage), true},
        {"timed action of another unit", SIDHolder(*elsewhere), false},
        {"another kind-5 holder", SIDHolder(EID_TIMED_MODIFIER, 123456), false},
        {"the list's own key", list->GetSelfKey(), true},
        {"an item", SIDHolder(EID_ARTIFACT, 3), true},
    };
    for (const Case& c : cases)
    {
        list->AddSpell(c.key, hero, Entry(1000.0f));
        EXPECT_EQ(Listed(c.key), c.shown) << c.what;
    }
    EXPECT_TRUE(TakeSpellBlocks().empty()); // the local hero's user is this machine
}

TEST_F(ActiveSpells, HostTellsOnlyTheUserOfTheHero)
{
    Host();
    // Sets the counter from which the next cast takes its id, so the key is known and the message
    // can be compared with fixed bytes. The assert on the id below makes sure this worked before
    // any bytes are compared.
    CIDHolder::IdCounters()[EID_MAGIC] = 0x1234;
    C2Magic* magic = Cast(remote, Skill(u"shout", ACTIVATION_ACTIVE), remote);
    ASSERT_NE(magic, nullptr);
    ASSERT_EQ(magic->id, 0x1234u);
    CActiveSpellsManager::SActiveSpell entry;
    entry.skillId = 0x11223344;
    entry.remainingTime = 9000.0f;
    entry.totalTime = 10000.0f;
    entry.level = 2;
    entry.source = SIDHolder(EID_SOLDIER, 7);
    entry.positive = true;
    // The entry goes into the message as given. Its source is soldier 7, not the hero who cast the
    // magic.
    list->AddSpell(SIDHolder(*magic), remote, entry);
    auto sent = TakeSpellBlocks();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].user, 2u);
    // The same bytes as in AddIsPackedByteForByte, since the key and all the fields are the same.
    const uint8_t expected[32] = {0x7C, 0x02, 0x34, 0x12, 0x08, 0x00, 0x07, 0x00, 0x03, 0x00, 0x00,
                                  0x00, 0x44, 0x33, 0x22, 0x11, 0x02, 0x00, 0x00, 0x00, 0x00, 0xA0,
                                  0x0C, 0x46, 0x00, 0x40, 0x1C, 0x46, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(sent[0].block, std::vector<uint8_t>(expected, expected + 32));
    EXPECT_FALSE(Listed(SIDHolder(*magic))); // not this machine's hero

    list->RemoveSpell(SIDHolder(*magic), remote, true);
    EXPECT_TRUE(TakeSpellBlocks().empty()); // local only
    // With false as the last argument the removal is sent to the hero's user, even though this
    // machine never had a local entry for the key.
    list->RemoveSpell(SIDHolder(*magic), remote, false);
    sent = TakeSpellBlocks();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].user, 2u);
    EXPECT_EQ(sent[0].block, std::vector<uint8_t>({0x7D, 0x02, 0x34, 0x12, 0x08, 0x00}));

    // With the modifier sync suspended nothing is sent.
    ModifierSyncSuspend();
    // The blocks are looked at only after the sync has resumed, so this also shows that nothing is
    // held back and sent later. Each suspend needs its resume, or later messages would stay silent
    // too.
    list->AddSpell(SIDHolder(*magic), remote, entry);
    list->RemoveSpell(SIDHolder(*magic), remote, false);
    ModifierSyncResume();
    EXPECT_TRUE(TakeSpellBlocks().empty());
}

// A buff with a condition is not settled when the modifier is added, because the condition can
// start or stop holding at any time. The list checks it in Update and tells the hero's user only
// about a change. GetHeroSpells remembers, per hero id, what that user has been told.
TEST_F(ActiveSpells, HostListsConditionalBuffsOfRemoteHeroesWhileTheyHold)
{
    Host();
    C2Skill* skill = Skill(u"rally", ACTIVATION_ACTIVE);
    skill->positive = true;
    C2Magic* magic = Cast(hero, skill, remote);
    ASSERT_NE(magic, nullptr);
    C2Modifier modifier;
    modifier.property = PROPERTY_DAMAGE;
    modifier.value = 5.0f;
    SCondition large;
    large.type = CONDITION_TYPE_BIGGER_THAN_X_SIZE;
    large.value = 50;
    modifier.conditions.Add(large);
    ModifierSyncSuspend();
    // Added while the sync is suspended, so that adding the modifier sends no entry of its own and
    // the blocks below come from Update alone.
    static_cast<CComponent_Modifier*>(remote->CreateComponent(COMPONENT_MODIFIER))->AddModifier(SIDHolder(*magic), modifier);
    ModifierSyncResume();
    TakeSpellBlocks();

    // The height stays at 20 in both sizes, so only the other two decide: 5 by 5 is not enough for
    // the value of 50, and 10 by 10 is.
    remote->SetSize(D3DXVECTOR3(5.0f, 5.0f, 20.0f));
    list->Update(16.0f);
    EXPECT_TRUE(TakeSpellBlocks().empty()); // too small: the condition does not hold

    remote->SetSize(D3DXVECTOR3(10.0f, 10.0f, 20.0f));
    list->Update(16.0f);
    // The second update finds the key already noted for this hero and must send nothing more.
    list->Update(16.0f);
    auto sent = TakeSpellBlocks();
    ASSERT_EQ(sent.size(), 1u); // once, not every frame
    EXPECT_EQ(sent[0].user, 2u);
    SGCM_ActiveSpellAdd add;
    ASSERT_TRUE(SGCM_ActiveSpellAdd::Read(sent[0].block.data(), 32, add));
    EXPECT_EQ(add.m_Key, SIDHolder(*magic));
    EXPECT_EQ(add.m_SkillId, skill->id);
    // The source is the hero who cast the magic, not the remote hero who carries the buff.
    EXPECT_EQ(add.m_Source, SIDHolder(*hero));
    EXPECT_TRUE(add.m_Positive);
    EXPECT_TRUE(list->GetHeroSpells().Get(remote->id).Contains(SIDHolder(*magic)));

    remote->SetSize(D3DXVECTOR3(5.0f, 5.0f, 20.0f));
    // The condition fails again although the modifier is still on the hero, so the entry is
    // withdrawn and its key forgotten. Growing once more could then list it anew.
    list->Update(16.0f);
    sent = TakeSpellBlocks();
    ASSERT_EQ(sent.size(), 1u); // to the hero's user only, not to user 3
    EXPECT_EQ(sent[0].user, 2u);
    EXPECT_EQ(sent[0].block[0], 0x7D);
    EXPECT_FALSE(list->GetHeroSpells().Get(remote->id).Contains(SIDHolder(*magic)));
}

// Clear drops the entries that belong to casts and keeps those of items and of the list's own key.
// Unload goes further and leaves no entry, but the manager object stays the same, so pointers to
// it remain usable.
TEST_F(ActiveSpells, ClearKeepsNoCastEntriesAndUnloadKeepsNothing)
{
    list->AddSpell(SIDHolder(EID_MAGIC, 4), hero, Entry(1.0f));
    list->AddSpell(SIDHolder(EID_ARTIFACT, 4), hero, Entry(1.0f));
    list->AddSpell(list->GetSelfKey(), hero, Entry(1.0f));
    list->Clear();
    EXPECT_FALSE(Listed(SIDHolder(EID_MAGIC, 4)));
    EXPECT_EQ(list->GetLocalSpells().GetCount(), 2);
    A2Array<CActiveSpellsManager::SActiveSpell> shown;
    list->CollectAll(shown);
    EXPECT_EQ(shown.GetCount(), 2);
    // Leaving the level empties the local entries, whatever their keys.
    battle.Battle()->Unload();
    EXPECT_EQ(list->GetLocalSpells().GetCount(), 0);
    EXPECT_EQ(battle.Battle()->GetActiveSpellsManager(), list);
}

// No test code calls AddSpell here. The entries come from the modifier component and from the
// soldier's fury flag, which must also take them out again.
TEST_F(ActiveSpells, CallersFileAndTakeBackTheirEntries)
{
    Host();
    C2Skill* skill = Skill(u"shield", ACTIVATION_ACTIVE);
    skill->durations.Add(10);
    C2Magic* magic = Cast(companion, skill, hero);
    ASSERT_NE(magic, nullptr);
    // The times are set by hand so that the entry has a known rest: 10000 - 2500 = 7500 ms. This
    // has to come before the modifier is added, because the entry is filled in at that moment.
    magic->durationMs = 10000.0f;
    magic->elapsedMs = 2500.0f;
    magic->state = MAGIC_ACTIVE;
    auto* modifiers = static_cast<CComponent_Modifier*>(hero->CreateComponent(COMPONENT_MODIFIER));
    C2Modifier modifier;
    modifier.property = PROPERTY_DAMAGE;
    modifier.value = 3.0f;
    ASSERT_TRUE(modifiers->AddModifier(SIDHolder(*magic), modifier));
    ASSERT_TRUE(Listed(SIDHolder(*magic)));
    // Used only before the removal below, since it can refer to storage inside the list.
    const auto& entry = list->GetLocalSpells().Get(SIDHolder(*magic));
    EXPECT_EQ(entry.skillId, skill->id);
    EXPECT_FLOAT_EQ(entry.remainingTime, 7500.0f);
    EXPECT_EQ(entry.totalTime, 10000.0f);
    EXPECT_EQ(entry.source, SIDHolder(*companion));
    // Taking away the modifiers of a cast also takes its entry out of the list.
    modifiers->RemoveModifiersOfSource(SIDHolder(*magic));
    EXPECT_FALSE(Listed(SIDHolder(*magic)));

    // Fury: under the list's own key, renewed with the new duration, gone when it ends.
    hero->SetSoldierFlag(SOLDIERFLAG_FURY, true, 5.0f, false);
    ASSERT_TRUE(Listed(list->GetSelfKey()));
    EXPECT_EQ(list->GetLocalSpells().Get(list->GetSelfKey()).totalTime, 5000.0f);
    EXPECT_EQ(list->GetLocalSpells().Get(list->GetSelfKey()).skillId, HashName(u"fury"));
    // Fury has no cast or item behind it, so it has one fixed key, and a renewal replaces the
    // entry instead of adding a second. The flag takes seconds and the entry holds milliseconds:
    // 8.0 becomes 8000.
    hero->SetSoldierFlag(SOLDIERFLAG_FURY, true, 8.0f, false);
    EXPECT_EQ(list->GetLocalSpells().Get(list->GetSelfKey()).totalTime, 8000.0f);
    hero->SetSoldierFlag(SOLDIERFLAG_FURY, false, -1.0f, false);
    EXPECT_FALSE(Listed(list->GetSelfKey()));
}

// Saving turns the list into records that no longer depend on ids of the running battle: skill,
// total time, elapsed time and a number for the caster. Restoring casts the skill again and moves
// it forward by the elapsed time.
TEST_F(ActiveSpells, SavedBuffsComeBackWithTheTimeTheyHadLeft)
{
    C2Skill* active = Skill(u"haste", ACTIVATION_ACTIVE);
    C2Skill* toggled = Skill(u"stance", ACTIVATION_ON_OFF);
    // Only the hero learns the spell. The restore cases below rely on this: the hero can cast it
    // as its own, while the companion cannot.
    battle.Learn(hero, active);
    CActiveSpellsManager::SActiveSpell entry = Entry(10000.0f);
    entry.skillId = active->id;
    entry.remainingTime = 6000.0f;
    entry.source = SIDHolder(*hero);
    list->AddSpell(SIDHolder(EID_ARTIFACT, 1), hero, entry);
    // No such unit exists, so the caster can be saved only as 2, for anybody. The hero itself is
    // saved as 0.
    entry.source = SIDHolder(EID_SOLDIER, 0x7777);
    list->AddSpell(SIDHolder(EID_ARTIFACT, 2), hero, entry);
    entry.skillId = toggled->id;
    list->AddSpell(SIDHolder(EID_ARTIFACT, 3), hero, entry);

    A2Array<C2CharacterActiveBuffs> saved;
    list->CollectActiveBuffs(hero, saved);
    ASSERT_EQ(saved.GetCount(), 2); // the on_off skill is not saved
    EXPECT_EQ(saved[0].caster, 0);
    EXPECT_EQ(saved[1].caster, 2);
    EXPECT_EQ(saved[0].duration, 10000.0f);
    // Elapsed is the total less the rest: 10000 - 6000 = 4000.
    EXPECT_EQ(saved[0].elapsed, 4000.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        float total;
        float elapsed;
        int32_t caster;
        bool cast;
        float leftSeconds;
    };
    // A record with caster 0 or 1 needs the spell on the hero or the companion, and 2 needs nobody
    // to have it. Elapsed time past the total still casts the buff, with 0 seconds left, while a
    // total that is not a number or a negative elapsed time makes no cast.
    const Case cases[] = {
        {"own spell", 10000.0f, 4000.0f, 0, true, 6.0f},
        {"anybody's", 10000.0f, 4000.0f, 2, true, 6.0f},
        {"elapsed past the total", 10000.0f, 12000.0f, 2, true, 0.0f},
        {"companion without one", 10000.0f, 4000.0f, 1, false, 0.0f},
        {"NaN total", nan, 0.0f, 2, false, 0.0f},
        {"negative elapsed", 10000.0f, -1.0f, 2, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Removes the cast of the case before. Otherwise the search by skill would find it and a
        // refused record would seem to have been cast.
        battle.Magics()->Clear();
        A2Array<C2CharacterActiveBuffs> records;
        C2CharacterActiveBuffs record;
        record.skillId = active->id;
        record.duration = c.total;
        record.elapsed = c.elapsed;
        record.caster = c.caster;
        records.Add(record);
        list->RestoreActiveBuffs(hero, records);
        C2Magic* magic = battle.Magics()->FindMagicOfSkill(active->id);
        ASSERT_EQ(magic != nullptr, c.cast) << c.what;
        if (magic == nullptr)
            continue;
        EXPECT_EQ(magic->state, MAGIC_ACTIVE) << c.what;
        EXPECT_EQ(magic->target, SIDHolder(*hero)) << c.what;
        // In seconds here, while the record holds milliseconds: (10000 - 4000) / 1000 = 6.
        EXPECT_FLOAT_EQ(magic->GetRemainingSeconds(), c.leftSeconds) << c.what;
    }
}

// A timed action files its entry when it is added to the component and withdraws it when it ends.
// The entry takes its total time and source from the action, and its key is the action's own id.
TEST_F(ActiveSpells, TimedActionsFileTheirOwnEntry)
{
    Host();
    C2Skill* skill = Skill(u"burn", ACTIVATION_ACTIVE);
    auto* component = static_cast<CComponent_Action*>(hero->CreateComponent(COMPONENT_ACTION));
    auto* timed = new CTimedAction(new CKindAction(ACTION_TYPE_DAMAGE), SIDHolder(*hero), SIDHolder(EID_SOLDIER, 5),
                                   SActionContext(skill), 3000.0f);
    component->AddAction(timed);
    // Taken while the action is alive. The component may have deleted it by the last check, so the
    // pointer must not be used there.
    const SIDHolder key(*timed);
    ASSERT_TRUE(Listed(key));
    EXPECT_EQ(list->GetLocalSpells().Get(key).totalTime, 3000.0f);
    EXPECT_EQ(list->GetLocalSpells().Get(key).source, SIDHolder(EID_SOLDIER, 5));

    // A cast's modifier equal to the one a timed modifier action holds gets no second entry.
    auto* held = new CModifierAction();
    held->modifier.property = PROPERTY_DAMAGE;
    held->modifier.value = 4.0f;
    component->AddAction(new CTimedAction(held, SIDHolder(*hero), SIDHolder(), SActionContext(), 3000.0f));
    C2Magic* magic = Cast(hero, Skill(u"edge", ACTIVATION_ACTIVE), hero);
    ASSERT_NE(magic, nullptr);
    // Has the same property and value as the modifier held by the timed action, so the buff
    // already has its entry and the cast must not show it twice.
    C2Modifier same;
    same.property = PROPERTY_DAMAGE;
    same.value = 4.0f;
    static_cast<CComponent_Modifier*>(hero->CreateComponent(COMPONENT_MODIFIER))->AddModifier(SIDHolder(*magic), same);
    EXPECT_FALSE(Listed(SIDHolder(*magic)));

    // Both actions last 3000 ms, so this step runs past their end, but the entry is gone only
    // after the second update. A single update would not be enough for the last check.
    component->Update(5000.0f); // both run out, and end on the next frame
    component->Update(16.0f);
    EXPECT_FALSE(Listed(key));
}
