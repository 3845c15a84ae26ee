/*
 * Forwards both reads to the static readers of C2SkillMap, so skills and enchantments share one
 * format, and hands out a plain function with which the holder of an action can free it.
 */
#include "skills/C2SkillRecordReader.h"

#include "skills/C2SkillAction.h"
#include "skills/C2SkillMap.h"

namespace
{

void DeleteAction(C2SkillAction* action)
{
    delete action;
}

} // namespace

C2SkillAction* C2SkillRecordReader::ReadAction(const A2Map<C2String, C2String>& map, const C2String& prefix) const
{
    return C2SkillMap::ReadAction(map, prefix);
}

void C2SkillRecordReader::ReadCondition(const A2Map<C2String, C2String>& map, const C2String& prefix,
                                        SCondition& condition) const
{
    C2SkillMap::ReadCondition(map, prefix, condition);
}

SkillActionDeleter C2SkillRecordReader::GetActionDeleter() const
{
    return &DeleteAction;
}
