// The component pools and the owner's slots: taking and giving back, growth
// that keeps every component in place, copying and the owner's archive form.
#include "foundation/C2Archive.h"
#include "foundation/CIDHolder.h"
#include "skills/C2SkillAction.h"
#include "skills/CTimedAction.h"
#include "skills/SActionContext.h"
#include "units/components/CComponentOwner.h"
#include "units/components/CComponentPool.h"
#include "units/components/CComponent_Action.h"
#include "units/components/CComponent_Modifier.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The smallest object that carries components.
class CThing : public CIDHolder, public CComponentOwner
{
public:
    // The components find the object through their owner, so owningObject has to be set; here the
    // thing is its own object.
    CThing() : CIDHolder(EID_WORLD) { owningObject = this; }
};

C2Modifier Modifier(EProperty property, float value)
{
    C2Modifier modifier;
    modifier.property = property;
    modifier.value = value;
    return modifier;
}

// Counts its runs in a counter that outlives it.
class CComponentOwnerCountingAction : public CActionBase
{
public:
    // Holds a reference, so the counter must be declared before the owner in a test that lets the
    // owner live to the end.
    explicit CComponentOwnerCountingAction(int32_t& runs_) : CActionBase(EID_SKILL_ACTION), runs(runs_) {}
    void Update(float, const A2Array<SIDHolder>&, SActionContext&, int32_t) override { ++runs; }
    int32_t& runs;
};

void ComponentOwnerAddCountingAction(CComponentOwner& owner, int32_t& runs)
{
    auto* actions = static_cast<CComponent_Action*>(owner.CreateComponent(COMPONENT_ACTION));
    // The timed action wraps the counting one and belongs to the component from here on. Its
    // duration of 1.0e30 cannot run out within a few updates of 16, so a counter that stops rising
    // means the walk did not reach the component.
    actions->AddAction(new CTimedAction(new CComponentOwnerCountingAction(runs), SIDHolder(), SIDHolder(),
                                        SActionContext(), 1.0e30f));
}

// Makes the modifier component on first use and returns the existing one later, so tests call it
// freely to reach the list.
CComponent_Modifier* ModifiersOf(CComponentOwner& owner)
{
    return static_cast<CComponent_Modifier*>(owner.CreateComponent(COMPONENT_MODIFIER));
}

// The pools are made anew for each test, which is what lets the tests name exact indices and
// counts. Owners are locals or held by locals, so they give their components back before the pools
// are destroyed.
class ComponentOwnerTest : public ::testing::Test
{
protected:
    void SetUp() override { CreateComponentPools(); }
    void TearDown() override { DestroyComponentPools(); }

    CComponentPool& Pool() { return *GetComponentPool(COMPONENT_MODIFIER); }
};

TEST_F(ComponentOwnerTest, TheFirstTakeIsTheHighestIndexAndGrowthKeepsEveryComponentInPlace)
{
    // Held by pointer, because the vector moves its elements as it grows while the components keep
    // the address of their owner.
    std::vector<std::unique_ptr<CThing>> owners;
    std::vector<CComponent*> taken;
    for (int32_t i = 0; i < 5000; ++i)
    {
        owners.push_back(std::make_unique<CThing>());
        CComponent_Modifier* component = ModifiersOf(*owners.back());
        ASSERT_NE(component, nullptr);
        // The value i marks the component, so a mix-up or a loss during growth can be told from
        // the content.
        component->AddModifier(SIDHolder(EID_ARTIFACT, i), Modifier(PROPERTY_MANA, static_cast<float>(i)));
        taken.push_back(component);
    }
    // The pool starts with 5000 elements and hands them out from the top: index 4999 first and 0
    // last. After 5000 takes none is free.
    EXPECT_EQ(Pool().IndexOf(taken[0]), 4999);
    EXPECT_EQ(Pool().GetCapacity(), 5000);
    EXPECT_EQ(Pool().GetFreeCount(), 0);

    // One take more than the pool holds makes it grow by 1000. The new elements are handed out
    // from the top too, so this one has index 5999 and 999 remain free.
    owners.push_back(std::make_unique<CThing>());
    CComponent* last = ModifiersOf(*owners.back());
    EXPECT_EQ(Pool().GetCapacity(), 6000);
    EXPECT_EQ(Pool().IndexOf(last), 5999);
    EXPECT_EQ(Pool().GetFreeCount(), 999);
    // Owners and callers keep plain pointers to components, so growth must not move one. Checked
    // are the slot's pointer, the way back to the owner, and the content.
    for (int32_t i = 0; i < 5000; ++i)
    {
        ASSERT_EQ(owners[i]->GetComponent(COMPONENT_MODIFIER), taken[i]);
        ASSERT_EQ(taken[i]->GetOwner(), owners[i].get());
        const auto& modifiers = static_cast<CComponent_Modifier*>(taken[i])->GetModifiers();
        ASSERT_EQ(modifiers.GetCount(), 1);
        ASSERT_EQ(modifiers[0].value, static_cast<float>(i));
    }
    owners.clear();
    EXPECT_EQ(Pool().GetFreeCount(), 6000) << "every owner gave its component back";
}

