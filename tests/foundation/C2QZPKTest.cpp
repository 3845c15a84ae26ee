/*
 * Tests the package file Files.QZPK from both sides: C2QZPK writes one that must match hand-built
 * bytes, and packages from MakePackage are read back through C2Archive, LoadFile, ListFiles and
 * the reader itself. A reader is opened by the first lookup in a folder and stays with its thread
 * until CloseThreadPacks. Tests that replace the package or change SetLoadIntoMemory therefore
 * close the packs before looking again. The load mode, the base directory and the boost block are
 * static state too, and are put back after use.
 */
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2QZPK.h"
#include "foundation/FileListing.h"
#include "foundation/HashName.h"

#include "FileTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <thread>

namespace
{

C2String QzpkText(const std::u16string& s)
{
    return C2String(s.c_str());
}

// Gives the lowest bytes of v, low byte first: Le(3, 4) is 3, 0, 0, 0.
std::vector<uint8_t> Le(uint64_t v, int bytes)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// Writes a 4-byte character count without the terminator, then two bytes per character and a
// two-byte terminator, so n characters take 4 + 2n + 2 bytes. Each char is widened with a zero
// byte, which holds for ASCII text only.
std::vector<uint8_t> WideString(const std::string& text)
{
    std::vector<uint8_t> out = Le(text.size(), 4);
    for (char c : text)
        Append(out, {static_cast<uint8_t>(c), 0});
    Append(out, {0, 0});
    return out;
}

struct Entry
{
    std::string name;
    std::string bytes;
};

// A package written by hand, entries in the given order.
std::vector<uint8_t> MakePackage(const std::vector<Entry>& entries)
{
    std::string data;
    for (const Entry& e : entries)
        data += e.bytes;
    std::vector<uint8_t> out = WideString("Brastil Package");
    Append(out, Le(data.size(), 8));
    out.insert(out.end(), data.begin(), data.end());
    Append(out, Le(entries.size(), 4));
    uint64_t offset = 0;
    for (const Entry& e : entries)
    {
        Append(out, Le(HashNameA(e.name.c_str()), 4));
        Append(out, WideString(e.name));
        Append(out, Le(offset, 8));
        Append(out, Le(e.bytes.size(), 8));
        offset += e.bytes.size();
    }
    return out;
}

// Expects the archive to stand at its start; GetSize then covers the whole content without an
// archive header.
std::string Contents(C2Archive& a)
{
    std::string out(a.GetSize(), '\0');
    a.Read(out.data(), a.GetSize());
    return out;
}

class C2QZPKTest : public ::testing::Test
{
protected:
    // Both settings outlive the test object, so an open reader or the memory mode would otherwise
    // carry over into the next test.
    void TearDown() override
    {
        C2QZPK::CloseThreadPacks();
        C2QZPK::SetLoadIntoMemory(false);
    }
    TestFolder t;
};

} // namespace

TEST_F(C2QZPKTest, BuildsTheDocumentedFile)
{
    t.Put("a.txt", {'x', 'y', 'z'});
    {
        C2QZPK builder(QzpkText(t.Game("")));
        builder.AddFile(QzpkText(t.Game("a.txt")));
        ASSERT_TRUE(builder.Save());
    }
    std::vector<uint8_t> expected = WideString("Brastil Package");
    Append(expected, Le(3, 8));
    Append(expected, {'x', 'y', 'z'});
    Append(expected, Le(1, 4));
    // The hash is a literal and not a call to HashNameA, so a change of the hash function, which
    // would make existing packages unreadable, fails here.
    Append(expected, Le(0x5260A623, 4));
    Append(expected, WideString("a.txt"));
    Append(expected, Le(0, 8));
    Append(expected, Le(3, 8));
    // 36 signature + 8 data size + 3 data + 4 count + 4 hash + 16 name + 8 offset + 8 size = 87.
    EXPECT_EQ(expected.size(), 87u);
    EXPECT_EQ(t.Get("Files.QZPK"), expected);
}

