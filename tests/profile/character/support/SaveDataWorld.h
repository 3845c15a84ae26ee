#pragma once
// A level of the battle fixture as the profile sees it: the local player with
// its hero (user 1 of a client game control), the map "Vale" loaded, a few
// item kinds ("Ring", "Gem", "Tooth"), a scripting module, the settings and
// saves in a folder of the test's own and a clock the test moves. Saving is
// allowed, as after a level's save data was applied.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "scripts/framework/CScriptingModule.h"
#include "tests/foundation/ArchiveBytes.h"
#include "tests/foundation/TempFolder.h"
#include "tests/scripts/support/RecordingScript.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace save_data_world
{
inline void DropRenderCommand(CCoreThreadInterchangeData* command) { delete command; }
} // namespace save_data_world

class SaveDataWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* home = std::getenv("HOME"))
            m_OldHome = home;
        setenv("HOME", m_Folder.Root().c_str(), 1);
        C2Options::SetRenderCommandSink(&save_data_world::DropRenderCommand);
        DeleteOptionsInstance();
        platform::SetClockSource(&m_Clock);
        CEventHandler::ClearAll();
        battle = std::make_unique<CBattleFixture>();
        core = battle->Core();
        definitions = new CArtifactPropertiesMap();
        for (const char16_t* name : {u"Ring", u"Gem", u"Tooth"})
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
        scripts = new CScriptingModule();
        core->SetScriptingModule(scripts);
        profile = new CCharacterProfile();
        core->SetProfile(profile);
        auto* state = new C2GameStateData();
        state->characterName = u"Tamsin";
        state->currentMap = u"Vale";
        profile->SetGameState(state);
        player = battle->AddPlayer();
        battle->SetLocalPlayer(player);
        hero = battle->AddHero(player, D3DXVECTOR3(310.0f, 420.0f, 0.0f));
        control = battle->PlayAsLocalUser(hero);

        C2MapData map;
        map.name = u"Vale";
        battle->Battle()->SetMapDescription(&map);
        profile->CurrentMapPath = u"Vale";
        profile->SavingAllowed = true;
    }

    void TearDown() override
    {
        battle.reset();
        DeleteOptionsInstance();
        C2Options::SetRenderCommandSink(nullptr);
        platform::SetClockSource(nullptr);
        if (m_OldHome)
            setenv("HOME", m_OldHome->c_str(), 1);
        else
            unsetenv("HOME");
        CEventHandler::ClearAll();
        C2ConstArray::RegisterGameConstants();
    }

    C2GameStateData& State() { return *profile->GetGameState(); }

    uint32_t Kind(const char16_t* name) { return definitions->FindByName(C2String(name))->id; }

    // A new item of the named kind, registered with the entity manager.
    CArtifact* Item(const char16_t* name)
    {
        CArtifact* item = CArtifact::Create(Kind(name));
        EXPECT_NE(item, nullptr) << "no kind";
        return item;
    }

    // A saved item record of a kind, as the gathering writes one.
    static C2ArtifactData* ItemRecord(uint32_t kind)
    {
        auto* record = new C2ArtifactData();
        record->propertiesId = kind;
        record->stackCount = 1;
        return record;
    }

    // The campaign state's archive form.
    std::vector<uint8_t> StateBytes()
    {
        C2Archive archive;
        archive.RewindForStore();
        State().Serialize(archive);
        return ArchiveBytes(archive);
    }

    TempFolder m_Folder;
    ScopedRegistryFile m_Registry{m_Folder};
    std::optional<std::string> m_OldHome;
    // Well past the spacing of automatic saves from a save at 0.
    platform::SteppedClock m_Clock{100000000};
    // Before the battle: the scripts it still holds write to the factory's log when deleted.
    CRecordingScriptFactory scriptFactory;
    std::unique_ptr<CBattleFixture> battle;
    CMainCore* core = nullptr;
    CArtifactPropertiesMap* definitions = nullptr;
    CScriptingModule* scripts = nullptr;
    CCharacterProfile* profile = nullptr;
    CClientGameControl* control = nullptr;
    CPlayer* player = nullptr;
    CHero* hero = nullptr;
};
