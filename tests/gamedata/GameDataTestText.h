#pragma once
// How the gamedata tests read texts and name keys back.
#include "foundation/C2String.h"
#include "foundation/HashName.h"

#include <cstdint>
#include <string>

// The text's units, each cut to a byte: the tests' texts are ASCII.
inline std::string Narrow(const C2String& s)
{
    std::string out;
    for (int32_t i = 0; i < s.GetLength(); ++i)
        out.push_back(static_cast<char>(s.GetAt(i)));
    return out;
}

// The key a name is found by whatever its case: the hash of its lower-cased copy.
inline uint32_t NameKey(const char16_t* name)
{
    return HashName(C2String(name).ToLower().GetBuffer());
}
