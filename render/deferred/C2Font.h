#pragma once
// The graphics thread's font: glyphs rasterised on demand through the GDI-shaped
// font layer into two square A8 atlases (the characters, and a soft glow around
// them), the per-character cell rectangles and overhangs, the face's kerning
// pairs, and the drawing and measuring of texts with them. The metrics are the
// game thread's C2FontHelper's to the bit: the same GDI font per character, the
// same ABC widths and kerning pairs, and cells whose width less the two outline
// margins is the helper's width.
//
// Graphics thread only. The rasterisation bitmap and the two state blocks are
// shared by every font of the process and live until ReleaseFontResources.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3D9Types.h"
#include "platform/Gdi.h"
#include "render/device/resources/CGFXDeviceObject.h"

#include <array>
#include <cstdint>
#include <memory>

class C2Rect;
class CGFXTexture2DLockable;
class CGFXVertexBuffer;

class C2Font : public CGFXDeviceObject
{
public:
    // A character's cell in the atlases, as fractions of the atlas size, and its
    // overhang: its C spacing in pixels when negative, else 0.
    struct D3DXVECTOR5
    {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        float overhang = 0.0f;
    };

    static constexpr uint32_t kStyleBold = 0x01;
    static constexpr uint32_t kStyleItalic = 0x02;
    static constexpr uint32_t kStyleDepthTest = 0x04;
    static constexpr uint32_t kStyleUnderline = 0x08;
    static constexpr uint32_t kStyleDraft = 0x10;
    static constexpr uint32_t kInitialAtlasSize = 512;
    static constexpr uint32_t kMaxAtlasSize = 4096;
    static constexpr int32_t kBitmapSize = 800;
    static constexpr uint32_t kBatchVertices = 1200;
    static constexpr uint32_t kScreenVertexSize = 16;
    static constexpr uint32_t kWorldVertexSize = 20;
    // Screen text flags; world text reads bit 0 as "centre on the widest line"
    // and bit 1 as "centre on the whole text".
    static constexpr uint32_t kCenterHorizontally = 0x01;
    static constexpr uint32_t kCenterVertically = 0x02;

    C2Font(const char16_t* faceName, uint32_t size, int32_t outlineWidth, uint32_t style, uint64_t key);
    ~C2Font() override;
    C2Font(const C2Font&) = delete;
    C2Font& operator=(const C2Font&) = delete;

    void OnLostDevice() override;
    void OnResetDevice() override;

    platform::HRESULT CreateGlyphFont(platform::HDC dc, char16_t character, platform::UniqueFont& font) const;
    void RasterizeGlyph(char16_t character);
    platform::HRESULT CreateAtlases(uint32_t size);
    platform::HRESULT Rebuild();
    platform::HRESULT RecreateDeviceResources();
    void LoadKerningPairs();
    // The overhang plus the kerning amount with the following character (none
    // without a pointer). A character without a record is rasterised first.
    float GetAdvanceAdjust(char16_t character, const char16_t* next);

    // Texts are zero-terminated UTF-16; only line feeds break lines. A font
    // whose atlases could not be made draws nothing and answers E_FAIL.
    platform::HRESULT RenderText(float x, float y, uint32_t color, const char16_t* text, uint32_t flags,
                                 uint32_t outlineColor, const C2Rect* clipRect);
    platform::HRESULT RenderTextScaled(float x, float y, float scaleX, float scaleY, uint32_t color,
                                       const char16_t* text, uint32_t flags, uint32_t outlineColor,
                                       const C2Rect* clipRect);
    platform::HRESULT RenderText3D(const float* position, uint32_t color, const char16_t* text, uint32_t flags,
                                   uint32_t outlineColor);
    // Width of the widest line and total height in the font's pixels.
    platform::HRESULT MeasureText(const char16_t* text, float* output);

