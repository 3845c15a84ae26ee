// The interaction base: the kind table, the archive form, and the road of a
// use through the actor (run here, or sent to the machine of the hero's user).
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction.h"
#include "world/interactions/CInteraction_Entrance.h"
#include "world/interactions/InteractionKinds.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
// A kind for the tests: counts its uses and may set itself aside when used,
// as loot and pickup do.
class CTestInteraction : public CInteraction
{
public:
    // The range comes from the kind table, so a range expected of this stub checks the table too.
    // `deleted` may be null. Otherwise it must point to a bool that outlives the interaction,
    // because the destructor writes through it.
    CTestInteraction(EINTERACTION_TYPE kind, bool* deleted = nullptr)
        : CInteraction(kind, GetInteractionKindRange(kind)), m_Deleted(deleted)
    {
    }
    ~CTestInteraction() override
    {
        if (m_Deleted != nullptr)
            *m_Deleted = true;
    }
    // With setAside on, the interaction detaches itself through its owner while this method is
    // still on the stack. SetInteraction must have given it an owner first, and the actor must not
    // free it before this call returns.
    void Interact(CSoldier* user) override
    {
        ++uses;
        lastUser = user;
        if (setAside)
            GetOwner()->DetachInteraction(true);
    }
    bool RunsLocally() override { return IsInteractionKindLocal(GetKind()); }

    int uses = 0;
    CSoldier* lastUser = nullptr;
    bool setAside = false;

private:
    bool* m_Deleted;
};

TEST(InteractionKindsTest, RangesAndLocalityComeFromOneTable)
{
    struct Case
    {
        EINTERACTION_TYPE kind;
        float range;
        bool local;
    };
    C2ConstArray::RegisterGameConstants();
    // The talk range is pinned to 50 here, so the rows below that use `talk` compare against a
    // known number.
    const float talk = GetTalkRange();
    EXPECT_EQ(talk, 50.0f);
    // A kind may have a fixed range, share the talk range, or have none. The last row casts the
    // number 35 to the enum and gets -1 and not local, the same answer as the attack kind.
    const Case cases[] = {
        {INTERACTION_OPEN, 15.0f, true},         {INTERACTION_PICKUP, 20.0f, false},
        {INTERACTION_LOOT, 20.0f, true},         {INTERACTION_TALK, talk, true},
        {INTERACTION_MAP_TRANSITION, 30.0f, false}, {INTERACTION_ALTAR, 15.0f, false},
        {INTERACTION_TRAP, 10.0f, true},         {INTERACTION_ELEVATOR, 1.0f, true},
        {INTERACTION_EMPTY, 99999.9f, true},     {INTERACTION_RESURRECT, talk, false},
        {INTERACTION_MULTI_ENTRANCE, 30.0f, false}, {INTERACTION_ATTACK, -1.0f, false},
        {static_cast<EINTERACTION_TYPE>(35), -1.0f, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetInteractionKindRange(c.kind), c.range) << c.kind;
        EXPECT_EQ(IsInteractionKindLocal(c.kind), c.local) << c.kind;
    }
    // The switch is a global that the table reads at each call: the range of the empty kind falls
    // from 99999.9 to 50 while it is on. It is put back at once, or later tests in this process
    // would see the shorter range.
    g_bGamepadEnabled = true;
    EXPECT_EQ(GetInteractionKindRange(INTERACTION_EMPTY), talk) << "with the controller switch on";
    g_bGamepadEnabled = false;

    // The factory answers null for these numbers, so its callers have to test the result before
    // using it.
    for (int32_t kind : {0, 6, 9, 34, 35})
        EXPECT_EQ(CreateInteraction(static_cast<EINTERACTION_TYPE>(kind)), nullptr) << kind;
    // The factory hands over a new object, and the unique_ptr frees it even when a check below
    // ends the test early.
    std::unique_ptr<CInteraction> altar(CreateInteraction(INTERACTION_ALTAR));
    ASSERT_NE(altar, nullptr);
    EXPECT_EQ(altar->GetKind(), INTERACTION_ALTAR);
    EXPECT_EQ(altar->GetRange(), 15.0f);
}

