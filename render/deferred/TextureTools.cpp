/*
 * Filters images by frequency, builds and blurs cube maps, and spreads colour into transparent
 * texels. The tools that start from files, BlurCubeMap apart, load through LoadToolTexture into
 * system memory, change the texels under a lock and save the result with D3DX. The frequency
 * filters share one course: plan, forward transform, scaling of the coefficients by tables sampled
 * at their radial frequency, inverse transform, division by the texel count. BlurCubeMap draws on
 * the device instead, and so changes and restores its render state.
 */
#include "render/deferred/TextureTools.h"

#include "foundation/CAnimCurve.h"
#include "foundation/HashName.h"
#include "platform/D3DXSurface.h"
#include "platform/D3DXTexture.h"
#include "platform/FileSystem.h"
#include "platform/Random.h"
#include "render/deferred/FullScreenQuad.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "render/environment/S2TextureRing.h"
#include "render/environment/FFTWPlanCache.h"
#include "render/environment/WeatherParts.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

using namespace platform;

namespace
{
// Image files larger than this are refused: the tools hold several float
// copies of an image, and a damaged header must not size them.
constexpr uint64_t kMaxToolTexels = uint64_t{4096} * 4096;
// A file is read whole into memory before its header is looked at, so its length has a bound of
// its own, 256 MiB.
constexpr uint64_t kMaxToolFileBytes = uint64_t{256} << 20;

CShaderParamHandle g_blur1DSlot0("g_t1DSlot0");
CShaderParamHandle g_blurHalfRecip("g_fCubeMapHalfRecip");
CShaderParamHandle g_blurCubeSlot0("g_tCubeSlot0");
CShaderParamHandle g_blurSwizzleX("g_vCubeMapSwizzleX");
CShaderParamHandle g_blurSwizzleY("g_vCubeMapSwizzleY");
CShaderParamHandle g_blurSwizzleZ("g_vCubeMapSwizzleZ");

// Owns one reference to a Direct3D object and releases it at the end of the scope, which lets the
// tools return at any failed step. Its pointer is public so that its address can be handed to a
// create call. It must be null at that moment, because the call overwrites it without a release.
template <class T> struct SToolRef
{
    T* p = nullptr;
    SToolRef() = default;
    SToolRef(const SToolRef&) = delete;
    SToolRef& operator=(const SToolRef&) = delete;
    ~SToolRef() { Reset(); }
    void Reset()
    {
        if (p != nullptr)
            p->Release();
        p = nullptr;
    }
};

// The mip and cube tools work on four bytes per texel: a source of any other
// layout (a compressed file) would be read past its end, so it is refused.
bool IsToolFourByteFormat(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8B8G8R8;
}

// False for an empty path, for a file that does not open, is empty or is too large, and for a
// short read. After a short read the vector still has the full size, so the caller has to go by
// the result and not by the length.
bool ReadToolFile(const C2String& path, std::vector<uint8_t>& bytes)
{
    File file;
    if (path.GetLength() == 0 || !file.Open(std::u16string_view(path.GetBuffer(), path.GetLength())) ||
        file.Size() == 0 || file.Size() > kMaxToolFileBytes)
        return false;
    bytes.resize(static_cast<size_t>(file.Size()));
    return file.Read(bytes.data(), bytes.size()) == bytes.size();
}

std::u16string ToolPath(const C2String& path)
{
    // A string must not be built from a null pointer, so a path without a buffer is replaced by an
    // empty literal.
    return std::u16string(path.GetBuffer() != nullptr ? path.GetBuffer() : u"", static_cast<size_t>(path.GetLength()));
}

// Loads an image file into a system-memory texture of the file's format.
// Refuses files that do not load, that are too large, or (when asked) whose
// texels are not four bytes, naming the file.
bool LoadToolTexture(const C2String& path, uint32_t levels, uint32_t filter, bool fourBytes, D3D9Texture*& out)
{
    // Null from the start and again after a failed creation, so a refusal leaves the caller
    // nothing to release.
    out = nullptr;
    CDevice* device = GetDevice();
    std::vector<uint8_t> bytes;
    if (device == nullptr || device->GetD3D() == nullptr || !ReadToolFile(path, bytes))
    {
        ReportLoadError(u"Could not find file", path);
        return false;
    }
    // The header alone is read first, so that the size is known and bounded before memory for
    // texels is taken. The product is formed in 64 bits: in 32 bits 65536 x 65536 would wrap to 0
    // and pass the limit.
    D3DXIMAGE_INFO info;
    if (D3DXGetImageInfoFromFileInMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), &info) != D3D_OK ||
        uint64_t{info.Width} * info.Height > kMaxToolTexels || info.Width == 0 || info.Height == 0 ||
        info.ResourceType != D3DRTYPE_TEXTURE)
    {
        ReportLoadError(u"Could not create texture from file", path);
        return false;
    }
    // The test on the file's format is enough to decide here, because D3DFMT_FROM_FILE asks for
    // that same format below. LockToolLevel tests the finished texture again.
    if (fourBytes && !IsToolFourByteFormat(info.Format))
    {
        ReportLoadError(u"Not a texture of 32 bits per texel", path);
        return false;
    }
    // A level count of 0 asks for the full mip chain and 1 for the top level alone. Callers take
    // the size from the finished texture and not from the header, and the system-memory pool lets
    // them lock its levels for reading and writing.
    if (D3DXCreateTextureFromFileInMemoryEx(device->GetD3D(), bytes.data(), static_cast<uint32_t>(bytes.size()),
                                            D3DX_DEFAULT, D3DX_DEFAULT, levels, 0, D3DFMT_FROM_FILE, D3DPOOL_SYSTEMMEM,
                                            filter, D3DX_DEFAULT, 0, nullptr, nullptr, &out) != D3D_OK ||
        out == nullptr)
    {
        if (out != nullptr)
            out->Release();
        out = nullptr;
        ReportLoadError(u"Could not create texture from file", path);
        return false;
    }
    return true;
}

// One locked mip level: its size in texels and the address and pitch of the lock. It does not
// unlock itself; after LockToolLevel succeeds, the caller has to call UnlockRect for the same
// level.
struct SToolLevel
{
    uint32_t width = 0;
    uint32_t height = 0;
    D3DLOCKED_RECT locked;
};

