// The modifier component: what it announces to the other machines (read at
// the realm's send sink), the windows' event, suspension, preconditions and
// the developer description.
#include "app/main/CMainCore.h"
#include "foundation/CEventHandler.h"
#include "foundation/CIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "units/components/CComponentPool.h"
#include "units/components/CComponent_Modifier.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Keeps a copy of each block the local realm sends, one entry per message, so the number of
// entries is the number of sends.
struct SSink
{
    std::vector<std::vector<uint8_t>> blocks;
    static void Take(void* context, const uint8_t* block, uint32_t length, bool, int32_t)
    {
        static_cast<SSink*>(context)->blocks.emplace_back(block, block + length);
    }
};

// Keeps the parameter of each event it receives. Here that is the id of the soldier whose
// modifiers changed.
class CEventCounter : public CEventHandler
{
public:
    std::vector<uint64_t> parameters;
    void OnEvent(E2Event, uint64_t parameter, void*) override { parameters.push_back(parameter); }
};

// The local machine is master of a realm with a second user, so changes to the soldier's modifiers
// have somebody to go to. Each test starts with an empty sink and no events.
class ModifierComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateComponentPools();
        CEventHandler::ClearAll();
        auto* control = new CClientGameControl();
        control->SetOwnUserId(1);
        A2Array<uint32_t> users;
        users.Add(1);
        users.Add(2);
        control->BecomeRealmMaster(C2String(u"Millbrook"), users);
        control->GetLocalRealm()->SetSendSink(&SSink::Take, &sink);
        CMainCore::GetInstance(true)->SetGameControl(control);
        CEventHandler::Register(&events, static_cast<E2Event>(23));
        // Has to come before the soldier is made, since its constructor takes the id. The expected
        // blocks and events contain this 70.
        CIDHolder::IdCounters()[EID_SOLDIER] = 70;
        soldier = new CSoldier();
    }
    void TearDown() override
    {
        // The soldier is deleted while the pools still exist, because its component goes back to
        // one of them. The counter is unregistered before it is destroyed with the fixture.
        delete soldier;
        CEventHandler::Unregister(&events, static_cast<E2Event>(23));
        CEventHandler::ClearAll();
        CMainCore::DestroyInstance();
        DestroyComponentPools();
    }
    CComponent_Modifier& Component()
    {
        return *static_cast<CComponent_Modifier*>(soldier->CreateComponent(COMPONENT_MODIFIER));
    }
    // The announcement is a delayed event and reaches the counter only when the delayed ones are
    // updated. The list is never cleared, so the result covers everything since the test began.
    std::vector<uint64_t> DeliveredEvents()
    {
        CEventHandler::UpdateDelayedEvents(0.0f);
        return events.parameters;
    }

    SSink sink;
    CEventCounter events;
    CSoldier* soldier = nullptr;
};

C2Modifier Modifier(EModifierPriorityGroup group, EProperty property, float value)
{
    C2Modifier modifier;
    modifier.priorityGroup = group;
    modifier.property = property;
    modifier.value = value;
    return modifier;
}

TEST_F(ModifierComponentTest, AModifierOfALiveCastIsSentAndAnnounced)
{
    // The block below contains the id, so a different one would make the byte comparison fail for
    // the wrong reason.
    ASSERT_EQ(soldier->id, 70u);
    C2Modifier modifier = Modifier(MODIFIER_PRIORITY_BONUS_PERCENT, PROPERTY_DAMAGE, 16.5f);
    modifier.conditions.Add(SCondition{CONDITION_TYPE_LESS_THAN_X_PERCENT_HP, 50});
    ASSERT_TRUE(Component().AddModifier(SIDHolder(EID_MAGIC, 12), modifier));
    ASSERT_EQ(sink.blocks.size(), 1u);
    // The header packs both ids into two bytes each, while the modifier that follows uses four
    // bytes per value: 0x41840000 is 16.5 as a float. The last line holds one condition with its
    // value 50 (0x32) and then an empty list. The source inside the modifier was filled in by
    // AddModifier from its first argument.
    const std::vector<uint8_t> expected = {
        0x73, 0x02, 0x03, 0x46, 0x00, 0x08, 0x0c, 0x00,                                  // 627, soldier 70, source 8/12
        0x01, 0, 0, 0, 0x05, 0, 0, 0, 0x00, 0x00, 0x84, 0x41, 0x0c, 0, 0, 0, 0x08, 0, 0, 0, // the modifier, source 12/8
        0x01, 0, 0, 0, 0x06, 0, 0, 0, 0x32, 0, 0, 0, 0x00, 0, 0, 0,
    };
    EXPECT_EQ(sink.blocks[0], expected);
    EXPECT_EQ(DeliveredEvents(), std::vector<uint64_t>{70});
}

TEST_F(ModifierComponentTest, SuspendedChangesAreNeitherSentNorAnnounced)
{
    // Suspending mutes the messages and events but not the change itself: the add still returns
    // true and the removal still empties the list. The changes are not caught up on after the
    // resume either. Each suspend needs its resume, as the calls are counted.
    ModifierSyncSuspend();
    EXPECT_TRUE(Component().AddModifier(SIDHolder(EID_REWARD, 3), Modifier(MODIFIER_PRIORITY_BASE_FIX, PROPERTY_MANA, 1)));
    Component().RemoveModifiersOfSourceKind(EID_ANY);
    ModifierSyncResume();
    EXPECT_EQ(GetModifierSyncSuspendCount(), 0);
    EXPECT_TRUE(sink.blocks.empty());
    EXPECT_TRUE(DeliveredEvents().empty());
    EXPECT_TRUE(Component().GetModifiers().IsEmpty());
}

