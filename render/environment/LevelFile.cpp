#include "render/environment/LevelFile.h"

void LoadLevelFile(const C2String&, C2Terrain*& terrain, C2WeatherSystem*& weather, C2QuadNet*& net,
                   C2LevelPropertyContainer*& properties)
{
    terrain = nullptr;
    weather = nullptr;
    net = nullptr;
    properties = nullptr;
}
