#pragma once
// The universal vertex record and the compact records laid out as the
// vertex types' stream-0 declarations, with the conversions between them
// (tools and generated geometry use them; mesh loading does not).
#include "render/device/resources/VertexTypes.h"

#include <cstddef>
#include <cstdint>

struct S2FullVertex;
void UnpackFullVertex(E2VertexType type, const void* in, S2FullVertex& vertex);

struct S2FullVertex
{
    float position[3] = {0, 0, 0};
    float texCoord0[2] = {0, 0};
    float texCoord1[2] = {0, 0};
    float normal[3] = {0, 0, 1};
    float binormal[3] = {0, 1, 0};
    float tangent[3] = {1, 0, 0};
    float weights[3] = {0, 0, 0};
    uint8_t indices[4] = {0, 0, 0, 0};
    float color[4] = {1, 0, 0, 1};
    float atlasTexCoord[2] = {0, 0};

    S2FullVertex() = default;
    // From a compact record (SVITX_...).
    template <class R, E2VertexType = R::kType> explicit S2FullVertex(const R& record)
    {
        UnpackFullVertex(R::kType, &record, *this);
    }
    // A copy without its atlas coordinate.
    static S2FullVertex WithoutAtlas(const S2FullVertex& other);
};
static_assert(sizeof(S2FullVertex) == 104);

// Writes `vertex` in the stream-0 layout of `type`; unit vectors and weights packed, texture
// coordinates as half floats where the declaration says so.
void PackFullVertex(E2VertexType type, const S2FullVertex& vertex, void* out);
// Reads a vertex of `type`; what the type lacks keeps the defaults of S2FullVertex.
void UnpackFullVertex(E2VertexType type, const void* in, S2FullVertex& vertex);

// The constructors of a compact record: from S2FullVertex and back (S2FullVertex's own
// template constructor). Plain bytes otherwise, so that buffers can be filled with them.
#define GAME_COMPACT_VERTEX(Name, Type)                                                                            \
    static constexpr E2VertexType kType = Type;                                                                    \
    Name() = default;                                                                                              \
    explicit Name(const S2FullVertex& vertex) { PackFullVertex(kType, vertex, this); }

