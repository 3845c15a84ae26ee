/*
 * Gives two plain records their defaults, archive form and comparison. The twelve-slot record has
 * one field walk, Transfer, which Serialize runs in either direction, on the record itself when
 * storing and on a copy when loading. Whether a load was complete is told by the archive's overrun
 * flag, which is shared with the caller and therefore saved and put back. The id record has a
 * fixed size, so it asks for all of its bytes before it reads.
 */
#include "gamedata/state/TwelveSlotRecord.h"

#include "foundation/C2Archive.h"

#include <cstring>

STwelveSlotRecord::STwelveSlotRecord()
{
    Reset();
}

// The members have no initialisers in the class, so the constructor depends on this method to give
// each one a value. A new field has to be added here, in Transfer and in operator==.
void STwelveSlotRecord::Reset()
{
    m_Name.Clear();
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        m_SlotNames[i].Clear();
        m_SlotFlags[i] = false;
        m_SlotValuesA[i] = 0.0f;
        m_SlotValuesB[i] = 0.0f;
    }
    m_bFlag1 = false;
    m_bFlag2 = false;
    m_bFlag3 = true;
    m_ByteValue = 0;
    m_nInteger1 = 2;
    m_nInteger2 = 3;
    for (float& f : m_FourFloats)
        f = 1.0f;
    m_nCount1 = 0;
    m_nCount2 = 23;
    m_nCount3 = 0;
    m_ByteValue2 = 0;
    m_bFlag4 = false;
    m_nInteger3 = 0;
    m_nInteger4 = 0;
    m_bFlag5 = false;
    m_bFlag6 = false;
    m_fNumber1 = 100.0f;
    m_fNumber2 = 0.2f;
    m_fNumber3 = 1.0f;
    m_bFlag7 = true;
    m_bFlag8 = true;
    m_Text.Clear();
    m_bFlag9 = true;
}

namespace
{
void TransferTwelveSlotBool(C2Archive& archive, bool& value)
{
    if (archive.IsStoring())
        archive.WriteBool(value);
    else
        archive.ReadBool(value);
}

// Copies the raw bytes of the value, so T must be trivially copyable and its size is part of the
// archive form: changing a field from int32_t to uint8_t would shift everything after it.
template <class T> void TransferTwelveSlotValue(C2Archive& archive, T& value)
{
    if (archive.IsStoring())
        archive.Write(&value, sizeof(T));
    else
        archive.Read(&value, sizeof(T));
}

// Floats compare by their bits, so that a stored NaN equals itself.
bool SameFloatBits(const float* a, const float* b, int32_t n)
{
    // A comparison by bytes also makes 0.0f and -0.0f differ; n counts floats, not bytes.
    return std::memcmp(a, b, sizeof(float) * static_cast<size_t>(n)) == 0;
}
} // namespace

// The order of these calls is the archive form. No tag or version goes with the fields, so a
// reordered, added or dropped line makes existing archives read wrongly.
void STwelveSlotRecord::Transfer(C2Archive& archive)
{
    archive.SerializeString(m_Name);
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        archive.SerializeString(m_SlotNames[i]);
        TransferTwelveSlotBool(archive, m_SlotFlags[i]);
        TransferTwelveSlotValue(archive, m_SlotValuesA[i]);
        TransferTwelveSlotValue(archive, m_SlotValuesB[i]);
    }
    TransferTwelveSlotBool(archive, m_bFlag1);
    TransferTwelveSlotBool(archive, m_bFlag2);
    TransferTwelveSlotBool(archive, m_bFlag3);
    TransferTwelveSlotValue(archive, m_ByteValue);
    TransferTwelveSlotValue(archive, m_nInteger1);
    TransferTwelveSlotValue(archive, m_nInteger2);
    for (float& f : m_FourFloats)
        TransferTwelveSlotValue(archive, f);
    TransferTwelveSlotValue(archive, m_nCount1);
    TransferTwelveSlotValue(archive, m_nCount2);
    TransferTwelveSlotValue(archive, m_nCount3);
    TransferTwelveSlotValue(archive, m_ByteValue2);
    TransferTwelveSlotBool(archive, m_bFlag4);
    TransferTwelveSlotValue(archive, m_nInteger3);
    TransferTwelveSlotValue(archive, m_nInteger4);
    TransferTwelveSlotBool(archive, m_bFlag5);
    TransferTwelveSlotBool(archive, m_bFlag6);
    TransferTwelveSlotValue(archive, m_fNumber1);
    TransferTwelveSlotValue(archive, m_fNumber2);
    TransferTwelveSlotValue(archive, m_fNumber3);
    // The form keeps flag 8 before flag 7.
    TransferTwelveSlotBool(archive, m_bFlag8);
    TransferTwelveSlotBool(archive, m_bFlag7);
    archive.SerializeString(m_Text);
    TransferTwelveSlotBool(archive, m_bFlag9);
}

