/*
 * Does the arithmetic and storage of the weather records and runs the force grid and the baked
 * curve tables. Fog, ambient occlusion and force-grid parameters share one scheme: their floats go
 * through the Refs walkers, and whatever is not a plain float (the gradient, the int, the flag) is
 * handled beside them in the same method. Zero followed by AddWeighted calls builds a weighted
 * sum, while Lerp moves a record towards another. Each Serialize works in both directions and
 * takes its layout from the archive's version. The grid keeps its forces in memory and copies them
 * to its texture on Upload.
 */
#include "render/environment/WeatherRecords.h"

#include "foundation/C2Archive.h"
#include "foundation/C2RandomGenerator.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/effects/CPSNode.h"
#include "render/environment/WeatherRecordOps.h"
#include "render/environment/WeatherVersions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace
{
using WV = S2WeatherVersions;

// A unit value as a byte: times 255, clamped to 0..255 (a NaN gives 0), truncated.
uint8_t WeatherUnitToByte(float value)
{
    const float scaled = value * 255.0f;
    // The test is negated so that a NaN, which fails every ordered comparison, returns here
    // instead of reaching the cast. An input of 0.5 scales to 127.5 and comes back as 127.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<uint8_t>(scaled);
}

uint8_t ColorByte(uint32_t sample, int byte)
{
    return static_cast<uint8_t>((sample >> (8 * byte)) & 0xFFu);
}

// Clears the chosen byte, then sets it, and leaves the other three alone: 0x11223344 with byte 1
// set to 0xFF becomes 0x1122FF44. The byte index must be 0 to 3, since a shift of 32 or more is
// undefined.
uint32_t WithColorByte(uint32_t sample, int byte, uint8_t value)
{
    const uint32_t shift = static_cast<uint32_t>(8 * byte);
    return (sample & ~(0xFFu << shift)) | (static_cast<uint32_t>(value) << shift);
}

D3DXVECTOR3 ColorOfSample(uint32_t sample)
{
    return D3DXVECTOR3(ColorByte(sample, 0) / 255.0f, ColorByte(sample, 1) / 255.0f, ColorByte(sample, 2) / 255.0f);
}

// A table only written by older files: stored as an empty table, read and dropped.
template <class Table> bool SkipWeatherTable(C2Archive& archive)
{
    // The table goes through its own Serialize even though the result is dropped, so that the
    // archive moves past the stored samples and the next field is read from the right place.
    Table table(0);
    if (archive.IsStoring())
        table.count = 0;
    return table.Serialize(archive);
}
} // namespace

// ---- S2FogParams ----

S2FogParams::S2FogParams(const S2FogParams& other) : Gradient(other.Gradient)
{
    // Both lists come from the same Refs, so index i means the same field in each. A float added
    // to the struct but not to Refs would be missed here and in Equals, Lerp, Zero and
    // AddWeighted.
    auto mine = Refs(*this);
    const auto theirs = Refs(other);
    for (size_t i = 0; i < mine.size(); ++i)
        *mine[i] = *theirs[i];
}

S2FogParams& S2FogParams::operator=(const S2FogParams& other)
{
    if (this == &other)
        return *this;
    auto mine = Refs(*this);
    const auto theirs = Refs(other);
    for (size_t i = 0; i < mine.size(); ++i)
        *mine[i] = *theirs[i];
    AssignWeatherTable(Gradient, other.Gradient);
    return *this;
}

// The curves take no part, so two records that differ only in editing data compare equal.
bool S2FogParams::Equals(const S2FogParams& other) const
{
    return RecordFloatsEqual(*this, other) && Gradient.Equals(other.Gradient);
}

void S2FogParams::Lerp(const S2FogParams& other, float t)
{
    LerpRecordFloats(*this, other, t);
    Gradient.Lerp(other.Gradient, t);
}

void S2FogParams::Zero()
{
    ZeroRecordFloats(*this);
    Gradient.Clear();
}

