#include "ui/C2SenseMap.h"

#include "foundation/GameUnbuilt.h"

// The mask files and their registry come with the sense maps' own step.
C2SenseMap::C2SenseMap(const char16_t* imageName)
{
    Load(imageName);
}
bool C2SenseMap::Load(const char16_t*)
{
    GameUnbuilt("C2SenseMap::Load");
}
bool C2SenseMap::Save(const C2String&)
{
    GameUnbuilt("C2SenseMap::Save");
}
bool C2SenseMap::ReadBits(C2Archive&)
{
    GameUnbuilt("C2SenseMap::ReadBits");
}
void C2SenseMap::WriteBits(C2Archive&)
{
    GameUnbuilt("C2SenseMap::WriteBits");
}
C2SenseMap* C2SenseMapRegistry::Acquire(const char16_t*)
{
    GameUnbuilt("C2SenseMapRegistry::Acquire");
}
void C2SenseMapRegistry::Release(C2SenseMap*&)
{
    GameUnbuilt("C2SenseMapRegistry::Release");
}

bool C2SenseMap::GetBit(uint32_t x, uint32_t y) const
{
    if (x >= m_nWidth || y >= m_nHeight || m_pBits == nullptr)
        return false;
    const uint64_t index = static_cast<uint64_t>(m_nWidth) * y + x;
    if (index >= GetBitCount())
        return false;
    return ((m_pBits[index / 8] >> (index % 8)) & 1u) != 0;
}

void C2SenseMap::SetBit(uint32_t x, uint32_t y, bool on)
{
    if (x >= m_nWidth || y >= m_nHeight || m_pBits == nullptr)
        return;
    const uint64_t index = static_cast<uint64_t>(m_nWidth) * y + x;
    if (index >= GetBitCount())
        return;
    const auto mask = static_cast<uint8_t>(1u << (index % 8));
    if (on)
        m_pBits[index / 8] |= mask;
    else
        m_pBits[index / 8] &= static_cast<uint8_t>(~mask);
}

void C2SenseMap::Create(uint32_t width, uint32_t height)
{
    FreeBits();
    m_nWidth = width;
    m_nHeight = height;
    const uint64_t bits = static_cast<uint64_t>(width) * height;
    // Room for n bits is ((n - 1) >> 3) + 1 bytes; masks are image-sized, far below 4 GB.
    if (bits == 0 || bits > 0xFFFFFFFFull * 8)
        return;
    m_nByteCount = static_cast<uint32_t>(((bits - 1) >> 3) + 1);
    m_pBits = new uint8_t[m_nByteCount]();
}

void C2SenseMap::Clear()
{
    for (uint32_t i = 0; i < m_nByteCount; ++i)
        m_pBits[i] = 0;
}
