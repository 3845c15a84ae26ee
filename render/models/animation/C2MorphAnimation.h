#pragma once
// Weights of the deform targets of a mesh group's meshes over a looping time:
// per animated mesh a track, per target one weight per key frame. Shared by
// the animation entries that play it, by a plain reference count.
#include "foundation/A2Map.h"

#include <cstdint>

class C2Archive;

struct S2MorphTarget
{
    int32_t m_nTarget = 0; // deform target index in the mesh's LODs
    int32_t m_nWeightCount = 0;
    float* m_pWeights = nullptr; // one per key frame
};

struct S2MorphTrack
{
    int32_t m_nMesh = 0; // mesh index in the group
    int32_t m_nTargetCount = 0;
    S2MorphTarget* m_pTargets = nullptr;
};

class C2MorphAnimation
{
public:
    // Mesh indices are 16-bit in the draws; the lookup table is sized by the largest.
    static constexpr int32_t kMaxMesh = 65535;

    C2MorphAnimation() = default;
    virtual ~C2MorphAnimation();
    C2MorphAnimation(const C2MorphAnimation&) = delete;
    C2MorphAnimation& operator=(const C2MorphAnimation&) = delete;

    // Loading fails (and leaves no tracks) for a cut record, negative counts, a
    // duration or key-frame count of 0, a mesh index outside 0-65535 or a target
    // with fewer weights than key frames.
    bool Serialize(C2Archive& archive);
    void AddRef() { ++m_nRefCount; }
    // Deletes the object when the count drops to 0 or below.
    void Release();
    // Writes the weights of the mesh's targets at the time; nothing for a mesh
    // without a track, or for an animation that cannot be sampled (no duration or
    // key frames, too few weights).
    void Sample(int32_t mesh, uint32_t time, A2Map<int, float>& weights);

    int32_t m_nTrackCount = 0;
    S2MorphTrack* m_pTracks = nullptr;
    uint32_t m_nDuration = 0; // ms
    int32_t m_nFrameCount = 0;
    int32_t* m_pTrackByMesh = nullptr;
    int32_t m_nMaxMesh = -1;
    int32_t m_nRefCount = 1;

private:
    void Free();
    bool Load(C2Archive& archive);
    bool CanSample() const;
};
