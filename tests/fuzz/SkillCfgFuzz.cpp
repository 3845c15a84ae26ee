// A skill file read from memory, written back as lines and read again; each
// action it holds is also written with its own keys and read back.
#include "foundation/C2CfgLoader.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillAction.h"
#include "skills/C2SkillMap.h"
#include "skills/SkillFileKeys.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    A2Map<C2String, C2String> map;
    ParseKeyValueText(data, size, map);
    C2SkillMap skills{C2String()};
    std::unique_ptr<C2Skill> skill(skills.ReadObject(map, u"Fuzz Skill"));
    A2Array<C2String> lines;
    skills.WriteObject(lines, *skill);
    std::unique_ptr<C2Skill> back(skills.ReadObject(skillfile::KeyMapFromLines(lines), u"Fuzz Skill"));

    for (const CSkillActionData& data : skill->actions)
    {
        A2Array<C2String> actionLines;
        skills.WriteAction(actionLines, u"action[0].", *data.action);
        std::unique_ptr<C2SkillAction> again(C2SkillMap::ReadAction(skillfile::KeyMapFromLines(actionLines), u"action[0]."));
        std::unique_ptr<C2SkillAction> clone(data.action->Clone());
        clone->SetLevelValueIfSet(data.levelValues.GetCount() > 0 ? data.levelValues[0] : 0.0f);
    }
    return 0;
}
