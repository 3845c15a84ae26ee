/*
 * Exercises the file layer on real files in throwaway folders: the tests lay out files with the
 * standard library, call the layer with game-style paths from TempFolder::Game, and mostly look at
 * the disk again with the standard library. Name handling comes first (encoding, patterns, letter
 * case, listings), then atomic writing, where new contents stay in a temporary file until a commit
 * renames it over the target. The working directory, the file-size limit and a signal handler are
 * shared by the whole process, so the tests that change them put them back.
 */
#include "platform/FileSystem.h"
#include "platform/FolderFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{

// Owns a new, uniquely named folder for the length of one test and removes it with everything in
// it afterwards, also when an ASSERT leaves the test early.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp writes the unique name over the six X characters in place, so it needs a mutable
        // buffer. The result points into that buffer and is copied into path before the buffer
        // goes away.
        std::string templ = (fs::temp_directory_path() / "fstestXXXXXX").string();
        path = ::mkdtemp(templ.data());
    }
    ~TempFolder()
    {
        // The error_code form reports failure without throwing, which matters in a destructor.
        // Links inside the folder are removed as links, without touching what they point to.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Joins with a backslash on purpose, so even a plain file name reaches the layer as a path
    // with mixed slashes.
    std::u16string Game(const std::string& rel) const { return platform::Utf8ToUtf16(path + "\\" + rel); }
    std::string path;
};

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read or renamed at once.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A missing file gives the same empty string as an empty one; tests that need the difference also
// ask fs::exists.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(FileSystem, Utf8RoundTripKeepsEveryName)
{
    struct Case
    {
        std::string utf8;
        std::u16string utf16;
    };
    // An invalid byte b becomes the lone low surrogate 0xDC00 + b, so 0xFF turns into 0xDCFF.
    // Valid text never holds a lone surrogate, which lets the way back restore the exact byte. The
    // literals are split before "b" because a hex escape would otherwise take the letter as
    // another digit.
    const Case cases[] = {
        {"abc", u"abc"},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"a\xFF" "b", u"a\xDCFF" "b"},       // invalid byte escaped
        {"\xC0\x80", u"\xDCC0\xDC80"},       // overlong form escaped byte by byte
        {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"}, // encoded surrogate escaped
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(platform::Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(platform::Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(FileSystem, PatternsMatchWithoutCase)
{
    struct Case
    {
        std::u16string name, pattern;
        bool match;
    };
    // The pattern has to cover the whole name, so "*.cfg" does not match "a.cfgx". "?" takes
    // exactly one character, "*" also takes none, and "*.*" matches a name without a dot.
    const Case cases[] = {
        {u"Soldier.CFG", u"*.cfg", true}, {u"noext", u"*.*", true},   {u"a.cfg", u"?.cfg", true},
        {u"ab.cfg", u"?.cfg", false},     {u"a.cfgx", u"*.cfg", false}, {u"", u"*", true},
        {u"abc", u"a*c", true},           {u"abc", u"b*", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::MatchFilePattern(c.name, c.pattern), c.match)
            << std::string(c.name.begin(), c.name.end()) << " " << std::string(c.pattern.begin(), c.pattern.end());
}

TEST(FileSystem, ResolvesAnyLetterCaseAndSlashStyle)
{
    TempFolder t;
    fs::create_directories(t.path + "/Cfg/Soldier");
    WriteBytes(t.path + "/Cfg/Soldier/Orc.cfg", "orc");
    const std::string expected = t.path + "/Cfg/Soldier/Orc.cfg";
    // The last spelling passes through a folder x that does not exist, so x and ".." must cancel
    // out without x being looked up on disk.
    for (const char* rel : {"Cfg\\Soldier\\Orc.cfg", "cfg\\soldier\\orc.CFG", "CFG/SOLDIER//ORC.CFG",
                            "cfg\\.\\x\\..\\soldier\\orc.cfg"})
        EXPECT_EQ(platform::ResolvePath(t.Game(rel)), expected) << rel;

    // Missing parts keep their spelling, so the result names a file to create.
    EXPECT_EQ(platform::ResolvePath(t.Game("cfg\\New\\File.txt")), t.path + "/Cfg/New/File.txt");
}

TEST(FileSystem, CacheSeesFilesCreatedAndRemovedLater)
{
    TempFolder t;
    fs::create_directories(t.path + "/Data");
    WriteBytes(t.path + "/Data/One.txt", "1");
    // This lookup makes the layer list Data while it holds only One.txt. The next one must not
    // trust that listing when a name is absent from it.
    EXPECT_EQ(platform::ResolvePath(t.Game("data\\one.txt")), t.path + "/Data/One.txt");
    // Created behind the layer's back, right after the folder was listed.
    WriteBytes(t.path + "/Data/Two.txt", "2");
    EXPECT_EQ(platform::ResolvePath(t.Game("data\\TWO.TXT")), t.path + "/Data/Two.txt");
    // Renamed: the cached spelling no longer exists and is not used.
    fs::rename(t.path + "/Data/Two.txt", t.path + "/Data/tWo.txt");
    EXPECT_EQ(platform::ResolvePath(t.Game("data\\TWO.TXT")), t.path + "/Data/tWo.txt");
}

TEST(FileSystem, WorkingDirectoryResolvesRelativePaths)
{
    TempFolder t;
    fs::create_directories(t.path + "/Models");
    WriteBytes(t.path + "/Models/a.bin", "a");
    // Saved because the working directory outlives the test, and the folder it is about to point
    // to is deleted at the end.
    const std::u16string saved = platform::GetWorkingDirectory();
    platform::SetWorkingDirectory(t.Game("models"));
    EXPECT_EQ(platform::GetWorkingDirectory(), platform::Utf8ToUtf16(t.path + "/Models"));
    EXPECT_TRUE(platform::FileExists(u"A.BIN"));
    platform::SetWorkingDirectory(saved);
    // The same relative name no longer resolves after the switch back, so the earlier hit came
    // from the Models folder.
    EXPECT_FALSE(platform::FileExists(u"A.BIN"));
}

TEST(FileSystem, ListingIsSortedByUpperCasedUnits)
{
    TempFolder t;
    for (const char* name : {"b.cfg", "A.cfg", "_x.cfg", "a_b.cfg", "Z.txt", "c.CFG"})
        WriteBytes(t.path + "/" + name, "x");
    fs::create_directories(t.path + "/Sub.cfg");
    // Game("") ends in a backslash, so the folder itself is listed with a trailing separator.
    // Z.txt is filtered out, while the folder Sub.cfg matches like a file.
    const auto entries = platform::ListDirectory(t.Game(""), u"*.cfg");
    std::vector<std::u16string> names;
    for (const auto& e : entries)
        names.push_back(e.name);
    // '_' (0x5F) sorts after the upper-case letters: A, A_B, B, C, SUB, _X.
    const std::vector<std::u16string> expected = {u"A.cfg", u"a_b.cfg", u"b.cfg", u"c.CFG", u"Sub.cfg", u"_x.cfg"};
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(entries[4].isDirectory);
    EXPECT_TRUE(platform::ListDirectory(t.Game("missing")).empty());
}

TEST(FileSystem, ListingSaysWhatFileExistsWouldSay)
{
    TempFolder t;
    WriteBytes(t.path + "/file.wav", "x");
    fs::create_directories(t.path + "/dir.wav");
    fs::create_symlink(t.path + "/file.wav", t.path + "/link.wav");
    fs::create_symlink(t.path + "/gone.wav", t.path + "/broken.wav");
    fs::create_directory_symlink(t.path + "/dir.wav", t.path + "/linkdir.wav");
    // Sorted, the entries are broken, dir, file, link and linkdir; the fixed indexes below rely on
    // that. The broken link is listed although it is not a file.
    const auto entries = platform::ListFolderFiles(t.Game(""), u"*.wav");
    ASSERT_EQ(entries.size(), 5u);
    for (const auto& e : entries)
    {
        const std::u16string path = t.Game(platform::Utf16ToUtf8(e.name));
        EXPECT_EQ(e.isFile, platform::FileExists(path)) << platform::Utf16ToUtf8(e.name);
        EXPECT_EQ(e.isDirectory, platform::DirectoryExists(path)) << platform::Utf16ToUtf8(e.name);
    }
    EXPECT_TRUE(entries[2].isFile); // file.wav
    EXPECT_FALSE(entries[0].isFile); // broken.wav
}

TEST(FileSystem, AtomicRewriteReplacesWholeOrNothing)
{
    TempFolder t;
    const std::string target = t.path + "/Save.dat";
    WriteBytes(target, "old contents");
    // The upper-case name must find Save.dat and replace it. A second file under the new spelling
    // would make the count at the end 2.
    ASSERT_TRUE(platform::WriteFileAtomic(t.Game("SAVE.DAT"), "new", 3));
    EXPECT_EQ(ReadBytes(target), "new");

    {
        platform::AtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(t.Game("save.dat")));
        ASSERT_TRUE(writer.Write("half", 4));
        // Dropped before Commit: as if the program died mid-write.
    }
    EXPECT_EQ(ReadBytes(target), "new");
    size_t count = 0;
    for (const auto& e : fs::directory_iterator(t.path))
        count += e.is_regular_file();
    EXPECT_EQ(count, 1u) << "no temporary file left behind";
}

// The names a writer's temporaries take in a folder, sorted.
std::vector<std::string> Temporaries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
    {
        const std::string name = e.path().filename().string();
        const auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
        // The shape is a dot, at least one character, a dot and six letters or digits, hence more
        // than 8 characters. "..AbC123" has exactly 8 and does not count.
        if (name.size() > 8 && name[0] == '.' && name[name.size() - 7] == '.' &&
            std::all_of(name.end() - 6, name.end(), alnum))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A writer in a child process killed mid-write, as a player's crash or kill leaves it.
void KillWriterMidWrite(const std::u16string& target)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must never return into the test, or it would run the remaining tests and delete
    // the parent's folder. SIGKILL ends it without running the writer's destructor, so the
    // temporary stays; _exit is reached only if opening or writing failed.
    if (child == 0)
    {
        platform::AtomicFileWriter writer;
        if (writer.Open(target) && writer.Write("half a file", 11))
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Death by SIGKILL proves that the child got through Open and Write; a failure there would
    // show as exit code 1.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST(FileSystem, TheNextWriteOfAFolderRemovesTheTemporariesOfKilledWriters)
{
    TempFolder t;
    WriteBytes(t.path + "/deeds.sav", "old");
    for (int kill = 0; kill < 3; ++kill)
        KillWriterMidWrite(t.Game("deeds.sav"));
    // Each writer clears what the one before it left; the last one's stays.
    ASSERT_FALSE(Temporaries(t.path).empty());
    EXPECT_EQ(ReadBytes(t.path + "/deeds.sav"), "old");
    // Names the game's writer never makes, and a live writer's temporary, stay.
    const char* others[] = {".hidden", ".deeds.sav.12345", ".deeds.sav.1234-6", "deeds.sav.AbC123", "..AbC123"};
    for (const char* other : others)
        WriteBytes(t.path + "/" + other, "mine");
    // Kept open across the next write, so its temporary lies in the folder while that write clears
    // leftovers.
    platform::AtomicFileWriter live;
    ASSERT_TRUE(live.Open(t.Game("live.sav")));
    ASSERT_TRUE(live.Write("live", 4));

    ASSERT_TRUE(platform::WriteFileAtomic(t.Game("other.sav"), "new", 3));
    const std::vector<std::string> left = Temporaries(t.path);
    ASSERT_EQ(left.size(), 1u) << "only the live writer's";
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(left[0].rfind(".live.sav.", 0), 0u) << left[0];
    for (const char* other : others)
        EXPECT_EQ(ReadBytes(t.path + "/" + other), "mine") << other;
    // Commit needs the temporary to be still there, so success confirms that the clearing spared
    // it.
    EXPECT_TRUE(live.Commit());
    EXPECT_EQ(ReadBytes(t.path + "/live.sav"), "live");
    EXPECT_EQ(ReadBytes(t.path + "/deeds.sav"), "old");
}

// The process may not grow a file past a few bytes (a full disk stands for it).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_limit);
        // By default SIGXFSZ ends the process. With it ignored, a write past the limit fails with
        // an error that the writer can report.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_limit;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without special rights.
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_limit{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST(FileSystem, FilesCommittedTogetherChangeTogetherOrNotAtAll)
{
    struct Case
    {
        const char* what;
        bool firstExists;
        bool secondTooLarge; // past the file-size limit
        bool secondIsAFolder;
        bool committed;
    };
    // A folder in place of save.sav makes the second rename fail after the first file is already
    // in place. The first change must then be undone: the old stash returns, or a stash that did
    // not exist before is gone again.
    const Case cases[] = {
        {"both written", true, false, false, true},
        {"a new first file", false, false, false, true},
        {"the second write fails", true, true, false, false},
        {"the second rename fails", true, false, true, false},
        {"the second rename fails after a new first file", false, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder t;
        if (c.firstExists)
            WriteBytes(t.path + "/stash.sav", "old stash");
        if (c.secondIsAFolder)
            fs::create_directory(t.path + "/save.sav");
        else
            WriteBytes(t.path + "/save.sav", "old save");
        const std::string second = c.secondTooLarge ? std::string(100, 's') : "new save";
        bool committed = false;
        {
            // The limit holds for every file the process writes, so it is confined to this block.
            // Declared first, it is lifted last, after both writers are destroyed. 64 bytes leave
            // room for the 9-byte stash but not for 100 bytes of save.
            FileSizeLimit limit(64);
            platform::AtomicFileWriter stash;
            platform::AtomicFileWriter save;
            ASSERT_TRUE(stash.Open(t.Game("stash.sav")) && stash.Write("new stash", 9));
            ASSERT_TRUE(save.Open(t.Game("save.sav")));
            // The result is not checked here: small writes are gathered first, so the one past the
            // limit need not fail until its bytes reach the file. CommitTogether gives the
            // verdict.
            save.Write(second.data(), second.size());
            committed = platform::AtomicFileWriter::CommitTogether({&stash, &save});
        }
        EXPECT_EQ(committed, c.committed);
        if (c.committed)
        {
            EXPECT_EQ(ReadBytes(t.path + "/stash.sav"), "new stash");
            EXPECT_EQ(ReadBytes(t.path + "/save.sav"), "new save");
        }
        else
        {
            EXPECT_EQ(fs::exists(t.path + "/stash.sav"), c.firstExists);
            if (c.firstExists)
            {
                EXPECT_EQ(ReadBytes(t.path + "/stash.sav"), "old stash");
            }
            EXPECT_EQ(fs::is_directory(t.path + "/save.sav"), c.secondIsAFolder);
            if (!c.secondIsAFolder)
            {
                EXPECT_EQ(ReadBytes(t.path + "/save.sav"), "old save");
            }
        }
        // Holds for success and failure alike: neither the new contents nor anything kept for
        // undoing may stay behind under a temporary name.
        EXPECT_TRUE(Temporaries(t.path).empty());
    }
}

// Blocks of 64 KiB and more go to the file as they are, the gathered small
// writes before them first: the file holds every write in order.
TEST(FileSystem, AtomicWritesOfEverySizeKeepTheirOrder)
{
    TempFolder t;
    // The repeating alphabet makes lost or shifted bytes visible, which a single repeated
    // character would hide.
    std::string large(200000, '\0');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>('a' + i % 26);
    // Exactly 64 KiB, the smallest size that is written directly; the 200000 bytes of the other
    // part lie well above it.
    const std::string block(65536, 'x');
    platform::AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(t.Game("big.dat")));
    std::string expected;
    const std::string* parts[] = {&large, &block};
    for (const std::string* part : parts)
    {
        // These 4 bytes are still gathered when the large part arrives. If they were not written
        // out first, they would land behind it.
        ASSERT_TRUE(writer.Write("head", 4));
        ASSERT_TRUE(writer.Write(part->data(), part->size()));
        expected += "head" + *part;
    }
    ASSERT_TRUE(writer.Write("tail", 4));
    expected += "tail";
    ASSERT_TRUE(writer.Commit());
    // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of 265548 bytes.
    EXPECT_TRUE(ReadBytes(t.path + "/big.dat") == expected);
}

TEST(FileSystem, RenameAndCopyReplaceTheTarget)
{
    TempFolder t;
    WriteBytes(t.path + "/a.sav", "first");
    WriteBytes(t.path + "/b.sav", "second");
    EXPECT_TRUE(platform::RenameFile(t.Game("A.SAV"), t.Game("b.sav")));
    EXPECT_FALSE(fs::exists(t.path + "/a.sav"));
    EXPECT_EQ(ReadBytes(t.path + "/b.sav"), "first");
    // a.sav was moved away above, so it is now a missing source.
    EXPECT_FALSE(platform::RenameFile(t.Game("a.sav"), t.Game("c.sav"))) << "no source";

    EXPECT_TRUE(platform::CopyFileAtomic(t.Game("B.sav"), t.Game("copy.sav")));
    EXPECT_EQ(ReadBytes(t.path + "/copy.sav"), "first");
    WriteBytes(t.path + "/b.sav", "");
    EXPECT_TRUE(platform::CopyFileAtomic(t.Game("b.sav"), t.Game("copy.sav"))) << "an empty file copies";
    EXPECT_EQ(ReadBytes(t.path + "/copy.sav"), "");
    WriteBytes(t.path + "/copy.sav", "kept");
    // Both copies must fail, one for its source and one for its target folder, and the first must
    // leave the existing target as it was.
    EXPECT_FALSE(platform::CopyFileAtomic(t.Game("missing.sav"), t.Game("copy.sav")));
    EXPECT_FALSE(platform::CopyFileAtomic(t.Game("b.sav"), t.Game("nofolder/copy.sav")));
    EXPECT_EQ(ReadBytes(t.path + "/copy.sav"), "kept");
}

TEST(FileSystem, DeletionNeverFollowsLinks)
{
    TempFolder t;
    fs::create_directories(t.path + "/Keep");
    WriteBytes(t.path + "/Keep/precious.txt", "p");
    fs::create_directory_symlink(t.path + "/Keep", t.path + "/LinkDir");
    fs::create_symlink(t.path + "/Keep/precious.txt", t.path + "/link.txt");

    // A link to a folder does not count as a folder here: RemoveDirectory refuses it, and
    // DeleteFile removes the link alone.
    EXPECT_FALSE(platform::RemoveDirectory(t.Game("LinkDir")));
    EXPECT_TRUE(platform::DeleteFile(t.Game("LinkDir")));
    EXPECT_TRUE(platform::DeleteFile(t.Game("LINK.TXT")));
    EXPECT_EQ(ReadBytes(t.path + "/Keep/precious.txt"), "p");
    // symlink_status looks at the link itself; a plain exists would answer for the file it points
    // to.
    EXPECT_FALSE(fs::exists(fs::symlink_status(t.path + "/link.txt")));
}

TEST(FileSystem, CreateDirectoryReportsExisting)
{
    TempFolder t;
    EXPECT_EQ(platform::CreateDirectory(t.Game("New")), platform::CreateDirResult::Created);
    // "new" matches the existing New without regard to case, so no second folder is made beside
    // it.
    EXPECT_EQ(platform::CreateDirectory(t.Game("new")), platform::CreateDirResult::AlreadyExists);
    // The parent folder a is missing, and it is not created along the way.
    EXPECT_EQ(platform::CreateDirectory(t.Game("a\\b")), platform::CreateDirResult::Failed);
    EXPECT_TRUE(platform::DirectoryExists(t.Game("NEW")));
}

TEST(FileSystem, FileReadsRegularFilesOnly)
{
    TempFolder t;
    WriteBytes(t.path + "/f.bin", "0123456789");
    platform::File f;
    // Game("") names the folder itself, which Open refuses; the same object must still open a file
    // afterwards.
    EXPECT_FALSE(f.Open(t.Game("")));
    ASSERT_TRUE(f.Open(t.Game("F.BIN")));
    EXPECT_EQ(f.Size(), 10u);
    char buf[16] = {};
    ASSERT_TRUE(f.Seek(6));
    // 16 bytes are asked for, but only 4 remain after offset 6. The zeroed buffer then ends the
    // string behind them.
    EXPECT_EQ(f.Read(buf, sizeof buf), 4u);
    EXPECT_EQ(std::string(buf), "6789");
}
