#pragma once
// The hero's lair: its map, trophies, ink monster and generator slots.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "gamedata/state/C2ArtifactData.h"

#include <cstdint>

class C2Archive;

class C2InkMonsterData
{
public:
    // inkWorking, inkCharge, inkChargeInUse, inkWorkTimeLeft, inkWorkDuration, inkEffectEndTime.
    void Serialize(C2Archive& archive);

    float inkWorkTimeLeft = 0.0f;
    float inkWorkDuration = 0.0f;
    bool inkWorking = false;
    int32_t inkCharge = 0; // 0-100
    int32_t inkChargeInUse = 0;
    int32_t inkEffectEndTime = 0; // playTime second; 0 = none
};

class C2LairGeneratorSlot
{
public:
    C2LairGeneratorSlot() = default;
    C2LairGeneratorSlot(const char16_t* slotName, int32_t slotPrice, int32_t slotCapacityCost,
                        const char16_t* slotRequiredItem, int32_t slotRequiredItemCount);

    C2String name;
    bool built = false;
    int32_t price = 0;
    int32_t capacityCost = 0;
    C2String requiredItem;
    int32_t requiredItemCount = 0;
};

class C2LairGeneratorTable
{
public:
    static constexpr int32_t kSlotCount = 9;

    C2LairGeneratorTable();

    // A copy of the slot; an index outside 0-8 gives a slot made without values.
    C2LairGeneratorSlot GetSlot(int32_t index) const;

    // Only the nine built flags, slot 0 first.
    void Serialize(C2Archive& archive);

    C2LairGeneratorSlot slots[kSlotCount];
};

class C2LairData
{
public:
    C2LairData() = default;
    C2LairData(const C2LairData& other);
    C2LairData(C2LairData&& other);
    C2LairData& operator=(const C2LairData& other);
    C2LairData& operator=(C2LairData&& other);
    ~C2LairData();

    void Serialize(C2Archive& archive);

    C2String lairMapName;
    A2Array<C2ArtifactData*> trophySlots; // owned; null = empty slot
    C2InkMonsterData inkMonster;
    A2Array<uint32_t> inkMonsterItems; // item property ids of slots 0-2
    C2LairGeneratorTable generators;
};