// Besides locking, this settles what the copying helpers rely on: four bytes per texel and a pitch
// at least as long as a row. The pitch may be longer, since rows can be padded, so the address of
// a row has to be worked out from the pitch and never from the width.
bool LockToolLevel(D3D9Texture* texture, uint32_t level, SToolLevel& out)
{
    D3DSURFACE_DESC desc;
    if (texture->GetLevelDesc(level, &desc) != D3D_OK || !IsToolFourByteFormat(desc.Format) ||
        texture->LockRect(level, &out.locked, nullptr, 0) != D3D_OK || out.locked.pBits == nullptr ||
        out.locked.Pitch < static_cast<int32_t>(desc.Width * 4))
        return false;
    out.width = desc.Width;
    out.height = desc.Height;
    return true;
}

// The level's texels as W x H x 4 contiguous bytes, and back.
std::vector<uint8_t> ToolLevelBytes(const SToolLevel& level)
{
    // A level of 3 x 2 texels with a pitch of 16 gives 24 bytes: row y is read at y * 16 and put
    // at y * 12, which drops the four bytes of padding.
    std::vector<uint8_t> bytes(size_t{level.width} * level.height * 4);
    for (uint32_t y = 0; y < level.height; ++y)
        std::memcpy(&bytes[size_t{y} * level.width * 4],
                    static_cast<const uint8_t*>(level.locked.pBits) +
                        size_t{y} * static_cast<size_t>(level.locked.Pitch),
                    size_t{level.width} * 4);
    return bytes;
}

// The bytes must be packed as ToolLevelBytes returns them, for a level of the same size. Padding
// after a row is left as it was.
void StoreToolLevelBytes(const SToolLevel& level, const std::vector<uint8_t>& bytes)
{
    for (uint32_t y = 0; y < level.height; ++y)
        std::memcpy(static_cast<uint8_t*>(level.locked.pBits) + size_t{y} * static_cast<size_t>(level.locked.Pitch),
                    &bytes[size_t{y} * level.width * 4], size_t{level.width} * 4);
}

// Truncated into 0 .. 255; not a number gives 0. Written without branches so
// that the loops over whole levels vectorise.
uint8_t ToolByte(float value)
{
    // Not a number fails the comparison and so becomes 0. Nothing is rounded: 254.9 gives 254, and
    // callers that want rounding add their own half.
    const float low = value > 0.0f ? value : 0.0f;
    return static_cast<uint8_t>(low < 255.0f ? low : 255.0f);
}

// The forward and inverse plans of one image size, kept for the process by
// the shared cache: the tools meet the same sizes level after level and call
// after call.
struct SToolPlans
{
    C2FFTWPlan forward;
    C2FFTWPlan inverse;
    // Measuring writes the buffers: they are filled only after this.
    SToolPlans(int n0, int n1, float* real, fftwf_complex* spectrum)
    {
        // The inverse plan is made only once the forward one exists, so one call to Ready answers
        // for the pair. For n0 rows of n1 values the spectrum has n0 rows of n1 / 2 + 1
        // coefficients, since the rest of a real image's spectrum is a mirror of these.
        if (forward.MakeR2C(n0, n1, real, spectrum, 0))
            inverse.MakeC2R(n0, n1, spectrum, real, 0);
    }
    bool Ready() const { return forward.Ready() && inverse.Ready(); }
    void Forward(float* real, fftwf_complex* spectrum) const { forward.ExecuteR2C(real, spectrum); }
    // Destroys the spectrum, as the plan was made to.
    void Inverse(fftwf_complex* spectrum, float* real) const { inverse.ExecuteC2R(spectrum, real); }
};

// The two arrays a transform runs between. fftwf_malloc gives the alignment that FFTW's vector
// code works with, and its memory must go back through fftwf_free. Either pointer can be null when
// memory runs out; the constructor does not report it, so users test both before making plans.
struct SToolBuffers
{
    float* real = nullptr;
    fftwf_complex* spectrum = nullptr;
    SToolBuffers(size_t realCount, size_t complexCount)
    {
        real = static_cast<float*>(fftwf_malloc(realCount * sizeof(float)));
        spectrum = static_cast<fftwf_complex*>(fftwf_malloc(complexCount * sizeof(fftwf_complex)));
    }
    ~SToolBuffers()
    {
        fftwf_free(real);
        fftwf_free(spectrum);
    }
    SToolBuffers(const SToolBuffers&) = delete;
    SToolBuffers& operator=(const SToolBuffers&) = delete;
};
} // namespace

// Interpolates linearly over t from 0 to 1. With 5 samples, t = 0.3 gives p = 1.2, which is sample
// 1 plus a fifth of the step to sample 2. A t that is not a number, or not above 0, gives the
// first sample, and an empty table gives 0, which as a gain wipes out what it scales.
float SampleToolTable(const S2FloatTable& table, float t)
{
    if (table.count == 0 || !table.samples)
        return 0.0f;
    if (!(t > 0.0f))
        return table.samples[0];
    if (t >= 1.0f || table.count == 1)
        return table.samples[table.count - 1];
    const float p = static_cast<float>(table.count - 1) * t;
    auto i = static_cast<uint32_t>(p);
    // For a t just below 1 the product can round up to count - 1. Holding i one lower keeps i + 1
    // inside the table; the fraction is then 1 and the result is still the last sample.
    if (i >= table.count - 1)
        i = table.count - 2;
    return table.samples[i] + (table.samples[i + 1] - table.samples[i]) * (p - static_cast<float>(i));
}

namespace
{
// What one channel filter run needs beyond its input and output, kept by a
// caller across the levels of a mip chain so that level after level reuses
// the largest level's memory instead of allocating and faulting in its own.
struct SToolFilterScratch
{
    std::unique_ptr<SToolBuffers> buffers;
    // The counts that the buffers were made for, in floats and in complex values, not in bytes.
    size_t realCapacity = 0;
    size_t complexCapacity = 0;
    // Per coefficient: its turn; per row below the middle and column: gain and phase spread.
    std::vector<float> cosine;
    std::vector<float> sine;
    std::vector<float> gain;
    std::vector<float> spread;
    // The four filtered channels, one plane each.
    std::vector<uint8_t> planes;

