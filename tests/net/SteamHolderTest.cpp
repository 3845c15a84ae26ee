// The holder over the local online service (in-process): cloud synchronisation
// of the save and user files, the offline record of saves, avatars.
#include "net/CSteamHolder.h"
#include "platform/Clock.h"

#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "tests/platform/OnlineServiceRunner.h"
#include "tests/support/HostGamePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// Puts the folders the holder asks for under `root`, which SetUp fills in before the holder is
// created.
class TestHost final : public ISteamHolderHost
{
public:
    std::string root;
    int pauses = 0;
    C2String GetSaveFolder() override { return HostGamePath(root + "/save/"); }
    void BindProfile(const C2String&, const C2String&) override {}
    C2String GetAvatarFolder() override { return HostGamePath(root + "/SteamIcon/"); }
    void PauseBattleForOverlay(bool) override { ++pauses; }
};

int g_posted = 0;
// The pixel block belongs to the poster once it is called, so it is freed here. The count is a
// global because the poster is a plain function with no object to keep it in.
void CountAvatar(const C2String&, uint32_t, uint32_t, uint32_t* words)
{
    ++g_posted;
    delete[] words;
}

// A save file in memory that holds one number. The number tells the tests which copy they are
// looking at after a synchronisation.
std::vector<uint8_t> Image(int32_t marker)
{
    C2Archive archive;
    archive.RewindForStore();
    archive.WriteInt32(marker);
    uint8_t* block = nullptr;
    uint32_t length = 0;
    archive.SaveToMemory(&block, &length);
    std::vector<uint8_t> bytes(block, block + length);
    // SaveToMemory leaves the block to its caller, so it is released once the bytes are copied.
    delete[] block;
    return bytes;
}

void WriteLocal(const std::string& path, int32_t marker)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    C2Archive archive;
    archive.RewindForStore();
    archive.WriteInt32(marker);
    // A failed ASSERT leaves this helper only; the test that called it carries on with the failure
    // recorded.
    ASSERT_TRUE(archive.SaveToFile(HostGamePath(path), false, true)) << path;
}

// Returns -1 both for a file that is absent and for one that cannot be opened, matching the "none"
// of the case tables. Markers therefore have to be 0 or more.
int32_t ReadLocal(const std::string& path)
{
    C2Archive archive;
    if (!std::filesystem::exists(path) || !archive.OpenRead(HostGamePath(path), false))
        return -1;
    int32_t marker = -1;
    archive.ReadInt32(marker);
    return marker;
}

int32_t ReadCloud(const std::string& name)
{
    ISteamRemoteStorage* storage = SteamRemoteStorage();
    const int32_t size = storage->GetFileSize(name.c_str());
    if (size <= 0)
        return -1;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    C2Archive archive;
    if (storage->FileRead(name.c_str(), bytes.data(), size) != size ||
        !archive.LoadFromMemory(bytes.data(), static_cast<uint32_t>(size)))
        return -1;
    int32_t marker = -1;
    archive.ReadInt32(marker);
    return marker;
}

class SteamHolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runner.Started());
        m_host.root = m_runner.Folder() + "/game";
        CSteamHolder::SetHost(&m_host);
        CSteamHolder::SetAvatarPoster(&CountAvatar);
        // An instance left over from elsewhere would not have started with this host. Host and
        // poster are set first, so the new instance finds them from the beginning.
        CSteamHolder::DestroyInstance();
        m_holder = CSteamHolder::GetInstance();
        ASSERT_TRUE(m_holder->IsSteamRunning());
    }
    void TearDown() override
    {
        // The holder goes first, while its host is still in place. The host pointer is cleared
        // afterwards because m_host ends with the fixture.
        CSteamHolder::DestroyInstance();
        CSteamHolder::SetHost(nullptr);
        CSteamHolder::SetAvatarPoster(nullptr);
    }
    std::string Save(const std::string& rel) const { return m_host.root + "/save/" + rel; }
    // Turns the holder's folder, with backslashes and 16-bit characters, into a host path. Each
    // character is cut to one byte, so this works for ASCII folders, and the folder must end in a
    // separator because `rel` is appended directly.
    std::string User(const std::string& rel) const
    {
        std::string folder;
        for (char16_t c : std::u16string(m_holder->GetUserFolder().GetBuffer()))
            folder += c == u'\\' ? '/' : static_cast<char>(c);
        return folder + rel;
    }

    OnlineServiceRunner m_runner;
    TestHost m_host;
    CSteamHolder* m_holder = nullptr;
};
} // namespace

