// The sample units' model: a five-bone figure with the clips a unit plays
// on the first path (idle, walk, attacks, hit, death, cast), and the chest's
// model on the same rig (idle and its opening), each stored by
// the model file's writer, which also writes the clips' ".cfg" text beside
// it; and the two glow effects (the reed stalkers' head glow, the healing
// prayer's light) with their particles' picture, stored by the effect's own
// node writer.
#include "tools/make_sample_map/SampleMap.h"

#include "foundation/C2Archive.h"
#include "foundation/PathUtils.h"
#include "foundation/TransformMath.h"
#include "platform/FileSystem.h"
#include "platform/ImageWriters.h"
#include "render/device/resources/VertexTypes.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CGeneratorKindData.h"
#include "render/effects/CPSNode.h"
#include "render/effects/CParamBase.h"
#include "render/effects/CParamsData.h"
#include "render/effects/CParticleSystemData.h"
#include "render/effects/CResourceData.h"
#include "render/models/C2ModelFile.h"
#include "render/models/E2AnimationType.h"
#include "render/models/animation/C2AnimationSet.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/C2MeshLOD.h"
#include "render/models/mesh/C2MeshSubsetMaterial.h"
#include "render/models/mesh/MaterialKinds.h"
#include "render/models/mesh/S2MeshGroupFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace SampleMap
{
namespace
{
constexpr int32_t kBones = kBoneCount;
constexpr uint32_t kFrames = 3;

struct SClip
{
    const char16_t* name;
    E2AnimationType type;
    uint32_t lengthMs;
    uint32_t eventMs; // 0: none
    float sway;       // how far the hands move over the clip
};

const SClip kClips[] = {
    {u"idle", ANIM_IDLE, 1200, 0, 0.5f},
    {u"walk", ANIM_WALK, 800, 0, 2.0f},
    {u"attack", ANIM_ATTACK_NORMAL, 600, 300, 6.0f},
    // A hero's melee strikes alternate right and left swings, sometimes big ones.
    {u"attack_right", ANIM_ATTACK_RIGHT, 600, 300, 6.0f},
    {u"attack_left", ANIM_ATTACK_LEFT, 600, 300, 6.0f},
    {u"attack_right_big", ANIM_ATTACK_RIGHT_BIG, 800, 400, 8.0f},
    {u"attack_left_big", ANIM_ATTACK_LEFT_BIG, 800, 400, 8.0f},
    {u"hit", ANIM_TAKE_DAMAGE, 400, 0, 1.5f},
    {u"death", ANIM_DEATH, 1000, 0, 4.0f},
    {u"cast", ANIM_CASTSPELL, 700, 350, 3.0f},
};

// The wayfarer's chest on the same rig: it rests, and its lid opens once; the
// loot comes out at the opening's event frame.
const SClip kChestClips[] = {
    {u"idle", ANIM_IDLE, 1200, 0, 0.0f},
    {u"open", ANIM_SPECIAL, 600, 300, 4.0f},
};

struct SClipTable
{
    const SClip* clips;
    int32_t count;
};
template <size_t N>
constexpr SClipTable ClipTable(const SClip (&clips)[N])
{
    return SClipTable{clips, static_cast<int32_t>(N)};
}

// Pelvis at the root; the spine above it carries the head and both hands.
S2MeshGroupFrame Skeleton()
{
    const auto frame = [](const char16_t* name, int32_t bone) {
        S2MeshGroupFrame f;
        f.m_sName = name;
        f.m_nBone = bone;
        return f;
    };
    S2MeshGroupFrame spine = frame(u"Model::spine", 1);
    spine.m_aChildren.Add(frame(u"Model::head", 2));
    spine.m_aChildren.Add(frame(u"Model::l_hand", 3));
    spine.m_aChildren.Add(frame(u"Model::r_hand", 4));
    S2MeshGroupFrame root = frame(u"Model::pelvis", 0);
    root.m_aChildren.Add(spine);
    return root;
}

// Each bone rests at its height; the hands swing forward by the clip's sway.
D3DXMATRIX BoneKey(int32_t bone, uint32_t frame, float sway)
{
    static const float kRest[kBones][3] = {
        {0.0f, 0.0f, 9.0f}, {0.0f, 0.0f, 12.0f}, {0.0f, 0.0f, 17.0f}, {-3.0f, 0.0f, 12.0f}, {3.0f, 0.0f, 12.0f}};
    const float swing = (bone >= 3) ? sway * static_cast<float>(frame) / static_cast<float>(kFrames - 1) : 0.0f;
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, kRest[bone][0], kRest[bone][1] + swing, kRest[bone][2]);
    return m;
}

C2AnimationSet* BuildAnimationSet(const SClipTable& table)
{
    const int32_t clipCount = table.count;
    C2AnimationSet* set = nullptr;
    C2AnimationSet::Create(&set);
    set->m_nBoneCount = kBones;
    const uint32_t matrices = static_cast<uint32_t>(clipCount) * kFrames * kBones;
    set->m_nBlockSize = static_cast<int32_t>(matrices * C2AnimationSet::kFloatMatrixBytes);
    set->m_pBoneMatrixBlock = new uint8_t[matrices * C2AnimationSet::kFloatMatrixBytes]();
    const uint32_t boxRows = static_cast<uint32_t>(clipCount) * kFrames;
    set->m_nFrameBoxSize = static_cast<int32_t>(boxRows * C2AnimationSet::kFrameBoxBytes);
    set->m_pFrameBoxes = new uint8_t[boxRows * C2AnimationSet::kFrameBoxBytes]();
    for (int32_t c = 0; c < clipCount; ++c)
    {
        const SClip& clip = table.clips[c];
        S2AnimationEntry entry;
        entry.sName = clip.name;
        entry.nFrameCount = kFrames;
        entry.nLength = clip.lengthMs;
        entry.nFirstRow = static_cast<uint32_t>(c) * kFrames * kBones * 3;
        entry.nBoxBase = c * static_cast<int32_t>(kFrames);
        entry.nAnimationType = clip.type;
        if (clip.eventMs != 0)
            entry.aEvents.Add(clip.eventMs);
        entry.UpdateNameHash();
        set->m_entries.Add(entry);
        for (uint32_t f = 0; f < kFrames; ++f)
        {
            for (int32_t b = 0; b < kBones; ++b)
            {
                const D3DXMATRIX key = BoneKey(b, f, clip.sway);
                const uint32_t index = (static_cast<uint32_t>(c) * kFrames + f) * kBones + static_cast<uint32_t>(b);
                SetMatrixInArray(reinterpret_cast<float*>(set->m_pBoneMatrixBlock), index, &key);
            }
            // The figure's box: centre half its height up, 8 x 8 x 18.
            const float box[6] = {0.0f, 0.0f, 9.0f, 8.0f, 8.0f, 18.0f};
            std::memcpy(set->m_pFrameBoxes + (static_cast<uint32_t>(c) * kFrames + f) * C2AnimationSet::kFrameBoxBytes,
                        box, sizeof(box));
        }
    }
    return set;
}

// Writes one value of a vertex element in the element's stored type.
void PutElement(uint8_t* vertex, const platform::D3DVERTEXELEMENT9& element, const float* values, uint32_t bone)
{
    uint8_t* at = vertex + element.Offset;
    switch (element.Type)
    {
    case platform::D3DDECLTYPE_FLOAT1:
    case platform::D3DDECLTYPE_FLOAT2:
    case platform::D3DDECLTYPE_FLOAT3:
        std::memcpy(at, values, 4u * (element.Type - platform::D3DDECLTYPE_FLOAT1 + 1u));
        break;
    case platform::D3DDECLTYPE_FLOAT16_2: {
        uint16_t halves[2];
        D3DXFloat32To16Array(halves, values, 2);
        std::memcpy(at, halves, sizeof(halves));
        break;
    }
    case platform::D3DDECLTYPE_UBYTE4:
    case platform::D3DDECLTYPE_UBYTE4N:
    case platform::D3DDECLTYPE_D3DCOLOR: {
        uint32_t packed = 0;
        if (element.Usage == platform::D3DDECLUSAGE_BLENDINDICES)
            packed = bone;
        else if (element.Usage == platform::D3DDECLUSAGE_NORMAL)
            packed = PackUnitVector(values[0], values[1], values[2]);
        else if (element.Usage == platform::D3DDECLUSAGE_BLENDWEIGHT)
            packed = PackBlendWeights(values, 1);
        std::memcpy(at, &packed, 4);
        break;
    }
    default:
        break; // the rest stays zero
    }
}

// A tiling picture for a material: a base colour with broad patches and a
// fine grain, each up to its amount above or below the base in every channel,
// from an integer hash of the seed (no library random: two runs give the same
// bytes). Patches are kPatchPixels wide, so the size is a multiple of it.
struct STextureRecipe
{
    const char16_t* name; // the file, beside the mesh's own file
    uint32_t size;
    uint8_t base[3]; // r, g, b
    int32_t patches;
    int32_t grain;
    uint32_t seed;
};

constexpr uint32_t kPatchPixels = 16;

const STextureRecipe kGroundTexture{u"ground.tga", 128, {86, 108, 54}, 24, 14, 1};
const STextureRecipe kUnitTexture{u"Wayfarer_Base.tga", 16, {168, 140, 104}, 0, 20, 2};
const STextureRecipe kChestTexture{u"wayfarer_chest.tga", 16, {128, 84, 44}, 0, 20, 3};

// A value in [-amount, amount] from the hash of (x, y, seed).
int32_t HashedOffset(uint32_t x, uint32_t y, uint32_t seed, int32_t amount)
{
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return amount == 0 ? 0 : static_cast<int32_t>(h % static_cast<uint32_t>(2 * amount + 1)) - amount;
}

bool WriteTexture(const C2String& folder, const STextureRecipe& recipe, std::string& errors)
{
    const uint32_t size = recipe.size;
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
        {
            // One shade for the whole pixel, so that the grain varies brightness, not hue.
            const int32_t shade = HashedOffset(x / kPatchPixels, y / kPatchPixels, recipe.seed, recipe.patches) +
                                  HashedOffset(x, y, recipe.seed + 100, recipe.grain);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            for (int32_t c = 0; c < 3; ++c)
                p[2 - c] = static_cast<uint8_t>(std::clamp(recipe.base[c] + shade, 0, 255)); // B, G, R
            p[3] = 255;
        }
    const std::vector<uint8_t> bytes = platform::WriteTgaImage(pixels.data(), size, size, false);
    const C2String path = folder + recipe.name;
    if (bytes.empty() || !platform::WriteFileAtomic(ViewOf(path), bytes.data(), bytes.size()))
    {
        errors += "cannot write " + NarrowText(path) + "\n";
        return false;
    }
    return true;
}

// How a mesh's one subset is drawn: a lit diffuse material whose texture
// (a file beside the mesh's file) is tinted by the colour. The figures cast
// the sun's shadow and the ground receives it (the forward variant is the
// shadow-receiving set), as on a real map; without these flags the sun's
// shadow pass draws nothing and the ground never reads the map.
struct SSurface
{
    const char16_t* texture;
    D3DXVECTOR4 colour;
    bool castsShadow;
    bool receivesShadow;
};

// One mesh of a single LOD and subset from corner positions, normals, texture
// coordinates and triangles; a skinned layout binds each vertex wholly to the
// bone given for it. Without a material the draws skip the subset.
C2Mesh* BuildMesh(C2MeshGroup& group, uint32_t layout, const float (*positions)[3], const float (*normals)[3],
                  const float (*uvs)[2], const uint32_t* bones, uint32_t vertexCount, const uint16_t* indices,
                  uint32_t triangleCount, const SSurface& surface)
{
    const platform::D3DVERTEXELEMENT9* elements = nullptr;
    uint32_t stride = 0;
    GetInstanceTypeDesc(static_cast<E2VertexInstanceType>(layout), &elements, &stride);
    auto* mesh = new C2Mesh(&group);
    mesh->SetVertexType(static_cast<int32_t>(layout));
    auto* lod = new C2MeshLOD();
    lod->m_nVertexCount = vertexCount;
    lod->m_nTriangleCount = triangleCount;
    lod->m_nSubsetCount = 1;
    lod->m_pSubsets = new S2SubsetRange[1]{{0, 0, triangleCount, 0, vertexCount}};
    lod->m_nVertexDataStride = stride;
    lod->m_pVertexData = new uint8_t[vertexCount * stride]();
    const float weight[1] = {1.0f};
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        for (const platform::D3DVERTEXELEMENT9* e = elements; e != nullptr && e->Stream != 0xFF; ++e)
        {
            const float* values = e->Usage == platform::D3DDECLUSAGE_POSITION   ? positions[v]
                                  : e->Usage == platform::D3DDECLUSAGE_NORMAL   ? normals[v]
                                  : e->Usage == platform::D3DDECLUSAGE_TEXCOORD ? uvs[v]
                                                                                : weight;
            PutElement(lod->m_pVertexData + v * stride, *e, values, bones != nullptr ? bones[v] : 0u);
        }
    }
    lod->m_pIndexData = new uint8_t[triangleCount * 3u * sizeof(uint16_t)];
    std::memcpy(lod->m_pIndexData, indices, triangleCount * 3u * sizeof(uint16_t));
    mesh->AddLOD(lod);

    C2MeshSubsetMaterial* material = nullptr;
    const uint32_t id = group.m_SubsetMaterials.AddMaterial(material);
    material->m_nKind = MATERIAL_KIND_DIFFUSE;
    material->SetTextureName(0, surface.texture);
    material->SetDiffuseColor(surface.colour);
    material->m_bCastsShadow = surface.castsShadow;
    material->m_bForwardVariant = surface.receivesShadow;
    auto* subset = new C2MeshMaterial(&group.m_SubsetMaterials);
    subset->AddVariantID(id);
    mesh->m_aMaterials.Add(subset);
    return mesh;
}