    bool Reserve(size_t realCount, size_t complexCount)
    {
        // Both arrays are replaced when either is too small, and their contents are lost, so this
        // has to come before anything is filled in. A mip chain goes from large to small, which
        // makes the first level's allocation serve the later ones.
        if (!buffers || realCount > realCapacity || complexCount > complexCapacity)
        {
            buffers = std::make_unique<SToolBuffers>(realCount, complexCount);
            realCapacity = realCount;
            complexCapacity = complexCount;
        }
        return buffers->real != nullptr && buffers->spectrum != nullptr;
    }
};

// The radial frequency w = (sqrt(fy^2 + i^2) / R)^0.25 of each mirrored row
// fy and column i of a W x H transform. It depends on the size alone, and the
// tools meet the same sizes level after level and call after call, so it is
// kept for the process, up to a bound on the floats held; beyond it a call
// works out its own.
std::shared_ptr<const std::vector<float>> ToolFrequencies(int32_t width, int32_t height)
{
    struct SEntry
    {
        int32_t width;
        int32_t height;
        std::shared_ptr<const std::vector<float>> w;
    };
    constexpr size_t kMaxCachedFloats = size_t{4} << 20;
    // Guards the list and the running total. It is not held while a missing table is worked out,
    // so two threads may build the same size at once; both results are equal and the lookup
    // returns the first one stored. Stored tables are not changed any more, so holders read them
    // without the lock.
    static std::mutex lock;
    static auto* cache = new std::vector<SEntry>(); // never destroyed: holders may outlive statics
    static size_t cachedFloats = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (const SEntry& entry : *cache)
            if (entry.width == width && entry.height == height)
                return entry.w;
    }
    const int32_t halfColumns = height / 2 + 1;
    const int32_t mirroredRows = (width + 1) / 2;
    const auto halfW = static_cast<float>(width / 2);
    const auto halfH = static_cast<float>(halfColumns);
    // For 8 x 8 there are 5 columns and 4 mirrored rows, and R = sqrt(4 * 4 + 5 * 5) = 6.40. Row
    // 3, column 4 then gives r = 5 / 6.40 = 0.78 and w = 0.94. The row never exceeds halfW and the
    // column stays below halfH, so w remains under 1, within the range of the tables; R is at
    // least 1, so the division is defined.
    const float R = std::sqrt(halfW * halfW + halfH * halfH);
    auto w = std::make_shared<std::vector<float>>(static_cast<size_t>(mirroredRows) * static_cast<size_t>(halfColumns));
    for (int32_t fyRow = 0; fyRow < mirroredRows; ++fyRow)
        for (int32_t i = 0; i < halfColumns; ++i)
        {
            const auto fy = static_cast<float>(fyRow);
            const auto fx = static_cast<float>(i);
            const float r = std::sqrt(fy * fy + fx * fx) / R;
            (*w)[static_cast<size_t>(fyRow) * static_cast<size_t>(halfColumns) + static_cast<size_t>(i)] =
                std::pow(r, 0.25f);
        }
    std::lock_guard<std::mutex> guard(lock);
    // The bound is 4 Mi floats, or 16 MiB. Nothing is dropped to make room: a table that does not
    // fit is handed to the caller and worked out again the next time.
    if (cachedFloats + w->size() <= kMaxCachedFloats)
    {
        cachedFloats += w->size();
        cache->push_back({width, height, w});
    }
    return w;
}

// The channel filter from `in` into `out` (which may be the same texels);
// false, with `out` not written, when its buffers or plans cannot be had.
bool FilterToolChannels(const uint8_t* in, uint8_t* out, int32_t width, int32_t height, const S2FloatTable& amplitude,
                        const S2FloatTable& phase, uint32_t seed, SToolFilterScratch& scratch)
{
    const auto count = static_cast<size_t>(width) * static_cast<size_t>(height);
    const int32_t halfColumns = height / 2 + 1;
    const auto columns = static_cast<size_t>(halfColumns);
    const size_t coefficients = static_cast<size_t>(width) * columns;
    if (!scratch.Reserve(count, coefficients))
        return false;
    float* const real = scratch.buffers->real;
    fftwf_complex* const spectrum = scratch.buffers->spectrum;
    SToolPlans plans(width, height, real, spectrum);
    if (!plans.Ready())
        return false;
    // FFTW does not scale its transforms: forward and inverse together multiply a texel by the
    // number of texels, which this factor undoes.
    const float inverseCount = 1.0f / static_cast<float>(count);
    // Rows j and W - 1 - j share their radial frequency, so the two table
    // samples are worked out for the lower half only; this finds a row's half.
    auto mirroredRow = [width, columns](int32_t j) {
        // With a width of 8, rows 0 and 7 both lead to row 0, and rows 3 and 4 both to row 3. The
        // result is an offset into the gain and spread tables, to which the column is added.
        return static_cast<size_t>(std::min(j, width - 1 - j)) * columns;
    };
    const std::shared_ptr<const std::vector<float>> frequencies = ToolFrequencies(width, height);
    const size_t mirrored = frequencies->size();
    scratch.gain.resize(mirrored);
    scratch.spread.resize(mirrored);
    // Both curves are read at the same w. The amplitude becomes a factor on the coefficient's
    // size, and the phase sets how far its random turn may reach.
    for (size_t at = 0; at < mirrored; ++at)
    {
        const float w = (*frequencies)[at];
        scratch.gain[at] = SampleToolTable(amplitude, w);
        scratch.spread[at] = SampleToolTable(phase, w);
    }
    // Every channel seeds rand() alike, so each coefficient gets the same
    // gain and turn in all four: they are worked out once, in the channels'
    // order of draws (column by column, row by row), and the thread's rand()
    // is left where one channel's draws leave it.
    scratch.cosine.resize(coefficients);
    scratch.sine.resize(coefficients);
    SeedRandom(seed);
    for (int32_t i = 0; i < halfColumns; ++i)
        for (int32_t j = 0; j < width; ++j)
        {
            const size_t at = static_cast<size_t>(j) * columns + static_cast<size_t>(i);
            const float p = scratch.spread[mirroredRow(j) + static_cast<size_t>(i)];
            // A draw from 0 to 32767 becomes a factor from -1 to 1, then an angle up to the spread
            // times pi. With a spread of 0.5, a draw of 32767 turns by about +90 degrees and a
            // draw of 0 by about -90. A spread of 0 means no turn, but the draw is still made,
            // since skipping it would shift the numbers of the coefficients after it.
            const float g = (static_cast<float>(NextRandom()) * (1.0f / 32767.0f) * 2.0f - 1.0f) * p * 3.1415927f;
            scratch.cosine[at] = std::cos(g);
            scratch.sine[at] = std::sin(g);
        }
    const float* const cosine = scratch.cosine.data();
    const float* const sine = scratch.sine.data();
    scratch.planes.resize(4 * count);
    for (size_t k = 0; k < 4; ++k)
    {
        for (size_t m = 0; m < count; ++m)
            real[m] = static_cast<float>(in[m * 4 + k]) / 255.0f;
        plans.Forward(real, spectrum);
        for (int32_t j = 0; j < width; ++j)
        {
            const float* gain = &scratch.gain[mirroredRow(j)];
            const size_t row = static_cast<size_t>(j) * columns;
            for (size_t i = 0; i < columns; ++i)
            {
                fftwf_complex& c = spectrum[row + i];
                // Both parts are copied because c[0] is overwritten before c[1] is worked out. The
                // two lines multiply by cos g + i sin g, which turns the phase and keeps the
                // magnitude, and then by the gain, which alone changes the magnitude.
                const float re = c[0];
                const float im = c[1];
                c[0] = (re * cosine[row + i] - im * sine[row + i]) * gain[i];
                c[1] = (re * sine[row + i] + im * cosine[row + i]) * gain[i];
            }
        }
        plans.Inverse(spectrum, real);
        // Into a plane of its own first: the clamp and conversion then run
        // over contiguous bytes, and the input stays whole for later channels.
        uint8_t* const plane = &scratch.planes[k * count];
        for (size_t m = 0; m < count; ++m)
        {
            // Scaled back to the 0 .. 1 range of the input. Changed gains and phases can push a
            // texel outside it, so without the clamp the conversion to a byte would wrap.
            const float v = real[m] * inverseCount;
            const float low = v > 0.0f ? v : 0.0f; // not a number gives 0 too
            const float clamped = low < 1.0f ? low : 1.0f;
            plane[m] = static_cast<uint8_t>(static_cast<int32_t>(clamped * 255.0f));
        }
    }
    // This is the first write to the output, after the last read of the input. That is why both
    // may be the same texels, and why a failure above leaves the output alone.
    const uint8_t* const planes = scratch.planes.data();
    for (size_t m = 0; m < count; ++m)
        for (size_t k = 0; k < 4; ++k)
            out[m * 4 + k] = planes[k * count + m];
    return true;
}
} // namespace

