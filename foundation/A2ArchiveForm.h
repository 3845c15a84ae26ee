#pragma once
// The archive form of one container element: each type is stored by the
// archive operation of its own kind (numbers and enumerations by their bytes,
// C2String, SIDHolder, C2Rect and the float vectors by their own forms,
// records by their own Serialize method). The archive type is a template
// parameter so that the containers need not include the archive.
#include <cstdint>
#include <type_traits>

class C2String;
class C2Rect;
class SIDHolder;
struct D3DXVECTOR2;
struct D3DXVECTOR3;
struct D3DXVECTOR4;

template <class T> struct A2ArchiveForm
{
    template <class ARCHIVE> static void Serialize(ARCHIVE& archive, T& value)
    {
        const bool storing = archive.IsStoring();
        if constexpr (requires { value.Serialize(archive); })
            value.Serialize(archive);
        else if constexpr (std::is_same_v<T, C2String>)
            archive.SerializeString(value);
        else if constexpr (std::is_same_v<T, SIDHolder>)
            archive.SerializeID(value);
        else if constexpr (std::is_same_v<T, C2Rect>)
            storing ? archive.WriteRect(value) : archive.ReadRect(value);
        else if constexpr (std::is_same_v<T, D3DXVECTOR2>)
            storing ? archive.WriteVector2(value) : archive.ReadVector2(value);
        else if constexpr (std::is_same_v<T, D3DXVECTOR3>)
            storing ? archive.WriteVector3(value) : archive.ReadVector3(value);
        else if constexpr (std::is_same_v<T, D3DXVECTOR4>)
            storing ? archive.WriteVector4(value) : archive.ReadVector4(value);
        else if constexpr (std::is_enum_v<T>)
        {
            // Enumerations are stored as the integer of their size.
            auto raw = static_cast<std::underlying_type_t<T>>(value);
            A2ArchiveForm<decltype(raw)>::Serialize(archive, raw);
            if (!storing)
                value = static_cast<T>(raw);
        }
        else if constexpr (std::is_same_v<T, bool>)
            storing ? archive.WriteBool(value) : archive.ReadBool(value);
        else if constexpr (std::is_same_v<T, float>)
            storing ? archive.WriteFloat(value) : archive.ReadFloat(value);
        else if constexpr (std::is_same_v<T, double>)
            storing ? archive.WriteDouble(value) : archive.ReadDouble(value);
        else if constexpr (std::is_integral_v<T> && sizeof(T) == 1)
            SerializeInteger<uint8_t>(archive, value, storing);
        else if constexpr (std::is_integral_v<T> && sizeof(T) == 2)
            SerializeInteger<uint16_t>(archive, value, storing);
        else if constexpr (std::is_integral_v<T> && sizeof(T) == 4)
            SerializeInteger<uint32_t>(archive, value, storing);
        else if constexpr (std::is_integral_v<T> && sizeof(T) == 8)
            SerializeInteger<uint64_t>(archive, value, storing);
        else
            static_assert(sizeof(T) == 0, "no archive form for this element type");
    }

private:
    // The bytes of an integer as the unsigned type of its size.
    template <class U, class ARCHIVE> static void SerializeInteger(ARCHIVE& archive, T& value, bool storing)
    {
        U raw = static_cast<U>(value);
        if constexpr (sizeof(U) == 1)
            storing ? archive.WriteInt8(raw) : archive.ReadInt8(raw);
        else if constexpr (sizeof(U) == 2)
            storing ? archive.WriteInt16(raw) : archive.ReadInt16(raw);
        else if constexpr (sizeof(U) == 4)
            storing ? archive.WriteInt32(raw) : archive.ReadInt32(raw);
        else
            storing ? archive.WriteInt64(raw) : archive.ReadInt64(raw);
        if (!storing)
            value = static_cast<T>(raw);
    }
};

// The count and the element loop of a container load, kept safe against
// outside input: a negative count is none, no room is reserved beyond what
// the archive still holds (every element takes at least one byte), and the
// loop ends at the first element that runs past the end of the archive.
template <class ARCHIVE> class A2ArchiveLoad
{
public:
    explicit A2ArchiveLoad(ARCHIVE& archive) : m_archive(archive), m_overrunBefore(archive.HasOverrun())
    {
        archive.ReadInt32(m_count);
        if (m_count < 0)
            m_count = 0;
        const uint64_t remaining = archive.GetRemaining();
        m_reservable = static_cast<uint64_t>(m_count) < remaining ? static_cast<uint64_t>(m_count) : remaining;
    }

    int32_t Count() const { return m_count; }
    uint64_t Reservable() const { return m_reservable; }

    // Before each element: an archive that had overrun already is read while bytes remain.
    bool More()
    {
        m_remainingBefore = m_archive.GetRemaining();
        return !m_overrunBefore || m_remainingBefore > 0;
    }
    // After each element: whether it came out whole. An archive that had
    // overrun already keeps failing its reads without moving on: an element
    // that took no byte ends the load, else a corrupt count would add empty
    // elements up to two thousand million times.
    bool Whole() const
    {
        return m_overrunBefore ? m_archive.GetRemaining() < m_remainingBefore : !m_archive.HasOverrun();
    }

private:
    ARCHIVE& m_archive;
    bool m_overrunBefore;
    int32_t m_count = 0;
    uint64_t m_reservable = 0;
    uint64_t m_remainingBefore = 0;
};
