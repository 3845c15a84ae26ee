/*
 * Builds real folders with TestFolder, reads them through C2FolderListing and compares the answers
 * with ListFiles and platform::FileExists, which act as the reference. t.Real gives the host path
 * for std::filesystem, t.Game the path handed to the code under test. Package readers stay open on
 * the thread between calls, so the fixture closes them after each test.
 */
#include "foundation/C2FolderListing.h"
#include "foundation/C2QZPK.h"
#include "foundation/FileListing.h"

#include "FileTestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

C2String G(const std::u16string& s)
{
    return C2String(s.c_str());
}

std::vector<std::string> Narrow(const A2Array<C2String>& names)
{
    std::vector<std::string> out;
    for (const C2String& name : names)
        out.push_back(platform::Utf16ToUtf8(name.GetBuffer()));
    return out;
}

class C2FolderListingTest : public ::testing::Test
{
protected:
    void TearDown() override { C2QZPK::CloseThreadPacks(); }
    TestFolder t;
};

// One reading answers every pattern as ListFiles answers it, package entries
// behind the disk's, and says which names are files on disk.
TEST_F(C2FolderListingTest, GivesWhatListFilesGivesForEachPattern)
{
    std::filesystem::create_directories(t.Real("Set"));
    // The extensions and stems mix letter cases so that *.wav has to match Walk_02.WAV and WALK*
    // has to match both walk files.
    for (const char* name : {"walk_01.wav", "Walk_02.WAV", "attack_01.ogg", "idle.xwma", "notes.txt", "b.wav"})
        t.Put(std::string("Set/") + name, {'R'});
    std::filesystem::create_directories(t.Real("Set/folder.wav"));
    std::filesystem::create_symlink(t.Real("Set/b.wav"), t.Real("Set/link.wav"));
    std::filesystem::create_symlink(t.Real("Set/gone.wav"), t.Real("Set/broken.wav"));
    ASSERT_EQ(::mkfifo(t.Real("Set/pipe.wav").c_str(), 0600), 0);
    // packed.wav must exist while the package is built. It is removed after Save, which leaves it
    // only in the package, while b.wav stays in both places.
    t.Put("Set/packed.wav", {'P'});
    {
        C2QZPK package(G(t.Game("Set\\")));
        package.AddFile(G(t.Game("Set\\packed.wav")));
        package.AddFile(G(t.Game("Set\\b.wav")));
        ASSERT_TRUE(package.Save());
    }
    std::filesystem::remove(t.Real("Set/packed.wav"));
    // The folder was changed directly through std::filesystem, so cached path results are dropped
    // before the lookups below.
    platform::ClearPathCache();

    const C2String folder = G(t.Game("Set"));
    const C2FolderListing listing(folder);
    for (const char16_t* pattern : {u"*.wav", u"*.ogg", u"*.xwma", u"WALK*", u"*", u"none*"})
    {
        A2Array<C2String> expected;
        ListFiles(folder, pattern, expected, C2String(), true);
        A2Array<SListedFile> listed;
        listing.List(pattern, listed);
        A2Array<C2String> names;
        for (const SListedFile& file : listed)
        {
            names.Add(file.sName);
            const bool onDisk = platform::FileExists((folder + u"\\" + file.sName).GetBuffer());
            // The flag goes by name, not by where the entry came from: the package's b.wav is
            // flagged too, because a b.wav lies on disk.
            EXPECT_EQ(file.bOnDisk, onDisk) << platform::Utf16ToUtf8(file.sName.GetBuffer());
        }
        EXPECT_EQ(Narrow(names), Narrow(expected)) << platform::Utf16ToUtf8(pattern);
    }

    A2Array<SListedFile> wav;
    listing.List(u"*.wav", wav);
    // b.wav is expected twice, first as the disk file and last as the package entry of the same
    // name. link.wav counts because its target is a file.
    std::vector<std::string> files;
    for (const SListedFile& file : wav)
        if (file.bOnDisk)
            files.push_back(platform::Utf16ToUtf8(file.sName.GetBuffer()));
    // The folder, the broken link, the pipe and the package-only entry are no files.
    EXPECT_EQ(files, (std::vector<std::string>{"b.wav", "link.wav", "walk_01.wav", "Walk_02.WAV", "b.wav"}));
}

TEST_F(C2FolderListingTest, AnswersForANameInAnyLetterCase)
{
    t.Put("Night_01.wav", {'R'});
    t.Put("night_02.wav", {'R'});
    // Differs from the name before it only in letter case, so a lookup such as Night_02.Wav
    // matches two files and neither spelling exactly.
    t.Put("NIGHT_02.wav", {'R'});
    std::filesystem::create_directories(t.Real("Sub"));
    const C2FolderListing listing(G(t.Game("")));
    struct Case
    {
        const char16_t* name;
        bool onDisk;
    };
    // Night_01.wa shows that a mere beginning of a name is no match, and sub that a folder is not
    // a file even when its name fits.
    const Case cases[] = {
        {u"Night_01.wav", true}, {u"NIGHT_01.WAV", true}, {u"night_02.wav", true}, {u"Night_02.Wav", true},
        {u"Night_03.wav", false}, {u"Night_01.wa", false}, {u"sub", false}, {u"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listing.IsFileOnDisk(c.name), c.onDisk) << platform::Utf16ToUtf8(c.name);
}

TEST_F(C2FolderListingTest, AMissingFolderListsNothing)
{
    // Constructing on a folder that does not exist is allowed; the object then answers as an empty
    // folder would.
    const C2FolderListing listing(G(t.Game("Missing")));
    A2Array<SListedFile> listed;
    listing.List(u"*", listed);
    EXPECT_TRUE(listed.IsEmpty());
    EXPECT_FALSE(listing.IsFileOnDisk(u"a.wav"));
}

} // namespace
