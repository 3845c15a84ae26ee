// Entrances: the record's values reach the entrance interaction, come back
// unchanged, and switching one on plays its enable sound.
#include "world/objects/CEntranceObject.h"

#include "app/main/CMainCore.h"
#include "audio/AudioCommands.h"
#include "audio/CAudioSystemHandler.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "platform/FileSystem.h"
#include "tests/audio/AudioCommandRecorder.h"
#include "tests/foundation/TempFolder.h"
#include "gamedata/map/C2MapObjectData.h"
#include "tests/support/BattleFixture.h"
#include "world/interactions/CInteraction_Entrance.h"

#include <gtest/gtest.h>

namespace
{
// Builds the one record the four tests start from. They follow it through an entrance: into the
// interaction, back out through StoreToData, and into the sound played when the entrance is
// switched on. destroyitem and pointofnoreturn are true while enabled is false, so mixing up
// enabled with either of them shows.
C2EntranceData EntranceRecord()
{
    C2EntranceData record;
    record.instanceid = C2String(u"Gate");
    record.target = C2String(u"Swamp;North");
    // 48879, above the signed 16-bit maximum of 32767: a key item narrowed to a signed short would
    // come back negative and fail the comparison.
    record.requireditem = 0xBEEF;
    record.destroyitem = true;
    // Starting disabled makes a later SetInteractionEnabled(true) a real change, which the store
    // and sound tests depend on.
    record.enabled = false;
    record.pointofnoreturn = true;
    record.interactposition = D3DXVECTOR2(12.5f, -3.0f);
    record.opensound = C2String(u"gate_open");
    return record;
}

TEST(CEntranceObjectTest, TheRecordReachesTheEntranceInteraction)
{
    CBattleFixture battle;
    CEntranceObject entrance(EntranceRecord());
    EXPECT_EQ(entrance.kind, EID_ENTRANCE);
    EXPECT_EQ(entrance.GetNameHash(), HashName(u"Gate"));
    EXPECT_EQ(entrance.GetInteractPosition(), D3DXVECTOR2(12.5f, -3.0f));
    // The record holds the bare name; the entrance adds the folder and the .ogg ending before
    // hashing.
    EXPECT_EQ(entrance.GetEnableSound(), HashName(u"Sounds\\Misc\\gate_open.ogg"));
    CInteraction_Entrance* interaction = entrance.GetEntranceInteraction();
    ASSERT_NE(interaction, nullptr);
    EXPECT_EQ(interaction->GetTarget(), C2String(u"Swamp;North"));
    EXPECT_EQ(interaction->GetKeyItem(), 0xBEEF);
    EXPECT_TRUE(interaction->GetDestroyKey());
    EXPECT_FALSE(interaction->IsEnabled());
    EXPECT_TRUE(interaction->GetPointOfNoReturn());
}

TEST(CEntranceObjectTest, StoreWritesBackTheRecordAndTheEnabledState)
{
    CBattleFixture battle;
    const C2EntranceData record = EntranceRecord();
    CEntranceObject entrance(record);
    C2EntranceData stored;
    entrance.StoreToData(stored);
    EXPECT_EQ(stored.instanceid, record.instanceid);
    EXPECT_EQ(stored.target, record.target);
    EXPECT_EQ(stored.requireditem, record.requireditem);
    EXPECT_EQ(stored.destroyitem, record.destroyitem);
    EXPECT_EQ(stored.enabled, record.enabled);
    EXPECT_EQ(stored.pointofnoreturn, record.pointofnoreturn);
    EXPECT_EQ(stored.interactposition, record.interactposition);
    EXPECT_EQ(stored.opensound, record.opensound);

    // The first store left enabled false in the same variable, so the true below has to come from
    // the entrance's present state and not from its record.
    entrance.SetInteractionEnabled(true);
    entrance.StoreToData(stored);
    EXPECT_TRUE(stored.enabled);
}

TEST(CEntranceObjectTest, SwitchingOnPlaysTheEnableSoundOnce)
{
    CBattleFixture battle;
    TempFolder folder;
    // The base directory is global and changed through a reference. Without the restore at the
    // end, later tests would look for files in this test's temporary folder.
    const C2String saved = GetBaseDirectory();
    GetBaseDirectory() = folder.GamePath(u"");
    folder.MakeFolder("Sounds/Misc");
    folder.WriteFile("Sounds/Misc/gate_open.ogg", "OggS");
    // Cleared after the file is written and before the first lookup, so that no earlier path
    // result hides the new file.
    platform::ClearPathCache();
    CAudioSystemHandler::SetPoster(&audiotest::CCommandRecorder::Post);
    // Counts the play commands and empties the recorder, so each call covers just the steps since
    // the one before.
    auto plays = [] {
        int32_t count = 0;
        for (const auto& command : audiotest::CCommandRecorder::Commands())
            count += dynamic_cast<const CCTID_AS_PlaySoundInstance*>(command.get()) != nullptr ? 1 : 0;
        audiotest::CCommandRecorder::Commands().clear();
        return count;
    };
    {
        // The inner scope ends the entrance while the recorder and the folder are still in place.
        CEntranceObject entrance(EntranceRecord()); // starts disabled
        // Drops whatever construction recorded; the count of 1 below then belongs to the switch
        // alone.
        plays();
        entrance.SetInteractionEnabled(true);
        EXPECT_EQ(plays(), 1);
        entrance.SetInteractionEnabled(true);
        entrance.SetInteractionEnabled(false);
        EXPECT_EQ(plays(), 0) << "no change, then switching off";
    }
    CAudioSystemHandler::SetPoster(nullptr);
    audiotest::CCommandRecorder::Commands().clear();
    GetBaseDirectory() = saved;
}

TEST(CEntranceObjectTest, WithoutASoundNameNothingIsRegistered)
{
    CBattleFixture battle;
    C2EntranceData record = EntranceRecord();
    record.opensound = C2String();
    CEntranceObject entrance(record);
    // Hash 0 means no sound. Enabling must still work with it.
    EXPECT_EQ(entrance.GetEnableSound(), 0u);
    entrance.SetInteractionEnabled(true); // no sound to play
    EXPECT_TRUE(entrance.IsInteractionEnabled());
}
} // namespace
