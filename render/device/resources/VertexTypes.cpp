/*
 * Holds the declaration, name and strides of each vertex type, and converts old full-float vertex
 * data to the packed form. The table is built once, on the first call of Tables, and is constant
 * afterwards, so the element and name pointers handed out stay valid until the program ends. A
 * vertex instance type is an index into kLayouts, which leads to a vertex type and from there to
 * its table entry. ConvertVertexData follows that path, then walks the stream-0 elements, using
 * UnpackedBytes for the old sizes and the packing functions for the new values.
 */
#include "render/device/resources/VertexTypes.h"

#include "platform/D3DXMath.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace platform;

namespace
{
constexpr uint8_t F1 = D3DDECLTYPE_FLOAT1, F2 = D3DDECLTYPE_FLOAT2, F3 = D3DDECLTYPE_FLOAT3, F4 = D3DDECLTYPE_FLOAT4,
                  COLOR = D3DDECLTYPE_D3DCOLOR, UB4 = D3DDECLTYPE_UBYTE4, H2 = D3DDECLTYPE_FLOAT16_2;
constexpr uint8_t POS = D3DDECLUSAGE_POSITION, WEIGHT = D3DDECLUSAGE_BLENDWEIGHT, INDICES = D3DDECLUSAGE_BLENDINDICES,
                  NORMAL = D3DDECLUSAGE_NORMAL, TEX = D3DDECLUSAGE_TEXCOORD, TANGENT = D3DDECLUSAGE_TANGENT,
                  BINORMAL = D3DDECLUSAGE_BINORMAL;

// One element without its stream number, which Set adds; the same list can therefore serve several
// types.
struct SElem
{
    uint16_t offset;
    uint8_t type;
    uint8_t usage;
    uint8_t index;
};
using Elems = std::vector<SElem>;

// The stride covers stream 0 only, even when the elements also describe stream 1. The unpacked
// stride is the size of the same vertex in the full-float form.
struct STypeDef
{
    const char16_t* name;
    std::vector<D3DVERTEXELEMENT9> elements; // with the end marker
    uint32_t stride;
    uint32_t unpacked; // 0: none
};

// Takes the first list by value, so the shared base list it extends is not changed.
Elems Cat(Elems a, const Elems& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Four float4 rows of an instance record at texture coordinates first..first+3.
Elems Rows(uint8_t first)
{
    // The rows are 16 bytes apart, making 64 bytes per instance. The casts are needed because the
    // sum is an int, which braces do not narrow to a byte.
    return {{0, F4, TEX, first}, {16, F4, TEX, static_cast<uint8_t>(first + 1)},
            {32, F4, TEX, static_cast<uint8_t>(first + 2)}, {48, F4, TEX, static_cast<uint8_t>(first + 3)}};
}

struct STables
{
    STypeDef types[VITX_COUNT];

    // Appends to the type's elements, so it may run only once per type; a second call would put
    // elements behind the end marker.
    void Set(int32_t type, const char16_t* name, const Elems& stream0, const Elems& stream1, uint32_t stride,
             uint32_t unpacked)
    {
        STypeDef& def = types[type];
        def.name = name;
        for (const SElem& e : stream0)
            def.elements.push_back({0, e.offset, e.type, D3DDECLMETHOD_DEFAULT, e.usage, e.index});
        for (const SElem& e : stream1)
            def.elements.push_back({1, e.offset, e.type, D3DDECLMETHOD_DEFAULT, e.usage, e.index});
        def.elements.push_back(D3DDECL_END);
        def.stride = stride;
        def.unpacked = unpacked;
    }

    STables()
    {
        // The number in a list's name is the first type that uses it: t12 serves types 12, 13 and
        // 14.
        const Elems p2t1 = {{0, F2, POS, 0}, {8, F2, TEX, 0}};
        const Elems p3 = {{0, F3, POS, 0}};
        const Elems p3n = {{0, F3, POS, 0}, {12, F3, NORMAL, 0}};
        const Elems t6 = {{0, F3, POS, 0}, {12, COLOR, NORMAL, 0}, {16, H2, TEX, 0}};
        const Elems t8 = Cat(t6, {{20, H2, TEX, 1}});
        const Elems t10 = Cat(t6, {{20, COLOR, BINORMAL, 0}, {24, COLOR, TANGENT, 0}});
        const Elems t12 = Cat(t10, {{28, H2, TEX, 1}});
        const Elems t15 = Cat(t6, {{20, H2, TEX, 1}});
        const Elems t17 = Cat(t15, {{24, H2, TEX, 2}});
        const Elems t18 = Cat(t15, {{24, COLOR, BINORMAL, 0}, {28, COLOR, TANGENT, 0}});
        const Elems t20 = Cat(t18, {{32, H2, TEX, 2}});
        // Base of the types with weights and indices. The W1, W2 and W3 types share it, because
        // packed weights take four bytes whatever their number; only their unpacked strides
        // differ.
        const Elems s = {{0, F3, POS, 0}, {12, COLOR, WEIGHT, 0}, {16, UB4, INDICES, 0}, {20, COLOR, NORMAL, 0},
                         {24, H2, TEX, 0}};
        const Elems t24 = Cat(s, {{28, COLOR, BINORMAL, 0}, {32, COLOR, TANGENT, 0}});
        const Elems t26 = Cat(s, {{28, H2, TEX, 1}, {32, COLOR, BINORMAL, 0}, {36, COLOR, TANGENT, 0}});
        // The instance rows must start behind the texture coordinate indices that stream 0 uses,
        // as a usage and index pair may occur only once in a declaration. Type 7 uses index 0 and
        // takes m1; type 9 uses 0 and 1 and takes m2.
        const Elems m0 = Rows(0), m1 = Rows(1), m2 = Rows(2);
        const Elems fog = {{0, F3, TEX, 0}, {12, F1, TEX, 1}, {16, F1, TEX, 2}};
        const Elems clouds = {{0, F3, TEX, 0}, {12, F2, TEX, 1}, {20, F2, TEX, 2},
                              {28, F1, TEX, 3}, {32, F1, TEX, 4}, {36, F1, TEX, 5}};

        Set(0, u"VITX_P2_T1", p2t1, {}, 16, 0);
        Set(1, u"VITX_P2_C", {{0, F2, POS, 0}, {8, F4, TEX, 0}}, {}, 24, 0);
        Set(2, u"VITX_P3", p3, {}, 12, 0);
        Set(3, u"VITX_P3_INST", p3, m0, 12, 0);
        Set(4, u"VITX_P3_N", p3n, {}, 24, 0);
        Set(5, u"VITX_P3_N_INST", p3n, m0, 24, 0);
        // Both strides follow from the elements. In type 6 the packed form is 12 + 4 + 4 = 20
        // bytes; unpacked, the normal takes 12 and the texture coordinate 8, giving 12 + 12 + 8 =
        // 32.
        Set(6, u"VITX_P3_N_T1", t6, {}, 20, 32);
        Set(7, u"VITX_P3_N_T1_INST", t6, m1, 20, 32);
        Set(8, u"VITX_P3_N_T1_ATLAS", t8, {}, 24, 40);
        Set(9, u"VITX_P3_N_T1_ATLAS_INST", t8, m2, 24, 40);
        Set(10, u"VITX_P3_N_T1_BI_TA", t10, {}, 28, 56);
        Set(11, u"VITX_P3_N_T1_BI_TA_INST", t10, m1, 28, 56);
        Set(12, u"VITX_P3_N_T1_BI_TA_ATLAS", t12, {}, 32, 64);
        Set(13, u"VITX_P3_N_T1_BI_TA_ATLAS_INST", t12, m2, 32, 64);
        // Shares name and elements with type 12, but gives its packed stride as the unpacked one.
        // The full-float sizes add up to 64, more than 32, so ConvertVertexData refuses this type.
        // Type 21 is refused likewise, with 72 against 36.
        Set(14, u"VITX_P3_N_T1_BI_TA_ATLAS", t12, {}, 32, 32);
        Set(15, u"VITX_P3_N_T2", t15, {}, 24, 40);
        Set(16, u"VITX_P3_N_T2_INST", t15, m2, 24, 40);
        Set(17, u"VITX_P3_N_T2_ATLAS", t17, {}, 28, 48);
        Set(18, u"VITX_P3_N_T2_BI_TA", t18, {}, 32, 64);
        Set(19, u"VITX_P3_N_T2_BI_TA_INST", t18, m2, 32, 64);
        Set(20, u"VITX_P3_N_T2_BI_TA_ATLAS", t20, {}, 36, 72);
        Set(21, u"VITX_P3_N_T2_BI_TA_ATLAS", t20, {}, 36, 36);
        Set(22, u"VITX_P3_W1_I_N_T1", s, {}, 28, 40);
        Set(23, u"VITX_P3_W1_I_N_T1_INST", s, m1, 28, 40);
        Set(24, u"VITX_P3_W1_I_N_T1_BI_TA", t24, {}, 36, 64);
        Set(25, u"VITX_P3_W1_I_N_T1_BI_TA_INST", t24, m1, 36, 64);
        // Without an unpacked stride the type cannot be converted, and GetVertexTypeDesc leaves
        // the caller's unpacked value unchanged.
        Set(26, u"VITX_P3_W1_I_N_T1_BI_TA_ATLAS", t26, {}, 40, 0);
        Set(27, u"VITX_P3_W2_I_N_T1", s, {}, 28, 44);
        Set(28, u"VITX_P3_W2_I_N_T1_INST", s, m1, 28, 44);
        Set(29, u"VITX_P3_W2_I_N_T1_BI_TA", t24, {}, 36, 68);
        Set(30, u"VITX_P3_W2_I_N_T1_BI_TA_INST", t24, m1, 36, 68);
        Set(31, u"VITX_P3_W2_I_N_T1_BI_TA_ATLAS", t26, {}, 40, 0);
        Set(32, u"VITX_P3_W3_I_N_T1", s, {}, 28, 48);
        Set(33, u"VITX_P3_W3_I_N_T1_INST", s, m1, 28, 48);
        Set(34, u"VITX_P3_W3_I_N_T1_BI_TA", t24, {}, 36, 72);
        Set(35, u"VITX_P3_W3_I_N_T1_BI_TA_INST", t24, m1, 36, 72);
        Set(36, u"VITX_P3_W3_I_N_T1_BI_TA_ATLAS", t26, {}, 40, 0);
        // From here to type 50, the types with a second list read it from stream 1; its record
        // size is not part of the table.
        Set(37, u"VITX_P3_BBFOG", p3, fog, 12, 0);
        Set(38, u"VITX_P3_RAIN", p3, {{0, F3, TEX, 0}, {12, F3, TEX, 1}, {24, F1, TEX, 2}}, 12, 0);
        Set(39, u"VITX_P3_CLOUDS", p3, clouds, 12, 0);
        Set(40, u"VITX_P3_BBMIST", p3, Cat(clouds, {{40, F1, TEX, 6}}), 12, 0);
        Set(41, u"VITX_P3_LIGHTNING", p3, fog, 12, 0);
        Set(42, u"VITX_P3_C", {{0, F3, POS, 0}, {12, F4, TEX, 0}}, {}, 28, 0);
        Set(43, u"VITX_P3_BBPARTICLE", p3,
            {{0, F3, TEX, 0}, {12, F3, TEX, 1}, {24, F4, TEX, 2}, {40, F4, TEX, 3}, {56, F4, TEX, 4},
             {72, F3, TEX, 5}, {84, F3, TEX, 6}, {96, UB4, INDICES, 0}},
            12, 0);
        Set(44, u"VITX_SMBORDER", {{0, F3, POS, 0}, {12, F2, TEX, 0}, {20, F1, TEX, 1}}, {}, 24, 0);
        Set(45, u"VITX_SMROUTE", {{0, F3, POS, 0}, {12, F2, TEX, 0}, {20, F4, TEX, 1}}, {}, 36, 0);
        Set(46, u"VITX_SOLDIERSELECTIONVISUALIZER", p3, {{0, F4, TEX, 0}}, 12, 0);
        Set(47, u"VITX_P3_TRAIL", p3,
            {{0, F3, TEX, 0}, {12, F3, TEX, 1}, {24, F2, TEX, 2}, {32, F2, TEX, 3}, {40, F3, TEX, 4},
             {52, F3, TEX, 5}},
            12, 0);
        Set(48, u"VITX_SOLDIERPLANESHADOW", t6, {{0, F4, TEX, 1}}, 20, 0);
        Set(49, u"VITX_P3_STRIPPAINTER", p3,
            {{0, F2, TEX, 0}, {8, F2, TEX, 1}, {16, F2, TEX, 2}, {24, F2, TEX, 3}, {32, F1, TEX, 4},
             {36, F1, TEX, 5}, {40, F1, TEX, 6}, {44, F1, TEX, 7}},
            12, 0);
        Set(50, u"VITX_P3_LIGHTNINGEMITTER", p3,
            {{0, F3, TEX, 0}, {12, F1, TEX, 1}, {16, F1, TEX, 2}, {20, F1, TEX, 3}, {24, F4, TEX, 4}}, 12, 0);
        // Its declaration reaches byte 32 (texture coordinate at 24): a stride of 28 would overlap the next vertex.
        Set(51, u"VITX_P3_N_T1_UNO", {{0, F3, POS, 0}, {12, F3, NORMAL, 0}, {24, F2, TEX, 0}}, {}, 32, 32);
    }
};

// The local static is initialized on the first call, and the language makes concurrent first calls
// wait for it.
const STables& Tables()
{
    static const STables tables;
    return tables;
}

// Indexed by vertex instance type, so the order is fixed: UnpackedBytes relies on rows 7 to 12
// being the W1, W2 and W3 pairs. VITX_COUNT in the second place stands for no instanced type.
constexpr S2VertexLayout kLayouts[kVertexInstanceTypeCount] = {
    {VITX_P2_T1, VITX_COUNT},
    {VITX_P3, VITX_COUNT},
    {VITX_P3_N, VITX_COUNT},
    {VITX_P3_N_T1, VITX_P3_N_T1_INST},
    {VITX_P3_N_T1_BI_TA, VITX_P3_N_T1_BI_TA_INST},
    {VITX_P3_N_T2, VITX_P3_N_T2_INST},
    {VITX_P3_N_T2_BI_TA, VITX_P3_N_T2_BI_TA_INST},
    {VITX_P3_W1_I_N_T1, VITX_P3_W1_I_N_T1_INST},
    {VITX_P3_W1_I_N_T1_BI_TA, VITX_P3_W1_I_N_T1_BI_TA_INST},
    {VITX_P3_W2_I_N_T1, VITX_P3_W2_I_N_T1_INST},
    {VITX_P3_W2_I_N_T1_BI_TA, VITX_P3_W2_I_N_T1_BI_TA_INST},
    {VITX_P3_W3_I_N_T1, VITX_P3_W3_I_N_T1_INST},
    {VITX_P3_W3_I_N_T1_BI_TA, VITX_P3_W3_I_N_T1_BI_TA_INST},
    {VITX_P3_N_T1_ATLAS, VITX_P3_N_T1_ATLAS_INST},
    {VITX_P3_N_T1_BI_TA_ATLAS, VITX_P3_N_T1_BI_TA_ATLAS_INST},
    {VITX_P3_N_T2_ATLAS, VITX_COUNT},
    {VITX_P3_N_T2_BI_TA_ATLAS, VITX_COUNT},
    {VITX_P3_N_T1_BI_TA_ATLAS_PACKED, VITX_COUNT},
    {VITX_P3_N_T2_BI_TA_ATLAS_PACKED, VITX_COUNT},
    {VITX_P3_W1_I_N_T1_BI_TA_ATLAS, VITX_COUNT},
    {VITX_P3_W2_I_N_T1_BI_TA_ATLAS, VITX_COUNT},
    {VITX_P3_W3_I_N_T1_BI_TA_ATLAS, VITX_COUNT},
    {VITX_P3_N_T1_UNO, VITX_COUNT},
};

// One packed byte of a unit-vector component; out of range and NaN are held to 0..255.
uint32_t PackComponent(float c)
{
    // Maps -1 to 0, 0 to 127 and 1 to 254 (254.8 cut off).
    const float scaled = (c + 1.0f) * 127.4f;
    // Written as a negation so that NaN, which fails every comparison, also ends here; converting
    // NaN or a value of -1 or less to unsigned would be undefined.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<uint32_t>(scaled);
}

uint32_t WeightByte(float w)
{
    // Cuts off instead of rounding, so 0.5 becomes 127 and only 1 or more reaches 255.
    const float scaled = w * 255.0f;
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<uint32_t>(scaled);
}

// Bytes an element takes in the old full-float form.
uint32_t UnpackedBytes(const D3DVERTEXELEMENT9& e, E2VertexInstanceType layout)
{
    switch (e.Usage)
    {
    case D3DDECLUSAGE_NORMAL:
    case D3DDECLUSAGE_BINORMAL:
    case D3DDECLUSAGE_TANGENT:
        // A packed direction was three floats; one that is still float in the declaration keeps
        // its size.
        return e.Type == COLOR ? 12 : DeclTypeBytes(e.Type);
    // The declaration shows four packed bytes for any number of weights, so the number of old
    // floats, one to three, has to come from the layout.
    case D3DDECLUSAGE_BLENDWEIGHT:
        if (layout == 7 || layout == 8)
            return 4;
        if (layout == 9 || layout == 10)
            return 8;
        if (layout == 11 || layout == 12)
            return 12;
        return 0;
    case D3DDECLUSAGE_TEXCOORD:
        return e.Type == H2 ? 8 : DeclTypeBytes(e.Type);
    case D3DDECLUSAGE_POSITION:
    case D3DDECLUSAGE_BLENDINDICES:
        return DeclTypeBytes(e.Type);
    default:
        return 0;
    }
}
} // namespace

const S2VertexLayout* GetVertexLayout(E2VertexInstanceType layout)
{
    // Null for an index outside the table, including a negative one.
    return layout >= 0 && layout < kVertexInstanceTypeCount ? &kLayouts[layout] : nullptr;
}

// Each output pointer may be null. An out-of-range type writes nothing at all, so callers need to
// set their variables beforehand.
void GetVertexTypeDesc(int32_t type, const D3DVERTEXELEMENT9** elements, uint32_t* elementCount, uint32_t* stride,
                       uint32_t* unpackedStride)
{
    if (type < 0 || type >= VITX_COUNT)
        return;
    const STypeDef& def = Tables().types[type];
    if (elements)
        *elements = def.elements.data();
    // The end marker is stored with the elements but not counted.
    if (elementCount)
        *elementCount = static_cast<uint32_t>(def.elements.size() - 1);
    if (stride)
        *stride = def.stride;
    if (unpackedStride && def.unpacked != 0)
        *unpackedStride = def.unpacked;
}

// Describes the non-instanced type of the layout. No count is returned, so a reader of the
// elements has to stop at the end marker. An unknown layout leaves the outputs unchanged.
void GetInstanceTypeDesc(E2VertexInstanceType layout, const D3DVERTEXELEMENT9** elements, uint32_t* stride)
{
    if (const S2VertexLayout* entry = GetVertexLayout(layout))
        GetVertexTypeDesc(entry->vertexType, elements, nullptr, stride);
}

const char16_t* GetVertexTypeName(int32_t type)
{
    return type >= 0 && type < VITX_COUNT ? Tables().types[type].name : nullptr;
}

// Exact, case-sensitive search that returns VITX_COUNT when nothing matches. Two names occur twice
// in the table and the lower type wins: the name shared by 12 and 14 gives 12, that of 20 and 21
// gives 20.
E2VertexType FindVertexType(const char16_t* name)
{
    if (name == nullptr)
        return VITX_COUNT;
    for (int32_t type = 0; type < VITX_COUNT; ++type)
    {
        const char16_t* a = Tables().types[type].name;
        const char16_t* b = name;
        // Testing only a for its end is enough: if b ends first, the characters differ and the
        // loop stops.
        while (*a && *a == *b)
            ++a, ++b;
        // Both strings must have ended, or "VITX_P3" would match the start of "VITX_P3_N".
        if (*a == 0 && *b == 0)
            return static_cast<E2VertexType>(type);
    }
    return VITX_COUNT;
}

// x goes to bits 16 to 23, y to 8 to 15 and z to 0 to 7, with the top byte 0. (0, 0, 1) gives
// 0x007F7FFE.
uint32_t PackUnitVector(float x, float y, float z)
{
    return PackComponent(x) << 16 | PackComponent(y) << 8 | PackComponent(z);
}

uint32_t PackBlendWeights(const float* weights, uint32_t count)
{
    // Weights beyond the count stay 0, and a count above 3 is cut to 3.
    uint32_t a[3] = {0, 0, 0};
    for (uint32_t k = 0; k < count && k < 3; ++k)
        a[k] = WeightByte(weights[k]);
    const uint32_t sum = a[0] + a[1] + a[2];
    // The top byte is the rest up to 255: weights 0.5 and 0.25 give 127 and 63, leaving 65, so the
    // result is 0x417F3F00. Limiting the sum keeps the subtraction from wrapping when the weights
    // exceed 1 in total.
    return (255 - (sum < 255 ? sum : 255)) << 24 | a[0] << 16 | a[1] << 8 | a[2];
}

bool AlwaysTrue(E2VertexInstanceType, uint8_t*&, uint32_t)
{
    return true;
}

// On a conversion the old array is freed with delete[] and replaced, so the data must come from
// new[] and other pointers into it become invalid. When false is returned, the data is unchanged
// and still belongs to the caller. Data of a new enough archive version is accepted as it is,
// before the layout is looked at.
bool ConvertVertexData(E2VertexInstanceType layout, uint32_t archiveVersion, uint8_t*& data, uint32_t count)
{
    if (archiveVersion >= kVersionPackedVertices)
        return true;
    const S2VertexLayout* entry = GetVertexLayout(layout);
    if (entry == nullptr || count > kMaxConvertedVertices || (count > 0 && data == nullptr))
        return false;
    const STypeDef& def = Tables().types[entry->vertexType];
    // Held in 64 bits so that the products with the vertex count and index are computed in 64
    // bits.
    const uint64_t s = def.stride, u = def.unpacked;
    if (u == 0)
        return false;
    // The element sizes must add up to both strides, or the walk would leave a vertex.
    uint64_t sourceTotal = 0, destinationTotal = 0;
    for (const D3DVERTEXELEMENT9& e : def.elements)
        if (e.Stream == 0)
        {
            sourceTotal += UnpackedBytes(e, layout);
            destinationTotal += UnpackedBytes(e, layout) == 0 ? 0 : DeclTypeBytes(e.Type);
        }
    // Checked before the allocation, so a refusal has nothing to free.
    if (sourceTotal > u || destinationTotal > s)
        return false;

    // The parentheses zero the array, so bytes that no element fills have a defined value.
    uint8_t* result = new uint8_t[static_cast<size_t>(count * s)]();
    const uint8_t* source = data;
    // Running offsets inside the old and the new vertex; both forms hold the elements in
    // declaration order without gaps. In type 6 the texture coordinate is read at 24 and written
    // at 16.
    uint64_t from = 0, to = 0;
    for (const D3DVERTEXELEMENT9& e : def.elements)
    {
        // Instance elements are not part of this data. The Direct3D 9 end marker has stream 0xFF,
        // so it is skipped here too.
        if (e.Stream != 0)
            continue;
        const uint32_t sourceBytes = UnpackedBytes(e, layout);
        if (sourceBytes == 0)
            continue;
        const uint32_t destinationBytes = DeclTypeBytes(e.Type);
        for (uint64_t i = 0; i < count; ++i)
        {
            const uint8_t* in = source + i * u + from;
            uint8_t* out = result + i * s + to;
            float f[4] = {};
            // Copying avoids unaligned float reads, and the zeroed array supplies the components
            // the source lacks. The limit is the 16 bytes that f holds.
            std::memcpy(f, in, sourceBytes <= 16 ? sourceBytes : 16);
            if (e.Type == COLOR && e.Usage == D3DDECLUSAGE_BLENDWEIGHT)
            {
                // Four bytes per old weight: 8 source bytes mean two weights.
                const uint32_t packed = PackBlendWeights(f, sourceBytes / 4);
                std::memcpy(out, &packed, 4);
            }
            else if (e.Type == COLOR)
            {
                const uint32_t packed = PackUnitVector(f[0], f[1], f[2]);
                std::memcpy(out, &packed, 4);
            }
            else if (e.Type == H2)
            {
                uint16_t halves[2];
                D3DXFloat32To16Array(halves, f, 2);
                std::memcpy(out, halves, 4);
            }
            else
                std::memcpy(out, in, destinationBytes);
        }
        // Advanced only after every vertex has this element, since the outer loop runs over
        // elements and the inner one over vertices.
        from += sourceBytes;
        to += destinationBytes;
    }
    // The source pointer refers to this array, so it can be freed only when the walk is finished.
    delete[] data;
    data = result;
    return true;
}
