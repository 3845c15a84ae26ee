/*
 * Keeps one unlocked boolean that the setter overwrites and the getter reads.
 */
#include "render/models/ModelDrawFlag.h"

namespace
{
bool g_bModelDrawFlag = false;
} // namespace

bool GetModelDrawFlag()
{
    return g_bModelDrawFlag;
}

void SetModelDrawFlag(bool value)
{
    g_bModelDrawFlag = value;
}
