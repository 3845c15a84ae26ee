/*
 * Samples bone matrices and boxes from animation data that is shared with a loaded set. Load
 * copies the clip list and the frame tree but takes the large tables by address. The samplers wrap
 * those members in a view and turn a clip and a time into a frame position, which picks the data
 * to read. The descriptor's archive form is at the end of the file.
 */
#include "render/models/C2AnimHelper.h"

#include "foundation/C2Archive.h"
#include "foundation/TransformMath.h"
#include "render/models/S2ModelInstance.h"
#include "render/models/animation/AnimationSampling.h"
#include "render/models/animation/C2AnimationSet.h"

#include <cstring>

C2AnimHelper::C2AnimHelper()
{
    // The array has no initialiser of its own, and -1 is the value that GetBodyPartBone gives for
    // no bone.
    for (int32_t& bone : m_anBodyPartBones)
        bone = -1;
}

C2AnimHelper::~C2AnimHelper() = default;

C2AnimHelper* C2AnimHelper::Load(const C2AnimationSet* set, const S2MeshGroupFrame& rootFrame, int32_t outputBoneCount)
{
    if (!set)
        return nullptr;
    auto* helper = new C2AnimHelper();
    // The key is the set's address, so helpers made from the same set share one key.
    helper->m_nAnimationKey = reinterpret_cast<uintptr_t>(set);
    helper->m_pSet = set;
    helper->m_entries = set->m_entries;
    helper->m_nBoneCount = set->m_nBoneCount;
    helper->m_pBoneMatrixBlock = set->m_pBoneMatrixBlock;
    helper->m_nBlockSize = set->m_nBlockSize;
    helper->m_bHalfFloats = set->m_bHalfFloats;
    helper->m_pFrameBoxes = set->m_pFrameBoxes;
    helper->m_nFrameBoxSize = set->m_nFrameBoxSize;
    // The frame tree is copied through its archive form, as every other copy of a tree is.
    C2Archive archive;
    // Serialize both stores and loads and is therefore not const; the cast is for the storing
    // pass, which fills the archive that the helper's own tree then reads.
    const_cast<S2MeshGroupFrame&>(rootFrame).Serialize(archive);
    archive.RewindForLoad();
    if (!helper->m_RootFrame.Serialize(archive))
    {
        delete helper;
        return nullptr;
    }
    // Needs the finished copy of the tree, since the bones are looked up in it and written into
    // the helper.
    set->AssignBodyPartBones(helper->m_RootFrame, *helper);
    helper->m_nOutputBoneCount = outputBoneCount;
    return helper;
}

int32_t C2AnimHelper::GetBodyPartBone(int32_t bodyPart) const
{
    return bodyPart >= 0 && bodyPart < kBodyPartCount ? m_anBodyPartBones[bodyPart] : -1;
}

void C2AnimHelper::SetBodyPartBone(int32_t bodyPart, int32_t bone)
{
    if (bodyPart >= 0 && bodyPart < kBodyPartCount)
        m_anBodyPartBones[bodyPart] = bone;
}

SAnimationDataView C2AnimHelper::View() const
{
    SAnimationDataView view;
    view.pEntries = &m_entries;
    view.nBoneCount = m_nBoneCount;
    view.pBlock = m_pBoneMatrixBlock;
    view.nBlockSize = m_nBlockSize;
    view.bHalf = m_bHalfFloats != 0;
    view.pBoxes = m_pFrameBoxes;
    view.nBoxSize = m_nFrameBoxSize;
    return view;
}

const D3DXMATRIX* C2AnimHelper::SampleSkeletalAnimation(int32_t bone, int32_t clip, uint32_t time, int32_t blendClip,
                                                        uint32_t blendTime, float blendWeight) const
{
    // The matrix outlives the call, but the next call on this thread overwrites it, so copy it
    // before sampling a second bone. SampleAnimationFrame has a matrix of its own and does not
    // disturb this one.
    static thread_local D3DXMATRIX result;
    SampleNearestFrameBlended(View(), bone, clip, time, blendClip, blendTime, blendWeight, &result);
    return &result;
}

const D3DXMATRIX* C2AnimHelper::SampleAnimationFrame(int32_t bone, int32_t clip, uint32_t time) const
{
    static thread_local D3DXMATRIX result;
    SampleInterpolatedFrame(View(), bone, clip, time, &result);
    return &result;
}

