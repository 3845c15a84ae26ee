#pragma once
// The readers of the skill file's records that other registries share: skill
// actions and conditions, each a group of keys under a prefix ("" or a text
// ending in ".").
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamedata/units/CStaticHashedObjectMap.h"
#include "skills/C2Skill.h"

class C2SkillAction;
struct SCondition;

// The skill definitions, one per "*.cfg" file of the skill folder, keyed by
// the hash of the lower-cased file name.
class C2SkillMap : public CStaticHashedObjectMap<C2Skill>
{
public:
    explicit C2SkillMap(const C2String& folder_) : CStaticHashedObjectMap<C2Skill>(folder_) {}

    C2Skill* ReadObject(const A2Map<C2String, C2String>& map, const C2String& name) override;
    void WriteObject(A2Array<C2String>& lines, const C2Skill& skill) override;

    // A new action of the kind named by prefix + "actiontype", or null for a
    // missing or unknown kind, "none" and "unknown". The caller owns it.
    static C2SkillAction* ReadAction(const A2Map<C2String, C2String>& map, const C2String& prefix);
    static void ReadCommonActionKeys(const A2Map<C2String, C2String>& map, const C2String& prefix,
                                     C2SkillAction& action);
    // Fills the condition from prefix + "conditiontype" and prefix + "value".
    static void ReadCondition(const A2Map<C2String, C2String>& map, const C2String& prefix, SCondition& condition);
};
