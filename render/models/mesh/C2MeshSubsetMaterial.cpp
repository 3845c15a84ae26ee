/*
 * Reads and writes material records, maps of them and the id lists that pick from a map, in the
 * field layout of the archive's version. Store and Load mirror each other: a field added to one
 * needs the same place and version test in the other, or everything after it shifts. Loading a
 * record starts from defaults, checks counts before looping and asks for textures only once the
 * whole record has been read. A map has to be loaded before the id lists that use it, since those
 * keep bare pointers to its materials.
 */
#include "render/models/mesh/C2MeshSubsetMaterial.h"

#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/models/mesh/MeshRecordError.h"

namespace
{
// The fewest bytes of a stored slot (an empty narrow path and two floats) and of a
// material (a slot count, the shadow flag, the cull mode, the colour and an empty narrow name).
constexpr uint64_t kMaterialSlotMinimumBytes = 5 + 4 + 4;
// These fields are stored in every version, so 30 bytes is a floor for old and new records alike;
// a higher figure would refuse valid files.
constexpr uint64_t kMaterialMinimumBytes = 4 + 1 + 4 + 16 + 5;

// The shadow cull mode older records did not store: the other winding of the cull mode.
int32_t MaterialShadowCullFor(int32_t cullMode, int32_t fallback)
{
    // Mode 3 gives 2; a mode outside 1 to 3, say 7, gives the fallback, which in Load is the
    // default 2 that Reset has just set.
    switch (cullMode)
    {
    case 1: return 1;
    case 2: return 3;
    case 3: return 2;
    default: return fallback;
    }
}
} // namespace

C2MeshSubsetMaterial::C2MeshSubsetMaterial() = default;

void C2MeshSubsetMaterial::Reset()
{
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        m_apTextures[i] = nullptr;
        m_afAmounts[i] = 0.0f;
        m_afPowers[i] = 0.0f;
    }
    // These values repeat the member initialisers of the class; change both together, or a reset
    // material differs from a new one.
    m_bCastsShadow = false;
    m_bForwardVariant = false;
    m_bInReflection = false;
    m_nAlphaRef = 70;
    m_nCullMode = 3;
    m_nShadowCullMode = 2;
    m_vDiffuseColor = D3DXVECTOR4(1.0f, 1.0f, 1.0f, 1.0f);
    m_nKind = MATERIAL_KIND_FLAT;
    m_nOption1 = 0;
    m_bOption2 = false;
    m_bFades = false;
    m_fFactor = 1.0f;
    m_nID = -1;
    m_bWritesDepth = true;
}

bool C2MeshSubsetMaterial::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        Store(archive);
        return true;
    }
    if (Load(archive))
        return true;
    // A cut record can fail after flags and amounts were overwritten, so they go back to their
    // defaults.
    Reset();
    return false;
}

void C2MeshSubsetMaterial::Store(C2Archive& archive) const
{
    using namespace MaterialVersion;
    const uint32_t v = archive.GetVersion();
    if (v < kMaterialMapIds)
        archive.WriteInt32(0);
    archive.WriteInt32(kSlotCount);
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        archive.WriteString(m_asTextureNames[i]);
        archive.WriteFloat(m_afAmounts[i]);
        archive.WriteFloat(m_afPowers[i]);
    }
    archive.WriteBool(m_bCastsShadow);
    if (v >= kForwardVariant)
        archive.WriteBool(m_bForwardVariant);
    if (v >= kInReflectionStored)
        archive.WriteBool(m_bInReflection);
    archive.WriteInt32(m_nCullMode);
    if (v >= kShadowCullMode)
        archive.WriteInt32(m_nShadowCullMode);
    archive.WriteVector4(m_vDiffuseColor);
    // Versions 129 to 469 have this filler after the colour, older ones have it after the kind:
    // 128 writes only the later one, 129 only this one, 470 neither.
    if (v >= kNoLegacyTail && v < kNoColourTail)
        archive.WriteInt32(0);
    // Below 108 the material's own kind is not kept: the hash of "Flat" goes out whatever m_nKind
    // is, and Load drops it.
    if (v < kKind)
    {
        archive.WriteInt32(HashName(u"Flat"));
        if (v >= kOldKindBlockIds)
        {
            archive.WriteInt32(-1);
            archive.WriteInt32(-1);
        }
    }
    else
    {
        archive.WriteInt32(m_nKind);
    }
    if (v < kNoLegacyTail)
        archive.WriteInt32(0);
    archive.WriteString(m_sName);
    if (v >= kAlphaRef)
        archive.WriteInt8(m_nAlphaRef);
    if (v >= kOption1)
        archive.WriteInt8(m_nOption1);
    if (v >= kOption2)
        archive.WriteBool(m_bOption2);
    if (v >= kFadeFlag && v < kMeshFadeFlag)
        archive.WriteBool(m_bFades);
    if (v >= kFactor)
        archive.WriteFloat(m_fFactor);
    if (v >= kMaterialId)
        archive.WriteInt32(m_nID);
    if (v >= kWritesDepth)
        archive.WriteBool(m_bWritesDepth);
}