// The weights are not normalised here, so an average needs weights that sum to 1. From Zero,
// FarDistance 10000 at 0.25 and 20000 at 0.75 add up to 17500.
void S2FogParams::AddWeighted(const S2FogParams& other, float w)
{
    AddRecordFloats(*this, other, w);
    Gradient.AddScaled(other.Gradient, w);
}

// The order of the calls and the version tests are the file format, shared by storing and loading,
// so moving one shifts everything read after it. Once ok is false the remaining tables are
// skipped, but the plain floats still go through and the method returns false at the end. A failed
// load can therefore leave the record partly changed.
bool S2FogParams::Serialize(C2Archive& archive)
{
    const uint32_t v = archive.GetVersion();
    const bool store = archive.IsStoring();
    const bool editor = g_bEditorData;
    bool ok = true;

    // Below kVersionFogColors the file has a colour table in place of the two colours. Its samples
    // wait here until the reading is done, when the first and last become NearColor and FarColor.
    S2ColorTable legacyColors(0);
    if (v < WV::kVersionFogColors)
        ok = ok && (store ? SkipWeatherTable<S2ColorTable>(archive) : legacyColors.Serialize(archive));
    if (v < WV::kVersionFogVector4Gradient)
        ok = ok && Gradient.Serialize(archive);
    else if (v < WV::kVersionFogOwnGradient)
    {
        S2Vector4Table vectors(0);
        if (store)
        {
            vectors.Resize(Gradient.count);
            for (uint32_t i = 0; i < Gradient.count; ++i)
            {
                // Byte 2 goes to x, byte 1 to y, byte 0 to z and byte 3 to w, and the loading
                // branch below reverses this. A sample of 0xFF804020 is stored as (128, 64, 32,
                // 255) / 255.
                const uint32_t s = Gradient.samples[i];
                vectors.samples[i] = D3DXVECTOR4(ColorByte(s, 2) / 255.0f, ColorByte(s, 1) / 255.0f,
                                                 ColorByte(s, 0) / 255.0f, ColorByte(s, 3) / 255.0f);
            }
            vectors.count = Gradient.count;
        }
        ok = ok && vectors.Serialize(archive);
        // The conversion waits for a successful read, so a refused vector table leaves the present
        // gradient in place.
        if (ok && !store)
        {
            S2ColorTable converted(vectors.count);
            converted.count = vectors.count;
            for (uint32_t i = 0; i < vectors.count; ++i)
            {
                const D3DXVECTOR4& c = vectors.samples[i];
                converted.samples[i] = static_cast<uint32_t>(WeatherUnitToByte(c.z)) |
                                       static_cast<uint32_t>(WeatherUnitToByte(c.y)) << 8 |
                                       static_cast<uint32_t>(WeatherUnitToByte(c.x)) << 16 |
                                       static_cast<uint32_t>(WeatherUnitToByte(c.w)) << 24;
            }
            Gradient = S2ColorTable(converted);
        }
    }
    else
        ok = ok && Gradient.Serialize(archive);
    // The curve is in the stream only while g_bEditorData is set, and nothing here records that in
    // the archive. Loading needs the same setting as storing, or the fields after it are misread.
    if (v >= WV::kVersionFogCurve && editor)
        ok = ok && Curves[3].Serialize(archive);

    // The alpha bytes of the gradient: a float table in older files, a byte table later.
    S2ByteTable alpha(0);
    if (v >= WV::kVersionFogCurve && v < WV::kVersionFogOwnGradient)
    {
        S2FloatTable floats(0);
        if (store)
        {
            // Older forms keep the gradient's alpha bytes as floats.
            floats.Resize(Gradient.count);
            floats.count = Gradient.count;
            for (uint32_t i = 0; i < Gradient.count; ++i)
                floats.samples[i] = ColorByte(Gradient.samples[i], 3) / 255.0f;
        }
        ok = ok && floats.Serialize(archive);
        alpha = S2ByteTable(floats.count);
        alpha.count = floats.count;
        for (uint32_t i = 0; i < floats.count; ++i)
            alpha.samples[i] = WeatherUnitToByte(floats.samples[i]);
    }
    else if (v >= WV::kVersionFogOwnGradient)
    {
        if (store)
        {
            S2ByteTable written; // two zero samples
            ok = ok && written.Serialize(archive);
        }
        else
            ok = ok && alpha.Serialize(archive);
    }
    if (v >= WV::kVersionFogLegacyExtras && v < WV::kVersionFogNoDroppedCurve && editor)
    {
        CAnimCurve dropped;
        ok = ok && dropped.Serialize(archive);
    }
    if (v >= WV::kVersionFogLegacyExtras && v < WV::kVersionFogVector4Gradient)
        ok = ok && SkipWeatherTable<S2FloatTable>(archive);

    SerializeWeatherFloat(archive, BottomHeight);
    SerializeWeatherFloat(archive, TangentOut);
    SerializeWeatherFloat(archive, TangentIn);
    SerializeWeatherFloat(archive, TopHeight);
    SerializeWeatherFloat(archive, FarDistance);
    if (v >= WV::kVersionFogColors)
    {
        SerializeWeatherVector3(archive, NearColor);
        SerializeWeatherVector3(archive, FarColor);
    }
    if (v == WV::kVersionFogDroppedFloat)
        SkipWeatherFloat(archive);
    // Storing must leave the record untouched, and a failed load has nothing reliable to convert,
    // so both stop before the fix-ups below.
    if (store || !ok || archive.HasOverrun())
        return ok && !archive.HasOverrun();

    if (v < WV::kVersionFogColors)
    {
        // A table with one sample gives both colours the same value, and an empty one gives black.
        const uint32_t n = legacyColors.count;
        NearColor = n ? ColorOfSample(legacyColors.samples[0]) : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        FarColor = n ? ColorOfSample(legacyColors.samples[n - 1]) : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    }
    if (v >= WV::kVersionFogLegacyExtras && v < WV::kVersionFogNoDroppedCurve)
    {
        // The two tables carry their own counts, so only the samples present in both are merged;
        // gradient samples past that keep the alpha they were loaded with.
        const uint32_t n = std::min(alpha.count, Gradient.count);
        for (uint32_t i = 0; i < n; ++i)
            Gradient.samples[i] = WithColorByte(Gradient.samples[i], 3, alpha.samples[i]);
    }
    // Written as a negated test so that a NaN tangent is replaced as well. A stored 0.05 becomes
    // 1, while 0.1 is kept.
    if (!(TangentOut >= kMinTangent))
        TangentOut = 1.0f;
    if (!(TangentIn >= kMinTangent))
        TangentIn = 1.0f;
    // Has to come after the legacy colour step, because colours taken from the old table are
    // swapped too when the version is below both limits.
    if (v < WV::kVersionFogColorsInOrder)
        std::swap(NearColor, FarColor);
    if (v < WV::kVersionFogTangentsKept)
        TangentOut = TangentIn = 1.0f;
    return true;
}

