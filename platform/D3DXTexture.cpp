/*
 * Turns DDS, TGA and BMP bytes in memory into D3D9 2D, cube and volume textures, or just reports
 * what such a picture holds. A load parses the bytes into a Picture, checks it against the
 * caller's request, settles the level count and copies each level through a lock into a new
 * texture. Nothing is scaled or converted: missing mip levels of 2D and cube pictures are averaged
 * where the format allows it. The output pointer is set to null at the start and receives the
 * texture only once all its levels are filled.
 */
#include "platform/D3DXTexture.h"

#include "platform/BmpImage.h"
#include "platform/DdsImage.h"
#include "platform/TgaImage.h"

#include <algorithm>
#include <cstring>

namespace platform
{
namespace
{
// One picture read from a file: its levels (rows tightly packed, top first).
struct Picture
{
    // Describes the file and is not updated later: after CompleteLevels, `levels` may hold more or
    // fewer levels per face than info.MipLevels says.
    D3DXIMAGE_INFO info;
    D3DFORMAT format = D3DFMT_UNKNOWN; // of the levels below
    uint32_t faces = 1;
    // Face after face, each face's levels in order (a volume level holds its slices one after the other).
    std::vector<std::vector<uint8_t>> levels;
};

// Without pixels the answer is the same (every check of the decode runs), but
// nothing is decoded: the information is asked before every texture load.
HRESULT ReadPicture(const uint8_t* data, size_t size, Picture& picture, bool withPixels, std::string* error)
{
    // Null or empty input is refused before any signature is looked at; `error` may be null
    // throughout, so each message is guarded.
    if (data == nullptr || size == 0)
    {
        if (error)
            *error = "no bytes";
        return D3DXERR_INVALIDDATA;
    }
    // DDS and BMP start with a signature and are tested first. TGA has none at its start and can
    // only be judged by how plausible its header looks, so it comes last.
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0)
    {
        DdsImage dds;
        if (!ReadDdsImage(data, size, dds, error))
            return D3DXERR_INVALIDDATA;
        picture.info = D3DXIMAGE_INFO{dds.width,  dds.height, dds.depth, dds.levelCount,
                                      dds.format, dds.type,   D3DXIFF_DDS};
        picture.format = dds.format;
        picture.faces = dds.faces;
        // The bytes are copied into vectors the Picture owns, so it depends on neither `dds` nor
        // the caller's buffer afterwards.
        if (withPixels)
            for (const DdsLevel& level : dds.levels)
                picture.levels.emplace_back(level.bytes, level.bytes + level.size);
        return D3D_OK;
    }
    DecodedImage image;
    D3DXIMAGE_FILEFORMAT fileFormat;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
    {
        fileFormat = D3DXIFF_BMP;
        // The condition picks one of two functions with the same parameters, so the full decode
        // and the header-only read share one call.
        if (!(withPixels ? ReadBmpImage : ReadBmpImageInfo)(data, size, image, error))
            return D3DXERR_INVALIDDATA;
    }
    else if (LooksLikeTga(data, size))
    {
        fileFormat = D3DXIFF_TGA;
        if (!(withPixels ? ReadTgaImage : ReadTgaImageInfo)(data, size, image, error))
            return D3DXERR_INVALIDDATA;
    }
    else
    {
        if (error)
            *error = "not a DDS, TGA or BMP picture";
        return D3DXERR_INVALIDDATA;
    }
    // These files hold a single level of depth 1. The info carries the format of the file, while
    // picture.format is that of the decoded pixels; the two can differ, and textures are created
    // with the latter.
    picture.info = D3DXIMAGE_INFO{image.width, image.height, 1, 1, image.fileFormat, D3DRTYPE_TEXTURE, fileFormat};
    picture.format = image.format;
    if (withPixels)
        picture.levels.push_back(std::move(image.pixels));
    return D3D_OK;
}

// These values mean "as in the file". Any other size has to equal the file's: for a picture 256
// wide, 0 and 256 are accepted and 128 is refused.
bool TakesFileSize(uint32_t value)
{
    return value == 0 || value == D3DX_DEFAULT || value == D3DX_DEFAULT_NONPOW2 || value == D3DX_FROM_FILE;
}

uint32_t AverageOf(uint32_t sum, uint32_t count)
{
    // Adding half the count rounds to the nearest value: a sum of 42 over 4 gives 44 / 4 = 11,
    // where plain division would give 10. The count must not be 0.
    return (sum + count / 2) / count;
}
} // namespace

