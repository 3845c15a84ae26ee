/*
 * Each helper fills a map record, builds the object from it, gives the object its place and
 * facing, and adds it to the matching list of the object manager; the pointer it returns is for
 * the test's use, not for deleting. Dummies take another path: they are appended to the map
 * description, which is then handed to the battle again. A trigger joins no list here and lives as
 * long as the caller keeps it.
 */
#pragma once
// Objects of a small chapter-2 map placed in a side-quest world as the map
// loader places them: interactables, waypoints, entrances, dummies and
// triggers; the battle's object manager owns the objects, the map
// description the dummies.
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTrigger.h"
#include "world/objects/CWaypointObject.h"

#include <memory>

// An event interaction that does nothing by itself: tests raise its event.
class CChapterTwoUse : public CInteraction
{
public:
    CChapterTwoUse() : CInteraction(EINTERACTION_TYPE(0), 50.0f) {}
    void Interact(CSoldier* /*user*/) override {}
};

// Declare it after the world and let it go first: it keeps a bare pointer to the world's battle
// and its destructor still calls through it.
class ChapterTwoPlaces
{
public:
    explicit ChapterTwoPlaces(SideQuestWorld& world) : m_battle(world.battle.Battle())
    {
        m_battle->SetMapDescription(&map);
    }
    ~ChapterTwoPlaces() { m_battle->SetMapDescription(nullptr); }
    ChapterTwoPlaces(const ChapterTwoPlaces&) = delete;
    ChapterTwoPlaces& operator=(const ChapterTwoPlaces&) = delete;

    CGameObjectManager& Objects() { return *m_battle->GetGameObjectManager(); }

    // With usable false the object is found by name but gets no interaction from here.
    CInteractableObject* Interactable(const char16_t* name, float x, float y, bool usable = true)
    {
        C2InteractableObjectData record;
        record.model = u"Prop";
        record.instanceid = name;
        record.position = D3DXVECTOR2(x, y);
        record.orient = D3DXVECTOR2(0.0f, 1.0f);
        auto* object = new CInteractableObject(record);
        object->SetPosition(D3DXVECTOR3(x, y, 0.0f));
        object->SetDirection(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
        if (usable)
            object->SetInteraction(new CChapterTwoUse());
        Objects().GetInteractables().Add(object);
        return object;
    }
    // The record carries the name alone; the place and facing are set on the object itself, as for
    // an entrance.
    CWaypointObject* Waypoint(const char16_t* name, float x, float y)
    {
        C2WaypointData record;
        record.instanceid = name;
        auto* waypoint = new CWaypointObject(record);
        waypoint->SetPosition(D3DXVECTOR3(x, y, 0.0f));
        waypoint->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        Objects().GetWaypoints().Add(waypoint);
        return waypoint;
    }
    CEntranceObject* Entrance(const char16_t* name, float x, float y)
    {
        C2EntranceData record;
        record.instanceid = name;
        auto* entrance = new CEntranceObject(record);
        entrance->SetPosition(D3DXVECTOR3(x, y, 0.0f));
        entrance->SetDirection(D3DXVECTOR3(0.0f, -1.0f, 0.0f));
        Objects().GetEntrances().Add(entrance);
        return entrance;
    }
    void Dummy(const char16_t* name, float x, float y)
    {
        C2DummyData dummy;
        dummy.name = C2String(name);
        dummy.position = D3DXVECTOR2(x, y);
        dummy.orient = D3DXVECTOR2(0.0f, 1.0f);
        map.dummy.Add(dummy);
        // The battle keeps a copy of the description.
        m_battle->SetMapDescription(&map);
    }
    // A square trigger of the name around the point, holding the soldier.
    std::unique_ptr<CTrigger> Trigger(const char16_t* name, CSoldier* inside)
    {
        C2TriggerData record;
        record.active = true;
        record.name = C2String(name);
        // The corners lie 20 units from the soldier on both axes, in order around the square: for
        // one at (100, 100) they are (80, 80), (120, 80), (120, 120) and (80, 120).
        const D3DXVECTOR3& at = inside->GetPosition();
        for (const D3DXVECTOR2& corner : {D3DXVECTOR2(at.x - 20.0f, at.y - 20.0f), D3DXVECTOR2(at.x + 20.0f, at.y - 20.0f),
                                          D3DXVECTOR2(at.x + 20.0f, at.y + 20.0f), D3DXVECTOR2(at.x - 20.0f, at.y + 20.0f)})
            record.points.Add(corner);
        auto trigger = std::make_unique<CTrigger>(record);
        trigger->Test(inside, true);
        return trigger;
    }

    // A test that changes this directly must call SetMapDescription again, or the battle goes on
    // with its earlier copy.
    C2MapData map;

private:
    CGLBattleCore* m_battle;
};