    uint64_t GetKey() const { return m_nKey; }
    const C2String& GetFaceName() const { return m_sFaceName; }
    int32_t GetSize() const { return m_nSize; }
    uint32_t GetStyle() const { return m_nStyle; }
    float GetUIScale() const { return m_fUIScale; }
    int32_t GetOutlineWidth() const { return m_nOutlineWidth; }
    uint32_t GetAtlasSize() const { return m_nAtlasSize; }
    bool IsAtlasFull() const { return m_bAtlasFull; }
    bool HasAtlases() const { return m_pGlyphAtlas != nullptr && m_pOutlineAtlas != nullptr; }
    CGFXTexture2DLockable* GetGlyphAtlas() const { return m_pGlyphAtlas.get(); }
    CGFXTexture2DLockable* GetOutlineAtlas() const { return m_pOutlineAtlas.get(); }
    CGFXVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer.get(); }
    const A2Map<char16_t, D3DXVECTOR5>& GetGlyphs() const { return m_glyphs; }
    const A2Map<unsigned short, A2Map<unsigned short, float>>& GetKerning() const { return m_kerning; }
    int32_t GetCursorX() const { return m_nCursorX; }
    int32_t GetCursorY() const { return m_nCursorY; }
    uint32_t GetRowHeight() const { return m_nRowHeight; }

    // The coverage an atlas texel keeps of a rasterised value: 16 levels, and
    // nothing below the first.
    static uint8_t QuantizeCoverage(uint8_t value) { return (value & 0xF0) != 0 ? static_cast<uint8_t>(value & 0xF0) : 0; }

private:
    void ReleaseGlyphResources();
    platform::HRESULT CreateVertexBuffer();
    // Rebuilds a full atlas and rasterises the text's new characters; false when
    // the font has no atlases (nothing may be drawn or measured).
    bool PrepareText(const char16_t* text);
    inline const D3DXVECTOR5* FindGlyph(char16_t character) const;
    inline float CellWidth(const D3DXVECTOR5& record) const;
    inline float CellHeight(const D3DXVECTOR5& record) const;
    float Advance(const char16_t* p);
    // The same as Advance for a character whose record is at hand.
    inline float AdvanceOf(const D3DXVECTOR5& record, char16_t character, char16_t next) const;
    void RebuildKerningTable();
    // Copies the rasterisation bitmap's blue channel into a cell of an atlas.
    void CopyCell(CGFXTexture2DLockable& atlas, int32_t cellLeft, int32_t cellTop, int32_t width, int32_t height);
    platform::HRESULT DrawScreenText(float x, float y, float scaleX, float scaleY, uint32_t color,
                                     const char16_t* text, uint32_t flags, uint32_t outlineColor,
                                     const C2Rect* clipRect);
    void DrawScreenBatch(uint32_t vertices, uint32_t color, uint32_t outlineColor);
    platform::HRESULT DrawWorldBatch(const uint8_t* block, uint32_t vertices, uint32_t color, uint32_t outlineColor);
    void DrawOutlinedPasses(uint32_t vertices, uint32_t color, uint32_t outlineColor, int32_t vertexType);

    C2String m_sFaceName;
    int32_t m_nSize;
    float m_fUIScale;
    uint32_t m_nStyle;
    std::unique_ptr<CGFXTexture2DLockable> m_pGlyphAtlas;
    std::unique_ptr<CGFXTexture2DLockable> m_pOutlineAtlas;
    uint32_t m_nAtlasSize = kInitialAtlasSize;
    int32_t m_nOutlineWidth;
    int32_t m_nCursorX = 0;
    int32_t m_nCursorY = 0;
    uint32_t m_nRowHeight = 0;
    bool m_bAtlasFull = false;
    uint64_t m_nKey;
    std::unique_ptr<CGFXVertexBuffer> m_pVertexBuffer;
    A2Map<char16_t, D3DXVECTOR5> m_glyphs;
    A2Map<unsigned short, A2Map<unsigned short, float>> m_kerning;
    // The records of the units below 256 beside the map, so that Latin text
    // lays out without map lookups; null where the map has none.
    std::array<const D3DXVECTOR5*, 256> m_apLatin{};
    // The kerning amounts of pairs of units below 256 (whole pixels), so that
    // Latin text advances without map lookups; null when the font has none
    // there. Known is false when an amount does not fit a byte: the map answers.
    std::unique_ptr<int8_t[]> m_pLatinKerning;
    bool m_bLatinKerningKnown = false;
};

// Releases the state blocks and the rasterisation bitmap that all fonts share;
// called once at graphics shutdown.
void ReleaseFontResources();

// Seams of the tests: the shared bitmap's pixels (null before the first glyph)
// and the two shared state blocks.
uint8_t* GetFontRasterBits();
bool HasFontStateBlocks();
