/*
 * Copies rendered frames and texture contents out of the device: to an image file, into an archive
 * record, into a caller's pixel array, or onto the levels of another texture. The screenshot and
 * the archive capture share one path: the render target is read back into a system memory surface
 * of the same size and format, which can then be locked, altered, converted or scaled. The two
 * texture methods work through D3DX loads instead, which convert format and size on the way.
 * Nothing is kept between calls, so the methods need no order among themselves.
 */
#include "render/device/d3d/CDevice.h"

#include "foundation/C2Archive.h"
#include "platform/D3DXSurface.h"
#include "platform/D3DXTexture.h"
#include "platform/DebugOutput.h"
#include "render/device/resources/CGFXResource.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace platform;

namespace
{
// Screenshots are at most the largest texture edge a device of this program makes.
constexpr int32_t kMaxShotEdge = 16384;

std::string CaptureNarrow(const C2String& text)
{
    // One byte comes out for each UTF-16 unit, so the length stays the same: 0xE9 is kept as that
    // byte, 0x416 becomes '?'.
    std::string narrow;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        narrow += text.GetAt(i) < 0x100 ? static_cast<char>(text.GetAt(i)) : '?';
    return narrow;
}

void CaptureLog(const std::string& line)
{
    // OutputDebugStringA adds no line end of its own, so without the "\n" successive messages
    // would run together.
    OutputDebugStringA((line + "\n").c_str());
}

bool IsFourByteColour(D3DFORMAT format)
{
    // Both formats lie in memory as B, G, R and a fourth byte, which is why callers may write byte
    // 3 or copy the rows out unconverted.
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

// trunc(clamp(scale x value, 0, 1) x 255.9); NaN gives 0 (it would pass the clamp untouched).
uint8_t CaptureFloatByte(float value, float scale)
{
    const float v = scale * value;
    // Written as a negated test because every comparison with NaN is false, which sends NaN into
    // this branch along with zero and negatives.
    if (!(v > 0.0f))
        return 0;
    // The factor 255.9 lets 1.0 reach 255 after truncation yet never 256, which a byte can't hold.
    // With value 4 and scale 0.125, v is 0.5, the product is 127.95 and the byte is 127.
    return static_cast<uint8_t>((v < 1.0f ? v : 1.0f) * 255.9f);
}

// A locked single- or two-float surface as grey B, G, R, A bytes, each row at its pitch.
bool ConvertFloatCapture(D3D9Surface& from, D3D9Surface& to, uint32_t width, uint32_t height, uint32_t floatStride,
                         float scale)
{
    D3DLOCKED_RECT source, destination;
    if (from.LockRect(&source, nullptr, D3DLOCK_READONLY) != D3D_OK)
        return false;
    if (to.LockRect(&destination, nullptr, 0) != D3D_OK)
    {
        // The source is already locked here, so it must be released before leaving.
        from.UnlockRect();
        return false;
    }
    for (uint32_t y = 0; y < height; ++y)
    {
        const auto* in = static_cast<const uint8_t*>(source.pBits) + static_cast<size_t>(y) * source.Pitch;
        auto* out = static_cast<uint8_t*>(destination.pBits) + static_cast<size_t>(y) * destination.Pitch;
        for (uint32_t x = 0; x < width; ++x)
        {
            float value;
            // Only the first float of a pixel is read. With a stride of 8, pixel 3 starts at byte
            // 24 and its second float, at byte 28, is skipped.
            std::memcpy(&value, in + static_cast<size_t>(x) * floatStride, 4);
            // One value fills all four bytes, so alpha carries the grey level too and is not 255.
            std::memset(out + static_cast<size_t>(x) * 4, CaptureFloatByte(value, scale), 4);
        }
    }
    to.UnlockRect();
    from.UnlockRect();
    return true;
}
} // namespace

HRESULT CDevice::SaveBackBuffer(const C2String& path, int32_t width, int32_t height)
{
    D3D9Surface* backBuffer = m_d3d ? m_d3d->BackBuffer() : nullptr;
    if (!backBuffer || path.GetLength() == 0)
        return E_FAIL;
    // A single -1 is enough to choose the back buffer's own size: -1 x 600 ignores the 600, while
    // 0 x 600 is refused below.
    const bool ownSize = width == -1 || height == -1;
    // A size from any int sized a texture; outside the edges a device makes, the shot is refused.
    if (!ownSize && (width < 1 || width > kMaxShotEdge || height < 1 || height > kMaxShotEdge))
    {
        CaptureLog("Screenshot not saved (size " + std::to_string(width) + " x " + std::to_string(height) +
                   " outside 1-16384): " + CaptureNarrow(path));
        return E_FAIL;
    }
    D3DSURFACE_DESC desc;
    if (backBuffer->GetDesc(&desc) != D3D_OK)
        return E_FAIL;
    // GetRenderTargetData needs a system memory surface with the size and format of its source, so
    // the copy is made from the back buffer's description, and scaling has to wait until after the
    // read-back.
    D3DRef<D3D9Surface> copy;
    HRESULT result =
        m_d3d->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, copy.Out());
    if (result != D3D_OK)
        return result;
    if ((result = m_d3d->GetRenderTargetData(backBuffer, copy.Get())) != D3D_OK)
        return result;
    // Alpha 255 in every pixel, row by row at the locked pitch (rows may be padded).
    if (IsFourByteColour(desc.Format))
    {
        D3DLOCKED_RECT locked;
        if ((result = copy->LockRect(&locked, nullptr, 0)) != D3D_OK)
            return result;
        for (uint32_t y = 0; y < desc.Height; ++y)
        {
            // Alpha is the last of the four bytes, so pixel 2 has it at byte 11. This runs before
            // any scaling, so the scaled picture is made from opaque pixels.
            uint8_t* row = static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
            for (uint32_t x = 0; x < desc.Width; ++x)
                row[static_cast<size_t>(x) * 4 + 3] = 255;
        }
        copy->UnlockRect();
    }
    // The text from the first "." must be ".jpg" exactly: "a.JPG" and "a.b.jpg" are BMP files.
    const int32_t dot = path.Find(u'.');
    // The search covers the whole path, so a dot in a folder name counts as well: "shots.1/a.jpg"
    // yields ".1/a.jpg" and is written as BMP.
    const D3DXIMAGE_FILEFORMAT format = dot >= 0 && path.Mid(dot) == C2String(u".jpg") ? D3DXIFF_JPG : D3DXIFF_BMP;
    if (ownSize)
        return D3DXSaveSurfaceToFile(ViewOf(path), format, copy.Get(), nullptr, nullptr);
    // A texture with a single level serves as the scaling target; its level 0 has exactly the
    // requested size.
    D3DRef<D3D9Texture> scaled;
    if ((result = D3DXCreateTexture(m_d3d.get(), static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0,
                                    D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, scaled.Out())) != D3D_OK)
        return result;
    D3DRef<D3D9Surface> level;
    if ((result = scaled->GetSurfaceLevel(0, level.Out())) != D3D_OK)
        return result;
    // Null rectangles mean the whole of both surfaces, so the picture is stretched to fit and its
    // proportions are not kept.
    if ((result = D3DXLoadSurfaceFromSurface(level.Get(), nullptr, nullptr, copy.Get(), nullptr, nullptr,
                                             D3DX_DEFAULT, 0)) != D3D_OK)
        return result;
    return D3DXSaveSurfaceToFile(ViewOf(path), format, level.Get(), nullptr, nullptr);
}