TEST_F(C2QZPKTest, ArchiveFallsBackToThePackageInAnySpelling)
{
    std::filesystem::create_directories(t.Real("Data"));
    t.Put("Data/Files.QZPK", MakePackage({{"first.bin", "11111"}, {"second.txt", "second"}}));
    for (bool memory : {false, true})
    {
        C2QZPK::SetLoadIntoMemory(memory);
        // The spellings vary letter case, slash direction and a doubled separator; each must lead
        // to the same folder and entry.
        for (const char* name : {"Data\\first.bin", "DATA\\FIRST.BIN", "data/First.Bin", "data\\\\first.bin"})
        {
            for (bool streamed : {false, true})
            {
                C2Archive a;
                if (streamed)
                    a.OpenWriteStream(nullptr, true, false);
                ASSERT_TRUE(a.OpenRead(QzpkText(t.Game(name)), true)) << name;
                // An entry without an archive header reports version 0.
                EXPECT_EQ(a.GetVersion(), 0u);
                EXPECT_EQ(Contents(a), "11111") << name << " memory " << memory << " streamed " << streamed;
                // Reading on stays inside the entry: the next entry's bytes never show.
                uint8_t more = 0;
                // The bytes of second.txt follow directly in the data, so running on would give
                // 's'. As more already starts at 0, it is HasOverrun that shows the read went past
                // the end.
                a.ReadInt8(more);
                EXPECT_EQ(more, 0);
                EXPECT_TRUE(a.HasOverrun());
            }
        }
        // Without this the reader opened in the first mode would also serve the second pass, and
        // the memory mode would go untested.
        C2QZPK::CloseThreadPacks();
    }
    C2Archive a;
    // The last argument permits the fallback: with false only the disk counts, where first.bin
    // does not exist.
    EXPECT_FALSE(a.OpenRead(QzpkText(t.Game("Data\\first.bin")), false));
    EXPECT_FALSE(a.OpenRead(QzpkText(t.Game("Data\\third.bin")), true));
    EXPECT_FALSE(a.OpenRead(QzpkText(t.Game("Other\\first.bin")), true));
}

// The reader opens the package under the folder as the lookup spelled it:
// each spelling finds it as the first lookup of its thread, and the reader
// it opened then answers every other spelling of the folder.
TEST_F(C2QZPKTest, APackageOpensFirstUnderAnySpellingOfItsFolder)
{
    std::filesystem::create_directories(t.Real("Data/Sub"));
    t.Put("Data/Sub/Files.QZPK", MakePackage({{"first.bin", "11111"}}));
    for (const char* name : {"Data\\Sub\\first.bin", "data\\sub\\first.bin", "DATA/SUB/First.Bin"})
    {
        // Drops the reader of the previous round, so that this spelling is the one that has to
        // open the package.
        C2QZPK::CloseThreadPacks();
        C2Archive a;
        ASSERT_TRUE(a.OpenRead(QzpkText(t.Game(name)), true)) << name;
        EXPECT_EQ(Contents(a), "11111") << name;
        C2Archive other;
        ASSERT_TRUE(other.OpenRead(QzpkText(t.Game("dAtA\\sUb\\FIRST.bin")), true)) << name;
        EXPECT_EQ(Contents(other), "11111") << name;
    }
    C2QZPK::CloseThreadPacks();
}

TEST_F(C2QZPKTest, LeadingBackslashIsBelowTheBaseDirectory)
{
    std::filesystem::create_directories(t.Real("Data"));
    t.Put("Data/Files.QZPK", MakePackage({{"first.bin", "11111"}}));
    // GetBaseDirectory returns a reference to shared state. The old value is kept and written back
    // at the end; the checks in between are EXPECT, which do not leave the test early and skip
    // that.
    const C2String savedBase = GetBaseDirectory();
    GetBaseDirectory() = QzpkText(t.Game(""));
    // A game path with a leading backslash and one without find the same entry; a host path
    // from the root stands as it is.
    for (C2String path : {C2String(u"\\Data\\first.bin"), C2String(u"Data\\first.bin"), QzpkText(t.Game("Data\\first.bin"))})
    {
        C2QZPK* reader = nullptr;
        uint8_t* block = nullptr;
        int32_t size = 0;
        bool owned = false;
        EXPECT_TRUE(C2QZPK::LoadFile(path, reader, block, size, owned)) << path.GetNarrow();
        EXPECT_EQ(size, 5) << path.GetNarrow();
        // owned says who holds the block: when true the caller must free it with std::free,
        // otherwise it must be left alone.
        if (owned)
            std::free(block);
    }
    GetBaseDirectory() = savedBase;
}

TEST_F(C2QZPKTest, ArchivesInsideAPackage)
{
    // A headered plain archive reads from a package; a compressed one does not.
    std::string headered = std::string("C2AR", 5) + std::string("\xD1\x02\0\0\x01\0\0\0\0", 9) + "body";
    std::string compressed = std::string("C2AR", 5) + std::string("\xD1\x02\0\0\x01\0\0\0\x02", 9) + "\0\0\0\0";
    t.Put("Files.QZPK", MakePackage({{"h.dat", headered}, {"c.dat", compressed}}));
    for (bool streamed : {false, true})
    {
        C2Archive a;
        if (streamed)
            a.OpenWriteStream(nullptr, true, false);
        ASSERT_TRUE(a.OpenRead(QzpkText(t.Game("h.dat")), true));
        EXPECT_EQ(a.GetVersion(), 721u);
        EXPECT_EQ(Contents(a), "body");
        C2Archive c;
        if (streamed)
            c.OpenWriteStream(nullptr, true, false);
        EXPECT_FALSE(c.OpenRead(QzpkText(t.Game("c.dat")), true));
    }
}

