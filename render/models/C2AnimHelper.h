#pragma once
// A loaded model's animation data for the game logic, made by the graphics
// thread and handed to the game core with the model-loaded answer.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>

#include "render/models/animation/S2AnimationEntry.h"
#include "render/models/mesh/S2MeshGroupFrame.h"

class C2Archive;
class C2AnimationSet;
struct S2BoneMatrixSet;
struct SAnimationDataView;

// The game side's copy of an animation set: the clips, a deep copy of the
// frame tree and the body-part bones, sharing the set's bone-matrix block and
// box table by address. It holds no reference on the set: the set must
// outlive it (the main core drops its helpers when the level's models go).
class C2AnimHelper
{
public:
    static constexpr int32_t kBodyPartCount = 17;

    C2AnimHelper();
    virtual ~C2AnimHelper();
    C2AnimHelper(const C2AnimHelper&) = delete;
    C2AnimHelper& operator=(const C2AnimHelper&) = delete;

    // A new helper (owned by the caller) over the set and a copy of the frame
    // tree; null for a null set or a frame tree that does not copy.
    static C2AnimHelper* Load(const C2AnimationSet* set, const S2MeshGroupFrame& rootFrame, int32_t outputBoneCount);

    const S2MeshGroupFrame& GetRootFrame() const { return m_RootFrame; }
    int32_t GetAnimationCount() const { return m_entries.GetCount(); }
    // The bone of a body part (0-16), -1 when none or outside the range.
    int32_t GetBodyPartBone(int32_t bodyPart) const;
    void SetBodyPartBone(int32_t bodyPart, int32_t bone);

    // ---- samplers (game thread; each result is this thread's and lasts until the next call) ----
    // Nearest frame of one bone, with a second clip blended in above a weight of 0.001.
    const D3DXMATRIX* SampleSkeletalAnimation(int32_t bone, int32_t clip, uint32_t time, int32_t blendClip,
                                              uint32_t blendTime, float blendWeight) const;
    // One bone interpolated between the frames around the time.
    const D3DXMATRIX* SampleAnimationFrame(int32_t bone, int32_t clip, uint32_t time) const;
    // Every output bone (identity past the clips' bones), times the post-matrix
    // when given: a new set owned by the caller, null for a clip that cannot be sampled.
    S2BoneMatrixSet* SampleBoneMatrices(int32_t clip, uint32_t time, int32_t blendClip, uint32_t blendTime,
                                        float blendWeight, const D3DXMATRIX* postMatrix) const;
    // The six floats (centre, size) of the clip's box at the time; false (out
    // untouched) when the clip has none.
    bool GetFrameBox(int32_t clip, uint32_t time, float* out) const;

    uint64_t m_nAnimationKey = 0; // the set's address: the main core's key
    const C2AnimationSet* m_pSet = nullptr; // not referenced
    A2Array<S2AnimationEntry> m_entries;
    int32_t m_nBoneCount = 0;
    int32_t m_nOutputBoneCount = 0;
    const uint8_t* m_pBoneMatrixBlock = nullptr; // the set's
    int32_t m_nBlockSize = 0;
    S2MeshGroupFrame m_RootFrame;
    int32_t m_anBodyPartBones[kBodyPartCount];
    uint8_t m_bHalfFloats = 0;
    const uint8_t* m_pFrameBoxes = nullptr; // the set's
    int32_t m_nFrameBoxSize = 0;

private:
    SAnimationDataView View() const;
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