// ---- S2SSAOParams ----

bool S2SSAOParams::Equals(const S2SSAOParams& other) const
{
    return RecordFloatsEqual(*this, other);
}

void S2SSAOParams::Lerp(const S2SSAOParams& other, float t)
{
    LerpRecordFloats(*this, other, t);
}

void S2SSAOParams::Zero()
{
    ZeroRecordFloats(*this);
}

void S2SSAOParams::AddWeighted(const S2SSAOParams& other, float w)
{
    AddRecordFloats(*this, other, w);
}

// Loading a version below kVersionSSAOThreeValues sets only Intensity; the other two keep whatever
// the record held before.
void S2SSAOParams::Serialize(C2Archive& archive)
{
    const uint32_t v = archive.GetVersion();
    SerializeWeatherFloat(archive, Intensity);
    if (v >= WV::kVersionSSAOThreeValues)
    {
        SerializeWeatherFloat(archive, SecondValue);
        SerializeWeatherFloat(archive, ThirdValue);
    }
    // Applied on loading only, once all three values are read: stored values of 1, 40 and 100
    // become 0.8, 65 and 350.
    if (!archive.IsStoring() && v >= WV::kVersionSSAOThreeValues && v <= WV::kVersionSSAOScaledLast)
    {
        // Files of these versions kept the values on another scale.
        Intensity *= 0.8f;
        SecondValue *= 1.625f;
        ThirdValue *= 3.5f;
    }
}