TEST(InteractionKindsTest, TheArchiveFormIsTheKindAndTheRange)
{
    CTestInteraction stored(INTERACTION_STORAGE);
    // 12.5 is not the table's range for any kind listed above, so a loader that took the range
    // from the kind instead of the archive would be noticed.
    stored.SetRange(12.5f);
    C2Archive archive;
    stored.Serialize(archive);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    const std::vector<uint8_t> bytes(data, data + size);
    // Eight bytes, low byte first: the kind 14 as four bytes, then the float 12.5, which is
    // 0x41480000 and so reads 00 00 48 41. Stored data depends on this order and these widths.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{14, 0, 0, 0, 0, 0, 0x48, 0x41}));

    C2Archive reading;
    reading.SetData(bytes.data(), size);
    // Serialize both writes and reads, and the state of the archive decides which. The rewind
    // after SetData makes the next call a load from the first byte.
    reading.RewindForLoad();
    // It starts as a trap with another kind and another range, so both checks below pass only if
    // the load overwrites both fields.
    CTestInteraction loaded(INTERACTION_TRAP);
    loaded.Serialize(reading);
    EXPECT_EQ(loaded.GetKind(), INTERACTION_STORAGE);
    EXPECT_EQ(loaded.GetRange(), 12.5f);
}

struct SInteractionSink
{
    std::vector<std::vector<uint8_t>> blocks;
    // The realm takes a plain function and a context pointer, so this is static and gets its
    // object back from the context. The block is copied, which keeps the record independent of the
    // sender's buffer.
    static void Take(void* context, const uint8_t* block, uint32_t length, bool, int32_t)
    {
        static_cast<SInteractionSink*>(context)->blocks.emplace_back(block, block + length);
    }
};

class CEventCounter : public CEventHandler
{
public:
    std::vector<uint64_t> parameters;
    void OnEvent(E2Event, uint64_t parameter, void*) override { parameters.push_back(parameter); }
};

// Two users: this machine's (1, the realm master) and another (2) whose hero the soldier is.
class InteractionUseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Handlers are shared by the whole process, so those left by earlier tests are dropped
        // before anything here can post an event.
        CEventHandler::ClearAll();
        auto* control = new CClientGameControl();
        control->SetOwnUserId(1);
        control->GetUsers()[1].m_UserId = 1;
        control->GetUsers()[2].m_UserId = 2;
        // This id makes remoteHero the hero of user 2. localSoldier is entered for no user, and
        // that difference decides whether a non-local use is sent away or run here.
        control->GetUsers()[2].m_HeroId = static_cast<int32_t>(remoteHero.id);
        A2Array<uint32_t> users;
        users.Add(1);
        users.Add(2);
        // The local realm is there once this machine is the master, so the sink can be set on it
        // only after this call.
        control->BecomeRealmMaster(C2String(u"Millbrook"), users);
        control->GetLocalRealm()->SetSendSink(&SInteractionSink::Take, &sink);
        CMainCore::GetInstance(true)->SetGameControl(control);
    }
    void TearDown() override
    {
        CEventHandler::ClearAll();
        CMainCore::DestroyInstance();
    }

    SInteractionSink sink;
    CSoldier remoteHero;
    CSoldier localSoldier;
};

