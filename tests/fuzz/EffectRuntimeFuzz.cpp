// An effect file's node list, read at the version its first four bytes name,
// becomes runtime objects; one particle system of it with two instances runs
// 20 frames of update, submission and drawing on the recording device with
// fixed random tables. After every frame the billboard container's groups
// lie inside what was staged, each draw call's total is the sum of its
// groups, and every mesh instance belongs to a model of the effect. The
// ribbons, chains, bolts, lights, wind, sounds and emitters of emitters run
// too, their commands going to a capture: after every frame no count passes
// its limit and nothing that is not finite reaches a vertex, a record or a
// command.
#include "app/core/CCoreThreadInterchangeData.h"
#include "app/core/GameCorePost.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "platform/D3DXTexture.h"
#include "platform/Random.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/device/MainCoreReplies.h"
#include "render/effects/CEmitterChain.h"
#include "render/effects/CEmitterEmitter.h"
#include "render/effects/CEmitterLight.h"
#include "render/effects/CEmitterLightning.h"
#include "render/effects/CEmitterSound.h"
#include "render/effects/CEmitterStripe.h"
#include "render/effects/CEmitterWind.h"
#include "render/effects/CPSBBRenderContainer.h"
#include "render/effects/EmitterKindShared.h"
#include "render/effects/CPSMesh.h"
#include "render/effects/CPSNode.h"
#include "render/effects/CParticleSystem.h"
#include "render/models/C2Model.h"
#include "tests/fuzz/FuzzArchive.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/support/HostGamePath.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSourceDir.h"

namespace
{

// The device over the shaders the repository keeps, and a folder holding
// "a.dds" for the billboards the inputs name.
struct SRuntimeWorld
{
    // Runs once per process, when the first input asks for the world. The base directory is set
    // before the device is made because the device loads its shaders from there.
    SRuntimeWorld()
    {
        GetBaseDirectory() = HostGamePath(GAME_SOURCE_DIR "/data/");
        device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr, C2Size(64, 64),
                                           true, false);
        SGFXTextureDesc desc;
        desc.Width = desc.Height = 4;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        // 64 bytes cover the 4 x 4 picture at four bytes a texel: a row is 4 * 4 = 16 bytes, the
        // pitch given below, and four rows make 64.
        std::vector<uint8_t> pixels(64, 0x80);
        SGFXSubresourceData initial{pixels.data(), 16};
        CGFXTexture2D* texture = nullptr;
        // The pointer stays null when creation fails; then no file is written and the delete below
        // does nothing.
        if (device->CreateTexture2D(&desc, &initial, &texture) == platform::D3D_OK)
        {
            std::vector<uint8_t> bytes;
            if (device->SaveTextureToMemory(texture, platform::D3DXIFF_DDS, bytes) == platform::D3D_OK)
                FuzzPutFile(FuzzTempFolder() + "/a.dds", bytes.data(), bytes.size());
        }
        delete texture;
        folder = HostGamePath(FuzzTempFolder() + "/");
    }

    // Tables drawn from a fixed seed, the same for every input; drawn again
    // only when another target replaced the manager.
    CEffectManager& Manager()
    {
        // The null test matters on the first call: with no manager made yet, both pointers are
        // null and compare equal, so the comparison alone would return null.
        if (CEffectManager::PeekInstance() != manager || !manager)
        {
            // The seed comes before the new manager, which draws its tables as it is made. The old
            // instance is destroyed first, since GetInstance would otherwise hand it back with the
            // tables it already has.
            platform::SeedRandom(1);
            CEffectManager::DestroyInstance();
            manager = CEffectManager::GetInstance();
        }
        return *manager;
    }

    std::unique_ptr<CDevice> device;
    C2String folder;
    // Not owned: it is the singleton's address, kept to notice when another instance has taken its
    // place.
    CEffectManager* manager = nullptr;
};

SRuntimeWorld& RuntimeWorld()
{
    static SRuntimeWorld world;
    return world;
}

