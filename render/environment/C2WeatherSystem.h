#pragma once
// The level's weather: the current type, the type it changes to and the
// transition time, and the blend values an outside blend sets.
#include <cstdint>

// The values of a weather blend (read by the weather system only).
struct S2WeatherBlend
{
    float afValues[8] = {};
};

class C2WeatherSystem
{
public:
    static constexpr int32_t kWeatherTypeCount = 13;

    void ChangeWeather(int32_t type, float transitionTime);
    void UpdateBlend(const S2WeatherBlend& blend);

    int32_t GetTargetType() const { return m_nTargetType; }
    float GetTransitionTime() const { return m_fTransitionTime; }
    const S2WeatherBlend& GetBlend() const { return m_blend; }

private:
    int32_t m_nTargetType = 0;
    float m_fTransitionTime = 0.0f;
    S2WeatherBlend m_blend;
};
