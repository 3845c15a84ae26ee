/*
 * Gives thin inline access to the fields of an item, so that callers need not name its members.
 * IdOf, TypeOf, SubTypeOf and SizeOf accept a null pointer and answer with a neutral value; the
 * others read through the item at once and need a real one.
 */
#pragma once
// The item fields the inventory reads and writes, in one place.
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"

#include <cstdint>

namespace inventory_item
{
inline const SArtifactProperties* DefinitionOf(const CArtifact* item) { return item->definition; }
inline uint32_t DefinitionIdOf(const CArtifact* item) { return item->definitionId; }
inline uint32_t IdOf(const CIDHolder* holder) { return holder != nullptr ? holder->id : 0; }
inline int32_t TypeOf(const CArtifact* item) { return item != nullptr ? item->GetType() : 0; }
inline int32_t SubTypeOf(const CArtifact* item) { return item != nullptr ? item->GetSubType() : 0; }
// 1 x 1 for a null item.
inline void SizeOf(const CArtifact* item, int32_t& width, int32_t& height)
{
    width = 1;
    height = 1;
    if (item != nullptr)
        item->GetCellSize(width, height);
}
// The overloads for a non-const item return a reference into the item itself, so an assignment
// changes the item and the reference must not outlive it.
inline int32_t& StackOf(CArtifact* item) { return item->stackCount; }
inline int32_t StackOf(const CArtifact* item) { return item->stackCount; }
inline int32_t StrengthOf(const CArtifact* item) { return item->strength; }
inline CInventory*& InventoryOf(CArtifact* item) { return item->inventory; }
inline bool& IsNewOf(CArtifact* item) { return item->isNew; }
inline bool IsNewOf(const CArtifact* item) { return item->isNew; }
inline bool& IsLockedOf(CArtifact* item) { return item->locked; }
inline bool IsLockedOf(const CArtifact* item) { return item->locked; }
inline bool IsEquippedOf(const CArtifact* item) { return item->equipped; }
inline bool IsIdentifiedOf(const CArtifact* item) { return item->identified; }
// Only the definition may be null here, which counts as not unique.
inline bool IsUniqueOf(const CArtifact* item) { return item->definition != nullptr && item->definition->unique; }
} // namespace inventory_item
