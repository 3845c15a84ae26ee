#pragma once
// The shared stash: the owner opens (animation and a chest sound), then the
// storage window opens beside the inventory.
#include "foundation/A2Array.h"
#include "world/interactions/CInteraction.h"

#include <cstdint>

class CInteraction_Storage : public CInteraction
{
public:
    // Registers the chest-opening sounds ("lada_nyitas_*.ogg").
    CInteraction_Storage();

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }

    const A2Array<uint32_t>& GetSounds() const { return m_Sounds; }

private:
    A2Array<uint32_t> m_Sounds;
};
