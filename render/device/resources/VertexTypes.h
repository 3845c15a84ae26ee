#pragma once
// The 52 vertex types every mesh, particle batch and debug shape is drawn
// with: their declarations and strides, the names that shader passes carry,
// the 23 mesh layouts of model files, and the packing of old full-float mesh
// vertices into the compact types.
#include "platform/D3D9Types.h"

#include <cstdint>

enum E2VertexType : int32_t
{
    VITX_P2_T1 = 0,
    VITX_P2_C = 1,
    VITX_P3 = 2,
    VITX_P3_INST = 3,
    VITX_P3_N = 4,
    VITX_P3_N_INST = 5,
    VITX_P3_N_T1 = 6,
    VITX_P3_N_T1_INST = 7,
    VITX_P3_N_T1_ATLAS = 8,
    VITX_P3_N_T1_ATLAS_INST = 9,
    VITX_P3_N_T1_BI_TA = 10,
    VITX_P3_N_T1_BI_TA_INST = 11,
    VITX_P3_N_T1_BI_TA_ATLAS = 12,
    VITX_P3_N_T1_BI_TA_ATLAS_INST = 13,
    VITX_P3_N_T1_BI_TA_ATLAS_PACKED = 14,
    VITX_P3_N_T2 = 15,
    VITX_P3_N_T2_INST = 16,
    VITX_P3_N_T2_ATLAS = 17,
    VITX_P3_N_T2_BI_TA = 18,
    VITX_P3_N_T2_BI_TA_INST = 19,
    VITX_P3_N_T2_BI_TA_ATLAS = 20,
    VITX_P3_N_T2_BI_TA_ATLAS_PACKED = 21,
    VITX_P3_W1_I_N_T1 = 22,
    VITX_P3_W1_I_N_T1_INST = 23,
    VITX_P3_W1_I_N_T1_BI_TA = 24,
    VITX_P3_W1_I_N_T1_BI_TA_INST = 25,
    VITX_P3_W1_I_N_T1_BI_TA_ATLAS = 26,
    VITX_P3_W2_I_N_T1 = 27,
    VITX_P3_W2_I_N_T1_INST = 28,
    VITX_P3_W2_I_N_T1_BI_TA = 29,
    VITX_P3_W2_I_N_T1_BI_TA_INST = 30,
    VITX_P3_W2_I_N_T1_BI_TA_ATLAS = 31,
    VITX_P3_W3_I_N_T1 = 32,
    VITX_P3_W3_I_N_T1_INST = 33,
    VITX_P3_W3_I_N_T1_BI_TA = 34,
    VITX_P3_W3_I_N_T1_BI_TA_INST = 35,
    VITX_P3_W3_I_N_T1_BI_TA_ATLAS = 36,
    VITX_P3_BBFOG = 37,
    VITX_P3_RAIN = 38,
    VITX_P3_CLOUDS = 39,
    VITX_P3_BBMIST = 40,
    VITX_P3_LIGHTNING = 41,
    VITX_P3_C = 42,
    VITX_P3_BBPARTICLE = 43,
    VITX_SMBORDER = 44,
    VITX_SMROUTE = 45,
    VITX_SOLDIERSELECTIONVISUALIZER = 46,
    VITX_P3_TRAIL = 47,
    VITX_SOLDIERPLANESHADOW = 48,
    VITX_P3_STRIPPAINTER = 49,
    VITX_P3_LIGHTNINGEMITTER = 50,
    VITX_P3_N_T1_UNO = 51,
    VITX_COUNT = 52, // also "no type"
};

// The mesh vertex layout a model file gives each mesh, 0 to 22.
using E2VertexInstanceType = int32_t;
constexpr int32_t kVertexInstanceTypeCount = 23;

struct S2VertexLayout
{
    E2VertexType vertexType;
    E2VertexType instancedType; // VITX_COUNT when the layout has none
};
// The layout table; null outside 0 to 22.
const S2VertexLayout* GetVertexLayout(E2VertexInstanceType layout);

// The declaration (shared, read-only, ending with D3DDECL_END), its element
// count without the end marker, the stream-0 stride and, when asked and the
// type has one, the stride of its old full-float form. A type outside 0 to 51
// leaves the outputs untouched.
void GetVertexTypeDesc(int32_t type, const platform::D3DVERTEXELEMENT9** elements, uint32_t* elementCount,
                       uint32_t* stride, uint32_t* unpackedStride = nullptr);
// The declaration and stride of a mesh layout's vertex type.
void GetInstanceTypeDesc(E2VertexInstanceType layout, const platform::D3DVERTEXELEMENT9** elements,
                         uint32_t* stride);
// The name a shader pass for the type carries ("VITX_P3_N_T1"); null outside 0 to 51.
const char16_t* GetVertexTypeName(int32_t type);
// The type of a pass name, or VITX_COUNT.
E2VertexType FindVertexType(const char16_t* name);

// Archive versions up to this one stored mesh vertices in full floats.
constexpr uint32_t kVersionPackedVertices = 539;
// Refused above this many vertices: a count read from a file.
constexpr uint32_t kMaxConvertedVertices = 1u << 24;

// Packs `count` full-float vertices of the layout's type in place of `data`
// (the old array is freed with delete[], the new one made with new[]). True
// at once, changing nothing, for data stored packed (version at or above
// kVersionPackedVertices); false, changing nothing, for a layout without a
// full-float form or an unreasonable count.
bool ConvertVertexData(E2VertexInstanceType layout, uint32_t archiveVersion, uint8_t*& data, uint32_t count);
// What the mesh loader calls in place of ConvertVertexData for packed data.
bool AlwaysTrue(E2VertexInstanceType layout, uint8_t*& data, uint32_t count);

// A unit vector as a D3DCOLOR: x in bits 16-23, y in 8-15, z in 0-7, each
// trunc((c + 1) x 127.4) held to 0..255 (NaN gives 0).
uint32_t PackUnitVector(float x, float y, float z);
// Up to three bone weights as a D3DCOLOR: trunc(min(w x 255, 255)) each (held
// at 0 below), the remainder to 255 in the top byte.
uint32_t PackBlendWeights(const float* weights, uint32_t count);
