#pragma once
// The weather type names of the data files: a table from the lower-case name
// to the type, built on the first lookup and emptied at the main core's
// shutdown, so that the next lookup builds it again.
#include "foundation/C2String.h"

#include <cstdint>

enum E2WeatherType : int32_t
{
    WEATHER_DEFAULT = 0,
    WEATHER_CLEAR = 1,
    WEATHER_DUSK = 2,
    WEATHER_NIGHT = 3,
    WEATHER_RAINY = 4,
    WEATHER_FOGGY = 5,
    WEATHER_WINDY = 6,
    WEATHER_SNOWY = 7,
    WEATHER_SPECIAL_1 = 8,
    WEATHER_STORM = 9,
    WEATHER_SPECIAL_3 = 10,
    WEATHER_SPECIAL_4 = 11,
    WEATHER_DREADSTORM = 12,
    WEATHER_TYPE_COUNT = 13,
};

// The type of a name in any letter case; 13 for a name not in the table.
E2WeatherType StringToE2WeatherType(const C2String& name);
// The lower-case name of a type; empty outside 0-12.
C2String GetWeatherTypeName(int32_t type);
void ClearWeatherTypeTable();
// Whether the table is built now.
bool IsWeatherTypeTableBuilt();