// ---- S2ForceGridParams ----

bool S2ForceGridParams::Equals(const S2ForceGridParams& other) const
{
    return RecordFloatsEqual(*this, other) && nCount == other.nCount && bFlag == other.bFlag;
}

namespace
{
// A float made an int32 by truncation, with out-of-range values held at the limits (NaN gives 0).
int32_t TruncateToInt(double value)
{
    // NaN has to be caught first, since it fails both limit tests and casting it, or a value
    // outside the int range, is undefined.
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
} // namespace

void S2ForceGridParams::Lerp(const S2ForceGridParams& other, float t)
{
    LerpRecordFloats(*this, other, t);
    const float count = static_cast<float>(nCount);
    // Truncation goes towards zero: from 100 towards 51 at t = 0.5 the blend is 75.5 and nCount
    // becomes 75.
    nCount = TruncateToInt(count + (static_cast<float>(other.nCount) - count) * t);
    if (t >= 0.5f)
        bFlag = other.bFlag;
}

void S2ForceGridParams::Zero()
{
    ZeroRecordFloats(*this);
    nCount = 0;
    bFlag = false;
}

void S2ForceGridParams::AddWeighted(const S2ForceGridParams& other, float w)
{
    AddRecordFloats(*this, other, w);
    // Each contribution is truncated before it is added, so fractions are lost per call: adding a
    // count of 3 at weight 0.5 twice from zero gives 1 + 1 = 2, not 3. The sum is made in double
    // so that it cannot overflow before TruncateToInt holds it at the limits.
    nCount = TruncateToInt(static_cast<double>(nCount) + TruncateToInt(static_cast<float>(other.nCount) * w));
    bFlag = false;
}

// The stored order differs from Refs: nCount sits between afFactors and afShape, and bFlag between
// afShape and afTail. That is why the fields are written out one by one.
void S2ForceGridParams::Serialize(C2Archive& archive)
{
    const uint32_t v = archive.GetVersion();
    if (v > WV::kVersionForceGridOldFormLast)
    {
        SerializeWeatherVector3(archive, Direction);
        for (float& value : afFactors)
            SerializeWeatherFloat(archive, value);
        SerializeWeatherInt(archive, nCount);
        for (float& value : afShape)
            SerializeWeatherFloat(archive, value);
        SerializeWeatherBool(archive, bFlag);
        for (float& value : afTail)
            SerializeWeatherFloat(archive, value);
        if (v >= WV::kVersionForceGridLastFloat)
            SerializeWeatherFloat(archive, fLast);
        return;
    }
    // The older form is dropped: 12 raw bytes twice, two floats and, later, a vector.
    uint8_t raw[12] = {};
    // Loading the older form changes no field of the record. Storing it writes zeros of the same
    // layout, so whatever follows in the archive stays aligned.
    for (int pass = 0; pass < 2; ++pass)
    {
        if (archive.IsStoring())
            archive.Write(raw, sizeof raw);
        else
            archive.Read(raw, sizeof raw);
    }
    SkipWeatherFloat(archive);
    SkipWeatherFloat(archive);
    if (v >= WV::kVersionForceGridOldVector)
    {
        D3DXVECTOR3 dropped(0.0f, 0.0f, 0.0f);
        SerializeWeatherVector3(archive, dropped);
    }
}

// ---- S2ForceGrid ----

// D3DXVECTOR4 is trivially copyable and destructible, so the zeroed block
// holds count cells of (0, 0, 0, 0) without a constructor running.
static_assert(std::is_trivially_copyable_v<D3DXVECTOR4> && std::is_trivially_destructible_v<D3DXVECTOR4>);

void S2ForceCells::Assign(size_t count)
{
    // The old block is freed and the count cleared before the new allocation, so a throw leaves a
    // valid empty array and the two blocks never exist together.
    m_cells.reset();
    m_count = 0;
    if (count == 0)
        return;
    auto* cells = static_cast<D3DXVECTOR4*>(std::calloc(count, sizeof(D3DXVECTOR4)));
    if (cells == nullptr)
        throw std::bad_alloc();
    m_cells.reset(cells);
    m_count = count;
}

S2ForceGrid::S2ForceGrid()
{
    Create();
}

S2ForceGrid::~S2ForceGrid()
{
    delete pTexture;
}

CGFXTextureBase* S2ForceGrid::GetTexture() const
{
    return pTexture;
}

// Can be called again: the cells are replaced by zeroed ones and the old texture is deleted first.
// bCreated is set even when no texture was made, since sampling needs only the arrays.
void S2ForceGrid::Create()
{
    const size_t cells = static_cast<size_t>(nSize) * static_cast<size_t>(nSize);
    Forces.Assign(cells);
    Second.Assign(cells);
    delete pTexture;
    pTexture = nullptr;
    if (CDevice* device = GetDevice())
    {
        SGFXTextureDesc desc;
        desc.Width = static_cast<uint32_t>(nSize);
        desc.Height = static_cast<uint32_t>(nSize);
        desc.MipLevels = 1;
        desc.Format = platform::D3DFMT_A32B32G32R32F;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        desc.Usage = GFXUSAGE_DYNAMIC;
        SGFXSubresourceData data;
        data.pData = Forces.data();
        // The format holds four 32-bit floats per texel, the same as one cell, so the array serves
        // as pixel data directly. At the default size a row is 128 x 16 = 2048 bytes.
        data.RowPitch = static_cast<uint32_t>(nSize) * sizeof(D3DXVECTOR4);
        // A failed creation leaves no texture (the device deletes it).
        if (device->CreateTexture2D(&desc, &data, &pTexture) < 0)
            pTexture = nullptr;
    }
    bCreated = true;
}

// Puts the factors back to 1 and clears both arrays without reallocating; nSize and fStrength are
// left as they are.
void S2ForceGrid::Reset()
{
    std::fill(std::begin(afFactors), std::end(afFactors), 1.0f);
    std::fill(Forces.begin(), Forces.end(), D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f));
    std::fill(Second.begin(), Second.end(), D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f));
    if (bCreated)
        Upload();
}

