#pragma once
// The name hash that keys every name-indexed map: h = h * 65599 + unit from 0,
// modulo 2^32 (the sdbm multiplier). Case-sensitive: callers that look names up
// without regard to case lower-case them first.
#include <cstddef>
#include <cstdint>

// Over the UTF-16 units up to the terminator; a null text hashes to 0.
uint32_t HashName(const char16_t* text);
uint32_t HashName(const char16_t* units, size_t count);
// The hash of the text with 'A'-'Z' lower-cased, as HashName gives it for a
// lower-cased copy, without making one: the key of a lookup that ignores case.
uint32_t HashNameLower(const char16_t* text);
// Over the bytes, each taken as unsigned.
uint32_t HashNameA(const char* text);
uint32_t HashNameA(const char* bytes, size_t count);
