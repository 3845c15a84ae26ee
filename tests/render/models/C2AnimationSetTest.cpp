// The animation set and its clip entries: archive forms at every gate, byte
// fixtures, the ".cfg" text, the body-part table and the editing operations.
#include "render/models/animation/C2AnimationSet.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"
#include "render/models/C2AnimHelper.h"
#include "render/models/C2ModelFile.h"
#include "render/models/animation/C2MorphAnimation.h"
#include "render/models/mesh/MeshRecordError.h"
#include "tests/foundation/ArchiveBytes.h"
#include "tests/foundation/TempFolder.h"
#include "tests/render/models/AnimationRig.h"
#include "tests/render/models/MeshTestFixture.h"
#include "tests/render/models/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A full entry: every field away from its default.
S2AnimationEntry FullEntry()
{
    S2AnimationEntry entry;
    entry.nFirstRow = 36;
    entry.nLength = 1000;
    entry.nFrameCount = 4;
    entry.aEvents.Add(100);
    entry.aEvents.Add(500);
    entry.mShifts.Set(250, D3DXVECTOR2(1.0f, -2.0f));
    entry.mEventEffects.Set(300, C2String(u"fx"));
    entry.sSound = u"s";
    entry.nAnimationType = 7;
    entry.sName = u"Run";
    // The hash is derived from the name, so it has to be refreshed after the name is assigned.
    entry.UpdateNameHash();
    entry.nBoxBase = 4;
    entry.nBoneIndex = 2;
    entry.bCrossfade = 0;
    return entry;
}

// The entry is taken by value because Serialize serves both directions and so is not const. The
// version goes in first, since it selects which fields are written.
std::vector<uint8_t> StoreEntryAt(uint32_t version, S2AnimationEntry entry)
{
    C2Archive out;
    out.SetVersion(version);
    entry.Serialize(out);
    return ArchiveBytes(out);
}

bool LoadEntryAt(uint32_t version, const std::vector<uint8_t>& bytes, S2AnimationEntry& entry)
{
    C2Archive in;
    in.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    in.RewindForLoad();
    in.SetVersion(version);
    // Success also requires that the last byte was consumed, so a field read at the wrong width
    // fails even when Serialize itself reports true.
    return entry.Serialize(in) && in.GetPosition() == bytes.size();
}

// An empty name leaves the archive unnamed, and an unnamed archive has no configuration text
// beside it. Passing a model file name makes storing write the .cfg as well.
std::vector<uint8_t> StoreSetAt(uint32_t version, C2AnimationSet& set, const C2String& fileName = C2String())
{
    C2Archive out;
    out.SetVersion(version);
    if (fileName.GetLength() > 0)
        out.SetFileName(fileName);
    set.Serialize(out);
    return ArchiveBytes(out);
}

bool LoadSetAt(uint32_t version, const std::vector<uint8_t>& bytes, C2AnimationSet& set,
               const C2String& fileName = C2String())
{
    C2Archive in;
    in.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    in.RewindForLoad();
    in.SetVersion(version);
    if (fileName.GetLength() > 0)
        in.SetFileName(fileName);
    // Unlike LoadEntryAt, this does not check that all bytes were consumed; callers that care
    // store the set again and compare.
    return set.Serialize(in);
}

// Little-endian bytes for the fixtures.
struct SBytes
{
    std::vector<uint8_t> bytes;
    SBytes& I32(uint32_t v)
    {
        // Lowest byte first: 0x3F800000 becomes 00 00 80 3F, the float 1.0.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    SBytes& U8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    // The wide string form: int32 length, the UTF-16 units and a zero unit.
    SBytes& Text(const char* ascii)
    {
        // The length counts characters without the closing zero. "fx" therefore takes 4 + 4 + 2 =
        // 10 bytes and an empty text 6, sizes the offsets in the tests below depend on.
        I32(static_cast<uint32_t>(std::strlen(ascii)));
        for (const char* c = ascii; *c; ++c)
            U8(static_cast<uint8_t>(*c)).U8(0);
        return U8(0).U8(0);
    }
};

std::string ReadText(const TempFolder& folder, const std::string& name)
{
    return folder.ReadFile(name);
}
} // namespace

// ---- entries ----

TEST(AnimationEntry, AFixtureWrittenFromTheLayoutLoadsAndStoresBackIdentical)
{
    SBytes b;
    b.I32(36)         // first row
        .I32(1000)    // length, ms
        .I32(4)       // frame count
        .I32(2)       // event count
        .I32(100)     // event
        .I32(500)     // event
        .I32(1)       // shift count
        .I32(250)     // shift time
        .I32(0x3F800000) // x 1.0
        .I32(0xC0000000) // y -2.0
        .I32(1)       // event effect count
        .I32(300)     // effect time
        .Text("fx")   // effect path
        .Text("s")    // sound
        .I32(7)       // animation type
        .I32(0xDEADBEEF) // name hash (ignored, recomputed)
        .Text("Run")  // name
        .U8(0)        // no morph animation
        .I32(4)       // box base
        .I32(2)       // bone index
        .U8(0);       // crossfade flag
    S2AnimationEntry entry;
    ASSERT_TRUE(LoadEntryAt(721, b.bytes, entry));
    EXPECT_EQ(entry.nFirstRow, 36u);
    EXPECT_EQ(entry.nLength, 1000u);
    EXPECT_EQ(entry.nFrameCount, 4u);
    ASSERT_EQ(entry.aEvents.GetCount(), 2);
    // Event times are expected in ascending order after loading.
    EXPECT_TRUE(entry.aEvents.IsSorted());
    EXPECT_EQ(entry.mShifts.Get(250).y, -2.0f);
    EXPECT_EQ(entry.mEventEffects.Get(300), C2String(u"fx"));
    EXPECT_EQ(entry.sSound, C2String(u"s"));
    EXPECT_EQ(entry.nAnimationType, 7);
    // The stored hash is deliberately wrong, which shows that loading derives it from the name
    // instead of trusting the file.
    EXPECT_EQ(entry.nNameHash, HashNameLower(u"Run")) << "recomputed from the lower-cased name";
    EXPECT_EQ(entry.nBoxBase, 4);
    EXPECT_EQ(entry.nBoneIndex, 2);
    EXPECT_EQ(entry.bCrossfade, 0);
    // Stored back, only the hash differs from the fixture.
    std::vector<uint8_t> expected = b.bytes;
    const uint32_t hash = entry.nNameHash;
    // Twelve words come first, 48 bytes, then "fx" with 10, "s" with 8 and the animation type with
    // 4, so the hash starts at byte 70.
    const size_t hashAt = 4 * 12 + 10 + 8 + 4; // after the sound and type
    std::memcpy(expected.data() + hashAt, &hash, 4);
    EXPECT_EQ(StoreEntryAt(721, entry), expected);
}

