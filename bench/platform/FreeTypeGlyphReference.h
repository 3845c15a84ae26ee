#pragma once
// FreeType by itself loading and rendering one glyph of a face: the reference
// that the font layer and its callers are measured against. The body lives
// with the platform benchmarks, the only benchmark folder that may call the
// library; the text helper's benchmark links it.
#include <cstdint>
#include <memory>
#include <string>

class FreeTypeGlyphReference
{
public:
    // Opens the face file at the pixel size (the em height in pixels).
    FreeTypeGlyphReference(const std::string& facePath, uint32_t pixelSize);
    ~FreeTypeGlyphReference();
    FreeTypeGlyphReference(const FreeTypeGlyphReference&) = delete;
    FreeTypeGlyphReference& operator=(const FreeTypeGlyphReference&) = delete;

    bool IsOpen() const;
    // Finds, loads and renders the code point's glyph into an 8-bit coverage
    // bitmap; returns its advance in whole pixels, 0 when loading or rendering
    // fails and -1 when the face has no glyph for it.
    int32_t LoadAndRender(uint32_t codePoint);
    // The same, and the glyph's outline stroked with round caps and joins at
    // the radius (whole pixels) and rendered into a 1-bit bitmap: what a
    // glyph with a glow needs of FreeType at the least.
    int32_t LoadStrokeAndRender(uint32_t codePoint, uint32_t strokeRadius);

private:
    struct SState;
    std::unique_ptr<SState> m_state;
};