bool C2MeshSubsetMaterial::Load(C2Archive& archive)
{
    using namespace MaterialVersion;
    const uint32_t v = archive.GetVersion();
    // Fields that the version does not hold keep these defaults; version 500, for example, has no
    // factor and ends with 1.0.
    Reset();
    int32_t ignored = 0;
    if (v < kMaterialMapIds)
        archive.ReadInt32(ignored);
    int32_t slots = 0;
    archive.ReadInt32(slots);
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "material", "truncated");
    // At 13 bytes a slot, 26 remaining bytes allow two slots at most, so a damaged count is
    // refused before the loop starts.
    if (!archive.CanRead(slots, kMaterialSlotMinimumBytes))
        return FailMeshRecord(archive, "material", "slot count exceeds the bytes that remain");
    for (int32_t i = 0; i < slots; ++i)
    {
        // Slots from 12 on are read and dropped.
        C2String path;
        float amount = 0.0f;
        float power = 0.0f;
        archive.SerializeString(path);
        archive.ReadFloat(amount);
        archive.ReadFloat(power);
        if (i < kSlotCount)
        {
            m_asTextureNames[i] = path;
            m_afAmounts[i] = amount;
            m_afPowers[i] = power;
        }
    }
    archive.ReadBool(m_bCastsShadow);
    if (v >= kForwardVariant)
        archive.ReadBool(m_bForwardVariant);
    if (v >= kInReflectionStored)
        archive.ReadBool(m_bInReflection);
    // Versions 142 to 262 do hold the flag, so it is read to move past it and only then cleared.
    if (v < kInReflectionKept)
        m_bInReflection = false;
    archive.ReadInt32(m_nCullMode);
    if (v >= kShadowCullMode)
        archive.ReadInt32(m_nShadowCullMode);
    else
        m_nShadowCullMode = MaterialShadowCullFor(m_nCullMode, m_nShadowCullMode);
    archive.ReadVector4(m_vDiffuseColor);
    if (v >= kNoLegacyTail && v < kNoColourTail)
        archive.ReadInt32(ignored);
    if (v < kKind)
    {
        archive.ReadInt32(ignored);
        if (v >= kOldKindBlockIds)
        {
            archive.ReadInt32(ignored);
            archive.ReadInt32(ignored);
        }
        m_nKind = MATERIAL_KIND_FLAT;
    }
    else
    {
        archive.ReadInt32(m_nKind);
        if (v < kOwnKinds)
            m_nKind = MATERIAL_KIND_DIFFUSE;
    }
    // A slot the kind takes no texture in keeps no path, so nothing is loaded for it.
    const S2MaterialKind& kind = GetKind();
    // The kind must be settled first. Records below 108 are flat, a kind with no texture slots, so
    // all their paths go; amounts and powers stay, because a slot without a texture can still use
    // them.
    for (int32_t i = 0; i < slots && i < kSlotCount; ++i)
        if (!kind.HasTexture(i))
            m_asTextureNames[i].Clear();
    if (v < kNoLegacyTail)
        archive.ReadInt32(ignored);
    archive.SerializeString(m_sName);
    if (v >= kAlphaRef)
        archive.ReadInt8(m_nAlphaRef);
    if (v >= kOption1)
        archive.ReadInt8(m_nOption1);
    if (v >= kOption2)
        archive.ReadBool(m_bOption2);
    if (v >= kFadeFlag && v < kMeshFadeFlag)
        archive.ReadBool(m_bFades);
    if (v >= kFactor)
        archive.ReadFloat(m_fFactor);
    if (v >= kMaterialId)
        archive.ReadInt32(m_nID);
    if (v >= kWritesDepth)
        archive.ReadBool(m_bWritesDepth);
    // This check comes before the texture loads, so a cut record loads none.
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "material", "truncated");
    // Only versions 562 to 564 can change here, as older ones keep the default 1.0. A stored 0.8
    // becomes 0.4, while 1.0 stays.
    if (v < kFactorKept && !(m_fFactor >= 0.998f))
        m_fFactor *= 0.5f;
    // Kinds from before 460 were replaced above, so this reaches versions 460 to 610.
    if (v < kSlotSixKept && (m_nKind == MATERIAL_KIND_TREE || m_nKind == MATERIAL_KIND_GRASS))
    {
        m_afAmounts[6] = 1.0f;
        m_afPowers[6] = 1.0f;
    }
    for (int32_t i = 0; i < kSlotCount; ++i)
        if (m_asTextureNames[i].GetLength() > 0)
            LoadSlotTexture(i, m_asTextureNames[i]);
    return true;
}