// The same full entry is stored one version below a gate and at the gate, so the difference in
// size is that field alone. Each form is then loaded at its own version, which shows the default
// an older file leaves in the field.
TEST(AnimationEntry, EachGateAddsItsFieldFromItsVersion)
{
    struct Case
    {
        // The byte counts follow from the full entry. Its event list is a count and two times, 12
        // bytes, replacing the single 4-byte time of older files. Event effects take a count, a
        // time, a text length and three UTF-16 units: 4 + 4 + 4 + 6 = 18.
        uint32_t gate;       // the first version with the field
        uint32_t fieldBytes; // what it adds to the full entry
        const char* field;
    } cases[] = {
        {S2AnimationEntry::kVersionEventList, 4 + 8 - 4, "event list"},
        {S2AnimationEntry::kVersionShifts, 4 + 12, "shifts"},
        {S2AnimationEntry::kVersionMorph, 1, "morph presence"},
        {S2AnimationEntry::kVersionEventEffects, 4 + 4 + 4 + 6, "event effects"},
        {S2AnimationEntry::kVersionSound, 4 + 4, "sound"},
        {S2AnimationEntry::kVersionBoxBase, 4, "box base"},
        {S2AnimationEntry::kVersionBoneIndex, 4, "bone index"},
        {S2AnimationEntry::kVersionCrossfade, 1, "crossfade"},
    };
    const S2AnimationEntry full = FullEntry();
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> before = StoreEntryAt(c.gate - 1, full);
        const std::vector<uint8_t> at = StoreEntryAt(c.gate, full);
        // Sizes are compared before anything is loaded, because a reader and writer sharing the
        // same wrong width would still round-trip.
        EXPECT_EQ(at.size() - before.size(), c.fieldBytes) << c.field;
        S2AnimationEntry old;
        S2AnimationEntry now;
        ASSERT_TRUE(LoadEntryAt(c.gate - 1, before, old)) << c.field;
        ASSERT_TRUE(LoadEntryAt(c.gate, at, now)) << c.field;
        const std::string field = c.field;
        if (field == "event list")
        {
            // Older files have room for one event time, so the second event, at 500, is lost on
            // storing.
            ASSERT_EQ(old.aEvents.GetCount(), 1);
            EXPECT_EQ(old.aEvents[0], 100u) << "the first time only";
            EXPECT_EQ(now.aEvents.GetCount(), 2);
        }
        else if (field == "shifts")
        {
            EXPECT_EQ(old.mShifts.GetCount(), 0);
            EXPECT_EQ(now.mShifts.GetCount(), 1);
        }
        else if (field == "event effects")
        {
            EXPECT_EQ(old.mEventEffects.GetCount(), 0);
            EXPECT_EQ(now.mEventEffects.GetCount(), 1);
        }
        else if (field == "sound")
        {
            EXPECT_EQ(old.sSound.GetLength(), 0);
            EXPECT_EQ(now.sSound, C2String(u"s"));
        }
        else if (field == "box base")
        {
            EXPECT_EQ(old.nBoxBase, 0);
            EXPECT_EQ(now.nBoxBase, 4);
        }
        else if (field == "bone index")
        {
            // -1 means that no bone is named; 0 would be a real bone.
            EXPECT_EQ(old.nBoneIndex, -1);
            EXPECT_EQ(now.nBoneIndex, 2);
        }
        else if (field == "crossfade")
        {
            // Files without the flag load with crossfading on, so the full entry uses 0 to make
            // the stored value differ from the default.
            EXPECT_EQ(old.bCrossfade, 1);
            EXPECT_EQ(now.bCrossfade, 0);
        }
    }
    // At 161 an entry without events stores 0 and reads back one event at 0.
    S2AnimationEntry none = full;
    // The old form has a time but no count, so an empty list cannot be told from an event at 0.
    // The round trip therefore turns no events into one.
    none.aEvents.Clear();
    S2AnimationEntry back;
    ASSERT_TRUE(LoadEntryAt(161, StoreEntryAt(161, none), back));
    ASSERT_EQ(back.aEvents.GetCount(), 1);
    EXPECT_EQ(back.aEvents[0], 0u);
}

TEST(AnimationEntry, AMorphAnimationTravelsWithTheEntryAndIsShared)
{
    S2AnimationEntry entry = FullEntry();
    auto* morph = new C2MorphAnimation();
    morph->m_nDuration = 100;
    morph->m_nFrameCount = 2;
    entry.SetMorphAnimation(morph);
    // Creation gives one reference and SetMorphAnimation adds the entry's own. Dropping the first
    // leaves the count at 1, and the raw pointer stays valid only as long as the entry does.
    morph->Release(); // the entry holds the only reference
    {
        // Copying an entry shares the morph and adds a reference instead of cloning it. The inner
        // scope ends the copy, and the count must drop from 2 back to 1.
        const S2AnimationEntry copy = entry;
        EXPECT_EQ(morph->m_nRefCount, 2);
    }
    EXPECT_EQ(morph->m_nRefCount, 1);
    S2AnimationEntry back;
    ASSERT_TRUE(LoadEntryAt(721, StoreEntryAt(721, entry), back));
    ASSERT_NE(back.pMorph, nullptr);
    EXPECT_EQ(back.pMorph->m_nDuration, 100u);
}

TEST(AnimationEntry, CutAndOversizedRecordsFailAndChangeNothing)
{
    const std::vector<uint8_t> bytes = StoreEntryAt(721, FullEntry());
    // Cuts fall every 3 bytes, so they land inside fields as well as between them.
    for (size_t cut = 0; cut < bytes.size(); cut += 3)
    {
        S2AnimationEntry entry;
        // The stored first row is 36. From the second cut on, that word or part of it is present,
        // so keeping 99 shows that fields reach the entry only once the whole record has been
        // read.
        entry.nFirstRow = 99;
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(LoadEntryAt(721, part, entry)) << cut;
        EXPECT_EQ(entry.nFirstRow, 99u) << cut;
    }
    SBytes huge;
    // The data ends right after the count. The reader has to compare the count with the bytes left
    // before it reserves room for the events.
    huge.I32(0).I32(1000).I32(4).I32(0x7FFFFFFF); // two billion events
    S2AnimationEntry entry;
    EXPECT_FALSE(LoadEntryAt(721, huge.bytes, entry));
    EXPECT_TRUE(entry.aEvents.IsEmpty());
}

