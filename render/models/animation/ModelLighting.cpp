#include "render/models/animation/ModelLighting.h"

#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/C2SubQuadNet.h"
#include "render/device/core/CRenderCore.h"
#include "render/environment/C2Light.h"
#include "render/environment/C2WeatherSystem.h"
#include "render/models/C2ModelEntity.h"

#include <cmath>

const D3DXVECTOR4 HighlightColors[kHighlightColorCount] = {
    D3DXVECTOR4(1.0f, 1.0f, 1.0f, 0.5f),
    D3DXVECTOR4(0.4f, 0.7f, 1.0f, 1.0f),
    D3DXVECTOR4(0.7f, 0.0f, 0.0f, 1.0f),
    D3DXVECTOR4(0.5f, 0.5f, 0.5f, 1.0f),
};

namespace ModelLightingDetail
{
// The highlight cone: 0.3 pi wide, fifty times the row's colour and intensity.
constexpr float kHighlightConeRadius = 0.9424778f;
constexpr float kHighlightConeScale = 50.0f;
// The baked grid is stored in gamma space.
constexpr float kBakedLightExponent = 0.4545454f;
} // namespace ModelLightingDetail

void SampleModelLighting(const S2ModelLightingSources& sources, const D3DXVECTOR3& position, int32_t highlight,
                         S2SHCoefficients& coefficients, float& haloShadowValue)
{
    const C2DirectLight& sun = *sources.pSun;
    const C2SubQuadNet* subNet = sources.pQuadNet ? sources.pQuadNet->FindSubNetAt(position.x, position.y) : nullptr;
    if (subNet)
    {
        // A sub-net without a light grid samples nothing: it starts from no
        // baked light rather than from the last frame's block, which the sum
        // below would otherwise grow frame by frame.
        S2SHCoefficients baked{};
        float halo = 1.0f;
        subNet->SampleLighting(D3DXVECTOR2(position.x, position.y), baked, halo);
        baked.Scale(std::pow(sun.BakedLightIntensity, ModelLightingDetail::kBakedLightExponent));
        baked.Add(sun.SHCoefficients);
        coefficients = baked;
        haloShadowValue = halo;
    }
    else
    {
        coefficients = sun.SHCoefficients;
        haloShadowValue = 1.0f;
    }
    coefficients.Scale(sun.ModelLightIntensity);

    // Row 0 and indices past the table add no light.
    if (highlight <= 0 || highlight >= kHighlightColorCount)
        return;
    const D3DXVECTOR3& v = sources.vViewDirection;
    const D3DXVECTOR3 direction(-v.x, -v.y, v.z); // towards the camera horizontally, as high as it looks
    const D3DXVECTOR4& row = HighlightColors[highlight];
    const float scale = row.w * ModelLightingDetail::kHighlightConeScale;
    float projection[27];
    D3DXSHEvalConeLight(3, &direction, ModelLightingDetail::kHighlightConeRadius, row.x * scale, row.y * scale,
                        row.z * scale, projection, projection + 9, projection + 18);
    S2SHCoefficients cone;
    cone.SetFromSH(projection);
    coefficients.Add(cone);
}

S2ModelLightingSources CurrentModelLightingSources()
{
    static const C2DirectLight defaultSun;
    S2ModelLightingSources sources;
    sources.pSun = &defaultSun;
    const CRenderCore* core = CRenderCore::PeekInstance();
    if (!core)
        return sources;
    sources.pQuadNet = core->GetNavigationCopy();
    if (const S2WeatherSetting* weather = core->GetCurrentWeatherSetting())
        sources.pSun = &weather->Sun;
    const S2CameraParams& camera = core->GetCurrentCamera();
    const D3DXVECTOR3 view = camera.vTarget - camera.vEye;
    D3DXVec3Normalize(&sources.vViewDirection, &view);
    return sources;
}

void C2ModelEntity::SetWorldMatrix(const D3DXMATRIX& matrix)
{
    m_matWorld = matrix;
    SampleModelLighting(CurrentModelLightingSources(), D3DXVECTOR3(matrix._41, matrix._42, matrix._43),
                        m_nHighlightIndex, m_SHCoefficients, m_fHaloShadowValue);
}
