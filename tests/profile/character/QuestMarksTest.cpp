// Quest marks in the running game: placement by marker and target kind, the
// points of interest, the saved markers the quest command adds and removes,
// the per-frame refresh and the unit's service icons.
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"
#include "quests/CQuest.h"
#include "skills/EffectPlayback.h"
#include "quests/CQuestManager.h"
#include "units/actors/CUnitActor.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponent_Effect.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CWaypointObject.h"
#include "tests/profile/character/support/SaveDataWorld.h"

#include <cfloat>

namespace
{
// Marks table rows without an effect; the entries in use are positive numbers.
constexpr int32_t kNoEffect = -1;

class QuestMarks : public SaveDataWorld
{
protected:
    void SetUp() override
    {
        // Comes first because the steps below use the profile, battle, player and folder that the
        // base fixture provides.
        SaveDataWorld::SetUp();
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_Folder.GamePath(u"game\\");
        // Only MainOne carries MainQuest=1, so SideOne is treated as a side quest; point types and
        // effects below depend on this. The task "find" supplies the text for the rebuild test.
        m_Folder.WriteFile("game/Cfg/Quests/Marks/q.cfg", "MainOne\n{\nMainQuest=1\nTask\n{\nTaskID=find\n}\n}\n"
                                                          "SideOne\n{\nLevel=1\n}\n");
        profile->QuestManager->LoadQuests(u"Marks");
        battle->World()->LoadEffects();
        // The fixture's level counts as still loading: AddQuestMarker leaves
        // the placing to its closing rebuild.
        guard = battle->AddSoldier(player, D3DXVECTOR3(100.0f, 200.0f, 0.0f));
        // Markers find their unit by this name, regardless of case.
        guard->SetName(u"Guard");
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the base directory was changed after the base fixture's SetUp,
        // so it is put back before the base fixture's TearDown.
        GetBaseDirectory() = m_savedBase;
        SaveDataWorld::TearDown();
    }

    // "Vale" is the map in play, so a marker is local unless a test names another map. The
    // position keeps the record's default; tests that need a particular place set it afterwards.
    static C2QuestMarkerData Marker(const char16_t* quest, int32_t kind, int32_t targetKind, const char16_t* target,
                                    const char16_t* map = u"Vale")
    {
        C2QuestMarkerData marker;
        marker.questName = quest;
        marker.markKind = kind;
        marker.targetKind = targetKind;
        marker.targetName = target;
        marker.mapName = map;
        return marker;
    }
    static uint32_t Key(const char16_t* quest, const char16_t* target)
    {
        // Joins the parts by itself, for example "SideOne_Guard", so the expected key does not
        // come from the code under test.
        return HashName((C2String(quest) + u"_" + target).GetBuffer());
    }
    // Null when there is no such point. Tests ask again after each rebuild, because a rebuild
    // reuses the storage of the old points.
    const CPoiData* Poi(uint32_t key) const { return profile->GetPois().Find(key); }
    uint32_t Preloaded(int32_t entry) const { return battle->World()->GetPreloadedEffect(entry); }
    // The effect id a unit mark plays, 0 for none.
    uint32_t UnitMarkEffect(const SAttachedQuestMark& mark) const
    {
        // A target without an effect component, or without this effect instance, ends up as 0 and
        // not as a failure.
        const CComponent_Effect* effects = GetEffectComponent(mark.Target);
        const auto* record = effects != nullptr ? effects->FindEffect(static_cast<uint32_t>(mark.EffectInstanceId)) : nullptr;
        return record != nullptr ? static_cast<uint32_t>(record->effectId) : 0;
    }

