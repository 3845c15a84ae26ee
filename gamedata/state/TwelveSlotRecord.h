#pragma once
// Two plain records with their defaults and archive forms: a named record of
// twelve slots (name, flag and two numbers each) followed by a block of
// flags, integers, four floats, numbers and a text; and four ids with one
// integer. No data of the game refers to them: the fields are named by their
// position.
#include "foundation/C2String.h"

#include <cstdint>

class C2Archive;

struct STwelveSlotRecord
{
    static constexpr int32_t kSlotCount = 12;

    STwelveSlotRecord();

    // Every field back to its default.
    void Reset();
    // Both directions. A load reads into a copy and takes it only when every
    // byte was there: false (the record as before) on a short archive.
    bool Serialize(C2Archive& archive);

    bool operator==(const STwelveSlotRecord& other) const;

    C2String m_Name;
    C2String m_SlotNames[kSlotCount];
    bool m_SlotFlags[kSlotCount];
    float m_SlotValuesA[kSlotCount];
    float m_SlotValuesB[kSlotCount];
    bool m_bFlag1;
    bool m_bFlag2;
    bool m_bFlag3;
    uint8_t m_ByteValue;
    int32_t m_nInteger1;
    int32_t m_nInteger2;
    float m_FourFloats[4];
    uint32_t m_nCount1;
    uint32_t m_nCount2;
    uint32_t m_nCount3;
    uint8_t m_ByteValue2;
    bool m_bFlag4;
    int32_t m_nInteger3;
    int32_t m_nInteger4;
    bool m_bFlag5;
    bool m_bFlag6;
    float m_fNumber1;
    float m_fNumber2;
    float m_fNumber3;
    bool m_bFlag7;
    bool m_bFlag8;
    C2String m_Text;
    bool m_bFlag9;

private:
    void Transfer(C2Archive& archive);
};

struct SQuadIdRecord
{
    static constexpr uint32_t kNoId = 0xFFFFFFFFu;

    // Both directions; false (the record as before) on a short archive.
    bool Serialize(C2Archive& archive);

    bool operator==(const SQuadIdRecord& other) const = default;

    uint32_t m_Ids[4] = {kNoId, kNoId, kNoId, kNoId};
    int32_t m_nValue = 0;
};