// Filters four-byte texels in place. They must be packed, width * height * 4 bytes without padding
// between rows. A refused size, or buffers or plans that cannot be had, leaves them as they were
// without any report. A run that succeeds also reseeds the thread's random numbers.
void FFTFilterTextureChannels(uint8_t* texels, int32_t width, int32_t height, const S2FloatTable& amplitude,
                              const S2FloatTable& phase, uint32_t seed)
{
    if (texels == nullptr || width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kMaxToolTexels)
        return;
    SToolFilterScratch scratch;
    FilterToolChannels(texels, texels, width, height, amplitude, phase, seed, scratch);
}

// The same kind of filter for one plane of floats: the table scales the coefficients and their
// phases stay, so no random numbers are drawn. The result is neither clamped nor rounded and may
// leave the range of the input. When the size is refused, or the buffers or plans fail, the image
// is unchanged.
void FFTFilterImage(float* image, int32_t rows, int32_t columns, const S2FloatTable& table)
{
    if (image == nullptr || rows <= 0 || columns <= 0 || uint64_t(rows) * uint64_t(columns) > kMaxToolTexels)
        return;
    const auto count = static_cast<size_t>(rows) * static_cast<size_t>(columns);
    const int32_t halfColumns = columns / 2 + 1;
    SToolBuffers buffers(count, static_cast<size_t>(rows) * static_cast<size_t>(halfColumns));
    if (buffers.real == nullptr || buffers.spectrum == nullptr)
        return;
    SToolPlans plans(rows, columns, buffers.real, buffers.spectrum);
    if (!plans.Ready())
        return;
    std::memcpy(buffers.real, image, count * sizeof(float));
    plans.Forward(buffers.real, buffers.spectrum);
    const auto halfN = static_cast<float>(rows / 2);
    const auto halfC = static_cast<float>(halfColumns);
    const float R = std::sqrt(halfN * halfN + halfC * halfC);
    // The frequency follows the formula of ToolFrequencies but is worked out on the spot, without
    // the cache. A change to one formula has to be made in the other as well if the two filters
    // are to read their tables alike.
    for (int32_t i = 0; i < halfColumns; ++i)
        for (int32_t j = 0; j < rows; ++j)
        {
            const auto fy = static_cast<float>(std::min(j, rows - 1 - j));
            const auto fx = static_cast<float>(i);
            const float w = std::pow(std::sqrt(fy * fy + fx * fx) / R, 0.25f);
            const float t = SampleToolTable(table, w);
            fftwf_complex& c =
                buffers.spectrum[static_cast<size_t>(j) * static_cast<size_t>(halfColumns) + static_cast<size_t>(i)];
            // A real factor changes the size of a coefficient and not its phase. The coefficient
            // at row 0, column 0 carries the sum of the image; its w is 0, so the table's first
            // sample scales the mean brightness.
            c[0] *= t;
            c[1] *= t;
        }
    plans.Inverse(buffers.spectrum, buffers.real);
    const float inverseCount = 1.0f / static_cast<float>(count);
    for (size_t m = 0; m < count; ++m)
        image[m] = buffers.real[m] * inverseCount;
}

