// Models as the level file stores them: the first byte picks the product
// level form, the engine level form or the grass's short form, the next four
// bytes are the archive version, the rest is the record. A read that fails
// leaves the model empty; one that succeeds is stored, read back and stored
// again (the two stores the same bytes), then runs a frame. A graphics device
// is present, so the pictures a record carries are decoded.
#include "foundation/C2Archive.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CPSNode.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelInstanceContainer.h"
#include "render/models/ModelInstanceVisibility.h"
#include "tests/fuzz/FuzzRenderDevice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
enum ELevelModelForm : uint8_t
{
    kLevelFormProduct = 0,
    kLevelFormEngine = 1,
    kLevelFormGrass = 2,
};

bool LevelModelRead(C2Model& model, C2Archive& archive, uint8_t form)
{
    if (form == kLevelFormGrass)
        return model.SerializeMeshGroups(archive);
    return model.Serialize(archive, form == kLevelFormProduct);
}

std::vector<uint8_t> LevelModelStore(C2Model& model, uint8_t form)
{
    C2Archive archive;
    archive.SetVersion(C2Archive::CurrentVersion);
    archive.RewindForStore();
    if (form == kLevelFormGrass)
        model.SerializeMeshGroups(archive);
    else
        model.Serialize(archive, form == kLevelFormProduct);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}

void LevelModelCheckEmpty(const C2Model& model)
{
    if (model.GetMeshGroup() || model.GetProxyMeshGroup() || model.m_pPhysicsObject ||
        model.GetInstances().m_nCount != 0 || !model.m_AttachedMeshGroups.IsEmpty() ||
        !model.m_AttachedEffectTemplates.IsEmpty())
        std::abort();
}

// Reads what was stored into a new model as the level file's reader would, then stores it.
std::vector<uint8_t> LevelModelReload(const std::vector<uint8_t>& bytes, uint8_t form)
{
    C2Archive archive;
    archive.SetVersion(C2Archive::CurrentVersion);
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    C2Model model;
    if (!LevelModelRead(model, archive, form) || archive.GetPosition() != archive.GetSize())
        std::abort(); // what our writer stores must read back whole
    if (form != kLevelFormGrass)
        model.InstantiateAttachedEffects();
    return LevelModelStore(model, form);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    CFuzzDeviceScope device;
    const uint8_t form = static_cast<uint8_t>(data[0] % 3);
    uint32_t version = 0;
    std::memcpy(&version, data + 1, 4);
    {
        C2Archive archive;
        archive.SetVersion(version);
        archive.SetData(data + 5, static_cast<uint32_t>(size - 5));
        archive.SetVersion(version);
        archive.RewindForLoad();
        auto model = std::make_unique<C2Model>();
        if (!LevelModelRead(*model, archive, form))
        {
            if (!archive.HasOverrun())
                std::abort(); // a failure is reported through the archive too
            LevelModelCheckEmpty(*model);
        }
        else
        {
            if (form != kLevelFormGrass)
                model->InstantiateAttachedEffects();
            // Compared before the frame: a frame starts the instances'
            // animations, and the level form reads every one back as not started.
            const std::vector<uint8_t> first = LevelModelStore(*model, form);
            const std::vector<uint8_t> second = LevelModelReload(first, form);
            if (first != second)
                std::abort();
            // One frame over whatever was read, then a store of what it left.
            model->Update(16.0f);
            model->PrepareFrame();
            model->RebuildLODBuffers();
            model->MarkAllInstancesVisible();
            model->m_bBuffersDirty = 1;
            model->RebuildLODBuffers();
            LevelModelStore(*model, form);
            // Extraction splits named from unnamed instances and leaves each model one kind.
            C2Model* extracted = model->ExtractGameInstances();
            if (extracted && extracted != model.get())
            {
                for (int32_t i = 0; i < extracted->GetInstances().m_nCount; ++i)
                    if (extracted->GetInstanceId(i) == 0)
                        std::abort();
                for (int32_t i = 0; i < model->GetInstances().m_nCount; ++i)
                    if (model->GetInstanceId(i) != 0)
                        std::abort();
                delete extracted;
            }
        }
    }
    if (g_bEditorData)
        std::abort(); // every switch of the project data is put back
    ClearModelGlobalMap();
    // Emptied, not made again: its random tables cost more than most inputs.
    CEffectManager::GetInstance()->Clear();
    return 0;
}