// The figure's body: a box from the pelvis up to the shoulders, its lower
// corners bound to the pelvis and its upper corners to the spine.
// A figure's block: half its width (x) and depth (y), and its height.
struct SBodyShape
{
    float halfWidth;
    float halfDepth;
    float height;
};

constexpr SBodyShape kWayfarerShape{3.0f, 2.0f, 14.0f};

C2Mesh* BuildBody(C2MeshGroup& group, const SSurface& surface, const SBodyShape& shape)
{
    constexpr uint32_t kLayoutOneWeight = 7;
    const float w = shape.halfWidth;
    const float d = shape.halfDepth;
    const float h = shape.height;
    const float kCorners[8][3] = {{-w, -d, 0}, {w, -d, 0}, {w, d, 0}, {-w, d, 0},
                                  {-w, -d, h}, {w, -d, h}, {w, d, h}, {-w, d, h}};
    static const uint16_t kIndices[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                          1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    static const uint32_t kVertexBones[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    float normals[8][3];
    for (int32_t v = 0; v < 8; ++v)
    {
        normals[v][0] = kCorners[v][0] / w;
        normals[v][1] = kCorners[v][1] / d;
        normals[v][2] = kCorners[v][2] > 0.0f ? 1.0f : -1.0f;
    }
    // Around the body once, bottom to top.
    float uvs[8][2];
    for (int32_t v = 0; v < 8; ++v)
    {
        uvs[v][0] = (kCorners[v][0] + w) / (2.0f * w);
        uvs[v][1] = 1.0f - kCorners[v][2] / h;
    }
    C2Mesh* mesh = BuildMesh(group, kLayoutOneWeight, kCorners, normals, uvs, kVertexBones, 8, kIndices, 12, surface);
    mesh->SetSkinInfo(kBones, nullptr);
    mesh->BuildDefaultBonePalettes();
    return mesh;
}

bool WriteModel(const C2String& folder, const char16_t* name, const SClipTable& clips, const STextureRecipe& texture,
                const D3DXVECTOR4& colour, const SBodyShape& shape, std::string& errors)
{
    const C2String path = folder + name;
    CreateDirectoryPath(path, true);
    if (!WriteTexture(folder, texture, errors))
        return false;
    C2MeshGroup group;
    group.SetRootFrame(Skeleton());
    group.AddMesh(BuildBody(group, SSurface{texture.name, colour, true, false}, shape));
    C2AnimationSet* set = BuildAnimationSet(clips);
    set->ComputeBoneNameHashes(group);
    group.SetAnimationSet(set);
    set->Release();
    bool written = false;
    {
        C2ModelFile file(path, false);
        file.SetMeshGroup(&group);
        const float center[3] = {0.0f, 0.0f, 9.0f};
        const float size[3] = {8.0f, 8.0f, 18.0f};
        file.SetBoxCenter(center);
        file.SetBoxSize(size);
        written = file.Write();
    }
    if (!written)
    {
        errors += "cannot write " + NarrowText(path) + "\n";
        return false;
    }
    C2ModelFile check(path, true);
    C2MeshGroup* loaded = nullptr;
    check.TakeMeshGroup(loaded);
    std::unique_ptr<C2MeshGroup> owned(loaded);
    const C2AnimationSet* back = loaded != nullptr ? loaded->GetAnimationSet() : nullptr;
    // A group without a skinned mesh loses its set when a model takes it.
    const bool skinned = loaded != nullptr && loaded->GetMeshCount() == 1 &&
                         C2Mesh::IsSkinnedVertexType(loaded->GetMesh(0)->GetVertexType());
    if (!skinned || back == nullptr || back->GetAnimationCount() != clips.count || back->GetBoneCount() != kBones)
    {
        errors += "the model " + NarrowText(path) + " does not read back as written\n";
        return false;
    }
    return true;
}

// A glowing cloud of billboard particles: a cylinder around the placement
// spawns them, they rise and grow while they fade.
struct SGlowRecipe
{
    const char16_t* file;
    D3DXVECTOR3 column;  // the cylinder's radius (x, y) and height (z)
    float lowest;        // where the cylinder starts above the placement
    float rise;          // units a millisecond
    float minLifetime;   // milliseconds
    float maxLifetime;
    float spawnRate;     // particles a millisecond
    int32_t maxParticles;
    float startSize;
    float endSize;
    D3DXVECTOR3 colour;
    uint16_t seed;
};

// The stalkers' head glow: a small steady ember.
const SGlowRecipe kHearthGlow{u"hearth_glow.QZE", {2.0f, 2.0f, 2.0f}, 0.0f, 0.004f, 600.0f, 900.0f, 0.03f, 40,
                              1.5f, 0.5f, {1.0f, 0.55f, 0.2f}, 11};
// The healing prayer's light: a column of motes rising around the caster.
const SGlowRecipe kPrayerLight{u"prayer_light.QZE", {9.0f, 9.0f, 16.0f}, 0.0f, 0.02f, 700.0f, 1100.0f, 0.12f, 150,
                               3.0f, 1.2f, {1.0f, 0.9f, 0.55f}, 12};

// The particles' picture: white, its alpha a soft round falloff.
constexpr const char16_t* kGlowTexture = u"glow.tga";
constexpr uint32_t kGlowTextureSize = 32;

bool WriteGlowTexture(const C2String& folder, std::string& errors)
{
    constexpr uint32_t size = kGlowTextureSize;
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    const float half = static_cast<float>(size) * 0.5f;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
        {
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float falloff = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(falloff * falloff * 255.0f));
        }
    const std::vector<uint8_t> bytes = platform::WriteTgaImage(pixels.data(), size, size, true);
    const C2String path = folder + kGlowTexture;
    if (bytes.empty() || !platform::WriteFileAtomic(ViewOf(path), bytes.data(), bytes.size()))
    {
        errors += "cannot write " + NarrowText(path) + "\n";
        return false;
    }
    return true;
}

// A table of two samples running from the first value to the second over a particle's life.
template <class Table, class Value> void Ramp(Table& table, const Value& from, const Value& to)
{
    table.Resize(2);
    table.samples[0] = from;
    table.samples[1] = to;
}

// The effect's nodes: the particle system's description names one billboard
// emitter, which takes its particles from a cylinder generator, its motion,
// size and colour from one parameter set, and its picture from a billboard.
void BuildGlow(CEffect& effect, const SGlowRecipe& recipe)
{
    const uint32_t billboardId = effect.AddNode(PSNODE_BILLBOARD);
    auto* billboard = static_cast<CPSBillboardData*>(effect.FindNode(billboardId));
    billboard->m_TextureNames.Add(C2String(kGlowTexture));
    billboard->m_nBlendKind = 1; // light: the motes add to what lies behind them

    const uint32_t generatorId = effect.AddNode(PSNODE_GENERATOR_CYLINDER);
    auto* generator = static_cast<CGeneratorCylinderData*>(effect.FindNode(generatorId));
    generator->m_vScale = recipe.column;
    generator->m_vTranslation = D3DXVECTOR3(0.0f, 0.0f, recipe.lowest);
    generator->RadiusExponent() = 0.5f; // spread over the disc, not only its rim

    const uint32_t setId = effect.AddNode(PSNODE_PARAMS);
    auto* set = static_cast<CParamsData*>(effect.FindNode(setId));
    auto* velocity = new CParamVelocity();
    Ramp(velocity->m_Value, D3DXVECTOR3(0.0f, 0.0f, recipe.rise), D3DXVECTOR3(0.0f, 0.0f, recipe.rise * 0.5f));
    Ramp(velocity->m_Jitter, D3DXVECTOR3(0.3f * recipe.rise, 0.3f * recipe.rise, 0.3f * recipe.rise),
         D3DXVECTOR3(0.3f * recipe.rise, 0.3f * recipe.rise, 0.3f * recipe.rise));
    auto* size = new CParamSize();
    Ramp(size->m_Size, D3DXVECTOR3(recipe.startSize, recipe.startSize, recipe.startSize),
         D3DXVECTOR3(recipe.endSize, recipe.endSize, recipe.endSize));
    Ramp(size->m_Jitter, D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    size->m_bUniform = true;
    auto* colour = new CParamColor();
    Ramp(colour->m_Color, D3DXVECTOR4(recipe.colour.x, recipe.colour.y, recipe.colour.z, 1.0f),
         D3DXVECTOR4(recipe.colour.x, recipe.colour.y, recipe.colour.z, 0.0f));
    Ramp(colour->m_Jitter, D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f), D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f));
    set->m_Params.Add(velocity);
    set->m_Params.Add(size);
    set->m_Params.Add(colour);

    const uint32_t emitterId = effect.AddNode(PSNODE_EMITTER_BB);
    auto* emitter = static_cast<CEmitterBBData*>(effect.FindNode(emitterId));
    emitter->m_nGeneratorId = generatorId;
    emitter->m_ParamsIds[0] = setId;
    emitter->m_nBillboardId = billboardId;
    emitter->m_fMinLifetime = recipe.minLifetime;
    emitter->m_fMaxLifetime = recipe.maxLifetime;
    emitter->m_nMaxParticles = recipe.maxParticles;
    emitter->m_fSpawnRate = recipe.spawnRate;
    emitter->DeriveLowDetail();
    // A new emitter draws its seed at random: fixed, two runs give the same bytes.
    emitter->m_nRandomSeed = recipe.seed;

    CParticleSystemData* system = effect.GetSystemData();
    system->m_EmitterIds[0] = emitterId;
    // The view test's box: the column and the height the motes rise to.
    const float top = recipe.lowest + recipe.column.z + recipe.rise * recipe.maxLifetime;
    system->m_vClipCenter = D3DXVECTOR3(0.0f, 0.0f, top * 0.5f);
    system->m_vClipSize = D3DXVECTOR3(recipe.column.x * 2.0f + 4.0f, recipe.column.y * 2.0f + 4.0f, top + 4.0f);
}

