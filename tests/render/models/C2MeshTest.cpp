/*
 * Checks the mesh record from end to end: reading, writing, conversion of older versions and
 * refusal of broken data. Most tests describe a mesh in a spec, let the test writer turn it into
 * bytes at a chosen version, and load those bytes through C2Mesh::Serialize. Storing the loaded
 * mesh again and comparing bytes shows that nothing was lost or invented. A mesh finds its
 * materials through the group it is created with, so that group has to be filled before loading.
 * The last tests cover shader set selection and the index range check used while loading.
 */
#include "render/models/mesh/C2Mesh.h"

#include "foundation/C2Archive.h"
#include "render/deferred/OcclusionCulling.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/C2MeshLOD.h"
#include "render/models/mesh/C2MeshSubsetMaterial.h"
#include "tests/render/models/MeshRecordWriter.h"
#include "tests/render/models/MeshTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace MeshRecordTest;
using platform::D3DCall;

namespace
{
// Adds a round trip from spec to mesh on top of the shared record fixture. A load that fails gives
// null, and one that succeeds must also have used up the whole record.
class C2MeshTest : public MeshRecordTestBase
{
protected:
    // The described mesh written at the version and loaded into a new mesh of `group`; null when the load fails.
    std::unique_ptr<C2Mesh> Load(const SMeshSpec& spec, uint32_t version, C2MeshGroup* group = nullptr)
    {
        C2Archive out;
        out.SetVersion(version);
        WriteMesh(out, spec);
        C2Archive in;
        ReopenForLoad(out, in);
        // The group is passed at construction because Serialize looks up material IDs in it.
        auto mesh = std::make_unique<C2Mesh>(group);
        if (!mesh->Serialize(in))
            return nullptr;
        EXPECT_EQ(in.GetRemaining(), 0u);
        return mesh;
    }
};

// One LOD of `count` vertices along x (position i = (i, 2i, 3i)), one triangle per three
// vertices, one subset over everything.
SLODSpec Strip(uint32_t count, int32_t type, uint32_t version)
{
    SLODSpec lod;
    lod.vertexCount = count;
    // Whole triangles only: 15 vertices give 5, and a remainder of one or two vertices is left
    // unused by the indices.
    lod.triangleCount = count / 3;
    std::vector<D3DXVECTOR3> positions;
    for (uint32_t i = 0; i < count; ++i)
        positions.emplace_back(static_cast<float>(i), 2.0f * static_cast<float>(i), 3.0f * static_cast<float>(i));
    // The size of a stored vertex depends on the version as well as on the type, so the bytes must
    // be built for the version they will be written at. Type 3 takes 32 bytes at 538 and 20 at
    // 721.
    lod.vertices = VertexBytes(positions, StoredStride(type, version));
    std::vector<uint16_t> indices;
    for (uint32_t i = 0; i < lod.triangleCount * 3; ++i)
        indices.push_back(static_cast<uint16_t>(i));
    lod.indices = Bytes(indices);
    // The values are the material ID, first triangle, triangle count, first vertex and vertex
    // count.
    lod.subsets.push_back({0, 0, lod.triangleCount, 0, count});
    return lod;
}

// The starting point for most tests: a loadable mesh with one LOD, of which a test then changes
// the part it is about.
SMeshSpec PlainMesh(int32_t type, uint32_t version, uint32_t vertices = 3)
{
    SMeshSpec spec;
    spec.vertexType = type;
    spec.lods.push_back(Strip(vertices, type, version));
    return spec;
}
} // namespace