void S2ForceGrid::Upload()
{
    if (pTexture == nullptr)
        return;
    // A discarding lock does not keep the old contents, so the whole grid has to be written each
    // time, not just the changed cells.
    void* bits = nullptr;
    int32_t pitch = 0;
    if (pTexture->LockLevel(0, static_cast<int32_t>(platform::D3DLOCK_DISCARD), &bits, &pitch) != platform::D3D_OK ||
        bits == nullptr)
        return;
    const size_t row = static_cast<size_t>(nSize) * sizeof(D3DXVECTOR4);
    // A pitch the lock does not give (or gives too small) means packed rows.
    const size_t stride = pitch > 0 && static_cast<size_t>(pitch) >= row ? static_cast<size_t>(pitch) : row;
    auto* out = static_cast<uint8_t*>(bits);
    // Rows are copied one at a time because the locked memory may be padded: with a pitch of 2304,
    // row 1 starts at byte 2304 although its data is 2048 bytes long.
    for (int32_t j = 0; j < nSize; ++j)
        std::memcpy(out + static_cast<size_t>(j) * stride, Forces.data() + static_cast<size_t>(j) * nSize, row);
    pTexture->UnlockLevel(0);
}

void S2ForceGrid::Update(float, const S2ForceGridParams&)
{
}

// Maps 0..1 to 0..nSize - 1 by truncation and holds anything outside, NaN included, within the
// grid. With 128 cells 0.5 gives 63.5, so cell 63.
int32_t S2ForceGrid::CellIndex(float u) const
{
    const float scaled = static_cast<float>(nSize - 1) * u;
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= static_cast<float>(nSize - 1))
        return nSize - 1;
    return static_cast<int32_t>(scaled);
}

bool S2ForceGrid::IsBorder(int32_t i, int32_t j) const
{
    return i <= 0 || j <= 0 || i >= nSize - 1 || j >= nSize - 1;
}

