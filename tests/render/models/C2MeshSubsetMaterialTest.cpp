/*
 * Checks how subset materials are stored and loaded, alone, in their ID map and through a mesh's
 * material lists. Serialize works in both directions, so most tests write a record, reopen it for
 * loading and compare the result, with hand-written records where the engine would not produce the
 * case. The archive's version decides which fields a record holds and which values are rewritten
 * on load. The map owns the materials and hands out IDs, and mesh materials keep IDs that they
 * look up in that map. Texture paths survive a load only in slots that the material's kind uses.
 */
#include "render/models/mesh/C2MeshSubsetMaterial.h"

#include "foundation/C2Archive.h"
#include "tests/render/models/MeshRecordWriter.h"
#include "tests/render/models/MeshTestFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace MeshRecordTest;

namespace
{
// A material written by the engine at the version, loaded back at it.
void StoreAndLoad(const C2MeshSubsetMaterial& stored, uint32_t version, C2MeshSubsetMaterial& loaded)
{
    C2Archive out;
    out.SetVersion(version);
    // Storing and loading share one non-const Serialize, hence the cast.
    const_cast<C2MeshSubsetMaterial&>(stored).Serialize(out);
    C2Archive in;
    ReopenForLoad(out, in);
    ASSERT_TRUE(loaded.Serialize(in)) << version;
    // A load that read too few bytes would leave some over here, even if the fields under test
    // came out right.
    EXPECT_EQ(in.GetRemaining(), 0u) << version;
}

// Builds "s0.dds" to "s19.dds": one optional leading 1 and the last digit, so 11 gives "s11.dds".
// Indices of 20 and above would repeat earlier names.
C2String SlotPath(int32_t i)
{
    std::u16string text = u"s";
    if (i >= 10)
        text += u'1';
    text += static_cast<char16_t>(u'0' + i % 10);
    text += u".dds";
    return C2String(text.c_str());
}

// A material record at 721 written by hand with `slots` slots, slot i named "s<i>.dds" with parameters i and 10 i.
C2Archive& WriteWithSlots(C2Archive& out, int32_t slots, int32_t kind)
{
    // The slot count leads the record and tells the reader how many name and parameter groups
    // follow. The fields after the slots can only be found by reading past exactly that many.
    out.WriteInt32(slots);
    for (int32_t i = 0; i < slots; ++i)
    {
        out.WriteString(SlotPath(i));
        out.WriteFloat(static_cast<float>(i));
        out.WriteFloat(10.0f * static_cast<float>(i));
    }
    out.WriteBool(true);  // casts shadow
    out.WriteBool(false); // forward variant
    out.WriteBool(true);  // in reflection
    out.WriteInt32(2);    // cull mode
    out.WriteInt32(3);    // shadow cull mode
    out.WriteVector4(D3DXVECTOR4(1, 1, 1, 1));
    out.WriteInt32(kind);
    out.WriteString(C2String(u"name"));
    out.WriteInt8(uint8_t{70});
    out.WriteInt8(uint8_t{0});
    out.WriteBool(false);
    out.WriteFloat(1.0f); // factor
    out.WriteInt32(9);    // id
    out.WriteBool(true);  // writes depth
    return out;
}
} // namespace

