/*
 * Collects mesh subsets for drawing in nested maps, then walks one stage of those maps and issues
 * an instanced draw per entry; separately it times the opacity fades of mesh instances. AddMesh
 * packs LOD, variant and group into a key that RenderStage unpacks again, so both must agree on
 * the bit layout. The fade functions share one table that CreateTable makes on demand, and the
 * readers treat a missing table or entry as fully opaque.
 */
#include "render/models/C2MeshRenderManager.h"

#include "foundation/HashName.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/resources/VertexTypes.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/C2MeshSubsetMaterial.h"

#include <iterator>

namespace
{
C2MeshRenderManager* g_pManager = nullptr;
C2MeshFaderManager::FaderTable* g_pFaders = nullptr;
} // namespace

C2MeshRenderManager* C2MeshRenderManager::GetInstance()
{
    if (!g_pManager)
        g_pManager = new C2MeshRenderManager();
    return g_pManager;
}

void C2MeshRenderManager::DestroyInstance()
{
    delete g_pManager;
    g_pManager = nullptr;
}

bool C2MeshRenderManager::Exists()
{
    return g_pManager != nullptr;
}

uint32_t C2MeshRenderManager::MakeDrawKey(int32_t lod, int32_t variant, int32_t group)
{
    // Group -1 takes the byte value 255. For example LOD 2, variant 1, group -1 gives 131072 + 256
    // + 255 = 131583, which RenderStage decodes back to 2, 1 and -1.
    const uint32_t groupByte = group == -1 ? 255u : static_cast<uint32_t>(group);
    return (static_cast<uint32_t>(lod) << 16) + (static_cast<uint32_t>(variant) << 8) + groupByte;
}

bool C2MeshRenderManager::AddMesh(int32_t lod, int32_t variant, int32_t group, C2ModelLODBuffer* instanceData,
                                  C2Mesh* mesh, int32_t first, int32_t count)
{
    if (!mesh || lod < 0 || lod > 255 || variant < 0 || variant > 255 || group < -1 || group > 255)
        return false;
    const uint32_t key = MakeDrawKey(lod, variant, group);
    const S2VertexLayout* layout = GetVertexLayout(mesh->m_nVertexType);
    C2MeshLOD* top = mesh->GetLOD(0);
    // Having nothing to draw is not a refusal: the result is still true, though no entry was
    // added.
    if (!layout || !top || !top->m_pSubsets)
        return true;
    const int32_t stage = RenderShared().nRenderStage;
    static const uint32_t diffuse = HashName(u"Diffuse");
    // Stays 0 for a mesh without a group or one its group does not list.
    int32_t position = 0;
    if (C2MeshGroup* owner = mesh->GetMeshGroup())
        for (int32_t i = 0; i < owner->GetMeshCount(); ++i)
            if (owner->GetMesh(i) == mesh)
            {
                position = i;
                break;
            }
    // The subset index is stored in a byte, so a mesh with 300 subsets contributes only 0 to 255.
    const uint32_t subsets = top->m_nSubsetCount < 256 ? top->m_nSubsetCount : 256;
    for (uint32_t i = 0; i < subsets; ++i)
    {
        const C2MeshMaterial* list = static_cast<int32_t>(i) < mesh->m_aMaterials.GetCount() ? mesh->m_aMaterials[i] : nullptr;
        const C2MeshSubsetMaterial* material = list && list->GetVariantCount() > 0 ? list->GetVariant(0) : nullptr;
        if (!material || top->m_pSubsets[i].FaceCount == 0 || C2Mesh::GetShaderSet(stage, false) == 13)
            continue;
        if ((stage == RENDER_STAGE_SHADOW && !material->m_bCastsShadow) ||
            (stage == RENDER_STAGE_REFLECTION && !material->m_bInReflection))
            continue;
        S2MeshSubset entry;
        entry.m_pMesh = mesh;
        entry.m_nSubset = static_cast<uint8_t>(i);
        entry.m_nFirstInstance = first;
        entry.m_nInstanceCount = count;
        entry.m_pInstanceData = instanceData;
        entry.m_nMeshPosition = position;
        // The nested maps are created only here, after the filters, so a subset that was passed
        // over leaves no empty branches behind.
        m_stages.GetOrAdd(stage).GetOrAdd(diffuse).GetOrAdd(layout->vertexType).GetOrAdd(key).Add(entry);
    }
    return true;
}