// Averages blocks of 2 x 2 pixels into a level of half the size. Width and height are those of
// `pixels`, which must be tightly packed, and neither may be 0, since the edge clamps subtract 1.
// `next` must not be the vector that owns `pixels`, because it is refilled before they are read.
// For other formats the answer is false and `next` stays as it was.
bool MakeNextMipLevel(D3DFORMAT format, uint32_t width, uint32_t height, const uint8_t* pixels,
                      std::vector<uint8_t>& next)
{
    const bool floats = format == D3DFMT_R32F || format == D3DFMT_G32R32F || format == D3DFMT_A32B32G32R32F;
    const bool bytes = format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8B8G8R8 ||
                       format == D3DFMT_A8 || format == D3DFMT_L8 || format == D3DFMT_R8G8B8;
    if (!floats && !bytes)
        return false;
    // Bytes per pixel. In the byte formats this is also the number of channels; in the float
    // formats each channel takes four of them.
    const uint32_t unit = FormatUnitBytes(format);
    // Edges halve rounding down but never below 1, so 8 x 1 becomes 4 x 1.
    const uint32_t nw = std::max(1u, width / 2), nh = std::max(1u, height / 2);
    next.assign(static_cast<size_t>(nw) * nh * unit, 0);
    if (bytes)
    {
        // Rows and columns of the 2 x 2 found once per row and pixel, not per channel.
        for (uint32_t y = 0; y < nh; ++y)
        {
            // The clamp takes effect when the height is 1: both pointers then name the same row,
            // which is counted twice, so the divisor of 4 stays right.
            const uint8_t* top = pixels + static_cast<size_t>(std::min(2 * y, height - 1)) * width * unit;
            const uint8_t* bottom = pixels + static_cast<size_t>(std::min(2 * y + 1, height - 1)) * width * unit;
            uint8_t* to = next.data() + static_cast<size_t>(y) * nw * unit;
            for (uint32_t x = 0; x < nw; ++x, to += unit)
            {
                // An odd edge averages the pixels that exist.
                const size_t left = static_cast<size_t>(std::min(2 * x, width - 1)) * unit;
                // With a width of 1 the right column falls back on the left one, in the same way
                // as the rows.
                const size_t right = static_cast<size_t>(std::min(2 * x + 1, width - 1)) * unit;
                // Channels are averaged independently, alpha like the others, so their order
                // within the pixel does not matter. The sum is widened to 32 bits because four
                // bytes can add up to 1020.
                for (uint32_t c = 0; c < unit; ++c)
                    to[c] = static_cast<uint8_t>(
                        AverageOf(uint32_t{top[left + c]} + top[right + c] + bottom[left + c] + bottom[right + c], 4));
            }
        }
        return true;
    }
    const uint32_t channels = unit / 4;
    for (uint32_t y = 0; y < nh; ++y)
        for (uint32_t x = 0; x < nw; ++x)
        {
            // An odd edge averages the pixels that exist.
            const uint32_t xs[2] = {std::min(2 * x, width - 1), std::min(2 * x + 1, width - 1)};
            const uint32_t ys[2] = {std::min(2 * y, height - 1), std::min(2 * y + 1, height - 1)};
            for (uint32_t c = 0; c < channels; ++c)
            {
                float sum = 0.0f;
                for (uint32_t sy : ys)
                    for (uint32_t sx : xs)
                    {
                        float v;
                        // The pixels are plain bytes with no promise of float alignment, so values
                        // are moved in and out with memcpy instead of through a cast pointer.
                        std::memcpy(&v, pixels + (static_cast<size_t>(sy) * width + sx) * unit + c * 4, 4);
                        sum += v;
                    }
                // Four samples are always added, repeated ones included, so the divisor is fixed;
                // no rounding is wanted for floats.
                const float average = sum / 4.0f;
                std::memcpy(next.data() + (static_cast<size_t>(y) * nw + x) * unit + c * 4, &average, 4);
            }
        }
    return true;
}

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, uint32_t size, D3DXIMAGE_INFO* info, std::string* error)
{
    if (info == nullptr)
        return D3DERR_INVALIDCALL;
    Picture picture;
    const HRESULT result = ReadPicture(static_cast<const uint8_t*>(data), size, picture, false, error);
    // The caller's structure is written only on success and keeps its old contents otherwise.
    if (result == D3D_OK)
        *info = picture.info;
    return result;
}

