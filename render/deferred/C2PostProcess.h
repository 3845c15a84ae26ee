#pragma once
// One post-process entry: a type, the stage it runs in, a weight and six
// parameters. Weather settings keep arrays of them in level files and blend
// them with the rest of the setting.
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;

class C2PostProcess
{
public:
    static constexpr uint32_t kVersionSceneStage = 592; // older files keep the default stage
    static constexpr int32_t kParamCount = 3;

    bool operator==(const C2PostProcess& other) const;
    bool operator!=(const C2PostProcess& other) const { return !(*this == other); }
    // The type changes only past the middle (t > 0.5); the stage never.
    void Lerp(const C2PostProcess& other, float t);
    // Weight and parameters to zero; type and stage stay.
    void Clear();
    void AddWeighted(const C2PostProcess& other, float f);
    // False when a load runs short (the fields read so far stay).
    bool Serialize(C2Archive& archive);

    int32_t Type = 0;
    bool SceneStage = true;
    float Weight = 0.0f;
    float FloatParams[kParamCount] = {};
    D3DXVECTOR4 VectorParams[kParamCount] = {D3DXVECTOR4(0, 0, 0, 0), D3DXVECTOR4(0, 0, 0, 0),
                                             D3DXVECTOR4(0, 0, 0, 0)};
};