void C2MeshRenderManager::RenderStage(int32_t stage)
{
    // Find does not create the stage, so drawing one that collected nothing leaves the maps
    // unchanged.
    const TechniqueMap* techniques = m_stages.Find(stage);
    if (!techniques)
        return;
    for (const auto& [technique, declarations] : *techniques)
        for (const auto& [declaration, keys] : declarations)
            for (const auto& [key, list] : keys)
            {
                const int32_t lod = static_cast<int32_t>((key >> 16) & 0xFF);
                const int32_t variant = static_cast<int32_t>((key >> 8) & 0xFF);
                const int32_t groupByte = static_cast<int32_t>(key & 0xFF);
                const int32_t group = groupByte == 255 ? -1 : groupByte;
                for (int32_t p = 0; p < list.GetCount(); ++p)
                {
                    const S2MeshSubset& entry = list[p];
                    entry.m_pMesh->DrawInstances(entry.m_nMeshPosition, lod, variant, entry.m_pInstanceData, group,
                                                 entry.m_nFirstInstance, entry.m_nInstanceCount, entry.m_nSubset);
                }
            }
}

C2MeshFaderManager::FaderTable* C2MeshFaderManager::GetTable()
{
    return g_pFaders;
}

C2MeshFaderManager::FaderTable* C2MeshFaderManager::CreateTable()
{
    if (!g_pFaders)
        g_pFaders = new FaderTable();
    return g_pFaders;
}

void C2MeshFaderManager::DestroyTable()
{
    delete g_pFaders;
    g_pFaders = nullptr;
}

void C2MeshFaderManager::Advance(FaderTable& table, float milliseconds)
{
    for (auto it = table.begin(); it != table.end();)
    {
        STransparencyFader& fader = it->second;
        fader.m_fElapsed += milliseconds;
        if (fader.m_nKind == kFadingIn)
        {
            if (fader.m_fElapsed >= fader.m_fDuration)
            {
                // Erase returns the following entry, so the increment below must be skipped or
                // that entry would miss this frame's time.
                it = table.Erase(it);
                continue;
            }
        }
        else if (fader.m_nKind == kFadingOut && fader.m_fElapsed >= fader.m_fDuration)
        {
            // A 300 ms fade-out going from 290 to 306 is held at 300. Without the clamp GetOpacity
            // would fall below zero, and the entry has to stay because its removal would make the
            // mesh opaque again.
            fader.m_fElapsed = fader.m_fDuration;
        }
        ++it;
    }
}

bool C2MeshFaderManager::HasFader(const C2Mesh* mesh, int32_t instance)
{
    return g_pFaders && g_pFaders->Contains(SKey{mesh, instance});
}

float C2MeshFaderManager::GetOpacity(const C2Mesh* mesh, int32_t instance)
{
    const SKey key{mesh, instance};
    if (!g_pFaders || !g_pFaders->Contains(key))
        return 1.0f;
    const STransparencyFader& fader = g_pFaders->Get(key);
    // A duration of zero counts as finished. Otherwise 175 of 700 ms gives 0.25 when fading in,
    // and 150 of 300 ms gives 0.5 when fading out.
    const float t = fader.m_fDuration > 0.0f ? fader.m_fElapsed / fader.m_fDuration : 1.0f;
    return fader.m_nKind == kFadingOut ? 1.0f - t : t;
}

void C2MeshFaderManager::SetFader(const C2Mesh* mesh, int32_t instance, int32_t kind, float duration)
{
    FaderTable& table = *CreateTable();
    const SKey key{mesh, instance};
    // Repeated calls with the same kind must not restart the clock, or a fade requested each frame
    // would never progress. A change of kind starts again from zero elapsed time.
    if (table.Contains(key) && table.Get(key).m_nKind == kind)
        return;
    table.Set(key, STransparencyFader{kind, duration, 0.0f});
}

void C2MeshFaderManager::EraseMesh(const C2Mesh* mesh)
{
    if (!g_pFaders)
        return;
    // Keys sort by instance before mesh, so one mesh's entries are scattered and the whole table
    // is walked. Leftover entries could otherwise match a new mesh allocated at the same address.
    for (auto it = g_pFaders->begin(); it != g_pFaders->end();)
        it = it->first.m_pMesh == mesh ? g_pFaders->Erase(it) : std::next(it);
}
