#pragma once
// The game's random numbers: a fixed table of the first 100,000 values of the
// rand() sequence after srand(0), read through five streams with their own
// positions, so that draws of one kind never move the others.
#include "foundation/A2Array.h"

#include <cstdint>

class C2Archive;

enum ERandomGroup : uint8_t
{
    RG_BATTLE_SYSTEM = 0,
    RG_GFX = 1,
    RG_CAMPAIGN = 2,
    RG_ANIMALS = 3,
    RG_SOUNDS = 4,
};

class C2RandomGenerator
{
public:
    static constexpr int32_t kStreamCount = 5;
    static constexpr int32_t kTableSize = 100000;
    // From this archive version on the positions are a byte count and int32
    // values; before it, a map from stream byte to int32 position.
    static constexpr uint32_t kVersionPositionList = 266;

    // Calendar time in seconds; tests pass their own to fix the start positions.
    using CalendarTimeSource = int64_t (*)();

    // Seeds the calling thread's rand() with 0 and fills the table from it,
    // leaving that thread's generator after the 100,000 draws. Every stream
    // starts at the calendar time in seconds modulo 100,000.
    explicit C2RandomGenerator(CalendarTimeSource calendarTime = nullptr);
    C2RandomGenerator(const C2RandomGenerator&) = delete;
    C2RandomGenerator& operator=(const C2RandomGenerator&) = delete;
    virtual ~C2RandomGenerator();

    // The table value at the stream's position (0 .. 32767); the position moves on by one, wrapping to 0.
    int32_t NextRaw(uint8_t stream);
    // NextRaw / 32768, in [0, 1).
    double NextUnit(uint8_t stream);

    int32_t RandInt(uint8_t stream, int32_t n);
    int32_t RandIntRange(uint8_t stream, int32_t a, int32_t b);
    uint32_t RandUInt(uint8_t stream, uint32_t n);
    uint32_t RandUIntRange(uint8_t stream, uint32_t a, uint32_t b);
    float RandFloat(uint8_t stream, float x);
    float RandFloatRange(uint8_t stream, float a, float b);
    // An index chosen in proportion to its weight; -1 when none can be chosen.
    int32_t RandWeightedIndex(uint8_t stream, const A2Array<int32_t>& weights);

    void SetPosition(uint8_t stream, int32_t position);
    uint32_t GetPosition(uint8_t stream) const;
    void Reset();
    // Stores the five positions, or loads them (all 0 first, each loaded one reduced into range).
    void Serialize(C2Archive& archive);

    static const char16_t* GetStreamName(uint8_t stream);

private:
    static uint32_t Reduce(int64_t position);

    uint32_t m_positions[kStreamCount];
    const int32_t* m_table; // shared by every generator
};
