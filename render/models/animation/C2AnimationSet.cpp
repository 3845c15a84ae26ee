#include "render/models/animation/C2AnimationSet.h"
#include "foundation/GameUnbuilt.h"

C2AnimationSet::~C2AnimationSet() = default;

void C2AnimationSet::Create(C2AnimationSet**)
{
    GameUnbuilt("C2AnimationSet::Create");
}

void C2AnimationSet::Release()
{
    GameUnbuilt("C2AnimationSet::Release");
}

void C2AnimationSet::Clear()
{
    GameUnbuilt("C2AnimationSet::Clear");
}

bool C2AnimationSet::Serialize(C2Archive&)
{
    GameUnbuilt("C2AnimationSet::Serialize");
}

C2String C2AnimationSet::GetConfigPath(const C2Archive&)
{
    GameUnbuilt("C2AnimationSet::GetConfigPath");
}

bool C2AnimationSet::SaveConfig(const C2String&) const
{
    GameUnbuilt("C2AnimationSet::SaveConfig");
}

bool C2AnimationSet::LoadConfig(const C2String&)
{
    GameUnbuilt("C2AnimationSet::LoadConfig");
}

void C2AnimationSet::ApplyConfig(const A2Map<C2String, C2String>&)
{
    GameUnbuilt("C2AnimationSet::ApplyConfig");
}

void C2AnimationSet::ComputeBoneNameHashes(C2MeshGroup&)
{
    GameUnbuilt("C2AnimationSet::ComputeBoneNameHashes");
}

void C2AnimationSet::ComputeBoneNameHashes(const S2MeshGroupFrame&)
{
    GameUnbuilt("C2AnimationSet::ComputeBoneNameHashes");
}

void C2AnimationSet::CollectBodyParts(const C2String&, A2Array<E2BodyPart>&) const
{
    GameUnbuilt("C2AnimationSet::CollectBodyParts");
}

void C2AnimationSet::AssignBodyPartBones(const S2MeshGroupFrame&, C2AnimHelper&) const
{
    GameUnbuilt("C2AnimationSet::AssignBodyPartBones");
}

const S2AnimationEntry* C2AnimationSet::GetAnimationEntry(int32_t) const
{
    GameUnbuilt("C2AnimationSet::GetAnimationEntry");
}

const D3DXMATRIX* C2AnimationSet::SampleBone(int32_t, int32_t, uint32_t, int32_t, uint32_t, float) const
{
    GameUnbuilt("C2AnimationSet::SampleBone");
}

const D3DXMATRIX* C2AnimationSet::SampleBoneInterpolated(int32_t, int32_t, uint32_t) const
{
    GameUnbuilt("C2AnimationSet::SampleBoneInterpolated");
}

void C2AnimationSet::GetFrameRows(int32_t, uint32_t, const uint8_t**, const uint8_t**, float*, bool, uint8_t*) const
{
    GameUnbuilt("C2AnimationSet::GetFrameRows");
}

const float* C2AnimationSet::GetFrameBox(int32_t, uint32_t) const
{
    GameUnbuilt("C2AnimationSet::GetFrameBox");
}

const D3DXMATRIX* C2AnimationSet::GetKeyMatrix(int32_t, int32_t, int32_t) const
{
    GameUnbuilt("C2AnimationSet::GetKeyMatrix");
}

void C2AnimationSet::SetKeyMatrix(int32_t, int32_t, int32_t, const D3DXMATRIX&)
{
    GameUnbuilt("C2AnimationSet::SetKeyMatrix");
}

const D3DXMATRIX* C2AnimationSet::SampleBonePair(int32_t, uint32_t, uint32_t, float) const
{
    GameUnbuilt("C2AnimationSet::SampleBonePair");
}

void C2AnimationSet::AddAnimation(const S2AnimationEntry&)
{
    GameUnbuilt("C2AnimationSet::AddAnimation");
}

void C2AnimationSet::MoveAnimationToFront(int32_t)
{
    GameUnbuilt("C2AnimationSet::MoveAnimationToFront");
}

void C2AnimationSet::TrimClipStart(int32_t, uint32_t)
{
    GameUnbuilt("C2AnimationSet::TrimClipStart");
}

void C2AnimationSet::TrimClipEnd(int32_t, uint32_t)
{
    GameUnbuilt("C2AnimationSet::TrimClipEnd");
}

void C2AnimationSet::DropFrameBoxes()
{
    GameUnbuilt("C2AnimationSet::DropFrameBoxes");
}

void C2AnimationSet::ResetFrameBoxes()
{
    GameUnbuilt("C2AnimationSet::ResetFrameBoxes");
}

void C2AnimationSet::UpdateFrameTexture(int32_t, uint32_t, CGFXTexture2D**) const
{
    GameUnbuilt("C2AnimationSet::UpdateFrameTexture");
}

void C2AnimationSet::SetBoneData(CGFXTexture2D*, int32_t, uint8_t*, int32_t)
{
    GameUnbuilt("C2AnimationSet::SetBoneData");
}

int32_t C2AnimationSet::TextureSideForBlockSize(int32_t)
{
    GameUnbuilt("C2AnimationSet::TextureSideForBlockSize");
}

int32_t BodyPartFromBoneName(const C2String&)
{
    GameUnbuilt("BodyPartFromBoneName");
}

