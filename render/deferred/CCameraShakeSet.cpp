/*
 * Turns nearby shakers into one amplitude and one mean speed per frame. Timed shakers, full-weight
 * shakers and direct AddAmplitude or AddSpeed calls feed the same sums; Update adds the timed
 * ones, uses the totals for the scroll range and the post-process, then resets them. Contributions
 * for a frame must therefore arrive before its Update.
 */
#include "render/deferred/CCameraShakeSet.h"

#include "render/deferred/C2PostProcess.h"
#include "render/deferred/SDynamicPostProcess.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"

#include <atomic>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace
{
CShaderParamHandle g_shakeTexture("g_tCameraShakeTex");
CShaderParamHandle g_shakeRange("g_vCameraShakeTC");

std::atomic<uint32_t> g_nShakerIds{0};
} // namespace

float ShakeNoise(float t, int32_t k, float c)
{
    // The result stays within -2.9 and 2.9, the sum of the five sine factors.
    const float a = std::numbers::pi_v<float> * static_cast<float>(k) * t;
    return 0.6f * std::sin(13.0f * a + c + 1.8f) + 0.5f * std::sin(20.0f * a + c + 1.0f) +
           0.7f * std::sin(29.0f * a + c + 1.2f) + 0.6f * std::sin(17.0f * a + c + 2.7f) +
           0.5f * std::sin(45.0f * a + c + 3.0f);
}

CCameraShakeSet::CCameraShakeSet()
{
    for (uint32_t i = 0; i < kTableSamples; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(kTableSamples);
        m_table.samples[i] = D3DXVECTOR4(ShakeNoise(t, 1, 0.0f), ShakeNoise(t, 2, 0.9f), 0.0f, 0.0f);
    }
    if (GetDevice())
        m_textures.UploadVector4Table(m_table);
}

CCameraShakeSet::~CCameraShakeSet()
{
    m_shakers.DeleteAll();
    m_textures.Release();
}

uint32_t CCameraShakeSet::Add(SDynamicCameraShaker*& holder)
{
    SDynamicCameraShaker* shaker = holder;
    if (!shaker)
        return 0;
    holder = nullptr;
    shaker->Elapsed = 0.0f;
    // fetch_add returns the old value, so the 1 added here makes the first id 1 and keeps 0 for a
    // null shaker.
    const uint32_t id = g_nShakerIds.fetch_add(1, std::memory_order_relaxed) + 1;
    m_shakers.Set(id, shaker);
    return id;
}

void CCameraShakeSet::Accumulate(const SCameraShaker& shaker, float weight, const D3DXVECTOR3& eye)
{
    D3DXVECTOR3 d = eye - shaker.Position;
    if (d.z > 0.0f)
        d.z *= shaker.VerticalScale;
    const float distance = D3DXVec3Length(&d);
    // This also returns for a radius of 0 or less, so the division below never sees one.
    if (distance >= shaker.Radius)
        return;
    // Linear falloff: at distance 250 with radius 1000 f is 0.75, and a weight of 0.5 lowers it to
    // 0.375.
    float f = 1.0f - distance / shaker.Radius;
    if (!(f > FLT_MIN))
        return;
    f *= weight;
    m_fAmplitude += f * shaker.Strength;
    AddSpeed(f * shaker.Speed);
}

void CCameraShakeSet::AddSpeed(float speed)
{
    ++m_nSpeedCount;
    // Running mean without a stored sum. The first speed replaces the starting 1; speeds 2 and
    // then 4 give 2 and then 3.
    m_fSpeedMean += (speed - m_fSpeedMean) / static_cast<float>(m_nSpeedCount);
}

void CCameraShakeSet::ResetFrame()
{
    m_fAmplitude = 0.0f;
    m_fSpeedMean = 1.0f;
    m_nSpeedCount = 0;
}

void CCameraShakeSet::Update(float milliseconds, const D3DXVECTOR3& eye, CDynamicPostProcessSet& postProcesses)
{
    for (auto it = m_shakers.begin(); it != m_shakers.end();)
    {
        SDynamicCameraShaker* shaker = it->second;
        shaker->Elapsed += milliseconds;
        if (!(shaker->Elapsed < shaker->Duration)) // a duration that is not a number ends it too
        {
            delete shaker;
            it = m_shakers.Erase(it);
            continue;
        }
        Accumulate(*shaker, 1.0f - shaker->Elapsed / shaker->Duration, eye);
        ++it;
    }
    // A range end that is not finite would stay so for good: it starts again at 0.
    const float end = std::isfinite(m_fTableEnd) ? m_fTableEnd : 0.0f;
    // Only the fraction is carried over, so an end of 1.25 starts the next range at 0.25 and the
    // values do not grow with play time.
    m_fTableStart = end - std::trunc(end);
    // At mean speed 1 a 16 ms frame covers 0.0128 of the curve.
    m_fTableEnd = m_fTableStart + m_fSpeedMean * kScrollPerMillisecond * milliseconds;
    // The table is uploaded with the first device there is.
    if (!m_textures.GetCurrentTexture() && GetDevice())
        m_textures.UploadVector4Table(m_table);
    CDevice::SetTexture(g_shakeTexture, m_textures.GetCurrentTexture());
    CDevice::SetVector2(g_shakeRange, D3DXVECTOR2(m_fTableStart, m_fTableEnd));
    if (m_fAmplitude > FLT_MIN)
    {
        auto* shake = new C2PostProcess();
        shake->Type = 15;
        shake->Weight = 1.0f;
        shake->FloatParams[0] = m_fAmplitude;
        shake->SceneStage = false;
        postProcesses.AddOneFrame(shake);
    }
    ResetFrame();
}
