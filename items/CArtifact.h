#pragma once
// One item instance, as far as equipment checks read it.
#include <cstdint>

class CArtifact
{
public:
    explicit CArtifact(uint32_t definitionId_) : definitionId(definitionId_) {}
    virtual ~CArtifact() = default;

    uint32_t definitionId; // id of the item definition it was made from
};
