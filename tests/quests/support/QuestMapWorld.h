#pragma once
// A battle with a character profile whose current map is "Here" (the loaded
// description of the battle) and whose other maps are descriptions stored in
// the profile, so that nothing is read from files. Helpers add the exits and
// records the quest commands and the route search look at.
#include "app/main/CMainCore.h"
#include "gamedata/keywords/ConditionEnums.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CEntranceObject.h"

#include <gtest/gtest.h>

class QuestMapWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        profile = battle.UseProfile();
        profile->SetCurrentMapPath(C2String(u"Here"));
        C2MapData here;
        here.name = u"Here";
        battle.Battle()->SetMapDescription(&here);
    }

    // The battle's loaded description of "Here".
    C2MapData& Here() { return *battle.Battle()->GetMapDescription(); }

    // A description stored in the profile under its name (made on first use).
    C2MapData& Map(const char16_t* name)
    {
        if (C2MapData* held = profile->GetMapDescription(C2String(name), false))
            return *held;
        auto* map = new C2MapData();
        map->name = name;
        profile->SetMapState(C2String(name), map);
        return *map;
    }

    static void AddEntrance(C2MapData& map, const char16_t* target, bool enabled = true,
                            const char16_t* name = u"door")
    {
        C2EntranceData& entrance = map.entrance.AddInPlace();
        entrance.instanceid = name;
        entrance.target = target;
        entrance.enabled = enabled;
    }

    static void AddMultiEntrance(C2MapData& map, const char16_t* name, const char16_t* parameter)
    {
        C2InteractableObjectData& object = map.interactableobject.AddInPlace();
        object.instanceid = name;
        C2InteractionData& interaction = object.interaction.AddInPlace();
        interaction.type = INTERACTION_MULTI_ENTRANCE;
        interaction.param = parameter;
    }

    static void AddTrigger(C2MapData& map, const char16_t* script, const char16_t* parameter)
    {
        C2TriggerData& trigger = map.trigger.AddInPlace();
        trigger.name = u"edge";
        trigger.onenterscriptid = script;
        trigger.onenterscriptparam = parameter;
    }

    // A live entrance of the map being played, standing at the point.
    CEntranceObject* AddLiveEntrance(const char16_t* target, float x, float y, bool usable = true,
                                     const char16_t* name = u"door")
    {
        C2EntranceData record;
        record.instanceid = name;
        record.target = target;
        record.enabled = usable;
        auto* entrance = new CEntranceObject(record);
        entrance->SetPosition(D3DXVECTOR3(x, y, 0.0f));
        battle.Battle()->GetGameObjectManager()->GetEntrances().Add(entrance);
        return entrance;
    }

    CBattleFixture battle;
    CCharacterProfile* profile = nullptr; // owned by the main core
};
