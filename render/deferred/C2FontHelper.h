#pragma once
// The game logic's handle of one GUI font: face, size, weight and style flags
// under the 64-bit key the main core files it by. The graphics thread builds
// the font's atlas and answers with a helper of the same key that replaces
// this one; its glyph metrics join with the font renderer.
#include "foundation/C2String.h"

#include <cstdint>

class C2FontHelper
{
public:
    C2FontHelper(const C2String& face, int32_t size, int32_t weight, int32_t flags, uint64_t key)
        : m_nKey(key), m_sFace(face), m_nSize(size), m_nWeight(weight), m_nFlags(flags)
    {
    }
    virtual ~C2FontHelper() = default;
    C2FontHelper(const C2FontHelper&) = delete;
    C2FontHelper& operator=(const C2FontHelper&) = delete;

    uint64_t GetKey() const { return m_nKey; }
    const C2String& GetFace() const { return m_sFace; }
    int32_t GetSize() const { return m_nSize; }
    int32_t GetWeight() const { return m_nWeight; }
    int32_t GetFlags() const { return m_nFlags; }

private:
    uint64_t m_nKey;
    C2String m_sFace;
    int32_t m_nSize;
    int32_t m_nWeight;
    int32_t m_nFlags;
};
