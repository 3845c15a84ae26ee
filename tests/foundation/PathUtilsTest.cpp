/*
 * Checks the path text functions on fixed tables, then the functions that touch the disk inside a
 * temporary TestFolder. The text tests need no files and pin how separators, dots and drive
 * prefixes are read. The disk tests create files under one spelling and look them up under
 * another, so they also rely on lookup that ignores case. The thread directory is state that
 * outlasts a call, so its test saves it first and puts it back at the end.
 */
#include "foundation/BaseDirectory.h"
#include "foundation/FileListing.h"
#include "foundation/PathUtils.h"

#include "FileTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
C2String G(const std::u16string& s)
{
    return C2String(s.c_str());
}
} // namespace

TEST(PathUtils, TextOperations)
{
    struct Case
    {
        const char16_t* path;
        const char16_t* stripped;
        const char16_t* folder;
        const char16_t* name;
    };
    // The extension is cut at the last dot even when that dot belongs to a folder, so "a.b\c"
    // becomes "a". The folder part keeps its trailing separator, which lets folder + name give
    // back the path.
    const Case cases[] = {
        {u"a.b\\c", u"a", u"a.b\\", u"c"},
        {u"file.txt", u"file", u"", u"file.txt"},
        {u"", u"", u"", u""},
        {u"x/y.z/w.q", u"x/y.z/w", u"x/y.z/", u"w.q"},
    };
    for (const Case& c : cases)
    {
        C2String s(c.path);
        StripExtension(s);
        EXPECT_TRUE(s == c.stripped);
        // Filled with junk so that the empty results show SplitPath overwrites both outputs.
        C2String folder(u"junk"), name(u"junk");
        SplitPath(C2String(c.path), folder, name);
        EXPECT_TRUE(folder == c.folder);
        EXPECT_TRUE(name == c.name);
        EXPECT_TRUE(GetDirectoryPart(C2String(c.path)) == c.folder);
    }
    // Both kinds of separator become '/', a run of them becomes one, and letters go to upper case.
    C2String n(u"a\\\\\\b//c\\d.txt");
    NormalizePath(n);
    EXPECT_TRUE(n == u"A/B/C/D.TXT");

    A2Array<C2String> out;
    // The first string is the folder and the ones after it are names inside it. The literal's own
    // terminator supplies the second zero that ends the list.
    SplitPathList(u"dir\0a.txt\0b.txt\0", out);
    // A list with one string is a complete path by itself. The call appends, so two entries from
    // the first list and this one make three.
    SplitPathList(u"single\0", out);
    ASSERT_EQ(out.GetCount(), 3);
    EXPECT_TRUE(out[0] == u"dir\\a.txt");
    EXPECT_TRUE(out[2] == u"single");
}