// ---- sets ----

TEST(AnimationSet, TheTextureSideHoldsAQuarterOfTheBlockInTexels)
{
    struct Case
    {
        int32_t size;
        int32_t side;
    } cases[] = {{0, 16}, {1000, 16}, {4096, 16}, {4112, 32}, {70000, 80}};
    // A texel is 16 bytes, and the side is rounded up to a multiple of 16. 4096 bytes are 256
    // texels, exactly 16 x 16; 4112 need one more and jump to 32. 70000 are 4375 texels, too many
    // for 64 x 64, so the side is 80.
    for (const Case& c : cases)
        EXPECT_EQ(C2AnimationSet::TextureSideForBlockSize(c.size), c.side) << c.size;
}

TEST(AnimationSet, AFixtureWrittenFromTheLayoutLoads)
{
    SBytes b;
    b.I32(1);                 // entry count
    b.I32(0).I32(100).I32(2)  // first row, length, frame count
        .I32(0)               // no events
        .I32(0)               // no shifts
        .I32(0)               // no event effects
        .Text("")             // sound
        .I32(3)               // animation type
        .I32(0)               // name hash
        .Text("A")            // name
        .U8(0)                // no morph animation
        .I32(0)               // box base
        .I32(-1)              // bone index
        .U8(1);               // crossfade
    b.I32(1);                 // bone count
    b.I32(2 * 48);            // block size: two float matrices
    for (int m = 0; m < 2; ++m)
        for (int i = 0; i < 12; ++i)
        {
            // Twelve floats describe a matrix as four rows of three, with the fourth column left
            // out. Index 9 is thus the first value of the translation row.
            const float identityRow[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
            float v = identityRow[i];
            if (i == 9)
                v = static_cast<float>(m + 1); // translation x: 1, then 2
            uint32_t word;
            std::memcpy(&word, &v, 4);
            b.I32(word);
        }
    b.I32(0x12345678);        // bone-name hash of bone 0
    b.I32(48);                // box table size: two boxes
    // The values simply count from 0 to 11. A box is six floats, so the second one begins with
    // 6.0, which the frame box check relies on.
    for (int r = 0; r < 12; ++r)
    {
        const float v = static_cast<float>(r);
        uint32_t word;
        std::memcpy(&word, &v, 4);
        b.I32(word);
    }
    C2AnimationSet set;
    ASSERT_TRUE(LoadSetAt(721, b.bytes, set));
    EXPECT_EQ(set.GetAnimationCount(), 1);
    EXPECT_EQ(set.GetBoneCount(), 1);
    EXPECT_TRUE(set.IsHalfFloat());
    // Loading converts the floats to halves: 2 x 12 values at 2 bytes are 48 bytes, down from 96
    // in the file.
    EXPECT_EQ(set.GetBlockSize(), 48) << "halves of the stored floats";
    EXPECT_EQ(set.GetTextureSide(), 16);
    EXPECT_EQ(set.GetBoneNameHashes()[0], 0x12345678);
    EXPECT_EQ(set.GetFrameBoxTableSize(), 48);
    // 50 of 100 ms over two frames is trunc(0.5 x 2) = frame 1, the matrix whose translation x is
    // 2. The box lookup picks the same frame.
    EXPECT_EQ(set.SampleBone(0, 0, 50, -1, 0, 0.0f)->_41, 2.0f);
    EXPECT_EQ(set.GetFrameBox(0, 50)[0], 6.0f);
    // Stored back: the same bytes but the name hash, which is recomputed.
    std::vector<uint8_t> expected = b.bytes;
    const uint32_t hash = HashNameLower(u"A");
    // The offset is 4 for the count, 24 for six words, 6 for the empty sound and 4 for the type:
    // 38. The six words are first row, length, frame count and the three empty list counts.
    std::memcpy(expected.data() + 4 + 4 * 6 + 6 + 4, &hash, 4); // count, six words, sound, type
    // Storing widens the halves back to floats. The fixture's matrix values 0, 1 and 2 are exact
    // as halves, so nothing is lost and whole files can be compared.
    EXPECT_EQ(StoreSetAt(721, set), expected);
}

// Each half converts to a float exactly and back to the same half. A set can therefore be loaded
// and stored repeatedly without drifting.
TEST(AnimationSet, AHalfSetIsStoredAsFloatsAndReloadsTheSameHalves)
{
    auto set = AnimationRig::Build(true);
    const std::vector<uint8_t> bytes = StoreSetAt(721, *set);
    C2AnimationSet back;
    ASSERT_TRUE(LoadSetAt(721, bytes, back));
    EXPECT_TRUE(back.IsHalfFloat());
    ASSERT_EQ(back.GetBlockSize(), set->GetBlockSize());
    EXPECT_EQ(std::memcmp(back.GetBoneMatrixBlock(), set->GetBoneMatrixBlock(),
                          static_cast<size_t>(set->GetBlockSize())),
              0);
    EXPECT_EQ(StoreSetAt(721, back), bytes);
}

TEST(AnimationSet, EachGateOfTheSetChangesItsForm)
{
    auto set = AnimationRig::Build(true);
    // Distinct values let the check tell a stored hash from the 0 that bones get in files older
    // than the hash table.
    set->m_pBoneNameHashes = new int32_t[3]{11, 22, 33};
    struct Case
    {
        // The versions lie on both sides of the gates: the matrix block from 51, the image fields
        // gone from 64, name hashes from 507 and frame boxes from 523.
        uint32_t version;
        bool block;
        bool hashes;
        bool boxes;
    } cases[] = {
        {50, false, false, false}, {51, true, false, false},  {63, true, false, false}, {64, true, false, false},
        {506, true, false, false}, {507, true, true, false}, {522, true, true, false}, {523, true, true, true},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = StoreSetAt(c.version, *set);
        C2AnimationSet back;
        ASSERT_TRUE(LoadSetAt(c.version, bytes, back)) << c.version;
        EXPECT_EQ(back.GetAnimationCount(), 2) << c.version;
        EXPECT_EQ(back.GetBoneMatrixBlock() != nullptr, c.block) << c.version;
        // Reading index 2 without a null check relies on the hash array existing in old versions
        // too, filled with zeros.
        EXPECT_EQ(back.GetBoneNameHashes()[2], c.hashes ? 33 : 0) << c.version;
        EXPECT_EQ(back.GetFrameBoxTable() != nullptr, c.boxes) << c.version;
        if (c.block)
        {
            // Read as halves and flagged as halves from 51 on (the flag once came only from 64).
            EXPECT_TRUE(back.IsHalfFloat()) << c.version;
            EXPECT_NEAR(back.SampleBone(2, 1, 1999, -1, 0, 0)->_43, 2.0f, 1e-3f) << c.version;
        }
    }
    // The two forms differ by two 4-byte words that only the older one carries. This set has no
    // legacy texture, so no image bytes follow the size.
    EXPECT_EQ(StoreSetAt(63, *set).size(), StoreSetAt(64, *set).size() + 8) << "image size and side below 64";
}

TEST(AnimationSet, InconsistentRecordsFailTheSet)
{
    auto set = AnimationRig::Build(false);
    const std::vector<uint8_t> good = StoreSetAt(721, *set);
    // A cut can fall in the clips, the matrices or the tables behind them. In each case the set
    // must stay empty, so a caller never finds clips without the matrices they point at.
    for (size_t cut = 0; cut + 1 < good.size(); cut += 7)
    {
        C2AnimationSet back;
        const std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(LoadSetAt(721, part, back)) << cut;
        EXPECT_EQ(back.GetAnimationCount(), 0) << cut;
        EXPECT_EQ(back.GetBoneMatrixBlock(), nullptr) << cut;
    }
    // A clip whose rows pass the block.
    auto overrun = AnimationRig::Build(false);
    // Four frames of 9 rows starting at row 40 end at row 76, beyond the block. The clip's range
    // has to be checked on loading because the samplers index the block by it.
    overrun->m_entries[1].nFirstRow = 40;
    C2AnimationSet back;
    EXPECT_FALSE(LoadSetAt(721, StoreSetAt(721, *overrun), back));
    // The reason for a refusal is left in the shared mesh record error, apart from the boolean
    // result.
    EXPECT_NE(GetMeshRecordError().find("animation set"), std::string::npos);
    // A negative bone count and a block size that is not whole floats.
    auto negative = AnimationRig::Build(false, false);
    negative->m_nBoneCount = -1;
    negative->m_nBlockSize = 0;
    EXPECT_FALSE(LoadSetAt(721, StoreSetAt(721, *negative), back));
    auto ragged = AnimationRig::Build(false, false);
    // The block is stored as 4-byte floats, so a size two bytes short cannot be divided into whole
    // values.
    ragged->m_nBlockSize -= 2;
    EXPECT_FALSE(LoadSetAt(721, StoreSetAt(721, *ragged), back));
    // A clip whose boxes pass the table keeps the set but has no boxes.
    auto shortBoxes = AnimationRig::Build(true);
    // Base 6 plus four frames needs ten boxes, more than the table has. Boxes are less essential
    // than matrices, so only this clip loses them and clip 0 keeps its own.
    shortBoxes->m_entries[1].nBoxBase = 6;
    ASSERT_TRUE(LoadSetAt(721, StoreSetAt(721, *shortBoxes), back));
    EXPECT_EQ(back.GetFrameBox(1, 0)[3], 10.0f) << "default box";
    float box[6] = {};
    // An empty frame tree is enough here, because box lookups use the clips and the table but no
    // bones.
    std::unique_ptr<C2AnimHelper> helper(C2AnimHelper::Load(&back, S2MeshGroupFrame(), 3));
    EXPECT_FALSE(helper->GetFrameBox(1, 0, box));
    EXPECT_TRUE(helper->GetFrameBox(0, 0, box));
}

class AnimationSetLegacyTest : public MeshRecordTestBase
{
protected:
    // A 16 x 16 A8R8G8B8 picture of the given pixels as DDS bytes.
    std::vector<uint8_t> PictureDds(const std::vector<uint8_t>& pixels)
    {
        SGFXTextureDesc desc;
        desc.Width = 16;
        desc.Height = 16;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        // The row pitch is 64 bytes: 16 pixels of 4 bytes each.
        SGFXSubresourceData initial{pixels.data(), 64};
        CGFXTexture2D* texture = nullptr;
        std::vector<uint8_t> image;
        // EXPECT is used because ASSERT returns without a value and would not compile in a
        // function that returns one. The check on texture below then keeps a failed creation from
        // being saved.
        EXPECT_EQ(device->CreateTexture2D(&desc, &initial, &texture), platform::D3D_OK);
        if (texture)
        {
            EXPECT_EQ(device->SaveTextureToMemory(texture, platform::D3DXIFF_DDS, image), platform::D3D_OK);
        }
        delete texture;
        return image;
    }
};

// Below 64 the set carries the animation as a texture image; at 50 and below
// the block is a copy of that texture's level 0.
TEST_F(AnimationSetLegacyTest, TheOldestFilesTakeTheirBlockFromTheLegacyTexture)
{
    std::vector<uint8_t> pixels(16 * 16 * 4);
    // The bytes run 0, 7, 14, 21 and so on, wrapping at 256. Varied content would reveal a shifted
    // or swapped copy that a flat colour would hide.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> image = PictureDds(pixels);
    const uint8_t pattern[3] = {7, 14, 21};
    // Finding three neighbouring pixel bytes unchanged shows that the DDS image holds the pixels
    // uncompressed and in order. The byte comparison of the block further down depends on that.
    ASSERT_NE(std::search(image.begin(), image.end(), pattern, pattern + 3), image.end()) << "the pixels in the image";

    for (uint32_t version : {50u, 63u})
    {
        SBytes b;
        b.I32(static_cast<uint32_t>(image.size())); // image size
        b.bytes.insert(b.bytes.end(), image.begin(), image.end());
        b.I32(16);            // texture side
        b.I32(0);             // no entries
        b.I32(2);             // bone count
        // From 51 on the file has a block size of its own. Zero is valid and leaves the set
        // without a matrix block, though the legacy texture is still loaded.
        if (version > 50)
            b.I32(0);         // an empty float block
        C2AnimationSet set;
        ASSERT_TRUE(LoadSetAt(version, b.bytes, set)) << version;
        ASSERT_NE(set.GetLegacyTexture(), nullptr) << version;
        // At 50 the side is the one the file names; above that it is computed from the block size,
        // and an empty block gives the minimum of 16.
        EXPECT_EQ(set.GetTextureSide(), version == 50 ? 16 : C2AnimationSet::TextureSideForBlockSize(0));
        if (version == 50)
        {
            // Sixteen picture rows of 64 bytes give 1024 bytes. They are copied as they are, so
            // the half flag stays off and no conversion takes place.
            ASSERT_EQ(set.GetBlockSize(), 16 * 64);
            EXPECT_FALSE(set.IsHalfFloat());
            EXPECT_EQ(std::memcmp(set.GetBoneMatrixBlock(), pixels.data(), pixels.size()), 0);
        }
        else
        {
            EXPECT_EQ(set.GetBoneMatrixBlock(), nullptr);
        }
        // Stored again at its version, the image goes out as DDS.
        const std::vector<uint8_t> again = StoreSetAt(version, set);
        // The first word of these versions is the image size, so a value above zero means the
        // texture was written out again.
        uint32_t storedSize = 0;
        std::memcpy(&storedSize, again.data(), 4);
        EXPECT_GT(storedSize, 0u);
    }
}

// The block of the oldest files is the picture's level 0; the side the file
// names must be the picture's height, read alone or inside a model file.
TEST_F(AnimationSetLegacyTest, AnOldSetWhoseSideIsNotThePicturesHeightIsRefused)
{
    const std::vector<uint8_t> pixels(16 * 16 * 4, 0x5A);
    const std::vector<uint8_t> image = PictureDds(pixels);
    ASSERT_FALSE(image.empty());
    struct Case
    {
        int32_t side;
        bool loads;
    };
    // The picture is 16 high. The neighbours 15 and 17 rule out a mere upper or lower bound, while
    // 1000000, 0 and -16 would give a useless block size if the file's side were used unchecked.
    const Case cases[] = {{16, true}, {17, false}, {1000000, false}, {15, false}, {0, false}, {-16, false}};
    for (const Case& c : cases)
    {
        SBytes b;
        b.I32(static_cast<uint32_t>(image.size()));
        b.bytes.insert(b.bytes.end(), image.begin(), image.end());
        b.I32(static_cast<uint32_t>(c.side));
        b.I32(0); // no entries
        b.I32(2); // bone count
        // The error text is shared between loads. Clearing it ensures that a message found below
        // comes from this case and not from the one before.
        ClearMeshRecordError();
        C2AnimationSet set;
        EXPECT_EQ(LoadSetAt(50, b.bytes, set), c.loads) << c.side;
        if (c.loads)
        {
            ASSERT_EQ(set.GetBlockSize(), static_cast<int32_t>(pixels.size())) << c.side;
            EXPECT_EQ(std::memcmp(set.GetBoneMatrixBlock(), pixels.data(), pixels.size()), 0) << c.side;
        }
        else
        {
            EXPECT_EQ(set.GetBoneMatrixBlock(), nullptr) << c.side;
            EXPECT_EQ(set.GetLegacyTexture(), nullptr) << c.side << ": nothing half-built";
            EXPECT_NE(GetMeshRecordError().find("texture side differs from the picture's height"), std::string::npos)
                << c.side << ": " << GetMeshRecordError();
        }

        ModelFileTest::SModelSpec spec;
        // The same set bytes are placed inside a whole model file, rewritten for each case. A
        // refused animation set must take the mesh group with it, so the file ends up with no
        // group at all.
        spec.main.animationSet = b.bytes;
        ASSERT_TRUE(ModelFileTest::WriteModelFile(Path(u"Old.QZM"), 50, spec));
        C2ModelFile file(Path(u"Old.QZM"), true);
        ASSERT_EQ(file.m_pMeshGroup != nullptr, c.loads) << c.side << ": " << GetMeshRecordError();
        if (c.loads)
        {
            ASSERT_NE(file.m_pMeshGroup->GetAnimationSet(), nullptr);
            EXPECT_EQ(file.m_pMeshGroup->GetAnimationSet()->GetBlockSize(), static_cast<int32_t>(pixels.size()));
        }
    }
}

// ---- configuration text ----

class AnimationSetConfigTest : public ::testing::Test
{
protected:
    // Paths lead into the test's own temporary folder, so the texts written by one test are not
    // seen by another.
    C2String Path(const char16_t* name) const { return folder.GamePath(name); }
    void Write(const std::string& name, const std::string& text) const { folder.WriteFile(name, text); }
    TempFolder folder;
};

TEST_F(AnimationSetConfigTest, OnlyModelFilesHaveATextBesideThem)
{
    struct Case
    {
        const char16_t* file;
        const char16_t* config;
    } cases[] = {
        {u"Unit.QZM", u"Unit.cfg"}, {u"a.b.QZM", u"a.b.cfg"}, {u"lower.qzm", u"lower.cfg"},
        {u"Level.QZT", nullptr},    {u"nodot", nullptr},      {u"", nullptr},
    };
    for (const Case& c : cases)
    {
        C2Archive archive;
        // An empty name is never set on the archive, so that case stands for an archive in memory.
        if (c.file[0])
            archive.SetFileName(Path(c.file));
        // Only the last extension is replaced, so a.b.QZM gives a.b.cfg. The extension is matched
        // in any case, and the remaining names give an empty path.
        const C2String path = C2AnimationSet::GetConfigPath(archive);
        if (c.config)
            EXPECT_EQ(path, Path(c.config));
        else
            EXPECT_EQ(path.GetLength(), 0);
    }
}

TEST_F(AnimationSetConfigTest, AModelFileWritesAndReadsItsTextAndOtherArchivesNone)
{
    auto set = AnimationRig::Build(true);
    const std::vector<uint8_t> bytes = StoreSetAt(721, *set, Path(u"Unit.QZM"));
    EXPECT_TRUE(folder.Exists("Unit.cfg"));
    std::string text = ReadText(folder, "Unit.cfg");
    // The clip type is 11 in the stored bytes and is changed to 42 in the text alone. Loading 42
    // shows that the text is applied after the binary record and overrides it.
    const size_t at = text.find("Anim[1].AnimType=11");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 19, "Anim[1].AnimType=42");
    Write("Unit.cfg", text);
    C2AnimationSet back;
    ASSERT_TRUE(LoadSetAt(721, bytes, back, Path(u"Unit.QZM")));
    EXPECT_EQ(back.m_entries[1].nAnimationType, 42);

    // Memory and level archives neither write nor read a text, not even in the working folder.
    TempFolder working;
    // The thread directory is pointed at an empty folder, where a text with a relative path would
    // turn up. The previous one is restored afterwards, as later tests resolve their paths by it.
    const C2String previous = GetThreadDirectory();
    SetThreadDirectory(working.GamePath(u""));
    StoreSetAt(721, *set);
    StoreSetAt(721, *set, Path(u"Level.QZT"));
    C2AnimationSet memory;
    ASSERT_TRUE(LoadSetAt(721, bytes, memory));
    EXPECT_EQ(memory.m_entries[1].nAnimationType, 11);
    SetThreadDirectory(previous);
    EXPECT_TRUE(working.ListFiles("").empty());
    EXPECT_FALSE(folder.Exists("Level.cfg"));
}

