// Configuration text of all three forms, read from memory: sectioned files with and without kept
// order, key/value files and line lists; then the sections are written back into lines.
#include "foundation/C2CfgLoader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (bool keepOrder : {false, true})
    {
        A2Array<C2CfgLoader::CSection> sections;
        C2CfgLoader::ParseSections(data, size, sections, keepOrder);
        A2Array<C2String> lines;
        for (const C2CfgLoader::CSection& section : sections)
        {
            section.Save(lines, 0);
            A2Map<C2String, C2String> flat;
            section.ToKeyValueMap(flat);
            float x = 0, y = 0;
            for (const auto& entry : section.m_keys)
                section.GetVector2(entry.first, x, y);
        }
    }
    A2Map<C2String, C2String> map;
    ParseKeyValueText(data, size, map);
    A2Array<C2String> lines;
    ParseTextLines(data, size, lines);
    return 0;
}
