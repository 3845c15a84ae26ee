#pragma once
// How the enchantment registry reads the skill actions and conditions of its
// file. Game data sits below the skill system and includes none of it, so the
// skill system implements this reader and the caller of Load hands it in.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

class C2SkillAction;
struct SCondition;

// Frees an action the reader made. A plain function, not a call on the
// reader, so that a definition can keep it for as long as it keeps actions.
using SkillActionDeleter = void (*)(C2SkillAction* action);

class ISkillRecordReader
{
public:
    virtual ~ISkillRecordReader() = default;

    // A new action of the kind named by prefix + "actiontype", or null when
    // the kind has none; freed with GetActionDeleter().
    virtual C2SkillAction* ReadAction(const A2Map<C2String, C2String>& map, const C2String& prefix) const = 0;
    // Fills the condition from prefix + "conditiontype" and prefix + "value".
    virtual void ReadCondition(const A2Map<C2String, C2String>& map, const C2String& prefix,
                               SCondition& condition) const = 0;
    virtual SkillActionDeleter GetActionDeleter() const = 0;
};
