// The cached recursive listing: the same names in the same order as the plain
// recursive listing, read once while the tree stays as it was, and read again
// after any file or folder of it is added, removed or renamed.
#include "foundation/C2CachedFileTree.h"
#include "foundation/FileListing.h"
#include "tests/foundation/FileTestHelpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Copies the names into standard strings in the order given, so one vector comparison checks both
// the names and their order, and a failed test prints both lists.
std::vector<std::u16string> TreeNames(const A2Array<C2String>& names)
{
    std::vector<std::u16string> out;
    for (const C2String& name : names)
        out.push_back(name.GetBuffer());
    return out;
}

// GoogleTest builds a new fixture object for each test, so a test starts with its own folder on
// disk and a tree that has listed nothing yet.
class CachedTree : public ::testing::Test
{
protected:
    CachedTree()
    {
        // create_directories also makes the missing parents, so this one call gives Maps, Maps/Sub
        // and Maps/Sub/Deeper.
        std::filesystem::create_directories(t.Real("Maps/Sub/Deeper"));
        std::filesystem::create_directories(t.Real("Maps/Empty"));
        for (const char* file : {"Maps/b.cfg", "Maps/A.cfg", "Maps/note.txt", "Maps/Sub/c.cfg", "Maps/Sub/Deeper/d.CFG"})
            t.Put(file, {'1'});
    }

    // Every folder of the tree dated a minute back: its stamp has settled.
    void Settle() const
    {
        // Only folders are redated, since adding, removing or renaming an entry moves the stamp of
        // the folder that holds it.
        const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(t.Real("Maps")))
            if (entry.is_directory())
                std::filesystem::last_write_time(entry.path(), past);
        // The iterator yields what lies below Maps but not Maps itself, so the top folder needs
        // its own call. Without it the tree would still have one fresh stamp.
        std::filesystem::last_write_time(t.Real("Maps"), past);
    }

    // Asks for "maps" while the disk holds "Maps", so the listings here also cover finding a
    // folder by a name in another case.
    C2String Folder() const { return C2String(t.Game("maps").c_str()); }

    std::vector<std::u16string> Plain() const
    {
        A2Array<C2String> names;
        ListFilesRecursive(Folder(), u"*.cfg", names, C2String());
        return TreeNames(names);
    }

    TestFolder t;
    C2CachedFileTree tree;
};
} // namespace

TEST_F(CachedTree, GivesThePlainListingAndKeepsItWhileTheTreeStands)
{
    Settle();
    // At each level the subfolders come before the files: Deeper, then Sub's own c.cfg, then the
    // top files. A.cfg precedes b.cfg, d.CFG matches the lower-case pattern, and note.txt is
    // filtered out.
    const std::vector<std::u16string> expected = {u"Sub\\Deeper\\d.CFG", u"Sub\\c.cfg", u"A.cfg", u"b.cfg"};
    ASSERT_EQ(Plain(), expected);
    EXPECT_EQ(TreeNames(tree.List(Folder(), u"*.cfg")), expected);
    const uint32_t generation = tree.GetGeneration();
    EXPECT_EQ(TreeNames(tree.List(Folder(), u"*.cfg")), expected);
    EXPECT_EQ(tree.GetGeneration(), generation) << "nothing changed, nothing read";

    tree.List(Folder(), u"*.txt");
    EXPECT_EQ(tree.GetGeneration(), generation + 1) << "another pattern is another listing";
    // The counter goes on after Clear instead of starting over: one read for the new pattern and
    // one after Clear make generation + 2.
    tree.Clear();
    tree.List(Folder(), u"*.txt");
    EXPECT_EQ(tree.GetGeneration(), generation + 2);
}

TEST_F(CachedTree, EveryChangeOfAListedFolderIsSeen)
{
    struct Case
    {
        const char* what;
        std::function<void(const TestFolder&)> change;
    };
    // The cases run on one tree and build on each other. A.cfg moves into Sub in the fourth case
    // and goes away with Sub in the last, so reordering them can break a later one.
    const Case cases[] = {
        {"a file in the top folder", [](const TestFolder& f) { f.Put("Maps/e.cfg", {'2'}); }},
        {"a file in a nested folder", [](const TestFolder& f) { f.Put("Maps/Sub/Deeper/f.cfg", {'2'}); }},
        {"a file removed", [](const TestFolder& f) { std::filesystem::remove(f.Real("Maps/Sub/c.cfg")); }},
        {"a file renamed",
         [](const TestFolder& f) { std::filesystem::rename(f.Real("Maps/A.cfg"), f.Real("Maps/Sub/A2.cfg")); }},
        {"a folder added with a file",
         [](const TestFolder& f) {
             std::filesystem::create_directories(f.Real("Maps/Empty/New"));
             f.Put("Maps/Empty/New/g.cfg", {'2'});
         }},
        {"a folder removed", [](const TestFolder& f) { std::filesystem::remove_all(f.Real("Maps/Sub")); }},
    };
    for (const Case& c : cases)
    {
        // The previous case left fresh stamps, which alone would cause a new read. Dating them
        // back makes the added generation below the work of this change only.
        Settle();
        tree.List(Folder(), u"*.cfg");
        const uint32_t generation = tree.GetGeneration();
        c.change(t);
        // Plain reads the disk after the change, so no expected list has to be kept per case. The
        // rename touches two folders and still costs one read.
        EXPECT_EQ(TreeNames(tree.List(Folder(), u"*.cfg")), Plain()) << c.what;
        EXPECT_EQ(tree.GetGeneration(), generation + 1) << c.what;
    }
}

// Settle is left out on purpose here; with it, the second List would be answered without a read.
TEST_F(CachedTree, AFolderChangedMomentsBeforeIsReadEveryTime)
{
    // The folders were just made: a change in the same clock tick would not
    // move their stamps, so the listing cannot be trusted yet.
    tree.List(Folder(), u"*.cfg");
    const uint32_t generation = tree.GetGeneration();
    tree.List(Folder(), u"*.cfg");
    EXPECT_EQ(tree.GetGeneration(), generation + 1);
}

TEST_F(CachedTree, AMissingFolderListsNothingUntilItAppears)
{
    const C2String missing(t.Game("nothing").c_str());
    EXPECT_EQ(tree.List(missing, u"*.cfg").GetCount(), 0);
    const uint32_t generation = tree.GetGeneration();
    EXPECT_EQ(tree.List(missing, u"*.cfg").GetCount(), 0);
    // An empty result for a missing folder is kept as well: asking again reads nothing until the
    // folder appears.
    EXPECT_EQ(tree.GetGeneration(), generation);
    std::filesystem::create_directories(t.Real("Nothing"));
    t.Put("Nothing/x.cfg", {'1'});
    EXPECT_EQ(TreeNames(tree.List(missing, u"*.cfg")), std::vector<std::u16string>{u"x.cfg"});
}
