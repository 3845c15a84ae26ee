#pragma once
// The D3DX font as the renderer's tools use it (D3DXCreateFontW and
// ID3DXFont::DrawTextW without a sprite): glyphs measured and rendered by the
// GDI-shaped font layer into an A8 atlas, drawn as pre-transformed quads
// (XYZRHW | DIFFUSE | TEX1) through the device's built-in program, which
// multiplies the vertex colour by the texel's alpha. The draws go through the
// device like any other, so the recording back-end records them. The states
// a draw changes are put back from a state block afterwards.
//
// Texts are UTF-16 and laid out by unit; a line feed breaks the line unless
// DT_SINGLELINE is given, and a carriage return before it is dropped. Device
// thread only, as every device call.
#include "platform/D3D9Device.h"
#include "platform/Gdi.h"

#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform
{

// DrawTextW formats.
constexpr uint32_t DT_TOP = 0x000;
constexpr uint32_t DT_LEFT = 0x000;
constexpr uint32_t DT_CENTER = 0x001;
constexpr uint32_t DT_RIGHT = 0x002;
constexpr uint32_t DT_VCENTER = 0x004;
constexpr uint32_t DT_BOTTOM = 0x008;
constexpr uint32_t DT_SINGLELINE = 0x020;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_CALCRECT = 0x400;

class ID3DXSprite;

class ID3DXFont
{
public:
    static constexpr uint32_t kAtlasSize = 512;
    static constexpr uint32_t kBatchGlyphs = 256;
    static constexpr uint32_t kVertexSize = 28;
    static constexpr uint32_t kVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

    uint32_t AddRef();
    // Frees the font at 0; the new count.
    uint32_t Release();

    // Draws `count` units of `text` (-1: up to the terminator) into `rect`
    // (null: from the origin, unclipped) in `color` (A8R8G8B8). Lines are
    // aligned in the rectangle by DT_LEFT, DT_CENTER or DT_RIGHT; with
    // DT_SINGLELINE the line is placed by DT_TOP, DT_VCENTER or DT_BOTTOM.
    // Glyphs are cut at the rectangle unless DT_NOCLIP. DT_CALCRECT draws
    // nothing and sets the rectangle's right and bottom to the text's extent.
    // The height of the text (from the rectangle's top to the text's bottom
    // when placed by DT_VCENTER or DT_BOTTOM); 0 when nothing can be drawn.
    // The sprite must be null: no sprite batching is offered.
    int32_t DrawTextW(ID3DXSprite* sprite, const char16_t* text, int32_t count, Rect* rect, uint32_t format,
                      uint32_t color);
    // The device is lost: the vertex buffer and the state block go, and
    // nothing is drawn until OnResetDevice makes them again.
    HRESULT OnLostDevice();
    HRESULT OnResetDevice();

    // Not D3DX: the cell height of a line, the buffer the last batch was
    // written to (tests read the quads from it) and the GDI font (tests
    // measure with it).
    int32_t GetLineHeight() const { return m_lineHeight; }
    D3D9VertexBuffer* GetVertexBuffer() const { return m_vertices.Get(); }
    D3D9Texture* GetAtlas() const { return m_atlas.Get(); }
    HDC GetDC() const { return m_dc.get(); }

private:
    friend HRESULT D3DXCreateFontW(D3D9Device*, int32_t, uint32_t, uint32_t, uint32_t, bool, uint32_t, uint32_t,
                                   uint32_t, uint32_t, const char16_t*, ID3DXFont**);

    struct Glyph
    {
        int32_t a = 0;       // left bearing of the black box
        int32_t b = 0;       // width of the black box
        int32_t advance = 0; // a + b + c
        bool placed = false; // its cell in the atlas holds it
        int32_t cellX = 0;
        int32_t cellY = 0;
    };

    explicit ID3DXFont(D3D9Device* device);
    ~ID3DXFont();
    ID3DXFont(const ID3DXFont&) = delete;
    ID3DXFont& operator=(const ID3DXFont&) = delete;

    HRESULT CreateDeviceObjects();
    Glyph& Measure(char16_t unit);
    // Renders a glyph into the atlas; false when the atlas is full.
    bool Place(char16_t unit, Glyph& glyph);
    void ClearAtlas();
    void Flush();
    void BeginDraw(uint32_t color);
    void EndDraw();

    std::atomic<uint32_t> m_refs{1};
    D3D9Device* m_device;
    UniqueDC m_dc;
    UniqueFont m_font;
    UniqueBitmap m_bitmap;
    uint8_t* m_bitmapBits = nullptr;
    int32_t m_bitmapWidth = 0;
    int32_t m_lineHeight = 0;
    std::unordered_map<char16_t, Glyph> m_glyphs;
    D3DRef<D3D9Texture> m_atlas;
    int32_t m_cursorX = 0;
    int32_t m_cursorY = 0;
    D3DRef<D3D9VertexBuffer> m_vertices;
    D3DRef<D3D9StateBlock> m_saved;
    bool m_lost = false;
    // The quads of the batch being built, written to the buffer at a flush.
    std::vector<uint8_t> m_batch;
    uint32_t m_batchGlyphs = 0;
};

// Height and width as LOGFONT's (a negative height is the em height, a
// positive one the cell; width 0 keeps the face's proportions); weight 600 and
// more is bold; mip levels are accepted and the atlas has one level.
// D3DERR_INVALIDCALL without a device or a result pointer, E_FAIL when no face
// can be found or the atlas cannot be made.
HRESULT D3DXCreateFontW(D3D9Device* device, int32_t height, uint32_t width, uint32_t weight, uint32_t mipLevels,
                        bool italic, uint32_t charSet, uint32_t outputPrecision, uint32_t quality,
                        uint32_t pitchAndFamily, const char16_t* faceName, ID3DXFont** font);

} // namespace platform