bool WriteEffect(const C2String& folder, const SGlowRecipe& recipe, std::string& errors)
{
    const C2String path = folder + recipe.file;
    CreateDirectoryPath(path, true);
    CEffect effect;
    BuildGlow(effect, recipe);
    C2Archive archive;
    archive.RewindForStore();
    archive.SetVersion(C2Archive::CurrentVersion);
    if (!effect.SerializeNodes(archive) || !archive.SaveToFile(path, false, true))
    {
        errors += "cannot write " + NarrowText(path) + "\n";
        return false;
    }
    CEffect back;
    C2Archive read;
    if (!read.OpenRead(path, false) || !back.SerializeNodes(read) ||
        back.GetNodes().GetCount() != effect.GetNodes().GetCount() || !back.GetSystemData()->IsValid())
    {
        errors += "the effect " + NarrowText(path) + " does not read back as written\n";
        return false;
    }
    return true;
}
} // namespace

bool WriteGroundTexture(const C2String& levelFolder, std::string& errors)
{
    return WriteTexture(levelFolder, kGroundTexture, errors);
}

bool WriteMinimapPicture(const C2String& levelFolder, std::string& errors)
{
    // The map seen from above: the ground's grass in larger, calmer patches.
    static const STextureRecipe kMinimap{u"map.tga", 128, {86, 108, 54}, 12, 4, 4};
    return WriteTexture(levelFolder, kMinimap, errors);
}

