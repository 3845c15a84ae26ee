// Every test program starts with the online layer absent: a test never reaches
// a service of the machine it runs on (nor starts one). Tests of the layer
// select the local back-end with folders of their own.
#include "platform/OnlineBackend.h"

namespace
{
const bool kOnlineAbsent = [] {
    platform::SelectOnlineBackend(platform::OnlineBackendKind::Absent);
    return true;
}();
} // namespace
