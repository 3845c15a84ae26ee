#pragma once
// What the fuzz targets of the item owners share (the bags, the slots and the
// crafting windows that borrow from them): the operation reader, the item
// tables they load, the end of a frame, and the rules every owner keeps.
#include "foundation/CEventHandler.h"
#include "gamedata/registries/CArtifactAlchemyRecipeMap.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "skills/C2SkillRecordReader.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/HostGamePath.h"
#include "ui/windows/battle/CraftingItems.h"
#include "ui/windows/lair/CBattleArtifactForgeWindow.h"
#include "ui/windows/mouse/CBattleAlchemyWindow_Win.h"
#include "units/registry/CEntityManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// A broken rule names the target and the line of the rule, then stops the run
// so that libFuzzer keeps the input.
inline void FuzzItemRuleAt(const char* target, bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "%s: the rule at line %d is broken\n", target, line);
    std::abort();
}

// The operation bytes, read front to back; zeros once they run out.
struct SFuzzItemOpReader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint32_t Byte() { return at < size ? data[at++] : 0u; }
    bool More() const { return at < size; }
};

// One of the items given, by the next byte; none when there are none or the
// byte is 255 (so that every operation also meets a null item).
inline CArtifact* FuzzPickItem(SFuzzItemOpReader& in, const std::vector<CArtifact*>& items)
{
    const uint32_t n = in.Byte();
    return items.empty() || n == 255 ? nullptr : items[n % items.size()];
}

// The item, enchantment and recipe tables, written into the fuzz folder as
// <prefix>_items.cfg and so on, loaded into the battle's core.
inline void FuzzLoadItemTables(CBattleFixture& battle, const std::string& prefix, const std::string& items,
                               const std::string& enchantments, const std::string& recipes)
{
    const auto put = [&](const char* suffix, const std::string& text) {
        const std::string path = FuzzTempFolder() + "/" + prefix + suffix;
        FuzzPutFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
        return HostGamePath(path);
    };
    auto* definitions = new CArtifactPropertiesMap(put("_items.cfg", items));
    definitions->Load();
    battle.Core()->SetArtifactPropertiesMap(definitions);
    auto* enchantmentMap = new CArtifactEnchantmentMap(put("_enchantments.cfg", enchantments));
    enchantmentMap->Load(C2SkillRecordReader());
    battle.Core()->SetEnchantmentMap(enchantmentMap);
    auto* recipeMap = new CArtifactAlchemyRecipeMap(put("_recipes.cfg", recipes));
    recipeMap->Load();
    battle.Core()->SetAlchemyRecipeMap(recipeMap);
}

inline bool FuzzItemAlive(const CBattleFixture& battle, const CArtifact* item)
{
    return item != nullptr && item->id != 0 && battle.Entities()->GetArtifact(item->id) == item;
}

// The frame's end between inputs: queued deletions go and the events the
// moves posted are delivered, as the next frame would. Left queued, the queue
// grew with every input, each input ended with more allocations than frees
// (so libFuzzer ran its leak scan after nearly every one) and each post
// scanned a longer queue. Deferred events fall due one update later. Likewise
// what equipping sent on: the looks' render commands (no graphics thread takes
// them here) and the realm's messages to the players (the fixture keeps each
// for tests that read them).
inline void FuzzSettleItemFrame(CBattleFixture& battle)
{
    battle.Entities()->DeleteQueuedArtifacts();
    CEventHandler::UpdateDelayedEvents(16.0f);
    CEventHandler::UpdateDelayedEvents(16.0f);
    battle.DiscardRenderCommands();
    battle.TakeSent();
}

// What the alchemy window's inputs and the forge's slots (its result aside)
// borrow is an item the player holds.
inline bool FuzzCraftingBorrowsHeldItems(CBattleAlchemyWindow_Win& alchemy, CBattleArtifactForgeWindow& forge)
{
    const auto held = [](const CArtifact* item) { return item == nullptr || crafting::IsHeld(item); };
    if (!held(alchemy.GetInputArtifact(0)) || !held(alchemy.GetInputArtifact(1)))
        return false;
    for (int32_t slot = 0; slot < CBattleArtifactForgeWindow::kResultSlot; ++slot)
        if (!held(forge.GetSlotArtifact(slot)))
            return false;
    return true;
}
