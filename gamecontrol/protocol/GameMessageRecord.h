#pragma once
// Fixed-layout game messages: a record of SIZE bytes, id included, written
// field by field at fixed offsets. Every field sits at a multiple of its own
// width; the bytes no field names are zero, so nothing of this machine's
// memory leaves with a block. Offsets and sizes are checked when compiled.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

template <uint32_t SIZE> class CGameMessageRecord
{
public:
    static_assert(SIZE >= 2, "a record holds at least its id");
    static constexpr uint32_t kSize = SIZE;

    explicit CGameMessageRecord(int32_t id) { Put<0>(static_cast<uint16_t>(id)); }

    template <uint32_t OFFSET, class T> void Put(T value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        static_assert(OFFSET + sizeof(T) <= SIZE, "a field ends past the record");
        static_assert(OFFSET % sizeof(T) == 0, "a field sits at a multiple of its width");
        std::memcpy(m_bytes + OFFSET, &value, sizeof(T));
    }
    // Raw bytes at an offset (a text field); count is bounded by the record.
    template <uint32_t OFFSET, uint32_t COUNT> void PutBytes(const void* source)
    {
        static_assert(OFFSET + COUNT <= SIZE, "a field ends past the record");
        std::memcpy(m_bytes + OFFSET, source, COUNT);
    }

    const uint8_t* Data() const { return m_bytes; }
    uint8_t* Data() { return m_bytes; }
    static constexpr uint32_t Size() { return SIZE; }

private:
    uint8_t m_bytes[SIZE] = {};
};

// Reads a field of a received fixed-layout block whose length the dispatcher
// has already checked against the record's size.
template <uint32_t SIZE, uint32_t OFFSET, class T> T GetGameMessageField(const uint8_t* block)
{
    static_assert(std::is_trivially_copyable_v<T>);
    static_assert(OFFSET + sizeof(T) <= SIZE, "a field ends past the record");
    T value{};
    std::memcpy(&value, block + OFFSET, sizeof(T));
    return value;
}

// Whether every float field of a received fixed-layout block at the offsets
// is a finite number: a peer's NaN or infinity is refused as a block of a
// wrong length is.
template <uint32_t SIZE, uint32_t... OFFSETS> bool AreGameMessageFloatsFinite(const uint8_t* block)
{
    return (std::isfinite(GetGameMessageField<SIZE, OFFSETS, float>(block)) && ...);
}

// A fixed row whose float fields at the offsets reach positions, delays,
// health or times: a block where one of them is not a finite number is
// dropped whole, at registration, before the row sees it.
template <class OWNER, uint32_t SIZE, void (*ROW)(OWNER&, uint32_t, const uint8_t*, uint32_t), uint32_t... FLOATS>
void FiniteGameMessageRow(OWNER& owner, uint32_t sender, const uint8_t* block, uint32_t length)
{
    if (AreGameMessageFloatsFinite<SIZE, FLOATS...>(block))
        ROW(owner, sender, block, length);
}
