/*
 * Moves pixels between D3D9 surfaces, and from surfaces and textures into image files. A read
 * first gets a view of the surface's bytes. Loads and the BMP, TGA and JPG saves decode that view
 * to a FloatPicture, cut out the rectangle and encode the result in the target's format, while DDS
 * saves copy the rows unconverted. Textures are saved through the surfaces of their levels, by the
 * same writers. The disk variants build the complete file in memory first and touch the path only
 * when that succeeded.
 */
#include "platform/D3DXSurface.h"

#include "platform/FileSystem.h"
#include "platform/ImageWriters.h"
#include "platform/JpegImage.h"
#include "platform/PixelConversion.h"

#include <algorithm>
#include <cstring>

namespace platform
{
namespace
{
// The bytes of a surface, rows `pitch` apart, read where they lie: a render
// target is read back into `copy`, a lockable surface is not copied.
struct SurfaceBytesView
{
    // Keeps the read-back surface alive while `data` points into it. It stays empty for a lockable
    // surface, whose bytes belong to the surface itself, so such a view must not outlive that
    // surface.
    D3DRef<D3D9Surface> copy;
    const uint8_t* data = nullptr;
    size_t size = 0;
    uint32_t pitch = 0;
};

// On success `view` points into memory owned by the surface or by `view.copy`. Nothing is locked
// here, so the bytes must be used up before anyone writes to the surface again.
HRESULT ViewSurfaceBytes(D3D9Surface& surface, SurfaceBytesView& view)
{
    D3D9Device* device = surface.GetDevice();
    if (device == nullptr)
        return D3DERR_INVALIDCALL;
    const D3D9Subresource* sub = nullptr;
    if (surface.GetUsage() & D3DUSAGE_RENDERTARGET)
    {
        // GetRenderTargetData copies only into a system-memory surface of the same size and
        // format, so the copy takes all three from the target.
        HRESULT result = device->CreateOffscreenPlainSurface(surface.GetWidth(), surface.GetHeight(),
                                                             surface.GetFormat(), D3DPOOL_SYSTEMMEM, view.copy.Out());
        if (result == D3D_OK)
            result = device->GetRenderTargetData(&surface, view.copy.Get());
        if (result != D3D_OK)
            return result;
        sub = view.copy->Data();
    }
    else
    {
        sub = surface.Data();
        // A locked surface is refused because the holder of the lock may be halfway through
        // writing it. Depth-stencil surfaces and those without bytes have no picture to give.
        if (sub == nullptr || sub->bytes.empty() || sub->locked || (surface.GetUsage() & D3DUSAGE_DEPTHSTENCIL))
            return D3DERR_INVALIDCALL;
    }
    view.data = sub->bytes.data();
    view.size = sub->bytes.size();
    view.pitch = sub->rowPitch;
    return D3D_OK;
}

bool ValidRect(const D3DRECT& r, uint32_t width, uint32_t height)
{
    // The signs are tested before the casts: left >= 0 and left < right make right positive, so it
    // cannot wrap to a huge unsigned value. Right and bottom are exclusive: on a 64 x 64 surface
    // {60, 0, 64, 4} passes, {60, 0, 65, 4} fails, and so does an empty rectangle.
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && static_cast<uint32_t>(r.right) <= width &&
           static_cast<uint32_t>(r.bottom) <= height;
}

// A rectangle of a surface as floats.
HRESULT ReadPicture(D3D9Surface& surface, const D3DRECT& r, FloatPicture& picture)
{
    // The rectangle must have passed ValidRect against this surface, since the row copies below
    // index by it without a check.
    SurfaceBytesView view;
    if (HRESULT result = ViewSurfaceBytes(surface, view); result != D3D_OK)
        return result;
    const D3DFORMAT format = surface.GetFormat();
    // A block-compressed picture decodes whole blocks; the rectangle is cut from it afterwards.
    FloatPicture whole;
    if (!DecodePixels(format, view.data, view.pitch, surface.GetWidth(), surface.GetHeight(), whole))
        return D3DERR_NOTAVAILABLE;
    picture.width = static_cast<uint32_t>(r.right - r.left);
    picture.height = static_cast<uint32_t>(r.bottom - r.top);
    picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
    // Indexes count floats, four to a pixel, while the memcpy length counts bytes, 16 to a pixel.
    // For a rectangle at left 2, top 1 of a picture 8 wide, the first row starts at float (1 * 8 +
    // 2) * 4 = 40.
    for (uint32_t y = 0; y < picture.height; ++y)
        std::memcpy(&picture.rgba[static_cast<size_t>(y) * picture.width * 4],
                    &whole.rgba[(static_cast<size_t>(r.top + y) * whole.width + static_cast<uint32_t>(r.left)) * 4],
                    static_cast<size_t>(picture.width) * 16);
    return D3D_OK;
}

PictureFilter FilterOf(uint32_t filter)
{
    // Only the low byte selects, so flags above it are ignored: 0x10002 gives the point filter.
    // The linear filter and any unlisted value, 0 included, end in the bilinear default.
    switch (filter == D3DX_DEFAULT ? D3DX_FILTER_LINEAR : filter & 0xFF)
    {
    case D3DX_FILTER_NONE:
    case D3DX_FILTER_POINT:
        return PictureFilter::Point;
    case D3DX_FILTER_TRIANGLE:
    case D3DX_FILTER_BOX:
        return PictureFilter::Box;
    default:
        return PictureFilter::Bilinear;
    }
}

// The whole surface (or a rectangle) as tightly packed B, G, R, A bytes.
HRESULT ReadArgb(D3D9Surface& surface, const D3DRECT* sourceRect, std::vector<uint8_t>& pixels, uint32_t& width,
                 uint32_t& height)
{
    const D3DRECT r = sourceRect ? *sourceRect
                                 : D3DRECT{0, 0, static_cast<int32_t>(surface.GetWidth()),
                                           static_cast<int32_t>(surface.GetHeight())};
    // This is the only rectangle check on the way to BMP, TGA and JPG files, as ReadPicture makes
    // none.
    if (!ValidRect(r, surface.GetWidth(), surface.GetHeight()))
        return D3DERR_INVALIDCALL;
    FloatPicture picture;
    if (HRESULT result = ReadPicture(surface, r, picture); result != D3D_OK)
        return result;
    width = picture.width;
    height = picture.height;
    pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    // A8R8G8B8 names a little-endian 32-bit value, which is why its bytes lie in memory as B, G,
    // R, A. The pitch of width * 4 leaves no padding between rows.
    EncodePixels(picture, D3DFMT_A8R8G8B8, pixels.data(), width * 4);
    return D3D_OK;
}

// Lists the formats without alpha; a format not named here counts as having it. DXT1 is treated as
// opaque.
bool HasAlpha(D3DFORMAT format)
{
    return format != D3DFMT_X8R8G8B8 && format != D3DFMT_R8G8B8 && format != D3DFMT_L8 && format != D3DFMT_R16F &&
           format != D3DFMT_R32F && format != D3DFMT_G32R32F && format != D3DFMT_DXT1;
}

// Whatever is neither JPG nor BMP is written as TGA, so the caller has to sort out other file
// formats beforehand.
HRESULT SavePicture(std::vector<uint8_t>* file, D3DXIMAGE_FILEFORMAT format, D3D9Surface& surface,
                    const D3DRECT* sourceRect)
{
    std::vector<uint8_t> pixels;
    uint32_t width = 0, height = 0;
    if (HRESULT result = ReadArgb(surface, sourceRect, pixels, width, height); result != D3D_OK)
        return result;
    if (format == D3DXIFF_JPG)
    {
        // The quality the original's D3DX writes its JPEG files with.
        *file = WriteJpegImage(pixels.data(), width, height, 90);
        // An empty result is how the JPEG writer reports failure.
        return file->empty() ? E_FAIL : D3D_OK;
    }
    // The alpha choice has to come from the surface's format, because `pixels` holds four bytes
    // per pixel whatever the source was.
    const bool alpha = HasAlpha(surface.GetFormat());
    *file = format == D3DXIFF_BMP ? WriteBmpImage(pixels.data(), width, height, alpha)
                                  : WriteTgaImage(pixels.data(), width, height, alpha);
    return D3D_OK;
}

// Appends a level's bytes to a DDS file, its rows (of blocks) tightly packed,
// straight from the surface: the level must have the size the file's header
// gives it.
HRESULT AppendPackedLevel(D3D9Surface& surface, uint64_t expectedSize, std::vector<uint8_t>& file)
{
    SurfaceBytesView view;
    if (HRESULT result = ViewSurfaceBytes(surface, view); result != D3D_OK)
        return result;
    const D3DFORMAT format = surface.GetFormat();
    const uint32_t rowBytes = RowPitchOf(format, surface.GetWidth()), rows = RowCountOf(format, surface.GetHeight());
    // E_FAIL marks the size mismatch: WriteDdsOfSurfaces clears its output on that code and leaves
    // it alone on others.
    if (uint64_t{rowBytes} * rows != expectedSize)
        return E_FAIL;
    // The last row needs only its own bytes, not a full pitch: with a pitch of 256, rows of 200
    // bytes and 4 rows, 256 * 3 + 200 = 968 bytes are enough. The 64-bit product cannot overflow.
    if (rows > 0 && (view.pitch < rowBytes || uint64_t{view.pitch} * (rows - 1) + rowBytes > view.size))
        return D3DERR_INVALIDCALL;
    // Without padding the rows are contiguous and go over in one insert; otherwise the loop below
    // drops the padding row by row.
    if (view.pitch == rowBytes)
    {
        file.insert(file.end(), view.data, view.data + static_cast<size_t>(rowBytes) * rows);
        return D3D_OK;
    }
    for (uint32_t y = 0; y < rows; ++y)
    {
        const uint8_t* row = view.data + static_cast<size_t>(y) * view.pitch;
        file.insert(file.end(), row, row + rowBytes);
    }
    return D3D_OK;
}

// A DDS file of the surfaces (faces x levels, in the file's order), each level
// copied once, from its surface into the file.
template <class SurfaceOf>
HRESULT WriteDdsOfSurfaces(std::vector<uint8_t>* file, D3DFORMAT format, uint32_t width, uint32_t height,
                           uint32_t levels, bool cube, SurfaceOf&& surfaceOf)
{
    // The header is written first and also serves as the check: an empty one means no DDS file can
    // be made of these values.
    std::vector<uint8_t> bytes = WriteDdsHeader(format, width, height, levels, cube);
    if (bytes.empty())
    {
        file->clear();
        return E_FAIL;
    }
    const uint32_t faces = cube ? 6 : 1;
    uint64_t body = 0;
    // Sums one face. Each edge halves per level and stops at 1, so 8 x 2 is followed by 4 x 1, 2 x
    // 1 and 1 x 1.
    for (uint32_t level = 0; level < levels; ++level)
        body += LevelByteSize(format, std::max(1u, width >> level), std::max(1u, height >> level));
    // Reserved once for the whole body, so that appending levels does not move what is already
    // there.
    bytes.reserve(bytes.size() + static_cast<size_t>(body * faces));
    // The file's order is all levels of one face before the next face, so the loops must not be
    // swapped.
    for (uint32_t face = 0; face < faces; ++face)
        for (uint32_t level = 0; level < levels; ++level)
        {
            D3DRef<D3D9Surface> surface;
            if (HRESULT result = surfaceOf(face, level, surface); result != D3D_OK)
                return result;
            const uint64_t size = LevelByteSize(format, std::max(1u, width >> level), std::max(1u, height >> level));
            if (HRESULT result = AppendPackedLevel(*surface.Get(), size, bytes); result != D3D_OK)
            {
                // A level of another size than its place in the file makes no file.
                if (result == E_FAIL)
                    file->clear();
                return result;
            }
        }
    *file = std::move(bytes);
    return D3D_OK;
}

// Both callers come here only after the file was built with D3D_OK, so a failed encode leaves a
// file already at the path untouched.
HRESULT WriteWhole(std::u16string_view path, const std::vector<uint8_t>& file)
{
    return WriteFileAtomic(path, file.data(), file.size()) ? D3D_OK : E_FAIL;
}
} // namespace

HRESULT D3DXLoadSurfaceFromSurface(D3D9Surface* destination, const void*, const D3DRECT* destinationRect,
                                   D3D9Surface* source, const void*, const D3DRECT* sourceRect, uint32_t filter,
                                   uint32_t colorKey)
{
    // The surfaces must share one device, since the pixels may travel through that device's
    // UpdateSurface.
    if (destination == nullptr || source == nullptr || destination->GetDevice() == nullptr ||
        destination->GetDevice() != source->GetDevice() || colorKey != 0)
        return D3DERR_INVALIDCALL;
    D3D9Device& device = *destination->GetDevice();
    const D3DRECT from = sourceRect ? *sourceRect
                                    : D3DRECT{0, 0, static_cast<int32_t>(source->GetWidth()),
                                              static_cast<int32_t>(source->GetHeight())};
    const D3DRECT to = destinationRect ? *destinationRect
                                       : D3DRECT{0, 0, static_cast<int32_t>(destination->GetWidth()),
                                                 static_cast<int32_t>(destination->GetHeight())};
    const D3DFORMAT format = destination->GetFormat();
    if (!ValidRect(from, source->GetWidth(), source->GetHeight()) ||
        !ValidRect(to, destination->GetWidth(), destination->GetHeight()))
        return D3DERR_INVALIDCALL;
    // Asked before the source is read, so a destination format that cannot be encoded costs no
    // read-back or decode.
    if (!CanEncodePixels(format))
        return D3DERR_NOTAVAILABLE;
    // The source is decoded into memory of its own before the destination is locked or updated, so
    // both may be the same surface, even with overlapping rectangles.
    FloatPicture picture;
    if (HRESULT result = ReadPicture(*source, from, picture); result != D3D_OK)
        return result;
    const auto width = static_cast<uint32_t>(to.right - to.left), height = static_cast<uint32_t>(to.bottom - to.top);
    const FloatPicture scaled = ScalePicture(picture, width, height, FilterOf(filter));

    // Default-pool surfaces (render targets among them) take the pixels through UpdateSurface.
    const bool lockable = destination->GetPool() != D3DPOOL_DEFAULT || (destination->GetUsage() & D3DUSAGE_DYNAMIC);
    if (!lockable || destination->IsTarget())
    {
        // The staging surface has the size of the destination rectangle, not of the destination:
        // {16, 8, 48, 24} makes a 32 x 16 surface that UpdateSurface places at (16, 8).
        D3DRef<D3D9Surface> staging;
        HRESULT result = device.CreateOffscreenPlainSurface(width, height, format, D3DPOOL_SYSTEMMEM, staging.Out());
        if (result != D3D_OK)
            return result;
        D3DLOCKED_RECT locked;
        if ((result = staging->LockRect(&locked, nullptr, 0)) != D3D_OK)
            return result;
        EncodePixels(scaled, format, static_cast<uint8_t*>(locked.pBits), static_cast<uint32_t>(locked.Pitch));
        // UpdateSurface does not accept a locked source, so the unlock has to come first.
        staging->UnlockRect();
        const D3DPOINT at{to.left, to.top};
        return device.UpdateSurface(staging.Get(), nullptr, destination, &at);
    }
    D3DLOCKED_RECT locked;
    // A lock with a rectangle returns the address of its top left corner, so the encoder can start
    // at pBits and step by the surface's own pitch.
    if (HRESULT result = destination->LockRect(&locked, &to, 0); result != D3D_OK)
        return result;
    EncodePixels(scaled, format, static_cast<uint8_t*>(locked.pBits), static_cast<uint32_t>(locked.Pitch));
    return destination->UnlockRect();
}

HRESULT D3DXCreateTexture(D3D9Device* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, D3D9Texture** texture)
{
    // Sizes of 0 are raised to 1, so 0 x 16 makes a 1 x 16 texture; usage, format and pool go to
    // the device as given.
    if (device == nullptr || texture == nullptr)
        return D3DERR_INVALIDCALL;
    // D3DX takes 0 and D3DX_DEFAULT alike: a full chain.
    return device->CreateTexture(std::max(1u, width), std::max(1u, height), levels == D3DX_DEFAULT ? 0 : levels,
                                 usage, format, pool, texture);
}

HRESULT D3DXSaveSurfaceToFileInMemory(std::vector<uint8_t>* file, D3DXIMAGE_FILEFORMAT format, D3D9Surface* surface,
                                      const void*, const D3DRECT* sourceRect)
{
    if (file == nullptr || surface == nullptr)
        return D3DERR_INVALIDCALL;
    if (format == D3DXIFF_BMP || format == D3DXIFF_TGA || format == D3DXIFF_JPG)
        return SavePicture(file, format, *surface, sourceRect);
    if (format != D3DXIFF_DDS)
        return D3DERR_NOTAVAILABLE;
    // The DDS path copies whole levels in the surface's own format, so it can neither cut out a
    // rectangle nor convert.
    if (sourceRect != nullptr || !CanWriteDds(surface->GetFormat()))
        return D3DERR_NOTAVAILABLE;
    // One face with one level, so the callback ignores its indices and hands back the given
    // surface.
    return WriteDdsOfSurfaces(file, surface->GetFormat(), surface->GetWidth(), surface->GetHeight(), 1, false,
                              [&](uint32_t, uint32_t, D3DRef<D3D9Surface>& to) {
                                  to = D3DRef<D3D9Surface>(surface);
                                  return D3D_OK;
                              });
}

HRESULT D3DXSaveSurfaceToFile(std::u16string_view path, D3DXIMAGE_FILEFORMAT format, D3D9Surface* surface,
                              const void* palette, const D3DRECT* sourceRect)
{
    std::vector<uint8_t> file;
    const HRESULT result = D3DXSaveSurfaceToFileInMemory(&file, format, surface, palette, sourceRect);
    return result == D3D_OK ? WriteWhole(path, file) : result;
}

HRESULT D3DXSaveTextureToFileInMemory(std::vector<uint8_t>* file, D3DXIMAGE_FILEFORMAT format,
                                      D3D9BaseTexture* texture, const void* palette)
{
    if (file == nullptr || texture == nullptr)
        return D3DERR_INVALIDCALL;
    // The texture's class decides how its surfaces are fetched; at most one of the two pointers is
    // set.
    auto* flat = dynamic_cast<D3D9Texture*>(texture);
    auto* cube = dynamic_cast<D3D9CubeTexture*>(texture);
    if (flat == nullptr && cube == nullptr)
        return D3DERR_NOTAVAILABLE; // volumes
    // The face index matters only for a cube; for a 2D texture it is 0 throughout and goes unused.
    auto surfaceOf = [&](uint32_t face, uint32_t level, D3DRef<D3D9Surface>& surface) {
        return flat ? flat->GetSurfaceLevel(level, surface.Out())
                    : cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), level, surface.Out());
    };
    if (format != D3DXIFF_DDS)
    {
        D3DRef<D3D9Surface> first;
        if (HRESULT result = surfaceOf(0, 0, first); result != D3D_OK)
            return result;
        return D3DXSaveSurfaceToFileInMemory(file, format, first.Get(), palette, nullptr);
    }
    if (!CanWriteDds(texture->GetFormat()))
        return D3DERR_NOTAVAILABLE;
    // Level 0 of the first face supplies the width and height for the header, from which the sizes
    // of the lower levels are derived.
    D3DRef<D3D9Surface> first;
    if (HRESULT result = surfaceOf(0, 0, first); result != D3D_OK)
        return result;
    return WriteDdsOfSurfaces(file, texture->GetFormat(), first->GetWidth(), first->GetHeight(),
                              texture->GetLevelCount(), cube != nullptr, surfaceOf);
}

HRESULT D3DXSaveTextureToFile(std::u16string_view path, D3DXIMAGE_FILEFORMAT format, D3D9BaseTexture* texture,
                              const void* palette)
{
    std::vector<uint8_t> file;
    const HRESULT result = D3DXSaveTextureToFileInMemory(&file, format, texture, palette);
    return result == D3D_OK ? WriteWhole(path, file) : result;
}

} // namespace platform
