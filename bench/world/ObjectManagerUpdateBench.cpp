// The object manager's frame update over 1,000 objects (250 each of chests,
// loot, interactable objects and props), against walking the same lists and
// copying each object's matrix into the frame record (goal: within 3x; the
// update itself should stay under 0.3 ms).
#include "app/core/C2AuxModelInstanceBuffer.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/device/MainCoreReplies.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "render/models/S2ModelInstance.h"
#include "tests/support/BattleFixture.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTerrainGameObject.h"
#include "world/objects/CTreasureChest.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Objects of one kind in the level. With four kinds that makes 1,000, the number both benchmarks
// report per iteration.
constexpr int32_t kEachKind = 250;

// Both benchmarks build their own copy of this level, so they walk lists of the same make-up. The
// battle member is declared first because objects is taken from it, and because members are
// destroyed in reverse order it outlives the frame record and the instances.
struct SObjectLevel
{
    CBattleFixture battle{40, 40, 50.0f};
    // Borrowed from the battle core and not deleted here; valid as long as battle is.
    CGameObjectManager* objects = nullptr;
    std::unique_ptr<CGameToGraphicsInterchangeData> frame = std::make_unique<CGameToGraphicsInterchangeData>();
    A2Array<S2ModelInstance> instances;

    SObjectLevel()
    {
        objects = battle.Battle()->GetGameObjectManager();
        // Gathers all the props in the loop and is handed to the manager once, after it.
        CCTID_MC_Soldier_Loaded props(77, nullptr, nullptr);
        for (int32_t i = 0; i < kEachKind; ++i)
        {
            // Cells of 70 units, 25 to a row: i = 249 falls in column 24 and row 9, so x = 1720
            // and y = 670. Within a cell the four objects stand 20 units apart, so no two share a
            // spot.
            const float x = 40.0f + static_cast<float>(i % 25) * 70.0f;
            const float y = 40.0f + static_cast<float>(i / 25) * 70.0f;
            auto* chest = new CTreasureChest();
            chest->SetPosition(D3DXVECTOR3(x, y, 0.0f));
            objects->GetChests().Add(chest);
            objects->GetLoot().Add(new CLootObject(SLootItem{LOOT_GOLD, 5, 0, 0, 0}, D3DXVECTOR2(x + 20.0f, y),
                                                   D3DXVECTOR2(1.0f, 0.0f)));
            C2InteractableObjectData record;
            record.model = u"Lever";
            record.instanceid.Format(u"Lever%d", i);
            record.position = D3DXVECTOR2(x, y + 20.0f);
            objects->GetInteractables().Add(new CInteractableObject(record));
            SGLModelInstanceData instance;
            // Gives each prop an id of its own, 1000 to 1249.
            instance.nInstanceId = 1000u + static_cast<uint32_t>(i);
            D3DXMatrixTranslation(&instance.mWorld, x + 20.0f, y + 20.0f, 0.0f);
            instance.vMax = D3DXVECTOR3(4.0f, 4.0f, 4.0f);
            props.AddInstanceData(instance);
        }
        // Has to come before the warm-up frames, so that these already run with the props handed
        // over.
        objects->OnModelLoaded(&props);
        // Past the loot's flight, so that the measured frames are the steady ones.
        for (int32_t i = 0; i < 40; ++i)
            Frame();
    }
    // The body runs before any member is destroyed, so the commands are dropped while the battle
    // still exists.
    ~SObjectLevel() { CBattleFixture::DiscardRenderCommands(); }

    // Empties what a frame fills, so that the output does not grow from one iteration to the next.
    // All loot here is gold of the same value, so the model type of the first entry stands for the
    // whole list; the list must not be empty. Only the count goes back to 0, so the buffer keeps
    // the room it has grown to.
    void ResetFrame()
    {
        instances.Clear();
        const auto gold = static_cast<E2AuxModelType>(objects->GetLoot()[0]->GetModelType());
        frame->GetAuxModelBuffer(gold)->m_nCount = 0;
    }

    // One fixed step of 16 ms; the 40 warm-up frames add up to 640 ms.
    void Frame()
    {
        ResetFrame();
        objects->Update(16.0f, frame.get(), instances);
    }
};

void BM_ObjectManagerUpdate(benchmark::State& state)
{
    // Built outside the loop, so neither the set-up nor the warm-up is timed.
    SObjectLevel level;
    for (auto _ : state)
    {
        level.Frame();
        benchmark::DoNotOptimize(level.instances.GetCount());
    }
    // Counts single objects, 1,000 per iteration, which makes the two benchmarks' item rates
    // comparable.
    state.SetItemsProcessed(state.iterations() * kEachKind * 4);
}
BENCHMARK(BM_ObjectManagerUpdate)->Unit(benchmark::kMicrosecond);

// The same lists walked, each matrix copied into a model record or the loot's
// instance buffer, nothing stepped.
void BM_CopyMatricesReference(benchmark::State& state)
{
    SObjectLevel level;
    CGameObjectManager& objects = *level.objects;
    for (auto _ : state)
    {
        level.ResetFrame();
        for (CTreasureChest* chest : objects.GetChests())
        {
            S2ModelInstance record;
            record.nModelId = chest->GetObjectModelId();
            record.mWorld = chest->GetObjectWorldMatrix();
            record.nInstanceId = chest->id;
            level.instances.Add(record);
        }
        for (CInteractableObject* object : objects.GetInteractables())
        {
            S2ModelInstance record;
            record.nModelId = object->GetObjectModelId();
            record.mWorld = object->GetObjectWorldMatrix();
            record.nInstanceId = object->id;
            level.instances.Add(record);
        }
        for (auto& entry : objects.GetTerrainObjects())
        {
            S2ModelInstance record;
            record.nModelId = static_cast<uint32_t>(entry.second->GetPropModelId());
            record.mWorld = entry.second->GetWorldMatrixValue();
            record.nInstanceId = entry.second->id;
            level.instances.Add(record);
        }
        for (CLootObject* loot : objects.GetLoot())
        {
            // Looked up for each loot object instead of once, so the cost of the lookup is part of
            // the reference.
            C2AuxModelInstanceBuffer* buffer =
                level.frame->GetAuxModelBuffer(static_cast<E2AuxModelType>(loot->GetModelType()));
            // The count is also the index of the next free slot, so room has to be made before
            // anything is written there. The array pointers are read from the buffer again
            // afterwards.
            if (buffer->m_nCount >= buffer->m_nCapacity)
                buffer->Grow();
            const D3DXVECTOR3& p = loot->GetPosition();
            D3DXMatrixTranslation(&buffer->m_pMatrices[buffer->m_nCount], p.x, p.y, p.z);
            // Matrix and value share one index; the count rises only once both are written.
            buffer->m_pValues[buffer->m_nCount] = 0;
            ++buffer->m_nCount;
        }
        benchmark::DoNotOptimize(level.instances.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kEachKind * 4);
}
BENCHMARK(BM_CopyMatricesReference)->Unit(benchmark::kMicrosecond);
} // namespace
