#pragma once
// One clip of an animation set: where its baked frames lie in the set's
// bone-matrix block, its length, and the designer-edited tables that travel
// with it (events, position shifts, event effects, sound, type, bone index).
// Clips are matched by name without regard to case; the name hash is always
// recomputed from the lower-cased name, never taken from a file.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;
class C2MorphAnimation;

struct S2AnimationEntry
{
    // Archive versions of the entry's form, each the first version with the field.
    static constexpr uint32_t kVersionEventList = 162;    // before: one event time
    static constexpr uint32_t kVersionShifts = 464;
    static constexpr uint32_t kVersionMorph = 480;
    static constexpr uint32_t kVersionEventEffects = 513;
    static constexpr uint32_t kVersionSound = 518;
    static constexpr uint32_t kVersionBoxBase = 523;
    static constexpr uint32_t kVersionBoneIndex = 578;
    static constexpr uint32_t kVersionCrossfade = 674;

    S2AnimationEntry() = default;
    // Copies share the morph animation by reference.
    S2AnimationEntry(const S2AnimationEntry& other);
    S2AnimationEntry& operator=(const S2AnimationEntry& other);
    ~S2AnimationEntry();

    // Stores, or loads the entry. A load that fails (cut record, a count larger
    // than the bytes left, a morph animation that fails) answers false, leaves
    // the entry as it was and raises the archive's overrun flag.
    bool Serialize(C2Archive& archive);
    // The morph animation to share (a reference is added), or null.
    void SetMorphAnimation(C2MorphAnimation* morph);
    // HashName of the lower-cased name.
    void UpdateNameHash();

    uint32_t nFrameCount = 0;
    uint32_t nLength = 0;   // ms
    uint32_t nFirstRow = 0; // row of frame 0 in the bone-matrix block
    A2Array<uint32_t> aEvents;                // event times (ms), ascending
    A2Map<uint32_t, D3DXVECTOR2> mShifts;     // time (ms) to a 2D position shift
    A2Map<uint32_t, C2String> mEventEffects;  // time (ms) to an effect file path
    C2String sSound;
    int32_t nAnimationType = 0; // E2AnimationType as a plain integer
    uint32_t nNameHash = 0;
    C2String sName;
    C2MorphAnimation* pMorph = nullptr; // shared, reference counted
    int32_t nBoxBase = 0;    // first row of the clip's boxes in the frame-box table
    int32_t nBoneIndex = -1; // a bone the animation names, -1 for none
    uint8_t bCrossfade = 1;  // 1: an entity switching to this clip crossfades into it

private:
    void Store(C2Archive& archive);
    bool Load(C2Archive& archive);
};