TEST_F(C2QZPKTest, ReaderLivesUntilTheThreadClosesItsPacks)
{
    t.Put("Files.QZPK", MakePackage({{"a.txt", "A"}, {"b.txt", "B"}}));
    // In memory mode the reader no longer needs the file, which is deleted while the reader is
    // open.
    C2QZPK::SetLoadIntoMemory(true);
    C2Archive a;
    ASSERT_TRUE(a.OpenRead(QzpkText(t.Game("a.txt")), true));
    std::filesystem::remove(t.Real("Files.QZPK"));
    // Same frame, same thread: the open reader serves the second file.
    C2Archive b;
    ASSERT_TRUE(b.OpenRead(QzpkText(t.Game("b.txt")), true));
    EXPECT_EQ(Contents(b), "B");
    // The archives are released before the packs are closed. The next lookup then has to open the
    // package anew and finds it gone.
    a.Reset();
    b.Reset();
    C2QZPK::CloseThreadPacks();
    C2Archive c;
    EXPECT_FALSE(c.OpenRead(QzpkText(t.Game("b.txt")), true));
}

TEST_F(C2QZPKTest, EachThreadHasItsOwnReaders)
{
    t.Put("Files.QZPK", MakePackage({{"a.txt", "A"}}));
    C2QZPK* mine = nullptr;
    ASSERT_TRUE(C2QZPK::FindOrOpenForFolder(QzpkText(t.Game("")), mine));
    C2QZPK* same = nullptr;
    // A trailing backslash must not make a second reader for the same folder.
    ASSERT_TRUE(C2QZPK::FindOrOpenForFolder(QzpkText(t.Game("")) + u"\\", same));
    EXPECT_EQ(same, mine) << "one reader per thread and folder";

    // The two promises fix the order: the other thread opens its reader, this one compares and
    // closes its own packs, and only then does the other look again. They also make it valid to
    // read theirs here without a lock.
    std::promise<void> opened, closed;
    C2QZPK* theirs = nullptr;
    bool theirsKept = false;
    std::thread other([&] {
        C2QZPK::FindOrOpenForFolder(QzpkText(t.Game("")), theirs);
        opened.set_value();
        closed.get_future().wait();
        // The first thread closed its packs; this thread's reader is still there.
        C2QZPK* again = nullptr;
        theirsKept = C2QZPK::FindOrOpenForFolder(QzpkText(t.Game("")), again) && again == theirs;
        // CloseThreadPacks acts on the calling thread alone, so this thread has to close its own
        // reader before it ends.
        C2QZPK::CloseThreadPacks();
    });
    opened.get_future().wait();
    // This must stay an EXPECT: an ASSERT would return with the thread still joinable, and
    // destroying such a std::thread ends the program.
    EXPECT_NE(theirs, mine);
    C2QZPK::CloseThreadPacks();
    closed.set_value();
    other.join();
    EXPECT_TRUE(theirsKept);
}

TEST_F(C2QZPKTest, EntriesAndNames)
{
    // Three of the four entries have bytes, so the valid indexes are 0 to 2; the indexes on either
    // side give an empty name.
    t.Put("Files.QZPK", MakePackage({{"zero.txt", ""}, {"one.cfg", "1"}, {"two.cfg", "22"}, {"three.txt", "333"}}));
    C2QZPK* reader = nullptr;
    ASSERT_TRUE(C2QZPK::FindOrOpenForFolder(QzpkText(t.Game("")), reader));
    EXPECT_EQ(reader->GetFileCount(), 3) << "an entry of size 0 is skipped";
    uint8_t* block;
    int32_t size;
    bool owned;
    // The skipped entry cannot be found by name either.
    EXPECT_FALSE(reader->FindFileByName(u"zero.txt", block, size, owned));
    ASSERT_TRUE(reader->FindFileByName(u"TWO.CFG", block, size, owned));
    EXPECT_EQ(size, 2);
    if (owned)
        std::free(block);
    EXPECT_TRUE(reader->GetEntryName(-1) == u"");
    EXPECT_TRUE(reader->GetEntryName(3) == u"");
    // Ascending hash order.
    EXPECT_LT(HashName(reader->GetEntryName(0).GetBuffer()), HashName(reader->GetEntryName(1).GetBuffer()));
    EXPECT_EQ(reader->ListFiles(u"*.cfg").GetCount(), 2);

    // Listings add the package's entries after the files on disk.
    t.Put("disk.cfg", {'d'});
    A2Array<C2String> listed;
    ListFiles(QzpkText(t.Game("")), u"*.CFG", listed, C2String(u"Cfg\\"), true);
    ASSERT_EQ(listed.GetCount(), 3);
    EXPECT_TRUE(listed[0] == u"Cfg\\disk.cfg");
}

