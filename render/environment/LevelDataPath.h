#pragma once
// The folder the level files are read from, set by the level-file code.
#include "foundation/C2String.h"

C2String& GetLevelDataBasePath();
