#pragma once
// The animation set of a skinned mesh group: its clips, the baked bone-matrix
// block (one 4x3 matrix per bone per frame, as floats or half floats), the
// per-frame box table, a hash of every bone's name and the list that ties bone
// names to body parts. It is stored inside the mesh group's archive; the parts
// designers edit also live in a ".cfg" text beside a model file. Shared by
// reference count; read-only once loaded, so the game thread's helpers and the
// graphics thread sample it at the same time without a lock.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "gamedata/keywords/SkillEnums.h"
#include "platform/D3DXMath.h"
#include "render/models/animation/S2AnimationEntry.h"

#include <cstdint>

class C2AnimHelper;
class C2Archive;
class C2MeshGroup;
class CGFXTexture2D;
struct S2MeshGroupFrame;

// A bone name of the configuration text and the body part it stands for.
struct S2BoneBodyPart
{
    C2String sBoneName;
    E2BodyPart eBodyPart = BODYPART_NONE;
};

// The value BodyPartFromBoneName answers for a name without a body part.
inline constexpr int32_t kNoBodyPart = 17;
// The body part of a bone name from the fixed alias table (case-sensitive), or 17.
int32_t BodyPartFromBoneName(const C2String& name);

class C2AnimationSet
{
public:
    // Archive versions of the set's form, each the first version with the change.
    static constexpr uint32_t kVersionBoneMatrixBlock = 51; // before: the block only as the legacy texture
    static constexpr uint32_t kVersionNoLegacyTexture = 64;
    static constexpr uint32_t kVersionBoneNameHashes = 507;
    static constexpr uint32_t kVersionFrameBoxes = 523;
    // The version "Version" names in a configuration text that is written.
    static constexpr int32_t kConfigVersion = 721;
    // Bytes of one bone matrix and of one row (a third of a matrix) in each form.
    static constexpr uint32_t kFloatMatrixBytes = 48;
    static constexpr uint32_t kHalfMatrixBytes = 24;
    static constexpr uint32_t kFloatRowBytes = 16;
    static constexpr uint32_t kHalfRowBytes = 8;
    // One frame box: six floats (centre, then full size).
    static constexpr uint32_t kFrameBoxBytes = 24;

    C2AnimationSet() = default;
    ~C2AnimationSet();
    C2AnimationSet(const C2AnimationSet&) = delete;
    C2AnimationSet& operator=(const C2AnimationSet&) = delete;

    // A new set (reference count 1) into *out; nothing for a null out.
    static void Create(C2AnimationSet** out);
    void AddRef() { ++m_nRefCount; }
    // Drops one reference; the last one destroys the set.
    void Release();
    int32_t GetRefCount() const { return m_nRefCount; }

    // Empties the entries, frees the block, hashes, box table and legacy texture;
    // the bone count and the bone-to-body-part list stay.
    void Clear();
    // Stores, or loads the set (and its ".cfg" text when the archive is on a
    // model file). A load that fails (cut or inconsistent record) answers false,
    // raises the archive's overrun flag and leaves the set cleared.
    bool Serialize(C2Archive& archive);
    // The ".cfg" text of an archive: "<name up to its last '.'>.cfg" for an
    // archive opened on a ".QZM" file, else empty (no text read or written).
    static C2String GetConfigPath(const C2Archive& archive);
    // Writes the designer-edited parts as key=value lines (atomically); false
    // when the file cannot be written.
    bool SaveConfig(const C2String& path) const;
    // Applies a key=value text; false (nothing changed) when it cannot be read.
    bool LoadConfig(const C2String& path);
    // The same over text already in memory.
    void ApplyConfig(const A2Map<C2String, C2String>& values);

    // Fills the bone-name hashes from the group's frame tree (first frame of
    // each bone, depth first; 0 for a bone no frame carries).
    void ComputeBoneNameHashes(C2MeshGroup& group);
    void ComputeBoneNameHashes(const S2MeshGroupFrame& root);
    // The body parts of a bone name: the configured pairs, then the alias table's.
    void CollectBodyParts(const C2String& name, A2Array<E2BodyPart>& out) const;
    // Sets the helper's body-part bones from the frame and its subtree; a later
    // frame wins a body part.
    void AssignBodyPartBones(const S2MeshGroupFrame& frame, C2AnimHelper& helper) const;

