#pragma once
// A debug text log: nothing in the program writes to it.
#include <cstdint>

// Keeps the path, empties the file; 0, or the error code of a failed open.
int32_t OpenDebugLog(const char16_t* path);
// Appends the text narrowed and a line feed; 0, or the error code of a failed open.
int32_t AppendDebugLog(const char16_t* text);