TEST_F(ComponentOwnerTest, SlotsCreateOnceRefuseATakenSlotAndHandOutEmptyComponents)
{
    CThing owner;
    CComponent* first = owner.CreateComponent(COMPONENT_MODIFIER);
    // A second request for the same kind returns the component already there and takes nothing
    // from the pool.
    EXPECT_EQ(owner.CreateComponent(COMPONENT_MODIFIER), first);
    EXPECT_EQ(first->GetType(), COMPONENT_MODIFIER);

    CComponent* other = Pool().Take();
    // Attaching to a taken slot fails without changing either side: the slot keeps its component
    // and the other one gets no owner. It therefore stays with the caller, who puts it back.
    EXPECT_FALSE(owner.AttachComponent(COMPONENT_MODIFIER, other));
    EXPECT_EQ(owner.GetComponent(COMPONENT_MODIFIER), first);
    EXPECT_EQ(other->GetOwner(), nullptr);
    Pool().Put(other);

    ModifiersOf(owner)->AddModifier(SIDHolder(EID_ARTIFACT, 1), Modifier(PROPERTY_MANA, 3.0f));
    // Gives the component back with a modifier still in it, so the empty list below shows that the
    // content is dropped between two owners.
    owner.DestroyComponent(COMPONENT_MODIFIER);
    EXPECT_FALSE(owner.HasComponent(COMPONENT_MODIFIER));
    CComponent_Modifier* again = ModifiersOf(owner);
    EXPECT_EQ(again, first) << "the index given back is on top of the free stack";
    EXPECT_TRUE(again->GetModifiers().IsEmpty());

    // A kind outside the six has no pool.
    EXPECT_EQ(owner.CreateComponent(7), nullptr);
}

TEST_F(ComponentOwnerTest, ACopiedOwnerStartsWithEmptyComponentsOfTheSameKinds)
{
    CThing owner;
    for (int32_t i = 0; i < 5; ++i)
        ModifiersOf(owner)->AddModifier(SIDHolder(EID_ARTIFACT, i), Modifier(PROPERTY_MANA, 1.0f));
    // Copies only the component part of the thing. The copy takes components of its own from the
    // pool, as two owners sharing one would both give it back.
    CComponentOwner copy(owner);
    ASSERT_TRUE(copy.HasComponent(COMPONENT_MODIFIER));
    EXPECT_NE(copy.GetComponent(COMPONENT_MODIFIER), owner.GetComponent(COMPONENT_MODIFIER));
    EXPECT_TRUE(static_cast<CComponent_Modifier*>(copy.GetComponent(COMPONENT_MODIFIER))->GetModifiers().IsEmpty());
    // The pointer to the object is copied as it is and still names the first thing; copying does
    // not redirect it.
    EXPECT_EQ(copy.GetOwningObject(), &owner);
    EXPECT_EQ(ModifiersOf(owner)->GetModifiers().GetCount(), 5);
}