TEST_F(InteractionUseTest, ANonLocalKindUsedForAnotherUsersHeroIsSentThere)
{
    CActor shrine(EID_ALTAR);
    auto* interaction = new CTestInteraction(INTERACTION_ALTAR);
    shrine.SetInteraction(interaction);
    EXPECT_TRUE(sink.blocks.empty()) << "nothing was replaced";
    shrine.Interact(&remoteHero);
    EXPECT_EQ(interaction->uses, 0);
    ASSERT_EQ(sink.blocks.size(), 1u);
    const auto soldier = static_cast<uint8_t>(remoteHero.id);
    const auto actor = static_cast<uint8_t>(shrine.id);
    // Message 639 is 0x027F, low byte first. Then come the soldier's id, the actor's id and the
    // actor's kind. The last four bytes are the index of a menu entry, here -1 because the
    // interaction is not a menu. The ids are written as one byte and a zero, so they must stay
    // below 256.
    const std::vector<uint8_t> expected = {0x7F, 0x02, soldier, 0, actor, 0, EID_ALTAR, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(sink.blocks[0], expected);

    // The altar kind is still not local, but this soldier is no user's hero, so there is no other
    // machine to ask. The use runs here and the count of blocks stays at one.
    shrine.Interact(&localSoldier);
    EXPECT_EQ(interaction->uses, 1) << "a soldier of no user is used here";
    EXPECT_EQ(sink.blocks.size(), 1u);
}

TEST_F(InteractionUseTest, ALocalKindRunsAndTheSetAsideInteractionGoesAfterTheUse)
{
    CActor loot(EID_LOOT);
    bool deleted = false;
    auto* interaction = new CTestInteraction(INTERACTION_LOOT, &deleted);
    interaction->setAside = true;
    loot.SetInteraction(interaction);
    EXPECT_EQ(loot.GetInteractionType(), INTERACTION_LOOT);
    EXPECT_EQ(loot.GetInteractionRange(), 20.0f);
    EXPECT_TRUE(loot.IsInteractionEnabled());

    // Loot is a local kind, so it runs here even though the hero belongs to user 2. During the use
    // it sets itself aside, and the actor frees it after Interact has returned. The `interaction`
    // pointer must not be touched from here on; the `deleted` flag tells what happened.
    loot.Interact(&remoteHero);
    EXPECT_TRUE(deleted) << "set aside during the use, deleted once it returned";
    EXPECT_EQ(loot.GetInteraction(), nullptr);
    // An actor with nothing attached answers with neutral values instead of failing: type 0, range
    // -1 and not enabled.
    EXPECT_EQ(loot.GetInteractionType(), 0);
    EXPECT_EQ(loot.GetInteractionRange(), -1.0f);
    EXPECT_FALSE(loot.IsInteractionEnabled());
    ASSERT_EQ(sink.blocks.size(), 1u) << "EVENT: the interaction changed";
    const auto actor = static_cast<uint8_t>(loot.id);
    // The one block comes from the detach. The use itself sends nothing, since a local kind has no
    // need of message 639.
    EXPECT_EQ(sink.blocks[0], (std::vector<uint8_t>{0x99, 0x02, actor, 0, 3, 0, 0, 0, EID_LOOT, 0, 0, 0}));
}

TEST_F(InteractionUseTest, EnablingAnEntrancePostsTheEventAndTellsTheOthers)
{
    CEventCounter events;
    CEventHandler::Register(&events, static_cast<E2Event>(44));
    CActor entrance(EID_ENTRANCE);
    entrance.SetInteraction(new CInteraction_Entrance(C2String(u"Marsh;gate"), 0, false, false, false));
    EXPECT_FALSE(entrance.IsInteractionEnabled());
    // Switching to the state it already has is dropped before anything is sent, so the block
    // counted below belongs to the real change.
    entrance.SetInteractionEnabled(false);
    EXPECT_TRUE(sink.blocks.empty()) << "already disabled";

    entrance.SetInteractionEnabled(true);
    EXPECT_TRUE(entrance.IsInteractionEnabled());
    ASSERT_EQ(sink.blocks.size(), 1u);
    const auto actor = static_cast<uint8_t>(entrance.id);
    // 0x020B, the actor's id, then 1 for enabled.
    EXPECT_EQ(sink.blocks[0], (std::vector<uint8_t>{0x0B, 0x02, actor, 0, 1, 0}));
    // The event is posted, not delivered on the spot, so the counter is read after this call has
    // handed out what is waiting. Its parameter is the id of the actor.
    CEventHandler::UpdateDelayedEvents(0.0f);
    EXPECT_EQ(events.parameters, std::vector<uint64_t>{entrance.id});
    // The counter is a local of this test body and is gone before TearDown clears the handlers, so
    // it has to leave the list here.
    CEventHandler::Unregister(&events, static_cast<E2Event>(44));

    CActor door(EID_DOOR);
    door.SetInteraction(new CTestInteraction(INTERACTION_OPEN));
    door.SetInteractionEnabled(false);
    EXPECT_TRUE(door.IsInteractionEnabled()) << "only entrances are switched";
}

// ---- ownership of the interaction slots ----

enum class EInteractionStep
{
    Set,      // the actor takes interaction `index` (made on first use)
    Detach,   // detach, deleting it
    SetAside, // detach, keeping it aside
    Use,      // Interact
};

struct SInteractionStep
{
    EInteractionStep step;
    // Set is the one step that reads the index. It needs 0 to 2 there, because Run uses it on the
    // arrays unchecked.
    int index = -1;
};

constexpr int kInteractionSlots = 3;

// An actor whose set-aside slot the checks can see.
class CSlotActor : public CActor
{
public:
    CSlotActor() : CActor(EID_LOOT) {}
    CInteraction* GetSetAside() const { return m_SetAsideInteraction; }
};

// Declared ahead because the two types need each other: an interaction runs its script on the
// bench, and the bench makes the interactions. The bodies that use the bench therefore follow its
// definition.
struct SInteractionBench;

// Runs its script on its first use only, then reads one of its own members:
// freed while its use ran, it is caught there.
class CScriptedInteraction : public CInteraction
{
public:
    CScriptedInteraction(int index, SInteractionBench& bench)
        : CInteraction(INTERACTION_LOOT, 20.0f), m_Index(index), m_Bench(bench)
    {
    }
    ~CScriptedInteraction() override;
    void Interact(CSoldier* user) override;

private:
    int m_Index;
    int m_Uses = 0;
    SInteractionBench& m_Bench;
};

struct SInteractionBench
{
    // Pointers stay here after their objects are deleted, to be compared or tested for null. A
    // script must not Set an index whose interaction is already freed, since Run would hand the
    // old pointer to the actor.
    std::array<CScriptedInteraction*, kInteractionSlots> made{};
    std::array<int, kInteractionSlots> deletions{};
    std::array<std::vector<SInteractionStep>, kInteractionSlots> scripts;
    // Members are destroyed in reverse order, so as the last one the actor goes first. The
    // interactions it still holds count themselves in `deletions` as they die, and that array must
    // be alive then.
    std::unique_ptr<CSlotActor> actor = std::make_unique<CSlotActor>(); // goes first

    // Both the steps of a case and the scripts come through here, so a Use step inside a script
    // nests one Interact of the actor in another.
    void Run(const SInteractionStep& s)
    {
        switch (s.step)
        {
        case EInteractionStep::Set:
            if (made[s.index] == nullptr)
                made[s.index] = new CScriptedInteraction(s.index, *this);
            actor->SetInteraction(made[s.index]);
            break;
        case EInteractionStep::Detach:
            actor->DetachInteraction(false);
            break;
        case EInteractionStep::SetAside:
            actor->DetachInteraction(true);
            break;
        case EInteractionStep::Use:
            actor->Interact(nullptr);
            break;
        }
    }
    int IndexOf(const CInteraction* interaction) const
    {
        // The null test matters: slots not yet made are null too, and an empty slot of the actor
        // would otherwise match the first of them.
        for (int i = 0; i < kInteractionSlots; ++i)
            if (interaction != nullptr && made[i] == interaction)
                return i;
        return -1;
    }
};

CScriptedInteraction::~CScriptedInteraction()
{
    ++m_Bench.deletions[m_Index];
}

void CScriptedInteraction::Interact(CSoldier*)
{
    // The count goes up before the script starts, so a script that leads back to the same
    // interaction does not run again and the nesting ends.
    if (m_Uses++ == 0)
        for (const SInteractionStep& s : m_Bench.scripts[m_Index])
            m_Bench.Run(s);
    // Reading the member after the script is the real check. Had the actor freed this object in
    // the middle of its use, the read would touch released memory, which a memory checker reports
    // even if the value still looks right.
    EXPECT_EQ(m_Kind, INTERACTION_LOOT) << "still alive when its use returns";
}

TEST(InteractionOwnershipTest, EachInteractionIsHeldOnceAndFreedOnceAfterItsUse)
{
    using S = SInteractionStep;
    constexpr auto Set = EInteractionStep::Set;
    constexpr auto Detach = EInteractionStep::Detach;
    constexpr auto Aside = EInteractionStep::SetAside;
    constexpr auto Use = EInteractionStep::Use;
    struct Case
    {
        const char* what;
        std::vector<S> steps;
        std::vector<S> script0; // what interaction 0 does in its first use
        std::vector<S> script1;
        int attached; // index, -1 none
        int setAside; // index, -1 none
        std::array<int, kInteractionSlots> deletions; // while the actor lives
    };
    // Take "the next use frees what was set aside". Interaction 0 detaches itself in its use and
    // is freed afterwards. Then 1 is attached and set aside, and 2 takes its place. The use of 2
    // clears the set-aside slot and frees 1, leaving 2 attached and the deletions at {1, 1, 0}.
    const Case cases[] = {
        {"the current one set again stays", {{Set, 0}, {Set, 0}}, {}, {}, 0, -1, {0, 0, 0}},
        {"a new one replaces and deletes the old", {{Set, 0}, {Set, 1}}, {}, {}, 1, -1, {1, 0, 0}},
        {"a set-aside one set again leaves the slot", {{Set, 0}, {Aside}, {Set, 0}, {Set, 1}}, {}, {}, 1, -1,
         {1, 0, 0}},
        {"keep-aside with nothing attached keeps the set-aside one", {{Set, 0}, {Aside}, {Aside}}, {}, {}, -1, 0,
         {0, 0, 0}},
        {"a second set-aside deletes the older one", {{Set, 0}, {Aside}, {Set, 1}, {Aside}}, {}, {}, -1, 1,
         {1, 0, 0}},
        {"detach deletes, a second detach does nothing", {{Set, 0}, {Detach}, {Detach}}, {}, {}, -1, -1, {1, 0, 0}},
        {"loot sets itself aside twice in its use", {{Set, 0}, {Use}}, {{Aside}, {Aside}}, {}, -1, -1, {1, 0, 0}},
        {"a use that detaches itself ends before it is freed", {{Set, 0}, {Use}}, {{Detach}}, {}, -1, -1,
         {1, 0, 0}},
        {"a use that replaces itself", {{Set, 0}, {Use}}, {{Set, 1}}, {}, 1, -1, {1, 0, 0}},
        {"a use that sets itself aside and back", {{Set, 0}, {Use}}, {{Aside}, {Set, 0}}, {}, 0, -1, {0, 0, 0}},
        {"a use that starts another use", {{Set, 0}, {Use}}, {{Aside}, {Set, 1}, {Use}}, {{Aside}}, -1, -1,
         {1, 1, 0}},
        {"a nested use replaces the outer one's successor", {{Set, 0}, {Use}}, {{Set, 1}, {Use}},
         {{Set, 2}, {Set, 1}}, 1, -1, {1, 0, 1}},
        {"the next use frees what was set aside", {{Set, 0}, {Use}, {Set, 1}, {Aside}, {Set, 2}, {Use}},
         {{Detach}}, {}, 2, -1, {1, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SInteractionBench bench;
        bench.scripts[0] = c.script0;
        bench.scripts[1] = c.script1;
        for (const S& s : c.steps)
        {
            bench.Run(s);
            CInteraction* attached = bench.actor->GetInteraction();
            // Checked after each outer step: one interaction in both slots would be freed twice.
            // An attached one must also name this actor as its owner, even when it came back from
            // the set-aside slot.
            ASSERT_TRUE(attached == nullptr || attached != bench.actor->GetSetAside()) << c.what;
            ASSERT_TRUE(attached == nullptr || attached->GetOwner() == bench.actor.get()) << c.what;
        }
        EXPECT_EQ(bench.IndexOf(bench.actor->GetInteraction()), c.attached) << c.what;
        EXPECT_EQ(bench.IndexOf(bench.actor->GetSetAside()), c.setAside) << c.what;
        EXPECT_EQ(bench.deletions, c.deletions) << c.what;
        // Destroying the actor frees what it still holds. After that each interaction made must
        // have been deleted exactly once, and an index that was not made must show 0.
        bench.actor.reset();
        for (int i = 0; i < kInteractionSlots; ++i)
            EXPECT_EQ(bench.deletions[i], bench.made[i] != nullptr ? 1 : 0) << c.what << ": interaction " << i;
    }
}
} // namespace
