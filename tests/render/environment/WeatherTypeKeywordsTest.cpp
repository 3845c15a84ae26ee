/*
 * Checks the lookup from a weather name to its enum value: letter case is ignored, an unknown name
 * gives WEATHER_TYPE_COUNT, and the lookup table is built on demand and again after a clear.
 */
#include "render/environment/WeatherTypeKeywords.h"

#include <gtest/gtest.h>

TEST(WeatherTypeKeywords, NamesInAnyCaseAndUnknownNames)
{
    struct Case
    {
        const char16_t* name;
        E2WeatherType expected;
    };
    const Case cases[] = {
        {u"default", WEATHER_DEFAULT},     {u"Clear", WEATHER_CLEAR},           {u"NIGHT", WEATHER_NIGHT},
        {u"special_1", WEATHER_SPECIAL_1}, {u"DreadStorm", WEATHER_DREADSTORM}, {u"special_2", WEATHER_TYPE_COUNT},
        {u"", WEATHER_TYPE_COUNT},         {u"rainy ", WEATHER_TYPE_COUNT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringToE2WeatherType(c.name), c.expected) << C2String(c.name).GetNarrow();
}

TEST(WeatherTypeKeywords, ClearedTableIsBuiltAgainOnTheNextLookup)
{
    // This lookup builds the table, so the clear below has something to drop.
    StringToE2WeatherType(u"storm");
    EXPECT_TRUE(IsWeatherTypeTableBuilt());
    ClearWeatherTypeTable();
    EXPECT_FALSE(IsWeatherTypeTableBuilt());
    EXPECT_EQ(StringToE2WeatherType(u"storm"), WEATHER_STORM);
    EXPECT_TRUE(IsWeatherTypeTableBuilt());
}