void CDevice::CaptureRenderTarget(C2Archive& archive, CGFXTextureBase* target, float scale)
{
    // A null target selects the back buffer.
    D3D9Surface* surface = target ? target->GetRenderTargetView() : (m_d3d ? m_d3d->BackBuffer() : nullptr);
    D3DSURFACE_DESC desc;
    if (!surface || surface->GetDesc(&desc) != D3D_OK)
    {
        CaptureLog("Capture: no surface to read");
        return;
    }
    // The record is width, height, byte count, then the pixel rows. Nothing has been written
    // before this point, so a missing surface leaves the archive untouched. A 64 x 32 surface
    // announces 64, 32 and 8192, with rows of 256 bytes.
    archive.WriteInt32(static_cast<int32_t>(desc.Width));
    archive.WriteInt32(static_cast<int32_t>(desc.Height));
    const size_t row = static_cast<size_t>(desc.Width) * 4;
    const uint64_t byteCount = static_cast<uint64_t>(row) * desc.Height;
    archive.WriteInt32(static_cast<int32_t>(byteCount));

    // Once the header stands, the record is always whole: a failure below writes zero pixels.
    auto writeZeros = [&](const char* what) {
        CaptureLog(std::string("Capture: ") + what + " failed; the frame is written black");
        // One zeroed row is written desc.Height times, which matches the announced byte count
        // without allocating a whole frame. It must run before any real row is written, or the
        // record would grow too long; each failure exit below comes ahead of the first row.
        const std::vector<uint8_t> zeros(row);
        for (uint32_t y = 0; y < desc.Height; ++y)
            archive.Write(zeros.data(), static_cast<uint32_t>(row));
    };
    D3DRef<D3D9Surface> copy;
    if (m_d3d->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, copy.Out()) !=
            D3D_OK ||
        m_d3d->GetRenderTargetData(surface, copy.Get()) != D3D_OK)
        return writeZeros("read-back");
    // The header has promised four bytes per pixel, so any other format is converted before its
    // rows are written.
    if (!IsFourByteColour(desc.Format))
    {
        D3DRef<D3D9Surface> converted;
        if (m_d3d->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                               converted.Out()) != D3D_OK)
            return writeZeros("conversion");
        bool done = false;
        // The scale applies to these two float formats alone; other formats go through the D3DX
        // conversion, which ignores it.
        if (desc.Format == D3DFMT_R32F || desc.Format == D3DFMT_G32R32F)
            done = ConvertFloatCapture(*copy.Get(), *converted.Get(), desc.Width, desc.Height,
                                       desc.Format == D3DFMT_R32F ? 4 : 8, scale);
        else
            done = D3DXLoadSurfaceFromSurface(converted.Get(), nullptr, nullptr, copy.Get(), nullptr, nullptr,
                                              D3DX_DEFAULT, 0) == D3D_OK;
        if (!done)
            return writeZeros("conversion");
        // From here on copy holds four-byte pixels whichever way was taken, so the writing loop
        // needs no cases.
        copy = converted;
    }
    D3DLOCKED_RECT locked;
    if (copy->LockRect(&locked, nullptr, D3DLOCK_READONLY) != D3D_OK)
        return writeZeros("lock");
    // Row by row at the locked pitch: the record has no row padding.
    for (uint32_t y = 0; y < desc.Height; ++y)
        archive.Write(static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                      static_cast<uint32_t>(row));
    copy->UnlockRect();
}