TEST_F(AnimationSetConfigTest, SaveConfigWritesTheGoldenText)
{
    auto set = AnimationRig::Build(true);
    S2AnimationEntry& run = set->m_entries[0];
    // Events and shifts are added in descending time order, while the expected text lists them
    // ascending. The writer's order thus follows the times and not the calls.
    run.aEvents.Add(500);
    run.aEvents.Add(100);
    run.mShifts.Set(300, D3DXVECTOR2(1.5f, -2.0f));
    run.mShifts.Set(100, D3DXVECTOR2(0.25f, 0.0f));
    run.mEventEffects.Set(200, C2String(u"Effects\\spark.qzp"));
    run.sSound = u"step";
    // BoneIndex is written only when a bone is set. Clip 0 keeps -1 and has no such line in the
    // expected text, while clip 1 has one.
    set->m_entries[1].nBoneIndex = 2;
    S2BoneBodyPart pair;
    pair.sBoneName = u"Model::tail";
    pair.eBodyPart = BODYPART_CUSTOM1;
    set->m_aBoneBodyParts.Add(pair);
    ASSERT_TRUE(set->SaveConfig(Path(u"golden.cfg")));
    const std::string expected = "\n"
                                 "Version=721\n"
                                 "AnimCount=2\n"
                                 "Anim[0].Name=Idle\n"
                                 "Anim[0].AnimType=10\n"
                                 "Anim[0].LengthMSec=1000\n"
                                 "Anim[0].EventCount=2\n"
                                 "Anim[0].Event[0]=100\n"
                                 "Anim[0].Event[1]=500\n"
                                 "Anim[0].ShiftCount=2\n"
                                 "Anim[0].Shift[0].Time=100\n"
                                 "Anim[0].Shift[0].Pos.x=0.250000\n"
                                 "Anim[0].Shift[0].Pos.y=0.000000\n"
                                 "Anim[0].Shift[1].Time=300\n"
                                 "Anim[0].Shift[1].Pos.x=1.500000\n"
                                 "Anim[0].Shift[1].Pos.y=-2.000000\n"
                                 "Anim[0].EventEffectCount=1\n"
                                 "Anim[0].EventEffect[0].Time=200\n"
                                 "Anim[0].EventEffect[0].EffectPath=Effects\\spark.qzp\n"
                                 "Anim[0].AnimSound=step\n"
                                 "Anim[1].Name=Walk\n"
                                 "Anim[1].AnimType=11\n"
                                 "Anim[1].LengthMSec=2000\n"
                                 "Anim[1].EventCount=0\n"
                                 "Anim[1].ShiftCount=0\n"
                                 "Anim[1].EventEffectCount=0\n"
                                 "Anim[1].AnimSound=\n"
                                 "Anim[1].BoneIndex=2\n"
                                 "BoneToBodyPartCount=1\n"
                                 "B2BP[0].BoneName=Model::tail\n"
                                 "B2BP[0].BodyPartName=custom1\n";
    EXPECT_EQ(ReadText(folder, "golden.cfg"), expected);

    // Read back into a fresh copy of the rig, it gives the same text.
    auto again = AnimationRig::Build(true);
    ASSERT_TRUE(again->LoadConfig(Path(u"golden.cfg")));
    ASSERT_TRUE(again->SaveConfig(Path(u"again.cfg")));
    EXPECT_EQ(ReadText(folder, "again.cfg"), expected);
    // A file that cannot be written is reported.
    EXPECT_FALSE(set->SaveConfig(Path(u"missing\\folder\\x.cfg")));
}

