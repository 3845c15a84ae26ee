// The service's kept cloud listing: it follows every change that shows in a
// folder, and is listed afresh after the service's own writes.
#include "platform/OnlineCloudFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using platform::online::CloudFile;
using platform::online::CloudFolder;

class OnlineCloudFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char name[] = "/tmp/cloud_folder_test.XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_root = name;
        fs::create_directories(m_root + "/save");
        Write("a.sav", 3);
        Write("save/b.sav", 5);
        Age();
    }
    void TearDown() override { fs::remove_all(m_root); }

    void Write(const std::string& name, size_t size)
    {
        std::ofstream(m_root + "/" + name, std::ios::binary) << std::string(size, 'x');
    }
    // Folders changed a moment ago are not trusted: these are set to "long ago",
    // a different moment each time as a real change would give.
    void Age()
    {
        const time_t when = std::time(nullptr) - 1000 + m_ages++;
        const timespec old[2] = {{when, 0}, {when, 0}};
        for (const std::string& folder : {m_root, m_root + "/save"})
            ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), old, 0), 0);
    }
    static std::string Names(const std::vector<CloudFile>& files)
    {
        std::string out;
        for (const CloudFile& file : files)
            out += file.name + ":" + std::to_string(file.size) + " ";
        return out;
    }

    std::string m_root;
    int m_ages = 0;
};

TEST_F(OnlineCloudFolderTest, TheKeptListingFollowsEveryChangeOfTheFolders)
{
    struct Case
    {
        const char* what;
        void (*change)(const std::string& root);
        bool age; // the change happened long ago (the kept listing may be trusted again)
        const char* listed;
    };
    const Case cases[] = {
        {"nothing changed", [](const std::string&) {}, true, "a.sav:3 save/b.sav:5 "},
        {"a file added at the root",
         [](const std::string& root) { std::ofstream(root + "/c.sav") << "cc"; }, true,
         "a.sav:3 c.sav:2 save/b.sav:5 "},
        {"a file removed below", [](const std::string& root) { fs::remove(root + "/save/b.sav"); }, true,
         "a.sav:3 c.sav:2 "},
        {"a file renamed", [](const std::string& root) { fs::rename(root + "/c.sav", root + "/d.sav"); }, false,
         "a.sav:3 d.sav:2 "},
        {"a folder replaced by another",
         [](const std::string& root) {
             fs::remove_all(root + "/save");
             fs::create_directories(root + "/save");
             std::ofstream(root + "/save/e.sav") << "eeee";
         },
         true, "a.sav:3 d.sav:2 save/e.sav:4 "},
    };
    CloudFolder folder(m_root);
    EXPECT_EQ(Names(folder.List()), "a.sav:3 save/b.sav:5 ");
    for (const Case& c : cases)
    {
        c.change(m_root);
        if (c.age)
            Age();
        EXPECT_EQ(Names(folder.List()), c.listed) << c.what;
        EXPECT_EQ(Names(folder.List()), c.listed) << c.what << ", asked again";
    }
}

TEST_F(OnlineCloudFolderTest, AWriteThroughTheServiceIsSeenAfterItsInvalidation)
{
    CloudFolder folder(m_root);
    ASSERT_EQ(folder.List().size(), 2u);
    // A file rewritten in place with the same folders: only the invalidation tells.
    Write("a.sav", 9);
    Age();
    folder.Invalidate();
    EXPECT_EQ(Names(folder.List()), "a.sav:9 save/b.sav:5 ");
}

TEST_F(OnlineCloudFolderTest, AMissingFolderListsNothingAndIsListedAgainOnceItExists)
{
    CloudFolder folder(m_root + "/later");
    EXPECT_TRUE(folder.List().empty());
    fs::create_directories(m_root + "/later");
    std::ofstream(m_root + "/later/f.sav") << "f";
    EXPECT_EQ(Names(folder.List()), "f.sav:1 ");
}
} // namespace
