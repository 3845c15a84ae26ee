/*
 * Loads and renders single glyphs straight through FreeType, plain or with a stroked outline, and
 * returns the rounded advance. The constructor opens the library and one face; if either fails the
 * object stays closed and the render calls return 0. A code point the face lacks gives -1.
 */
#include "bench/platform/FreeTypeGlyphReference.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

struct FreeTypeGlyphReference::SState
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Stroker stroker = nullptr; // made on first use, kept as the font layer keeps its own
};

FreeTypeGlyphReference::FreeTypeGlyphReference(const std::string& facePath, uint32_t pixelSize)
    : m_state(std::make_unique<SState>())
{
    if (FT_Init_FreeType(&m_state->library) != 0)
    {
        m_state->library = nullptr;
        return;
    }
    // A width of 0 means the same as the height. If only the sizing fails, the face is closed
    // again, so a non-null face always means one ready for use.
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
    // The stroker and the face were made from the library, so they are released before it.
    if (m_state->stroker != nullptr)
        FT_Stroker_Done(m_state->stroker);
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
    // Index 0 is FreeType's missing glyph, reported apart from a failure to load or render.
    if (glyph == 0)
        return -1;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return 0;
    // Advances are in 64ths of a pixel, and adding 32 rounds to the nearest: 600 (9.375) gives 9,
    // 608 (9.5) gives 10.
    return static_cast<int32_t>((face->glyph->advance.x + 32) >> 6);
}

int32_t FreeTypeGlyphReference::LoadStrokeAndRender(uint32_t codePoint, uint32_t strokeRadius)
{
    FT_Face face = m_state->face;
    if (face == nullptr)
        return 0;
    if (m_state->stroker == nullptr && FT_Stroker_New(m_state->library, &m_state->stroker) != 0)
    {
        m_state->stroker = nullptr;
        return 0;
    }
    const FT_UInt index = FT_Get_Char_Index(face, codePoint);
    if (index == 0)
        return -1;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return 0;
    // The outline is copied before the slot renders over it.
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0)
        return 0;
    bool ok = FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
    // The radius is in 64ths of a pixel too, so a radius of 2 becomes 128.
    FT_Stroker_Set(m_state->stroker, static_cast<FT_Fixed>(strokeRadius) * 64, FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    // The final 1 lets each call replace the glyph and free the old one. On failure the old one
    // stays, so the single FT_Done_Glyph below fits every path.
    ok = ok && FT_Glyph_Stroke(&glyph, m_state->stroker, 1) == 0;
    ok = ok && FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_MONO, nullptr, 1) == 0;
    FT_Done_Glyph(glyph);
    return ok ? static_cast<int32_t>((face->glyph->advance.x + 32) >> 6) : 0;
}
