#pragma once

#include "foundation/C2String.h"

#include <cstdint>
#include <vector>

// The whole body of a game file, from disk or, when missing there, from its folder's package. False
// when the file cannot be opened or is empty; out then holds no bytes.
bool ReadFileBytes(const C2String& path, std::vector<uint8_t>& out);