    int32_t GetAnimationCount() const { return m_entries.GetCount(); }
    // Null for an index outside the entries.
    const S2AnimationEntry* GetAnimationEntry(int32_t index) const;

    // ---- samplers (graphics thread; each result is this thread's and lasts until the next call) ----
    // Nearest frame of one bone; the blend arguments change nothing.
    const D3DXMATRIX* SampleBone(int32_t bone, int32_t clip, uint32_t time, int32_t blendClip, uint32_t blendTime,
                                 float blendWeight) const;
    // One bone interpolated between the frames around the time.
    const D3DXMATRIX* SampleBoneInterpolated(int32_t bone, int32_t clip, uint32_t time) const;
    // Addresses of the frame's rows in the block (and of the next frame's, with
    // the fraction between them). A null row output does nothing; a clip that
    // cannot be sampled writes null.
    void GetFrameRows(int32_t clip, uint32_t time, const uint8_t** row, const uint8_t** nextRow, float* fraction,
                      bool wholeFrames, uint8_t* crossfade) const;
    // Six floats (centre, size) of the clip's box at the time; the default box
    // (0, 0, 0, 10, 10, 10) when the clip has none.
    const float* GetFrameBox(int32_t clip, uint32_t time) const;
    const D3DXMATRIX* GetKeyMatrix(int32_t bone, int32_t clip, int32_t frame) const;
    // Stores one key in the set's form and drops the box table.
    void SetKeyMatrix(int32_t bone, int32_t clip, int32_t frame, const D3DXMATRIX& matrix);
    // The matrix of the bone at a row; the second row and the weight change nothing.
    const D3DXMATRIX* SampleBonePair(int32_t bone, uint32_t row1, uint32_t row2, float weight) const;

    // ---- editing (tools) ----
    void AddAnimation(const S2AnimationEntry& entry);
    void MoveAnimationToFront(int32_t index);
    void TrimClipStart(int32_t clip, uint32_t time);
    void TrimClipEnd(int32_t clip, uint32_t time);
    void DropFrameBoxes();
    void ResetFrameBoxes();
    // The clip's frame at the time as a one-row texture (bone count x 3 texels);
    // *texture is filled in place when it exists, else created; null for a
    // clip that cannot be sampled.
    void UpdateFrameTexture(int32_t clip, uint32_t time, CGFXTexture2D** texture) const;

    // ---- accessors ----
    // Takes ownership of the texture and block (the old ones are freed); the
    // half flag and bone count stay.
    void SetBoneData(CGFXTexture2D* texture, int32_t textureSide, uint8_t* block, int32_t blockSize);
    CGFXTexture2D* GetLegacyTexture() const { return m_pLegacyTexture; }
    int32_t GetTextureSide() const { return m_nTextureSide; }
    void SetBoneCount(int32_t count) { m_nBoneCount = count; }
    int32_t GetBoneCount() const { return m_nBoneCount; }
    uint8_t* GetBoneMatrixBlock() const { return m_pBoneMatrixBlock; }
    int32_t GetBlockSize() const { return m_nBlockSize; }
    bool IsHalfFloat() const { return m_bHalfFloats != 0; }
    const uint8_t* GetFrameBoxTable() const { return m_pFrameBoxes; }
    int32_t GetFrameBoxTableSize() const { return m_nFrameBoxSize; }
    const int32_t* GetBoneNameHashes() const { return m_pBoneNameHashes; }

    // The smallest multiple of 16 whose square holds size / 16 texels.
    static int32_t TextureSideForBlockSize(int32_t size);

    A2Array<S2AnimationEntry> m_entries;
    CGFXTexture2D* m_pLegacyTexture = nullptr; // owned; files below version 64
    int32_t m_nTextureSide = 0;
    int32_t m_nBoneCount = 0;
    int32_t m_nRefCount = 1;
    int32_t* m_pBoneNameHashes = nullptr;  // owned, one per bone
    uint8_t* m_pBoneMatrixBlock = nullptr; // owned
    int32_t m_nBlockSize = 0;              // bytes
    uint8_t m_bHalfFloats = 0;
    uint8_t* m_pFrameBoxes = nullptr; // owned
    int32_t m_nFrameBoxSize = 0;      // bytes
    A2Array<S2BoneBodyPart> m_aBoneBodyParts;

private:
    void Store(C2Archive& archive);
    bool Load(C2Archive& archive);
    void Cut(int32_t clip, uint32_t firstFrame, uint32_t frameCount);
};
