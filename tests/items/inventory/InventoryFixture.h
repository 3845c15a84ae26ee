/*
 * Gives each test a fresh game core and the means to fill a bag and watch it. SetUp builds the
 * registries and the profile and hands them to the core; tests then create items with Make, name
 * places with At or Anywhere and work on the profile's bags. A CEventRecorder listens only while
 * it is in scope, so the place of its declaration decides which events it sees. Snapshot and
 * ExpectSame belong on either side of a call that must change nothing.
 */
#pragma once
// A main core that holds an item registry of small test definitions, an empty
// enchantment registry, an entity manager and a profile; no battle runs, so
// no inventory has an owner.
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/TestArtifacts.h"
#include "units/components/CComponentPool.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Counts the events of one number and keeps their parameters.
class CEventRecorder : public CEventHandler
{
public:
    // Registration happens in the body, when both members already exist, so an event can be
    // recorded from then on.
    explicit CEventRecorder(int32_t event) : m_Event(static_cast<E2Event>(event)) { Register(this, m_Event); }
    // Without this the event system would keep a pointer to a recorder that has left its scope.
    ~CEventRecorder() override { Unregister(this, m_Event); }
    void OnEvent(E2Event, uint64_t parameter, void*) override { parameters.push_back(parameter); }

    std::vector<uint64_t> parameters;

private:
    E2Event m_Event;
};

class InventoryFixture : public ::testing::Test
{
protected:
    // The definitions are complete before the core receives them, and the profile comes last, when
    // the core already has its registries and entity manager. The fixture keeps plain pointers and
    // deletes none of these objects itself.
    void SetUp() override
    {
        C2ConstArray::RegisterGameConstants();
        CreateComponentPools();
        // Drops handlers and events from an earlier test that could otherwise reach this one's
        // recorders.
        CEventHandler::ClearAll();
        g_bGamepadEnabled = false;
        core = CMainCore::GetInstance(true);
        definitions = new CArtifactPropertiesMap();
        Define(u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
        Define(u"TallRing", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 2);
        Define(u"Sword", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD, 1, 3);
        Define(u"Armour", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 2, 2);
        Define(u"Slab", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 10, 5);
        Define(u"Wall", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 10, 6);
        Define(u"Crate", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 10, 8);
        // Define returns the new entry, which lets the stack limit of 10 be added here. The other
        // definitions get no such property in SetUp.
        Define(u"Potion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 1, 1)->properties.Set(
            ARTIFACT_PROPERTY_STACKABLE, 10);
        Define(u"Relic", ARTIFACT_TYPE_QUESTITEM, ARTIFACT_SUBTYPE_QUESTITEM, 1, 1);
        core->SetArtifactPropertiesMap(definitions);
        core->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        core->SetEntityManager(new CEntityManager(nullptr));
        profile = new CCharacterProfile();
        core->SetProfile(profile);
    }

    // Undoes SetUp in reverse: the core goes before the component pools it was created after.
    void TearDown() override
    {
        g_bGamepadEnabled = false;
        CEventHandler::ClearAll();
        CMainCore::DestroyInstance();
        DestroyComponentPools();
    }

    SArtifactProperties* Define(const char16_t* name, EARTIFACT_TYPE type, EArtifactSubType subType, int32_t width,
                                int32_t height)
    {
        return DefineTestArtifact(*definitions, name, type, subType, width, height);
    }

    CArtifact* Make(const char16_t* name, int32_t stack = 1) { return MakeTestArtifact(*definitions, name, stack); }

    CEntityManager* Entities() const { return core->GetEntityManager(); }

    static SInventoryIndex At(int32_t page, int32_t cell) { return SInventoryIndex(page, cell); }
    // A default index names neither page nor cell and leaves the whole choice to the bag.
    static SInventoryIndex Anywhere() { return SInventoryIndex(); }

    CMainCore* core = nullptr;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
};

// What a failed change must leave exactly as it was.
struct SItemSnapshot
{
    CArtifact* item;
    CInventory* inventory;
    int32_t stack;
    bool isNew;
    bool locked;
    // True only if the entity manager returns this very object for the id; another item under the
    // same id does not count.
    bool registered;
};

// Reads through every pointer, so the items must still exist when the second snapshot is taken.
// Cells are not recorded, so a move within the same bag does not show.
inline std::vector<SItemSnapshot> Snapshot(CEntityManager* entities, const std::vector<CArtifact*>& items)
{
    std::vector<SItemSnapshot> out;
    for (CArtifact* item : items)
        out.push_back({item, item->inventory, item->stackCount, item->isNew, item->locked,
                       entities->GetArtifact(item->id) == item});
    return out;
}

// Entries are compared by position, so both snapshots need the same items in the same order. A
// difference in size ends only this helper, and the calling test continues.
inline void ExpectSame(const std::vector<SItemSnapshot>& before, const std::vector<SItemSnapshot>& after)
{
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ(before[i].inventory, after[i].inventory) << "item " << i;
        EXPECT_EQ(before[i].stack, after[i].stack) << "item " << i;
        EXPECT_EQ(before[i].isNew, after[i].isNew) << "item " << i;
        EXPECT_EQ(before[i].locked, after[i].locked) << "item " << i;
        EXPECT_EQ(before[i].registered, after[i].registered) << "item " << i;
    }
}