namespace
{
uint32_t FullChainOf(uint32_t width, uint32_t height, uint32_t depth)
{
    // Counts the halvings of the longest edge down to 1, plus the first level: 256 x 64 gives 8 +
    // 1 = 9 levels.
    uint32_t levels = 1;
    for (uint32_t edge = std::max({width, height, depth}); edge > 1; edge >>= 1)
        ++levels;
    return levels;
}

uint32_t LevelsAsked(uint32_t mipLevels, const D3DXIMAGE_INFO& info)
{
    // Depth counts only for volumes; for other kinds 1 is passed so that it cannot lengthen the
    // chain.
    const uint32_t fullChain = FullChainOf(info.Width, info.Height, info.ResourceType == D3DRTYPE_VOLUMETEXTURE ? info.Depth : 1);
    // The special values are handled before the cap. The file's own count is returned as it
    // stands, while an ordinary number is limited to the full chain: 10 levels asked of a 64 x 64
    // picture become 7.
    if (mipLevels == D3DX_FROM_FILE)
        return info.MipLevels;
    if (mipLevels == 0 || mipLevels == D3DX_DEFAULT)
        return fullChain;
    return std::min(mipLevels, fullChain);
}

// Reads the picture and checks what the caller asks of it: sizes and format as the file's.
HRESULT ReadForTexture(const void* data, uint32_t size, uint32_t width, uint32_t height, D3DFORMAT format,
                       D3DRESOURCETYPE type, Picture& picture, D3DXIMAGE_INFO* sourceInfo, std::string* error)
{
    HRESULT result = ReadPicture(static_cast<const uint8_t*>(data), size, picture, true, error);
    if (result != D3D_OK)
        return result;
    // Filled before the checks below, so a caller whose request is refused still learns what the
    // file holds.
    if (sourceInfo)
        *sourceInfo = picture.info;
    const D3DXIMAGE_INFO& info = picture.info;
    // The format is compared with that of the decoded pixels, not with info's, because the texture
    // is made from those pixels.
    if ((!TakesFileSize(width) && width != info.Width) || (!TakesFileSize(height) && height != info.Height) ||
        (format != D3DFMT_FROM_FILE && format != D3DFMT_UNKNOWN && format != picture.format))
    {
        if (error)
            *error = "scaling and format conversion are not supported";
        return D3DERR_NOTAVAILABLE;
    }
    // A 2D texture takes a cube map's first face; cube and volume textures need files of their kind.
    const bool fits = type == D3DRTYPE_TEXTURE ? info.ResourceType != D3DRTYPE_VOLUMETEXTURE : info.ResourceType == type;
    if (!fits)
    {
        if (error)
            *error = "the picture is not of the texture's kind";
        return D3DXERR_INVALIDDATA;
    }
    return D3D_OK;
}

// Makes each face's levels up to `levels` by averaging the last one the file holds;
// returns the levels every face then has (compressed pictures keep what they have).
uint32_t CompleteLevels(Picture& picture, uint32_t faces, uint32_t levels)
{
    // The file's levels are moved out of the picture, not copied, and the list is then rebuilt. A
    // 2D load passes one face, so for a cube map file the other faces are dropped here.
    const D3DXIMAGE_INFO& info = picture.info;
    const uint32_t fileLevels = info.MipLevels;
    std::vector<std::vector<std::vector<uint8_t>>> byFace(faces);
    uint32_t made = levels;
    for (uint32_t face = 0; face < faces; ++face)
    {
        auto& own = byFace[face];
        // In the file's list a face starts every fileLevels entries: face 2, level 1 of a file
        // with 4 levels is entry 2 * 4 + 1 = 9.
        for (uint32_t l = 0; l < std::min(levels, fileLevels); ++l)
            own.push_back(std::move(picture.levels[static_cast<size_t>(face) * fileLevels + l]));
        while (own.size() < levels)
        {
            // The index of the last level present, which is the source of the next one. With 3
            // levels of a 64-wide picture it is 2, so a 16-wide level is averaged into an 8-wide
            // one.
            const uint32_t l = static_cast<uint32_t>(own.size()) - 1;
            std::vector<uint8_t> next;
            // A format that cannot be averaged ends the chain here: a compressed picture with 3
            // levels keeps 3, even if 9 were asked for.
            if (!MakeNextMipLevel(picture.format, std::max(1u, info.Width >> l), std::max(1u, info.Height >> l),
                                  own.back().data(), next))
                break;
            own.push_back(std::move(next));
        }
        // The smallest count of all faces wins, as a texture has the same number of levels on each
        // face.
        made = std::min(made, static_cast<uint32_t>(own.size()));
    }
    // The rebuilt list has `made` entries per face, so callers must index it with the returned
    // count and no longer with info.MipLevels.
    picture.levels.clear();
    for (auto& own : byFace)
        for (uint32_t l = 0; l < made; ++l)
            picture.levels.push_back(std::move(own[l]));
    return made;
}

// Copies a picture level (rows tightly packed, slices one after the other) into a locked level.
void CopyLevel(const std::vector<uint8_t>& bytes, D3DFORMAT format, uint32_t width, uint32_t height, uint32_t slices,
               uint8_t* to, uint32_t rowPitch, uint32_t slicePitch)
{
    // For block-compressed formats a row is a row of blocks, so there are fewer rows than pixel
    // lines.
    const uint32_t rowBytes = RowPitchOf(format, width), rows = RowCountOf(format, height);
    size_t from = 0;
    // The source offset runs on across rows and slices, while the destination is found from its
    // two pitches, which may include padding. Copying ends when the source has no full row left,
    // so it never reads past `bytes`.
    for (uint32_t slice = 0; slice < slices; ++slice)
        for (uint32_t row = 0; row < rows && from + rowBytes <= bytes.size(); ++row, from += rowBytes)
            std::memcpy(to + static_cast<size_t>(slice) * slicePitch + static_cast<size_t>(row) * rowPitch,
                        bytes.data() + from, rowBytes);
}
} // namespace

