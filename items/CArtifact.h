#pragma once
// One item instance (holder kind 6), as far as the entity registry and the
// equipment checks read it. The item's rules, enchantments and stored form
// join with the items.
#include "foundation/CIDHolder.h"

#include <cstdint>

class CHero;

class CArtifact : public CIDHolder
{
public:
    CArtifact() : CArtifact(0) {}
    explicit CArtifact(uint32_t definitionId_) : CIDHolder(EID_ARTIFACT), definitionId(definitionId_) {}
    CArtifact(const CArtifact&) = delete;
    CArtifact& operator=(const CArtifact&) = delete;
    ~CArtifact() override = default;

    void Serialize(C2Archive& archive) override;
    // Deletes the artifacts inserted into this one.
    void DeleteInsertedArtifacts();

    uint32_t definitionId; // id of the item definition it was made from
    int32_t stackCount = 1;
    bool locked = false;
    CHero* owningHero = nullptr; // the hero that wears it; not owned
};
