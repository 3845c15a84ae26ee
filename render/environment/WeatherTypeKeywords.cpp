/*
 * Translates between weather type names and their numbers through a map filled on the first
 * lookup, and again on the first lookup after a clear.
 */
#include "render/environment/WeatherTypeKeywords.h"

#include "foundation/A2Map.h"

namespace
{
// The position is the type's number, so the order must match E2WeatherType. Names must be lower
// case, because lookups lower the key first.
constexpr const char16_t* kNames[WEATHER_TYPE_COUNT] = {
    u"default", u"clear",     u"dusk",  u"night",     u"rainy",     u"foggy",      u"windy",
    u"snowy",   u"special_1", u"storm", u"special_3", u"special_4", u"dreadstorm",
};

A2Map<C2String, int32_t>& Table()
{
    static A2Map<C2String, int32_t> table;
    return table;
}
} // namespace

E2WeatherType StringToE2WeatherType(const C2String& name)
{
    A2Map<C2String, int32_t>& table = Table();
    if (table.GetCount() == 0)
        for (int32_t type = 0; type < WEATHER_TYPE_COUNT; ++type)
            table.Set(C2String(kNames[type]), type);
    const C2String key = name.ToLower();
    // An unknown name gives WEATHER_TYPE_COUNT, which callers must check before indexing.
    return table.Contains(key) ? static_cast<E2WeatherType>(table.Get(key)) : WEATHER_TYPE_COUNT;
}

C2String GetWeatherTypeName(int32_t type)
{
    if (type < 0 || type >= WEATHER_TYPE_COUNT)
        return C2String();
    return C2String(kNames[type]);
}

void ClearWeatherTypeTable()
{
    Table().Clear();
}

bool IsWeatherTypeTableBuilt()
{
    return Table().GetCount() != 0;
}
