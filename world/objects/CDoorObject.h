#pragma once
// A door of the map. The level prop of the same name shows it; its door
// interaction opens and closes it.
#include "foundation/C2String.h"
#include "world/actors/CActor.h"

#include <cstdint>

class C2DoorData;
class CInteraction_Door;

class CDoorObject : public CActor
{
public:
    // Hash 0, no name, no interaction.
    CDoorObject();
    explicit CDoorObject(const C2DoorData& record);

    // A door measures size.x along its facing.
    float GetRadiusTowards(const CGameObject* other) override;

    bool IsOpen();
    // Opens a door whose record said it starts open, once.
    void ApplyInitialState();
    // Size and facing from the prop's box at its current frame.
    void UpdateBoundsFromProp();
    void StoreToData(C2DoorData& record);

    uint32_t GetNameHash() const { return m_NameHash; }
    const C2String& GetName() const { return m_Name; }
    bool IsOpenAtStart() const { return m_OpenAtStart != 0; }
    CInteraction_Door* GetDoorInteraction() const;

private:
    uint32_t m_NameHash = 0;
    C2String m_Name;
    uint8_t m_OpenAtStart = 0;
};