TEST_F(AnimationSetConfigTest, TheTextAppliesByNameAndKeepsItsDefaults)
{
    auto set = AnimationRig::Build(true);
    // The text below has no BoneIndex for this clip, so a 5 that survived would show that a
    // missing key had been skipped instead of set to its default.
    set->m_entries[0].nBoneIndex = 5;
    set->m_entries[1].sSound = u"kept?";
    Write("a.cfg", "AnimCount=3\n"
                   "Anim[0].Name=IDLE\n"          // another case applies
                   "Anim[0].EventCount=3\n"
                   "Anim[0].Event[0]=500\n"
                   "Anim[0].Event[1]=100\n"
                   "Anim[0].Event[2]=500\n"
                   "Anim[0].ShiftCount=3\n"
                   "Anim[0].Shift[0].Time=40\n"
                   "Anim[0].Shift[0].Pos.x=1\n"
                   "Anim[0].Shift[0].Pos.y=2\n"
                   "Anim[0].Shift[1].Time=40\n"   // same time: the later wins
                   "Anim[0].Shift[1].Pos.x=3\n"   // y missing: the previous shift's
                   "Anim[0].Shift[2].Pos.y=9\n"   // time and x missing: the previous ones
                   "Anim[0].EventEffectCount=1\n"
                   "Anim[0].EventEffect[0].EffectPath=fx\n"
                   "Anim[1].Name=nothing\n"
                   "Anim[2].Name=walk\n"
                   "Anim[2].AnimType=\n"
                   "BoneToBodyPartCount=2\n"
                   "B2BP[0].BoneName=Model::tail\n"
                   "B2BP[0].BodyPartName=HEAD\n"
                   "B2BP[1].BoneName=Model::wing\n"
                   "B2BP[1].BodyPartName=wing\n");
    ASSERT_TRUE(set->LoadConfig(Path(u"a.cfg")));
    const S2AnimationEntry& idle = set->m_entries[0];
    ASSERT_EQ(idle.aEvents.GetCount(), 3);
    EXPECT_EQ(idle.aEvents[0], 100u);
    EXPECT_EQ(idle.aEvents[1], 500u);
    EXPECT_EQ(idle.aEvents[2], 500u);
    // Tracing the three shifts: (40: 1, 2), then (40: 3, 2) with y carried over, then (40: 3, 9)
    // with time and x carried over. They share one time, so a single entry remains.
    ASSERT_EQ(idle.mShifts.GetCount(), 1);
    EXPECT_EQ(idle.mShifts.Get(40).x, 3.0f);
    EXPECT_EQ(idle.mShifts.Get(40).y, 9.0f);
    EXPECT_EQ(idle.mEventEffects.Get(0), C2String(u"fx")) << "a missing first time is 0";
    // Missing keys are not treated alike: bone index, type and sound go back to their defaults,
    // while the length keeps its old value, since a clip cannot be timed without one.
    EXPECT_EQ(idle.nBoneIndex, -1) << "BoneIndex missing";
    EXPECT_EQ(idle.nAnimationType, 0) << "AnimType missing";
    EXPECT_EQ(idle.nLength, 1000u) << "LengthMSec missing: kept";
    EXPECT_EQ(idle.sSound.GetLength(), 0);
    // The type was 11 and its key is present but empty, which reads as 0.
    EXPECT_EQ(set->m_entries[1].nAnimationType, 0) << "\"walk\" applies to Walk";
    ASSERT_EQ(set->m_aBoneBodyParts.GetCount(), 2);
    EXPECT_EQ(set->m_aBoneBodyParts[0].eBodyPart, BODYPART_HEAD);
    // An unknown part name does not drop the pair; it is kept with no body part. Known names match
    // in any case, as HEAD does.
    EXPECT_EQ(set->m_aBoneBodyParts[1].eBodyPart, BODYPART_NONE);

    // Two entries that differ only in case: the clip block is skipped.
    auto twins = AnimationRig::Build(true);
    // Names are compared without case, so "idle" now fits both entries. Neither may receive the
    // 99, because the text does not say which one is meant.
    twins->m_entries[1].sName = u"IDLE";
    Write("b.cfg", "AnimCount=1\nAnim[0].Name=idle\nAnim[0].AnimType=99\n");
    ASSERT_TRUE(twins->LoadConfig(Path(u"b.cfg")));
    EXPECT_EQ(twins->m_entries[0].nAnimationType, 10);
    EXPECT_EQ(twins->m_entries[1].nAnimationType, 11);
    // A missing file changes nothing.
    EXPECT_FALSE(twins->LoadConfig(Path(u"none.cfg")));
}