bool STwelveSlotRecord::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        Transfer(archive);
        return true;
    }
    // An overrun left by earlier reads would look like a failure of this one, so the flag is
    // cleared first and the later check sees this load alone. With the flag set before and a
    // complete load, it is set again and the result is still true.
    const bool overrunBefore = archive.HasOverrun();
    archive.ClearOverrun();
    STwelveSlotRecord loaded(*this);
    loaded.Transfer(archive);
    const bool complete = !archive.HasOverrun();
    if (overrunBefore)
        archive.SetOverrun();
    // The partly filled copy is dropped here. The archive keeps its overrun flag, and its read
    // position is not put back.
    if (!complete)
        return false;
    *this = loaded;
    return true;
}

bool STwelveSlotRecord::operator==(const STwelveSlotRecord& o) const
{
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        if (!m_SlotNames[i].Equals(o.m_SlotNames[i]) || m_SlotFlags[i] != o.m_SlotFlags[i])
            return false;
    }
    return m_Name.Equals(o.m_Name) && SameFloatBits(m_SlotValuesA, o.m_SlotValuesA, kSlotCount) &&
           SameFloatBits(m_SlotValuesB, o.m_SlotValuesB, kSlotCount) && m_bFlag1 == o.m_bFlag1 &&
           m_bFlag2 == o.m_bFlag2 && m_bFlag3 == o.m_bFlag3 && m_ByteValue == o.m_ByteValue &&
           m_nInteger1 == o.m_nInteger1 && m_nInteger2 == o.m_nInteger2 &&
           SameFloatBits(m_FourFloats, o.m_FourFloats, 4) && m_nCount1 == o.m_nCount1 && m_nCount2 == o.m_nCount2 &&
           m_nCount3 == o.m_nCount3 && m_ByteValue2 == o.m_ByteValue2 && m_bFlag4 == o.m_bFlag4 &&
           m_nInteger3 == o.m_nInteger3 && m_nInteger4 == o.m_nInteger4 && m_bFlag5 == o.m_bFlag5 &&
           m_bFlag6 == o.m_bFlag6 && SameFloatBits(&m_fNumber1, &o.m_fNumber1, 1) &&
           SameFloatBits(&m_fNumber2, &o.m_fNumber2, 1) && SameFloatBits(&m_fNumber3, &o.m_fNumber3, 1) &&
           m_bFlag7 == o.m_bFlag7 && m_bFlag8 == o.m_bFlag8 && m_Text.Equals(o.m_Text) && m_bFlag9 == o.m_bFlag9;
}

// Four ids and one integer of four bytes each make the 20 bytes checked below. As the check comes
// before the first read, no temporary copy is needed to keep the record whole on failure.
bool SQuadIdRecord::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        for (uint32_t id : m_Ids)
            archive.WriteInt32(id);
        archive.WriteInt32(m_nValue);
        return true;
    }
    // Twenty bytes or nothing.
    if (!archive.CanRead(1, 20))
    {
        archive.SetOverrun();
        return false;
    }
    for (uint32_t& id : m_Ids)
        archive.ReadInt32(id);
    archive.ReadInt32(m_nValue);
    return true;
}
