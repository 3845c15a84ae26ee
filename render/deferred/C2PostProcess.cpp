/*
 * Compares, blends, sums and stores the settings of one effect: its type, stage flag, weight and
 * parameter pairs. Lerp blends another set into this one, while a weighted sum of several starts
 * with Clear and takes in each through AddWeighted. Serialize uses one field order for both
 * directions, so a change to its writing half needs the same change in its reading half.
 */
#include "render/deferred/C2PostProcess.h"

#include "foundation/C2Archive.h"

namespace
{
bool PostProcessSame(float a, float b)
{
    // A value that is not a number never makes two entries unequal.
    return !(a < b) && !(a > b);
}

float PostProcessLerp(float a, float b, float t)
{
    return a + (b - a) * t;
}
} // namespace

bool C2PostProcess::operator==(const C2PostProcess& other) const
{
    if (Type != other.Type || SceneStage != other.SceneStage || !PostProcessSame(Weight, other.Weight))
        return false;
    for (int32_t i = 0; i < kParamCount; ++i)
    {
        const D3DXVECTOR4& a = VectorParams[i];
        const D3DXVECTOR4& b = other.VectorParams[i];
        if (!PostProcessSame(FloatParams[i], other.FloatParams[i]) || !PostProcessSame(a.x, b.x) ||
            !PostProcessSame(a.y, b.y) || !PostProcessSame(a.z, b.z) || !PostProcessSame(a.w, b.w))
            return false;
    }
    return true;
}

void C2PostProcess::Lerp(const C2PostProcess& other, float t)
{
    // A type cannot be blended, so it switches once t passes 0.5; at exactly 0.5 the old one
    // stays. SceneStage is not taken over at all, and t is not clamped.
    if (t > 0.5f)
        Type = other.Type;
    Weight = PostProcessLerp(Weight, other.Weight, t);
    for (int32_t i = 0; i < kParamCount; ++i)
    {
        FloatParams[i] = PostProcessLerp(FloatParams[i], other.FloatParams[i], t);
        D3DXVECTOR4& a = VectorParams[i];
        const D3DXVECTOR4& b = other.VectorParams[i];
        a = D3DXVECTOR4(PostProcessLerp(a.x, b.x, t), PostProcessLerp(a.y, b.y, t), PostProcessLerp(a.z, b.z, t),
                        PostProcessLerp(a.w, b.w, t));
    }
}

void C2PostProcess::Clear()
{
    // Type and SceneStage keep their values; only what AddWeighted sums is zeroed.
    Weight = 0.0f;
    for (int32_t i = 0; i < kParamCount; ++i)
    {
        FloatParams[i] = 0.0f;
        VectorParams[i] = D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

void C2PostProcess::AddWeighted(const C2PostProcess& other, float f)
{
    // The factors are not normalised here: after Clear, weights 2 and 4 added with factors 0.25
    // and 0.75 give 0.5 + 3 = 3.5.
    Weight += other.Weight * f;
    for (int32_t i = 0; i < kParamCount; ++i)
    {
        FloatParams[i] += other.FloatParams[i] * f;
        VectorParams[i] = VectorParams[i] + other.VectorParams[i] * f;
    }
}

bool C2PostProcess::Serialize(C2Archive& archive)
{
    const uint32_t v = archive.GetVersion();
    if (archive.IsStoring())
    {
        archive.WriteInt32(Type);
        if (v >= kVersionSceneStage)
            archive.WriteBool(SceneStage);
        archive.WriteFloat(Weight);
        archive.WriteInt32(kParamCount);
        for (int32_t i = 0; i < kParamCount; ++i)
        {
            archive.WriteFloat(FloatParams[i]);
            archive.WriteVector4(VectorParams[i]);
        }
        return true;
    }
    archive.ReadInt32(Type);
    // Archives below this version hold no flag, so SceneStage keeps the value it had.
    if (v >= kVersionSceneStage)
        archive.ReadBool(SceneStage);
    archive.ReadFloat(Weight);
    int32_t count = 0;
    archive.ReadInt32(count);
    // Each pair is 20 bytes; a count the rest of the file cannot hold is refused before reading on.
    if (archive.HasOverrun() || !archive.CanRead(count, 20))
    {
        archive.SetOverrun();
        return false;
    }
    // When count is below kParamCount, the remaining pairs keep their earlier values.
    for (int32_t i = 0; i < count; ++i)
    {
        // Pairs beyond the third are read and dropped.
        float value = 0.0f;
        D3DXVECTOR4 vector(0.0f, 0.0f, 0.0f, 0.0f);
        archive.ReadFloat(value);
        archive.ReadVector4(vector);
        if (i < kParamCount)
        {
            FloatParams[i] = value;
            VectorParams[i] = vector;
        }
    }
    // On false some fields may already be overwritten, so the object is not in its former state.
    return !archive.HasOverrun();
}
