// Nine repairs that put quests of a damaged campaign back on their tracks:
// each checks its own conditions, applies the steps that are missing and
// reports what it did.
#include "ui/windows/menu/ConsoleQuestFixes.h"

#include "ai/CAISquad.h"
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/objects/CEntranceObject.h"

namespace questfixes
{
// The quest event a kill raises.
constexpr int32_t kQuestEventSoldierKilled = 4;
constexpr int32_t kScriptCaveBattle = 2026;
// Script types passed to StartScriptIfMissing: this one by FixProtectTheLair, the next by
// FixInkIsComing.
constexpr int32_t kScriptLairSiege = 2042;
constexpr int32_t kScriptLairSiegeTwo = 2069;

// What each repair works with: the campaign to change and the text to report into. Both are
// references, so a context must not outlive the call it was made for. Fail and Succeed append a
// message and give back the matching result, which lets a repair end with a single return.
struct SFixContext
{
    CCharacterProfile& profile;
    C2String& output;

    bool Fail(const char16_t* text)
    {
        output += text;
        return false;
    }
    bool Succeed(const char16_t* text)
    {
        output += text;
        return true;
    }
    // Null stands both for a quest the manager does not find and for a profile without a manager,
    // so a repair has one test to make before it uses the quest.
    CQuest* Quest(const char16_t* id) const
    {
        return profile.QuestManager != nullptr ? profile.QuestManager->FindQuestByName(C2String(id)) : nullptr;
    }
    bool Flag(const char16_t* name) const { return profile.HasStoryData(C2String(name)); }
    // Compares only the part after the last backslash, ignoring case. For "Sub\terep_lair" the
    // slash is at 3 and Mid(4) leaves "terep_lair"; a path without a backslash is compared whole.
    bool OnMap(const char16_t* map) const
    {
        const C2String& path = profile.GetCurrentMapPath();
        const int32_t slash = path.ReverseFind(u'\\');
        return (slash >= 0 ? path.Mid(slash + 1) : path).EqualsNoCase(map);
    }
    // Compares whole entries of the visited list and, unlike OnMap, strips no folder from them.
    // Without a game state no map counts as visited.
    bool Visited(const char16_t* map) const
    {
        const C2GameStateData* state = profile.GetGameState();
        if (state == nullptr)
            return false;
        for (const C2String& visited : state->visitedMaps)
            if (visited.Equals(map))
                return true;
        return false;
    }
};

// Starts the script unless one of its type runs; only a script that was made counts.
int32_t StartScriptIfMissing(int32_t typeId)
{
    CMainCore* core = CMainCore::FindInstance();
    CScriptingModule* scripts = core != nullptr ? core->GetScriptingModule() : nullptr;
    // Returns 0 when there is no scripting module or a script of this type already exists, so
    // callers can add the result straight to their count of repaired steps.
    if (scripts == nullptr || scripts->FindScript(typeId) != nullptr)
        return 0;
    return scripts->CreateScript(typeId) != nullptr ? 1 : 0;
}

// Looks up the live entrance in the running battle, for repairs made while the player stands on
// the map. FindEntranceRecord is its counterpart for a map's stored description.
CEntranceObject* FindEntranceObject(const char16_t* name)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    return objects != nullptr ? objects->FindEntranceByName(C2String(name)) : nullptr;
}

// The result points into map.entrance, so it should be used before entries are added to or removed
// from that array. The first name that matches, ignoring case, wins.
C2EntranceData* FindEntranceRecord(C2MapData& map, const char16_t* name)
{
    for (C2EntranceData& entrance : map.entrance)
        if (entrance.instanceid.EqualsNoCase(name))
            return &entrance;
    return nullptr;
}