// Each case stores one telling value at an old version and checks what the load makes of it. Kind
// 5 turns into 0 at 107 and into 1 at 300 and 459, and is kept from 460. The factor comes back as
// 1 at 561, squared at 563 (0.5 gives 0.25, though 0.998 stays as it is) and unchanged at 565.
// Other cases cover fields that old records lack, which come back with fixed values: ID -1 at 593,
// or depth writing on at 659.
TEST(C2MeshSubsetMaterialTest, OlderVersionsLoadWithTheirRewrites)
{
    struct Case
    {
        uint32_t version;
        std::function<void(C2MeshSubsetMaterial&)> set;
        std::function<void(const C2MeshSubsetMaterial&)> expect;
    } cases[] = {
        {107, [](C2MeshSubsetMaterial& m) { m.m_nKind = 5; },
         [](const C2MeshSubsetMaterial& m) { EXPECT_EQ(m.m_nKind, 0); }},
        {200, [](C2MeshSubsetMaterial& m) { m.m_bInReflection = true; },
         [](const C2MeshSubsetMaterial& m) { EXPECT_FALSE(m.m_bInReflection); }},
        {300, [](C2MeshSubsetMaterial& m) { m.m_nCullMode = 2; },
         [](const C2MeshSubsetMaterial& m) { EXPECT_EQ(m.m_nShadowCullMode, 3); }},
        {300, [](C2MeshSubsetMaterial& m) { m.m_nKind = 5; },
         [](const C2MeshSubsetMaterial& m) { EXPECT_EQ(m.m_nKind, 1); }},
        {459, [](C2MeshSubsetMaterial& m) { m.m_nKind = 5; },
         [](const C2MeshSubsetMaterial& m) { EXPECT_EQ(m.m_nKind, 1); }},
        {460, [](C2MeshSubsetMaterial& m) { m.m_nKind = 5; },
         [](const C2MeshSubsetMaterial& m) { EXPECT_EQ(m.m_nKind, 5); }},
        {561, [](C2MeshSubsetMaterial& m) { m.m_fFactor = 0.5f; },
         [](const C2MeshSubsetMaterial& m) { EXPECT_EQ(m.m_fFactor, 1.0f); }},
        {563, [](C2MeshSubsetMaterial& m) { m.m_fFactor = 0.5f; },
         [](const C2MeshSubsetMaterial& m) { EXPECT_EQ(m.m_fFactor, 0.25f); }},
        {563, [](C2MeshSubsetMaterial& m) { m.m_fFactor = 0.998f; },
         [](const C2MeshSubsetMaterial& m) { EXPECT_EQ(m.m_fFactor, 0.998f); }},
        {565, [](C2MeshSubsetMaterial& m) { m.m_fFactor = 0.5f; },
         [](const C2MeshSubsetMaterial& m) { EXPECT_EQ(m.m_fFactor, 0.5f); }},
        {593, [](C2MeshSubsetMaterial& m) { m.m_nID = 12; },
         [](const C2MeshSubsetMaterial& m) { EXPECT_EQ(m.m_nID, -1); }},
        {600,
         [](C2MeshSubsetMaterial& m) {
             // Slot 6 of the tree kind has its two parameters reset to 1 on load at version 600.
             // The same values stored at 611 come back unchanged, so the rewrite ends somewhere
             // between the two.
             m.m_nKind = MATERIAL_KIND_TREE;
             m.SetAmount(6, 3.0f);
             m.SetPower(6, 4.0f);
         },
         [](const C2MeshSubsetMaterial& m) {
             EXPECT_EQ(m.GetAmount(6), 1.0f);
             EXPECT_EQ(m.GetPower(6), 1.0f);
         }},
        {611,
         [](C2MeshSubsetMaterial& m) {
             m.m_nKind = MATERIAL_KIND_TREE;
             m.SetAmount(6, 3.0f);
             m.SetPower(6, 4.0f);
         },
         [](const C2MeshSubsetMaterial& m) {
             EXPECT_EQ(m.GetAmount(6), 3.0f);
             EXPECT_EQ(m.GetPower(6), 4.0f);
         }},
        {659, [](C2MeshSubsetMaterial& m) { m.m_bWritesDepth = false; },
         [](const C2MeshSubsetMaterial& m) { EXPECT_TRUE(m.m_bWritesDepth); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        // A new pair of materials for each case keeps one case's values out of the next.
        C2MeshSubsetMaterial stored;
        c.set(stored);
        C2MeshSubsetMaterial loaded;
        StoreAndLoad(stored, c.version, loaded);
        c.expect(loaded);
    }
}

TEST(C2MeshSubsetMaterialTest, EveryFieldRoundTripsAtTheCurrentVersion)
{
    C2MeshSubsetMaterial stored;
    stored.m_sName = u"Skin";
    stored.m_nKind = 31; // outside the table: kept as read, no texture kept
    for (int32_t i = 0; i < 12; ++i)
    {
        // The values differ from slot to slot, so slots swapped or shifted on load would show in
        // the comparison.
        stored.SetAmount(i, 0.5f * static_cast<float>(i));
        stored.SetPower(i, 2.0f + static_cast<float>(i));
    }
    stored.m_bCastsShadow = true;
    stored.m_bForwardVariant = true;
    stored.m_bInReflection = true;
    stored.m_nAlphaRef = 200;
    stored.m_nCullMode = 1;
    stored.m_nShadowCullMode = 3;
    stored.m_vDiffuseColor = D3DXVECTOR4(0.1f, 0.2f, 0.3f, 0.4f);
    stored.m_nOption1 = 9;
    stored.m_bOption2 = true;
    stored.m_fFactor = 0.75f;
    stored.m_nID = 77;
    stored.m_bWritesDepth = false;
    C2MeshSubsetMaterial loaded;
    StoreAndLoad(stored, C2Archive::CurrentVersion, loaded);
    EXPECT_EQ(loaded.m_sName, stored.m_sName);
    EXPECT_EQ(loaded.m_nKind, 31);
    // 48 bytes are the twelve floats of the slots.
    EXPECT_EQ(std::memcmp(loaded.GetAmounts(), stored.GetAmounts(), 48), 0);
    EXPECT_EQ(std::memcmp(loaded.GetPowers(), stored.GetPowers(), 48), 0);
    EXPECT_TRUE(loaded.m_bCastsShadow && loaded.m_bForwardVariant && loaded.m_bInReflection && loaded.m_bOption2);
    EXPECT_EQ(loaded.m_nAlphaRef, 200);
    EXPECT_EQ(loaded.m_nCullMode, 1);
    EXPECT_EQ(loaded.m_nShadowCullMode, 3);
    EXPECT_EQ(loaded.m_vDiffuseColor, stored.m_vDiffuseColor);
    EXPECT_EQ(loaded.m_nOption1, 9);
    EXPECT_EQ(loaded.m_fFactor, 0.75f);
    EXPECT_EQ(loaded.m_nID, 77);
    EXPECT_FALSE(loaded.m_bWritesDepth);
    // Comparing the stored bytes of both materials also catches a serialized field that the checks
    // above do not name.
    C2Archive first, second;
    stored.Serialize(first);
    loaded.Serialize(second);
    EXPECT_EQ(ArchiveBytes(second), ArchiveBytes(first));
}

// A record may hold more or fewer slots than the twelve in memory. With 13, the last one is read
// and dropped; with 10, slots 10 and 11 keep their defaults. In both cases the fields after the
// slots must still be read from the right place, which the ID 9 and the empty remainder show.
TEST(C2MeshSubsetMaterialTest, StoredSlotCountsOtherThanTwelve)
{
    for (int32_t slots : {13, 10})
    {
        C2Archive out;
        // Kind 19 names a texture in slots 0-9 only: the paths read stay for those.
        WriteWithSlots(out, slots, 19);
        C2Archive in;
        ReopenForLoad(out, in);
        C2MeshSubsetMaterial material;
        ASSERT_TRUE(material.Serialize(in)) << slots;
        EXPECT_EQ(in.GetRemaining(), 0u);
        for (int32_t i = 0; i < 10; ++i)
        {
            EXPECT_EQ(material.GetTextureName(i), SlotPath(i));
            EXPECT_EQ(material.GetPower(i), 10.0f * static_cast<float>(i));
        }
        for (int32_t i = 10; i < 12; ++i)
        {
            // These names are empty for two reasons: with 13 stored slots a path was read but kind
            // 19 uses no texture there, and with 10 nothing was read. The amounts tell the cases
            // apart, since parameters stay even where the path is dropped: 10 and 11 against 0.
            EXPECT_EQ(material.GetTextureName(i).GetLength(), 0);
            EXPECT_EQ(material.GetAmount(i), slots == 13 ? static_cast<float>(i) : 0.0f) << slots;
        }
        EXPECT_EQ(material.m_nID, 9);
    }
}

TEST(C2MeshSubsetMaterialTest, CutAndImpossibleRecordsFail)
{
    C2Archive full;
    WriteWithSlots(full, 12, 2);
    const std::vector<uint8_t> bytes = ArchiveBytes(full);
    // The cuts fall inside the leading slot count, inside the slot list, and just before the last
    // byte, so that the final flag is missing.
    for (size_t cut : {size_t{2}, size_t{40}, bytes.size() - 1})
    {
        C2Archive in;
        in.SetData(bytes.data(), static_cast<uint32_t>(cut));
        RewindAt(in, C2Archive::CurrentVersion);
        C2MeshSubsetMaterial material;
        EXPECT_FALSE(material.Serialize(in)) << cut;
    }
    // A negative and a far too large slot count. Both must be refused on the count itself, before
    // any slots are read.
    for (int32_t slots : {-1, 100000})
    {
        C2Archive out;
        out.WriteInt32(slots);
        C2Archive in;
        ReopenForLoad(out, in);
        C2MeshSubsetMaterial material;
        // The error text outlives a single load, so it is cleared to make sure the message checked
        // below comes from this one.
        ClearMeshRecordError();
        EXPECT_FALSE(material.Serialize(in)) << slots;
        // Offset 4 is the position right after the 4-byte count, where reading stopped.
        EXPECT_NE(GetMeshRecordError().find("material at offset 4"), std::string::npos) << GetMeshRecordError();
    }
}

TEST(C2MeshSubsetMaterialTest, TheMapGivesIdsFromTwoAndReplacesRepeatedIds)
{
    C2MeshSubsetMaterialMap map;
    C2MeshSubsetMaterial* made = nullptr;
    // A new map's last ID is 1 and AddMaterial counts up before assigning, so the first ID given
    // is 2. The material is made by the map, and the pointer comes back through the reference
    // argument.
    EXPECT_EQ(map.AddMaterial(made), 2u);
    EXPECT_EQ(map.Find(2), made);
    EXPECT_EQ(map.AddMaterial(made), 3u);

    // Entries 5, then 0xFFFFFFF0 (above 2^31: ordered as unsigned), then 5 again: the later 5 stays,
    // the earlier is deleted (the leak checker would report it otherwise).
    C2Archive out;
    // The map's record starts with the last ID and the entry count, then has an ID and a material
    // record for each entry.
    out.WriteInt32(int32_t{9});
    out.WriteInt32(int32_t{3});
    // Read as signed, 0xFFFFFFF0 would be -16 and sort before 5. The order matters because entries
    // are stored in it.
    const uint32_t ids[] = {5u, 0xFFFFFFF0u, 5u};
    for (int32_t i = 0; i < 3; ++i)
    {
        out.WriteInt32(ids[i]);
        C2MeshSubsetMaterial material;
        material.m_sName = i == 2 ? u"later" : u"earlier";
        material.Serialize(out);
    }
    C2Archive in;
    ReopenForLoad(out, in);
    C2MeshSubsetMaterialMap loaded;
    ASSERT_TRUE(loaded.Serialize(in));
    // The last ID is taken from the record and not worked out from the entries, although one of
    // them is larger than 9.
    EXPECT_EQ(loaded.m_nLastID, 9);
    // Three entries were read, but the repeated 5 replaced the first one.
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.Find(5)->m_sName, C2String(u"later"));
    EXPECT_EQ(loaded.begin()->first, 5u);
    EXPECT_EQ(std::next(loaded.begin())->first, 0xFFFFFFF0u);

    // Stored again, the entries come in ascending unsigned order and load the same.
    C2Archive again;
    loaded.Serialize(again);
    C2Archive againIn;
    ReopenForLoad(again, againIn);
    C2MeshSubsetMaterialMap reloaded;
    ASSERT_TRUE(reloaded.Serialize(againIn));
    C2Archive third;
    reloaded.Serialize(third);
    EXPECT_EQ(ArchiveBytes(third), ArchiveBytes(again));
}

// IDs are what a mesh material stores; the pointers are looked up on load. An ID missing from the
// map keeps its place with a null variant, so the positions of later variants do not shift and the
// ID is not lost when storing again. Callers of GetVariant must therefore expect null inside the
// valid range.
TEST(C2MeshSubsetMaterialTest, MeshMaterialsResolveTheirIdsAgainstTheMap)
{
    C2MeshSubsetMaterialMap map;
    C2MeshSubsetMaterial* a = nullptr;
    const uint32_t idA = map.AddMaterial(a);
    C2MeshMaterial stored(&map);
    stored.m_sName = u"subset";
    stored.m_aIDs.Add(idA);
    stored.m_aIDs.Add(99);
    C2Archive out;
    stored.Serialize(out);
    C2Archive in;
    ReopenForLoad(out, in);
    C2MeshMaterial loaded(&map);
    ASSERT_TRUE(loaded.Serialize(in));
    ASSERT_EQ(loaded.GetVariantCount(), 2);
    EXPECT_EQ(loaded.GetVariant(0), a);
    EXPECT_EQ(loaded.GetVariant(1), nullptr);
    EXPECT_TRUE(loaded.HasVariantID(99));
    // Adding by hand is stricter than loading: 99 was kept from the record, but an unknown ID is
    // not accepted here.
    loaded.AddVariantID(1234); // not in the map: not added
    EXPECT_EQ(loaded.GetVariantCount(), 2);
}

class C2MeshSubsetMaterialTextureTest : public MeshRecordTestBase
{
};

// A path is kept when the kind uses the slot, even if its file is missing, so it is not lost when
// the material is stored again. For kinds that use no texture in slot 0 the path is emptied and
// the loader is never asked.
TEST_F(C2MeshSubsetMaterialTextureTest, TexturesLoadByPathAndSlotsWithoutLabelsKeepNone)
{
    folder.WriteFile("m/diffuse.dds", dds);
    struct Case
    {
        int32_t kind;
        const char16_t* path;
        bool texture;
    } cases[] = {
        {MATERIAL_KIND_DIFFUSE, u"m\\diffuse.dds", true},
        {MATERIAL_KIND_FLAT, u"m\\diffuse.dds", false}, // "Flat" takes no texture: emptied, no file opened
        {31, u"m\\diffuse.dds", false},                 // a kind outside the table takes none either
        {MATERIAL_KIND_DIFFUSE, u"m\\missing.dds", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // A new loader for each case starts with no cached entries, so the count below belongs to
        // this load alone.
        C2TextureLoader::DestroyInstance();
        loader = C2TextureLoader::GetInstance();
        C2MeshSubsetMaterial stored;
        stored.m_nKind = c.kind;
        stored.SetTextureName(0, Path(c.path));
        C2MeshSubsetMaterial loaded;
        StoreAndLoad(stored, C2Archive::CurrentVersion, loaded);
        EXPECT_EQ(loaded.GetTexture(0) != nullptr, c.texture);
        EXPECT_EQ(loaded.GetTextureName(0).GetLength() > 0, c.kind == MATERIAL_KIND_DIFFUSE);
        // A missing file must not leave an entry behind in the cache either.
        EXPECT_EQ(loader->GetEntries().GetCount(), c.texture ? 1 : 0);
    }
}
