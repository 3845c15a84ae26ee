// A skill file read from memory, written back as lines and read again.
#include "foundation/C2CfgLoader.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"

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
    A2Map<C2String, C2String> again;
    for (const C2String& line : lines)
    {
        const int32_t eq = line.Find(u'=');
        if (eq > 0)
            again.Set(line.Left(eq), line.Mid(eq + 1));
    }
    std::unique_ptr<C2Skill> back(skills.ReadObject(again, u"Fuzz Skill"));
    return 0;
}