HRESULT CDevice::ReadTexturePixels(CGFXResource* texture, uint32_t width, uint32_t height, uint32_t* pixels)
{
    // The caller's array must hold width x height entries; rows are packed into it without gaps.
    if (!texture || !pixels || width == 0 || height == 0 || !m_d3d)
        return E_FAIL;
    // The texture has the requested size, not the source's, so the load below resamples as well as
    // converting to A8R8G8B8. System memory makes it lockable.
    D3DRef<D3D9Texture> readable;
    if (D3DXCreateTexture(m_d3d.get(), width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, readable.Out()) !=
        D3D_OK)
        return E_FAIL;
    D3DRef<D3D9Surface> level;
    if (readable->GetSurfaceLevel(0, level.Out()) != D3D_OK)
        return E_FAIL;
    // Level 0: the target view, or the level itself of a texture made without one.
    D3DRef<D3D9Surface> source(texture->GetRenderTargetView());
    if (!source)
        if (auto* flat = dynamic_cast<D3D9Texture*>(texture->GetShaderResourceView()))
            flat->GetSurfaceLevel(0, source.Out());
    // The result is held until after the copy, so the return value, not the array's contents,
    // tells whether the load worked.
    const HRESULT result = D3DXLoadSurfaceFromSurface(level.Get(), nullptr, nullptr, source.Get(), nullptr, nullptr,
                                                      D3DX_FILTER_TRIANGLE, 0);
    D3DLOCKED_RECT locked;
    if (level->LockRect(&locked, nullptr, D3DLOCK_READONLY) != D3D_OK)
        return E_FAIL;
    const size_t row = static_cast<size_t>(width) * 4;
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(reinterpret_cast<uint8_t*>(pixels) + y * row,
                    static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch, row);
    level->UnlockRect();
    return result;
}

HRESULT CDevice::CopyTextureLevels(CGFXResource* destination, CGFXResource* source, uint32_t filter)
{
    // Both resources must be 2D textures; any other kind casts to null and ends in E_FAIL.
    auto* to = destination ? dynamic_cast<D3D9Texture*>(destination->GetShaderResourceView()) : nullptr;
    auto* from = source ? dynamic_cast<D3D9Texture*>(source->GetShaderResourceView()) : nullptr;
    if (!to || !from)
        return E_FAIL;
    D3DRef<D3D9Surface> top;
    if (from->GetSurfaceLevel(0, top.Out()) != D3D_OK)
        return E_FAIL;
    // Stays E_FAIL when no destination level could be opened.
    HRESULT result = E_FAIL;
    for (uint32_t i = 0; i < to->GetLevelCount(); ++i)
    {
        D3DRef<D3D9Surface> level;
        if (to->GetSurfaceLevel(i, level.Out()) != D3D_OK)
            continue;
        // Each level is filtered straight from the source's level 0, not from the level above it:
        // with a 256 edge, level 2 goes from 256 to 64 in one step, so filtering losses don't add
        // up down the chain.
        result = D3DXLoadSurfaceFromSurface(level.Get(), nullptr, nullptr, top.Get(), nullptr, nullptr, filter, 0);
    }
    return result;
}
