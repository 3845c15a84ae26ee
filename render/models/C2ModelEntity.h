#pragma once
// One placed, animated copy of a loaded model. Many entities share one model:
// the model owns meshes, materials and the animation set; the entity owns only
// what differs per copy: its world transform, the pose sampled from the shared
// set, the skinning palettes built from it, its per-mesh transforms, its
// sampled spherical-harmonic lighting and the per-copy draw values (material
// variant, lightmap row, highlight, status overlay, character colour).
// Graphics thread only; no operation takes a lock.
#include "foundation/C2String.h"
#include "foundation/S2SHCoefficients.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Model;

// The skinning palette of one subset of a mesh: its bone matrices.
struct S2BonePaletteSubset
{
    D3DXMATRIX* m_pMatrices = nullptr; // owned
    uint16_t m_nCount = 0;
};

// The palettes of one mesh, one per palette block.
struct S2BonePalette
{
    S2BonePaletteSubset* m_pSubsets = nullptr; // owned
    uint16_t m_nCount = 0;
};

class C2ModelEntity
{
public:
    // Rows of a palette block past this one draw bone 0.
    static constexpr int32_t kPaletteBoneSlots = 63;
    // A crossfade lasts this long (ms); a change within kBlendWindow of the last
    // evaluation without crossfade starts one.
    static constexpr float kBlendDuration = 600.0f;
    static constexpr float kBlendWindow = 2000.0f;
    static constexpr float kBlendActiveLimit = 1000.0f;
    static constexpr float kBlendElapsedAtStart = 5000.0f;
    // Bone ids from this value on are frame ids of the model.
    static constexpr uint32_t kFirstFrameId = 255;
    static constexpr int32_t kNoCharacterColor = 30;

    explicit C2ModelEntity(uint32_t id);
    ~C2ModelEntity();
    C2ModelEntity(const C2ModelEntity&) = delete;
    C2ModelEntity& operator=(const C2ModelEntity&) = delete;

    // ---- life cycle and binding ----
    // Frees the pose, mesh matrices and palettes and clears the animation and draw values.
    void Reset();
    // Binds the entity to the model (null unbinds): one matrix per mesh, the
    // bones of the animation set (or the frame tree's rest pose) and the palettes.
    void Initialise(C2Model* model);
    // Has the model attach the main group of a model file at the bone of a frame
    // id (the groups there removed unless kept), binds again and evaluates the
    // pose at once, keeping the animation and its time.
    void AttachMeshGroup(const C2String& path, int32_t frameId, bool keep);
    // Selects a material variant by id in the shared model: it shows on every entity of it.
    void SetMaterial(int32_t materialId);

    // ---- per-frame input ----
    // Also samples the lighting at the new position.
    void SetWorldMatrix(const D3DXMATRIX& matrix);
    const D3DXMATRIX& GetWorldMatrix() const { return m_matWorld; }
    void SetAnimationFrame(int32_t animationIndex, int32_t time, bool loop);
    // Evaluates the pose when something changed or a crossfade runs.
    void UpdateAnimation(float milliseconds);
    // Rebuilds the skinning palettes from the bone matrices.
    void UpdateMeshMatrices();
    // Starts or ends a status overlay (kind, duration in seconds).
    void ChangeAnimation(int32_t kind, float seconds);
    // Counts the overlay down; the caller passes the frame time already scaled by the game speed.
    void UpdateFadeTimer(float milliseconds);
    int32_t GetStatusOverlay() const { return m_nStatusState; }
    float GetStatusOverlayFactor() const;
    // Keeps the value; with a model, its remainder by the model's variant count.
    void SetMaterialVariant(int32_t variant);
    int32_t GetMaterialVariant() const { return m_nMaterialVariant; }

    // ---- bones and meshes ----
    int32_t GetBoneCount() const { return m_pBoneMatrices ? m_nBoneCount : 0; }
    D3DXMATRIX* GetBoneMatrices() const { return m_pBoneMatrices; }
    // Bone 0 for an index outside the bones; the identity without bones.
    const D3DXMATRIX& GetBoneMatrix(int32_t index) const;
    // An index outside the bones is ignored.
    void SetBoneMatrix(int32_t index, const D3DXMATRIX& matrix);
    // A bone index below 255, else a frame id of the model (an id without entry
    // gives bone 0). Null when the entity has no bones or the index lies past them.
    const D3DXMATRIX* FindBoneMatrix(uint32_t boneId) const;
    int32_t GetMeshMatrixCount() const { return m_pMeshMatrices ? m_nMeshMatrixCount : 0; }
    D3DXMATRIX* GetMeshMatrices() const { return m_pMeshMatrices; }
    // Null outside the meshes.
    const D3DXMATRIX* GetMeshMatrix(int32_t index) const;
    // An index outside the meshes is ignored.
    void SetMeshMatrix(int32_t index, const D3DXMATRIX& matrix);
    void GetAnimation(int32_t& animationIndex, int32_t& time) const;
    // The palette of a mesh's subset; null and 0 when there is none.
    void GetBonePalette(uint16_t mesh, uint16_t subset, const D3DXMATRIX*& matrices, uint16_t& count) const;

