// The lair scenario's map: a square yard in the Cfg\Map\Scenario folder,
// which the main menu lists and its Scenario button starts. The lair upkeep
// runs on it, and its siege waves of reed stalkers come out at the yard's far
// corner, on a way that leads to the hearth where the heroes enter.
#include "tools/make_sample_map/SampleMap.h"

#include "gamedata/map/C2MapData.h"
#include "platform/FileSystem.h"

namespace SampleMap
{
namespace
{
bool WriteScenarioDescription(const C2String& dataFolder, std::string& errors)
{
    A2Array<C2String> lines;
    for (const char16_t* line : {
             u"# The lair scenario: the wayfarers hold the hearth of their lair while",
             u"# reed stalkers come in waves at the yard's far end. Between two waves the",
             u"# siege window counts down; its button calls the next wave at once.",
             u"terrainpath=Terrains\\scenario_lair\\scenario_lair.QZT",
             u"weathertype=none",
             u"music=terep_day",
             u"townportaldisabled=1",
             u"scripts=battle_scenario_lair",
             u"localplayer=0",
             u"playercount=1",
             u"player[0].name=Wayfarers",
             u"dummycount=1",
             u"dummy[0].name=start",
             u"dummy[0].position=200;200",
             u"dummy[0].orient=1;1",
             // The lair's grid of 50-unit cells over the yard. Siege monsters walk by the lair's
             // path-finding boxes: one box over the whole open yard, with one point in it.
             u"trapnetSegmentWidth=50",
             u"trapnetTopLeft=0;0",
             u"trapnetBottomRight=800;800",
             u"PathfindingAABBCount=1",
             u"AABB[0].TopLeft=0;0",
             u"AABB[0].BottomRight=16;16",
             u"PathfindingPointCount=1",
             u"PathfindingPoint[0]=8;8",
             // The way runs from the yard's far corner to the hearth: a stalker that walks it to
             // the end has escaped.
             u"SiegeWayCount=1",
             u"SiegeWay[0].PointCount=3",
             u"SiegeWay[0].Point[0].position=700;700",
             u"SiegeWay[0].Point[1].position=520;380",
             u"SiegeWay[0].Point[2].position=240;240",
             u"SiegeWaveCount=2",
             u"SiegeWave[0].GroupCount=1",
             u"SiegeWave[0].Group[0].SoldierTypeCount=1",
             u"SiegeWave[0].Group[0].Soldier[0].soldiertype=Reed_Stalker",
             u"SiegeWave[0].Group[0].Soldier[0].count=2",
             u"SiegeWave[0].Group[0].WayIndex=0",
             u"SiegeWave[0].Group[0].TimeBetweenSpawnSec=2",
             u"SiegeWave[0].Group[0].SpawnTimeAfterWaveMSec=0",
             u"SiegeWave[1].GroupCount=2",
             u"SiegeWave[1].Group[0].SoldierTypeCount=1",
             u"SiegeWave[1].Group[0].Soldier[0].soldiertype=Reed_Stalker",
             u"SiegeWave[1].Group[0].Soldier[0].count=2",
             u"SiegeWave[1].Group[0].WayIndex=0",
             u"SiegeWave[1].Group[0].TimeBetweenSpawnSec=2",
             u"SiegeWave[1].Group[0].SpawnTimeAfterWaveMSec=0",
             u"SiegeWave[1].Group[1].SoldierTypeCount=1",
             u"SiegeWave[1].Group[1].Soldier[0].soldiertype=Reed_Stalker",
             u"SiegeWave[1].Group[1].Soldier[0].count=2",
             u"SiegeWave[1].Group[1].WayIndex=0",
             u"SiegeWave[1].Group[1].TimeBetweenSpawnSec=2",
             u"SiegeWave[1].Group[1].SpawnTimeAfterWaveMSec=15000",
         })
        lines.Add(C2String(line));
    const C2String path = dataFolder + u"Cfg\\Map\\Scenario\\" + kScenarioName + u".cfg";
    if (!WriteKeyValueText(path, lines, errors))
        return false;
    C2MapData map;
    if (!map.LoadFromCfg(path) || map.dummy.GetCount() != 1 || map.player.GetCount() != 1 ||
        map.scripts.GetCount() != 1 || map.AABB.GetCount() != 1 || map.PathfindingPoint.GetCount() != 1 ||
        map.SiegeWay.GetCount() != 1 || map.SiegeWay[0].GetCount() != 3 || map.SiegeWave.GetCount() != 2 ||
        map.SiegeWave[0].GetCount() != 1 || map.SiegeWave[1].GetCount() != 2)
    {
        errors += NarrowText(path) + ": the scenario's description does not read back whole\n";
        platform::DeleteFile(ViewOf(path));
        return false;
    }
    return true;
}
} // namespace

bool WriteScenario(const C2String& dataFolder, std::string& errors)
{
    return WriteScenarioDescription(dataFolder, errors);
}
} // namespace SampleMap