namespace
{
// The mip filter's blend of every byte: v = trunc((q + 0.5) E + (o + 0.5)(1 - E))
// of the filtered byte q and the loaded byte o, then trunc((v + 0.5) G + (m + 0.5)(1 - G))
// with the channel's mean m, written over the loaded bytes.
void BlendToolLevel(uint8_t* original, const uint8_t* filtered, size_t bytes, float E, float G,
                    const uint8_t (&mean)[4], std::vector<uint8_t>& pairScratch)
{
    // The mean's part of the second blend, which is the same for a whole channel. The added halves
    // let truncation return a byte unchanged at both ends: with G = 1 the result is v, with G = 0
    // it is the mean.
    float meanShare[4];
    for (size_t k = 0; k < 4; ++k)
        meanShare[k] = (static_cast<float>(mean[k]) + 0.5f) * (1.0f - G);
    // Below some 16,000 texels a table of all pairs costs more than it saves.
    constexpr size_t kPairTableFrom = 65536;
    // From this size on, a level has at least as many bytes as the pair table has entries, 256 *
    // 256.
    if (bytes < kPairTableFrom)
    {
        for (size_t t = 0; t + 4 <= bytes; t += 4)
            for (size_t k = 0; k < 4; ++k)
            {
                // With o = 100, q = 200 and E = 0.5 the sum is 100.25 + 50.25 = 150.5, so v is
                // 150. It is cut to a byte before the second blend, and the table path below has
                // to do the same to give equal results.
                const float o = static_cast<float>(original[t + k]);
                const float q = static_cast<float>(filtered[t + k]);
                const float v = static_cast<float>(ToolByte((q + 0.5f) * E + (o + 0.5f) * (1.0f - E)));
                original[t + k] = ToolByte((v + 0.5f) * G + meanShare[k]);
            }
        return;
    }
    // Each product depends on one byte only, and the first blend on the two
    // bytes only: tables of them give the same float operations' results.
    float filteredShare[256];
    float originalShare[256];
    for (int32_t b = 0; b < 256; ++b)
    {
        filteredShare[b] = (static_cast<float>(b) + 0.5f) * E;
        originalShare[b] = (static_cast<float>(b) + 0.5f) * (1.0f - E);
    }
    // The filtered byte chooses the row of 256 entries and the loaded byte the place in it. The
    // lookup at the end depends on this order.
    pairScratch.resize(256 * 256);
    uint8_t* const pairs = pairScratch.data();
    for (size_t q = 0; q < 256; ++q)
    {
        const float share = filteredShare[q];
        for (size_t o = 0; o < 256; ++o)
            pairs[q * 256 + o] = ToolByte(share + originalShare[o]);
    }
    // The second blend depends on v and on the channel's mean, so one table of 256 entries per
    // channel covers it.
    uint8_t meanBlend[4][256];
    for (size_t k = 0; k < 4; ++k)
        for (int32_t v = 0; v < 256; ++v)
            meanBlend[k][v] = ToolByte((static_cast<float>(v) + 0.5f) * G + meanShare[k]);
    for (size_t t = 0; t + 4 <= bytes; t += 4)
        for (size_t k = 0; k < 4; ++k)
            original[t + k] = meanBlend[k][pairs[size_t{filtered[t + k]} * 256 + original[t + k]]];
}
} // namespace

// Filters the mip levels below the top one, fades them towards a flat mean colour and saves the
// chain as a DDS file. The top level is saved as loaded, and so is a chain of a single level. The
// keep table decides how much of a level survives against the mean. False when loading, locking or
// saving fails; nothing has been saved if it happens before the last step.
bool FilterMipChainFFT(const C2String& source, const C2String& destination, const S2FloatTable& amplitude,
                       const S2FloatTable& phase, const S2FloatTable& keep)
{
    SToolRef<D3D9Texture> texture;
    if (!LoadToolTexture(source, 0, D3DX_DEFAULT, true, texture.p))
        return false;
    const uint32_t n = texture.p->GetLevelCount();
    if (n == 0)
        return false;
    uint8_t mean[4] = {0, 0, 0, 0};
    {
        // The mean colour comes from the smallest level and has to be taken before the loop, which
        // rewrites that level as well. The average covers all its texels, so the chain need not
        // end at a single one.
        SToolLevel smallest;
        if (!LockToolLevel(texture.p, n - 1, smallest))
            return false;
        const std::vector<uint8_t> bytes = ToolLevelBytes(smallest);
        texture.p->UnlockRect(n - 1);
        const size_t texels = bytes.size() / 4;
        for (size_t k = 0; k < 4; ++k)
        {
            float sum = 0.0f;
            for (size_t m = 0; m < texels; ++m)
                sum += static_cast<float>(bytes[m * 4 + k]) / 255.0f;
            mean[k] = ToolByte(sum / static_cast<float>(texels) * 255.0f);
        }
    }
    SToolFilterScratch scratch;
    std::vector<uint8_t> filtered;
    std::vector<uint8_t> gathered;
    std::vector<uint8_t> pairBlend;
    for (uint32_t i = 1; i < n; ++i)
    {
        SToolLevel level;
        if (!LockToolLevel(texture.p, i, level))
            return false;
        const size_t rowBytes = size_t{level.width} * 4;
        const size_t bytes = rowBytes * level.height;
        // A level whose rows lie back to back is worked in place.
        const bool packed = static_cast<size_t>(level.locked.Pitch) == rowBytes;
        if (!packed)
            gathered = ToolLevelBytes(level);
        uint8_t* const original = packed ? static_cast<uint8_t*>(level.locked.pBits) : gathered.data();
        // The filter writes here and not over the level, because the blend needs the loaded bytes
        // as well. The level's index is the seed of the filter's draws, so the turns are the same
        // each time the tool runs.
        filtered.resize(bytes);
        // A level the filter cannot take is blended as it is.
        if (uint64_t{level.width} * level.height > kMaxToolTexels ||
            !FilterToolChannels(original, filtered.data(), static_cast<int32_t>(level.width),
                                static_cast<int32_t>(level.height), amplitude, phase, i, scratch))
            std::memcpy(filtered.data(), original, bytes);
        // F grows from 1 / (n - 1) at level 1 to 1 at the last level; n is at least 2 inside the
        // loop. With 9 levels, level 4 has F = 0.5 and E = 0.5^0.55 = 0.68, so about two thirds of
        // the filtered image go in. At the last level E is 1 and the loaded bytes drop out of the
        // first blend.
        const float F = static_cast<float>(i) / static_cast<float>(n - 1);
        const float G = SampleToolTable(keep, F);
        const float E = std::pow(F, 0.55f);
        BlendToolLevel(original, filtered.data(), bytes, E, G, mean, pairBlend);
        // For packed rows the blend has already written into the locked memory; otherwise the
        // result is still in the gathered copy.
        if (!packed)
            StoreToolLevelBytes(level, gathered);
        texture.p->UnlockRect(i);
    }
    return D3DXSaveTextureToFile(ToolPath(destination), D3DXIFF_DDS, texture.p, nullptr) == D3D_OK;
}