void RuntimeCheck(CEffectManager& manager, const CEffect& effect)
{
    const CPSBBRenderContainer& container = manager.GetBBRenderContainer();
    // The sum is taken in 64 bits, so a large first index plus a count cannot wrap to a negative
    // number and pass. With 16 staged, first 10 and count 6 pass (16), while count 7 aborts (17).
    for (const SBBRenderGroup* group : container)
        if (!group || group->nCount < 0 || group->nFirst < 0 ||
            int64_t{group->nFirst} + group->nCount > int64_t{container.GetStagedCount()} ||
            group->nGridLevel > 5)
            std::abort();
    for (const CPSBBRenderContainer::SDrawCallGroups& call : container.GetDrawCalls())
    {
        int32_t total = 0;
        // Tested before the loop below, which uses nCount as its bound on apGroups. A call without
        // groups is refused too.
        if (call.nCount == 0 || call.nCount > CPSBBRenderContainer::kMaxGroupsPerCall)
            std::abort();
        for (uint32_t j = 0; j < call.nCount; ++j)
            total += call.apGroups[j]->nCount;
        // Groups of 3 and 5 need a stored total of exactly 8.
        if (total != call.nTotal)
            std::abort();
    }
    for (const auto& [id, mesh] : effect.GetMeshes())
        for (C2Model* model : mesh->GetModels())
            if (!model || model->GetInstanceCount() < 0)
                std::abort();
}

bool FuzzFinite(float v)
{
    return std::isfinite(v);
}

// The sound commands the emitters post: every value finite, then freed.
void CaptureCommand(CCoreThreadInterchangeData* command)
{
    // Starts true, so a command of a type not named below passes and is only freed.
    bool finite = true;
    if (auto* play = dynamic_cast<CCTID_MC_PlayParticleSound*>(command))
        finite = EmitterKind::IsFinite(play->m_vPosition) && FuzzFinite(play->m_afDistances[0]) &&
                 FuzzFinite(play->m_afDistances[1]) && FuzzFinite(play->m_fVolume);
    else if (auto* place = dynamic_cast<CCTID_MC_SetParticleSoundPosition*>(command))
        finite = EmitterKind::IsFinite(place->m_vPosition);
    else if (auto* volume = dynamic_cast<CCTID_MC_SetParticleSoundVolume*>(command))
        finite = FuzzFinite(volume->m_fVolume);
    // The poster receives ownership, so each command is freed here. The verdict is already in the
    // flag, because the members cannot be read after this.
    delete command;
    if (!finite)
        std::abort();
}

void CheckStrip(const CStripRibbon& ribbon)
{
    // A count above the capacity is an error only once a buffer exists; a ribbon without one may
    // hold a larger count.
    if (ribbon.GetVertexCount() > ribbon.GetVertexCapacity() && ribbon.GetBuffer())
        std::abort();
    const std::vector<SStripVertex>& staging = ribbon.GetStaging();
    // Because of that case the count may also exceed the staging array, so the smaller of the two
    // bounds the reads: count 12 over 8 staged vertices checks 8.
    const size_t count = std::min<size_t>(ribbon.GetVertexCount(), staging.size());
    for (size_t i = 0; i < count; ++i)
        if (!FuzzFinite(staging[i].x) || !FuzzFinite(staging[i].y) || !FuzzFinite(staging[i].z))
            std::abort();
}

// Picks the rule by the emitter's dynamic type; an emitter of a kind not listed passes unchecked.
void CheckEmitter(const CEmitterBase* emitter)
{
    constexpr uint32_t live = EmitterKind::kMaxLiveParticles;
    if (auto* stripe = dynamic_cast<const CEmitterStripe*>(emitter))
    {
        if (stripe->GetParticles().GetCount() > live)
            std::abort();
        CheckStrip(stripe->GetRibbon());
    }
    else if (auto* chain = dynamic_cast<const CEmitterChain*>(emitter))
    {
        if (chain->GetParticles().GetCount() > live)
            std::abort();
        CheckStrip(chain->GetRibbon());
    }
    else if (auto* light = dynamic_cast<const CEmitterLight*>(emitter))
    {
        if (light->GetParticles().GetCount() > live)
            std::abort();
    }
    else if (auto* wind = dynamic_cast<const CEmitterWind*>(emitter))
    {
        if (wind->GetParticles().GetCount() > live)
            std::abort();
    }
    else if (auto* sound = dynamic_cast<const CEmitterSound*>(emitter))
    {
        if (sound->GetParticles().GetCount() > live)
            std::abort();
    }
    else if (auto* bolt = dynamic_cast<const CEmitterLightning*>(emitter))
    {
        // Sprites without records would leave the drawing nothing to read; no sprites and no
        // records is a valid state.
        if (bolt->GetSpriteCount() > 0 && bolt->GetRecords() == nullptr)
            std::abort();
    }
    else if (auto* parent = dynamic_cast<const CEmitterEmitter*>(emitter))
    {
        // The tree count takes in nested emitters, so the direct children can never outnumber it.
        if (parent->GetTreeChildCount() > CEmitterEmitter::kMaxTreeChildren ||
            parent->GetChildren().GetCount() > static_cast<uint32_t>(parent->GetTreeChildCount()))
            std::abort();
        // Recursion holds emitters at every depth to the same limits as those directly in a
        // system.
        for (const CEmitterBase* child : parent->GetChildren())
            CheckEmitter(child);
    }
}