TEST_F(AnimationSetConfigTest, CountsAreBoundedByTheText)
{
    auto set = AnimationRig::Build(true);
    Write("c.cfg", "AnimCount=2000000000\n"
                   "Anim[0].Name=Idle\n"
                   "Anim[0].EventCount=2000000000\n"
                   "Anim[0].ShiftCount=2000000000\n"
                   "Anim[0].EventEffectCount=2000000000\n"
                   "BoneToBodyPartCount=2000000000\n");
    ASSERT_TRUE(set->LoadConfig(Path(u"c.cfg")));
    // The text has six lines, so no list can have more than six real items. Without such a bound a
    // count of two billion would drive the loops and the memory they fill.
    EXPECT_LE(set->m_entries[0].aEvents.GetCount(), 6);
    EXPECT_LE(set->m_aBoneBodyParts.GetCount(), 6);
}

// ---- body parts ----

TEST(BodyPartFromBoneName, AliasesAreMatchedExactlyGroupByGroup)
{
    // Matching is case-sensitive: Model::pelvis gives 1, but model::pelvis gives 17, the value for
    // no part, as an empty name does. Text around an alias does not prevent a match, as "x
    // weapon_jnt y" shows.
    struct Case
    {
        const char16_t* name;
        int32_t part;
    } cases[] = {
        {u"Model::Bip01 Sword", 7}, {u"Bip01_Xtra04", 7},        {u"x weapon_jnt y", 7},
        {u"Model::pelvis", 1},      {u"model::pelvis", 17},      {u"Model::spine_jnt", 2},
        {u"Bip01_Head", 5},         {u"Model::Igor_spine_end_jnt", 9}, {u"Model::jaw_jnt", 8},
        {u"Bip01_L_Hand", 3},       {u"Model::rt_hand_jnt", 4},  {u"Model::Bip001 left_weapon", 6},
        {u"Model::ketrec:monster", 10}, {u"Model::eggbone", 16}, {u"", 17},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BodyPartFromBoneName(C2String(c.name)), c.part);
}