// sky/day.dds becomes sky/day_MixedBump.dds. In maps.old/day the last dot belongs to the folder,
// so the suffix goes to the end and gives maps.old/day_MixedBump.
C2String MixedBumpPath(const C2String& destination)
{
    // The last "." of the file name, so that a dotted folder keeps its name.
    const int32_t slash = std::max(destination.ReverseFind(u'\\'), destination.ReverseFind(u'/'));
    const int32_t dot = destination.ReverseFind(u'.');
    if (dot <= slash)
        return destination + u"_MixedBump";
    return destination.Left(dot) + u"_MixedBump" + destination.Mid(dot);
}

// Makes two DDS files from six images given in the order of the cube's faces: a DXT5 cube map, and
// a texture whose colour bytes carry the alpha of three of the images. Any other number of paths
// is refused. Both textures are complete before the first save, and the second save is tried only
// if the first succeeded, so a false result can still leave the cube map on disk.
bool MakeCubeMapAndMixedBump(A2Array<C2String> paths, const C2String& destination)
{
    if (paths.GetCount() != 6)
        return false;
    CDevice* device = GetDevice();
    if (device == nullptr || device->GetD3D() == nullptr)
        return false;
    D3D9Device* d3d = device->GetD3D();
    SToolRef<D3D9Texture> sources[6];
    // The edge becomes the shortest side found among the six images, at most 2048: one image of
    // 1024 x 512 among larger ones makes the whole cube 512.
    uint32_t edge = 2048;
    for (int32_t i = 0; i < 6; ++i)
    {
        if (!LoadToolTexture(paths[i], 0, D3DX_FILTER_TRIANGLE, true, sources[i].p))
            return false;
        edge = std::min({edge, sources[i].p->GetWidth(), sources[i].p->GetHeight()});
    }
    SToolRef<D3D9CubeTexture> cube;
    if (d3d->CreateCubeTexture(edge, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &cube.p) != D3D_OK || !cube.p)
        return false;
    const uint32_t levels = cube.p->GetLevelCount();
    for (uint32_t face = 0; face < 6; ++face)
        for (uint32_t level = 0; level < levels; ++level)
        {
            // A source with fewer levels than the cube lends its last level for the remainder. The
            // triangle filter stretches the whole source level over the face, so the images need
            // not be square or equal in size.
            const uint32_t from = std::min(level, sources[face].p->GetLevelCount() - 1);
            SToolRef<D3D9Surface> target;
            SToolRef<D3D9Surface> origin;
            if (cube.p->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), level, &target.p) != D3D_OK ||
                sources[face].p->GetSurfaceLevel(from, &origin.p) != D3D_OK ||
                D3DXLoadSurfaceFromSurface(target.p, nullptr, nullptr, origin.p, nullptr, nullptr, D3DX_FILTER_TRIANGLE,
                                           0) != D3D_OK)
                return false;
        }
    // The faces turned into the cube's orientation.
    for (uint32_t level = 0; level < levels; ++level)
        for (uint32_t face = 0; face < 5; ++face)
        {
            D3DLOCKED_RECT locked;
            D3DSURFACE_DESC desc;
            if (cube.p->GetLevelDesc(level, &desc) != D3D_OK ||
                cube.p->LockRect(static_cast<D3DCUBEMAP_FACES>(face), level, &locked, nullptr, 0) != D3D_OK ||
                locked.pBits == nullptr)
                return false;
            const uint32_t s = desc.Width;
            auto at = [&locked](uint32_t row, uint32_t column) {
                return static_cast<uint8_t*>(locked.pBits) + size_t{row} * static_cast<size_t>(locked.Pitch) +
                       size_t{column} * 4;
            };
            // The turn reads from a copy, since within the face itself a texel could be
            // overwritten before it is needed elsewhere.
            std::vector<uint32_t> old(size_t{s} * s);
            for (uint32_t r = 0; r < s; ++r)
                std::memcpy(&old[size_t{r} * s], at(r, 0), size_t{s} * 4);
            for (uint32_t r = 0; r < s; ++r)
                for (uint32_t c = 0; c < s; ++c)
                {
                    // The place that the texel for (r, c) is taken from. Face 0 is transposed,
                    // face 1 turned a quarter clockwise, face 2 turned by half, and faces 3 and 4
                    // mirrored left to right; face 5 is outside the loop and stays. With s = 4 on
                    // face 1, the texel for (0, 1) comes from (2, 0).
                    uint32_t fr = r;
                    uint32_t fc = c;
                    if (face == 0)
                        fr = c, fc = r;
                    else if (face == 1)
                        fr = s - 1 - c, fc = r;
                    else if (face == 2)
                        fr = s - 1 - r, fc = s - 1 - c;
                    else
                        fr = r, fc = s - 1 - c;
                    std::memcpy(at(r, c), &old[size_t{fr} * s + fc], 4);
                }
            cube.p->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), level);
        }
    SToolRef<D3D9Texture> bump;
    if (D3DXCreateTexture(d3d, edge, edge, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &bump.p) != D3D_OK || !bump.p)
        return false;
    for (uint32_t level = 0; level < bump.p->GetLevelCount(); ++level)
    {
        SToolLevel out;
        if (!LockToolLevel(bump.p, level, out))
            return false;
        const uint32_t s = out.width;
        // Bytes 2, 1 and 0 from the alpha of sources 1, 3 and 5, texel by texel in memory order.
        const int32_t from[3] = {1, 3, 5};
        for (int32_t b = 0; b < 3; ++b)
        {
            D3D9Texture* src = sources[from[b]].p;
            const uint32_t srcLevel = std::min(level, src->GetLevelCount() - 1);
            SToolLevel in;
            if (!LockToolLevel(src, srcLevel, in))
            {
                bump.p->UnlockRect(level);
                return false;
            }
            // k counts texels through both levels, so widths that differ are not matched by
            // resampling. With a source 8 wide and s = 4, texel 9 is read at row 1, column 1 and
            // written at row 2, column 1. This bound ends the loop before it reads past a source
            // level with fewer texels than the target.
            const uint64_t available = uint64_t{in.width} * in.height;
            for (uint32_t k = 0; k < s * s && k < available; ++k)
            {
                const uint8_t* texel = static_cast<const uint8_t*>(in.locked.pBits) +
                                       size_t{k / in.width} * static_cast<size_t>(in.locked.Pitch) +
                                       size_t{k % in.width} * 4;
                uint8_t* target = static_cast<uint8_t*>(out.locked.pBits) +
                                  size_t{k / s} * static_cast<size_t>(out.locked.Pitch) + size_t{k % s} * 4;
                // The bytes of A8R8G8B8 lie in memory as blue, green, red, alpha, so source 1
                // fills red, source 3 green and source 5 blue.
                target[2 - b] = texel[3];
            }
            src->UnlockRect(srcLevel);
        }
        bump.p->UnlockRect(level);
    }
    // Both results are built by now, so the six images need not stay in memory while the
    // compressed cube is made and saved.
    for (auto& source : sources)
        source.Reset();
    // Compression comes last because DXT5 stores blocks of 4 x 4 texels, which the turning above
    // could not move one by one. Both cubes have the same edge and a full chain, so their levels
    // pair up.
    SToolRef<D3D9CubeTexture> compressed;
    if (d3d->CreateCubeTexture(edge, 0, 0, D3DFMT_DXT5, D3DPOOL_SYSTEMMEM, &compressed.p) != D3D_OK || !compressed.p)
        return false;
    for (uint32_t face = 0; face < 6; ++face)
        for (uint32_t level = 0; level < compressed.p->GetLevelCount(); ++level)
        {
            SToolRef<D3D9Surface> target;
            SToolRef<D3D9Surface> origin;
            if (compressed.p->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), level, &target.p) != D3D_OK ||
                cube.p->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), level, &origin.p) != D3D_OK ||
                D3DXLoadSurfaceFromSurface(target.p, nullptr, nullptr, origin.p, nullptr, nullptr, D3DX_DEFAULT, 0) !=
                    D3D_OK)
                return false;
        }
    return D3DXSaveTextureToFile(ToolPath(destination), D3DXIFF_DDS, compressed.p, nullptr) == D3D_OK &&
           D3DXSaveTextureToFile(ToolPath(MixedBumpPath(destination)), D3DXIFF_DDS, bump.p, nullptr) == D3D_OK;
}