HRESULT D3DXCreateTextureFromFileInMemoryEx(D3D9Device* device, const void* data, uint32_t size, uint32_t width,
                                            uint32_t height, uint32_t mipLevels, uint32_t usage, D3DFORMAT format,
                                            D3DPOOL pool, uint32_t, uint32_t, uint32_t, D3DXIMAGE_INFO* sourceInfo,
                                            void*, D3D9Texture** texture, std::string* error)
{
    if (device == nullptr || texture == nullptr)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    Picture picture;
    HRESULT result = ReadForTexture(data, size, width, height, format, D3DRTYPE_TEXTURE, picture, sourceInfo, error);
    if (result != D3D_OK)
        return result;
    const D3DXIMAGE_INFO& info = picture.info;
    // The returned count, not the requested one, must size the texture, because the loop below
    // takes one entry of picture.levels for each level.
    const uint32_t levels = CompleteLevels(picture, 1, LevelsAsked(mipLevels, info));

    // Pictures are written through locks: a default-pool texture is made dynamic for that.
    if (pool == D3DPOOL_DEFAULT)
        usage |= D3DUSAGE_DYNAMIC;
    // Holds the texture while it is filled, so an early return releases it. On success the AddRef
    // at the end gives the caller a reference that outlasts this one.
    D3DRef<D3D9Texture> made;
    // The size comes from the file's info, since the width and height parameters may be special
    // values such as 0.
    result = device->CreateTexture(info.Width, info.Height, levels, usage, picture.format, pool, made.Out());
    if (result != D3D_OK)
    {
        if (error)
            *error = "the device refused the texture";
        return result;
    }
    for (uint32_t level = 0; level < levels; ++level)
    {
        D3DLOCKED_RECT locked;
        result = made->LockRect(level, &locked, nullptr, 0);
        if (result != D3D_OK)
            return result;
        // A 2D level is a single slice, so the slice pitch is never multiplied by more than 0 and
        // can be passed as 0.
        CopyLevel(picture.levels[level], picture.format, std::max(1u, info.Width >> level),
                  std::max(1u, info.Height >> level), 1, static_cast<uint8_t*>(locked.pBits), locked.Pitch, 0);
        made->UnlockRect(level);
    }
    *texture = made.Get();
    (*texture)->AddRef();
    return D3D_OK;
}

HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(D3D9Device* device, const void* data, uint32_t size, uint32_t edge,
                                                uint32_t mipLevels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                                uint32_t, uint32_t, uint32_t, D3DXIMAGE_INFO* sourceInfo, void*,
                                                D3D9CubeTexture** texture, std::string* error)
{
    if (device == nullptr || texture == nullptr)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    Picture picture;
    // The one edge is checked against both the width and the height of the file.
    HRESULT result = ReadForTexture(data, size, edge, edge, format, D3DRTYPE_CUBETEXTURE, picture, sourceInfo, error);
    if (result != D3D_OK)
        return result;
    const D3DXIMAGE_INFO& info = picture.info;
    // Faces are completed together and end with equal counts, which the fixed stride in the copy
    // loop relies on.
    const uint32_t levels = CompleteLevels(picture, 6, LevelsAsked(mipLevels, info));
    if (pool == D3DPOOL_DEFAULT)
        usage |= D3DUSAGE_DYNAMIC;
    D3DRef<D3D9CubeTexture> made;
    result = device->CreateCubeTexture(info.Width, levels, usage, picture.format, pool, made.Out());
    if (result != D3D_OK)
    {
        if (error)
            *error = "the device refused the cube texture";
        return result;
    }
    for (uint32_t face = 0; face < 6; ++face)
        for (uint32_t level = 0; level < levels; ++level)
        {
            // DDS files store the faces in the order of the D3D face numbers, +X, -X, +Y, -Y, +Z,
            // -Z, so the loop index converts directly.
            const auto f = static_cast<D3DCUBEMAP_FACES>(face);
            D3DLOCKED_RECT locked;
            result = made->LockRect(f, level, &locked, nullptr, 0);
            if (result != D3D_OK)
                return result;
            const uint32_t w = std::max(1u, info.Width >> level);
            // Faces lie `levels` entries apart: with 5 levels, face 3, level 2 is entry 3 * 5 + 2
            // = 17.
            CopyLevel(picture.levels[static_cast<size_t>(face) * levels + level], picture.format, w, w, 1,
                      static_cast<uint8_t*>(locked.pBits), locked.Pitch, 0);
            made->UnlockRect(f, level);
        }
    *texture = made.Get();
    (*texture)->AddRef();
    return D3D_OK;
}

HRESULT D3DXCreateVolumeTextureFromFileInMemoryEx(D3D9Device* device, const void* data, uint32_t size,
                                                  uint32_t width, uint32_t height, uint32_t depth, uint32_t mipLevels,
                                                  uint32_t usage, D3DFORMAT format, D3DPOOL pool, uint32_t, uint32_t,
                                                  uint32_t, D3DXIMAGE_INFO* sourceInfo, void*,
                                                  D3D9VolumeTexture** texture, std::string* error)
{
    if (device == nullptr || texture == nullptr)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    Picture picture;
    HRESULT result =
        ReadForTexture(data, size, width, height, format, D3DRTYPE_VOLUMETEXTURE, picture, sourceInfo, error);
    if (result != D3D_OK)
        return result;
    const D3DXIMAGE_INFO& info = picture.info;
    // ReadForTexture compares only width and height, so the depth is checked here under the same
    // rule.
    if (!TakesFileSize(depth) && depth != info.Depth)
    {
        if (error)
            *error = "scaling is not supported";
        return D3DERR_NOTAVAILABLE;
    }
    // Volumes keep the levels their file holds: no lower levels are averaged for them.
    const uint32_t levels = std::min(LevelsAsked(mipLevels, info), info.MipLevels);
    if (pool == D3DPOOL_DEFAULT)
        usage |= D3DUSAGE_DYNAMIC;
    D3DRef<D3D9VolumeTexture> made;
    result = device->CreateVolumeTexture(info.Width, info.Height, info.Depth, levels, usage, picture.format, pool,
                                         made.Out());
    if (result != D3D_OK)
    {
        if (error)
            *error = "the device refused the volume texture";
        return result;
    }
    for (uint32_t level = 0; level < levels; ++level)
    {
        D3DLOCKED_BOX locked;
        result = made->LockBox(level, &locked, nullptr, 0);
        if (result != D3D_OK)
            return result;
        // Depth halves along with the other edges and also stops at 1: 16 x 16 x 4 is followed by
        // 8 x 8 x 2, 4 x 4 x 1 and 2 x 2 x 1. The slice pitch of the lock matters here, as slices
        // may be padded.
        CopyLevel(picture.levels[level], picture.format, std::max(1u, info.Width >> level),
                  std::max(1u, info.Height >> level), std::max(1u, info.Depth >> level),
                  static_cast<uint8_t*>(locked.pBits), locked.RowPitch, locked.SlicePitch);
        made->UnlockBox(level);
    }
    *texture = made.Get();
    (*texture)->AddRef();
    return D3D_OK;
}

} // namespace platform
