/*
 * Builds and frees the payload behind a queued primitive. Text and billboard payloads take private
 * copies of their strings, so a caller's buffer may go once the constructor returns. The render
 * data takes over an untyped payload pointer, and its type number alone decides how that is
 * destroyed.
 */
#include "app/core/C2PrimitiveRenderData.h"

#include <cstring>

namespace
{
char16_t* CopyText(const char16_t* text)
{
    size_t length = 0;
    if (text)
        while (text[length])
            ++length;
    // One extra unit holds the terminator: "ab" allocates 3, copies 4 bytes and ends at index 2.
    // Null text gives an empty string, never a null pointer.
    char16_t* copy = new char16_t[length + 1];
    if (length)
        std::memcpy(copy, text, length * sizeof(char16_t));
    copy[length] = 0;
    return copy;
}
} // namespace

S2PrimitiveText::S2PrimitiveText(const D3DXVECTOR3& position, const char16_t* text)
    : vPosition(position), pText(CopyText(text))
{
}

S2PrimitiveText::~S2PrimitiveText()
{
    delete[] pText;
}

S2PrimitiveBillboard::S2PrimitiveBillboard(const D3DXVECTOR3& position, const char16_t* texturePath, float width,
                                           float height)
    : vPosition(position), fWidth(width), fHeight(height), pTexturePath(CopyText(texturePath))
{
}

S2PrimitiveBillboard::~S2PrimitiveBillboard()
{
    delete[] pTexturePath;
}

C2PrimitiveRenderData::C2PrimitiveRenderData(int32_t type, void* data, int32_t count, uint32_t color, int32_t flags,
                                             const C2Rect* clip)
    : m_nType(type), m_pData(data), m_nCount(count), m_nColor(color), m_nFlags(flags), m_pClipRect(clip)
{
}

C2PrimitiveRenderData::~C2PrimitiveRenderData()
{
    // Deleting a void pointer would run no destructor, so the cast must match what was allocated;
    // type 7 falls in the text range and frees its string too.
    if (m_nType >= kTypeText && m_nType <= kTypeTextLast)
        delete static_cast<S2PrimitiveText*>(m_pData);
    else if (m_nType == kTypeGroundCircle)
        delete static_cast<S2PrimitiveGroundCircle*>(m_pData);
    else if (m_nType == kTypeBillboard)
        delete static_cast<S2PrimitiveBillboard*>(m_pData);
    else if (m_nType == kTypeRect)
        delete static_cast<S2PrimitiveRect*>(m_pData);
    else
        delete[] static_cast<uint8_t*>(m_pData);
    m_pData = nullptr;
}

C2PrimitiveRenderData* C2PrimitiveRenderData::CloneGroundCircle() const
{
    if (m_nType != kTypeGroundCircle || m_nCount != 1 || m_pData == nullptr)
        return nullptr;
    const auto* circle = static_cast<const S2PrimitiveGroundCircle*>(m_pData);
    // The circle holds only plain values, so the two objects can be deleted independently.
    return new C2PrimitiveRenderData(kTypeGroundCircle, new S2PrimitiveGroundCircle(*circle), 1, m_nColor, m_nFlags,
                                     nullptr);
}
