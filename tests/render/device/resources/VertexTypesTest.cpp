/*
 * Checks the vertex formats from three sides: the packing of normals and blend weights into bytes,
 * the tables that describe types and layouts by number, and the conversion of whole vertices. Two
 * paths lead to the small records. ConvertVertexData rewrites a raw buffer of floats, picked by
 * layout number and version, while S2FullVertex goes through record constructors and back. The
 * first path gives the same packed words that the first two tests pin down, so a change in
 * rounding or byte order shows there first.
 */
#include "render/device/resources/VertexRecords.h"
#include "render/device/resources/VertexTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using platform::D3DVERTEXELEMENT9;

// A component v becomes the byte v * 127 + 127, with x in bits 16 to 23 and z lowest: 0 gives
// 0x7F, 1 gives 0xFE and -1 gives 0. 1.01 comes to 255.27 and is held at 0xFF, -2 is held at 0,
// and NaN ends as 0 too.
TEST(VertexTypes, UnitVectorsPackWithTheirBytesHeldInRange)
{
    struct Case
    {
        float x, y, z;
        uint32_t packed;
    };
    for (const Case& c : {Case{0, 0, 1, 0x007F7FFEu}, Case{-1, -1, -1, 0u}, Case{1.01f, 0, 0, 0x00FF7F7Fu},
                          Case{-2, 0, 0, 0x00007F7Fu}, Case{NAN, 0, 0, 0x00007F7Fu}})
        EXPECT_EQ(PackUnitVector(c.x, c.y, c.z), c.packed) << c.x << " " << c.y << " " << c.z;
}

TEST(VertexTypes, WeightsPackWithTheRemainderInTheTopByte)
{
    // Weights are scaled by 255 and cut down, not rounded: 0.5 is 127.5 and becomes 0x7F, twice,
    // which leaves 255 - 254 = 1 for the top byte.
    const float one[3] = {1, 0, 0}, halves[2] = {0.5f, 0.5f}, over[3] = {2, 1, -1};
    EXPECT_EQ(PackBlendWeights(one, 3), 0x00FF0000u);
    EXPECT_EQ(PackBlendWeights(halves, 2), 0x017F7F00u);
    EXPECT_EQ(PackBlendWeights(over, 3), 0x00FFFF00u); // held to 255 each, the remainder to 0
}

TEST(VertexTypes, DeclarationsFitTheirStridesAndShareWhereTheTableSays)
{
    for (int32_t type = 0; type < VITX_COUNT; ++type)
    {
        const D3DVERTEXELEMENT9* elements = nullptr;
        uint32_t count = 0, stride = 0;
        GetVertexTypeDesc(type, &elements, &count, &stride);
        ASSERT_NE(elements, nullptr);
        EXPECT_EQ(elements[count].Stream, 0xFF) << type; // the end marker
        for (uint32_t i = 0; i < count; ++i)
        {
            // The stride is that of stream 0, so elements fed from another stream cannot be
            // measured against it.
            if (elements[i].Stream != 0)
                continue;
            EXPECT_LE(elements[i].Offset + platform::DeclTypeBytes(elements[i].Type), stride) << type;
        }
        // Types 14 and 21 carry the names of 12 and 20, and a lookup by name gives the lower
        // number of the pair.
        EXPECT_EQ(FindVertexType(GetVertexTypeName(type)), type == 14 ? 12 : (type == 21 ? 20 : type));
    }
    const D3DVERTEXELEMENT9 *a = nullptr, *b = nullptr;
    uint32_t countA = 0, countB = 0, strideA = 0, strideB = 0, unpackedA = 0, unpackedB = 0;
    GetVertexTypeDesc(12, &a, &countA, &strideA, &unpackedA);
    GetVertexTypeDesc(14, &b, &countB, &strideB, &unpackedB);
    ASSERT_EQ(countA, countB);
    EXPECT_EQ(std::memcmp(a, b, countA * sizeof(D3DVERTEXELEMENT9)), 0);
    EXPECT_EQ(strideA, strideB);
    EXPECT_EQ(unpackedA, 64u);
    EXPECT_EQ(unpackedB, 32u);

    // 7 marks an untouched value: type 51 overwrites it, while 52 has no description and must
    // leave it as it was.
    uint32_t stride = 7;
    GetVertexTypeDesc(51, nullptr, nullptr, &stride);
    EXPECT_EQ(stride, 32u); // its texture coordinate ends at byte 32
    stride = 7;
    GetVertexTypeDesc(52, nullptr, nullptr, &stride);
    EXPECT_EQ(stride, 7u);
    EXPECT_EQ(GetVertexTypeName(52), nullptr);
    EXPECT_EQ(GetVertexLayout(22)->vertexType, VITX_P3_N_T1_UNO);
    EXPECT_EQ(GetVertexLayout(15)->instancedType, VITX_COUNT);
    EXPECT_EQ(GetVertexLayout(23), nullptr);
}

