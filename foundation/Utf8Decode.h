#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Decodes UTF-8 text into UTF-16 as the XML text files need it: every ill-formed sequence (stray or
// missing continuation bytes, overlong forms, surrogates, values above U+10FFFF, a sequence cut off by
// the end) becomes one U+FFFD for each maximal ill-formed part, and decoding stops at the first zero
// byte, as a zero-terminated conversion does. The result is appended to out.
void DecodeUtf8(const uint8_t* data, size_t size, std::u16string& out);
