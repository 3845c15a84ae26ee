#pragma once
// A loaded model's animation data for the game logic, made by the graphics
// thread and handed to the game core with the model-loaded answer.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;

class C2Model;

class C2AnimHelper
{
public:
    uint64_t m_nAnimationKey = 0;

    virtual ~C2AnimHelper() = default;
};

// Archive versions of the animation descriptor's form.
inline constexpr uint32_t kVersionAnimationEventList = 162; // before: one event time
inline constexpr uint32_t kVersionAnimationNameHash = 271;

// One animation of a loaded model, copied by value into the answer. Times
// and the length are milliseconds.
struct S2AnimationDescriptor
{
    int32_t nEntryIndex = 0;     // the clip's index in its set
    int32_t nAnimationType = 77; // E2AnimationType; 77 none
    int32_t nLength = 0;         // ms
    A2Array<uint32_t> aEvents;   // event times, ascending
    A2Map<uint32_t, D3DXVECTOR2> mShifts;   // time to the 2D position shift reached then
    A2Map<uint32_t, C2String> mEventEffects; // time to an effect file path
    int32_t nNameHash = 0;       // HashName of the lower-cased clip name
    C2String sSound;
    int32_t nBoneIndex = -1;

    // Entry index, type and length, then the events (a count and the times;
    // before the event list a single time), then the name hash (from its
    // version on). The shifts, effects, sound and bone index are not stored.
    // Loading sorts the events; a count larger than the bytes left sets the
    // archive's overrun flag and leaves no event read.
    void Serialize(C2Archive& archive);
};

// One instance of a terrain game model, copied by value into the answer: its
// game id, world matrix (last column 0, 0, 0, 1), box and index in the model.
struct SGLModelInstanceData
{
    uint32_t nInstanceId = 0;
    D3DXMATRIX mWorld;
    D3DXVECTOR3 vMin{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vMax{0.0f, 0.0f, 0.0f};
    int32_t nInstanceIndex = 0;
};
