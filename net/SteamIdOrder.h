#pragma once
// Maps keyed by Steam id iterate in ascending order of the 64-bit id.
#include "foundation/A2Map.h"
#include "platform/SteamApi.h"

struct SSteamIdLess
{
    bool operator()(const CSteamID& a, const CSteamID& b) const { return a.ConvertToUint64() < b.ConvertToUint64(); }
};

template <> struct A2MapLess<CSteamID>
{
    using type = SSteamIdLess;
};