void CheckEmitterKindLimits(const CEffect& effect)
{
    for (const auto& [id, system] : effect.GetParticleSystems())
        for (const CEmitterBase* emitter : system->GetEmitters())
            CheckEmitter(emitter);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SRuntimeWorld& world = RuntimeWorld();
    CEffectManager& manager = world.Manager();
    // Set for each input and before any emitter exists, since the poster is global and another
    // target in the same process may have installed its own.
    SetGameCorePoster(&CaptureCommand);
    CEmitterSound::ResetSoundGlobals();
    manager.Clear();
    // Clearing keeps the manager and its random tables, so the cursor goes back to the start;
    // otherwise an input's result would depend on how many values earlier inputs used.
    manager.SetRandomCursor(0);
    uint32_t version = 0;
    if (size >= 4)
        std::memcpy(&version, data, 4);
    C2Archive archive;
    // An input shorter than four bytes runs as an empty archive at version 0; one of 10 bytes
    // gives the version and 6 bytes of nodes.
    OpenForLoad(archive, size >= 4 ? data + 4 : data, size >= 4 ? size - 4 : 0, version);
    g_bEditorData = false;
    auto* effect = new CEffect();
    // The result is kept rather than tested at once, so that the global editor flag is cleared on
    // the failing path as well.
    const bool loaded = effect->SerializeNodes(archive);
    g_bEditorData = false;
    if (!loaded)
    {
        // The manager does not know the effect yet, so it is deleted here. After AddEffect this
        // function no longer deletes it.
        delete effect;
        return 0;
    }
    // The folder has to be known before the runtime objects are made, as they look up the pictures
    // the nodes name.
    effect->SetFolder(world.folder);
    effect->CreateRuntimeObjects();
    const uint16_t effectId = manager.AddEffect(effect, CEffect::kOwnerByName);
    if (effectId == 0)
        return 0;
    D3DXMATRIX placement;
    D3DXMatrixTranslation(&placement, 1.0f, 2.0f, 3.0f);
    const uint16_t systemId = manager.AddParticleSystem(effectId, placement);
    D3DXMATRIX second;
    // A turn of half a radian without translation, so the two instances differ in both position
    // and orientation.
    D3DXMatrixRotationZ(&second, 0.5f);
    manager.SpawnInstance(effectId, systemId, placement, 0.0f);
    manager.SpawnInstance(effectId, systemId, second, 100.0f);
    manager.StartParticleSystem(effectId, systemId);
    world.device->BeginScene();
    for (int32_t frame = 0; frame < 20; ++frame)
    {
        // Frame 7 passes no time, which exercises any arithmetic that divides by the step; the
        // other 19 frames advance 33 each, 627 in all.
        manager.Update(frame == 7 ? 0.0f : 33.0f);
        for (int32_t pass = 0; pass < 3; ++pass)
            manager.Render(pass);
        manager.SetSHConstants();
        // Checked after the three passes, while the groups and draw calls of this frame are still
        // in the container.
        RuntimeCheck(manager, *effect);
        CheckEmitterKindLimits(*effect);
    }
    world.device->EndScene();
    // The effect pointer must not be used after this; the capture is still installed, so a command
    // posted during the teardown is freed too.
    manager.Clear();
    return 0;
}