TEST_F(ModifierComponentTest, AFailingPreconditionAddsNothing)
{
    C2Modifier modifier = Modifier(MODIFIER_PRIORITY_BASE_FIX, PROPERTY_MANA, 1);
    // Preconditions are tested once when the modifier is added, and a failing one leaves the list,
    // the sink and the return value as if nothing was tried. Conditions, as in the first test, do
    // not stop the add.
    modifier.preconditions.Add(SCondition{CONDITION_TYPE_NONE, 0});
    EXPECT_FALSE(Component().AddModifier(SIDHolder(EID_MAGIC, 12), modifier));
    EXPECT_TRUE(Component().GetModifiers().IsEmpty());
    EXPECT_TRUE(sink.blocks.empty());

    // Taken straight from the pool, this component has no owner to give a modifier to, so the add
    // must fail instead of reaching for the object. It is put back by hand, as no owner will do
    // it.
    CComponent_Modifier* loose = static_cast<CComponent_Modifier*>(GetComponentPool(COMPONENT_MODIFIER)->Take());
    EXPECT_FALSE(loose->AddModifier(SIDHolder(EID_ARTIFACT, 1), Modifier(MODIFIER_PRIORITY_BASE_FIX, PROPERTY_MANA, 1)))
        << "no owner, no object";
    GetComponentPool(COMPONENT_MODIFIER)->Put(loose);
}

TEST_F(ModifierComponentTest, RemovingByKindSendsTheFixedBlockOnce)
{
    // The preparations run suspended, so that the sink and the event list hold only what the
    // removals cause.
    ModifierSyncSuspend();
    Component().AddModifier(SIDHolder(EID_ARTIFACT, 1), Modifier(MODIFIER_PRIORITY_BASE_FIX, PROPERTY_MANA, 1));
    Component().AddModifier(SIDHolder(EID_WORLD, 2), Modifier(MODIFIER_PRIORITY_BASE_FIX, PROPERTY_MANA, 2));
    ModifierSyncResume();

    // A removal that matches nothing must send nothing and keep both entries.
    Component().RemoveModifiersOfSourceKind(EID_MASTERY_FEAT);
    EXPECT_TRUE(sink.blocks.empty()) << "nothing of that kind";
    EXPECT_EQ(Component().GetModifiersBySourceKind(EID_ANY).GetCount(), 2);
    EXPECT_EQ(Component().GetModifiersBySourceKind(EID_WORLD).GetCount(), 1);

    // EID_ANY matches each kind here, so both modifiers go. The block names the soldier and the
    // kind, not the modifiers, which is why it has a fixed 12 bytes and is sent once for the two;
    // the event comes once as well.
    Component().RemoveModifiersOfSourceKind(EID_ANY);
    ASSERT_EQ(sink.blocks.size(), 1u);
    const std::vector<uint8_t> expected = {0x75, 0x02, 0, 0, 70, 0, 0, 0, 30, 0, 0, 0};
    EXPECT_EQ(sink.blocks[0], expected);
    EXPECT_EQ(DeliveredEvents(), std::vector<uint64_t>{70});
    EXPECT_TRUE(Component().GetModifiers().IsEmpty());
}

TEST_F(ModifierComponentTest, RemovingTheModifiersOfOneSourceKeepsTheOthers)
{
    ModifierSyncSuspend();
    C2Modifier mana = Modifier(MODIFIER_PRIORITY_BASE_FIX, PROPERTY_MANA, 1);
    Component().AddModifier(SIDHolder(EID_ARTIFACT, 1), mana);
    Component().AddModifier(SIDHolder(EID_ARTIFACT, 2), mana);
    ModifierSyncResume();
    Component().RemoveModifiersOfSource(SIDHolder(EID_ARTIFACT, 1));
    ASSERT_EQ(Component().GetModifiers().GetCount(), 1);
    // The component stored the source along with the modifier, and HasModifier compares it, so the
    // sample needs the same source to be found.
    mana.source = SIDHolder(EID_ARTIFACT, 2);
    EXPECT_TRUE(Component().HasModifier(mana));
    EXPECT_TRUE(sink.blocks.empty()) << "item modifiers are not sent";
    // The local windows are told even though nothing is sent: the two kinds of announcement are
    // decided separately.
    EXPECT_EQ(DeliveredEvents(), std::vector<uint64_t>{70});
}

TEST_F(ModifierComponentTest, TheDescriptionGroupsByProperty)
{
    ModifierSyncSuspend();
    Component().AddModifier(SIDHolder(EID_REWARD, 1), Modifier(MODIFIER_PRIORITY_BONUS_FIX, PROPERTY_MANA, 3));
    Component().AddModifier(SIDHolder(EID_ARTIFACT, 1), Modifier(MODIFIER_PRIORITY_BASE_FIX, PROPERTY_HITPOINTS, 10));
    Component().AddModifier(SIDHolder(EID_WORLD, 1), Modifier(MODIFIER_PRIORITY_BONUS_PERCENT, PROPERTY_HITPOINTS, 5.5f));
    ModifierSyncResume();
    C2String text;
    Component().DescribeModifiers(text);
    // Hitpoints come first although mana was added first. Within a property the order of adding is
    // kept, joined by a comma and two spaces, and properties are parted by a semicolon. The "b"
    // marks the base value, the percent sign the percentage bonus, and each number has one
    // decimal, so 10 reads 10.0.
    EXPECT_EQ(text, C2String(u"hitpoints (10.0 b | artifact),  (5.5% | global); mana (3.0 | badass)"));
}
} // namespace