TEST_F(ComponentOwnerTest, UpdatesRunOverEveryAttachedComponent)
{
    CThing a;
    CThing b;
    ModifiersOf(a);
    ModifiersOf(b);
    EXPECT_EQ(UpdateAllComponents(16.0f), 0);
    int32_t failedKind = -1;
    // Starts at 5 so that the 0 checked below must have been written by the call.
    int32_t status = 5;
    EXPECT_TRUE(a.UpdateComponents(16.0f, failedKind, status));
    EXPECT_EQ(status, 0);
}

// Follows one pool slot through two owners, to check that the frame's walk drops it when it is
// given back and picks it up when it is taken again.
TEST_F(ComponentOwnerTest, TheWalkSkipsAComponentGivenBackAndReachesItAgainOnceTakenAgain)
{
    int32_t firstRuns = 0;
    int32_t secondRuns = 0;
    auto first = std::make_unique<CThing>();
    ComponentOwnerAddCountingAction(*first, firstRuns);
    // Remembered only as an address, to compare with what the second owner gets. The test is about
    // the same slot being reused.
    const CComponent* slot = first->GetComponent(COMPONENT_ACTION);
    UpdateAllComponents(16.0f);
    EXPECT_EQ(firstRuns, 1);

    first->DestroyComponent(COMPONENT_ACTION);
    UpdateAllComponents(16.0f);
    EXPECT_EQ(firstRuns, 1) << "a component back in the pool is not updated";

    CThing second;
    ComponentOwnerAddCountingAction(second, secondRuns);
    // With a different slot the checks below would pass without saying anything about a slot that
    // had been left out of the walk.
    ASSERT_EQ(second.GetComponent(COMPONENT_ACTION), slot) << "the slot given back is handed out next";
    UpdateAllComponents(16.0f);
    EXPECT_EQ(secondRuns, 1) << "the slot taken again is updated again";
    // The first action did not survive in the slot: had it done so, it would have run again for
    // the new owner.
    EXPECT_EQ(firstRuns, 1);
}

// The frame's walk passes over a component whose Update would do nothing (a
// level's sleepers carry thousands), and reaches it again from the frame it
// takes work on.
TEST_F(ComponentOwnerTest, AnIdleComponentIsPassedOverUntilItTakesWork)
{
    CThing thing;
    auto* actions = static_cast<CComponent_Action*>(thing.CreateComponent(COMPONENT_ACTION));
    CComponentPool& pool = *GetComponentPool(COMPONENT_ACTION);
    // The idle mark is kept by the pool per index, not by the component.
    const int32_t index = pool.IndexOf(actions);
    // A component starts out busy and becomes idle only after an update has found nothing to do,
    // so work given to it right after it is handed out is not missed.
    EXPECT_FALSE(pool.IsIdle(index)) << "busy when handed out";
    UpdateAllComponents(16.0f);
    EXPECT_TRUE(pool.IsIdle(index)) << "its update found no action";
    int32_t runs = 0;
    actions->AddAction(new CTimedAction(new CComponentOwnerCountingAction(runs), SIDHolder(), SIDHolder(),
                                        SActionContext(), 1.0e30f));
    // Adding the action must clear the mark itself. The walk passes over idle components, so no
    // update would ever discover the new work.
    EXPECT_FALSE(pool.IsIdle(index)) << "an action makes it busy";
    UpdateAllComponents(16.0f);
    EXPECT_EQ(runs, 1);
    // After Clear, one more update finds no action and sets the mark again.
    actions->Clear();
    UpdateAllComponents(16.0f);
    EXPECT_TRUE(pool.IsIdle(index));

    // A modifier list's Update is empty: it is idle from the start.
    CComponent_Modifier* modifiers = ModifiersOf(thing);
    EXPECT_TRUE(Pool().IsIdle(Pool().IndexOf(modifiers)));
    thing.DestroyComponent(COMPONENT_ACTION);
    EXPECT_FALSE(pool.IsIdle(index)) << "given back, the element is busy for its next owner";
}

