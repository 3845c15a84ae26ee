#pragma once
// Opening and closing a door, which may need a key. The door object builds it
// from its map record and writes it back there.
#include "world/interactions/CInteraction.h"

#include <cstdint>

class CInteraction_Door : public CInteraction
{
public:
    // nameHash: the door object's name hash, the key of its prop.
    CInteraction_Door(uint32_t nameHash, uint32_t keyItem, bool destroyKey);

    void Interact(CSoldier* user) override;
    void SetOpen(bool open);

    bool IsOpen() const { return m_Open; }
    uint32_t GetDoorNameHash() const { return m_DoorNameHash; }
    // 0: no key needed (or the door was unlocked).
    uint32_t GetKeyItem() const { return m_KeyItem; }
    bool GetDestroyKey() const { return m_DestroyKey; }

protected:
    uint32_t m_DoorNameHash;
    uint32_t m_KeyItem; // artifact properties id
    bool m_DestroyKey;
    bool m_Open = false;
};
