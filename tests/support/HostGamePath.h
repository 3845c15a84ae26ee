#pragma once
// A host path written as the game writes paths, backslashes after the leading
// "/": how tests and benches hand the game a real folder or file.
#include "foundation/C2String.h"

#include <string>

inline C2String HostGamePath(const std::string& host)
{
    C2String out;
    for (char c : host)
        out.AppendChar(c == '/' && out.GetLength() > 0 ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
}
