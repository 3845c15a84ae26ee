// The competitive modes' sample map: a small flat arena in the Cfg\Map\GameMode folder
// with the entrance a mode sends its players through and two respawn points
// 20 units apart, and the modes' map list naming it for deathmatch.
#include "tools/make_sample_map/SampleMap.h"

#include "foundation/C2CfgLoader.h"
#include "gamedata/map/C2MapData.h"
#include "platform/FileSystem.h"

namespace SampleMap
{
namespace
{
bool WriteArenaDescription(const C2String& dataFolder, std::string& errors)
{
    A2Array<C2String> lines;
    for (const char16_t* line : {
             u"# The arena: a bare square where players fight each other.",
             u"# Everybody enters at \"Entrance_from_fields\" (the modes' entrance) and is placed",
             u"# at one of the two \"Respawn\" points when the match runs and after a death.",
             u"terrainpath=Terrains\\arena\\arena.QZT",
             u"weathertype=none",
             u"localplayer=0",
             u"playercount=1",
             u"player[0].name=Fighters",
             u"dummycount=3",
             u"dummy[0].name=Entrance_from_fields",
             u"dummy[0].position=200;160",
             u"dummy[0].orient=0;1",
             u"dummy[1].name=Respawn",
             u"dummy[1].position=190;200",
             u"dummy[1].orient=1;0",
             u"dummy[2].name=Respawn",
             u"dummy[2].position=210;200",
             u"dummy[2].orient=-1;0",
         })
        lines.Add(C2String(line));
    const C2String path = dataFolder + u"Cfg\\Map\\GameMode\\" + kArenaName + u".cfg";
    if (!WriteKeyValueText(path, lines, errors))
        return false;
    C2MapData map;
    if (!map.LoadFromCfg(path) || map.dummy.GetCount() != 3 || map.player.GetCount() != 1)
    {
        errors += NarrowText(path) + ": the arena's description does not read back whole\n";
        platform::DeleteFile(ViewOf(path));
        return false;
    }
    return true;
}

// The map list the server creator reads: a section per map, its modes by name.
bool WriteModeMaps(const C2String& dataFolder, std::string& errors)
{
    C2CfgLoader::CSection arena;
    arena.m_name = kArenaName;
    arena.m_bKeepOrder = true;
    arena.AddLine(C2String(u"GameMode=deathmatch"));
    A2Array<C2CfgLoader::CSection> sections;
    sections.Add(arena);
    return WriteSectionText(dataFolder + u"Cfg\\Map\\GameMode\\GameMode.cfg", sections, errors);
}
} // namespace

bool WriteArena(const C2String& dataFolder, std::string& errors)
{
    bool ok = WriteArenaDescription(dataFolder, errors);
    ok = WriteModeMaps(dataFolder, errors) && ok;
    return ok;
}
} // namespace SampleMap