bool FixHiddenTreasure(SFixContext& c)
{
    CQuest* quest = c.Quest(u"Ch2_The_hidden_Treasure");
    if (quest == nullptr)
        return c.Fail(u"Quest does not exist!");
    // Only one combination is repaired: stage 5 with the done flag already set. The flag is then
    // deleted and the stage is left as it is.
    if (quest->GetCurrentStage() != 5 || !c.Flag(u"Hidden_treasure_done"))
        return c.Fail(u"Quest isnt bugged");
    c.profile.DeleteStoryData(C2String(u"Hidden_treasure_done"), false);
    return c.Succeed(u"Fix success! You can now click on the treasure chest! Have fun :)");
}

// Moves the quest only from exactly the given stage, and adds one to count when it does. Calls
// written in ascending order therefore carry a quest through several missed steps in one run,
// while a step whose condition fails holds back all later ones.
void AdvanceIf(CQuest& quest, bool condition, int32_t from, int32_t to, int32_t& count)
{
    if (quest.GetCurrentStage() == from && condition)
    {
        quest.SetStage(to, false);
        ++count;
    }
}

bool FixInkIsComing(SFixContext& c)
{
    CQuest* quest = c.Quest(u"Ch3_The_Ink_is_coming");
    if (quest == nullptr)
        return c.Fail(u"Quest does not exist!");
    int32_t count = 0;
    AdvanceIf(*quest, c.Flag(u"Street_banters_done"), 0, 5, count);
    AdvanceIf(*quest, c.Flag(u"Lair_protection2_begin"), 5, 10, count);
    // Remembers the count before the outcome step, so that the test below can tell whether that
    // step moved the quest, whatever the earlier steps did.
    const int32_t before = count;
    // A recorded success wins over a recorded failure: at stage 10 success leads to 15, and only
    // without it does the failed flag lead to 20. From any other stage neither call moves the
    // quest.
    if (quest->GetCurrentStage() == 10 && c.Flag(u"Lair_protection2_success"))
        AdvanceIf(*quest, true, 10, 15, count);
    else
        AdvanceIf(*quest, c.Flag(u"Lair_protection2_failed"), 10, 20, count);
    // With no outcome applied, the siege script is started if it is missing. A quest at stage 0
    // with the first two flags and no outcome reaches 10 with count 2, and a newly made script
    // raises it to 3.
    if (count == before)
        count += StartScriptIfMissing(kScriptLairSiegeTwo);
    if (count == 0)
        return c.Fail(u"Couldnt find anything to fix. The quest should run normally.");
    c.output += C2String::FromFormat(u"Fixed %d steps in the quest. It should run now correctly.", count);
    return true;
}

bool FixCave(SFixContext& c)
{
    // The repair edits the stored description of the map and not its live objects, so the player
    // must be elsewhere and enter the map afterwards.
    if (c.OnMap(u"terep_cave"))
        return c.Fail(u"Please leave this map before using this command!");
    C2MapData* map = c.profile.GetMapDescription(C2String(u"terep_cave"), false);
    if (map == nullptr)
        return c.Fail(u"You haven't reached that map yet!");
    int32_t count = 0;
    bool hasScript = false;
    for (const C2ScriptData& script : map->scriptdata)
        hasScript = hasScript || script.scriptName.EqualsNoCase(u"battle_ch1_cave");
    // The script record and the exit below are checked independently: one may be missing without
    // the other, and each one added counts once.
    if (!hasScript)
    {
        C2ScriptData& script = map->scriptdata.AddInPlace();
        script.scriptName = u"battle_ch1_cave";
        script.hasState = true;
        script.ints.Set(C2String(u"ScriptState"), 5);
        ++count;
    }
    if (FindEntranceRecord(*map, u"cave_exit") == nullptr)
    {
        C2EntranceData& entrance = map->entrance.AddInPlace();
        entrance.instanceid = u"cave_exit";
        entrance.target = u"terep_cave_boss;Entrance_from_fields";
        // The exit is put back switched off; this repair restores the record but does not open the
        // way.
        entrance.enabled = false;
        ++count;
    }
    if (count == 0)
        return c.Fail(u"Nothing is wrong with this map. Try using the door again!");
    return c.Succeed(u"Problems fixed! Try entering the map now!");
}