TEST_F(C2QZPKTest, EntryNamesThatLeadOutOfTheFolderAreSkipped)
{
    // Names with a parent step, a separator or a colon are dropped one by one, and the package
    // still opens for the rest.
    t.Put("Files.QZPK", MakePackage({{"..", "1"}, {"..\\up.txt", "2"}, {"a/b.txt", "3"}, {"c:x", "4"}, {"ok.txt", "5"}}));
    C2QZPK* reader = nullptr;
    ASSERT_TRUE(C2QZPK::FindOrOpenForFolder(QzpkText(t.Game("")), reader));
    ASSERT_EQ(reader->GetFileCount(), 1);
    EXPECT_TRUE(reader->GetEntryName(0) == u"ok.txt");
}

TEST_F(C2QZPKTest, CorruptPackagesDoNotOpen)
{
    const std::vector<uint8_t> good = MakePackage({{"a.txt", "abc"}});
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // The parts of good begin at these bytes: signature 0, data size 36, data 44, entry count 47,
    // hash 51, name 55, offset 71, entry size 79; the end is 87. The cuts fall inside these parts
    // or on a border between them.
    for (size_t cut : {0, 3, 20, 36, 40, 44, 46, 48, 55, 70, 80})
        cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + long(cut))});
    std::vector<uint8_t> lower = good;
    lower[4] = 'b'; // "brastil Package"
    cases.push_back({"signature case", lower});
    std::vector<uint8_t> hugeData = good;
    // Sets the top byte of the 8-byte data size, giving a size far beyond the file.
    hugeData[36 + 7] = 0x7F;
    cases.push_back({"data size", hugeData});
    std::vector<uint8_t> hugeCount = good;
    // Sets the top byte of the entry count: 0x10000001 entries, though only one record follows.
    // The count must not be believed before it is checked against the file.
    hugeCount[47 + 3] = 0x10;
    cases.push_back({"entry count", hugeCount});
    std::vector<uint8_t> badOffset = good;
    badOffset[good.size() - 16] = 2; // offset 2, size 3: past the data
    cases.push_back({"entry past the data", badOffset});
    // The same 14-byte header as the plain archive above. It is accepted in front of an entry's
    // content, but not in front of the package itself.
    std::vector<uint8_t> headered = {'C', '2', 'A', 'R', 0, 0xD1, 2, 0, 0, 1, 0, 0, 0, 0};
    Append(headered, good);
    cases.push_back({"archive header", headered});
    for (bool memory : {false, true})
    {
        C2QZPK::SetLoadIntoMemory(memory);
        for (const Case& c : cases)
        {
            t.Put("Files.QZPK", c.bytes);
            C2Archive a;
            EXPECT_FALSE(a.OpenRead(QzpkText(t.Game("a.txt")), true)) << c.what << " " << c.bytes.size();
            // Ensures the next set of bytes is read from disk and not answered by a reader left
            // from this one.
            C2QZPK::CloseThreadPacks();
        }
    }
}

TEST_F(C2QZPKTest, BoostBlockAllocatesFirstFit)
{
    C2QZPK::AllocateBoostBlockOfSize(1000);
    uint8_t* first = C2QZPK::AllocateFromBoostBlock(100);
    uint8_t* second = C2QZPK::AllocateFromBoostBlock(200);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first + 100);
    EXPECT_EQ(first[0], 82);
    // Leaves a gap of 100 bytes at the front, which the next request of that size fills exactly.
    C2QZPK::ReleaseBoostSpace(first);
    EXPECT_EQ(C2QZPK::AllocateFromBoostBlock(100), first);
    // 300 of the 1000 bytes are in use, so 701 does not fit and gives null, while 700 fits exactly
    // behind the second piece. No space is lost to bookkeeping between pieces.
    EXPECT_EQ(C2QZPK::AllocateFromBoostBlock(701), nullptr);
    EXPECT_EQ(C2QZPK::AllocateFromBoostBlock(700), first + 300);
    C2QZPK::FreeBoostBlock();
    EXPECT_EQ(C2QZPK::AllocateFromBoostBlock(1), nullptr);
}
