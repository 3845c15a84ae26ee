#include "render/environment/C2WeatherSystem.h"

C2WeatherSystem::C2WeatherSystem()
{
    // The renderer's own defaults for a whole-level cascade set.
    const float defaults[9] = {0.0f, 0.0f, 270.0f, 4500.0f, 21000.0f, 0.00001f, 0.00001f, 0.00001f, 1.0f};
    for (SShadowCascadeSet& set : m_cascadeSets)
        for (int i = 0; i < 9; ++i)
            set.afValues[i] = defaults[i];
}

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

void C2WeatherSystem::Update(float, float, bool)
{
    // The blend between settings comes with the weather's data; until then the setting stays.
    ++m_nUpdates;
}

const SShadowCascadeSet& SelectShadowCascadeSet(const SShadowCascadeSet* sets, float)
{
    return sets[0];
}
