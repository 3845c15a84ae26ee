#pragma once
// The skill system's side of the enchantment registry's reader: the actions
// and conditions as C2SkillMap reads them.
#include "gamedata/registries/ISkillRecordReader.h"

class C2SkillRecordReader : public ISkillRecordReader
{
public:
    C2SkillAction* ReadAction(const A2Map<C2String, C2String>& map, const C2String& prefix) const override;
    void ReadCondition(const A2Map<C2String, C2String>& map, const C2String& prefix,
                       SCondition& condition) const override;
    // Deletes through the action's virtual destructor.
    SkillActionDeleter GetActionDeleter() const override;
};
