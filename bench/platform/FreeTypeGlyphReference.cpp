#include "bench/platform/FreeTypeGlyphReference.h"

#include <ft2build.h>
#include FT_FREETYPE_H

struct FreeTypeGlyphReference::SState
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

FreeTypeGlyphReference::FreeTypeGlyphReference(const std::string& facePath, uint32_t pixelSize)
    : m_state(std::make_unique<SState>())
{
    if (FT_Init_FreeType(&m_state->library) != 0)
    {
        m_state->library = nullptr;
        return;
    }
    if (FT_New_Face(m_state->library, facePath.c_str(), 0, &m_state->face) != 0 ||
        FT_Set_Pixel_Sizes(m_state->face, 0, pixelSize) != 0)
    {
        if (m_state->face != nullptr)
            FT_Done_Face(m_state->face);
        m_state->face = nullptr;
    }
}

FreeTypeGlyphReference::~FreeTypeGlyphReference()
{
    if (m_state->face != nullptr)
        FT_Done_Face(m_state->face);
    if (m_state->library != nullptr)
        FT_Done_FreeType(m_state->library);
}

bool FreeTypeGlyphReference::IsOpen() const
{
    return m_state->face != nullptr;
}

int32_t FreeTypeGlyphReference::LoadAndRender(uint32_t codePoint)
{
    FT_Face face = m_state->face;
    if (face == nullptr)
        return 0;
    const FT_UInt glyph = FT_Get_Char_Index(face, codePoint);
    if (glyph == 0)
        return -1;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return 0;
    return static_cast<int32_t>((face->glyph->advance.x + 32) >> 6);
}
