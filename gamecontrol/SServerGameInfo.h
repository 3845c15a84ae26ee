#pragma once
// The transport's side of this contract lives with the transport.
#include "net/SServerGameInfo.h"