// Builds archive bytes by hand, with values laid end to end and no padding, so that a test can
// write counts and presence bytes that Serialize itself would not produce.
struct ArchiveBytes
{
    std::vector<uint8_t> bytes;
    void Int32(int32_t v) { Add(&v, 4); }
    void Byte(uint8_t v) { Add(&v, 1); }
    void Add(const void* p, size_t n)
    {
        auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
};

// The archive comes from the caller, who asks it for an overrun afterwards. The qualified call
// runs the component owner's own Serialize, even if the object's class has another.
void Load(CComponentOwner& owner, const ArchiveBytes& data, C2Archive& archive)
{
    archive.SetData(data.bytes.data(), static_cast<uint32_t>(data.bytes.size()));
    archive.RewindForLoad();
    owner.CComponentOwner::Serialize(archive);
}

TEST_F(ComponentOwnerTest, TheArchiveTouchesOnlyTheCountedSlotsAndRefusesCountsPastSix)
{
    CThing owner;
    ModifiersOf(owner)->AddModifier(SIDHolder(EID_ARTIFACT, 1), Modifier(PROPERTY_MANA, 3.0f));

    ArchiveBytes one; // slot 0 only: the modifier slot is not touched
    one.Int32(1);
    one.Byte(0);
    C2Archive first;
    Load(owner, one, first);
    EXPECT_FALSE(first.HasOverrun());
    EXPECT_EQ(ModifiersOf(owner)->GetModifiers().GetCount(), 1);

    ArchiveBytes three; // slots 0-2, the modifier slot present and empty
    three.Int32(3);
    // Slot 0 is absent, slot 1, the modifiers, is present with a list count of 0, and slot 2 is
    // absent. Being present, the empty list replaces the modifier that was there; in the load
    // before, slot 1 lay past the count and kept it.
    three.Byte(0);
    three.Byte(1);
    three.Int32(0);
    three.Byte(0);
    C2Archive second;
    Load(owner, three, second);
    EXPECT_FALSE(second.HasOverrun());
    EXPECT_TRUE(ModifiersOf(owner)->GetModifiers().IsEmpty());

    struct Case
    {
        const char* what;
        ArchiveBytes data;
    } cases[3];
    cases[0].what = "count 7";
    // There are six slots, so a count of 7 must be refused before any presence byte is read.
    cases[0].data.Int32(7);
    cases[1].what = "negative count";
    cases[1].data.Int32(-1);
    cases[2].what = "a present caster slot, whose class this program lacks";
    // Slots 0 and 1 are absent and slot 2 is marked present. Without a class for it the length of
    // its data is unknown, so the load cannot skip it and reports an overrun.
    cases[2].data.Int32(6);
    cases[2].data.Byte(0);
    cases[2].data.Byte(0);
    cases[2].data.Byte(1);
    for (const Case& c : cases)
    {
        // A new thing and archive for each case, since an overrun stays with the archive that met
        // it.
        CThing fresh;
        C2Archive archive;
        Load(fresh, c.data, archive);
        EXPECT_TRUE(archive.HasOverrun()) << c.what;
    }
}

TEST_F(ComponentOwnerTest, AStoredOwnerLoadsBackItsModifiers)
{
    CThing owner;
    ModifiersOf(owner)->AddModifier(SIDHolder(EID_ARTIFACT, 4), Modifier(PROPERTY_MANA, 2.5f));
    C2Archive archive;
    owner.CComponentOwner::Serialize(archive);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    // In numbers: 4 + 6 + 4 + 28 = 42. Only the modifier slot is present, so the other five cost
    // one byte each.
    EXPECT_EQ(size, 42u) << "count, six presence bytes, the list count and one 28-byte modifier";

    CThing copy;
    C2Archive reading;
    reading.SetData(data, size);
    reading.RewindForLoad();
    copy.CComponentOwner::Serialize(reading);
    EXPECT_FALSE(reading.HasOverrun());
    ASSERT_EQ(ModifiersOf(copy)->GetModifiers().GetCount(), 1);
    EXPECT_TRUE(ModifiersOf(copy)->GetModifiers()[0].Equals(ModifiersOf(owner)->GetModifiers()[0]));
}
} // namespace