TEST_F(SteamHolderTest, SyncFilesDecidesByTimestamps)
{
    ISteamRemoteStorage* storage = SteamRemoteStorage();
    ASSERT_NE(storage, nullptr);
    constexpr int64_t kNone = -2; // no timestamp entry
    struct Case
    {
        const char* name;      // relative to the save folder (save set) or the user folder
        bool userFile;
        int32_t local;         // -1: no local file
        int32_t cloud;         // -1: no cloud file
        int64_t entryOffset;   // the entry relative to the cloud stamp; kNone, or INT64_MAX as it is
        int32_t expectLocal;
        int32_t expectCloud;
        int32_t expectBackup;  // -1: none
    };
    // The later stamp wins. An entry 10 below the cloud's stamp brings the cloud copy down and
    // moves the local one to the backup; an entry 10 above it uploads the local copy. A local file
    // with neither a cloud copy nor an entry is left alone. Of the files found only in the cloud,
    // common/storage.sav is fetched and a/b.sav is not.
    const Case cases[] = {
        {"cloudnewer.sav", false, 1, 2, -10, 2, 2, 1},
        {"noentry.sav", false, 1, 2, kNone, 2, 2, 1}, // backed up although the stamps did not know it
        {"localnewer.sav", false, 1, 2, 10, 1, 1, -1},
        {"equal.sav", false, 1, -1, kNone, 1, -1, -1},
        {"offline.sav", false, 1, 2, INT64_MAX, 1, 1, -1},
        {"a/b.sav", false, -1, 2, kNone, -1, 2, -1},
        {"common/storage.sav", false, -1, 2, kNone, 2, 2, -1},
        {"hero.sav", true, 1, 2, -10, 2, 2, 1},
    };
    m_runner.Clock().AdvanceMilliseconds(5000);
    for (const Case& c : cases)
    {
        // The cloud has one list for both sets: save files carry the prefix "save/", and user
        // files have none.
        const std::string cloudName = (c.userFile ? "" : "save/") + std::string(c.name);
        if (c.cloud >= 0)
        {
            const auto image = Image(c.cloud);
            ASSERT_TRUE(storage->FileWrite(cloudName.c_str(), image.data(), static_cast<int32_t>(image.size())));
        }
        if (c.local >= 0)
            WriteLocal(c.userFile ? User(c.name) : Save(c.name), c.local);
        const int64_t stamp = storage->GetFileTimestamp(cloudName.c_str());
        // INT64_MAX is passed on as it is, since adding it to a stamp would overflow.
        if (c.entryOffset != kNone)
            m_holder->SetTimestamp(c.userFile, C2String(c.name), c.entryOffset == INT64_MAX ? INT64_MAX : stamp + c.entryOffset,
                                   false);
    }
    m_holder->SaveTimestamps(false, 1);
    m_holder->SaveTimestamps(true, 1);
    m_runner.Clock().AdvanceMilliseconds(5000);

    m_holder->SyncCloud();
    EXPECT_TRUE(m_holder->IsCloudSynced());
    for (const Case& c : cases)
    {
        const std::string cloudName = (c.userFile ? "" : "save/") + std::string(c.name);
        const std::string local = c.userFile ? User(c.name) : Save(c.name);
        const std::string backup = c.userFile ? User(std::string("backup/cloud/online/") + c.name)
                                              : Save(std::string("backup/cloud/") + c.name);
        EXPECT_EQ(ReadLocal(local), c.expectLocal) << c.name;
        EXPECT_EQ(ReadCloud(cloudName), c.expectCloud) << c.name;
        EXPECT_EQ(ReadLocal(backup), c.expectBackup) << c.name;
    }
    // The cloud holds "hero.sav", so the lookup has to ignore letter case. The two calls after it
    // ask for an index just outside each end of the list and get an empty name.
    EXPECT_TRUE(m_holder->HasCloudFile(u"HERO.sav"));
    EXPECT_EQ(m_holder->GetCloudFileName(-1).GetLength(), 0);
    EXPECT_EQ(m_holder->GetCloudFileName(m_holder->GetCloudFileCount()).GetLength(), 0);
}

