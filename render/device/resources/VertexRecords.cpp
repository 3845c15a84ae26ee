/*
 * Converts between the full float vertex and the packed stream-0 bytes of a vertex type, driven by
 * that type's declaration instead of code per type. ForEachElement walks the declaration and gives
 * each element a role; FieldOf maps the role to a float array of the full vertex, and the
 * element's type picks the encoding. Packing and unpacking share this walk, so a new role has to
 * be handled for both directions. The compact records call in here from their constructors,
 * passing themselves as the output bytes.
 */
#include "render/device/resources/VertexRecords.h"

#include "platform/D3DXMath.h"

#include <cmath>
#include <cstring>

using namespace platform;

namespace
{
// Finds "ATLAS" anywhere in the type's name. The comparisons stop at the first mismatch, so the
// terminator ends a partial match before anything behind it is read. An unknown type has a null
// name and gives false.
bool IsAtlasType(E2VertexType type)
{
    const char16_t* name = GetVertexTypeName(type);
    for (const char16_t* p = name; p && *p; ++p)
        if (p[0] == u'A' && p[1] == u'T' && p[2] == u'L' && p[3] == u'A' && p[4] == u'S')
            return true;
    return false;
}

enum class ERole
{
    None,
    Position,
    Normal,
    Binormal,
    Tangent,
    TexCoord0,
    TexCoord1,
    Atlas,
    Color,
    Weights,
    Indices,
};

// What an element of the type's stream-0 declaration holds.
template <class F> void ForEachElement(E2VertexType type, F&& visit)
{
    // Stays null when the type is out of range, because GetVertexTypeDesc then writes nothing; no
    // element is visited in that case.
    const D3DVERTEXELEMENT9* elements = nullptr;
    uint32_t count = 0;
    GetVertexTypeDesc(type, &elements, &count, nullptr);
    if (elements == nullptr)
        return;
    // The atlas coordinate is the last half-float texture coordinate of stream 0, and only the
    // name tells it apart: VITX_P3_N_T1_ATLAS and VITX_P3_N_T2 have equal declarations, yet the
    // element at offset 20 is the atlas in the first and texCoord1 in the second.
    int32_t lastHalf = -1;
    for (uint32_t i = 0; i < count; ++i)
        if (elements[i].Stream == 0 && elements[i].Usage == D3DDECLUSAGE_TEXCOORD &&
            elements[i].Type == D3DDECLTYPE_FLOAT16_2)
            lastHalf = static_cast<int32_t>(i);
    const bool atlas = IsAtlasType(type);
    for (uint32_t i = 0; i < count; ++i)
    {
        const D3DVERTEXELEMENT9& e = elements[i];
        if (e.Stream != 0)
            continue;
        ERole role = ERole::None;
        switch (e.Usage)
        {
        case D3DDECLUSAGE_POSITION:
            role = ERole::Position;
            break;
        case D3DDECLUSAGE_NORMAL:
            role = ERole::Normal;
            break;
        case D3DDECLUSAGE_BINORMAL:
            role = ERole::Binormal;
            break;
        case D3DDECLUSAGE_TANGENT:
            role = ERole::Tangent;
            break;
        case D3DDECLUSAGE_BLENDWEIGHT:
            role = ERole::Weights;
            break;
        case D3DDECLUSAGE_BLENDINDICES:
            role = ERole::Indices;
            break;
        case D3DDECLUSAGE_TEXCOORD:
            // The order of these tests matters: the atlas element also has usage index 1 or 2, and
            // the four-float color of VITX_P3_C has usage index 0, so the index may only be tested
            // last.
            if (atlas && static_cast<int32_t>(i) == lastHalf)
                role = ERole::Atlas;
            else if (e.Type == D3DDECLTYPE_FLOAT4)
                role = ERole::Color;
            else if (e.UsageIndex == 0)
                role = ERole::TexCoord0;
            else if (e.UsageIndex == 1)
                role = ERole::TexCoord1;
            break;
        default:
            break;
        }
        visit(e, role);
    }
}

// Null for None and for Indices; the indices are bytes, so both callers copy them before asking
// for a float field.
float* FieldOf(S2FullVertex& v, ERole role)
{
    switch (role)
    {
    case ERole::Position:
        return v.position;
    case ERole::Normal:
        return v.normal;
    case ERole::Binormal:
        return v.binormal;
    case ERole::Tangent:
        return v.tangent;
    case ERole::TexCoord0:
        return v.texCoord0;
    case ERole::TexCoord1:
        return v.texCoord1;
    case ERole::Atlas:
        return v.atlasTexCoord;
    case ERole::Color:
        return v.color;
    case ERole::Weights:
        return v.weights;
    default:
        return nullptr;
    }
}

void UnpackUnitVector(uint32_t packed, float* out)
{
    // Centring on 127.5 and normalizing undoes PackUnitVector approximately: (0, 0, 1) is packed
    // as 127, 127, 254 and comes back as about (-0.004, -0.004, 1).
    float c[3] = {static_cast<float>((packed >> 16) & 0xFF) - 127.5f, static_cast<float>((packed >> 8) & 0xFF) - 127.5f,
                  static_cast<float>(packed & 0xFF) - 127.5f};
    const float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    for (int k = 0; k < 3; ++k)
        out[k] = length > 0.0f ? c[k] / length : 0.0f;
}
} // namespace

