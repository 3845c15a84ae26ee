/*
 * Reads, writes and samples the weight curves that drive mesh deform targets. Loading checks each
 * count before it allocates and keeps the tree of tracks, targets and weights in a state that Free
 * can release at any point of failure. Sampling checks the data again, finds the mesh's track
 * through a table built on first use, and blends two neighbouring key frames, the last one running
 * back into the first. That table is dropped only by Free, so tracks edited after the first
 * sampling are not seen by it.
 */
#include "render/models/animation/C2MorphAnimation.h"

#include "foundation/C2Archive.h"
#include "render/models/mesh/MeshRecordError.h"

#include <algorithm>

C2MorphAnimation::~C2MorphAnimation()
{
    Free();
}

// Walks only the counted tracks and targets, which lets it release a half-loaded tree. Duration
// and frame count stay; the null pointers and zero counts make a second call harmless.
void C2MorphAnimation::Free()
{
    for (int32_t t = 0; t < m_nTrackCount && m_pTracks; ++t)
    {
        S2MorphTrack& track = m_pTracks[t];
        for (int32_t k = 0; k < track.m_nTargetCount && track.m_pTargets; ++k)
            delete[] track.m_pTargets[k].m_pWeights;
        delete[] track.m_pTargets;
    }
    delete[] m_pTracks;
    m_pTracks = nullptr;
    m_nTrackCount = 0;
    delete[] m_pTrackByMesh;
    m_pTrackByMesh = nullptr;
    m_nMaxMesh = -1;
}

void C2MorphAnimation::Release()
{
    // The count starts at 1, so the creator holds the first reference and must release it as well.
    if (--m_nRefCount <= 0)
        delete this;
}

bool C2MorphAnimation::Serialize(C2Archive& archive)
{
    if (!archive.IsStoring())
    {
        if (Load(archive))
            return true;
        // Load returns from the middle of the tree on failure; the partial tracks are released
        // here.
        Free();
        return false;
    }
    // The order of the fields must match Load: three header values, then for each track its mesh
    // and target count, then for each target its index, weight count and weights.
    archive.WriteInt32(m_nTrackCount);
    archive.WriteInt32(m_nDuration);
    archive.WriteInt32(m_nFrameCount);
    for (int32_t t = 0; t < m_nTrackCount; ++t)
    {
        const S2MorphTrack& track = m_pTracks[t];
        archive.WriteInt32(track.m_nMesh);
        archive.WriteInt32(track.m_nTargetCount);
        for (int32_t k = 0; k < track.m_nTargetCount; ++k)
        {
            const S2MorphTarget& target = track.m_pTargets[k];
            archive.WriteInt32(target.m_nTarget);
            archive.WriteInt32(target.m_nWeightCount);
            archive.Write(target.m_pWeights, static_cast<uint32_t>(target.m_nWeightCount) * 4u);
        }
    }
    return true;
}

bool C2MorphAnimation::Load(C2Archive& archive)
{
    Free();
    int32_t tracks = 0;
    archive.ReadInt32(tracks);
    archive.ReadInt32(m_nDuration);
    archive.ReadInt32(m_nFrameCount);
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "morph animation", "truncated");
    // Sample divides by both values and takes the time modulo the duration, so zero is refused
    // here.
    if (m_nDuration == 0 || m_nFrameCount <= 0)
        return FailMeshRecord(archive, "morph animation", "no duration or no key frames");
    // A track takes at least 8 bytes, its mesh index and target count. Testing that first keeps a
    // corrupt count from causing a huge allocation; targets and weights are tested likewise.
    if (!archive.CanRead(tracks, 8))
        return FailMeshRecord(archive, "morph animation", "track count exceeds the bytes that remain");
    // Counted as they are filled, so that a failure part way frees exactly what was made.
    m_pTracks = new S2MorphTrack[static_cast<size_t>(tracks)]();
    for (int32_t t = 0; t < tracks; ++t)
    {
        S2MorphTrack& track = m_pTracks[t];
        ++m_nTrackCount;
        int32_t targets = 0;
        archive.ReadInt32(track.m_nMesh);
        archive.ReadInt32(targets);
        if (archive.HasOverrun())
            return FailMeshRecord(archive, "morph track", "truncated");
        if (track.m_nMesh < 0 || track.m_nMesh > kMaxMesh)
            return FailMeshRecord(archive, "morph track", "mesh index outside 0-65535");
        if (!archive.CanRead(targets, 8))
            return FailMeshRecord(archive, "morph track", "target count exceeds the bytes that remain");
        track.m_pTargets = new S2MorphTarget[static_cast<size_t>(targets)]();
        for (int32_t k = 0; k < targets; ++k)
        {
            S2MorphTarget& target = track.m_pTargets[k];
            ++track.m_nTargetCount;
            int32_t weights = 0;
            archive.ReadInt32(target.m_nTarget);
            archive.ReadInt32(weights);
            if (archive.HasOverrun())
                return FailMeshRecord(archive, "morph target", "truncated");
            if (!archive.CanRead(weights, 4))
                return FailMeshRecord(archive, "morph target", "weight count exceeds the bytes that remain");
            // Sample indexes the weights by key frame, so fewer would be read past the end. Extra
            // weights are kept and stored again, but not sampled.
            if (weights < m_nFrameCount)
                return FailMeshRecord(archive, "morph target", "fewer weights than key frames");
            target.m_pWeights = new float[static_cast<size_t>(weights)];
            target.m_nWeightCount = weights;
            archive.Read(target.m_pWeights, static_cast<uint32_t>(weights) * 4u);
        }
    }
    return true;
}