void C2MeshSubsetMaterial::LoadSlotTexture(int32_t slot, const C2String& path)
{
    // Emptied first, so that a failed load does not leave the previous texture under the new path.
    m_apTextures[slot] = nullptr;
    CGFXTextureBase* texture = nullptr;
    // A texture that cannot be loaded leaves the slot empty; the draws bind the white texture there.
    if (C2TextureLoader::GetInstance()->LoadTexture(path, &texture, true) == 0 && texture)
    {
        texture->SetPriority(kTexturePriority);
        m_apTextures[slot] = texture;
    }
}

void C2MeshSubsetMaterial::LoadTextures(const C2String& folder)
{
    // No separator is added between folder and path, and a slot without a path keeps the texture
    // it has.
    for (int32_t i = 0; i < kSlotCount; ++i)
        if (m_asTextureNames[i].GetLength() > 0)
            LoadSlotTexture(i, folder + m_asTextureNames[i]);
}

uint32_t C2MeshSubsetMaterialMap::AddMaterial(C2MeshSubsetMaterial*& out)
{
    out = new C2MeshSubsetMaterial();
    ++m_nLastID;
    const auto id = static_cast<uint32_t>(m_nLastID);
    // The map owns its materials, so one already under this id is deleted before the new one takes
    // its place.
    DeleteAndErase(id);
    Set(id, out);
    return id;
}

bool C2MeshSubsetMaterialMap::Serialize(C2Archive& archive)
{
    const uint32_t v = archive.GetVersion();
    if (archive.IsStoring())
    {
        if (v >= MaterialVersion::kMaterialMapIds)
            archive.WriteInt32(m_nLastID);
        archive.WriteInt32(GetCount());
        for (auto& entry : *this)
        {
            archive.WriteInt32(entry.first);
            entry.second->Serialize(archive);
        }
        return true;
    }
    m_nLastID = 1;
    if (v >= MaterialVersion::kMaterialMapIds)
        archive.ReadInt32(m_nLastID);
    // Emptied before the first check, so a failing return leaves no earlier material behind.
    DeleteAll();
    int32_t count = 0;
    archive.ReadInt32(count);
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "material map", "truncated");
    // An entry takes at least 34 bytes: its id and the smallest material.
    if (!archive.CanRead(count, 4 + kMaterialMinimumBytes))
        return FailMeshRecord(archive, "material map", "entry count exceeds the bytes that remain");
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t id = 0;
        archive.ReadInt32(id);
        auto* material = new C2MeshSubsetMaterial();
        if (!material->Serialize(archive))
        {
            // The new material is not in the map yet, so DeleteAll would miss it. Its own Load has
            // already reported the failure.
            delete material;
            DeleteAll();
            return false;
        }
        // A repeated id replaces the earlier material, which nothing else owns.
        DeleteAndErase(id);
        Set(id, material);
    }
    return true;
}

void C2MeshMaterial::Clear()
{
    m_aIDs.Clear();
    m_apVariants.Clear();
}

void C2MeshMaterial::AddVariantID(uint32_t id)
{
    // An unknown id or a missing map is passed over silently; a repeated id is added again.
    if (m_pMaterials && !m_pMaterials->IsEmpty() && m_pMaterials->Contains(id))
        m_aIDs.Add(id);
}

bool C2MeshMaterial::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteString(m_sName);
        archive.WriteInt32(m_aIDs.GetCount());
        for (uint32_t id : m_aIDs)
            archive.WriteInt32(id);
        return true;
    }
    Clear();
    archive.SerializeString(m_sName);
    int32_t count = 0;
    archive.ReadInt32(count);
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "mesh material", "truncated");
    if (!archive.CanRead(count, 4))
        return FailMeshRecord(archive, "mesh material", "id count exceeds the bytes that remain");
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t id = 0;
        archive.ReadInt32(id);
        // Id and material go in together so that both arrays share one index. The id is kept even
        // if no material is found, and storing writes it back.
        m_aIDs.Add(id);
        m_apVariants.Add(m_pMaterials ? m_pMaterials->Find(id) : nullptr);
    }
    return true;
}
