#pragma once
// The skill definitions, one per "*.cfg" file of the skill folder, keyed by
// the hash of the lower-cased file name, and the readers and writers of the
// records that nest in skill files: actions, areas, conditions and modifiers,
// each a group of keys under a prefix ("" or a text ending in ".").
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamedata/units/CStaticHashedObjectMap.h"
#include "skills/C2Skill.h"

class C2Modifier;
class C2SkillAction;
class CSkillArea;
struct SCondition;

// A new action of the kind with its class's defaults; null for "none",
// "unknown" and values without a kind. The caller owns it.
C2SkillAction* CreateSkillAction(EActionType type);

class C2SkillMap : public CStaticHashedObjectMap<C2Skill>
{
public:
    explicit C2SkillMap(const C2String& folder_) : CStaticHashedObjectMap<C2Skill>(folder_) {}

    // Never null; the name is the file's, in any case.
    C2Skill* ReadObject(const A2Map<C2String, C2String>& map, const C2String& name) override;
    // The skill-level lines; level tables, AI keys, powerups and actions are not written.
    void WriteObject(A2Array<C2String>& lines, const C2Skill& skill) override;
    // Links every mastery tier into its base skill's upgrade list.
    void OnLoaded() override;

    // A new skill under the name (already lower case), copied from the
    // template when there is one; null for an empty name or a taken id.
    C2Skill* CreateSkill(const C2String& name, const C2Skill* skillTemplate);
    C2Skill* CreateSkillByName(const C2String& name, const C2Skill* skillTemplate);

    // A new action of the kind named by prefix + "actiontype", or null for a
    // missing or unknown kind, "none" and "unknown". The caller owns it.
    static C2SkillAction* ReadAction(const A2Map<C2String, C2String>& map, const C2String& prefix);
    static void ReadCommonActionKeys(const A2Map<C2String, C2String>& map, const C2String& prefix,
                                     C2SkillAction& action);
    // A new area of the type named by prefix + "areatype", or null without one.
    static CSkillArea* ReadArea(const A2Map<C2String, C2String>& map, const C2String& prefix);
    static void ReadAreaKeys(const A2Map<C2String, C2String>& map, const C2String& prefix, CSkillArea& area);
    // Fills the condition from prefix + "conditiontype" and prefix + "value".
    static void ReadCondition(const A2Map<C2String, C2String>& map, const C2String& prefix, SCondition& condition);
    static void ReadModifier(const A2Map<C2String, C2String>& map, const C2String& prefix, C2Modifier& modifier);

    // "actiontype", the common keys and the own keys of the action's kind.
    void WriteAction(A2Array<C2String>& lines, const C2String& prefix, const C2SkillAction& action) const;
    void WriteCommonActionKeys(A2Array<C2String>& lines, const C2String& prefix, const C2SkillAction& action) const;
    // Nothing for a null area.
    void WriteArea(A2Array<C2String>& lines, const C2String& prefix, const CSkillArea* area) const;
    void WriteAreaKeys(A2Array<C2String>& lines, const C2String& prefix, const CSkillArea& area) const;
    void WriteCondition(A2Array<C2String>& lines, const C2String& prefix, const SCondition& condition) const;
    // The "value" text of a condition; empty when the value has no text of its type.
    C2String ConditionValueText(const SCondition& condition) const;
    void WriteModifier(A2Array<C2String>& lines, const C2String& prefix, const C2Modifier& modifier) const;
};
