// A cloud character's save and the shared stash as a player meets them: the
// cloud's copies on this machine are what a load reads, so a save that fails
// part-way must leave both as they were, or the item moved between the bag and
// the stash is held twice or not at all after a restart.
#include "net/CSteamHolder.h"
#include "platform/FileSystem.h"
#include "tests/platform/OnlineServiceRunner.h"
#include "tests/profile/character/support/SaveDataWorld.h"

#include <filesystem>

namespace
{
class CloudStashSaves : public SaveDataWorld
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runner.Started());
        SaveDataWorld::SetUp();
        CSteamHolder::DestroyInstance();
        steam = CSteamHolder::GetInstance();
        ASSERT_TRUE(steam->IsSteamRunning());
        ASSERT_GT(steam->GetUserFolder().GetLength(), 0);
        // The cloud's copies live where the service keeps this user's files.
        std::filesystem::create_directories(CloudCopy(u"common"));
        State().visitedMaps.Add(u"Vale");
        State().cloudSave = true;
        profile->LoadedFromCloud = true;
        ASSERT_TRUE(profile->HeroInventory.AddItem(Item(u"Ring"), SInventoryIndex(), false, false, false, false));
    }
    void TearDown() override
    {
        SaveDataWorld::TearDown();
        CSteamHolder::DestroyInstance();
    }

    std::filesystem::path CloudCopy(const char16_t* name) const
    {
        return std::filesystem::path(platform::ResolvePath(ViewOf(steam->GetUserFolder()))) /
               C2String(name).GetNarrow();
    }

    int32_t RingsHeld()
    {
        const uint32_t kind = Kind(u"Ring");
        return profile->HeroInventory.CountItemsOfType(kind) + profile->StorageInventory.CountItemsOfType(kind);
    }

    OnlineServiceRunner runner;
    CSteamHolder* steam = nullptr;
};

TEST_F(CloudStashSaves, ASaveWhoseStashCannotBeReplacedKeepsTheCharactersFileToo)
{
    ASSERT_TRUE(profile->SaveCurrentGame(C2String(), false));
    // The stash's copy cannot be replaced (a folder stands where it lies).
    const std::filesystem::path stash = CloudCopy(u"common") / "storage.sav";
    ASSERT_TRUE(std::filesystem::exists(stash));
    std::filesystem::remove(stash);
    std::filesystem::create_directories(stash / "held");
    CArtifact* ring = profile->HeroInventory.FindItemOfType(Kind(u"Ring"), false);
    ASSERT_TRUE(profile->HeroInventory.MoveItemTo(&profile->StorageInventory, ring, SInventoryIndex(0, 0),
                                                  EQUIP_SLOT_NONE));
    EXPECT_FALSE(profile->SaveCurrentGame(C2String(), false));

    // A restart.
    ASSERT_TRUE(profile->LoadGame(u"Steam:\\Tamsin", false));
    profile->ApplySaveData();
    EXPECT_EQ(RingsHeld(), 1);
}
} // namespace