    C2String m_savedBase;
    CSoldier* guard = nullptr;
};

TEST_F(QuestMarks, MarkerKindsGiveTheirPoiTypesAndEffects)
{
    struct Case
    {
        const char16_t* quest;
        int32_t kind;
        uint32_t poiType;
        int32_t effectEntry; // kNoEffect: none
    };
    // Kinds 0 and 1 differ between main and side quests, as in type 9 with entry 21 against type
    // 10 with entry 23. Kind 2 and the unknown kind 7 give type 13 without an effect, and a quest
    // that is not loaded counts as a side quest.
    const Case cases[] = {
        {u"MainOne", 0, 9, 21},  {u"SideOne", 0, 10, 23},       {u"MainOne", 1, 11, 22},
        {u"SideOne", 1, 12, 24}, {u"MainOne", 2, 13, kNoEffect}, {u"SideOne", 2, 13, kNoEffect},
        {u"MainOne", 7, 13, kNoEffect}, {u"Unknown", 0, 10, 23},
    };
    // UnitMarkEffect returns 0 for no effect. If a preloaded id were 0 too, the comparisons below
    // could pass with no effect playing.
    for (int32_t entry : {21, 22, 23, 24})
        ASSERT_NE(Preloaded(entry), 0u) << entry;
    for (const Case& c : cases)
    {
        // Placing adds to these lists, and the main quest's rows share one key, so both are
        // emptied to leave exactly one mark and one point per row.
        profile->AttachedQuestMarks.Clear();
        profile->PointsOfInterest.Clear();
        profile->PlaceQuestMarker(Marker(c.quest, c.kind, EID_SOLDIER, u"guard"));
        const CPoiData* poi = Poi(Key(c.quest, u"guard"));
        ASSERT_NE(poi, nullptr) << c.kind;
        EXPECT_EQ(poi->Type, c.poiType) << c.kind;
        EXPECT_EQ(poi->Position, D3DXVECTOR2(100.0f, 200.0f));
        EXPECT_TRUE(poi->Visible);
        ASSERT_EQ(profile->AttachedQuestMarks.GetCount(), 1);
        const SAttachedQuestMark& mark = profile->AttachedQuestMarks[0];
        // The name "guard" has been resolved to the unit's kind and id, which is what later frames
        // follow.
        EXPECT_EQ(mark.Target, SIDHolder(EID_SOLDIER, guard->id));
        EXPECT_EQ(UnitMarkEffect(mark), c.effectEntry == kNoEffect ? 0u : Preloaded(c.effectEntry))
            << c.kind;
    }
    // Kind 3 without a target unit: a world mark at the marker's place.
    for (const auto& [quest, entry] : {std::pair{u"MainOne", 21}, std::pair{u"SideOne", 23}})
    {
        profile->AttachedQuestMarks.Clear();
        // No dummy or unit is called "nowhere", so the mark can only stand at the position set on
        // the next line.
        C2QuestMarkerData marker = Marker(quest, 3, 30, u"nowhere");
        marker.position = D3DXVECTOR2(40.0f, 60.0f);
        profile->PlaceQuestMarker(marker);
        ASSERT_EQ(profile->AttachedQuestMarks.GetCount(), 1);
        const SAttachedQuestMark& mark = profile->AttachedQuestMarks[0];
        EXPECT_EQ(mark.Target.kind, EID_WORLD);
        // A world mark has no unit to point to, so its id holds the effect instance instead.
        EXPECT_EQ(mark.Target.id, static_cast<uint32_t>(mark.EffectInstanceId));
        EXPECT_EQ(mark.WorldEffectId, Preloaded(entry));
        EXPECT_EQ(mark.Position, D3DXVECTOR2(40.0f, 60.0f));
        // The effects differ by quest, 21 against 23, but the point's type is 13 for both.
        EXPECT_EQ(Poi(Key(quest, u"nowhere"))->Type, 13u);
    }
}

TEST_F(QuestMarks, TargetsAreFoundByKind)
{
    CGameObjectManager* objects = battle->Battle()->GetGameObjectManager();
    ASSERT_NE(objects, nullptr);
    C2EntranceData open, shut;
    open.instanceid = u"Gate";
    shut.instanceid = u"Door";
    // Set before the entrance object is made from this record, so the object starts out disabled.
    shut.enabled = false;
    objects->GetEntrances().Add(new CEntranceObject(open));
    objects->GetEntrances().Add(new CEntranceObject(shut));
    // The indices follow the order of the two Add calls and rely on the list having been empty
    // before them.
    objects->GetEntrances()[0]->SetPosition(D3DXVECTOR3(500.0f, 510.0f, 0.0f));
    objects->GetEntrances()[1]->SetPosition(D3DXVECTOR3(520.0f, 530.0f, 0.0f));
    C2WaypointData portal;
    portal.instanceid = u"Portal";
    objects->GetWaypoints().Add(new CWaypointObject(portal));
    objects->GetWaypoints()[0]->SetPosition(D3DXVECTOR3(700.0f, 710.0f, 0.0f));
    C2DummyData dummy;
    dummy.name = u"Spot";
    dummy.position = D3DXVECTOR2(900.0f, 910.0f);
    // A dummy is only a record in the loaded map's description; unlike the entrances and the
    // waypoint it has no object in the manager.
    battle->Battle()->GetMapDescription()->dummy.Add(dummy);

    // FLT_MAX in both coordinates stands for a marker without a place of its own.
    const D3DXVECTOR2 none(FLT_MAX, FLT_MAX);
    const D3DXVECTOR2 own(11.0f, 12.0f);
    struct Case
    {
        int32_t targetKind;
        const char16_t* name;
        D3DXVECTOR2 markerPosition;
        bool shown;
        D3DXVECTOR2 at;
        // Only a marker resolved to the guard attaches to it; one that falls back to its own place
        // does not.
        bool onGuard;
    };
    // A target that is not found falls back to the marker's own place, and without one nothing
    // shows: "Door" gives (11, 12) with "own" and no point with "none". The loot rows use names
    // that are no plain 32-bit number: trailing letters, a sign, and 99999999999, which is above
    // 4294967295.
    const Case cases[] = {
        {EID_SOLDIER, u"GUARD", none, true, {100.0f, 200.0f}, true},
        {EID_UNIT_ACTOR, u"Guard", none, true, {100.0f, 200.0f}, true}, // a unit listed by its player
        {EID_ENTRANCE, u"gate", none, true, {500.0f, 510.0f}, false},
        {EID_ENTRANCE, u"Door", own, true, own, false}, // disabled: the marker's own place
        {EID_ENTRANCE, u"Door", none, false, none, false},
        {EID_WAYPOINT, u"portal", none, true, {700.0f, 710.0f}, false},
        {30, u"Spot", none, true, {900.0f, 910.0f}, false},
        {30, u"Spot", own, true, own, false}, // its own place wins over the dummy
        {EID_LOOT, u"12abc", none, false, none, false},
        {EID_LOOT, u"-12", none, false, none, false},
        {EID_LOOT, u"99999999999", none, false, none, false},
        {EID_SOLDIER, u"Nobody", none, false, none, false},
        {EID_SOLDIER, u"Nobody", own, true, own, false},
    };
    for (const Case& c : cases)
    {
        profile->AttachedQuestMarks.Clear();
        profile->PointsOfInterest.Clear();
        C2QuestMarkerData marker = Marker(u"SideOne", 2, c.targetKind, c.name);
        marker.position = c.markerPosition;
        profile->PlaceQuestMarker(marker);
        const CPoiData* poi = Poi(Key(u"SideOne", c.name));
        // Presence is asserted first, so that the position is compared only where a point exists.
        ASSERT_EQ(poi != nullptr, c.shown) << c.targetKind << " " << C2String(c.name).GetNarrow();
        if (poi != nullptr)
        {
            EXPECT_EQ(poi->Position, c.at) << c.targetKind;
        }
        EXPECT_EQ(profile->HasAttachedQuestMark(SIDHolder(EID_SOLDIER, guard->id)), c.onGuard) << c.targetKind;
    }
}

TEST_F(QuestMarks, OneKeyOnePoiAndRebuildsDoNotPileUp)
{
    CSoldier* second = battle->AddSoldier(player, D3DXVECTOR3(300.0f, 300.0f, 0.0f));
    // A second unit of the same name must not double the marks: 3 markers still give 3 marks, one
    // unit for each.
    second->SetName(u"Guard");
    // Both markers have the key "SideOne_Guard": they share one point of interest.
    State().questMarkers.Add(Marker(u"SideOne", 0, EID_SOLDIER, u"Guard"));
    State().questMarkers.Add(Marker(u"SideOne", 1, EID_SOLDIER, u"Guard"));
    State().questMarkers.Add(Marker(u"MainOne", 2, EID_SOLDIER, u"Guard"));
    // The second round shows that a rebuild replaces what it finds. If it only added, there would
    // be 6 marks after it.
    for (int32_t round = 0; round < 2; ++round)
    {
        profile->UpdateQuestMarkers();
        EXPECT_EQ(profile->QuestMarkers.GetCount(), 3);
        EXPECT_EQ(profile->GetPois().GetCount(), 2);
        EXPECT_EQ(profile->AttachedQuestMarks.GetCount(), 3);
        // The markers of kind 0 and 1 would give types 10 and 12 under the same key; the list is
        // worked through in order, so 12 remains.
        EXPECT_EQ(Poi(Key(u"SideOne", u"Guard"))->Type, 12u); // the later marker's
    }
    // Takes both marks with this key along with their shared point, which leaves only MainOne's
    // mark out of three.
    profile->RemoveQuestMark(Key(u"SideOne", u"Guard"));
    EXPECT_EQ(profile->AttachedQuestMarks.GetCount(), 1);
    EXPECT_EQ(Poi(Key(u"SideOne", u"Guard")), nullptr);
}

TEST_F(QuestMarks, TheKeyIsTheHashOfQuestUnderscoreTarget)
{
    struct Case
    {
        const char16_t* quest;
        const char16_t* target;
        const char16_t* joined;
    };
    // The underscore is added even when one or both parts are empty, and one inside a quest name
    // stays as it is.
    const Case cases[] = {
        {u"SideOne", u"Guard", u"SideOne_Guard"}, {u"", u"Guard", u"_Guard"}, {u"SideOne", u"", u"SideOne_"},
        {u"", u"", u"_"},                          {u"a_b", u"c", u"a_b_c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCharacterProfile::GetQuestMarkerKey(Marker(c.quest, 2, EID_SOLDIER, c.target)),
                  HashName(c.joined))
            << static_cast<const void*>(c.joined);
    // A marker left at its defaults has no quest and no target, which leaves the underscore alone.
    EXPECT_EQ(CCharacterProfile::GetQuestMarkerKey(C2QuestMarkerData()), HashName(u"_"));
}

// A rebuild sets its points again in the storage of the ones it removed: no
// field of a removed point may show through in a new one.
TEST_F(QuestMarks, ARebuiltPointIsWrittenWhole)
{
    State().questMarkers.Add(Marker(u"SideOne", 1, EID_SOLDIER, u"Guard"));
    profile->UpdateQuestMarkers();
    const uint32_t guardKey = Key(u"SideOne", u"Guard");
    // Gives the old point a value that a new one must not have: after the next frame it is hidden,
    // while a newly placed point starts out visible.
    guard->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, 0.0f, true);
    profile->Update(16.0f);
    ASSERT_NE(Poi(guardKey), nullptr);
    EXPECT_FALSE(Poi(guardKey)->Visible);

    C2String displayName;
    guard->GetDisplayName(displayName);
    // The guard is still invisible here, so a visible point can only come from the rebuild having
    // written the field again.
    profile->UpdateQuestMarkers();
    ASSERT_NE(Poi(guardKey), nullptr);
    EXPECT_TRUE(Poi(guardKey)->Visible); // a new point is visible until the next frame
    EXPECT_EQ(Poi(guardKey)->Name, displayName);
    EXPECT_EQ(Poi(guardKey)->Type, 12u);

    // Each round's marker takes the place of the one before: a pin without a
    // text (no name may show through), then one with the task's text.
    const CQuest* quest = profile->QuestManager->FindQuestByName(u"MainOne");
    ASSERT_NE(quest, nullptr);
    struct Round
    {
        const char16_t* task;
        C2String name;
        D3DXVECTOR2 position;
    };
    // The first round follows the guard's point, which has a name, so a leftover name would show
    // against the empty one. "FIND" matches the task "find" regardless of case.
    const Round rounds[] = {
        {u"", C2String(), D3DXVECTOR2(5.0f, 7.0f)},
        {u"FIND", quest->GetText(u"find"), D3DXVECTOR2(9.0f, 3.0f)},
    };
    for (const Round& round : rounds)
    {
        // Changes only the saved list; the points follow with the rebuild below.
        State().questMarkers.Clear();
        C2QuestMarkerData pin = Marker(u"MainOne", 3, 30, u"Pin");
        pin.position = round.position;
        pin.taskName = round.task;
        State().questMarkers.Add(pin);
        profile->UpdateQuestMarkers();
        // Built through the constructor that sets every field, so that each one has an expected
        // value to compare with.
        const CPoiData expected(13, round.position, round.name, C2String());
        const CPoiData* poi = Poi(Key(u"MainOne", u"Pin"));
        ASSERT_NE(poi, nullptr);
        EXPECT_EQ(poi->Type, expected.Type);
        EXPECT_EQ(poi->Position, expected.Position);
        // A stream prints no char16_t text, so the address is printed to tell the rounds apart.
        EXPECT_EQ(poi->Name, expected.Name) << static_cast<const void*>(round.task);
        EXPECT_EQ(poi->IconPath, expected.IconPath);
        EXPECT_TRUE(poi->Visible);
        // The guard's marker is no longer saved, so its point must not survive the rebuild.
        EXPECT_EQ(Poi(guardKey), nullptr);
        EXPECT_EQ(profile->GetPois().GetCount(), 1);
    }
}

TEST_F(QuestMarks, MarkersOfOtherMapsShowOnlyAWayOut)
{
    // The map in play has no exit towards it: nothing shows.
    for (int32_t kind : {0, 1, 2})
    {
        // A unit called "Guard" does exist here, but the marker belongs to another map, so it must
        // not attach to it.
        profile->PlaceQuestMarker(Marker(u"SideOne", kind, EID_SOLDIER, u"Guard", u"Elsewhere"));
        EXPECT_TRUE(profile->GetPois().IsEmpty()) << kind;
        EXPECT_TRUE(profile->AttachedQuestMarks.IsEmpty()) << kind;
    }
    // The map in play compares without case.
    profile->PlaceQuestMarker(Marker(u"SideOne", 1, EID_SOLDIER, u"Guard", u"VALE"));
    EXPECT_EQ(profile->GetPois().GetCount(), 1);
}

TEST_F(QuestMarks, AMarkerOfAnotherMapWithARoutePointsAtTheWayOutAndTheFramesKeepIt)
{
    // A usable entrance of the map in play leads to "Elsewhere", whose description the profile holds.
    C2EntranceData record;
    record.instanceid = u"door";
    // The part before the semicolon is the map the entrance leads to.
    record.target = u"Elsewhere;in";
    record.enabled = true;
    auto* entrance = new CEntranceObject(record);
    entrance->SetPosition(D3DXVECTOR3(120.0f, 40.0f, 0.0f));
    battle->Battle()->GetGameObjectManager()->GetEntrances().Add(entrance);
    auto* elsewhere = new C2MapData();
    elsewhere->name = u"Elsewhere";
    // The way out is searched with this description in the store; the test before has neither it
    // nor the entrance and shows nothing.
    profile->SetMapState(C2String(u"Elsewhere"), elsewhere);

    const uint32_t key = Key(u"SideOne", u"Guard");
    struct Case
    {
        int32_t kind;
        bool shown;
        uint32_t type;
    };
    // A completed or target marker shows the way out with the type it would have on its own map,
    // 12 or 13. A new one shows nothing.
    const Case cases[] = {{CCharacterProfile::kMarkerCompleted, true, 12u},
                          {CCharacterProfile::kMarkerTarget, true, 13u},
                          {CCharacterProfile::kMarkerNew, false, 0u}};
    for (const Case& c : cases)
    {
        // Removes the point of the row before, without which the last row would still find one
        // under the same key.
        profile->RemoveQuestMark(key);
        profile->PlaceQuestMarker(Marker(u"SideOne", c.kind, EID_SOLDIER, u"Guard", u"ELSEWHERE"));
        EXPECT_TRUE(profile->AttachedQuestMarks.IsEmpty()) << c.kind << ": the guard here is not the target";
        const CPoiData* poi = Poi(key);
        ASSERT_EQ(poi != nullptr, c.shown) << c.kind;
        if (poi == nullptr)
            continue;
        EXPECT_EQ(poi->Type, c.type) << c.kind;
        // The point stands at the entrance (120, 40) and not at the guard (100, 200).
        EXPECT_EQ(poi->Position.x, 120.0f) << c.kind;
        EXPECT_EQ(poi->Position.y, 40.0f) << c.kind;
    }

    // The frames' refresh of attached marks leaves the way out alone, and the guard's death is no reason to drop it.
    profile->RemoveQuestMark(key);
    const C2QuestMarkerData completed = Marker(u"SideOne", CCharacterProfile::kMarkerCompleted, EID_SOLDIER, u"Guard",
                                               u"Elsewhere");
    // Saved as well as placed, so that the count at the end would show if a frame dropped the
    // marker.
    profile->GetGameState()->questMarkers.Add(completed);
    profile->PlaceQuestMarker(completed);
    // A dead target makes the frame drop an attached mark together with its saved marker. This
    // marker is attached to nothing, so it has to stay.
    guard->Die(nullptr, 0);
    for (int32_t frame = 0; frame < 3; ++frame)
        profile->Update(16.0f);
    ASSERT_NE(Poi(key), nullptr);
    EXPECT_EQ(Poi(key)->Position.x, 120.0f);
    EXPECT_EQ(profile->GetGameState()->questMarkers.GetCount(), 1);
}

TEST_F(QuestMarks, CommandWordsAddRemoveOrDoNothing)
{
    CQuest* quest = profile->QuestManager->FindQuestByName(u"SideOne");
    ASSERT_NE(quest, nullptr);
    struct Case
    {
        const char16_t* word;
        int32_t savedKind; // -1: nothing saved
    };
    // The words match regardless of case. Unknown and empty words save nothing, and "none" only
    // removes, so with an emptied list it leaves nothing either.
    const Case cases[] = {{u"new", 0}, {u"COMPLETED", 1}, {u"TARGET", 2}, {u"target", 2}, {u"Target_Pos", 3},
                          {u"done", -1}, {u"", -1}, {u"none", -1}};
    for (const Case& c : cases)
    {
        State().questMarkers.Clear();
        profile->SetQuestMarker(c.word, quest, EID_SOLDIER, u"Vale", u"Guard", u"");
        ASSERT_EQ(State().questMarkers.GetCount(), c.savedKind < 0 ? 0 : 1) << C2String(c.word).GetNarrow();
        if (c.savedKind >= 0)
        {
            const C2QuestMarkerData& saved = State().questMarkers[0];
            EXPECT_EQ(saved.markKind, c.savedKind);
            EXPECT_EQ(saved.questName, C2String(u"SideOne"));
            // The command gives no place, which is saved as FLT_MAX; the target is then looked up
            // when the marker is placed.
            EXPECT_EQ(saved.position, D3DXVECTOR2(FLT_MAX, FLT_MAX));
        }
    }
}

TEST_F(QuestMarks, NoneRemovesEveryMatchingSavedMarker)
{
    // Writes straight into the saved list and places nothing, so only the removal itself is
    // tested.
    const auto save = [&](const char16_t* quest, int32_t kind, const char16_t* name, const char16_t* map) {
        C2QuestMarkerData marker = Marker(quest, 0, kind, name, map);
        State().questMarkers.Add(marker);
    };
    save(u"SideOne", EID_SOLDIER, u"Guard", u"Vale");
    save(u"SideOne", EID_SOLDIER, u"GUARD", u"vale"); // adjacent, matches without case
    save(u"sideone", EID_SOLDIER, u"Guard", u"Vale"); // the quest id compares with case
    save(u"SideOne", EID_UNIT_ACTOR, u"Guard", u"Vale"); // another target kind
    // Kind 4 removes instead of adding. Target and map compare regardless of case, so the first
    // two entries go; they are neighbours, so a loop that steps on after a removal would miss the
    // second.
    profile->AddQuestMarker(Marker(u"SideOne", 4, EID_SOLDIER, u"guard", u"VALE"));
    ASSERT_EQ(State().questMarkers.GetCount(), 2);
    // The two that remain keep their order.
    EXPECT_EQ(State().questMarkers[0].questName, C2String(u"sideone"));
    EXPECT_EQ(State().questMarkers[1].targetKind, static_cast<int32_t>(EID_UNIT_ACTOR));
    // ClearQuestMarkers takes the rest, marks and points included.
    profile->ClearQuestMarkers();
    EXPECT_TRUE(State().questMarkers.IsEmpty());
    EXPECT_TRUE(profile->AttachedQuestMarks.IsEmpty());
    EXPECT_TRUE(profile->GetPois().IsEmpty());
}

TEST_F(QuestMarks, TheFrameFollowsTargetsAndDropsTheDead)
{
    // Has its own place and no unit, so it becomes a world mark, which the guard's death must not
    // touch.
    C2QuestMarkerData pin = Marker(u"SideOne", 3, 30, u"Pin");
    pin.position = D3DXVECTOR2(5.0f, 5.0f);
    profile->AddQuestMarker(Marker(u"SideOne", 2, EID_SOLDIER, u"Guard"));
    profile->AddQuestMarker(pin);
    const uint32_t key = Key(u"SideOne", u"Guard");
    ASSERT_NE(Poi(key), nullptr);

    guard->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, 0.0f, true);
    // The point follows the unit's visibility and position only when a frame runs, so each change
    // is followed by an update before it is checked.
    profile->Update(16.0f);
    EXPECT_FALSE(Poi(key)->Visible);
    guard->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, 0.0f, true);
    guard->SetPosition(D3DXVECTOR3(150.0f, 250.0f, 0.0f));
    profile->Update(16.0f);
    EXPECT_TRUE(Poi(key)->Visible);
    EXPECT_EQ(Poi(key)->Position, D3DXVECTOR2(150.0f, 250.0f));

    guard->Die(nullptr, 0);
    profile->Update(16.0f);
    // The death takes the point, the attached mark and the saved marker together; of the two saved
    // markers only the pin is left.
    EXPECT_EQ(Poi(key), nullptr);
    EXPECT_EQ(State().questMarkers.GetCount(), 1); // the world mark stays
    EXPECT_EQ(profile->AttachedQuestMarks.GetCount(), 1);
    EXPECT_EQ(profile->AttachedQuestMarks[0].Target.kind, EID_WORLD);
    // One more frame shows that the removal does not go on to the markers that are left.
    profile->Update(16.0f);
    EXPECT_EQ(State().questMarkers.GetCount(), 1);
}

