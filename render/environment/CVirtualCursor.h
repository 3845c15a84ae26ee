#pragma once
// One software cursor: the first frame of a window cursor as an A8R8G8B8
// texture with its size and hotspot, placed as a quad in fractions of the back
// buffer and drawn with the "CURSOR" technique over the frame.
#include "foundation/C2Point.h"
#include "foundation/C2Size.h"

#include <memory>

namespace platform
{
class Cursor;
}
class CGFXTexture2D;
class CGFXVertexBuffer;

class CVirtualCursor
{
public:
    CVirtualCursor();
    ~CVirtualCursor();
    CVirtualCursor(const CVirtualCursor&) = delete;
    CVirtualCursor& operator=(const CVirtualCursor&) = delete;

    // Takes the texture, size and hotspot from the cursor's first decoded frame;
    // false for a null cursor, one without frames, or a texture that cannot be made.
    bool CreateFromCursor(const platform::Cursor* cursor);
    // Places the hotspot at the point, in back-buffer pixels.
    void SetPosition(const C2Point& point);
    void Render();

    const C2Point& GetHotspot() const { return m_hotspot; }
    const C2Point& GetPosition() const { return m_position; }
    const C2Size& GetSize() const { return m_size; }
    CGFXTexture2D* GetTexture() const { return m_pTexture.get(); }
    CGFXVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer.get(); }

private:
    void SetBlendStates(bool depth);

    std::unique_ptr<CGFXVertexBuffer> m_pVertexBuffer;
    std::unique_ptr<CGFXTexture2D> m_pTexture;
    C2Point m_hotspot;
    C2Point m_position;
    C2Size m_size;
};
