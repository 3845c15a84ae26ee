#pragma once
// How one mesh subset is drawn: its material kind (a row of the kinds table),
// twelve texture slots with their paths and two parameters each, a colour and
// the render flags the draws read. A mesh group keeps all its materials in one
// map keyed by id; each subset lists the ids of its variants (C2MeshMaterial).
// Textures belong to the texture cache: a material only refers to them.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "render/models/mesh/MaterialKinds.h"

#include <cstdint>

class C2Archive;
class CGFXTextureBase;

// Archive versions of the material record.
namespace MaterialVersion
{
constexpr uint32_t kOldKindBlockIds = 65;      // the old kind block carries two more values
constexpr uint32_t kKind = 108;                // the kind is stored
constexpr uint32_t kNoLegacyTail = 129;        // the value after the kind is gone; another after the colour comes
constexpr uint32_t kInReflectionStored = 142;  // the reflection flag is stored
constexpr uint32_t kInReflectionKept = 263;    // older reflection flags are dropped
constexpr uint32_t kAlphaRef = 273;
constexpr uint32_t kOwnKinds = 460;            // older kinds load as "Diffuse"
constexpr uint32_t kNoColourTail = 470;        // the value after the colour is gone
constexpr uint32_t kShadowCullMode = 472;
constexpr uint32_t kOption1 = 473;
constexpr uint32_t kMaterialMapIds = 466;      // the map carries its last id; the material's leading value is gone
constexpr uint32_t kOption2 = 489;
constexpr uint32_t kFadeFlag = 516;            // the mesh's fade flag rides with its materials
constexpr uint32_t kFactor = 562;
constexpr uint32_t kFactorKept = 565;          // older factors below 0.998 were twice the value
constexpr uint32_t kForwardVariant = 570;
constexpr uint32_t kMaterialId = 594;
constexpr uint32_t kSlotSixKept = 611;         // older tree and grass materials take 1.0 in slot 6
constexpr uint32_t kMeshFadeFlag = 622;        // the mesh stores its own fade flag
constexpr uint32_t kWritesDepth = 660;
} // namespace MaterialVersion

class C2MeshSubsetMaterial
{
public:
    static constexpr int32_t kSlotCount = kMaterialSlotCount;
    static constexpr uint32_t kTexturePriority = 0xA0000000u;

    C2MeshSubsetMaterial();
    ~C2MeshSubsetMaterial() = default;
    C2MeshSubsetMaterial(const C2MeshSubsetMaterial&) = delete;
    C2MeshSubsetMaterial& operator=(const C2MeshSubsetMaterial&) = delete;

    // Forgets the textures and restores every default except the name and the paths.
    void Reset();
    // Stores, or loads and then loads the textures. False when the record is cut
    // or its slot count is impossible; the material is then reset.
    bool Serialize(C2Archive& archive);
    // Loads every slot that has a path from folder + path.
    void LoadTextures(const C2String& folder);

    const C2String& GetTextureName(int32_t slot) const { return m_asTextureNames[slot]; }
    void SetTextureName(int32_t slot, const C2String& name) { m_asTextureNames[slot] = name; }
    CGFXTextureBase* GetTexture(int32_t slot) const { return m_apTextures[slot]; }
    float GetAmount(int32_t slot) const { return m_afAmounts[slot]; }
    float GetPower(int32_t slot) const { return m_afPowers[slot]; }
    int32_t SetAmount(int32_t slot, float value)
    {
        m_afAmounts[slot] = value;
        return slot;
    }
    int32_t SetPower(int32_t slot, float value)
    {
        m_afPowers[slot] = value;
        return slot;
    }
    const float* GetAmounts() const { return m_afAmounts; }
    const float* GetPowers() const { return m_afPowers; }
    const D3DXVECTOR4& GetDiffuseColor() const { return m_vDiffuseColor; }
    void SetDiffuseColor(const D3DXVECTOR4& color) { m_vDiffuseColor = color; }
    // The kind's row; the empty row for a kind outside the table.
    const S2MaterialKind& GetKind() const { return GetMaterialKind(m_nKind); }

    C2String m_sName;
    CGFXTextureBase* m_apTextures[kSlotCount] = {};
    C2String m_asTextureNames[kSlotCount];
    float m_afAmounts[kSlotCount] = {};
    float m_afPowers[kSlotCount] = {};
    bool m_bCastsShadow = false;
    bool m_bForwardVariant = false;
    bool m_bInReflection = false;
    uint8_t m_nAlphaRef = 70;
    int32_t m_nCullMode = 3;
    int32_t m_nShadowCullMode = 2;
    D3DXVECTOR4 m_vDiffuseColor{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_nKind = MATERIAL_KIND_FLAT; // kept as read, also outside the table, so that files round-trip
    uint8_t m_nOption1 = 0;
    bool m_bOption2 = false;
    bool m_bFades = false;
    float m_fFactor = 1.0f;
    int32_t m_nID = -1;
    bool m_bWritesDepth = true;

private:
    void Store(C2Archive& archive) const;
    bool Load(C2Archive& archive);
    void LoadSlotTexture(int32_t slot, const C2String& path);
};

// The materials of a mesh group by id (ordered as unsigned 32-bit values),
// with the last id given out. The map owns its materials.
class C2MeshSubsetMaterialMap : public A2Map<uint32_t, C2MeshSubsetMaterial*>
{
public:
    C2MeshSubsetMaterialMap() = default;
    ~C2MeshSubsetMaterialMap() override { DeleteAll(); }
    C2MeshSubsetMaterialMap(const C2MeshSubsetMaterialMap&) = delete;
    C2MeshSubsetMaterialMap& operator=(const C2MeshSubsetMaterialMap&) = delete;

    // A new default material under the next id, which it answers (the first is 2).
    uint32_t AddMaterial(C2MeshSubsetMaterial*& out);
    C2MeshSubsetMaterial* Find(uint32_t id) const { return FindValue(id); }
    void DeleteAll() { A2Map<uint32_t, C2MeshSubsetMaterial*>::DeleteAll(); }
    // False for a cut or impossible record; the map is then empty.
    bool Serialize(C2Archive& archive);

    int32_t m_nLastID = 1;
};

// The variants of one subset: material ids resolved against the group's map.
class C2MeshMaterial
{
public:
    explicit C2MeshMaterial(C2MeshSubsetMaterialMap* materials) : m_pMaterials(materials) {}

    void Clear();
    C2MeshSubsetMaterial* GetVariant(int32_t i) const { return m_apVariants[i]; }
    int32_t GetVariantCount() const { return m_aIDs.GetCount(); }
    uint32_t GetVariantID(int32_t i) const { return m_aIDs[i]; }
    bool HasVariantID(uint32_t id) const { return m_aIDs.Find(id) >= 0; }
    // Appends an id the map holds; the variants are resolved only by loading.
    void AddVariantID(uint32_t id);
    // False for a cut record or an impossible id count; the list is then empty.
    bool Serialize(C2Archive& archive);

    C2MeshSubsetMaterialMap* m_pMaterials;
    C2String m_sName;
    A2Array<uint32_t> m_aIDs;
    int32_t m_nFixedVariant = -1;
    A2Array<C2MeshSubsetMaterial*> m_apVariants;
};