// The smallest whole mesh record of today, byte by byte: one LOD with one triangle of vertex type 1
// (positions only, 12 bytes a vertex), no skin, no materials, an empty lightmap block and occlusion mesh.
TEST_F(C2MeshTest, ARecordWrittenByteByByteLoads)
{
    const uint8_t bytes[] = {
        0x01, 0x00, 0x00, 0x00, 0x4D, 0x00, 0x00, 0x00, // name: length 1, "M", terminator
        0x01, 0x00, 0x00, 0x00,                         // vertex type 1
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // local _11.._14
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // _21.._24
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, // _31.._34
        0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, // _41 = 10 .. _44
        0x00,                                           // casts stencil shadow: no
        0x01, 0x00, 0x00, 0x00,                         // LOD count 1
        0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, // 3 vertices, 1 triangle, 1 subset
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, // subset: id 0, first triangle 0, 1 triangle
        0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,                         //         first vertex 0, 3 vertices
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // vertex 0: (0, 0, 0)
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // vertex 1: (1, 0, 0)
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, // vertex 2: (0, 1, 0)
        0x00, 0x00, 0x01, 0x00, 0x02, 0x00,             // indices 0, 1, 2 (16-bit)
        0x00, 0x00, 0x00, 0x00,                         // deform targets: 0
        0x00, 0x00, 0x00, 0x00,                         // bone count 0
        0x00, 0x00, 0x00, 0x00,                         // material lists: 0
        0x00, 0x00, 0x00, 0x00,                         // bone offset bytes: 0
        0x05, 0x00, 0x00, 0x00,                         // user value 5
        0x00, 0x00,                                     // palettes: 0
        0xFF, 0xFF, 0xFF, 0xFF,                         // attach bone -1
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00,             // lightmap RGB name ""
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00,             // lightmap ASX name ""
        0x00, 0x00, 0x00, 0x00,                         // lightmap instances: 0
        0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00, // box centre (0.5, 0.5, 0)
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, // box size (1, 1, 0)
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // box min (0, 0, 0)
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, // box max (1, 1, 0)
        0x00, 0x00, 0x48, 0x42,                         // fade distance 50
        0xCD, 0xCC, 0x4C, 0x3E,                         // minimum opacity 0.2
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // occlusion mesh: 0 triangles, 0 vertices
        0x00, 0x00,                                     // occluder, occludee: no
        0x01,                                           // fades: yes
    };
    C2Archive in;
    in.SetData(bytes, sizeof(bytes));
    // The bytes carry no version of their own, so it has to be set on the archive before loading.
    RewindAt(in, 721);
    C2Mesh mesh;
    ASSERT_TRUE(mesh.Serialize(in)) << GetMeshRecordError();
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(mesh.m_sName, C2String(u"M"));
    EXPECT_EQ(mesh.GetVertexType(), 1);
    // Row vectors keep their translation in the fourth row, so _41 is the x offset.
    EXPECT_EQ(mesh.GetMatrix()._41, 10.0f);
    ASSERT_EQ(mesh.GetLODCount(), 1);
    const C2MeshLOD* lod = mesh.GetLOD(0);
    EXPECT_EQ(lod->m_nVertexCount, 3u);
    EXPECT_EQ(lod->m_nTriangleCount, 1u);
    ASSERT_NE(lod->m_pVertexBuffer, nullptr);
    ASSERT_NE(lod->m_pIndexBuffer, nullptr);
    EXPECT_EQ(lod->m_pIndexBuffer->GetFormat(), platform::D3DFMT_INDEX16);
    EXPECT_EQ(mesh.m_nUserValue, 5);
    EXPECT_EQ(mesh.m_vBoxMax, D3DXVECTOR3(1, 1, 0));
    EXPECT_EQ(mesh.m_fFadeDistance, 50.0f);
    EXPECT_TRUE(mesh.m_bFades);
    D3DXVECTOR3 centre, size;
    // The result comes from the stored box: the middle of (0, 0, 0) and (1, 1, 0). Neither the
    // third argument nor the local translation of 10 shows in it.
    mesh.ComputeBoundingBox(centre, size, D3DXVECTOR3(9, 9, 9));
    EXPECT_EQ(centre, D3DXVECTOR3(0.5f, 0.5f, 0.0f));
    EXPECT_EQ(size, D3DXVECTOR3(1, 1, 0));
    // Stored again, the same bytes.
    C2Archive out;
    mesh.Serialize(out);
    // This holds only if the loader keeps every stored value as read, including ones the draws may
    // not need.
    EXPECT_EQ(ArchiveBytes(out), std::vector<uint8_t>(bytes, bytes + sizeof(bytes)));
}

// Uses nearly every optional part of the record at once, with two of most things, so that a count
// or stride mistake in one block shifts those after it and shows up in the byte comparison.
TEST_F(C2MeshTest, WhatTheWriterStoresAtTheCurrentVersionStoresBackByteIdentical)
{
    C2MeshGroup group;
    C2MeshSubsetMaterial* material = nullptr;
    const uint32_t id = group.m_SubsetMaterials.AddMaterial(material);
    SMeshSpec spec = PlainMesh(7, 721, 6); // skinned
    spec.name = u"Body";
    // Two subsets with one triangle each and separate vertex ranges. They need two material lists
    // and two bone palettes, which are set below.
    spec.lods[0].subsets = {{0, 0, 1, 0, 3}, {1, 1, 1, 3, 3}};
    // The first target covers all six vertices and holds the rest positions, here the same (i, 2i,
    // 3i) as the strip. The second moves two vertices, starting at vertex 2.
    spec.lods[0].targets = {{0, {{0, 0, 0}, {1, 2, 3}, {2, 4, 6}, {3, 6, 9}, {4, 8, 12}, {5, 10, 15}}, {}},
                            {2, {{1, 0, 0}, {0, 1, 0}}, {}}};
    spec.lods.push_back(Strip(3, 7, 721));
    spec.boneCount = 2;
    // ID 77 is not in the group's map. It must load as a null variant yet be stored again as 77.
    spec.materials = {{u"a", {id}}, {u"b", {id, 77}}};
    // A bone offset is stored as 12 floats, so 24 make the two matrices that match the bone count.
    spec.boneOffsets.assign(24, 0.5f);
    // A palette is 64 values, so 128 make two, one for each subset.
    spec.palettes.assign(128, 1);
    spec.attachBone = 1;
    spec.lightMapRGB = u"";
    spec.lightMapInstances.resize(2);
    spec.lightMapInstances[1].m_vMul = D3DXVECTOR4(1, 2, 3, 4);
    spec.boxCentre = D3DXVECTOR3(1, 2, 3);
    spec.boxSize = D3DXVECTOR3(2, 2, 2);
    spec.boxMin = D3DXVECTOR3(0, 1, 2);
    spec.boxMax = D3DXVECTOR3(2, 3, 4);
    spec.occlusion.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    spec.occlusion.indices = {0, 1, 2};
    spec.occlusion.occludee = true;
    spec.fades = true;
    C2Archive written;
    WriteMesh(written, spec);
    C2Archive in;
    ReopenForLoad(written, in);
    C2Mesh mesh(&group);
    ASSERT_TRUE(mesh.Serialize(in)) << GetMeshRecordError();
    ASSERT_EQ(mesh.GetLODCount(), 2);
    // Two targets were stored, but the rest positions are kept apart and do not count as a deform
    // target.
    EXPECT_EQ(mesh.GetLOD(0)->m_aDeformTargets.GetCount(), 1);
    ASSERT_EQ(mesh.GetSubsetCount(), 2);
    EXPECT_EQ(mesh.GetMaterial(1)->GetVariant(0), material);
    EXPECT_EQ(mesh.GetMaterial(1)->GetVariant(1), nullptr);
    // Past the last list the answer is null.
    EXPECT_EQ(mesh.GetMaterial(2), nullptr);
    EXPECT_EQ(mesh.GetBonePaletteCount(), 2);
    EXPECT_EQ(mesh.m_LightMap.m_aInstances.GetCount(), 2);
    EXPECT_NE(mesh.m_OcclusionMesh.m_pIndexBuffer, nullptr);
    C2Archive stored;
    mesh.Serialize(stored);
    EXPECT_EQ(ArchiveBytes(stored), ArchiveBytes(written));
}

