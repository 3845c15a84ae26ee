#include "platform/Beep.h"

namespace platform
{
void Beep(uint32_t /*frequency*/, uint32_t /*durationMs*/)
{
}
} // namespace platform
