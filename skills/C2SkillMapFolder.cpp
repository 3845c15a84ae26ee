#include "foundation/HashName.h"
#include "skills/C2SkillMap.h"

C2Skill* C2SkillMap::ReadObject(const A2Map<C2String, C2String>& /*map*/, const C2String& name)
{
    // The name is the file's, not a key of it.
    auto* skill = new C2Skill();
    skill->name = name.ToLower();
    skill->id = HashName(skill->name.GetBuffer());
    return skill;
}

void C2SkillMap::WriteObject(A2Array<C2String>& /*lines*/, const C2Skill& /*skill*/)
{
    // No skill-level key is read yet, so there is none to write.
}