TEST(AnimationSet, CollectedBodyPartsPutTheConfiguredPairsFirst)
{
    C2AnimationSet set;
    S2BoneBodyPart pair;
    pair.sBoneName = u"Model::head";
    pair.eBodyPart = BODYPART_BOMB;
    set.m_aBoneBodyParts.Add(pair);
    A2Array<E2BodyPart> parts;
    set.CollectBodyParts(u"Model::head", parts);
    // The bone gets both parts, the configured one and the one its name implies. A pair therefore
    // adds to the built-in aliases and does not replace them.
    ASSERT_EQ(parts.GetCount(), 2);
    EXPECT_EQ(parts[0], BODYPART_BOMB);
    EXPECT_EQ(parts[1], BODYPART_HEAD);
    // The list is emptied first, so anything in it afterwards would come from the second call. The
    // lower-case name misses the pair as well as the alias.
    parts.Clear();
    set.CollectBodyParts(u"model::head", parts);
    EXPECT_TRUE(parts.IsEmpty());
}

TEST(AnimationSet, BoneNameHashesComeFromTheFirstFrameOfEachBone)
{
    C2AnimationSet set;
    // The bone count fixes the size of the hash table, so it must be set before the hashes are
    // computed. Four is one more than the rig's bones, which leaves bone 3 without a frame and its
    // hash at 0.
    set.SetBoneCount(4);
    S2MeshGroupFrame root = AnimationRig::Frames();
    S2MeshGroupFrame again;
    again.m_sName = u"Other";
    again.m_nBone = 1; // after the first frame of bone 1: not taken
    root.m_aChildren.Add(again);
    set.ComputeBoneNameHashes(root);
    // Bone names are hashed as written, unlike clip names, which are lower-cased first.
    EXPECT_EQ(static_cast<uint32_t>(set.GetBoneNameHashes()[0]), HashName(u"Model::pelvis"));
    EXPECT_EQ(static_cast<uint32_t>(set.GetBoneNameHashes()[1]), HashName(u"Model::head"));
    EXPECT_EQ(set.GetBoneNameHashes()[3], 0);
    // CountFrames adds to the value passed in: 10 plus the three rig frames and the one added here
    // makes 14. A caller who wants a plain count has to start at 0.
    int32_t count = 10;
    S2MeshGroupFrame::CountFrames(root, count);
    EXPECT_EQ(count, 14);
}

