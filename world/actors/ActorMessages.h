#pragma once
// What the actors' hand-packed game messages share.
#include <cstddef>
#include <cstdint>
#include <cstring>

// The users a message about an actor goes to: those playing on the map.
inline constexpr int32_t kActorMessageUsers = 4;

// Copies a field into a message block at its offset.
template <size_t N> void PutMessageField(uint8_t (&block)[N], size_t offset, const void* value, size_t size)
{
    std::memcpy(block + offset, value, size);
}
