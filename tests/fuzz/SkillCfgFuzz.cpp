// A skill file read from memory, written back as lines and read again; each
// action it holds is also written with its own keys and read back. Record
// counts are cut to kSkillCfgMaxRecords before the first read: a list of
// thousands of records (the reader's own limit, checked by its unit tests)
// repeats the same empty record and made every such input take a second.
#include "foundation/C2CfgLoader.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillAction.h"
#include "skills/C2SkillMap.h"
#include "skills/SkillFileKeys.h"
#include "platform/TextNumbers.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace
{
// The corpus gives keys to records 0-63 (a few odd ones aside).
constexpr int32_t kSkillCfgMaxRecords = 64;

// The keys the reader takes as record counts ("conditioncount" ends
// "preconditioncount" too): the whole key or the part after
// a record's prefix.
bool SkillCfgIsRecordCount(const C2String& key)
{
    const std::u16string_view text = ViewOf(key);
    for (const std::u16string_view name : {u"actioncount", u"casttargetcount", u"conditioncount"})
    {
        if (text.ends_with(name))
            return true;
    }
    return false;
}

void SkillCfgCapRecordCounts(A2Map<C2String, C2String>& map)
{
    for (auto& [key, value] : map)
    {
        if (SkillCfgIsRecordCount(key) && platform::ParseLong(UnitsOf(value)) > kSkillCfgMaxRecords)
            value = C2String::FromFormat(u"%d", kSkillCfgMaxRecords);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    A2Map<C2String, C2String> map;
    ParseKeyValueText(data, size, map);
    SkillCfgCapRecordCounts(map);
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