// Draws the six faces of a new cube map with the blur shader, which is given the source cube and a
// table sampled from the curve, and saves the result as a DDS file. It opens a scene of its own,
// so it must not be called inside another one. The returns before the scene leave the device's
// render state alone.
bool BlurCubeMap(const C2String& source, const C2String& destination, const CAnimCurve& curve)
{
    C2TextureLoader* loader = C2TextureLoader::GetInstance();
    CDevice* device = GetDevice();
    CGFXTextureCube* cube = nullptr;
    if (device == nullptr || loader == nullptr || loader->LoadTextureCube(source, &cube, false) < 0 ||
        cube == nullptr || cube->GetTexture() == nullptr)
        return false;
    D3DSURFACE_DESC sourceDesc;
    if (cube->GetTexture()->GetLevelDesc(0, &sourceDesc) != D3D_OK || sourceDesc.Width == 0)
        return false;
    // The new cube takes the size and format of the source's top level, so a source format that
    // cannot be rendered to ends the work here.
    SGFXTextureCubeDesc desc;
    desc.EdgeLength = sourceDesc.Width;
    desc.Format = sourceDesc.Format;
    desc.RenderTarget = 1;
    CGFXTextureCube* target = nullptr;
    // A target the device cannot make (a compressed format) fails the blur.
    if (device->CreateCubeTexture(&desc, &target) < 0 || target == nullptr)
    {
        delete target;
        return false;
    }
    // From here to the matching release at the end there is no return, so the quad, the scene and
    // the objects made below are given back on a single path. A new early exit would have to undo
    // them itself.
    AcquireFullScreenQuad();
    device->BeginScene();
    D3D9StateBlock* saved = nullptr;
    // The blur goes on without a state block; the render states set below are then not put back.
    if (device->CreateStateBlock(&saved) < 0)
        saved = nullptr;
    if (saved != nullptr)
        saved->Capture();
    D3D9Device* d3d = device->GetD3D();
    // With alpha test, blending and depth switched off, what the shader returns goes into the face
    // unmixed and no pixel is rejected.
    device->SetAlphaTest(false);
    device->SetAlphaRef(0);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    d3d->SetRenderState(D3DRS_ZENABLE, 0);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    S2FloatTable table(512);
    // The samples cover the curve from 0 to 1 with both ends included: sample 0 is taken at 0 and
    // sample 511 at 511 / 511 = 1.
    for (uint32_t i = 0; i < 512; ++i)
        table.samples[i] = curve.Evaluate(static_cast<float>(i) / 511.0f, 0);
    // The shader reads the table through this ring's texture, so the ring has to live until the
    // faces are drawn.
    auto* ring = new S2TextureRing;
    ring->UploadFloatTable(table);
    CDevice::SetTexture(g_blur1DSlot0, ring->GetCurrentTexture());
    // Half a texel of the source in texture coordinates: 0.5 / 256 = 0.00195 for an edge of 256.
    CDevice::SetFloat(g_blurHalfRecip, 0.5f / static_cast<float>(sourceDesc.Width));
    // Three vectors for each face, in Direct3D's face order. A vector has a single entry of 1 or
    // -1, so it picks one axis and its sign, and the three of a face pick three different axes.
    static const float swizzles[6][3][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 1, 0}, {-1, 0, 0}, {0, 0, -1}}, {{0, 1, 0}, {0, 0, -1}, {1, 0, 0}},  {{0, -1, 0}, {0, 0, -1}, {-1, 0, 0}},
    };
    static const uint32_t technique = HashNameA("CubeMapBlur");
    CGFXVertexBuffer* quad = GetFullScreenQuad();
    for (int32_t face = 0; face < 6; ++face)
    {
        device->SetCubeRenderTarget(1, face, &target, nullptr);
        CDevice::SetTexture(g_blurCubeSlot0, cube);
        CShaderParamHandle* params[3] = {&g_blurSwizzleX, &g_blurSwizzleY, &g_blurSwizzleZ};
        for (int32_t axis = 0; axis < 3; ++axis)
            CDevice::SetVector4(*params[axis], D3DXVECTOR4(swizzles[face][axis][0], swizzles[face][axis][1],
                                                           swizzles[face][axis][2], 0.0f));
        const uint32_t stride = kFullScreenQuadStride;
        const uint32_t offset = 0;
        device->SetStreamSources(0, 1, &quad, &stride, &offset);
        device->SetPrimitiveType(D3DPT_TRIANGLESTRIP);
        // A face is not drawn when there is no quad or the shader pass cannot be applied.
        if (quad != nullptr && device->ApplyShaderPass(2, technique, VITX_P2_T1, false) >= 0)
            device->DrawPrimitive(4);
    }
    if (saved != nullptr)
    {
        saved->Apply();
        saved->Release();
    }
    device->ResetRenderTargets();
    device->EndScene();
    // Saved after the render targets are reset and the scene is closed, so the cube is no longer
    // bound for drawing when it is read.
    const bool written = target->SaveToDDS(destination) >= 0;
    delete ring;
    delete target;
    ReleaseFullScreenQuad();
    return written;
}

