/*
 * Feeds S2PackedTexture with files built by hand and with files it wrote itself, then looks at the
 * entries, the atlas and the lookups that result. Hand-made files go through PackedFileBytes,
 * which fixes the byte layout independently of the writer, so that an error shared by writer and
 * reader would still show. Files live in a temporary folder that the fixture makes the current
 * directory, and they are opened by bare name. The last test needs neither files nor a device and
 * covers the copy and equality rules of a single entry.
 */
#include "render/device/resources/S2PackedTexture.h"

#include "foundation/BaseDirectory.h"
#include "platform/ImageWriters.h"
#include "render/device/resources/CGFXResource.h"
#include "tests/foundation/TempFolder.h"
#include "tests/render/device/DeviceTestFixture.h"
#include "tests/support/HostGamePath.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace
{
// A packed texture file written byte by byte: the "C2AR" header (version 721, the string mode, no
// compression), then the body as the layout gives it.
class PackedFileBytes
{
public:
    // String mode 1 stores two bytes per character, mode 0 one. The header tag is put in directly
    // and not through Text, so it stays one byte per character in both modes.
    explicit PackedFileBytes(uint32_t stringMode) : m_wide(stringMode == 1)
    {
        // Given as a list of characters so that the closing zero is stored too.
        m_bytes.assign({'C', '2', 'A', 'R', 0});
        Int(721);
        Int(stringMode);
        m_bytes.push_back(0);
    }
    // Appends the terminator as well: "a" becomes 61 00 in the narrow mode and 61 00 00 00 in the
    // wide one. The high byte is written as zero, so the text has to be ASCII.
    PackedFileBytes& Text(const std::string& text)
    {
        for (const char c : text + '\0')
        {
            m_bytes.push_back(static_cast<char>(c));
            if (m_wide)
                m_bytes.push_back('\0');
        }
        return *this;
    }
    // Lowest byte first, whatever the host's own order: 721 is 0x2D1 and is written as D1 02 00
    // 00.
    PackedFileBytes& Int(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<char>(value >> (8 * i)));
        return *this;
    }
    // Copies the bit pattern and not the number: 0.5 is 0x3F000000 and ends up as 00 00 00 3F.
    PackedFileBytes& Float(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return Int(bits);
    }
    PackedFileBytes& Entry(const std::string& name, float u, float v, float w, float h)
    {
        return Text(name).Float(u).Float(v).Float(w).Float(h);
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    bool m_wide;
    std::string m_bytes;
};

class S2PackedTextureTest : public DeviceTest
{
protected:
    // Must stay declared before the directory, whose initialiser reads the folder's path; members
    // are also destroyed in reverse, so the folder goes last.
    TempFolder folder;
    CScopedThreadDirectory directory{HostGamePath(folder.Root().string())};
};

TEST_F(S2PackedTextureTest, EntriesAreReadInFileOrderAndFoundIgnoringCase)
{
    for (const uint32_t mode : {0u, 1u})
    {
        PackedFileBytes file(mode);
        // After the title come the image size, 0 for no atlas, and the number of entries.
        file.Text("Brastil Packed Texture").Int(0).Int(3);
        file.Entry("BARK", 0.0f, 0.5f, 0.25f, 0.5f).Entry("a", 0.5f, 0.0f, 0.5f, 0.5f).Entry("A", 0.75f, 0.75f, 0.25f, 0.25f);
        folder.WriteFile("t.QPT", file.Bytes());

        S2PackedTexture packed(u"t.QPT", false, false, false);
        EXPECT_TRUE(packed.IsDone());
        ASSERT_EQ(packed.GetEntryCount(), 3) << "mode " << mode;
        // A made-up address that is not dereferenced. It shows that GetTexture writes null when
        // there is no atlas, instead of leaving the caller's variable alone.
        CGFXTextureBase* atlas = reinterpret_cast<CGFXTextureBase*>(uintptr_t{1});
        packed.GetTexture(&atlas);
        EXPECT_EQ(atlas, nullptr);
        packed.GetTexture(nullptr);

        S2PackedTextureEntry entry;
        ASSERT_TRUE(packed.FindEntry(u"bark", &entry));
        EXPECT_EQ(entry.GetTexture(), nullptr);
        // The four floats of an entry become x, y, z and w in file order, so y is v and z is the
        // width.
        EXPECT_EQ(entry.GetRect().y, 0.5f);
        EXPECT_EQ(entry.GetRect().z, 0.25f);
        EXPECT_TRUE(entry.GetName() == C2String(u"BARK"));
        ASSERT_TRUE(packed.FindEntry(u"a", &entry));
        EXPECT_EQ(entry.GetRect().x, 0.5f) << "the first of two equal names wins";
        EXPECT_FALSE(packed.FindEntry(u"b", &entry));
    }
}

// Any fault in the file drops all entries, even the whole ones read before it: the cut file holds
// a complete "x" and still reports none. Loading counts as done in each case but the wrong magic.
TEST_F(S2PackedTextureTest, MissingWrongAndCorruptFilesKeepNoEntries)
{
    struct Case
    {
        const char* what;
        std::string bytes; // empty: no file
        bool done;
    };
    const std::string body = "Brastil Packed Texture";
    // The count claims far more entries than 100 bytes can hold, so it has to be rejected before
    // anything is reserved or read for it.
    std::string padded = PackedFileBytes(0).Text(body).Int(0).Int(1000000000).Bytes();
    padded.resize(100, '\0');
    const Case cases[] = {
        {"missing file", "", true},
        {"wrong magic", PackedFileBytes(0).Text("brastil packed texture").Int(0).Int(1).Entry("x", 0, 0, 1, 1).Bytes(),
         false},
        {"entry count 10^9 in 100 bytes", padded, true},
        {"negative count", PackedFileBytes(0).Text(body).Int(0).Int(0xFFFFFFFFu).Bytes(), true},
        {"image beyond the file", PackedFileBytes(0).Text(body).Int(4096).Int(0).Bytes(), true},
        {"entry cut", PackedFileBytes(0).Text(body).Int(0).Int(2).Entry("x", 0, 0, 1, 1).Text("y").Float(0).Bytes(),
         true},
        {"no count", PackedFileBytes(0).Text(body).Int(0).Bytes(), true},
    };
    for (const Case& c : cases)
    {
        // Clears the file of the previous case, so that a case without bytes really finds nothing
        // to open.
        std::filesystem::remove(folder.Root() / "c.QPT");
        if (!c.bytes.empty())
            folder.WriteFile("c.QPT", c.bytes);
        S2PackedTexture packed(u"c.QPT", false, false, false);
        EXPECT_EQ(packed.IsDone(), c.done) << c.what;
        EXPECT_EQ(packed.GetEntryCount(), 0) << c.what;
        CGFXTextureBase* atlas = nullptr;
        packed.GetTexture(&atlas);
        EXPECT_EQ(atlas, nullptr) << c.what;
        // A null result pointer is allowed when just the answer matters.
        EXPECT_FALSE(packed.FindEntry(u"x", nullptr)) << c.what;
    }
}

// A round trip with and without compression. The reader gets false for that argument both times,
// so it must learn from the file whether the body is compressed.
TEST_F(S2PackedTextureTest, AStoredFileReadsBackWithItsAtlas)
{
    std::vector<uint8_t> pixels(8 * 4 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i);
    // One level of 8 x 4 pixels at 4 bytes each, which is why the atlas is expected to have a
    // single level.
    const std::vector<uint8_t> dds = WriteDdsImage(D3DFMT_A8R8G8B8, 8, 4, 1, false, {pixels});
    ASSERT_FALSE(dds.empty());
    const D3DXVECTOR4 rects[3] = {{0, 0, 0.5f, 1}, {0.5f, 0, 0.25f, 0.5f}, {0.75f, 0.5f, 0.25f, 0.5f}};
    const char16_t* names[3] = {u"leaf", u"Bark", u"moss"};
    for (const bool compress : {false, true})
    {
        {
            // The inner block ends the writer before the reader opens the same name.
            S2PackedTexture writer(u"BBTextures.QPT", true, false, compress);
            writer.SetImage(dds);
            for (int i = 0; i < 3; ++i)
                writer.AddEntry(names[i], rects[i]);
            EXPECT_FALSE(writer.FindEntry(u"leaf", nullptr)) << "a written texture refuses lookups";
            ASSERT_TRUE(writer.Store());
        }
        S2PackedTexture packed(u"BBTextures.QPT", false, false, false);
        CGFXTextureBase* atlas = nullptr;
        packed.GetTexture(&atlas);
        ASSERT_NE(atlas, nullptr) << compress;
        ASSERT_NE(atlas->GetShaderResourceView(), nullptr);
        EXPECT_EQ(atlas->GetShaderResourceView()->GetLevelCount(), 1u);
        ASSERT_EQ(packed.GetEntryCount(), 3);
        for (int i = 0; i < 3; ++i)
        {
            S2PackedTextureEntry entry;
            ASSERT_TRUE(packed.FindEntry(names[i], &entry));
            // Entries hold no texture in the file; each one found is given the shared atlas.
            EXPECT_EQ(entry.GetTexture(), atlas);
            EXPECT_TRUE(entry.GetName() == C2String(names[i]));
            EXPECT_EQ(entry.GetRect().x, rects[i].x);
            EXPECT_EQ(entry.GetRect().y, rects[i].y);
            EXPECT_EQ(entry.GetRect().z, rects[i].z);
            EXPECT_EQ(entry.GetRect().w, rects[i].w);
        }
    }
    // Without Store, the writer's destructor writes the file.
    {
        S2PackedTexture writer(u"late.QPT", true, false, false);
        writer.AddEntry(u"one", {0, 0, 1, 1});
    }
    EXPECT_EQ(S2PackedTexture(u"late.QPT", false, false, false).GetEntryCount(), 1);
}

// Setting or copying a null texture does not clear one already present, so an entry cannot lose
// its texture by assignment. Equality takes in the texture, the rectangle and the name, the last
// without regard to case.
TEST(S2PackedTextureEntry, CopyKeepsATextureOverANullOneAndEqualityIgnoresNameCase)
{
    // No object stands behind this address, so an entry may store and compare it but not follow
    // it.
    auto* texture = reinterpret_cast<CGFXTextureBase*>(uintptr_t{16});
    S2PackedTextureEntry a;
    a.SetTexture(texture);
    a.SetTexture(nullptr);
    EXPECT_EQ(a.GetTexture(), texture);
    a.SetRect({1, 2, 3, 4});
    a.SetName(u"Leaf");
    S2PackedTextureEntry b;
    b.SetName(u"leaf");
    b.SetRect({1, 2, 3, 4});
    // Name and rectangle match here; the missing texture in b alone makes them differ.
    EXPECT_FALSE(a == b);
    S2PackedTextureEntry c(b); // a null source texture leaves the copy's as it is
    c = a;
    EXPECT_TRUE(c == a);
    b.SetTexture(texture);
    EXPECT_TRUE(a == b);
    S2PackedTextureEntry withTexture;
    withTexture.SetTexture(texture);
    withTexture = S2PackedTextureEntry();
    EXPECT_EQ(withTexture.GetTexture(), texture);
    EXPECT_TRUE(a.NameEquals(u"LEAF"));
}
} // namespace