// The stored index size is not written in the record; it follows from the vertex count. With 65536
// vertices the largest index is 65535 and still fits 16 bits, while 65537 vertices need index
// 65536 and so 32 bits. A reader and writer that disagreed at this border would misread everything
// after the indices.
TEST_F(C2MeshTest, IndexWidthFollowsTheVertexCount)
{
    for (uint32_t count : {65536u, 65537u})
    {
        SMeshSpec spec;
        spec.vertexType = 1;
        SLODSpec lod;
        lod.vertexCount = count;
        lod.triangleCount = 1;
        const uint32_t last = count - 1;
        if (count <= 65536)
            lod.indices = Bytes(std::vector<uint16_t>{0, 1, static_cast<uint16_t>(last)});
        else
            lod.indices = Bytes(std::vector<uint32_t>{0, 1, last});
        lod.subsets.push_back({0, 0, 1, 0, count});
        spec.lods.push_back(lod);
        std::unique_ptr<C2Mesh> mesh = Load(spec, 721);
        ASSERT_TRUE(mesh) << GetMeshRecordError();
        const C2MeshLOD* loaded = mesh->GetLOD(0);
        ASSERT_NE(loaded->m_pIndexBuffer, nullptr);
        EXPECT_EQ(loaded->m_pIndexBuffer->GetFormat(), count <= 65536 ? platform::D3DFMT_INDEX16 : platform::D3DFMT_INDEX32);
        // Three indices of 2 bytes give 6, three of 4 bytes give 12.
        EXPECT_EQ(loaded->m_pIndexBuffer->GetDesc().ByteWidth, count <= 65536 ? 6u : 12u);
        C2Archive stored;
        mesh->Serialize(stored);
        C2Archive written;
        WriteMesh(written, spec);
        EXPECT_EQ(ArchiveBytes(stored), ArchiveBytes(written)) << count;
    }
}

TEST_F(C2MeshTest, StencilShadowVolumesLoadButAreNotStoredAgain)
{
    // Version 700 still has room for a volume in the record, so the loader has to read it although
    // the engine no longer stores one.
    SMeshSpec spec = PlainMesh(3, 700);
    spec.castsStencilShadow = true;
    SVolumeSpec& volume = spec.lods[0].volume;
    volume.vertexCount = 3;
    volume.triangleCount = 1;
    volume.subsets = {{0, 0, 1, 0, 3}};
    // Three vertices of 20 bytes, the element size checked on the loaded buffer below.
    volume.vertexBytes.assign(3 * 20, 0);
    volume.indexBytes = Bytes(std::vector<uint16_t>{0, 1, 2});
    // Written by hand: the engine stores volumes only below 549.
    C2Archive out;
    out.SetVersion(700);
    WriteMesh(out, spec);
    C2Archive in;
    ReopenForLoad(out, in);
    C2Mesh mesh;
    ASSERT_TRUE(mesh.Serialize(in)) << GetMeshRecordError();
    EXPECT_TRUE(mesh.m_bCastsStencilShadow);
    const SStencilShadowVolume* loaded = mesh.GetLOD(0)->m_pStencilShadowVolume;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_nSubsetCount, 1u);
    ASSERT_NE(loaded->m_pIndexBuffer, nullptr);
    EXPECT_EQ(loaded->m_pIndexBuffer->GetFormat(), platform::D3DFMT_INDEX16);
    EXPECT_EQ(loaded->m_pVertexBuffer->GetElementSize(), 20u);

    // Stored at 721: the flag is written false and no volume follows.
    C2Archive stored;
    mesh.Serialize(stored);
    // Everything but the flag is the same as in the loaded spec. With the flag off the writer
    // leaves the volume out, which gives the bytes expected from the engine.
    SMeshSpec without = spec;
    without.castsStencilShadow = false;
    C2Archive expected;
    WriteMesh(expected, without);
    EXPECT_EQ(ArchiveBytes(stored), ArchiveBytes(expected));
}

