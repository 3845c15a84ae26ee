#pragma once
// Camera shake as a screen-space effect: each frame the strengths of the
// shakers near the camera are summed, and when the sum is not zero a one-frame
// post-process (type 15) offsets the picture along a shake curve of 1024
// samples kept in a 1D texture. The shader reads the range of the curve to
// use, which scrolls faster when the contributing shakers are faster.
#include "foundation/A2Map.h"
#include "foundation/S2SampleTables.h"
#include "platform/D3DXMath.h"
#include "render/environment/S2TextureRing.h"

#include <cstdint>

class CDynamicPostProcessSet;

// A shaker listed in a frame's data from the game, applied at full weight for that frame.
struct SCameraShaker
{
    float Speed = 1.0f;    // weight in the frame's scroll speed
    float Strength = 1.0f; // amplitude added at full effect
    D3DXVECTOR3 Position{0.0f, 0.0f, 0.0f};
    float Radius = 1000.0f;     // no effect at this distance or farther
    float VerticalScale = 1.0f; // on the vertical distance when the camera is above
};

// A shaker kept by id until its time is up; its weight falls from 1 to 0 over its duration.
struct SDynamicCameraShaker : SCameraShaker
{
    float Duration = 0.0f; // ms
    float Elapsed = 0.0f;  // ms
};

// The sum of five sines that the shake curve samples; t in [0, 1).
float ShakeNoise(float t, int32_t k, float c);

class CCameraShakeSet
{
public:
    static constexpr uint32_t kTableSamples = 1024;
    // The table range advances by this times the speed mean per millisecond.
    static constexpr float kScrollPerMillisecond = 0.0008f;

    // Fills the shake curve and uploads it (once a device exists).
    CCameraShakeSet();
    ~CCameraShakeSet();
    CCameraShakeSet(const CCameraShakeSet&) = delete;
    CCameraShakeSet& operator=(const CCameraShakeSet&) = delete;

    // Takes the shaker from the holder and returns its id (from one counter for the program, the first
    // is 1); null gives 0 and changes nothing.
    uint32_t Add(SDynamicCameraShaker*& holder);
    // One shaker's contribution at the weight, seen from the eye.
    void Accumulate(const SCameraShaker& shaker, float weight, const D3DXVECTOR3& eye);
    void ApplyFull(const SCameraShaker& shaker, const D3DXVECTOR3& eye) { Accumulate(shaker, 1.0f, eye); }
    // The frame's sums that particle systems feed while effects update.
    void AddAmplitude(float amplitude) { m_fAmplitude += amplitude; }
    // One more speed contribution; the mean moves towards it.
    void AddSpeed(float speed);
    void ResetFrame();
    // Ages the timed shakers (adding those still alive), scrolls the table range, sets the shader inputs,
    // hands a shake post-process to the set when the frame shakes, then starts the sums again.
    void Update(float milliseconds, const D3DXVECTOR3& eye, CDynamicPostProcessSet& postProcesses);

    int32_t GetCount() const { return m_shakers.GetCount(); }
    const SDynamicCameraShaker* Find(uint32_t id) const { return m_shakers.FindValue(id); }
    float GetAmplitude() const { return m_fAmplitude; }
    float GetSpeedMean() const { return m_fSpeedMean; }
    int32_t GetSpeedCount() const { return m_nSpeedCount; }
    float GetTableStart() const { return m_fTableStart; }
    float GetTableEnd() const { return m_fTableEnd; }
    void SetTableEnd(float end) { m_fTableEnd = end; }
    const S2Vector4Table& GetTable() const { return m_table; }
    const S2TextureRing& GetTextures() const { return m_textures; }

private:
    float m_fTableStart = 0.0f;
    float m_fTableEnd = 0.0f;
    float m_fAmplitude = 0.0f;
    float m_fSpeedMean = 1.0f;
    int32_t m_nSpeedCount = 0;
    S2Vector4Table m_table{kTableSamples};
    S2TextureRing m_textures;
    A2Map<uint32_t, SDynamicCameraShaker*> m_shakers;
};