// Mesh indices are tested for every track, not just the one asked for, because they size and index
// the lookup table.
bool C2MorphAnimation::CanSample() const
{
    if (m_nDuration == 0 || m_nFrameCount <= 0)
        return false;
    for (int32_t t = 0; t < m_nTrackCount; ++t)
    {
        const S2MorphTrack& track = m_pTracks[t];
        if (track.m_nMesh < 0 || track.m_nMesh > kMaxMesh)
            return false;
        for (int32_t k = 0; k < track.m_nTargetCount; ++k)
            if (!track.m_pTargets[k].m_pWeights || track.m_pTargets[k].m_nWeightCount < m_nFrameCount)
                return false;
    }
    return true;
}

void C2MorphAnimation::Sample(int32_t mesh, uint32_t time, A2Map<int, float>& weights)
{
    // Objects made in code are checked here as loading checks records.
    if (!CanSample())
        return;
    if (!m_pTrackByMesh)
    {
        // Starts at 0, so even without tracks the table has one entry, which stays -1 for no
        // track.
        m_nMaxMesh = 0;
        for (int32_t t = 0; t < m_nTrackCount; ++t)
            m_nMaxMesh = std::max(m_nMaxMesh, m_pTracks[t].m_nMesh);
        m_pTrackByMesh = new int32_t[static_cast<size_t>(m_nMaxMesh) + 1];
        std::fill(m_pTrackByMesh, m_pTrackByMesh + m_nMaxMesh + 1, -1);
        // If two tracks name the same mesh, the later one wins.
        for (int32_t t = 0; t < m_nTrackCount; ++t)
            m_pTrackByMesh[m_pTracks[t].m_nMesh] = t;
    }
    if (mesh < 0 || mesh > m_nMaxMesh || m_pTrackByMesh[mesh] < 0)
        return;
    const S2MorphTrack& track = m_pTracks[m_pTrackByMesh[mesh]];
    // The time loops. With a duration of 1000 and 4 key frames, time 2600 gives r = 600 and a key
    // length of 250, hence f = 2 and w = (600 - 500) / 250 = 0.4.
    const uint32_t r = time % m_nDuration;
    const float d = static_cast<float>(m_nDuration);
    const float n = static_cast<float>(m_nFrameCount);
    const float length = d / n;
    // r / d x n is below n: the key frame index stays inside the weights.
    int32_t f = static_cast<int32_t>(static_cast<float>(r) / d * n);
    f = std::min(std::max(f, 0), m_nFrameCount - 1);
    // The last key frame blends into the first, which closes the loop: in the same example r = 900
    // mixes frames 3 and 0 with w = 0.6.
    const int32_t next = f + 1 >= m_nFrameCount ? 0 : f + 1;
    const float w = (static_cast<float>(r) - static_cast<float>(f) * length) / length;
    for (int32_t k = 0; k < track.m_nTargetCount; ++k)
    {
        const S2MorphTarget& target = track.m_pTargets[k];
        // Only this track's targets are written; other entries of the caller's map keep their
        // values.
        weights[target.m_nTarget] = (1.0f - w) * target.m_pWeights[f] + w * target.m_pWeights[next];
    }
}