    // ---- bone segments (particles placed along bones) ----
    int32_t GetBoneSegmentCount() const;
    // Both outputs: the bone matrix of the segment's first bone; unchanged for a segment that does not exist.
    void GetBoneSegmentMatrix(int32_t segment, D3DXMATRIX& first, D3DXMATRIX& second) const;
    // The translations of the two bones of the segment picked for u (0..1), in
    // model space; the entity position twice when there is no segment.
    void SampleBonePoint(float u, D3DXVECTOR3& first, D3DXVECTOR3& second) const;
    // As SampleBonePoint, with the whole matrix of the segment's first bone; the world matrix without segments.
    void SampleBoneMatrix(float u, D3DXMATRIX& first, D3DXMATRIX& second) const;
    // Both outputs: the world position of the segment's first bone; unchanged for a segment that does not exist.
    void GetBoneSegmentWorldPoint(int32_t segment, D3DXVECTOR3& first, D3DXVECTOR3& second) const;

    // ---- draw values ----
    const S2SHCoefficients& GetSHCoefficients() const { return m_SHCoefficients; }
    float GetHaloShadowValue() const { return m_fHaloShadowValue; }
    int32_t GetLightMapIndex() const { return m_nLightMapIndex; }
    void SetLightMapIndex(int32_t index) { m_nLightMapIndex = index; }
    void SetCharacterColor(int32_t index) { m_nCharacterColorIndex = index; }
    int32_t GetCharacterColor() const { return m_nCharacterColorIndex; }
    void SetCharacterColorIntensity(float intensity) { m_fCharacterColorIntensity = intensity; }
    float GetCharacterColorIntensity() const { return m_fCharacterColorIntensity; }
    // The particle-system instance of the model's attached effect that follows this entity.
    void SetEffectInstanceId(int32_t id) { m_nEffectInstanceID = id; }
    int32_t GetEffectInstanceId() const { return m_nEffectInstanceID; }
    void SetScale(float scale) { m_fScale = scale; }
    float GetScale() const { return m_fScale; }

    uint32_t GetId() const { return static_cast<uint32_t>(m_nID); }
    C2Model* GetModel() const { return m_pModel; }

    // ---- data (the draws and the render core read them) ----
    int32_t m_nID;
    C2Model* m_pModel = nullptr;               // not owned
    D3DXMATRIX* m_pBoneMatrices = nullptr;     // owned, m_nBoneCount entries, model space
    D3DXMATRIX* m_pMeshMatrices = nullptr;     // owned, one per mesh of the group as bound
    D3DXMATRIX m_matWorld{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t m_nHighlightIndex = 0;             // 0 none, 1 to 3 a highlight row; also the stencil mark
    S2BonePalette* m_pSkinPalettes = nullptr;  // owned, one per mesh
    uint16_t m_nSkinPaletteCount = 0;
    int32_t m_nBoneCount = 0;
    int32_t m_nAnimationIndex = -1;
    int32_t m_nAnimationTime = 0;              // ms
    float m_fBlendRemaining = 0.0f;            // ms of crossfade left
    uint8_t m_bDirty = 0;
    float m_fBlendFactor = 1.0f;               // weight of the new pose; 1 = no crossfade
    float m_fBlendElapsed = kBlendElapsedAtStart;
    uint8_t m_bLoop = 1;
    uint8_t m_bBlendAllowed = 1;               // the animation left permits a crossfade
    float m_fScale = 1.0f;
    int32_t m_nEffectInstanceID = 0;
    int32_t m_nMaterialVariant = 0;
    S2SHCoefficients m_SHCoefficients{};
    float m_fHaloShadowValue = 1.0f;
    int32_t m_nLightMapIndex = -1;
    int32_t m_nStatusKind = -1;
    float m_fStatusDuration = 0.0f;            // ms
    float m_fStatusRemaining = 0.0f;           // ms
    int32_t m_nStatusState = 0;                // 0 none, 1 to 10
    int32_t m_nCharacterColorIndex = kNoCharacterColor;
    float m_fCharacterColorIntensity = 0.0f;

private:
    void FreeArrays();
    void BuildArrays();
    // The clamped bone matrix of a segment end; null without bones.
    const D3DXMATRIX* SegmentBone(int32_t bone) const;

    int32_t m_nMeshMatrixCount = 0;
};
