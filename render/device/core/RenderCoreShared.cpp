/*
 * Holds the one shared record, built on the first call.
 */
#include "render/device/core/RenderCoreShared.h"

S2RenderCoreShared& RenderShared()
{
    static S2RenderCoreShared shared;
    return shared;
}