// Each case sets up a spec for an old version and checks the mesh that the loader makes of it.
// Versions that lie next to each other, such as 537 and 538, mark where a conversion ends.
TEST_F(C2MeshTest, OlderVersionsLoadWithTheirConversions)
{
    struct Case
    {
        uint32_t version;
        std::function<void(SMeshSpec&, C2MeshGroup&)> set;
        std::function<void(const C2Mesh&)> expect;
    } cases[] = {
        {520,
         [](SMeshSpec& s, C2MeshGroup& group) {
             // No minimum and maximum are stored at 520, so they come from centre and size: (1, 2,
             // 3) less and plus half of (2, 4, 6) gives (0, 0, 0) and (2, 4, 6). The fade distance
             // and minimum opacity take fixed values.
             s.boxCentre = D3DXVECTOR3(1, 2, 3);
             s.boxSize = D3DXVECTOR3(2, 4, 6);
             C2MeshSubsetMaterial* fading = nullptr;
             s.materials = {{u"", {group.m_SubsetMaterials.AddMaterial(fading)}}};
             // At this version fading belongs to the material, and the mesh takes the flag over
             // from it on load. The flag therefore has to be set before the mesh is read.
             fading->m_bFades = true; // the writer's caller sets the fade flag on the material
         },
         [](const C2Mesh& m) {
             EXPECT_EQ(m.m_vBoxMin, D3DXVECTOR3(0, 0, 0));
             EXPECT_EQ(m.m_vBoxMax, D3DXVECTOR3(2, 4, 6));
             EXPECT_EQ(m.m_fFadeDistance, 100.0f);
             EXPECT_EQ(m.m_fFadeMinOpacity, 0.2f);
             EXPECT_TRUE(m.m_bFades);
         }},
        {470, [](SMeshSpec&, C2MeshGroup&) {},
         [](const C2Mesh& m) { EXPECT_EQ(m.m_LightMap.m_aInstances.GetCount(), 0); }},
        {480,
         [](SMeshSpec& s, C2MeshGroup&) {
             // At 480 a mesh has one pair of lightmap factors instead of a list. The pair becomes
             // a single instance whose transform (1, 1, 0, 0) scales by one and shifts by nothing.
             // At 470, the case before, the list stays empty.
             s.oldLightMapMul = D3DXVECTOR4(1, 2, 3, 4);
             s.oldLightMapAdd = D3DXVECTOR4(5, 6, 7, 8);
         },
         [](const C2Mesh& m) {
             ASSERT_EQ(m.m_LightMap.m_aInstances.GetCount(), 1);
             const SLightMapData::SInstanceData& i = m.m_LightMap.m_aInstances[0];
             EXPECT_EQ(i.m_vTransform, D3DXVECTOR4(1, 1, 0, 0));
             EXPECT_EQ(i.m_vMul, D3DXVECTOR4(1, 2, 3, 4));
             EXPECT_EQ(i.m_vAdd, D3DXVECTOR4(5, 6, 7, 8));
         }},
        {537,
         [](SMeshSpec& s, C2MeshGroup&) {
             // Up to 537 a path with folders is cut to the file name after the last separator. The
             // next case shows that 538 keeps the text as stored.
             s.lightMapRGB = u"Levels\\One\\rgb.dds";
             s.lightMapASX = u"Levels\\One\\asx.dds";
         },
         [](const C2Mesh& m) {
             EXPECT_EQ(m.m_LightMap.m_sRGBName, C2String(u"rgb.dds"));
             EXPECT_EQ(m.m_LightMap.m_sASXName, C2String(u"asx.dds"));
         }},
        {538,
         [](SMeshSpec& s, C2MeshGroup&) { s.lightMapRGB = u"Levels\\One\\rgb.dds"; },
         [](const C2Mesh& m) { EXPECT_EQ(m.m_LightMap.m_sRGBName, C2String(u"Levels\\One\\rgb.dds")); }},
        {462,
         [](SMeshSpec& s, C2MeshGroup&) {
             s.vertexType = 7;
             s.lods = {Strip(15, 7, 462)};
             // Five subsets, all over the first triangle: what counts here is their number, since
             // one palette is built per subset.
             s.lods[0].subsets.assign(5, S2SubsetRange{0, 0, 1, 0, 3});
             s.boneCount = 20;
         },
         [](const C2Mesh& m) {
             ASSERT_EQ(m.GetBonePaletteCount(), 5);
             for (int32_t p = 0; p < 5; ++p)
             {
                 // Palettes lie one after another, 64 values each. The first value is the bone
                 // count and the other 63 are slots. This version stores no palettes, so the
                 // loader fills in defaults where slot n names bone n, in all 63 slots even though
                 // the mesh has 20 bones.
                 const uint16_t* palette = m.GetBonePalettes() + p * 64;
                 EXPECT_EQ(palette[0], 20);
                 for (int32_t slot = 0; slot < 63; ++slot)
                     ASSERT_EQ(palette[slot + 1], slot);
             }
         }},
        {538,
         [](SMeshSpec& s, C2MeshGroup&) { s = PlainMesh(3, 538, 3); },
         [](const C2Mesh& m) {
             // Converted from the 32-byte full-float vertices to today's 20 bytes; positions stay.
             const C2MeshLOD* lod = m.GetLOD(0);
             EXPECT_EQ(lod->m_nVertexDataStride, 20u);
             ASSERT_NE(lod->m_pVertexBuffer, nullptr);
             // Three vertices of 20 bytes after the conversion, instead of 3 x 32 = 96.
             EXPECT_EQ(lod->m_pVertexBuffer->GetDesc().ByteWidth, 60u);
             D3DXVECTOR3 p;
             // Vertex 2 starts at byte 40 in the new layout and was written as (2, 4, 6). Reading
             // it at the new stride shows that the conversion moved each vertex and not only the
             // first.
             std::memcpy(&p, lod->m_pVertexData + 2 * 20, 12);
             EXPECT_EQ(p, D3DXVECTOR3(2, 4, 6));
         }},
        {538,
         [](SMeshSpec& s, C2MeshGroup&) { s = PlainMesh(0, 538, 3); },
         [](const C2Mesh& m) {
             // No older form: no vertex data is stored or kept, and no buffers.
             const C2MeshLOD* lod = m.GetLOD(0);
             EXPECT_EQ(lod->m_pVertexData, nullptr);
             EXPECT_EQ(lod->m_pVertexBuffer, nullptr);
             EXPECT_EQ(lod->m_pIndexBuffer, nullptr);
         }},
        {460,
         [](SMeshSpec& s, C2MeshGroup&) { s = PlainMesh(3, 460, 3); },
         [](const C2Mesh& m) {
             // Kept as read in the older 32-byte layout.
             EXPECT_EQ(m.GetLOD(0)->m_nVertexDataStride, 32u);
             // Three vertices of 32 bytes. Code that walks the vertex data must use the LOD's own
             // stride, as it cannot be told from the vertex type alone.
             EXPECT_EQ(m.GetLOD(0)->m_pVertexBuffer->GetDesc().ByteWidth, 96u);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        // Declared before the mesh and made anew for each case, so that the materials a case adds
        // outlive the mesh that points at them.
        C2MeshGroup group;
        SMeshSpec spec = PlainMesh(3, c.version);
        c.set(spec, group);
        std::unique_ptr<C2Mesh> mesh = Load(spec, c.version, &group);
        ASSERT_TRUE(mesh) << GetMeshRecordError();
        c.expect(*mesh);
        // Hands the mesh to the group, which deletes its meshes, so release() has to give up the
        // pointer here.
        group.m_meshes.Add(mesh.release());
    }
}

// Below 466 one material list covers the whole mesh and its IDs stand for the subsets in order.
// The loader splits it into one list per subset with a single variant each, so that subset i still
// finds ids[i].
TEST_F(C2MeshTest, Before466EachSubsetTakesOneIdOfTheFirstMaterial)
{
    C2MeshGroup group;
    C2MeshSubsetMaterial* materials[3] = {};
    uint32_t ids[3] = {};
    for (int32_t i = 0; i < 3; ++i)
        ids[i] = group.m_SubsetMaterials.AddMaterial(materials[i]);
    SMeshSpec spec = PlainMesh(3, 465, 9);
    spec.lods[0].subsets = {{0, 0, 1, 0, 3}, {1, 1, 1, 3, 3}, {2, 2, 1, 6, 3}};
    spec.materials = {{u"all", {ids[0], ids[1], ids[2]}}};
    std::unique_ptr<C2Mesh> mesh = Load(spec, 465, &group);
    ASSERT_TRUE(mesh) << GetMeshRecordError();
    ASSERT_EQ(mesh->m_aMaterials.GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        ASSERT_EQ(mesh->GetMaterial(i)->GetVariantCount(), 1);
        EXPECT_EQ(mesh->GetMaterial(i)->GetVariantID(0), ids[i]);
        EXPECT_EQ(mesh->GetMaterial(i)->GetVariant(0), materials[i]);
    }
}

// The base mesh has 12 vertices and 4 triangles, and each case breaks one limit by a small amount.
// Index 12 is one past the last vertex, triangles 3 and 4 run past the fourth, and vertices 10 to
// 12 run past index 11, as does a target of two vertices starting at 11. These must fail on load,
// because a draw or a deform would otherwise use the values unchecked.
TEST_F(C2MeshTest, RecordsTheDrawsCouldReadOutOfBoundsFail)
{
    struct Case
    {
        const char* what;
        std::function<void(SMeshSpec&)> set;
        // Cases that give no version run at the current one. The volume cases ask for 540, where
        // the engine itself still stores volumes.
        uint32_t version = 721;
    } cases[] = {
        {"index at the vertex count", [](SMeshSpec& s) { s.lods[0].indices = Bytes(std::vector<uint16_t>{0, 1, 12}); }},
        {"subset past the triangles", [](SMeshSpec& s) { s.lods[0].subsets = {{0, 3, 2, 0, 12}}; }},
        {"subset past the vertices", [](SMeshSpec& s) { s.lods[0].subsets = {{0, 0, 1, 10, 3}}; }},
        {"vertex type 24", [](SMeshSpec& s) { s.vertexType = 24; }},
        {"deform target past the vertices",
         [](SMeshSpec& s) { s.lods[0].targets = {{0, std::vector<D3DXVECTOR3>(12), {}}, {11, {{0, 0, 0}, {0, 0, 0}}, {}}}; }},
        {"rest positions past the vertices",
         [](SMeshSpec& s) { s.lods[0].targets = {{1, std::vector<D3DXVECTOR3>(12), {}}, {0, {{0, 0, 0}}, {}}}; }},
        {"bone offsets not whole matrices", [](SMeshSpec& s) { s.boneOffsets.assign(13, 0.0f); }},
        {"fewer palettes than subsets",
         [](SMeshSpec& s) {
             // Two subsets need two palettes, but 64 values make just one.
             s.lods[0].subsets = {{0, 0, 1, 0, 3}, {0, 1, 1, 3, 3}};
             s.palettes.assign(64, 0);
         }},
        {"occlusion index past its vertices",
         [](SMeshSpec& s) {
             // With one position the only valid index is 0, so the last index is one too high.
             s.occlusion.positions = {{0, 0, 0}};
             s.occlusion.indices = {0, 0, 1};
         }},
        {"volume bytes with no vertices",
         [](SMeshSpec& s) {
             // The volume's vertex count stays 0 while 12 bytes follow, so no vertex size can be
             // worked out from them.
             s.castsStencilShadow = true;
             s.lods[0].volume.vertexBytes.assign(12, 0);
         },
         540},
        {"volume bytes not whole vertices",
         [](SMeshSpec& s) {
             s.castsStencilShadow = true;
             // 12 bytes do not divide evenly among 5 vertices.
             s.lods[0].volume.vertexCount = 5;
             s.lods[0].volume.vertexBytes.assign(12, 0);
         },
         540},
        {"volume indices with no triangles",
         [](SMeshSpec& s) {
             s.castsStencilShadow = true;
             s.lods[0].volume.indexBytes.assign(6, 0);
         },
         540},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SMeshSpec spec = PlainMesh(3, c.version, 12);
        c.set(spec);
        ClearMeshRecordError();
        EXPECT_FALSE(Load(spec, c.version));
        // The message must name a position in the archive, which shows that the record was refused
        // by a check and did not fail silently.
        EXPECT_NE(GetMeshRecordError().find(" at offset "), std::string::npos) << GetMeshRecordError();
    }
}

// Cuts the record at every seventh byte from 0 on, always short of its full length. Late cuts
// matter most: the LODs have been read by then and must be dropped again, so that a failed load
// leaves no half-filled mesh for a caller to draw.
TEST_F(C2MeshTest, CutRecordsFailAndLeaveTheMeshEmpty)
{
    SMeshSpec spec = PlainMesh(3, 721, 6);
    spec.occlusion.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    spec.occlusion.indices = {0, 1, 2};
    C2Archive out;
    WriteMesh(out, spec);
    const std::vector<uint8_t> bytes = ArchiveBytes(out);
    for (size_t cut = 0; cut < bytes.size(); cut += 7)
    {
        C2Archive in;
        in.SetData(bytes.data(), static_cast<uint32_t>(cut));
        RewindAt(in, 721);
        C2Mesh mesh;
        EXPECT_FALSE(mesh.Serialize(in)) << cut;
        EXPECT_EQ(mesh.GetLODCount(), 0);
        EXPECT_EQ(mesh.m_OcclusionMesh.m_pVertexBuffer, nullptr);
    }
}

// A refused buffer is a device problem and not a fault in the record, so loading succeeds. Writing
// two meshes into one archive shows that the first still read exactly its own bytes, since the
// second would otherwise start in the wrong place.
TEST_F(C2MeshTest, ARefusedIndexBufferLeavesTheLODWithoutBuffersAndReadingGoesOn)
{
    D3D()->GetRecordingBackend()->RefuseFormat(platform::D3DFMT_INDEX16);
    C2Archive out;
    SMeshSpec first = PlainMesh(3, 721, 3);
    SMeshSpec second = PlainMesh(3, 721, 6);
    second.name = u"second";
    WriteMesh(out, first);
    WriteMesh(out, second);
    C2Archive in;
    ReopenForLoad(out, in);
    C2Mesh a, b;
    ASSERT_TRUE(a.Serialize(in));
    ASSERT_TRUE(b.Serialize(in));
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(b.m_sName, C2String(u"second"));
    for (const C2Mesh* mesh : {&a, &b})
    {
        EXPECT_EQ(mesh->GetLOD(0)->m_pIndexBuffer, nullptr);
        // The vertex buffer could have been made, but a LOD has either both buffers or neither, so
        // a draw cannot find one without the other.
        EXPECT_EQ(mesh->GetLOD(0)->m_pVertexBuffer, nullptr);
        EXPECT_NE(mesh->GetLOD(0)->m_pIndexData, nullptr); // the copies stay, so the mesh stores whole
    }
    C2Archive stored;
    b.Serialize(stored);
    C2Archive expected;
    WriteMesh(expected, second);
    EXPECT_EQ(ArchiveBytes(stored), ArchiveBytes(expected));
}

TEST_F(C2MeshTest, AnOccluderTurnsTheOcclusionPassOn)
{
    // The manager is shared, so the pass is switched off first to make the change visible, and
    // again at the end for the tests that follow.
    C2OcclusionCullingManager::GetInstance()->SetEnabled(false);
    SMeshSpec spec = PlainMesh(3, 721);
    spec.occlusion.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    spec.occlusion.indices = {0, 1, 2};
    spec.occlusion.occludee = true;
    // An occludee alone does not need the pass; something has to do the hiding first.
    ASSERT_TRUE(Load(spec, 721));
    EXPECT_FALSE(C2OcclusionCullingManager::GetInstance()->IsEnabled());
    spec.occlusion.occluder = true;
    // The loaded mesh is already gone when the next line asks, so the pass stays on after the
    // occluder that enabled it is deleted.
    ASSERT_TRUE(Load(spec, 721));
    EXPECT_TRUE(C2OcclusionCullingManager::GetInstance()->IsEnabled());
    C2OcclusionCullingManager::GetInstance()->SetEnabled(false);
}

TEST_F(C2MeshTest, AccessorsAndLODEditing)
{
    SMeshSpec spec = PlainMesh(7, 721, 3);
    spec.boneOffsets.assign(24, 0.0f);
    // An offset is stored as four rows of three floats, without the fourth column. Bone 1 starts
    // at float 12, and its fourth row at 9 more, so index 21 is its _41.
    spec.boneOffsets[12 + 9] = 5.0f; // bone 1's _41
    std::unique_ptr<C2Mesh> mesh = Load(spec, 721);
    ASSERT_TRUE(mesh);
    D3DXMATRIX out;
    D3DXMatrixIdentity(&out);
    // A marker value: an identity matrix would not tell an untouched output from one that was
    // reset to identity.
    out._11 = 7.0f;
    mesh->GetBoneOffset(2, out); // past the offsets: unchanged
    mesh->GetBoneOffset(-1, out);
    EXPECT_EQ(out._11, 7.0f);
    mesh->GetBoneOffset(1, out);
    EXPECT_EQ(out._41, 5.0f);
    // The fourth column is not stored, so GetBoneOffset has to fill in the 1 itself.
    EXPECT_EQ(out._44, 1.0f);
    EXPECT_EQ(mesh->GetLOD(-1), nullptr);
    EXPECT_EQ(mesh->GetLOD(1), nullptr);

    auto* added = new C2MeshLOD();
    mesh->AddLOD(added);
    EXPECT_EQ(mesh->GetLODIndex(added), 1);
    // LODs are addressed by index, so taking one from the middle would renumber those behind it.
    // The call is ignored unless it names the last one.
    mesh->RemoveLODAt(0); // not the last: stays
    EXPECT_EQ(mesh->GetLODCount(), 2);
    mesh->RemoveLOD(added);
    EXPECT_EQ(mesh->GetLODCount(), 1);
    // RemoveLOD takes the LOD out of the mesh without deleting it, which leaves it to the caller.
    delete added;

    // An unskinned mesh keeps its palettes.
    C2Mesh plain;
    plain.AddLOD(new C2MeshLOD());
    // Bones alone are not enough: vertex type 3 is not skinned, so no palettes are built despite
    // the count of 3.
    plain.m_nBoneCount = 3;
    plain.SetVertexType(3);
    plain.BuildDefaultBonePalettes();
    EXPECT_EQ(plain.GetBonePaletteCount(), 0);
}

// Stages 1 and 4 share set 7, and stages 2, 7 and 10 have sets 6, 9 and 5 of their own. The
// alternative flag gives set 10 for stage 8, and for stage 7 in low shader mode set 11. The
// remaining stages tested fall back to set 8.
TEST(C2MeshShaderSetTest, ShaderSetsByStage)
{
    struct Case
    {
        int32_t stage;
        bool alternative;
        bool lowShaders;
        int32_t set;
    } cases[] = {
        {1, false, false, 7}, {4, false, false, 7},  {2, false, false, 6}, {7, false, false, 9},
        {8, true, false, 10}, {7, true, true, 11},   {10, false, false, 5}, {0, false, false, 8},
        {3, false, false, 8}, {9, false, false, 8},
    };
    for (const Case& c : cases)
    {
        // The mode is a global read by GetShaderSet, so each case sets it, and it is switched off
        // after the loop for later tests.
        RenderShared().bLowShaderMode = c.lowShaders;
        EXPECT_EQ(C2Mesh::GetShaderSet(c.stage, c.alternative), c.set) << c.stage;
    }
    RenderShared().bLowShaderMode = false;
}

TEST_F(C2MeshTest, ALODReadWithoutVertexBytesStoresEmpty)
{
    // Type 0 had no vertex layout before 539: the LOD keeps its counts but no vertices, and
    // stores as an empty LOD instead of a vertex count's worth of made-up bytes.
    SMeshSpec spec = PlainMesh(0, 538, 3);
    // A count far beyond the data in the record. Storing this many vertices from a LOD that holds
    // none would either read from null or write megabytes of filler.
    spec.lods[0].vertexCount = 4000000;
    spec.lods[0].subsets = {{0, 0, 1, 0, 3}};
    std::unique_ptr<C2Mesh> mesh = Load(spec, 538);
    ASSERT_TRUE(mesh) << GetMeshRecordError();
    EXPECT_EQ(mesh->GetLOD(0)->m_nVertexCount, 4000000u);
    C2Archive stored;
    mesh->Serialize(stored);
    SMeshSpec empty = PlainMesh(0, 721, 3);
    // An empty LOD still takes its place in the record, so the LOD count and the indices of other
    // LODs do not change.
    empty.lods[0] = SLODSpec();
    C2Archive expected;
    WriteMesh(expected, empty);
    EXPECT_EQ(ArchiveBytes(stored), ArchiveBytes(expected));
}

TEST_F(C2MeshTest, BelowVersion66ASkinnedMeshKeepsItsSkinImage)
{
    SMeshSpec spec = PlainMesh(3, 65);
    spec.boneCount = 2;
    // The fixture's small image, 4 pixels wide, embedded in the mesh record itself instead of
    // being named by a path.
    spec.skinImage.assign(dds.begin(), dds.end());
    std::unique_ptr<C2Mesh> mesh = Load(spec, 65);
    ASSERT_TRUE(mesh) << GetMeshRecordError();
    int32_t bones = 0;
    CGFXTexture2D* skin = nullptr;
    mesh->GetSkinInfo(bones, skin);
    EXPECT_EQ(bones, 2);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->m_nWidth, 4u);

    // An image the device cannot read leaves no texture; the mesh loads.
    spec.skinImage.assign(10, 0x55);
    mesh = Load(spec, 65);
    ASSERT_TRUE(mesh);
    // The previous mesh was deleted by the assignment above, so skin still holds its old pointer
    // here. GetSkinInfo must overwrite it with null, not leave it as it was.
    mesh->GetSkinInfo(bones, skin);
    EXPECT_EQ(skin, nullptr);
}

// The index check reads whole vectors, then a tail one index at a time: a fault is found wherever it lies.
TEST(C2MeshIndexCheckTest, AnIndexAtOrPastTheLimitIsFoundInEveryPosition)
{
    struct Case
    {
        // Size of one index in bytes, 2 or 4. It also sets how many fit one step: 32 or 16.
        uint32_t indexSize;
        uint64_t count;
        uint32_t limit;
        int64_t badAt; // -1: every index is limit - 1
        uint32_t badValue;
        bool expected;
    };
    // The positions are chosen around the step size. With 4-byte indices a step covers 16, so 15
    // is the last of the first step, and 100 indices leave 96 to 99 for the tail; position 95 is
    // the last one the whole steps cover. With 2-byte indices 100 leaves 96 to 99 as well. Values
    // with the top bit set would pass as negative numbers in a signed comparison.
    const Case cases[] = {
        {4, 0, 0, -1, 0, true},              // nothing to check
        {4, 5, 0, -1, 0, false},             // no vertices, yet indices
        {4, 100, 10, -1, 0, true},           // all at the last vertex
        {4, 100, 10, 0, 10, false},          // first vector
        {4, 100, 10, 15, 10, false},         // last index of the first step
        {4, 100, 10, 95, 10, false},         // in the tail (100 = 6 x 16 + 4)
        {4, 100, 10, 99, 0xFFFFFFFFu, false}, // top bit set: compared unsigned
        {4, 17, 0xFFFFFFFFu, 3, 0xFFFFFFFEu, true},
        {4, 17, 0xFFFFFFFFu, 3, 0xFFFFFFFFu, false},
        {2, 100, 10, 40, 10, false},         // second step of 32
        {2, 100, 10, 97, 0xFFFF, false},     // tail, top bit set
        {2, 64, 65535, 63, 0xFFFF, false},
        {2, 64, 65536, 63, 0xFFFF, true},    // every 16-bit index lies below 65536
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> data(static_cast<size_t>(c.count * c.indexSize));
        for (uint64_t i = 0; i < c.count; ++i)
        {
            // The filler is the largest value still allowed, so a check that is too strict by one
            // fails too. With a limit of 0 there is no such value and 0 is used, which must
            // already be refused.
            const uint32_t value = static_cast<int64_t>(i) == c.badAt ? c.badValue : (c.limit > 0 ? c.limit - 1 : 0);
            std::memcpy(data.data() + i * c.indexSize, &value, c.indexSize); // little-endian: the low bytes
        }
        EXPECT_EQ(MeshIndicesBelow(data.data(), c.count, c.indexSize, c.limit), c.expected)
            << "size " << c.indexSize << ", count " << c.count << ", limit " << c.limit << ", bad at " << c.badAt;
        // The loader's copying form answers the same and copies every byte.
        std::vector<uint8_t> copy(data.size(), 0xCD);
        // The target is filled with 0xCD beforehand, so bytes that were not copied show up in the
        // comparison below.
        EXPECT_EQ(MeshCopyIndicesBelow(copy.data(), data.data(), c.count, c.indexSize, c.limit), c.expected)
            << "copying: size " << c.indexSize << ", count " << c.count << ", limit " << c.limit;
        // The copy has to be complete even when the check fails, so the function may not stop at
        // the first bad index.
        EXPECT_EQ(copy, data) << "copying: size " << c.indexSize << ", count " << c.count;
    }
}
