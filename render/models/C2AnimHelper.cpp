#include "render/models/C2AnimHelper.h"

#include "foundation/C2Archive.h"
#include "foundation/GameUnbuilt.h"
#include "render/models/S2ModelInstance.h"
#include "render/models/animation/C2AnimationSet.h"

C2AnimHelper::C2AnimHelper()
{
    for (int32_t& bone : m_anBodyPartBones)
        bone = -1;
}

C2AnimHelper::~C2AnimHelper() = default;

C2AnimHelper* C2AnimHelper::Load(const C2AnimationSet*, const S2MeshGroupFrame&, int32_t)
{
    GameUnbuilt("C2AnimHelper::Load");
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

const D3DXMATRIX* C2AnimHelper::SampleSkeletalAnimation(int32_t, int32_t, uint32_t, int32_t, uint32_t, float) const
{
    GameUnbuilt("C2AnimHelper::SampleSkeletalAnimation");
}

const D3DXMATRIX* C2AnimHelper::SampleAnimationFrame(int32_t, int32_t, uint32_t) const
{
    GameUnbuilt("C2AnimHelper::SampleAnimationFrame");
}

S2BoneMatrixSet* C2AnimHelper::SampleBoneMatrices(int32_t, uint32_t, int32_t, uint32_t, float,
                                                  const D3DXMATRIX*) const
{
    GameUnbuilt("C2AnimHelper::SampleBoneMatrices");
}

bool C2AnimHelper::GetFrameBox(int32_t, uint32_t, float*) const
{
    GameUnbuilt("C2AnimHelper::GetFrameBox");
}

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
            archive.WriteInt32(aEvents.IsEmpty() ? 0u : aEvents[0]);
        }
        if (version >= kVersionAnimationNameHash)
            archive.WriteInt32(nNameHash);
        return;
    }
    archive.ReadInt32(nEntryIndex);
    archive.ReadInt32(nAnimationType);
    archive.ReadInt32(nLength);
    aEvents.Clear();
    if (version >= kVersionAnimationEventList)
    {
        int32_t count = 0;
        archive.ReadInt32(count);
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
        aEvents.Sort();
    }
    else
    {
        uint32_t time = 0;
        archive.ReadInt32(time);
        aEvents.Add(time);
    }
    if (version >= kVersionAnimationNameHash)
        archive.ReadInt32(nNameHash);
}
