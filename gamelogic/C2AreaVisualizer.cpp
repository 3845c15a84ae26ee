#include "gamelogic/C2AreaVisualizer.h"

void ClearTerrainTypeNameTable()
{
    // The terrain-type name table joins with the area meshes; nothing is built yet.
}