TEST(PathUtils, WildcardMatch)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* pattern;
        bool match;
    };
    // In "abcbc" against "*bc" the first "bc" leaves text over, so the star has to take more and
    // the match be tried again. Letter case counts: "A*" does not match "abc".
    const Case cases[] = {
        {u"abc", u"a*c", true}, {u"abc", u"*", true},    {u"abc", u"???", true}, {u"abc", u"a*", true},
        {u"abc", u"a?", false}, {u"abc", u"b*", false},  {u"", u"*", true},      {u"", u"", true},
        {u"", u"?", false},     {u"abc", u"", false},    {u"abc", u"A*", false}, {u"abcbc", u"*bc", true},
        {u"ab.cfg", u"*.cfg", true}, {u"abxcd", u"a*c?", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(C2String(c.text).WildcardMatch(c.pattern), c.match);
}

TEST(PathUtils, IsPlainFileName)
{
    struct Case
    {
        const char16_t* name;
        bool plain;
    };
    // Just the exact names "." and ".." are refused for their dots, so "..x" passes. A separator
    // of either kind or a colon anywhere makes the name not plain.
    const Case cases[] = {
        {u"files.qzpk", true}, {u"..x", true},  {u"", false},    {u".", false},  {u"..", false},
        {u"a\\b", false},      {u"a/b", false}, {u"c:x", false}, {u"\\", false}, {u"name.cfg", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlainFileName(C2String(c.name)), c.plain) << static_cast<int>(c.name[0]);
}

TEST(PathUtils, IsHostPath)
{
    struct Case
    {
        const char16_t* path;
        bool host;
    };
    // A leading '/' or a drive letter marks a host path. A leading backslash, single or double,
    // does not.
    const Case cases[] = {
        {u"/home/x/Cfg", true}, {u"c:\\Game", true}, {u"\\Cfg\\a.cfg", false}, {u"Cfg\\a.cfg", false},
        {u"", false},           {u"./a", false},       {u"\\\\share\\a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsHostPath(C2String(c.path)), c.host) << static_cast<int>(c.path[0]);
}

TEST(PathUtils, IsAbsoluteGamePath)
{
    const struct
    {
        const char16_t* path;
        // Unlike IsHostPath, this accepts a double leading backslash. A single one still counts as
        // relative.
        bool absolute;
    } cases[] = {
        {u"C:\\Game\\x.tga", true}, {u"\\\\server\\share", true}, {u"/work/game/x.tga", true},
        {u"UI\\x.tga", false},       {u"\\UI\\x.tga", false},          {u"./x.tga", false},
        {u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAbsoluteGamePath(C2String(c.path)), c.absolute) << static_cast<int>(c.path[0]);
}

TEST(PathUtils, ThreadDirectory)
{
    const C2String& base = GetBaseDirectory();
    ASSERT_GT(base.GetLength(), 0);
    // The base ends in a backslash, so names can be appended directly; the root "/" alone keeps
    // its slash.
    EXPECT_EQ(base.GetAt(base.GetLength() - 1), base.GetLength() == 1 ? u'/' : u'\\');
    const C2String saved = GetThreadDirectory();

    // The leading "./" is dropped and the rest is joined to the base directory. The drive and
    // share paths below are taken as they stand.
    SetThreadDirectory(C2String(u"./Models"));
    EXPECT_TRUE(GetThreadDirectory() == base + u"Models");
    SetThreadDirectory(C2String(u"C:\\Game\\Models"));
    EXPECT_TRUE(GetThreadDirectory() == u"C:\\Game\\Models");
    SetThreadDirectory(C2String(u"\\\\server\\share"));
    EXPECT_TRUE(GetThreadDirectory() == u"\\\\server\\share");

    TestFolder t;
    SetThreadDirectory(G(t.Game("")));
    t.Put("here.txt", {'h'});
    EXPECT_TRUE(platform::FileExists(u"HERE.TXT")) << "relative paths resolve against it";
    SetThreadDirectory(saved);
}

TEST(PathUtils, CreateDirectoryPath)
{
    TestFolder t;
    const std::string root = t.path;
    // With true the last part is taken as a file name, so a and b are created but c.txt is not.
    // The doubled slash adds no empty folder.
    EXPECT_TRUE(CreateDirectoryPath(G(t.Game("a//b/c.txt")), true));
    EXPECT_TRUE(std::filesystem::is_directory(root + "/a/b"));
    EXPECT_FALSE(std::filesystem::exists(root + "/a/b/c.txt"));
    // With false the last part becomes a folder too. This depends on the call above having left
    // nothing named c.txt.
    EXPECT_TRUE(CreateDirectoryPath(G(t.Game("a\\b\\c.txt")), false));
    EXPECT_TRUE(std::filesystem::is_directory(root + "/a/b/c.txt"));
    // Separators alone name no folder to create, which counts as failure.
    EXPECT_FALSE(CreateDirectoryPath(C2String(u"\\\\//"), false));
    t.Put("file", {'f'});
    // A regular file stands where a folder is needed, so nothing can be created below it.
    EXPECT_FALSE(CreateDirectoryPath(G(t.Game("file\\sub")), false));
}

TEST(PathUtils, ListingsAndDeletion)
{
    TestFolder t;
    std::filesystem::create_directories(t.Real("Top/Sub/Deeper"));
    std::filesystem::create_directories(t.Real("Keep"));
    t.Put("Top/b.cfg", {'1'});
    t.Put("Top/A.cfg", {'2'});
    t.Put("Top/Sub/c.cfg", {'3'});
    t.Put("Top/Sub/Deeper/d.cfg", {'4'});
    t.Put("Top/Sub/skip.txt", {'5'});
    t.Put("Keep/precious.cfg", {'6'});
    // Keep lies outside Top and is reachable through this link. The listing below goes through the
    // link, while the deletion must remove the link and leave its target alone.
    std::filesystem::create_directory_symlink(t.Real("Keep"), t.Real("Top/Link"));

    A2Array<C2String> files;
    // The last argument is put in front of every result, and the paths after it are relative to
    // the listed folder. The pattern drops skip.txt.
    ListFilesRecursive(G(t.Game("top")), u"*.cfg", files, C2String(u"x\\"));
    std::vector<std::u16string> names;
    for (const C2String& f : files)
        names.push_back(f.GetBuffer());
    // Subfolders first (depth first), each folder's files in name order.
    const std::vector<std::u16string> expected = {u"x\\Link\\precious.cfg", u"x\\Sub\\Deeper\\d.cfg",
                                                  u"x\\Sub\\c.cfg", u"x\\A.cfg", u"x\\b.cfg"};
    EXPECT_EQ(names, expected);

    A2Array<C2String> dirs;
    ListDirectories(G(t.Game("TOP")), dirs);
    // Sub and Link count; Deeper does not, because this listing stays at one level.
    EXPECT_EQ(dirs.GetCount(), 2);

    DeleteDirectoryTree(G(t.Game("top")));
    EXPECT_FALSE(std::filesystem::exists(t.Real("Top")));
    EXPECT_TRUE(std::filesystem::exists(t.Real("Keep/precious.cfg"))) << "the link was not followed";
}
