#pragma once
// What the two lair upkeep scripts share: the automatic gates with the
// storage room, and the generator machinery shown after the profile's lair
// generator slots.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CTrigger;

// The map objects of a generator slot (emptied first; none above slot 8).
void LairUpkeepGeneratorObjectNames(int32_t slot, A2Array<C2String>& names);
// The seven effect files of generator level 1, 2 or 3.
void LairUpkeepGeneratorEffects(int32_t level, A2Array<C2String>& files);
// Shows the object sets of the built slots with their effects.
void LairUpkeepRefreshGenerators(const A2Array<C2String> (&effects)[3], const C2String& tankEffect);
// A "DoorOpen" block: false for another key or a short or overrunning block.
bool LairUpkeepReadDoor(const uint8_t* block, uint32_t length, uint32_t& gateHash, bool& open);

// The base of the two lair upkeep scripts: on the realm master, each gate
// follows its trigger area (open while a unit stands in it) and the generator
// machinery follows the profile when a refresh is pending; every machine
// moves a gate that the realm master's "DoorOpen" message names.
class CLairUpkeepScript : public CScriptBase
{
public:
    struct SAutoDoor
    {
        uint32_t nameHash = 0; // the gate prop's, and the trigger area's name
        C2String name;
        int32_t state = -1; // -1 not yet known, 0 closed, 1 open
        // The trigger area, kept between frames and found again by the hash
        // of its lower-cased name when the map's triggers no longer hold it.
        uint32_t triggerHash = 0;
        CTrigger* trigger = nullptr;
    };

    ~CLairUpkeepScript() override;

    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    static void GetGeneratorObjectNames(int32_t slot, A2Array<C2String>& names);
    // Tells the other users (realm master of two or more), moves the storage
    // room with "Gate_dolgozoszoba", then the gate itself: at once without
    // sound when instant, else the animation with the gate sound.
    void SetDoorState(uint32_t gateHash, bool open, bool instant);

    const A2Array<SAutoDoor>& GetAutoDoors() const { return m_AutoDoors; }

protected:
    CLairUpkeepScript();

    // The realm master's step: the generator refresh when pending, the gates.
    void UpkeepStep();

    bool m_bGeneratorRefreshPending = true;
    bool m_bStorageOpen = false;

private:
    bool DoorOccupied(SAutoDoor& door);

    C2String m_GateSound;
    A2Array<SAutoDoor> m_AutoDoors;
    A2Array<C2String> m_GeneratorEffects[3];
    C2String m_TankEffect;
};
