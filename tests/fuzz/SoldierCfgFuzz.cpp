// A unit property file read from memory, in game and raw reading, written back
// as lines and read again.
#include "foundation/C2CfgLoader.h"
#include "foundation/C2ConstArray.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "gamedata/units/UnitPropertiesFile.h"

#include <cstddef>
#include <cstdint>

namespace
{

// Parses the input once into a key/value map, then reads properties from it, writes them as lines,
// splits those lines back into a map and reads again, first with raw off and then with raw on. The
// two results are not compared, so only a fault inside the called code stops a run.
void Free(CUnitSoldierHeroProperties& set)
{
    delete set.unit;
    delete set.soldier;
    delete set.hero;
    delete set.critter;
    set = CUnitSoldierHeroProperties();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The comma expression makes the registration run once per process, on the first input and
    // before any parsing.
    static const bool registered = (C2ConstArray::RegisterGameConstants(), true);
    (void)registered;
    A2Map<C2String, C2String> map;
    ParseKeyValueText(data, size, map);
    for (bool raw : {false, true})
    {
        CUnitSoldierHeroProperties set;
        ReadUnitProperties(map, set, u"Fuzz_Unit", raw);
        A2Array<C2String> lines;
        WriteUnitProperties(set, lines);
        A2Map<C2String, C2String> again;
        for (const C2String& line : lines)
        {
            // Only a line with at least one character before its '=' goes into the map.
            const int32_t eq = line.Find(u'=');
            if (eq > 0)
                again.Set(line.Left(eq), line.Mid(eq + 1));
        }
        CUnitSoldierHeroProperties back;
        ReadUnitProperties(again, back, u"Fuzz_Unit", raw);
        Free(back);
        Free(set);
    }
    return 0;
}