// A process that lays many worlds (a fuzz target) resets the pools instead of
// making them anew: afterwards they must hand out what new pools would.
TEST_F(ComponentOwnerTest, AResetPoolHandsOutWhatANewPoolWould)
{
    // One owner more than the first capacity, so the pool has grown to 6000 when all of them are
    // released and the reset has growth to take back.
    std::vector<std::unique_ptr<CThing>> owners;
    for (int32_t i = 0; i < 5001; ++i)
    {
        owners.push_back(std::make_unique<CThing>());
        ModifiersOf(*owners.back())->AddModifier(SIDHolder(EID_ARTIFACT, i), Modifier(PROPERTY_MANA, 1.0f));
    }
    owners.clear();
    // Given back out of order, and one left with an owner that no longer holds it.
    CComponent* first = Pool().Take();
    CComponent* second = Pool().Take();
    Pool().Put(first);
    CThing gone;
    // Sets the owner on the component only; the thing's own slot stays empty, so the thing will
    // not give it back. The reset has to recover such an element and clear its owner.
    second->SetOwner(&gone);
    ASSERT_EQ(Pool().GetCapacity(), 6000);

    ResetComponentPools();
    EXPECT_EQ(Pool().GetCapacity(), 5000) << "the growth is given back";
    EXPECT_EQ(Pool().GetFreeCount(), 5000);
    // Stays taken, so the reset further down has this element to collect as well as the detached
    // one.
    CComponent* taken = Pool().Take();
    EXPECT_EQ(Pool().IndexOf(taken), 4999) << "the free stack is in its first order";
    EXPECT_EQ(taken->GetOwner(), nullptr);
    EXPECT_TRUE(static_cast<CComponent_Modifier*>(taken)->GetModifiers().IsEmpty());

    // Without growth the same elements are kept and only the handed-out ones made anew.
    CThing owner;
    CComponent_Modifier* kept = ModifiersOf(owner);
    kept->AddModifier(SIDHolder(EID_ARTIFACT, 1), Modifier(PROPERTY_MANA, 2.0f));
    // Detaching frees the owner's slot without returning the component to the pool. It is still
    // counted as handed out, and only the reset brings it back.
    owner.DetachComponent(COMPONENT_MODIFIER);
    const int32_t index = Pool().IndexOf(kept);
    ResetComponentPools();
    // The address is the same as before, so without growth the reset reuses the elements in place,
    // with the owner cleared.
    EXPECT_EQ(Pool().GetAt(index), kept);
    EXPECT_EQ(kept->GetOwner(), nullptr);
    EXPECT_EQ(Pool().GetFreeCount(), 5000);
    // Three takes in a row show the order of the stack and not just its top, after two elements
    // had been out.
    std::vector<int32_t> order;
    for (int32_t i = 0; i < 3; ++i)
        order.push_back(Pool().IndexOf(Pool().Take()));
    EXPECT_EQ(order, (std::vector<int32_t>{4999, 4998, 4997}));
}

// A reset lays the free stack in its first order again however deep the takes
// went and in whatever order the elements came back, down to the last entry.
TEST_F(ComponentOwnerTest, AResetAfterTakesAndPutsOutOfOrderHandsOutEveryIndexFromTheTop)
{
    // One take, a small part of the pool, and all 5000, which leaves the free stack empty before
    // the elements come back.
    for (const int32_t depth : {1, 300, 5000})
    {
        std::vector<CComponent*> out;
        for (int32_t i = 0; i < depth; ++i)
            out.push_back(Pool().Take());
        // Back in a shuffled order, with takes in between.
        for (size_t i = 0; i < out.size(); i += 2)
            Pool().Put(out[i]);
        // Taken between the two rounds of puts, so the stack goes down and up again and its order
        // differs from both the first order and its reverse. With a depth of 1 this is simply the
        // element just put back.
        CComponent* again = Pool().Take();
        for (size_t i = 1; i < out.size(); i += 2)
            Pool().Put(out[i]);
        Pool().Put(again);
        ResetComponentPools();
        ASSERT_EQ(Pool().GetFreeCount(), 5000) << "depth " << depth;
        // Takes every element, since an error deep in the stack would not show in the first few.
        for (int32_t expected = 4999; expected >= 0; --expected)
            ASSERT_EQ(Pool().IndexOf(Pool().Take()), expected) << "depth " << depth;
        // The check has emptied the pool; without this reset the next depth would make it grow
        // instead of starting from 5000 free elements.
        ResetComponentPools();
    }
}