bool FixFindTheLair(SFixContext& c)
{
    CQuest* quest = c.Quest(u"Ch2_Find_the_Lair");
    if (quest == nullptr)
        return c.Fail(u"Quest does not exist!");
    int32_t count = 0;
    // The order matters because each step starts where the one before ends. With all three
    // conditions met a quest at 0 goes to 5, 10 and 15, count 3; without the entrance flag it
    // stops at 5 even if the lair was visited.
    AdvanceIf(*quest, c.Visited(u"terep_gyarnegyed"), 0, 5, count);
    AdvanceIf(*quest, c.Flag(u"Look_a_shewer_Entrance"), 5, 10, count);
    AdvanceIf(*quest, c.Visited(u"terep_lair"), 10, 15, count);
    if (count == 0)
        return c.Fail(u"No problem found with the quest.");
    c.output += C2String::FromFormat(u"Fixed %d errors with this quest", count);
    return true;
}

bool FixProtectTheLair(SFixContext& c)
{
    CQuest* quest = c.Quest(u"Ch2_Protect_The_Lair");
    if (quest == nullptr)
        return c.Fail(u"Quest does not exist!");
    int32_t count = 0;
    AdvanceIf(*quest, c.Flag(u"Lair_is_under_attack"), 0, 5, count);
    // A finished dialogue implies that the protection began, so the missing flag is added. This
    // must come before the step from 5 to 10, which reads that flag.
    if (!c.Flag(u"Lair_protection_begin") && c.Flag(u"Lair_Prot_dialog_done"))
    {
        c.profile.AddStoryData(C2String(u"Lair_protection_begin"), false, false);
        ++count;
    }
    AdvanceIf(*quest, c.Flag(u"Lair_protection_begin"), 5, 10, count);
    AdvanceIf(*quest, c.Flag(u"Lair_Prot_dialog_done"), 10, 15, count);
    const CAISquad* companions = FindSquadByName(C2String(u"Bredas_companion"));
    // A squad that cannot be found and one without members both mean that the companions are gone.
    const bool companionsGone = companions == nullptr || companions->GetMembers().IsEmpty();
    // Being in the lair is part of the test because an absent squad on another map says nothing
    // about the companions. From stage 5 with the dialogue done and the begin flag missing, the
    // run counts the flag, 10, 15 and then 20: four repairs.
    if (quest->GetCurrentStage() == 15 && c.OnMap(u"terep_lair") && companionsGone)
    {
        quest->SetStage(20, false);
        ++count;
    }
    else
    {
        // Runs whenever the closing step does not apply, whatever the stage; a siege script that
        // already exists adds nothing to the count.
        count += StartScriptIfMissing(kScriptLairSiege);
    }
    if (count == 0)
        return c.Fail(u"Could not find any problems.");
    c.output += C2String::FromFormat(u"Fixed %d problems. You can now continue your quest!", count);
    return true;
}

bool FixKillTheBeast(SFixContext& c)
{
    CQuest* quest = c.Quest(u"Ch2_Kill_the_Beast");
    if (quest == nullptr)
        return c.Fail(u"Quest does not exist!");
    if (quest->GetCurrentStage() < 25)
        return c.Fail(u"Unknown fix number!");
    C2MapData* map = c.profile.GetMapDescription(C2String(u"terep_viztisztito_2"), true);
    if (map == nullptr)
        return c.Fail(u"Could not find map cfg");
    bool changed = false;
    // On the current map the live entrance is switched on; from elsewhere the stored record is
    // changed instead. An entrance that is already enabled leaves changed false, which is reported
    // as no problem found.
    if (c.OnMap(u"terep_viztisztito_2"))
    {
        CEntranceObject* entrance = FindEntranceObject(u"Entrance_Viztisztito3");
        if (entrance != nullptr && !entrance->IsInteractionEnabled())
        {
            entrance->SetInteractionEnabled(true);
            changed = true;
        }
    }
    else
    {
        C2EntranceData* entrance = FindEntranceRecord(*map, u"Entrance_Viztisztito3");
        if (entrance == nullptr)
            return c.Fail(u"Unknown fix number!");
        if (!entrance->enabled)
        {
            entrance->enabled = true;
            changed = true;
        }
    }
    return changed ? c.Succeed(u"Problem fixed!") : c.Fail(u"Could not find problem.");
}

