/*
 * Keeps one process-wide path, built on first use and returned by writable reference.
 */
#include "render/environment/LevelDataPath.h"

C2String& GetLevelDataBasePath()
{
    static C2String s_path;
    return s_path;
}