D3DXVECTOR4 S2ForceGrid::SampleAt(float x, float y) const
{
    const D3DXVECTOR4 zero(0.0f, 0.0f, 0.0f, 0.0f);
    if (!bCreated || fStrength == 0.0f)
        return zero;
    // Coordinates from -10000 to 10000 become 0..1 and are then squeezed into 0.2..0.8, which
    // leaves a margin of cells around that area. An x of 0 gives u = 0.5.
    const float u = (x + 10000.0f) * 0.00005f * 0.6f + 0.2f;
    const float v = (y + 10000.0f) * 0.00005f * 0.6f + 0.2f;
    const int32_t i = CellIndex(u);
    const int32_t j = CellIndex(v);
    if (IsBorder(i, j))
        return zero;
    return Forces[static_cast<size_t>(i + j * nSize)] * fStrength;
}

// The distance is counted in cells to the nearest edge. On a 128 grid, cell (5, 60) has index 5 +
// 60 * 128 = 7685 and distance 5.
int32_t S2ForceGrid::GetCell(float u, float v, float& borderDistance) const
{
    const int32_t i = CellIndex(u);
    const int32_t j = CellIndex(v);
    borderDistance = static_cast<float>(std::min({i, j, nSize - 1 - i, nSize - 1 - j}));
    return i + j * nSize;
}

void S2ForceGrid::GetScaledFactors(float out[4]) const
{
    for (int k = 0; k < 4; ++k)
        out[k] = afFactors[k] * 0.4f;
}

// Blends the four cells around the position. Unlike SampleAt it takes normalised coordinates and
// does not multiply by fStrength.
D3DXVECTOR4 S2ForceGrid::SampleBilinear(float u, float v) const
{
    const D3DXVECTOR4 zero(0.0f, 0.0f, 0.0f, 0.0f);
    if (!bCreated)
        return zero;
    const int32_t i = CellIndex(u);
    const int32_t j = CellIndex(v);
    // Testing the far corner as well keeps i + 1 and j + 1 inside the grid, so none of the four
    // reads below can run past the array.
    if (IsBorder(i, j) || IsBorder(i + 1, j + 1))
        return zero;
    const float fx = static_cast<float>(nSize - 1) * u - static_cast<float>(i);
    const float fy = static_cast<float>(nSize - 1) * v - static_cast<float>(j);
    auto at = [&](int32_t a, int32_t b) { return Forces[static_cast<size_t>(a + b * nSize)]; };
    const D3DXVECTOR4 top = at(i, j) * (1.0f - fx) + at(i + 1, j) * fx;
    const D3DXVECTOR4 bottom = at(i, j + 1) * (1.0f - fx) + at(i + 1, j + 1) * fx;
    return top * (1.0f - fy) + bottom * fy;
}