// Answers without a message, as the repair always did.
bool FixCaveBoss(SFixContext& c)
{
    CQuest* quest = c.Quest(u"Ch1_KillTheCaveBoss");
    if (quest == nullptr)
        return c.Fail(u"Quest does not exist!");
    if (quest->GetCurrentStage() != 10)
        return c.Fail(u"Unknown fix number!");
    if (c.OnMap(u"terep_cave_boss"))
    {
        CEntranceObject* entrance = FindEntranceObject(u"wormcave_exit");
        if (entrance == nullptr)
            return false;
        // Enabled without looking at its present state, so running the repair again at stage 10
        // succeeds again. The stored record below is treated the same way.
        entrance->SetInteractionEnabled(true);
        return true;
    }
    C2MapData* map = c.profile.GetMapDescription(C2String(u"terep_cave_boss"), false);
    C2EntranceData* entrance = map != nullptr ? FindEntranceRecord(*map, u"wormcave_exit") : nullptr;
    if (entrance == nullptr)
        return false;
    entrance->enabled = true;
    return true;
}

// Finds the engineer by the hash of his type and also hands back his position, which the caller
// needs for RemoveAt. When null is returned, index equals the number of entries and must not be
// used.
const C2NPCData* FindEngineerRecord(const C2MapData& map, int32_t& index)
{
    const uint32_t type = HashName(u"factory_engineer1");
    for (index = 0; index < map.npc.GetCount(); ++index)
        if (map.npc[index].type == type)
            return &map.npc[index];
    return nullptr;
}

// Builds the engineer from the record's type and interaction but places him at the given dummy
// point, not where the record had him. Null means that nothing was spawned.
CActor* SpawnEngineer(const C2NPCData& record, const C2DummyData& point)
{
    if (record.issoldier)
    {
        CSoldier* soldier = SpawnScriptSoldier(record.type, C2String(), point.position, point.orient,
                                               FindOrCreateScriptPlayer(false), false, -1, false);
        if (soldier != nullptr && !record.interaction.IsEmpty())
            soldier->SetInteraction(new CInteraction_Interaction(record.interaction));
        return soldier;
    }
    CEntityManager* entities = CMainCore::FindEntityManager();
    CUnitActor* actor = entities != nullptr ? entities->CreateUnitActor(record.type) : nullptr;
    if (actor == nullptr)
        return nullptr;
    // CreateUnitActor receives only the type, so name, position and direction are set by hand
    // here; the soldier branch passes its position and direction to the spawn call.
    if (actor->GetUnitProperties() != nullptr)
        actor->SetName(actor->GetUnitProperties()->name);
    actor->SetPosition(D3DXVECTOR3(point.position.x, point.position.y, 0.0f));
    actor->SetDirection(D3DXVECTOR3(point.orient.x, point.orient.y, 0.0f));
    if (!record.interaction.IsEmpty())
        actor->SetInteraction(new CInteraction_Interaction(record.interaction));
    return actor;
}