C2MeshGroup* BuildGroundGroup(float minX, float minY, float maxX, float maxY)
{
    constexpr float kGroundTextureSpan = 100.0f;
    constexpr uint32_t kLayoutLit = 3;
    const float corners[4][3] = {{minX, minY, 0}, {maxX, minY, 0}, {maxX, maxY, 0}, {minX, maxY, 0}};
    static const float kUp[4][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    static const uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    // The ground texture repeats every kGroundTextureSpan units.
    float uvs[4][2];
    for (int32_t v = 0; v < 4; ++v)
    {
        uvs[v][0] = corners[v][0] / kGroundTextureSpan;
        uvs[v][1] = corners[v][1] / kGroundTextureSpan;
    }
    auto* group = new C2MeshGroup();
    group->AddMesh(BuildMesh(*group, kLayoutLit, corners, kUp, uvs, nullptr, 4, kIndices, 2,
                             SSurface{kGroundTexture.name, D3DXVECTOR4(1.0f, 1.0f, 1.0f, 1.0f), false, true}));
    return group;
}

// The figures of the map's kinds, each of a colour and a build of its own, so
// that a player tells them apart at a glance: the hero's tan wayfarer, the
// companion smaller and green, the pedlar broad and ochre, the ferryman tall
// and blue, the stalkers low, long and red.
struct SUnitModel
{
    const char16_t* name; // the model's folder and file, as the unit types name it
    STextureRecipe texture;
    SBodyShape shape;
};

const SUnitModel kUnitModels[] = {
    {u"Wayfarer_Base", kUnitTexture, kWayfarerShape},
    {u"Wayfarer_Companion", {u"Wayfarer_Companion.tga", 16, {92, 150, 84}, 0, 20, 4}, {2.5f, 1.8f, 11.0f}},
    {u"Wayfarer_Pedlar", {u"Wayfarer_Pedlar.tga", 16, {212, 176, 64}, 0, 20, 5}, {4.0f, 3.2f, 12.0f}},
    {u"Wayfarer_Ferryman", {u"Wayfarer_Ferryman.tga", 16, {64, 92, 168}, 0, 20, 6}, {2.2f, 1.6f, 16.5f}},
    {u"Wayfarer_Stalker", {u"Wayfarer_Stalker.tga", 16, {170, 48, 40}, 0, 20, 7}, {2.5f, 5.0f, 8.0f}},
};

bool WriteModelAndEffect(const C2String& dataFolder, std::string& errors)
{
    bool ok = true;
    for (const SUnitModel& unit : kUnitModels)
    {
        const C2String name(unit.name);
        ok = WriteModel(dataFolder + u"Models\\" + name + u"\\", (name + u".QZM").GetBuffer(), ClipTable(kClips),
                        unit.texture, D3DXVECTOR4(1.0f, 1.0f, 1.0f, 1.0f), unit.shape, errors) &&
             ok;
    }
    // A chest's model lives under the chests' own folder, by its type's model name.
    ok = WriteModel(dataFolder + u"Models\\GameObjects\\Chest\\wayfarer_chest\\", u"wayfarer_chest.QZM",
                    ClipTable(kChestClips), kChestTexture, D3DXVECTOR4(1.0f, 1.0f, 1.0f, 1.0f), kWayfarerShape,
                    errors) &&
         ok;
    const C2String effects = dataFolder + u"Effects\\Wayfarer\\";
    ok = WriteEffect(effects, kHearthGlow, errors) && ok;
    ok = WriteEffect(effects, kPrayerLight, errors) && ok;
    ok = WriteGlowTexture(effects, errors) && ok;
    return ok;
}
} // namespace SampleMap
