// The sample map's texts: its description, the hero's castable skill and
// basic attack, the map's quest folder and the ferryman's conversation.
#include "tools/make_sample_map/SampleMap.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "gamedata/map/C2MapData.h"
#include "platform/FileSystem.h"
#include "quests/CConversation.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/actions/AttackActions.h"

#include <initializer_list>

namespace SampleMap
{
namespace
{
A2Array<C2String> Lines(std::initializer_list<const char16_t*> lines)
{
    A2Array<C2String> out;
    for (const char16_t* line : lines)
        out.Add(C2String(line));
    return out;
}

// Writes Cfg\Skills\<name>.cfg and reads it back through the skill registry:
// a file that does not read back as the skill it is meant to be (the check,
// `what` in the error) is deleted again.
bool WriteSkillFile(const C2String& dataFolder, const char16_t* name, const A2Array<C2String>& lines,
                    bool (*readsBack)(const C2Skill&), const char* what, std::string& errors)
{
    const C2String folder = dataFolder + u"Cfg\\Skills";
    const C2String path = folder + u"\\" + name + u".cfg";
    if (!WriteKeyValueText(path, lines, errors))
        return false;
    C2SkillMap skills(folder);
    skills.Load();
    const C2Skill* skill = skills.Find(HashName(name));
    if (skill == nullptr || !readsBack(*skill))
    {
        errors += "the skill " + NarrowText(C2String(name)) + " does not read back as " + what + "\n";
        platform::DeleteFile(ViewOf(path));
        return false;
    }
    return true;
}

// Everything stands inside the 1200 x 1200 walkable square of the level file.
bool WriteDescription(const C2String& dataFolder, std::string& errors)
{
    const A2Array<C2String> lines = Lines({
        u"# Terep: a clearing at the edge of the reed marsh where a new journey starts.",
        u"# The hero enters at \"start\"; two reed stalkers guard the wayfarer's chest",
        u"# and a pedlar sells a few things by the road to the marsh gate. A ferryman",
        u"# waits by the water: he talks first, then offers his talk and his wares.",
        u"terrainpath=Terrains\\terep\\terep.QZT",
        u"weathertype=none",
        // Its own track, "Sounds\Music\terep_day.ogg", which the art tool writes.
        u"music=terep_day",
        u"localplayer=0",
        u"playercount=2",
        u"player[0].name=Wayfarers",
        // An enemy entry v names the record v + 1 places on: -1 the first.
        u"player[0].enemycount=1",
        u"player[0].enemy[0]=0",
        u"player[1].name=Reed_Stalkers",
        u"player[1].aigangcount=1",
        u"player[1].aigang[0].name=stalker_pair",
        u"player[1].soldiercount=2",
        u"player[1].soldier[0].name=stalker_left",
        u"player[1].soldier[0].type=Reed_Stalker",
        u"player[1].soldier[0].position.x=800",
        u"player[1].soldier[0].position.y=760",
        u"player[1].soldier[0].orient.x=-1",
        u"player[1].soldier[0].orient.y=0",
        u"player[1].soldier[0].aigangindex=0",
        u"player[1].soldier[1].name=stalker_right",
        u"player[1].soldier[1].type=Reed_Stalker",
        u"player[1].soldier[1].position.x=860",
        u"player[1].soldier[1].position.y=800",
        u"player[1].soldier[1].orient.x=-1",
        u"player[1].soldier[1].orient.y=0",
        u"player[1].soldier[1].aigangindex=0",
        u"player[1].enemycount=1",
        u"player[1].enemy[0]=-1",
        u"npccount=2",
        u"npc[0].type=Terep_Pedlar",
        u"npc[0].position=300;520",
        u"npc[0].orient=1;0",
        u"npc[0].interactioncount=1",
        u"npc[0].interaction[0].type=shop",
        u"npc[0].interaction[0].param=specific(healing_draught);specific(wayfarer_charm);level=1",
        u"npc[1].type=Terep_Ferryman",
        u"npc[1].position=120;400",
        u"npc[1].orient=1;0",
        u"npc[1].interactioncount=2",
        u"npc[1].interaction[0].type=talk",
        u"npc[1].interaction[0].param=terep_ferryman",
        u"npc[1].interaction[1].type=shop",
        u"npc[1].interaction[1].param=specific(healing_draught);level=1",
        u"objecttypecount=1",
        u"objecttype[0].model=Wayfarer_Chest",
        u"objecttype[0].instancecount=1",
        u"objecttype[0].instance[0].position=520;260",
        u"objecttype[0].instance[0].orient=0;1",
        u"objecttype[0].instance[0].loot=terep_chest",
        u"objecttype[0].instance[0].level=1",
        u"triggercount=1",
        u"trigger[0].name=stalker_ground",
        u"trigger[0].onenterscriptid=trigger_add_story_data",
        u"trigger[0].onenterscriptparam=terep_stalkers_seen",
        u"trigger[0].points=600;600;700;600;700;700;600;700",
        u"entrancecount=1",
        u"entrance[0].instanceid=marsh_road",
        u"entrance[0].target=ReedMarsh;start",
        u"entrance[0].interactposition=1100;200",
        u"dummycount=1",
        u"dummy[0].name=start",
        u"dummy[0].position=200;200",
        u"dummy[0].orient=1;0",
    });
    const C2String path = dataFolder + u"Cfg\\Map\\" + kMapName + u".cfg";
    if (!WriteKeyValueText(path, lines, errors))
        return false;
    C2MapData map;
    if (!map.LoadFromCfg(path) || map.dummy.GetCount() != 1 || map.player.GetCount() != 2 ||
        map.player[1].soldier.GetCount() != 2 || map.npc.GetCount() != 2 || map.object.GetCount() != 1 ||
        map.trigger.GetCount() != 1 || map.entrance.GetCount() != 1 || map.npc[0].interaction.GetCount() != 1 ||
        map.npc[1].interaction.GetCount() != 2)
    {
        errors += NarrowText(path) + ": the map description does not read back whole\n";
        platform::DeleteFile(ViewOf(path));
        return false;
    }
    return true;
}

// The hero's healing prayer, in the second extra skill slot of a new hero: a
// self-cast with a mana cost and a cooldown; its light rises around the
// caster for two seconds.
bool WriteSkill(const C2String& dataFolder, std::string& errors)
{
    const A2Array<C2String> lines = Lines({
        u"# A short prayer that closes the caster's wounds.",
        u"activationtype=active",
        u"category=buff",
        u"positive=1",
        u"casttargetcount=1",
        u"casttarget[0].casttarget=caster",
        u"manacosts=12,4",
        u"cooldowns=8",
        u"actioncount=2",
        u"action[0].actiontype=heal",
        u"action[0].actiontarget=cast_target",
        u"action[0].levelvalues=40,15",
        u"action[1].actiontype=effect",
        u"action[1].actiontarget=cast_target",
        u"action[1].filename=Wayfarer\\prayer_light.QZE",
        u"action[1].linktype=position",
        u"action[1].detachtime=2",
        u"action[1].fadeouttime=500",
    });
    // The skill registry reads it as a castable skill with its cost.
    return WriteSkillFile(
        dataFolder, u"buff__arcanehealing", lines,
        [](const C2Skill& skill) { return skill.GetManaCost(0) == 12 && skill.actions.GetCount() == 2; },
        "a castable skill", errors);
}

// The aura a new warden wears in the first extra skill slot: worn, it adds a
// share to the wearer's damage. The skills window shows it there by its icon.
bool WriteAuraSkill(const C2String& dataFolder, std::string& errors)
{
    const A2Array<C2String> lines = Lines({
        u"# The warden's first aura: while it is worn, the warden's blows land harder.",
        u"activationtype=passive",
        u"category=aura",
        u"positive=1",
        u"casttargetcount=1",
        u"casttarget[0].casttarget=caster",
        u"actioncount=1",
        u"action[0].actiontype=modifier",
        u"action[0].actiontarget=cast_target",
        u"action[0].mod.prioritygroup=bonus_percent",
        u"action[0].mod.property=damage",
        u"action[0].mod.value=5",
        u"action[0].levelvalues=5,2",
    });
    return WriteSkillFile(
        dataFolder, u"aura__rampage", lines,
        [](const C2Skill& skill) { return skill.category == SKILL_CATEGORY_AURA && skill.actions.GetCount() == 1; },
        "an aura", errors);
}

// The warden's basic attack, the first melee skill of the class's tree: the
// hero's every swing carries it. The arc sweeps from the caster toward its
// target (placed at the target, the target itself would lie on the arc's
// tip and fall outside it), and the strike is the wielder's weapon damage as
// physical damage (an attack without a damage type adds nothing).
bool WriteAttackSkill(const C2String& dataFolder, std::string& errors)
{
    const A2Array<C2String> lines = Lines({
        u"# A sweeping blow of the warden's blade.",
        u"activationtype=active",
        u"category=melee",
        u"useasattack=1",
        u"casttargetcount=1",
        u"casttarget[0].casttarget=soldier",
        u"casttarget[0].targetsoldierside=enemy",
        u"castrange=40",
        u"area.areatype=arc",
        u"area.radius=60",
        u"area.angle=120",
        u"area.caster=0",
        u"areatarget=caster",
        u"cooldowns=1.5",
        u"manacosts=0",
        u"prepareanimationtype=Attack_Right",
        u"prepareanimplaymode=once",
        u"actioncount=1",
        u"action[0].actiontype=attack",
        u"action[0].actiontarget=cast_target",
        u"action[0].damagetype=physical",
        u"action[0].damagebonus=0.1",
        u"action[0].levelvalues=0.1,0.05",
    });
    return WriteSkillFile(
        dataFolder, u"cleave", lines,
        [](const C2Skill& skill) {
            const auto* strike =
                skill.actions.GetCount() == 1 ? dynamic_cast<const CAttackAction*>(skill.actions[0].action) : nullptr;
            return strike != nullptr && skill.useAsAttack && skill.areaTarget == AREA_TARGET_CASTER &&
                   strike->damageType == DAMAGE_TYPE_PHYSICAL;
        },
        "a weapon strike", errors);
}

C2CfgLoader::CSection Section(const char16_t* name, std::initializer_list<const char16_t*> lines)
{
    C2CfgLoader::CSection section;
    section.m_name = name;
    section.m_bKeepOrder = true;
    for (const char16_t* line : lines)
        section.AddLine(C2String(line));
    return section;
}

// The campaign's quest file: one quest that asks for the two stalkers. The
// campaign reads the quest folder itself (a subfolder is a scenario's), so
// the sample map's quest lies there for the journal of a campaign game.
bool WriteCampaignQuests(const C2String& dataFolder, std::string& errors)
{
    C2CfgLoader::CSection quest = Section(u"Terep_Stalkers", {u"Level=1", u"MainQuest=1", u"Rewards=Gold(20)"});
    quest.m_children.Add(Section(u"Task", {u"TaskID=clear_stalkers"}));
    quest.m_children.Add(
        Section(u"Stage10", {u"State=active", u"Mark=target,terep,stalker_pair,squad,clear_stalkers"}));
    quest.m_children.Add(Section(u"Stage20", {u"State=completed"}));
    quest.m_children.Add(Section(u"OnMapChanged:terep", {u"SetStage=10"}));
    quest.m_children.Add(Section(u"OnSoldierGroupKilled:stalker_pair", {u"SetStage=20"}));
    A2Array<C2CfgLoader::CSection> sections;
    sections.Add(quest);
    return WriteSectionText(dataFolder + u"Cfg\\Quests\\terep.cfg", sections, errors);
}
// The ferryman's conversation: his greeting, the hero's two answers and his
// reply to the first. Node 0 is the root the conversation starts from.
bool WriteConversation(const C2String& dataFolder, std::string& errors)
{
    const A2Array<C2String> lines = Lines({
        u"# The ferryman of the marsh road: a greeting and two answers.",
        u"Version=2",
        u"NodeCount=5",
        u"Option[0].Owner=PC",
        u"Option[0].ChildCount=1",
        u"Option[0].Child[0]=1",
        u"Option[1].Owner=NPC - Conversation Owner",
        u"Option[1].Text=Terep.Ferryman.Greeting",
        u"Option[1].ChildCount=2",
        u"Option[1].Child[0]=2",
        u"Option[1].Child[1]=3",
        u"Option[2].Owner=PC",
        u"Option[2].Text=Terep.Ferryman.AskTheWay",
        u"Option[2].ChildCount=1",
        u"Option[2].Child[0]=4",
        u"Option[3].Owner=PC",
        u"Option[3].Text=Terep.Ferryman.Farewell",
        u"Option[4].Owner=NPC - Conversation Owner",
        u"Option[4].Text=Terep.Ferryman.TheWay",
    });
    const C2String path = dataFolder + u"Cfg\\Conversation\\terep_ferryman.cfg";
    if (!WriteKeyValueText(path, lines, errors))
        return false;
    CConversation conversation(path, true);
    const CConversationNode* greeting = conversation.GetNode(1);
    if (conversation.GetNodeCount() != 5 || greeting == nullptr || greeting->GetChildren().GetCount() != 2)
    {
        errors += NarrowText(path) + ": the conversation does not read back with its two answers\n";
        platform::DeleteFile(ViewOf(path));
        return false;
    }
    return true;
}
} // namespace

bool WriteTexts(const C2String& dataFolder, std::string& errors)
{
    bool ok = WriteDescription(dataFolder, errors);
    ok = WriteSkill(dataFolder, errors) && ok;
    ok = WriteAttackSkill(dataFolder, errors) && ok;
    ok = WriteAuraSkill(dataFolder, errors) && ok;
    ok = WriteCampaignQuests(dataFolder, errors) && ok;
    ok = WriteConversation(dataFolder, errors) && ok;
    return ok;
}
} // namespace SampleMap
