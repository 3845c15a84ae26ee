#pragma once
// One placed entity of a model: its world matrix, animation state, per-mesh
// matrices and bone matrices, and the values the mesh drawing reads. The
// animation playback comes with the model system: until then the pose stays as
// the frame record or the physics set it.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "foundation/S2SHCoefficients.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <vector>

class C2Model;

// The skinning palette of one palette block of a mesh: its bone matrices.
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
    explicit C2ModelEntity(uint32_t id) : m_nId(id) {}

    // Binds the entity to the model: one matrix per mesh, a bone buffer sized by the animation set.
    void Initialise(C2Model* model);
    void AttachMeshGroup(const C2String& name, int32_t slot, bool flag);
    void SetMaterial(int32_t key) { m_nMaterial = key; }

    void SetWorldMatrix(const D3DXMATRIX& matrix) { m_mWorld = matrix; }
    const D3DXMATRIX& GetWorldMatrix() const { return m_mWorld; }
    void SetAnimationFrame(int32_t animation, int32_t frame, bool animationSwitch);
    void ChangeAnimation(int32_t statusAnimation, float blendSeconds);
    void SetMaterialVariant(int32_t variant) { m_nMaterialVariant = variant; }
    void UpdateAnimation(float milliseconds) { m_fAnimationTime += milliseconds; }
    void UpdateFadeTimer(float milliseconds) { m_fFadeTimer -= milliseconds; }

    int32_t GetBoneCount() const { return static_cast<int32_t>(m_bones.size()); }
    // Indices outside the buffer are not written / read as the identity.
    void SetBoneMatrix(int32_t index, const D3DXMATRIX& matrix);
    D3DXMATRIX GetBoneMatrix(int32_t index) const;
    // An index below 255 or a bone key; null when the entity has no such bone.
    const D3DXMATRIX* FindBoneMatrix(int32_t indexOrKey) const;
    int32_t GetMeshMatrixCount() const { return static_cast<int32_t>(m_meshMatrices.size()); }
    void SetMeshMatrix(int32_t index, const D3DXMATRIX& matrix);
    const D3DXMATRIX* GetMeshMatrix(int32_t index) const;
    void UpdateMeshMatrices() { ++m_nMeshMatrixUpdates; }

    uint32_t GetId() const { return m_nId; }
    C2Model* GetModel() const { return m_pModel; }
    // The particle-system instance of the model's attached effect that follows this entity.
    void SetEffectInstanceId(int32_t id) { m_nEffectInstanceID = id; }
    int32_t GetEffectInstanceId() const { return m_nEffectInstanceID; }

    // The entity's pose, palettes, lighting and overlays as the model system keeps
    // them. The bone and mesh arrays and the playback above still use the
    // buffers below them until the model's frame code takes these over.
    D3DXMATRIX* m_pBoneMatrices = nullptr; // owned, m_nBoneCount entries
    D3DXMATRIX* m_pMeshMatrices = nullptr; // owned, one per mesh
    int32_t m_nHighlightIndex = 0;
    S2BonePalette* m_pSkinPalettes = nullptr; // owned, one per mesh
    uint16_t m_nSkinPaletteCount = 0;
    int32_t m_nBoneCount = 0;
    int32_t m_nAnimationIndex = -1;
    int32_t m_nAnimationTime = 0;
    float m_fBlendRemaining = 0.0f;
    uint8_t m_bDirty = 0;
    float m_fBlendFactor = 1.0f;
    float m_fBlendElapsed = 5000.0f;
    uint8_t m_bLoop = 1;
    uint8_t m_bBlendAllowed = 1;
    float m_fScale = 1.0f;
    int32_t m_nEffectInstanceID = 0;
    S2SHCoefficients m_SHCoefficients{};
    float m_fHaloShadowValue = 1.0f;
    int32_t m_nStatusKind = -1;
    float m_fStatusDuration = 0.0f;
    float m_fStatusRemaining = 0.0f;
    int32_t m_nStatusState = 0;
    int32_t m_nCharacterColorIndex = 30;
    float m_fCharacterColorIntensity = 0.0f;

    int32_t m_nAnimation = 0;
    int32_t m_nFrame = 0;
    bool m_bAnimationSwitch = false;
    int32_t m_nStatusAnimation = -1;
    float m_fBlendTime = 0.0f;
    int32_t m_nMarkKind = 0;
    int32_t m_nRenderMode = 0;
    int32_t m_nLightMapIndex = -1;
    int32_t m_nMaterialVariant = 0;
    int32_t m_nMaterial = 0;
    int32_t m_nColorIndex = 30;
    float m_fColorStrength = 0.0f;
    float m_fAnimationTime = 0.0f;
    float m_fFadeTimer = 0.0f;
    int32_t m_nMeshMatrixUpdates = 0;
    A2Array<C2String> m_attachedMeshGroups;

private:
    uint32_t m_nId;
    C2Model* m_pModel = nullptr;
    D3DXMATRIX m_mWorld{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<D3DXMATRIX> m_bones;
    std::vector<D3DXMATRIX> m_meshMatrices;
};
