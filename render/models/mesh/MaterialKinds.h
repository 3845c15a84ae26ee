#pragma once
// The 31 material kinds a subset material names by number: per render stage
// the technique that draws the kind (its name hash, -1 where the kind is not
// drawn), the three status overlays with the stage each is drawn in, and per
// texture slot the labels of its texture and of its two parameters. Built once,
// on first use, and only read afterwards (graphics thread).
//
// A kind number comes from model and level files. Every reader goes through
// GetMaterialKind, which answers a kind outside 0-30 with an empty row: no
// technique in any stage, no overlay, no slot labels. Such a subset is never
// drawn and keeps no texture path; it is not drawn as row 0 ("Flat").
#include "foundation/C2String.h"
#include "render/device/core/RenderCoreShared.h"

#include <cstdint>

constexpr int32_t kMaterialKindCount = 31;
constexpr int32_t kMaterialStageCount = 11; // E2RenderStage 0 to 10
constexpr int32_t kMaterialSlotCount = 12;
constexpr int32_t kMaterialOverlayCount = 3; // pernye, frozen, burned
constexpr int32_t kMaterialNoTechnique = -1;

// Row numbers the draws and the material loader test directly.
enum E2MaterialKind : int32_t
{
    MATERIAL_KIND_FLAT = 0,
    MATERIAL_KIND_DIFFUSE = 1,
    MATERIAL_KIND_SHADOW_CASTER = 8,
    MATERIAL_KIND_DECAL_DIFFUSE = 9,
    MATERIAL_KIND_TREE = 17,
    MATERIAL_KIND_WATER_SWAMP_RIVER = 20,
    MATERIAL_KIND_WATER_SWAMP = 21,
    MATERIAL_KIND_GRASS = 22,
    MATERIAL_KIND_HAIR = 23,
    MATERIAL_KIND_GHOST = 24,
    MATERIAL_KIND_GRASS_EMISSIVE = 28,
    MATERIAL_KIND_WATER_MASKED = 29,
};

struct S2MaterialKindSlot
{
    const char16_t* m_pszTextureName = nullptr; // none: the kind takes no texture here
    // Kept as data; nothing reads them (the slot this one pairs with, and four codes).
    int32_t m_nPairedSlot = -1;
    int32_t m_anCodes[4] = {4, 5, 3, 1};
    const char16_t* m_pszAmountName = nullptr;
    float m_fAmountDefault = 1.0f;
    const char16_t* m_pszPowerName = nullptr;
    float m_fPowerDefault = 1.0f;
};

struct S2MaterialKindOverlay
{
    int32_t m_nTechnique = kMaterialNoTechnique;
    int32_t m_nStage = RENDER_STAGE_NONE;
};

struct S2MaterialKind
{
    C2String m_sName;
    int32_t m_anTechniques[kMaterialStageCount];
    S2MaterialKindOverlay m_aOverlays[kMaterialOverlayCount];
    S2MaterialKindSlot m_aSlots[kMaterialSlotCount];

    // -1 for a stage outside 0-10.
    int32_t GetTechnique(int32_t stage) const;
    bool HasTexture(int32_t slot) const;
    bool UsesAmounts() const; // some slot labels a first parameter
    bool UsesPowers() const;  // some slot labels a second parameter
};

// Row k of g_aMaterialKinds; the empty row for a kind outside 0-30.
const S2MaterialKind& GetMaterialKind(int32_t kind);
bool IsMaterialKind(int32_t kind);