S2BoneMatrixSet* C2AnimHelper::SampleBoneMatrices(int32_t clip, uint32_t time, int32_t blendClip, uint32_t blendTime,
                                                  float blendWeight, const D3DXMATRIX* postMatrix) const
{
    const SAnimationDataView view = View();
    const S2AnimationEntry* entry = view.Clip(clip);
    if (!entry || !m_pBoneMatrixBlock || m_nOutputBoneCount < 0)
        return nullptr;
    auto* set = new S2BoneMatrixSet();
    set->nCount = m_nOutputBoneCount;
    // The trailing parentheses zero the whole block. Its size follows the output bone count, which
    // can be larger than the clips' bone count.
    set->pMatrices = new uint8_t[static_cast<size_t>(m_nOutputBoneCount) * S2BoneMatrixSet::kFullBoneBytes]();
    // The position depends only on the time and the clip, so it is worked out once and used for
    // every bone.
    const uint32_t f = AnimationFramePosition(time, entry->nLength, entry->nFrameCount);
    // The blend clip is checked like the clip: a weight with a bad blend clip blends nothing.
    const S2AnimationEntry* blend = blendWeight > 0.0f ? view.Clip(blendClip) : nullptr;
    const uint32_t f2 = blend ? AnimationFramePosition(blendTime, blend->nLength, blend->nFrameCount) : 0;
    for (int32_t i = 0; i < m_nOutputBoneCount; ++i)
    {
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        // With 40 clip bones and 45 output bones, bones 40 to 44 skip this and keep the identity
        // set above. The index test must come first, so that Expand is never asked for a bone the
        // clip lacks.
        if (i < m_nBoneCount && entry->nFrameCount > 0 && view.Expand(*entry, f, i, &m))
        {
            D3DXMATRIX b;
            if (blend && blend->nFrameCount > 0 && view.Expand(*blend, f2, i, &b))
            {
                // Blending writes into m, so its old value is copied to serve as the source.
                const D3DXMATRIX a = m;
                BlendTransforms(&m, &a, &b, blendWeight, false);
            }
        }
        if (postMatrix)
        {
            // With the row vectors of D3DX, this order applies the bone's transform first and the
            // post-matrix after it.
            const D3DXMATRIX a = m;
            D3DXMatrixMultiply(&m, &a, postMatrix);
        }
        SetMatrixInArray(reinterpret_cast<float*>(set->pMatrices), static_cast<uint32_t>(i), &m);
    }
    return set;
}

bool C2AnimHelper::GetFrameBox(int32_t clip, uint32_t time, float* out) const
{
    const SAnimationDataView view = View();
    const S2AnimationEntry* entry = view.Clip(clip);
    if (!out || !entry || !view.BoxesFit(*entry))
        return false;
    // The helper reads one row past the frame (the set reads the frame's own);
    // a one-frame clip has only its own row.
    const uint32_t f = AnimationFramePosition(time, entry->nLength, entry->nFrameCount > 1 ? entry->nFrameCount - 1 : 0);
    // The position was taken over one frame fewer to leave room for this step. In a clip of 10
    // frames it is taken over 9, so an f of 8 reads row 9, the clip's last, and not the first row
    // of the clip after it.
    const uint32_t offset = entry->nFrameCount > 1 ? f + 1 : 0;
    // The sum is made in 64 bits so that a large base plus the offset cannot wrap. A base of 200
    // and an offset of 9 give row 209.
    const uint64_t row = uint64_t{static_cast<uint32_t>(entry->nBoxBase)} + offset;
    std::memcpy(out, m_pFrameBoxes + row * C2AnimationSet::kFrameBoxBytes, C2AnimationSet::kFrameBoxBytes);
    return true;
}

// The data carries no field tags, so the storing and loading branches must keep the same order and
// the same version tests.
void S2AnimationDescriptor::Serialize(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    if (archive.IsStoring())
    {
        archive.WriteInt32(nEntryIndex);
        archive.WriteInt32(nAnimationType);
        archive.WriteInt32(nLength);
        if (version >= kVersionAnimationEventList)
        {
            archive.WriteInt32(aEvents.GetCount());
            for (uint32_t time : aEvents)
                archive.WriteInt32(time);
        }
        else
        {
            // The older form has room for one time, so further events are dropped. An empty list
            // is written as 0 and loads back as one event at time 0.
            archive.WriteInt32(aEvents.IsEmpty() ? 0u : aEvents[0]);
        }
        if (version >= kVersionAnimationNameHash)
            archive.WriteInt32(nNameHash);
        return;
    }
    archive.ReadInt32(nEntryIndex);
    archive.ReadInt32(nAnimationType);
    archive.ReadInt32(nLength);
    // Loading into a descriptor already in use must replace its events, not add to them.
    aEvents.Clear();
    if (version >= kVersionAnimationEventList)
    {
        int32_t count = 0;
        archive.ReadInt32(count);
        // The count is checked against the bytes left before the loop trusts it: a count of 1000
        // needs 4000 bytes. On failure the name hash is not read and keeps its value.
        if (archive.HasOverrun() || count < 0 || !archive.CanRead(count, 4))
        {
            archive.SetOverrun();
            return;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            uint32_t time = 0;
            archive.ReadInt32(time);
            aEvents.Add(time);
        }
        // Keeps the ascending order of the list whatever order the archive has.
        aEvents.Sort();
    }
    else
    {
        uint32_t time = 0;
        archive.ReadInt32(time);
        aEvents.Add(time);
    }
    // For older data the hash keeps the value it had, which is 0 in a new descriptor.
    if (version >= kVersionAnimationNameHash)
        archive.ReadInt32(nNameHash);
}