// Gives fully transparent texels the average colour of their visible neighbours, so that filtering
// along an edge does not pull in whatever colour was stored there. Colour advances one texel per
// pass, at most 40 in all. While it works, alpha doubles as a mark: 0 is a texel still to fill and
// -1 one that has been filled. The result is saved as a TGA file.
bool AlphaBleedTexture(const C2String& source, const C2String& target)
{
    CDevice* device = GetDevice();
    SToolRef<D3D9Texture> loaded;
    if (!LoadToolTexture(source, 1, D3DX_DEFAULT, false, loaded.p))
        return false;
    const uint32_t width = loaded.p->GetWidth();
    const uint32_t height = loaded.p->GetHeight();
    SToolRef<D3D9Texture> work;
    // The image is copied into a four-byte format first, which is why it could be loaded in any
    // format. The device needs no test here, as LoadToolTexture fails without one.
    if (D3DXCreateTexture(device->GetD3D(), width, height, 1, 0, D3DFMT_A8B8G8R8, D3DPOOL_SYSTEMMEM, &work.p) !=
            D3D_OK ||
        work.p == nullptr)
        return false;
    {
        SToolRef<D3D9Surface> to;
        SToolRef<D3D9Surface> from;
        if (work.p->GetSurfaceLevel(0, &to.p) != D3D_OK || loaded.p->GetSurfaceLevel(0, &from.p) != D3D_OK ||
            D3DXLoadSurfaceFromSurface(to.p, nullptr, nullptr, from.p, nullptr, nullptr, D3DX_FILTER_POINT, 0) !=
                D3D_OK)
            return false;
    }
    loaded.Reset();
    SToolLevel level;
    if (!LockToolLevel(work.p, 0, level))
        return false;
    const size_t count = size_t{width} * height;
    std::vector<float> first(count * 4);
    const std::vector<uint8_t> bytes = ToolLevelBytes(level);
    for (size_t i = 0; i < count * 4; ++i)
        first[i] = static_cast<float>(bytes[i]) / 255.0f;
    // A pass reads the first copy and writes the second. With a single copy, texels filled early
    // in a pass would lend in the same pass, and colour would run on in the direction of the scan.
    std::vector<float> second = first;
    // An alpha byte of 1 is 0.0039 and already above this, so of the loaded texels only those with
    // alpha 0 do not lend.
    constexpr float kVisible = 0.0021568628f;
    for (int32_t pass = 0; pass < 40; ++pass)
    {
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
            {
                const float* pixel = &first[(size_t{y} * width + x) * 4];
                // Texels with alpha of their own keep their colour. Those marked -1 are averaged
                // again in later passes, which smooths the colour that was spread.
                if (pixel[3] != 0.0f && pixel[3] != -1.0f)
                    continue;
                float sum[3] = {0.0f, 0.0f, 0.0f};
                int32_t lenders = 0;
                // The coordinates are signed, so at x = 0 the neighbour is -1 and fails the border
                // test instead of wrapping to a huge index. With a width of 8, columns 1 to 6 can
                // lend. The middle texel is visited too: it lends nothing at alpha 0, but does
                // once it is marked -1.
                for (int64_t ny = int64_t{y} - 1; ny <= int64_t{y} + 1; ++ny)
                    for (int64_t nx = int64_t{x} - 1; nx <= int64_t{x} + 1; ++nx)
                    {
                        // Only pixels at least one inside the border lend their colour.
                        if (nx < 1 || ny < 1 || nx > int64_t{width} - 2 || ny > int64_t{height} - 2)
                            continue;
                        const float* n = &first[(static_cast<size_t>(ny) * width + static_cast<size_t>(nx)) * 4];
                        if (!(n[3] > kVisible) && n[3] != -1.0f)
                            continue;
                        sum[0] += n[0];
                        sum[1] += n[1];
                        sum[2] += n[2];
                        ++lenders;
                    }
                // Out of reach for now: it keeps alpha 0 and its old colour, and a later pass
                // tries it again.
                if (lenders == 0)
                    continue;
                float* out = &second[(size_t{y} * width + x) * 4];
                out[0] = sum[0] / static_cast<float>(lenders);
                out[1] = sum[1] / static_cast<float>(lenders);
                out[2] = sum[2] / static_cast<float>(lenders);
                out[3] = -1.0f;
            }
        first = second;
    }
    std::vector<uint8_t> result(count * 4);
    // The clamp turns the mark -1 back into 0, so a filled texel is as transparent as before and
    // only its colour has changed.
    for (size_t i = 0; i < count * 4; ++i)
        result[i] = ToolByte(std::clamp(first[i], 0.0f, 1.0f) * 255.0f);
    StoreToolLevelBytes(level, result);
    work.p->UnlockRect(0);
    return D3DXSaveTextureToFile(ToolPath(target), D3DXIFF_TGA, work.p, nullptr) == D3D_OK;
}