bool FixLairGenerator(SFixContext& c)
{
    CQuest* quest = c.Quest(u"Ch2_Start_the_Lair_Generator");
    if (quest == nullptr)
        return c.Fail(u"Quest does not exist!");
    if (quest->GetCurrentStage() < 25)
        return c.Fail(u"Unknown fix number!");
    if (!c.OnMap(u"terep_lair"))
        return c.Fail(u"Please return to the lair first");
    // Keeps a second run of the command from putting another engineer into the lair.
    if (FindUnitByName(C2String(u"Factory_engineer1")) != nullptr)
        return c.Fail(u"Engineer exists on this map");
    // Read anew from the map's cfg, so the record can be found even if the campaign's own copy of
    // the district no longer holds it. The record points into this local object, which must live
    // until the spawn is done.
    C2MapData fresh;
    if (!fresh.LoadFromCfg(GetBaseDirectory() + u"Cfg\\Map\\terep_gyarnegyed.cfg"))
        return c.Fail(u"Could not find map cfg");
    // This position belongs to the freshly loaded map. The later search in the campaign's district
    // overwrites it before RemoveAt uses it, since the two arrays may differ.
    int32_t index = -1;
    const C2NPCData* record = FindEngineerRecord(fresh, index);
    if (record == nullptr)
        return c.Fail(u"Could not find npc in cfg");
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    const C2DummyData* point =
        objects != nullptr ? objects->FindDummy(C2String(u"Enginier_Lair_location_dummy")) : nullptr;
    if (point == nullptr)
        return c.Fail(u"Could not find target position");
    if (SpawnEngineer(*record, *point) == nullptr)
        return c.Fail(u"Could not spawn engineer");
    // Only an engineer who now stands in the lair leaves the factory district:
    // taken away after a failed spawn, he would be gone for good.
    if (C2MapData* district = c.profile.GetMapDescription(C2String(u"terep_gyarnegyed"), true))
        if (FindEngineerRecord(*district, index) != nullptr)
            district->npc.RemoveAt(index);
    return c.Succeed(u"Engineer spawned");
}

bool FixHeadquarter(SFixContext& c)
{
    CQuest* quest = c.Quest(u"Ch3_Fulmigatis_headquarter");
    if (quest == nullptr)
        return c.Fail(u"Quest does not exist!");
    if (quest->GetCurrentStage() != 35)
        return c.Fail(u"Could not find any problems.");
    if (!c.OnMap(u"terep_tetok"))
        return c.Fail(u"Please go to the Gables map first!");
    // The cast gives null when no such unit is found or when it is not a soldier; both are taken
    // as dead. Only a living soldier of that name stops the repair.
    const auto* sweep = dynamic_cast<const CSoldier*>(FindUnitByName(C2String(u"Chimney_sweep")));
    if (sweep != nullptr && sweep->IsAlive())
        return c.Fail(u"Marquis still alive! Kill him!");
    // Raises the kill event by hand for a sweep who is already dead, naming him by the hash of his
    // type cast to the signed parameter. The quest itself decides what follows; no stage is set
    // here.
    quest->OnQuestEvent(kQuestEventSoldierKilled, static_cast<int32_t>(HashName(u"chimney_sweep")), 0);
    // The event is the repair: once it is delivered the fix has worked.
    return c.Succeed(u"Problem fixed!");
}
} // namespace questfixes

// The numbers are the ones the player types after FixQuest. Each repair reports through the shared
// context, so its messages land in the caller's output, after any text already there.
bool RunQuestFix(int32_t fix, CCharacterProfile& profile, C2String& output)
{
    using namespace questfixes;
    SFixContext context{profile, output};
    switch (fix)
    {
    case 1:
        return FixHiddenTreasure(context);
    case 2:
        return FixInkIsComing(context);
    case 3:
        return FixCave(context);
    case 4:
        return FixFindTheLair(context);
    case 5:
        return FixProtectTheLair(context);
    case 6:
        return FixKillTheBeast(context);
    case 7:
        return FixCaveBoss(context);
    case 8:
        return FixLairGenerator(context);
    case 9:
        return FixHeadquarter(context);
    // FixQuestCommand filters the range beforehand; this keeps any other caller from getting a
    // silent failure.
    default:
        output += u"Unknown fix number!";
        return false;
    }
}