void S2ForceGrid::AddDisturbance(float u, float v, int32_t minHalfWidth, int32_t maxHalfWidth, int32_t halfLength,
                                 float shapeA, float shapeB, const D3DXVECTOR4& direction, float strength)
{
    // nSize is public, so the array is checked against it before it is used for indexing.
    if (!bCreated || Forces.size() != static_cast<size_t>(nSize) * static_cast<size_t>(nSize))
        return;
    // Widths come from effect data: a rectangle wider than the grid touches nothing more.
    const int64_t spread = static_cast<int64_t>(maxHalfWidth) - minHalfWidth;
    int64_t extra = 0;
    // The minimum width is used as it stands when the range is empty or when there is no core or
    // generator to draw from. A range of 4 to 10 gives half-widths of 4 to 9.
    if (spread > 0)
    {
        CRenderCore* core = CRenderCore::PeekInstance();
        C2RandomGenerator* random = core ? core->GetRandomGenerator() : nullptr;
        extra = random ? random->RandInt(RG_GFX, static_cast<int32_t>(std::min<int64_t>(spread, INT32_MAX))) : 0;
    }
    // Clamping bounds the loops whatever the input; a negative size becomes 0, which still touches
    // the centre column or row.
    const int64_t halfWidth = std::clamp<int64_t>(minHalfWidth + extra, 0, nSize);
    const int64_t halfLen = std::clamp<int64_t>(halfLength, 0, nSize);
    const int32_t ci = CellIndex(u);
    const int32_t cj = CellIndex(v);
    constexpr float kHalfPi = 1.5707963f;
    constexpr float kPi = 3.14159265f;
    for (int64_t dj = -halfLen; dj <= halfLen; ++dj)
    {
        const int64_t j = cj + dj;
        if (j <= 0 || j >= nSize - 1)
            continue;
        // The + 1 avoids a division by zero and keeps some weight on the last row: with halfLen 3
        // the weights from the centre out are 1, 0.75, 0.5 and 0.25.
        const float along = 1.0f - static_cast<float>(dj < 0 ? -dj : dj) / static_cast<float>(halfLen + 1);
        for (int64_t di = -halfWidth; di <= halfWidth; ++di)
        {
            const int64_t i = ci + di;
            if (i <= 0 || i >= nSize - 1)
                continue;
            const float a = static_cast<float>(di < 0 ? -di : di) / static_cast<float>(halfWidth + 1);
            const float across = std::sin((1.0f - a) * kHalfPi) + shapeA * std::cos(a * kPi * shapeB);
            D3DXVECTOR4& cell = Forces[static_cast<size_t>(i + j * nSize)];
            const int64_t border = std::min<int64_t>({i, j, nSize - 1 - i, nSize - 1 - j});
            // The damping covers the force already in the cell as well as the new push, so
            // repeated calls wear down cells near the edge. Three cells in, 0.3 of the sum
            // remains; from ten cells on, all of it.
            cell = (cell + direction * (across * along * strength)) * std::min(static_cast<float>(border) * 0.1f, 1.0f);
        }
    }
}

// ---- S2WeatherCurveTables ----

void S2WeatherCurveTables::Bake()
{
    // The byte changes below must follow this bake, which fills the pixels, and must precede the
    // uploads at the end.
    Curves[0].BakeToGreyPixels(Colors, 0);
    for (uint32_t i = 0; i < Colors.count; ++i)
        Colors.samples[i] = WithColorByte(Colors.samples[i], 1, 255);
    // Samples 7 and 8 are the middle pair of the default 16; the count test covers a shorter
    // table.
    for (uint32_t i : {7u, 8u})
        if (i < Colors.count)
            Colors.samples[i] = WithColorByte(Colors.samples[i], 2, 127);
    BakeCurvesInterleaved(Vectors, &Curves[1], &Curves[2], nullptr, nullptr);
    ColorRing.UploadColorTable(Colors);
    VectorRing.UploadVector4Table(Vectors);
}

// Only the curves are stored. The tables are derived from them, so a successful load bakes and
// uploads again, while a short read leaves the old tables in place. Older versions hold just the
// first curve, and the other two keep their present contents.
bool S2WeatherCurveTables::Serialize(C2Archive& archive)
{
    bool ok = Curves[0].Serialize(archive);
    if (archive.GetVersion() >= WV::kVersionCurveTablesThreeCurves)
        ok = ok && Curves[1].Serialize(archive) && Curves[2].Serialize(archive);
    ok = ok && !archive.HasOverrun();
    if (ok && !archive.IsStoring())
        Bake();
    return ok;
}

// ---- SLightTexture ----

void SLightTexture::Load()
{
    // Without a loader pTexture stays as it was.
    if (C2TextureLoader* loader = C2TextureLoader::PeekInstance())
        loader->LoadTexture(Name, &pTexture, true);
}

bool SLightTexture::Serialize(C2Archive& archive)
{
    archive.SerializeString(Name);
    // The archive helper takes a signed int, so the id passes through one; an id of 0xFFFFFFFF
    // travels as -1 and comes back unchanged.
    int32_t id = static_cast<int32_t>(Id);
    SerializeWeatherInt(archive, id);
    Id = static_cast<uint32_t>(id);
    return !archive.HasOverrun();
}
