// Effect records as model and level files hold them, read at the version the
// first four bytes name: the fifth byte chooses one effect record or the
// level's effects section. What loaded runs a few frames and stores again.
#include "foundation/C2Archive.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CPSNode.h"
#include "tests/fuzz/FuzzArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    uint32_t version = 0;
    std::memcpy(&version, data, 4);
    const bool section = (data[4] & 1) != 0;
    C2Archive archive;
    OpenForLoad(archive, data + 5, size - 5, version);
    g_bEditorData = (data[4] & 2) != 0;
    // The tables are drawn once; every input starts from an emptied manager.
    CEffectManager* manager = CEffectManager::GetInstance();
    manager->Clear();
    if (section)
    {
        manager->Serialize(archive);
    }
    else
    {
        auto* effect = new CEffect();
        if (!effect->Serialize(archive))
        {
            delete effect;
            g_bEditorData = false;
            return 0;
        }
        effect->CreateRuntimeObjects();
        effect->RestartParticleSystems(true);
        manager->AddEffect(effect, CEffect::kOwnerLevel);
    }
    for (float dt : {16.0f, 0.0f, 5000.0f})
        manager->Update(dt);
    C2Archive out;
    manager->Serialize(out);
    manager->Clear();
    g_bEditorData = false;
    return 0;
}