TEST_F(SteamHolderTest, ASynchronisationThatChangesNothingWritesNoTimestamps)
{
    // The file is replaced (a new inode) only when what it says changes: the
    // entries, or the server time. The game's clock moves with the service's.
    platform::SetClockSource(&m_runner.Clock());
    // A failed ASSERT returns from the test at once. The destructor still takes the clock back
    // then, before the runner that owns it is gone.
    struct ClockBack
    {
        ~ClockBack() { platform::SetClockSource(nullptr); }
    } clockBack;
    ISteamRemoteStorage* storage = SteamRemoteStorage();
    const auto image = Image(3);
    ASSERT_TRUE(storage->FileWrite("save/hero.sav", image.data(), static_cast<int32_t>(image.size())));
    m_runner.Clock().AdvanceMilliseconds(5000);
    m_holder->SyncFiles(false);
    ASSERT_EQ(ReadLocal(Save("hero.sav")), 3);
    const std::string path = Save("timestamp.hts");
    struct stat first{};
    ASSERT_EQ(::stat(path.c_str(), &first), 0);
    const int64_t stamp = m_holder->LoadTimestamps(false);
    EXPECT_GT(stamp, 0);

    // The clock has not moved and no file has changed. Comparing the inode also catches a rewrite
    // with identical content, which comparing the bytes would miss.
    m_holder->SyncFiles(false);
    struct stat same{};
    ASSERT_EQ(::stat(path.c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, first.st_ino);
    EXPECT_EQ(m_holder->LoadTimestamps(false), stamp);

    m_runner.Clock().AdvanceMilliseconds(5000);
    m_holder->SyncFiles(false);
    // 5,000 ms on the service's clock add 5, so the stamps count seconds.
    EXPECT_EQ(m_holder->LoadTimestamps(false), stamp + 5);
    EXPECT_EQ(m_holder->GetTimestamp(false, C2String(u"hero.sav")), storage->GetFileTimestamp("save/hero.sav"));

    // A file with bytes after its entries is not taken as the same one.
    const auto size = std::filesystem::file_size(path);
    // The temporary stream closes at the end of the statement, so the extra byte is on disk before
    // the next synchronisation. Entries and time are unchanged; the old size coming back shows
    // that the file was written anew.
    std::ofstream(path, std::ios::binary | std::ios::app) << 'x';
    m_holder->SyncFiles(false);
    EXPECT_EQ(std::filesystem::file_size(path), size);
}

TEST_F(SteamHolderTest, CloudNamesThatLeaveTheFolderAreSkipped)
{
    // The service refuses such names, so the layer can never list them.
    ISteamRemoteStorage* storage = SteamRemoteStorage();
    const auto image = Image(7);
    EXPECT_FALSE(storage->FileWrite("save/../x.sav", image.data(), static_cast<int32_t>(image.size())));
    m_holder->SyncCloud();
    // The "save/" prefix stands for the save folder, so "../x.sav" below it would land here,
    // directly under the root.
    EXPECT_FALSE(std::filesystem::exists(m_host.root + "/x.sav"));
}

TEST_F(SteamHolderTest, SaveUserFileRecordsWhatReachedTheCloud)
{
    C2Archive archive;
    archive.RewindForStore();
    archive.WriteInt32(5);
    struct Case
    {
        std::string path;
        bool steam;
        int64_t expected; // the entry afterwards; 0: none; 1: a service stamp
    };
    // Without the service the entry is INT64_MAX, later than any stamp the cloud can give. Files
    // outside the save folder or inside its backup folder get no entry.
    const Case cases[] = {
        {Save("hero.sav"), true, 1},
        {Save("common/storage.sav"), true, 1},
        {Save("offline.sav"), false, INT64_MAX},
        {m_host.root + "/elsewhere/hero.sav", true, 0},
        {Save("backup/old.sav"), true, 0},
        {Save("bad\x01.sav"), true, INT64_MAX}, // the cloud refuses the name: the local copy wins next time
    };
    for (const Case& c : cases)
    {
        // Set for every case, because the value from the offline case would otherwise stay in
        // force for the ones after it.
        m_holder->SetSteamRunningForTest(c.steam);
        m_holder->SaveUserFile(HostGamePath(c.path), archive, true);
        // Cuts off the save folder, so ".../save/hero.sav" becomes "hero.sav", the form in which
        // entries are looked up. The minimum keeps substr from throwing on a path shorter than the
        // folder.
        std::string rel = c.path.substr(std::min(c.path.size(), Save("").size()));
        const int64_t entry = m_holder->GetTimestamp(false, C2String(rel.c_str()));
        if (c.expected == 1)
            EXPECT_GT(entry, 0) << c.path;
        else
            EXPECT_EQ(entry, c.expected) << c.path;
    }
}

TEST_F(SteamHolderTest, AvatarsAreCachedFiles)
{
    const uint64_t friendId = SteamUser()->GetSteamID().ConvertToUint64();
    g_posted = 0;
    // Size 3 gives an empty path and posts nothing: the count is still 1 after the next call.
    EXPECT_EQ(m_holder->LoadAvatar(friendId, 3).GetLength(), 0);
    const C2String path = m_holder->LoadAvatar(friendId, 1);
    ASSERT_GT(path.GetLength(), 0);
    EXPECT_EQ(g_posted, 1);
    // The poster of this test writes no file, so the cached picture is made by hand. With it in
    // place the same path comes back and nothing is posted again.
    std::ofstream(m_host.root + "/SteamIcon/1_1.tga") << "tga";
    EXPECT_EQ(m_holder->LoadAvatar(friendId, 1), path);
    EXPECT_EQ(g_posted, 1);
    m_holder->SetSteamRunningForTest(false);
    EXPECT_EQ(m_holder->LoadAvatar(friendId, 2).GetLength(), 0);
}

TEST_F(SteamHolderTest, TimestampsFileFromItsBytes)
{
    auto put32 = [](std::string& out, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto put64 = [](std::string& out, uint64_t v) {
        for (int i = 0; i < 8; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // Archive header: tag "C2AR\0", version 721, string mode 1, then the
    // compression byte (0: none).
    std::string header("C2AR", 4);
    header += '\0';
    put32(header, 721);
    put32(header, 1);
    header += '\0';
    // `count` is what the file claims and `entries` is what it contains, so the two can disagree.
    // An entry takes 12 bytes, 4 for the key and 8 for the stamp: body(3, 2) claims 36 bytes of
    // entries and holds 24.
    auto body = [&](int32_t count, int entries) {
        std::string out = header;
        put64(out, 1234567);
        put32(out, static_cast<uint32_t>(count));
        const uint32_t keys[2] = {HashName(u"common/storage.sav"), HashName(u"hero.sav")};
        const uint64_t stamps[2] = {static_cast<uint64_t>(INT64_MAX), 5};
        for (int i = 0; i < entries; ++i)
        {
            put32(out, keys[i]);
            put64(out, stamps[i]);
        }
        return out;
    };
    struct Case
    {
        std::string bytes;
        int64_t stamp;
        int64_t hero;
        int64_t storage;
    };
    // The good file comes first on purpose. The failed loads after it must return -1 and also
    // clear the entries it left, or the lookups would still find 5 and INT64_MAX.
    const Case cases[] = {
        {body(2, 2), 1234567, 5, INT64_MAX},
        {body(3, 2), -1, 0, 0},  // counts more than the file holds
        {body(-1, 0), -1, 0, 0}, // a negative count
        {header, -1, 0, 0},      // no body at all
        {"", -1, 0, 0},
    };
    std::filesystem::create_directories(Save(""));
    for (const Case& c : cases)
    {
        std::ofstream(Save("timestamp.hts"), std::ios::binary) << c.bytes;
        EXPECT_EQ(m_holder->LoadTimestamps(false), c.stamp);
        // The key in the file was made from "hero.sav", so finding it under "Hero.sav" shows that
        // letter case plays no part in the lookup.
        EXPECT_EQ(m_holder->GetTimestamp(false, C2String(u"Hero.sav")), c.hero);
        EXPECT_EQ(m_holder->GetTimestamp(false, C2String(u"common/storage.sav")), c.storage);
    }
}

TEST_F(SteamHolderTest, ASynchronisationKeepsOneCloudFilePerCharacterWhateverItsLetterCase)
{
    // The service's names are exact while the local files resolve in any case:
    // a character named with capitals must stay one cloud file, the one the list shows.
    C2Archive archive;
    archive.RewindForStore();
    archive.WriteInt32(4);
    std::filesystem::create_directories(User(""));
    ASSERT_TRUE(m_holder->WriteCloudFile(C2String(u"AnnCloud.sav"), archive));
    WriteLocal(Save("Ann.sav"), 6);
    C2Archive save;
    ASSERT_TRUE(save.OpenRead(HostGamePath(Save("Ann.sav")), false));
    ASSERT_TRUE(m_holder->SaveUserFile(HostGamePath(Save("Ann.sav")), save, true));
    // A save made without the service wins the next synchronisation: it is uploaded again.
    WriteLocal(Save("Bob.sav"), 8);
    m_holder->SetTimestamp(false, C2String(u"Bob.sav"), INT64_MAX, true);
    m_runner.Clock().AdvanceMilliseconds(5000);

    // The second run shows whether the first one left anything behind, such as a second copy of a
    // file under a name in other letter case.
    for (int run = 0; run < 2; ++run)
    {
        m_holder->SyncCloud();
        ISteamRemoteStorage* storage = SteamRemoteStorage();
        std::vector<std::string> names;
        for (int32_t i = 0; i < storage->GetFileCount(); ++i)
        {
            int32_t size = 0;
            names.emplace_back(storage->GetFileNameAndSize(i, &size));
        }
        // Sorted so that the comparison does not depend on the order in which the service lists
        // its files.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"AnnCloud.sav", "save/Ann.sav", "save/Bob.sav"})) << run;
        // The service holds three files, but the holder's list counts just the one without the
        // "save/" prefix.
        ASSERT_EQ(m_holder->GetCloudFileCount(), 1) << run;
        EXPECT_TRUE(m_holder->GetCloudFileName(0) == C2String(u"AnnCloud.sav")) << run;
        EXPECT_EQ(ReadCloud("AnnCloud.sav"), 4);
        EXPECT_EQ(ReadCloud("save/Ann.sav"), 6);
        EXPECT_EQ(ReadCloud("save/Bob.sav"), 8);
        CSteamHolder::DestroyInstance(); // the next run starts from what the disk and the service hold
        // The old pointer is dead after DestroyInstance, so the member has to be replaced before
        // the next run uses it.
        m_holder = CSteamHolder::GetInstance();
        m_runner.Clock().AdvanceMilliseconds(5000);
    }
}
