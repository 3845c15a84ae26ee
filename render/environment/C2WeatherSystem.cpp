#include "render/environment/C2WeatherSystem.h"

void C2WeatherSystem::ChangeWeather(int32_t type, float transitionTime)
{
    // An unknown type keeps the weather as it is.
    if (type < 0 || type >= kWeatherTypeCount)
        return;
    m_nTargetType = type;
    m_fTransitionTime = transitionTime < 0.0f ? 0.0f : transitionTime;
}

void C2WeatherSystem::UpdateBlend(const S2WeatherBlend& blend)
{
    m_blend = blend;
}
