#pragma once
// A game message block for the tests: the id in its first two bytes, zeros after.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace test_blocks
{
inline std::vector<uint8_t> Block(uint16_t id, size_t length)
{
    std::vector<uint8_t> block(length, 0);
    std::memcpy(block.data(), &id, length < 2 ? length : 2);
    return block;
}
} // namespace test_blocks