// ---- editing operations and accessors ----

TEST(AnimationSet, EditingOperations)
{
    for (bool half : {false, true})
    {
        auto set = AnimationRig::Build(half);
        const int32_t rowBytes = half ? 8 : 16;
        const int32_t frameBytes = 9 * rowBytes;
        const int32_t size = set->GetBlockSize();
        // Cut the first two frames of clip 0: clip 1 moves forward by 18 rows.
        set->TrimClipStart(0, 500);
        // 500 of 1000 ms is trunc(0.5 x 4) = 2 frames. Their rows leave the block, so the first
        // row of the clip behind them drops from 36 to 18; otherwise clip 1 would read the wrong
        // matrices.
        EXPECT_EQ(set->GetBlockSize(), size - 2 * frameBytes);
        EXPECT_EQ(set->m_entries[0].nFrameCount, 2u);
        EXPECT_EQ(set->m_entries[0].nLength, 500u);
        EXPECT_EQ(set->m_entries[1].nFirstRow, 18u);
        // The trimmed clip's first frame is the former frame 2, which the key's second component
        // still names.
        EXPECT_NEAR(set->SampleBone(1, 0, 0, -1, 0, 0)->_42, 2.0f, 1e-3f) << half;
        EXPECT_NEAR(set->SampleBone(2, 1, 1999, -1, 0, 0)->_42, 3.0f, 1e-3f) << "clip 1 intact " << half;
        // Keep the first frame of clip 1 only.
        set->TrimClipEnd(1, 100);
        EXPECT_EQ(set->m_entries[1].nFrameCount, 1u);
        EXPECT_EQ(set->m_entries[1].nLength, 100u);
        // Three of clip 1's frames go, on top of the two already cut, so the block is five frames
        // smaller. 100 of 2000 ms covers less than one frame, yet one is kept so the clip can
        // still be sampled.
        EXPECT_EQ(set->GetBlockSize(), size - 5 * frameBytes);
        EXPECT_NEAR(set->SampleBone(2, 1, 0, -1, 0, 0)->_41, 1.0f, 1e-3f);
    }
    auto set = AnimationRig::Build(true);
    set->MoveAnimationToFront(1);
    EXPECT_EQ(set->m_entries[0].sName, C2String(u"Walk"));
    // Indices outside the clips make the editing calls do nothing, which the unchanged count
    // confirms.
    set->MoveAnimationToFront(5);
    set->TrimClipStart(-1, 10);
    set->TrimClipEnd(2, 10);
    EXPECT_EQ(set->GetAnimationCount(), 2);
    // The argument refers to an entry inside the very array that grows. The added clip must still
    // come out as a full copy, checked by its name further down.
    set->AddAnimation(set->m_entries[0]);
    EXPECT_EQ(set->GetAnimationCount(), 3);
    EXPECT_EQ(set->GetFrameBoxTable(), nullptr);
    // A base of 9 would point into a table that no longer exists, so resetting the boxes has to
    // clear the base in the entries as well.
    set->m_entries[2].nBoxBase = 9;
    set->ResetFrameBoxes();
    EXPECT_EQ(set->m_entries[2].nBoxBase, 0);
    EXPECT_EQ(set->GetAnimationEntry(3), nullptr);
    EXPECT_EQ(set->GetAnimationEntry(-1), nullptr);
    EXPECT_EQ(set->GetAnimationEntry(2)->sName, C2String(u"Walk"));

    auto* block = new uint8_t[48]();
    // The set keeps this very pointer, not a copy, and the test does not delete the block
    // afterwards.
    set->SetBoneData(nullptr, 32, block, 48);
    EXPECT_EQ(set->GetBoneMatrixBlock(), block);
    EXPECT_EQ(set->GetTextureSide(), 32);
    EXPECT_EQ(set->GetBlockSize(), 48);
    // SetBoneData does not take the value format, so the new block is read in the form the set
    // already had.
    EXPECT_TRUE(set->IsHalfFloat()) << "the flag stays";
    set->SetBoneCount(7);
    EXPECT_EQ(set->GetBoneCount(), 7);

    C2AnimationSet* created = nullptr;
    C2AnimationSet::Create(&created);
    ASSERT_NE(created, nullptr);
    C2AnimationSet::Create(nullptr);
    // Create hands over one reference. AddRef and Release return to that count, and the last
    // Release gives up the object, so it must not be used after that.
    created->AddRef();
    created->Release();
    EXPECT_EQ(created->GetRefCount(), 1);
    created->Release();
}

TEST_F(AnimationSetLegacyTest, AFrameTextureHoldsOneFramesRows)
{
    auto set = AnimationRig::Build(true);
    CGFXTexture2D* texture = nullptr;
    // The texture is created on the first call because the pointer is null. One row of the block
    // becomes one texel, so 3 bones x 3 rows give a width of 9, and the four halves of a row fill
    // one A16B16G16R16F texel.
    set->UpdateFrameTexture(1, 0, &texture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDesc().Width, 9u);
    EXPECT_EQ(texture->GetDesc().Format, static_cast<uint32_t>(platform::D3DFMT_A16B16G16R16F));
    CGFXTexture2D* same = texture;
    set->UpdateFrameTexture(1, 500, &texture);
    EXPECT_EQ(texture, same) << "filled in place";
    // Clip 5 does not exist, and the caller's pointer is reset to null instead of keeping the
    // previous frame. The copy in same must not be used from here on.
    set->UpdateFrameTexture(5, 0, &texture);
    EXPECT_EQ(texture, nullptr);
}