TEST_F(QuestMarks, AMarkerAddedWhileLoadingOrPlayingIsPlacedOnceByTheClosingRebuild)
{
    // Counts by key, because a marker placed twice would leave two marks but only one point.
    const auto marksOf = [&](uint32_t key) {
        int32_t count = 0;
        for (const SAttachedQuestMark& mark : profile->AttachedQuestMarks)
            count += mark.KeyHash == key ? 1 : 0;
        return count;
    };
    // The level still counts as loading here, yet the marker is already placed when the call
    // returns.
    profile->AddQuestMarker(Marker(u"SideOne", 2, EID_SOLDIER, u"Guard"));
    EXPECT_EQ(marksOf(Key(u"SideOne", u"Guard")), 1);
    EXPECT_NE(Poi(Key(u"SideOne", u"Guard")), nullptr);
    // Once the level runs, a new key is marked once as well: one mark, one point.
    battle->Battle()->OnRenderResumed();
    profile->AddQuestMarker(Marker(u"MainOne", 2, EID_SOLDIER, u"Guard"));
    EXPECT_EQ(marksOf(Key(u"MainOne", u"Guard")), 1);
    // Adding the second marker must not place the first one again, so its count stays at 1.
    EXPECT_EQ(marksOf(Key(u"SideOne", u"Guard")), 1);
    EXPECT_EQ(profile->AttachedQuestMarks.GetCount(), 2);
    EXPECT_EQ(profile->GetPois().GetCount(), 2);
}

TEST_F(QuestMarks, EventsFortyFourAndFortySevenRebuild)
{
    // Only saved, not placed, so a mark can appear in this test only through a rebuild.
    State().questMarkers.Add(Marker(u"SideOne", 2, EID_SOLDIER, u"Guard"));
    for (const auto& [event, rebuilt] : {std::pair{44, true}, std::pair{47, true}, std::pair{45, false}})
    {
        // Emptied for each event, so that the mark of an earlier rebuild cannot count for a later
        // event such as 45, which must do nothing.
        profile->QuestMarkers.Clear();
        profile->AttachedQuestMarks.Clear();
        profile->OnEvent(static_cast<E2Event>(event), 0, nullptr);
        EXPECT_EQ(profile->AttachedQuestMarks.GetCount(), rebuilt ? 1 : 0) << event;
    }
}
} // namespace
