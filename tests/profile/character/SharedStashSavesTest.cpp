// The shared stash and the character's own save as a player meets them: an
// item put into the stash or taken out of it, then something that is no save
// of the character (a user joining the host, a map change, a save the disk
// refuses, the console's copy), then a restart. Whatever the sequence, every
// character the menu lists holds the item once, counting its bag and the stash.
#include "foundation/FileListing.h"
#include "gamecontrol/CServerGameControl.h"
#include "platform/FileSystem.h"
#include "tests/profile/character/support/SaveDataWorld.h"
#include "ui/C2UI.h"
#include "ui/windows/battle/C2BattleChatWindow.h"
#include "ui/windows/menu/C2Console.h"

#include <csignal>
#include <iterator>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace
{
enum class Step
{
    Save,          // the ordinary save of the running game
    PutIn,         // the ring from the bag into the stash
    TakeOut,       // the ring from the stash into the bag
    UserJoins,     // the host tells a joining user its campaign
    MapChange,     // the host orders the client onto another map
    NextMap,       // the next map's level has applied the save data
    FailedSave,    // a save while the disk takes the stash but not the save
    ConsoleCopy,   // the console's "SaveGame copy"
};

// The process may not grow a file past the limit: a full disk stands for it.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_limit);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_limit;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_limit{};
    void (*m_oldHandler)(int) = nullptr;
};

uintmax_t SizeOnDisk(const C2String& path) { return std::filesystem::file_size(platform::ResolvePath(ViewOf(path))); }

struct Case
{
    const char* what;
    std::vector<Step> steps;
};

using S = Step;
const Case kCases[] = {
    {"put in, a user joins", {S::PutIn, S::UserJoins}},
    {"take out, a user joins", {S::PutIn, S::Save, S::TakeOut, S::UserJoins}},
    {"put in, a map change", {S::PutIn, S::MapChange}},
    {"take out, a map change", {S::PutIn, S::Save, S::TakeOut, S::MapChange}},
    {"put in, a map change, a save on the next map", {S::PutIn, S::MapChange, S::NextMap, S::Save}},
    {"take out, a map change, a save on the next map",
     {S::PutIn, S::Save, S::TakeOut, S::MapChange, S::NextMap, S::Save}},
    {"put in, a failed save", {S::PutIn, S::FailedSave}},
    {"take out, a failed save", {S::PutIn, S::Save, S::TakeOut, S::FailedSave}},
    {"a console copy, then put in and saved", {S::ConsoleCopy, S::PutIn, S::Save}},
};

class SharedStashSaves : public SaveDataWorld, public ::testing::WithParamInterface<size_t>
{
protected:
    void SetUp() override
    {
        SaveDataWorld::SetUp();
        chat = new C2BattleChatWindow(battle->UseUI(), 48);
        battle->Battle()->AddWindow(chat);
        // Entered before: the load reports no first visit.
        State().visitedMaps.Add(u"Vale");
        ring = Item(u"Ring");
        ASSERT_TRUE(profile->HeroInventory.AddItem(ring, SInventoryIndex(), false, false, false, false));
    }
    void TearDown() override
    {
        C2Console::DestroyInstance();
        SaveDataWorld::TearDown();
    }

    int32_t RingsHeld() const
    {
        const uint32_t kind = definitions->FindByName(C2String(u"Ring"))->id;
        return profile->HeroInventory.CountItemsOfType(kind) + profile->StorageInventory.CountItemsOfType(kind);
    }

    CArtifact* FindRing(const CInventory& inventory) const
    {
        return inventory.FindItemOfType(definitions->FindByName(C2String(u"Ring"))->id, false);
    }

    bool SaveLine() const
    {
        for (const C2String& line : chat->GetLines(100))
            if (line == C2String(u"The game could not be saved."))
                return true;
        return false;
    }

    void Run(Step step)
    {
        switch (step)
        {
        case Step::Save:
            ASSERT_TRUE(profile->SaveCurrentGame(C2String(), false));
            break;
        case Step::PutIn:
            ASSERT_TRUE(profile->HeroInventory.MoveItemTo(&profile->StorageInventory, FindRing(profile->HeroInventory),
                                                          SInventoryIndex(0, 0), EQUIP_SLOT_NONE));
            break;
        case Step::TakeOut:
            ASSERT_TRUE(profile->StorageInventory.MoveItemTo(&profile->HeroInventory,
                                                             FindRing(profile->StorageInventory), SInventoryIndex(),
                                                             EQUIP_SLOT_NONE));
            break;
        case Step::UserJoins:
        {
            CServerGameControl* server = control->GetLocalServer();
            (server != nullptr ? server : control->CreateServerControl())->SendServerInfo(2);
            break;
        }
        case Step::MapChange:
            profile->PrepareForMapChange();
            break;
        case Step::NextMap:
            profile->ApplySaveData();
            break;
        case Step::FailedSave:
        {
            // Room for the stash file, not for the character's save.
            const C2String folder = CCharacterProfile::GetSaveFolder();
            const uintmax_t stash = SizeOnDisk(folder + u"common\\storage.sav");
            ASSERT_LT(stash + 64, SizeOnDisk(folder + u"Tamsin.sav"));
            bool saved = true;
            {
                FileSizeLimit limit(stash + 64);
                saved = profile->SaveCurrentGame(C2String(), false);
            }
            EXPECT_FALSE(saved);
            EXPECT_TRUE(SaveLine()) << "the player is told";
            break;
        }
        case Step::ConsoleCopy:
            ASSERT_TRUE(C2Console::GetInstance()->Execute(C2String(u"SaveGame copy"), false, false));
            break;
        }
    }

    // After a restart: the rings each character the menu lists holds, by name.
    std::vector<std::pair<std::string, int32_t>> RingsOfListedCharacters()
    {
        A2Array<C2String> files;
        ListFiles(CCharacterProfile::GetSaveFolder(), u"*.sav", files, C2String(), false);
        std::vector<std::pair<std::string, int32_t>> held;
        for (const C2String& file : files)
        {
            const C2String name = file.Left(file.GetLength() - 4);
            if (!profile->LoadGame(name, false))
                continue;
            profile->ApplySaveData();
            held.emplace_back(C2String(name).GetNarrow(), RingsHeld());
        }
        return held;
    }

    C2BattleChatWindow* chat = nullptr;
    CArtifact* ring = nullptr;
};

TEST_P(SharedStashSaves, EveryListedCharacterHoldsTheItemOnceAfterARestart)
{
    const Case& c = kCases[GetParam()];
    SCOPED_TRACE(c.what);
    Run(Step::Save);
    for (Step step : c.steps)
        Run(step);
    const std::vector<std::pair<std::string, int32_t>> held = RingsOfListedCharacters();
    ASSERT_FALSE(held.empty());
    for (const auto& [name, rings] : held)
        EXPECT_EQ(rings, 1) << name;
}

INSTANTIATE_TEST_SUITE_P(Sequences, SharedStashSaves, ::testing::Range<size_t>(0, std::size(kCases)));
} // namespace
