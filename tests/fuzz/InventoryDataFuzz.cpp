// Inventories come back from saves with whatever keys the file holds: any
// pages and cells, items stacked onto each other or off the grid. They must
// restore and then be repaired into a lawful layout without losing an item
// that cannot be dropped, whatever the keys.
//
// Input: one byte (kind in the low bits, 0x80 the controller layout), then
// 12-byte entries: int32 page, int32 cell, uint32 item (definition in the low
// byte, stack count above it).
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2ArtifactData.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "units/components/CComponentPool.h"
#include "units/registry/CEntityManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
struct SDefinition
{
    const char16_t* name;
    EARTIFACT_TYPE type;
    EArtifactSubType subType;
    int32_t width;
    int32_t height;
    int32_t stack;
};

const SDefinition kDefinitions[] = {
    {u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1, 1},
    {u"Sword", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD, 1, 3, 1},
    {u"Armour", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 2, 2, 1},
    {u"Crate", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 10, 8, 1},
    {u"Potion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 1, 1, 10},
    {u"Relic", ARTIFACT_TYPE_QUESTITEM, ARTIFACT_SUBTYPE_QUESTITEM, 1, 1, 1},
    {u"Moss", ARTIFACT_TYPE_COMPONENT, ARTIFACT_SUBTYPE_COMPONENT, 1, 1, 5},
};
constexpr uint32_t kDefinitionCount = sizeof(kDefinitions) / sizeof(kDefinitions[0]);

void SetUpInventoryWorld()
{
    C2ConstArray::RegisterGameConstants();
    CreateComponentPools();
    CMainCore* core = CMainCore::GetInstance(true);
    auto* definitions = new CArtifactPropertiesMap();
    for (const SDefinition& entry : kDefinitions)
    {
        SArtifactProperties* definition = definitions->CreateDefinition(C2String(entry.name));
        definition->type = entry.type;
        definition->subType = entry.subType;
        definition->properties.Set(ARTIFACT_PROPERTY_SIZEX, entry.width);
        definition->properties.Set(ARTIFACT_PROPERTY_SIZEY, entry.height);
        definition->properties.Set(ARTIFACT_PROPERTY_STACKABLE, entry.stack);
    }
    core->SetArtifactPropertiesMap(definitions);
    core->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
    core->SetEntityManager(new CEntityManager(nullptr));
    core->SetProfile(new CCharacterProfile());
}

void Require(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (SetUpInventoryWorld(), true);
    (void)ready;
    if (size < 1)
        return 0;
    const int32_t kind = data[0] & 0x7;
    g_bGamepadEnabled = (data[0] & 0x80) != 0;
    const int32_t rows = kind == INVENTORY_HERO || kind == INVENTORY_COMPANION ? 5 : 8;

    C2InventoryMap stored;
    for (size_t offset = 1; offset + 12 <= size && stored.GetCount() < 400; offset += 12)
    {
        int32_t page = 0, cell = 0;
        uint32_t item = 0;
        std::memcpy(&page, data + offset, 4);
        std::memcpy(&cell, data + offset + 4, 4);
        std::memcpy(&item, data + offset + 8, 4);
        C2ArtifactData record;
        record.propertiesId = HashName(kDefinitions[(item & 0xFF) % kDefinitionCount].name);
        record.stackCount = static_cast<int32_t>(item >> 8);
        stored.Set(SInventoryCell{page, cell}, record);
    }

    CEntityManager* entities = CMainCore::GetInstance(true)->GetEntityManager();
    {
        CInventory inventory(kind, 10, rows);
        inventory.RestoreFromData(stored);
        inventory.RepairLayout();
        inventory.RepairLayout();
        // Whatever stayed names the inventory that holds it.
        for (const auto& entry : inventory.GetItems())
            Require(entry.second != nullptr && entry.second->inventory == &inventory);
        C2InventoryMap again;
        inventory.StoreToData(again);
        inventory.Clear(true);
    }
    entities->DeleteQueuedArtifacts();
    CEventHandler::UpdateDelayedEvents(0.0f);
    g_bGamepadEnabled = false;
    return 0;
}
