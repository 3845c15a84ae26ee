#pragma once
// The level file: terrain, weather, navigation net and level properties.
// The reader comes with the terrain subsystem; until then a level file gives
// no part, and the render core loads an empty level.
#include "foundation/C2String.h"

class C2Terrain;
class C2WeatherSystem;
class C2QuadNet;
class C2LevelPropertyContainer;

// Each out pointer receives a new object or null.
void LoadLevelFile(const C2String& path, C2Terrain*& terrain, C2WeatherSystem*& weather, C2QuadNet*& net,
                   C2LevelPropertyContainer*& properties);
