// The shared stash and the deed progress file, built byte by byte: header
// "C2AR", 0, version, string mode, compression byte, then the body.
#include "profile/CBadassManager.h"
#include "tests/profile/deeds/DeedRecordLists.h"
#include "tests/profile/character/support/SaveDataWorld.h"

#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;
using Key = CBadassManager::SBadassKey;
using Reward = CBadassManager::CBadassReward;

void PutInt(Bytes& bytes, int32_t value)
{
    // Lowest byte first: 710, which is 0x2C6, becomes C6 02 00 00. The value is made unsigned
    // before the shift, so negative numbers and hashes give their plain bit pattern.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
}

// Gives 14 bytes: five for the mark, four each for version and string mode, one for compression.
// The compression byte is 0, so a body can follow as plain bytes. The string mode is fixed at 1,
// and files written by the profile are compared with this header too.
Bytes Header(uint32_t version)
{
    Bytes bytes = {'C', '2', 'A', 'R', 0};
    PutInt(bytes, static_cast<int32_t>(version));
    PutInt(bytes, 1);
    bytes.push_back(0);
    return bytes;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Ints(std::initializer_list<int32_t> values)
{
    Bytes bytes;
    for (int32_t value : values)
        PutInt(bytes, value);
    return bytes;
}

// One stash entry: page, cell, then an item record of the kind (stack of 1,
// no counters, enchantments or inserted items, identified and new).
Bytes StashEntry(int32_t page, int32_t cell, uint32_t kind)
{
    // Eleven numbers and two flag bytes, 46 bytes in all. The sixth number is the stack of 1 and
    // the two trailing bytes are the flags. A change to the saved item record has to be followed
    // here, or both the reading and the writing tests fail.
    Bytes bytes = Ints({page, cell, static_cast<int32_t>(kind), 0, 0, 1, 0, 0, 0, 0, 0});
    bytes.push_back(1);
    bytes.push_back(1);
    return bytes;
}

std::string OnDisk(const C2String& path) { return platform::ResolvePath(ViewOf(path)); }

void PutFile(const C2String& path, const Bytes& bytes)
{
    // The folder may not exist yet, as tests put files there before the profile has saved
    // anything. Truncating matters for the tests with many cases, where a short file follows a
    // longer one at the same path.
    std::filesystem::create_directories(std::filesystem::path(OnDisk(path)).parent_path());
    std::ofstream out(OnDisk(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes FileBytes(const C2String& path)
{
    // A missing file gives an empty list, so a comparison with expected bytes fails plainly.
    std::ifstream in(OnDisk(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}


// The folder refuses new files; the process may not grow a file either, since
// a folder's mode does not stop the superuser.
class WritesFail
{
public:
    explicit WritesFail(const C2String& file) : m_folder(std::filesystem::path(OnDisk(file)).parent_path())
    {
        // Read and search rights let the old files still be found and opened, while no new file
        // can be created or renamed into place in the folder.
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        getrlimit(RLIMIT_FSIZE, &m_limit);
        // By default this signal ends the process when a write passes the size limit. Ignored, it
        // turns that into a failed write, which is what the profile has to handle. It must be set
        // before the limit is lowered.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit is kept, because an ordinary process
        // can't raise it again and the destructor could then not restore the old value.
        rlimit small = m_limit;
        small.rlim_cur = 1;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~WritesFail()
    {
        // The limit goes back before the signal's handler does, so there is no moment at which a
        // longer write would end the process. The folder gets its write right back so that later
        // tests can write to it and clear it.
        setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_oldHandler);
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all);
    }

private:
    std::filesystem::path m_folder;
    rlimit m_limit{};
    void (*m_oldHandler)(int) = nullptr;
};
} // namespace

class CommonFilesTest : public SaveDataWorld
{
protected:
    void SetUp() override
    {
        SaveDataWorld::SetUp();
        deeds = battle->Battle()->GetBadassManager();
        ASSERT_NE(deeds, nullptr);
        // Earlier definitions are dropped, so the tests know each key there is: three deeds, a
        // perk and a statistic. Alpha and beta have two levels at 10 and 100, gamma one at 10.
        deeds->Clear();
        deeds->Define(u"alpha", kAlpha, ThresholdList({10, 100}), 0, RewardList(0, 2), true, false);
        deeds->Define(u"beta", kBeta, ThresholdList({10, 100}), 0, RewardList(1, 2), true, false);
        deeds->Define(u"gamma", kGamma, ThresholdList({10}), 0, RewardList(3, 1), true, false);
        deeds->Define(u"perk", kPerk, ThresholdList({1}), 0, RewardList(2, 1), true, false);
        deeds->DefineStatistic(u"counter", kCounter);
    }

    static C2String DeedFile() { return CCharacterProfile::GetSaveFolder() + u"common\\achievements.sav"; }
    static C2String StashFile() { return CCharacterProfile::GetSaveFolder() + u"common\\storage.sav"; }

    // The storage inventory's items as (page, cell, kind).
    std::vector<std::vector<int32_t>> Storage()
    {
        C2InventoryMap map;
        profile->StorageInventory.StoreToData(map);
        std::vector<std::vector<int32_t>> out;
        for (const auto& [cell, item] : map)
            out.push_back({cell.page, cell.cell, static_cast<int32_t>(item.propertiesId)});
        return out;
    }

    // Puts an item in an exact cell, so the position in the written file is known. It returns
    // nothing because a failed ASSERT leaves the function by a plain return; the calling test
    // carries on after such a failure.
    void Store(int32_t page, int32_t cell, const char16_t* kind)
    {
        CArtifact* item = Item(kind);
        ASSERT_TRUE(profile->StorageInventory.AddItem(item, SInventoryIndex(page, cell), false, false, false, false));
    }

    static constexpr Key kAlpha{1, 0};
    static constexpr Key kBeta{1, 1};
    static constexpr Key kGamma{1, 2};
    static constexpr Key kPerk{2, 0};
    static constexpr Key kCounter{3, 0};
    CBadassManager* deeds = nullptr;
};

TEST_F(CommonFilesTest, DeedFileIsTakenWholeOrNotAtAll)
{
    struct Case
    {
        const char* what;
        Bytes file;
        bool read;
        int32_t alpha;
        int32_t beta;
    };
    // Two records: key {1, 0} with progress 7, which is alpha, and key {1, 1} with 8, which is
    // beta.
    const Bytes records = Ints({2, 1, 0, 7, 1, 1, 8});
    // In the file cut mid-record alpha's record is complete, yet alpha stays at 3: the file has to
    // be read to its end before any of it is applied. An unknown key is no error and only its own
    // record is skipped. In the cut header 0xD1 is just the first of the version's four bytes.
    const Case cases[] = {
        {"710: read as 0, which lowers nothing", Header(710) + records, true, 3, 3},
        {"711", Header(711) + records, true, 7, 8},
        {"721", Header(721) + records, true, 7, 8},
        {"722: too new", Header(722) + records, false, 3, 3},
        {"no header", records, false, 3, 3},
        {"cut mid-record", Header(721) + Ints({2, 1, 0, 7, 1, 1}), false, 3, 3},
        {"count beyond the bytes", Header(721) + Ints({3, 1, 0, 7, 1, 1, 8}), false, 3, 3},
        {"cut count", Header(721) + Bytes{2, 0}, false, 3, 3},
        {"unknown key skipped", Header(721) + Ints({2, 9, 9, 5, 1, 1, 8}), true, 3, 8},
        {"cut header", Bytes{'C', '2', 'A', 'R', 0, 0xD1}, false, 3, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PutFile(DeedFile(), c.file);
        // Both start at 3 for each case, so a refused file shows as 3 and an accepted one as 7 or
        // 8.
        deeds->SetProgress(kAlpha, 3);
        deeds->SetProgress(kBeta, 3);
        EXPECT_EQ(profile->SerializeDeedProgressFile(false), c.read);
        EXPECT_EQ(deeds->GetProgress(kAlpha), c.alpha);
        EXPECT_EQ(deeds->GetProgress(kBeta), c.beta);
    }
    // A missing file is reported like an unreadable one, and progress stays as the last case left
    // it.
    std::filesystem::remove(OnDisk(DeedFile()));
    EXPECT_FALSE(profile->SerializeDeedProgressFile(false));
    EXPECT_EQ(deeds->GetProgress(kAlpha), 3);
}

TEST_F(CommonFilesTest, DeedFileHoldsTheSteamDeedsOfTheListInItsOrder)
{
    // Out of key order and mixed with entries that must be left out, so that the result shows both
    // the selection and the order. Only the campaign's list is filled and not the manager's
    // progress, so the file can have its numbers from nowhere else.
    const int32_t list[][3] = {{1, 1, 8}, {9, 9, 5}, {2, 0, 1}, {1, 0, 7}, {3, 0, 4}, {1, 2, 2}};
    for (const auto& entry : list)
    {
        C2BadassData& data = State().deedProgress.AddInPlace();
        data.key = {entry[0], entry[1]};
        data.progress = entry[2];
    }
    ASSERT_TRUE(profile->SerializeDeedProgressFile(true));
    // Neither the perk, the statistic nor the unknown key travels.
    EXPECT_EQ(FileBytes(DeedFile()), Header(721) + Ints({3, 1, 1, 8, 1, 0, 7, 1, 2, 2}));
}

TEST_F(CommonFilesTest, DeedFileOfTheTablesHoldsEverySteamRecord)
{
    deeds->Clear();
    // Brings in the full tables in place of the small set from SetUp.
    deeds->BuildDefinitions();
    Bytes records;
    int32_t count = 0;
    for (const CBadassManager::SProgressEntry& entry : deeds->GetProgressList())
    {
        C2BadassData& data = State().deedProgress.AddInPlace();
        data.key = entry.first.ToData();
        // Index + 1 keeps progress above 0 and differs between deeds that share a group, so
        // swapped records would be noticed.
        data.progress = static_cast<int32_t>(entry.first.Index) + 1;
        // The expected records are chosen by the same question the writer has to answer, so a
        // wrong answer would agree with itself; the fixed count below is the check that doesn't
        // depend on it.
        if (deeds->FindDeed(entry.first)->IsSteamAchievement())
        {
            records = records + Ints({data.key.first, data.key.second, data.progress});
            ++count;
        }
    }
    // The scenario level, the upgrade points and the upgrades travel as well.
    EXPECT_EQ(count, 84);
    ASSERT_TRUE(profile->SerializeDeedProgressFile(true));
    EXPECT_EQ(FileBytes(DeedFile()), Header(721) + Ints({count}) + records);
}

TEST_F(CommonFilesTest, FailedWritesKeepTheOldFiles)
{
    const Bytes oldDeeds = Header(721) + Ints({1, 1, 0, 7});
    const Bytes oldStash = Header(702) + Ints({0, 0});
    PutFile(DeedFile(), oldDeeds);
    PutFile(StashFile(), oldStash);
    // With an item in the storage a successful write would differ from the two empty lists of the
    // old file.
    Store(0, 0, u"Ring");
    {
        // Both files lie in the same folder, so one guard covers both. Its block ends before the
        // files are read back, which restores limit, handler and folder.
        WritesFail readOnly(DeedFile());
        EXPECT_FALSE(profile->SerializeDeedProgressFile(true));
        EXPECT_FALSE(profile->SerializeSharedStash(true));
    }
    EXPECT_EQ(FileBytes(DeedFile()), oldDeeds);
    EXPECT_EQ(FileBytes(StashFile()), oldStash);
}

TEST_F(CommonFilesTest, AppliedSaveDataTakesTheSavedThenTheSharedProgress)
{
    C2BadassData& saved = State().deedProgress.AddInPlace();
    saved.key = {1, 0};
    saved.progress = 7;
    PutFile(DeedFile(), Header(721) + Ints({1, 1, 1, 8}));
    // 50 lies above both stored values. Alpha falls to 7, so the save replaces live progress even
    // downwards, and gamma, stored nowhere, falls to 0. Beta isn't in the save, so 8 must come
    // from the shared file, applied afterwards; in the reverse order the save would set it to 0.
    for (Key key : {kAlpha, kBeta, kGamma})
        deeds->SetProgress(key, 50);

    profile->ApplySaveData();

    EXPECT_EQ(deeds->GetProgress(kAlpha), 7);
    EXPECT_EQ(deeds->GetProgress(kBeta), 8);
    EXPECT_EQ(deeds->GetProgress(kGamma), 0);
}

// The character's save says both levels of a deed were reached and paid (two
// extra inventory pages); the shared file may lag behind it. Playing on to the
// second level's threshold once more must pay nothing.
TEST_F(CommonFilesTest, ADeedFileBehindTheSaveDoesNotPayItsLevelsAgain)
{
    constexpr Key kPaid{1, 3};
    CBadassManager::SBadassRewardAction page;
    page.Kind = 4; // one more inventory page
    A2Array<Reward> rewards;
    rewards.Add(DeedReward(1, {page}));
    rewards.Add(DeedReward(1, {page}));
    deeds->Define(u"paid", kPaid, ThresholdList({10, 100}), 0, rewards, true, false);
    struct Case
    {
        const char* what;
        Bytes file;
        int32_t progress;
    };
    // The shared file can raise the saved 100 to 120 but not lower it to 10. The 710 file counts
    // as 0 although it holds 150, so 100 stands there as well.
    const Case cases[] = {
        {"an older file", Header(721) + Ints({1, 1, 3, 10}), 100},
        {"a 710 file, read as 0", Header(710) + Ints({1, 1, 3, 150}), 100},
        {"a newer file", Header(721) + Ints({1, 1, 3, 120}), 120},
        {"a file without the deed", Header(721) + Ints({0}), 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Emptied because the record is added anew for each case, and a second one for the same
        // key would otherwise pile up.
        State().deedProgress.Clear();
        C2BadassData& saved = State().deedProgress.AddInPlace();
        saved.key = kPaid.ToData();
        saved.progress = 100;
        State().extraInventoryPages = 2;
        PutFile(DeedFile(), c.file);

        profile->ApplySaveData();
        EXPECT_EQ(deeds->GetProgress(kPaid), c.progress);
        // If the older file had won, 10 + 90 = 100 would reach the second level again and pay a
        // third page. From 0, 90 would pass the first level again. From 100 or 120 no threshold
        // lies ahead and the pages stay at 2.
        deeds->AddProgress(kPaid, 90);
        EXPECT_EQ(State().extraInventoryPages, 2) << "each level is paid once";
    }
}

TEST_F(CommonFilesTest, StashFilesGiveEachKindItsItems)
{
    const uint32_t ring = Kind(u"Ring");
    const uint32_t gem = Kind(u"Gem");
    const int32_t r = static_cast<int32_t>(ring);
    const int32_t g = static_cast<int32_t>(gem);
    struct Case
    {
        const char* what;
        Bytes file;
        bool read;
        std::vector<std::vector<int32_t>> normal;
        std::vector<std::vector<int32_t>> hardcore;
    };
    // A 701 file has one list, which serves both kinds of character; from 702 on the normal list
    // is followed by the hardcore one. A cut in the second list still counts as read and leaves
    // the first intact. That is more lenient than the deed file, which is refused whole. Without a
    // usable header the call returns false and the campaign's own stash is loaded.
    const Case cases[] = {
        {"701: hardcore as normal", Header(701) + Ints({1}) + StashEntry(0, 3, ring), true, {{0, 3, r}}, {{0, 3, r}}},
        {"702", Header(702) + Ints({1}) + StashEntry(0, 3, ring) + Ints({1}) + StashEntry(1, 4, gem), true,
         {{0, 3, r}},
         {{1, 4, g}}},
        {"a duplicate cell keeps the later",
         Header(702) + Ints({2}) + StashEntry(0, 3, ring) + StashEntry(0, 3, gem) + Ints({0}), true, {{0, 3, g}},
         {}},
        {"cut in the hardcore list", Header(702) + Ints({1}) + StashEntry(0, 3, ring) + Ints({1, 1, 4}), true,
         {{0, 3, r}},
         {}},
        {"no header: the campaign's stash", Ints({1}) + StashEntry(0, 3, ring), false, {{2, 2, g}}, {{2, 2, g}}},
        {"722: the campaign's stash", Header(722) + Ints({0, 0}), false, {{2, 2, g}}, {{2, 2, g}}},
    };
    // The campaign's stash holds a gem at page 2, cell 2, a place no file in the cases uses, so
    // finding it there shows that the fallback was taken.
    State().storage.Set({2, 2}, C2ArtifactData());
    State().storage.Find({2, 2})->propertiesId = gem;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PutFile(StashFile(), c.file);
        State().hardcore = false;
        // The same file is read once for each kind of character. The storage isn't emptied in
        // between, so the exact comparison also shows that a read replaces what was there.
        EXPECT_EQ(profile->SerializeSharedStash(false), c.read);
        EXPECT_EQ(Storage(), c.normal);
        State().hardcore = true;
        EXPECT_EQ(profile->SerializeSharedStash(false), c.read);
        EXPECT_EQ(Storage(), c.hardcore);
    }
}

TEST_F(CommonFilesTest, WritingTheStashKeepsTheOtherKind)
{
    const uint32_t ring = Kind(u"Ring");
    const uint32_t gem = Kind(u"Gem");
    const uint32_t tooth = Kind(u"Tooth");

    // A hardcore character and no file: the campaign's stash becomes the normal one.
    State().hardcore = true;
    State().storage.Set({0, 1}, C2ArtifactData());
    State().storage.Find({0, 1})->propertiesId = ring;
    // The gem is in the live storage and the ring in the campaign's record, so the file shows
    // which source each list was taken from: the ring goes to the normal list, the gem to the
    // hardcore one.
    Store(0, 2, u"Gem");
    ASSERT_TRUE(profile->SerializeSharedStash(true));
    EXPECT_EQ(FileBytes(StashFile()), Header(721) + Ints({1}) + StashEntry(0, 1, ring) + Ints({1}) +
                                          StashEntry(0, 2, gem));

    // A normal character rewrites only the normal stash.
    State().hardcore = false;
    // The gem has to leave the live storage first, or it would be written to the normal list too.
    // It must still appear in the hardcore list, which now can come only from the old file.
    profile->StorageInventory.Clear(false);
    Store(1, 5, u"Tooth");
    ASSERT_TRUE(profile->SerializeSharedStash(true));
    EXPECT_EQ(FileBytes(StashFile()), Header(721) + Ints({1}) + StashEntry(1, 5, tooth) + Ints({1}) +
                                          StashEntry(0, 2, gem));
}

TEST_F(CommonFilesTest, WithoutACampaignStateNothingIsTouched)
{
    // Both writers have to refuse before they open anything: an empty file left behind would
    // replace a player's shared progress.
    profile->SetGameState(nullptr);
    EXPECT_FALSE(profile->SerializeSharedStash(true));
    EXPECT_FALSE(profile->SerializeDeedProgressFile(true));
    EXPECT_FALSE(std::filesystem::exists(OnDisk(StashFile())));
    EXPECT_FALSE(std::filesystem::exists(OnDisk(DeedFile())));
}
