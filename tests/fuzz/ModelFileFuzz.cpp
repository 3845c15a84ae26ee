// Model files read from disk, streamed, in both forms: the first four bytes
// name the archive version, the fifth picks the product or the engine reader,
// the rest is the body. Whatever a read yields is drained; a read that fails
// leaves no group, no physics object and no registered effect behind. A
// graphics device is present, so the pictures a file carries are decoded.
#include "foundation/C2Archive.h"
#include "physics/C2PhysicsObjectBase.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CPSNode.h"
#include "render/models/C2ModelFile.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "tests/fuzz/FuzzRenderDevice.h"
#include "tests/fuzz/FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
void DrainModelFile(C2ModelFile& file)
{
    CEffectManager* manager = CEffectManager::GetInstance();
    const bool loaded = file.m_pMeshGroup != nullptr;
    if (!loaded && (!file.m_AttachedMeshGroups.IsEmpty() || file.m_pPhysicsObject || !file.m_EffectHandles.IsEmpty() ||
                    manager->GetEffects().GetCount() != 0))
        std::abort();
    // Every handle names a registered effect with its particle system.
    for (const auto& entry : file.m_EffectHandles)
        for (uint32_t handle : entry.second)
        {
            CEffect* effect = manager->FindEffect(static_cast<uint16_t>(handle >> 16));
            if (!effect || !effect->FindParticleSystem(static_cast<uint16_t>(handle & 0xFFFF)))
                std::abort();
        }
    int previous = -2;
    for (;;)
    {
        int bone = 0;
        C2MeshGroup* group = nullptr;
        file.TakeAttachedMeshGroup(bone, group);
        if (!group)
            break;
        if (bone < previous || group->GetAnimationSet() != file.m_pMeshGroup->GetAnimationSet())
            std::abort();
        previous = bone;
        delete group;
    }
    C2PhysicsObjectBase* physics = nullptr;
    file.TakePhysicsObject(physics);
    if (physics && physics->GetActorCount() == 0)
        std::abort();
    delete physics;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    CFuzzDeviceScope device;
    uint32_t version = 0;
    std::memcpy(&version, data, 4);
    const bool engine = (data[4] & 1) != 0;
    const std::string path = FuzzTempFolder() + "/fuzz.QZM";
    {
        C2Archive body;
        body.SetVersion(version);
        body.Write(data + 5, static_cast<uint32_t>(size - 5));
        if (!body.SaveToFile(C2String(std::u16string(path.begin(), path.end()).c_str()), false, true))
            return 0;
    }
    const C2String name(std::u16string(path.begin(), path.end()).c_str());
    if (engine)
    {
        C2EngineModelFile file(name, true);
        DrainModelFile(file);
    }
    else
    {
        C2ModelFile file(name, true);
        DrainModelFile(file);
    }
    if (g_bEditorData)
        std::abort(); // a project file turns the switch off after its read
    // Emptied, not made again: its random tables cost more than most inputs.
    CEffectManager::GetInstance()->Clear();
    return 0;
}