struct SVITX_P2_T1
{
    GAME_COMPACT_VERTEX(SVITX_P2_T1, VITX_P2_T1)
    float position[2], texCoord[2];
};
struct SVITX_P2_C
{
    GAME_COMPACT_VERTEX(SVITX_P2_C, VITX_P2_C)
    float position[2], color[4];
};
struct SVITX_P3
{
    GAME_COMPACT_VERTEX(SVITX_P3, VITX_P3)
    float position[3];
};
struct SVITX_P3_N
{
    GAME_COMPACT_VERTEX(SVITX_P3_N, VITX_P3_N)
    float position[3], normal[3];
};
struct SVITX_P3_C
{
    GAME_COMPACT_VERTEX(SVITX_P3_C, VITX_P3_C)
    float position[3], color[4];
};
struct SVITX_P3_N_T1
{
    GAME_COMPACT_VERTEX(SVITX_P3_N_T1, VITX_P3_N_T1)
    float position[3];
    uint32_t normal;
    uint16_t texCoord0[2];
};
struct SVITX_P3_N_T1_ATLAS
{
    GAME_COMPACT_VERTEX(SVITX_P3_N_T1_ATLAS, VITX_P3_N_T1_ATLAS)
    float position[3];
    uint32_t normal;
    uint16_t texCoord0[2], atlas[2];
};
struct SVITX_P3_N_T1_BI_TA
{
    GAME_COMPACT_VERTEX(SVITX_P3_N_T1_BI_TA, VITX_P3_N_T1_BI_TA)
    float position[3];
    uint32_t normal;
    uint16_t texCoord0[2];
    uint32_t binormal, tangent;
};
struct SVITX_P3_N_T1_BI_TA_ATLAS
{
    GAME_COMPACT_VERTEX(SVITX_P3_N_T1_BI_TA_ATLAS, VITX_P3_N_T1_BI_TA_ATLAS)
    float position[3];
    uint32_t normal;
    uint16_t texCoord0[2];
    uint32_t binormal, tangent;
    uint16_t atlas[2];
};
struct SVITX_P3_N_T2
{
    GAME_COMPACT_VERTEX(SVITX_P3_N_T2, VITX_P3_N_T2)
    float position[3];
    uint32_t normal;
    uint16_t texCoord0[2], texCoord1[2];
};
struct SVITX_P3_N_T2_ATLAS
{
    GAME_COMPACT_VERTEX(SVITX_P3_N_T2_ATLAS, VITX_P3_N_T2_ATLAS)
    float position[3];
    uint32_t normal;
    uint16_t texCoord0[2], texCoord1[2], atlas[2];
};
struct SVITX_P3_N_T2_BI_TA
{
    GAME_COMPACT_VERTEX(SVITX_P3_N_T2_BI_TA, VITX_P3_N_T2_BI_TA)
    float position[3];
    uint32_t normal;
    uint16_t texCoord0[2], texCoord1[2];
    uint32_t binormal, tangent;
};
struct SVITX_P3_N_T2_BI_TA_ATLAS
{
    GAME_COMPACT_VERTEX(SVITX_P3_N_T2_BI_TA_ATLAS, VITX_P3_N_T2_BI_TA_ATLAS)
    float position[3];
    uint32_t normal;
    uint16_t texCoord0[2], texCoord1[2];
    uint32_t binormal, tangent;
    uint16_t atlas[2];
};
struct SVITX_P3_W1_I_N_T1
{
    GAME_COMPACT_VERTEX(SVITX_P3_W1_I_N_T1, VITX_P3_W1_I_N_T1)
    float position[3];
    uint32_t weights;
    uint8_t indices[4];
    uint32_t normal;
    uint16_t texCoord0[2];
};
struct SVITX_P3_W1_I_N_T1_BI_TA
{
    GAME_COMPACT_VERTEX(SVITX_P3_W1_I_N_T1_BI_TA, VITX_P3_W1_I_N_T1_BI_TA)
    float position[3];
    uint32_t weights;
    uint8_t indices[4];
    uint32_t normal;
    uint16_t texCoord0[2];
    uint32_t binormal, tangent;
};
struct SVITX_P3_W1_I_N_T1_BI_TA_ATLAS
{
    GAME_COMPACT_VERTEX(SVITX_P3_W1_I_N_T1_BI_TA_ATLAS, VITX_P3_W1_I_N_T1_BI_TA_ATLAS)
    float position[3];
    uint32_t weights;
    uint8_t indices[4];
    uint32_t normal;
    uint16_t texCoord0[2], atlas[2];
    uint32_t binormal, tangent;
};
// Types 14 and 21 share the layouts of 12 and 20.
using SVITX_P3_N_T1_BI_TA_ATLAS_PACKED = SVITX_P3_N_T1_BI_TA_ATLAS;
using SVITX_P3_N_T2_BI_TA_ATLAS_PACKED = SVITX_P3_N_T2_BI_TA_ATLAS;

static_assert(sizeof(SVITX_P2_T1) == 16 && sizeof(SVITX_P2_C) == 24 && sizeof(SVITX_P3) == 12);
static_assert(sizeof(SVITX_P3_N) == 24 && sizeof(SVITX_P3_C) == 28);
static_assert(sizeof(SVITX_P3_N_T1) == 20 && sizeof(SVITX_P3_N_T1_ATLAS) == 24);
static_assert(sizeof(SVITX_P3_N_T1_BI_TA) == 28 && sizeof(SVITX_P3_N_T1_BI_TA_ATLAS) == 32);
static_assert(sizeof(SVITX_P3_N_T2) == 24 && sizeof(SVITX_P3_N_T2_ATLAS) == 28);
static_assert(sizeof(SVITX_P3_N_T2_BI_TA) == 32 && sizeof(SVITX_P3_N_T2_BI_TA_ATLAS) == 36);
static_assert(sizeof(SVITX_P3_W1_I_N_T1) == 28 && sizeof(SVITX_P3_W1_I_N_T1_BI_TA) == 36);
static_assert(sizeof(SVITX_P3_W1_I_N_T1_BI_TA_ATLAS) == 40);
static_assert(offsetof(SVITX_P3_W1_I_N_T1_BI_TA_ATLAS, atlas) == 28);
static_assert(offsetof(SVITX_P3_N_T2_BI_TA_ATLAS, atlas) == 32);