TEST(VertexTypes, ConvertsOldFullFloatVerticesAndLeavesPackedDataAlone)
{
    // Version 539 counts as packed already and 538 below as full float, so the two calls pin the
    // boundary.
    uint8_t* packed = new uint8_t[20]();
    uint8_t* before = packed;
    EXPECT_TRUE(ConvertVertexData(3, 539, packed, 1));
    EXPECT_EQ(packed, before);
    delete[] packed;

    // Layout 3 is type 6: position, normal, one texture coordinate; 32 bytes become 20.
    const float full[2][8] = {{1, 2, 3, 0, 0, 1, 0.5f, 0.25f}, {4, 5, 6, -1, -1, -1, 1, 0}};
    uint8_t* data = new uint8_t[sizeof full];
    std::memcpy(data, full, sizeof full);
    ASSERT_TRUE(ConvertVertexData(3, 538, data, 2));
    SVITX_P3_N_T1 vertices[2];
    std::memcpy(vertices, data, sizeof vertices);
    delete[] data;
    EXPECT_EQ(vertices[0].position[2], 3.0f);
    EXPECT_EQ(vertices[0].normal, 0x007F7FFEu);
    EXPECT_EQ(vertices[0].texCoord0[0], 0x3800); // 0.5 as a half float
    EXPECT_EQ(vertices[1].position[0], 4.0f);
    EXPECT_EQ(vertices[1].normal, 0u);

    // Two weights (layout 9, type 27): 44 bytes become 28.
    float skinned[11] = {0, 0, 0, 0.5f, 0.5f, 0, 0, 0, 1, 0, 0};
    // The four indices are raw bytes in the slot of the sixth float, so they are copied in and not
    // assigned as a number.
    std::memcpy(&skinned[5], "\x01\x02\x03\x04", 4);
    data = new uint8_t[sizeof skinned];
    std::memcpy(data, skinned, sizeof skinned);
    ASSERT_TRUE(ConvertVertexData(9, 100, data, 1));
    SVITX_P3_W1_I_N_T1 vertex;
    std::memcpy(&vertex, data, sizeof vertex);
    delete[] data;
    EXPECT_EQ(vertex.weights, 0x017F7F00u);
    EXPECT_EQ(vertex.indices[3], 4);

    uint8_t* none = nullptr;
    EXPECT_FALSE(ConvertVertexData(19, 100, none, 0)); // no full-float form
    EXPECT_FALSE(ConvertVertexData(23, 100, none, 0));
    EXPECT_FALSE(ConvertVertexData(3, 100, none, kMaxConvertedVertices + 1));
}

TEST(VertexTypes, FullVerticesRoundTripThroughTheCompactRecords)
{
    S2FullVertex full;
    full.position[0] = 1;
    full.normal[0] = 0;
    full.normal[1] = 1;
    full.normal[2] = 0;
    full.texCoord0[0] = 0.25f;
    full.atlasTexCoord[1] = 0.75f;
    const SVITX_P3_N_T1_BI_TA_ATLAS compact(full);
    const S2FullVertex back(compact);
    EXPECT_EQ(back.position[0], 1.0f);
    EXPECT_NEAR(back.normal[1], 1.0f, 0.01f);
    EXPECT_EQ(back.texCoord0[0], 0.25f);
    EXPECT_EQ(back.atlasTexCoord[1], 0.75f);
    EXPECT_EQ(S2FullVertex::WithoutAtlas(back).atlasTexCoord[1], 0.0f);

    // full has normal[2] set to 0, so the 1 read back below cannot have been carried over from it.
    const SVITX_P2_T1 flat(full);
    const S2FullVertex fromFlat(flat);
    EXPECT_EQ(fromFlat.position[2], 0.0f);
    EXPECT_EQ(fromFlat.normal[2], 1.0f); // not in the record: the default
    EXPECT_EQ(fromFlat.color[0], 1.0f);
}
