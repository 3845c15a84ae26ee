#pragma once
// A main core with a character profile that has a fresh campaign state, an
// entity manager, an item registry of a few component items, and a client
// game control (user 1, no server) whose transport records what it is asked
// to send. A test adds the battle's local hero or a realm when it needs one.
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CEventHandler.h"
#include "foundation/CIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "units/components/CComponentPool.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace profile_world
{
// What a realm's users were handed.
inline std::vector<std::vector<uint8_t>> g_realmHeard;

inline void HearInRealm(CRealmControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    g_realmHeard.emplace_back(block, block + length);
}

inline void SinkOfRealm(void*, const uint8_t* block, uint32_t length, bool, int32_t)
{
    g_realmHeard.emplace_back(block, block + length);
}
} // namespace profile_world

class ProfileWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C2ConstArray::RegisterGameConstants();
        CreateComponentPools();
        CEventHandler::ClearAll();
        CIDHolder::ResetIdCounters();
        g_bGamepadEnabled = false;
        profile_world::g_realmHeard.clear();
        core = CMainCore::GetInstance(true);
        definitions = new CArtifactPropertiesMap();
        for (const char16_t* name : {u"Machine_part", u"Generator_plan", u"Ink_Essence", u"Ring"})
        {
            SArtifactProperties* definition = definitions->CreateDefinition(C2String(name));
            definition->type = ARTIFACT_TYPE_COMPONENT;
            definition->subType = ARTIFACT_SUBTYPE_COMPONENT;
            definition->properties.Set(ARTIFACT_PROPERTY_SIZEX, 1);
            definition->properties.Set(ARTIFACT_PROPERTY_SIZEY, 1);
            definition->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 20);
        }
        core->SetArtifactPropertiesMap(definitions);
        core->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        core->SetEntityManager(new CEntityManager(nullptr));
        profile = new CCharacterProfile();
        core->SetProfile(profile);
        state = new C2GameStateData();
        profile->SetGameState(state);
        control = new CClientGameControl();
        core->SetGameControl(control);
        control->SetOwnUserId(1);
        control->SetNetwork(&network);
    }

    void TearDown() override
    {
        CMainCore::DestroyInstance();
        CEventHandler::ClearAll();
        DestroyComponentPools();
        CIDHolder::ResetIdCounters();
    }

    // The battle's local hero under the given unit id.
    CHero* AddLocalHero(uint32_t id)
    {
        CClientGameControl::CForcedIds forced(EID_SOLDIER);
        forced.Force(id);
        soldierProperties.unit = &unitProperties;
        auto* hero = new CHero(heroProperties, soldierProperties);
        core->GetEntityManager()->m_Soldiers.Set(hero->id, hero);
        core->GetEntityManager()->m_Heroes.Set(hero->id, hero);
        auto* battle = new CGLBattleCore();
        core->SetBattleCore(battle);
        battle->SetLocalHeroId(static_cast<int32_t>(id));
        return hero;
    }

    // Makes this machine the realm master of its map with these users; what
    // reaches the realm, and what it sends its users, lands in g_realmHeard.
    CRealmControl* BecomeRealmMaster(const std::vector<uint32_t>& users)
    {
        A2Array<uint32_t> ids;
        for (uint32_t user : users)
            ids.Add(user);
        control->BecomeRealmMaster(u"Lair", ids);
        CRealmControl* realm = control->GetLocalRealm();
        for (int32_t id = kFirstGameControlMessage; id <= kLastGameControlMessage; ++id)
            realm->GetMessageTable().Set(id, CGameMessageTable<CRealmControl>::kArchivePayload, 0xFF,
                                         profile_world::HearInRealm);
        realm->SetSendSink(profile_world::SinkOfRealm, nullptr);
        return realm;
    }

    // Puts count items of the named type into the hero's bag.
    void GiveItems(const char16_t* name, int32_t count)
    {
        CArtifact* item = CArtifact::Create(definitions->FindByName(C2String(name))->id);
        ASSERT_NE(item, nullptr);
        item->stackCount = count;
        ASSERT_TRUE(profile->HeroInventory.AddItem(item, SInventoryIndex(), false, false, false, false));
    }

    // The numbers of the posted events that are still queued, in order.
    static std::vector<int32_t> PostedEvents()
    {
        std::vector<int32_t> events;
        for (const auto& entry : CEventHandler::DelayedEvents())
            events.push_back(static_cast<int32_t>(entry.first.event));
        return events;
    }

    CMainCore* core = nullptr;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    C2GameStateData* state = nullptr;
    CClientGameControl* control = nullptr;
    CRecordingNetwork network;
    CUnitProperties unitProperties;
    CSoldierProperties soldierProperties;
    CHeroProperties heroProperties;
};