S2FullVertex S2FullVertex::WithoutAtlas(const S2FullVertex& other)
{
    S2FullVertex copy = other;
    copy.atlasTexCoord[0] = copy.atlasTexCoord[1] = 0.0f;
    return copy;
}

// The output must hold the type's stream-0 stride. Bytes of elements without a role are left as
// they were.
void PackFullVertex(E2VertexType type, const S2FullVertex& vertex, void* out)
{
    uint8_t* bytes = static_cast<uint8_t*>(out);
    S2FullVertex v = vertex;
    ForEachElement(type, [&](const D3DVERTEXELEMENT9& e, ERole role) {
        uint8_t* at = bytes + e.Offset;
        if (role == ERole::Indices)
        {
            std::memcpy(at, v.indices, 4);
            return;
        }
        const float* field = FieldOf(v, role);
        if (field == nullptr)
            return;
        if (role == ERole::Weights)
        {
            // All three weights are passed whatever the type; the top byte receives what they
            // leave of 255.
            const uint32_t packed = PackBlendWeights(field, 3);
            std::memcpy(at, &packed, 4);
        }
        else if (e.Type == D3DDECLTYPE_D3DCOLOR)
        {
            const uint32_t packed = PackUnitVector(field[0], field[1], field[2]);
            std::memcpy(at, &packed, 4);
        }
        else if (e.Type == D3DDECLTYPE_FLOAT16_2)
        {
            uint16_t halves[2];
            D3DXFloat32To16Array(halves, field, 2);
            std::memcpy(at, halves, 4);
        }
        else
            std::memcpy(at, field, DeclTypeBytes(e.Type));
    });
}

void UnpackFullVertex(E2VertexType type, const void* in, S2FullVertex& vertex)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(in);
    // Resetting first gives the fields that the type lacks their defaults instead of old values.
    vertex = S2FullVertex();
    ForEachElement(type, [&](const D3DVERTEXELEMENT9& e, ERole role) {
        const uint8_t* at = bytes + e.Offset;
        if (role == ERole::Indices)
        {
            std::memcpy(vertex.indices, at, 4);
            return;
        }
        float* field = FieldOf(vertex, role);
        if (field == nullptr)
            return;
        // Reading four bytes before looking at the type stays inside the record, since the
        // smallest stream-0 elements take four bytes.
        uint32_t packed = 0;
        std::memcpy(&packed, at, 4);
        if (role == ERole::Weights)
        {
            // The remainder in the top byte is dropped. A weight of 0.5 was stored as 127 and
            // returns as about 0.498.
            field[0] = static_cast<float>((packed >> 16) & 0xFF) / 255.0f;
            field[1] = static_cast<float>((packed >> 8) & 0xFF) / 255.0f;
            field[2] = static_cast<float>(packed & 0xFF) / 255.0f;
        }
        else if (e.Type == D3DDECLTYPE_D3DCOLOR)
            UnpackUnitVector(packed, field);
        else if (e.Type == D3DDECLTYPE_FLOAT16_2)
        {
            uint16_t halves[2];
            std::memcpy(halves, at, 4);
            D3DXFloat16To32Array(field, halves, 2);
        }
        else
        {
            if (role == ERole::Position)
                field[2] = 0.0f;
            std::memcpy(field, at, DeclTypeBytes(e.Type));
        }
    });
}
