// Save files written byte by byte from the save-game layout and the campaign
// state's archive form, read by the save reader with its acceptance rule. At
// version 721 every byte but the map description's is spelt out here (the map
// description has a form of its own with its own tests; its bytes come from
// its writer). At version 661 the frame is spelt out (the map count and key,
// and the game time, return point and save time that follow the maps before
// 662), and the campaign state of that version comes from its writer.
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "profile/character/SaveBody.h"
#include "tests/foundation/ArchiveBytes.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const uint8_t kSaveHeader721[] = {
    0x43, 0x32, 0x41, 0x52, 0x00, // tag "C2AR" and a zero byte
    0xD1, 0x02, 0x00, 0x00,       // archive version 721
    0x01, 0x00, 0x00, 0x00,       // string mode 1 (UTF-16)
    0x00,                         // compression byte: plain body
};
const uint8_t kSaveHeader661[] = {
    0x43, 0x32, 0x41, 0x52, 0x00, // tag "C2AR" and a zero byte
    0x95, 0x02, 0x00, 0x00,       // archive version 661
    0x01, 0x00, 0x00, 0x00,       // string mode 1
    0x00,                         // compression byte: plain body
};

// The campaign state at version 721, item after item; floats are IEEE
// single, little-endian (00 00 80 3F is 1.0).
const uint8_t kSaveState721[] = {
    // ---- hero (character form) ----
    0x65, 0x00, 0x00, 0x00,             // unit type 101
    0x00, 0x00, 0x00, 0x00,             // equipment: 0 entries
    0x00, 0x00, 0x00, 0x00,             // quick items: 0
    0x01, 0x00, 0x00, 0x00,             // skills: 1
    0xCD, 0xAB, 0x00, 0x00,             //   skill id 0xABCD
    0x03, 0x00, 0x00, 0x00,             //   level 3
    0x00, 0x00, 0x00, 0x00,             //   powerups: 0
    0x02, 0x00, 0x00, 0x00,             // skill points 2
    0x05, 0x00, 0x00, 0x00,             // ability points 5
    0xE8, 0x03, 0x00, 0x00,             // experience 1000
    0x07, 0x00, 0x00, 0x00,             // level 7
    0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0xA0, 0x41, // position (10, 20)
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, // direction (1, 0)
    0x00,                               // weapon set 0
    0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, // spent body 1, dexterity 2
    0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, // spent willpower 3, luck 4
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // extra skill slots 0, 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //   0, 0
    0x00, 0x00, 0x00, 0x00,             // hero value lists: 0
    0x02, 0x00, 0x00, 0x00,             // selected action slot 2
    0x00, 0x00, 0x00, 0x00,             // skill bars: 0, both get the default bindings
    0x00,                               // reserved flag
    0x5A, 0x00, 0x00, 0x00,             // health 90 %
    0x50, 0x00, 0x00, 0x00,             // mana 80 %
    0x00, 0x00, 0x00, 0x00,             // rage 0
    0x01, 0x00, 0x00, 0x00,             // cooldowns: 1
    0xCD, 0xAB, 0x00, 0x00,             //   skill id 0xABCD
    0x00, 0x00, 0x7A, 0x44, 0x00, 0x00, 0x7A, 0x43, //   total 1000, left 250
    0x01, 0x00, 0x00, 0x00,             // active buffs: 1
    0x0F, 0x0B, 0x00, 0x00,             //   skill id 0xB0F
    0x01, 0x00, 0x00, 0x00,             //   caster 1
    0x00, 0x00, 0xFA, 0x43, 0x00, 0x00, 0xFA, 0x44, //   elapsed 500, duration 2000
    0x09, 0x00, 0x00, 0x00,             //   value 9
    // ---- companion (character form, then its settings) ----
    0x66, 0x00, 0x00, 0x00,             // unit type 102
    0x00, 0x00, 0x00, 0x00,             // equipment: 0
    0x00, 0x00, 0x00, 0x00,             // quick items: 0
    0x00, 0x00, 0x00, 0x00,             // skills: 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // skill points 0, ability points 0
    0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, // experience 0, level 4
    0x00, 0x00, 0xF0, 0x41, 0x00, 0x00, 0x20, 0x42, // position (30, 40)
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, // direction (0, 1)
    0x01,                               // weapon set 1
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // spent points 0, 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //   0, 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // extra skill slots 0, 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //   0, 0
    0x00, 0x00, 0x00, 0x00,             // hero value lists: 0
    0x00, 0x00, 0x00, 0x00,             // selected action slot 0
    0x00, 0x00, 0x00, 0x00,             // skill bars: 0
    0x00,                               // reserved flag
    0x64, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, // health 100 %, mana 100 %
    0x00, 0x00, 0x00, 0x00,             // rage 0
    0x00, 0x00, 0x00, 0x00,             // cooldowns: 0
    0x00, 0x00, 0x00, 0x00,             // active buffs: 0
    0x01, 0x00, 0x00, 0x00,             // behaviour 1
    0x02, 0x00, 0x00, 0x00,             // switch option 2
    0x03, 0x00, 0x00, 0x00,             // loot types 3
    0xF4, 0x01, 0x00, 0x00,             // loot value limit 500
    0x9A, 0x99, 0x99, 0x3E,             // health potion threshold 0.3
    0x02, 0x00, 0x00, 0x00,             // previous behaviour 2
    // ---- the campaign ----
    0x00, 0x00, 0x00, 0x00,             // entity artifact ids: 0
    0x00, 0x00, 0x00, 0x00,             // profile values: 0
    0x01, 0x00, 0x00, 0x00,             // story data: 1 name
    0x05, 0x00, 0x00, 0x00, 0x69, 0x00, 0x6E, 0x00, 0x74, 0x00, 0x72, 0x00, 0x6F, 0x00, 0x00, 0x00, // "intro"
    0x04, 0x00, 0x00, 0x00, 0x4C, 0x00, 0x61, 0x00, 0x69, 0x00, 0x72, 0x00, 0x00, 0x00, // lair map "Lair"
    0x00, 0x00, 0x00, 0x00,             // trophy slots: 0
    0x00, 0x00, 0x00, 0x00,             // ink monster items: 0
    0x00,                               // ink monster: working 0
    0x32, 0x00, 0x00, 0x00,             //   charge 50
    0x00, 0x00, 0x00, 0x00,             //   charge in use 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //   work time left 0, duration 0
    0x00, 0x00, 0x00, 0x00,             //   effect end time 0
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, // generators built: slots 0 and 8
    0x00, 0x00, 0x00, 0x00,             // quests: 0
    0x00, 0x00, 0x00, 0x00,             // quest markers: 0
    0x03, 0x00, 0x00, 0x00,             // completed quests: 3 ids
    0x11, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x22, 0x00, 0x00, 0x00, //   0x11 twice, 0x22
    0x00, 0x00, 0x00, 0x00,             // quest items: 0
    0x00, 0x00, 0x00, 0x00,             // scripts: 0
    0x00, 0x00, 0x00, 0x00,             // waypoints: 0
    0x00, 0x00, 0x00, 0x00,             // shown tutorials: 0
    0x00, 0x00, 0x00, 0x00,             // finished boss fights: 0
    0x00, 0x00, 0x00, 0x00,             // played banters: 0
    0x00, 0x00, 0x00, 0x00,             // visited maps: 0
    0xD1, 0x02, 0x00, 0x00,             // data version 721
    0x00,                               // cloud save: no
    0x04, 0x00, 0x00, 0x00, 0x4D, 0x00, 0x69, 0x00, 0x72, 0x00, 0x61, 0x00, 0x00, 0x00, // name "Mira"
    0x4D, 0x00, 0x00, 0x00,             // gold 77
    0x01, 0x00, 0x00, 0x00,             // extra inventory pages 1
    0x00, 0x00, 0x00, 0x00,             // hero inventory: 0
    0x00, 0x00, 0x00, 0x00,             // companion inventory: 0
    0x00, 0x00, 0x00, 0x00,             // storage: 0
    0x01, 0x00, 0x00, 0x00,             // skill use counts: 1
    0xCD, 0xAB, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, //   skill 0xABCD used 12 times
    0x07, 0x00, 0x00, 0x00, 0x56, 0x00, 0x69, 0x00, 0x6C, 0x00, 0x6C, 0x00, // current map: length 7, "Vill"
    0x61, 0x00, 0x67, 0x00, 0x65, 0x00, 0x00, 0x00, //   "age", terminator
    0x02, 0x00, 0x00, 0x00,             // difficulty 2
    0x00,                               // hardcore hero died: no
    0x00, 0x00, 0x00, 0x00,             // deed progress: 0
    0x00,                               // hardcore: no
    0x03, 0x00, 0x00, 0x00,             // perk points 3
    0x00, 0x00, 0x00, 0x00,             // deed rewards: 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // chat input: empty, terminator
    0x00, 0x00, 0x00, 0x00,             // chat log: 0
    0x04, 0x00, 0x00, 0x00,             // advance level 4
    0xFA, 0x00, 0x00, 0x00,             // glory 250
    0x80, 0xEE, 0x36, 0x00,             // play time 3,600,000 ms
    0x00,                               // return point: none
    0xEA, 0x07, 0x0C, 0x00, 0x0F, 0x00, // save time 2026-12-15
    0x07, 0x00, 0x1E, 0x00, 0x2A, 0x00, //   07:30:42
    0x00,                               // multiplayer backup: no
    0x03, 0x00, 0x00, 0x00,             // chapter 3
    0x00, 0x00, 0x00, 0x00,             // known traps: 0
    0x00, 0x00, 0x00, 0x00,             // lair trap cells: 0
    0x00, 0x00, 0x00, 0x00,             // lair traps by id: 0
    0x01, 0x00, 0x01,                   // automatic power-up, potion drinking, equipment change
    0x02, 0x00, 0x00, 0x00,             // look variant 2
    0x01, 0x00, 0x00, 0x00,             // look option 1
    0x07,                               // look value 7
};

// Item 2 and the key of item 3: one stored map under "VILLAGE", which the
// reader lower-cases.
const uint8_t kSaveMapCountAndKey[] = {
    0x01, 0x00, 0x00, 0x00,                                                 // map count 1
    0x07, 0x00, 0x00, 0x00,                                                 // key length 7
    0x56, 0x00, 0x49, 0x00, 0x4C, 0x00, 0x4C, 0x00, 0x41, 0x00, 0x47, 0x00, //   "VILLAG"
    0x45, 0x00, 0x00, 0x00,                                                 //   "E", terminator
};

// Items 4 to 8, only before version 662.
const uint8_t kSaveOldTail[] = {
    0x40, 0xE2, 0x01, 0x00,                                     // game time 123456 ms
    0x01,                                                       // return point present
    0x06, 0x00, 0x00, 0x00,                                     // map path length 6
    0x46, 0x00, 0x6F, 0x00, 0x72, 0x00, 0x65, 0x00, 0x73, 0x00, //   "Fores"
    0x74, 0x00, 0x00, 0x00,                                     //   "t", terminator
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40,             // position (1, 2)
    0xEA, 0x07, 0x0C, 0x00, 0x0F, 0x00,                         // 2026-12-15
    0x07, 0x00, 0x1E, 0x00, 0x2A, 0x00,                         // 07:30:42
};

void SaveBytesAppend(std::vector<uint8_t>& to, const uint8_t* bytes, size_t size)
{
    to.insert(to.end(), bytes, bytes + size);
}

// The bytes a record's writer stores at the version.
template <class Record> std::vector<uint8_t> SaveBytesRecord(Record& record, uint32_t version)
{
    C2Archive archive;
    archive.SetVersion(version);
    record.Serialize(archive);
    return ArchiveBytes(archive);
}

class SaveGameBytesTest : public ::testing::Test
{
protected:
    SaveGameBytesTest()
    {
        m_state.characterName = u"Mira";
        m_state.currentMap = u"Village";
        m_state.gold = 77;
        m_map.name = u"Village";
    }

    // Header, campaign state, the map count and key, the map description, the tail.
    std::vector<uint8_t> File(const uint8_t* header, size_t headerSize, uint32_t version,
                              const std::vector<uint8_t>& state, const uint8_t* tail, size_t tailSize)
    {
        std::vector<uint8_t> file;
        SaveBytesAppend(file, header, headerSize);
        SaveBytesAppend(file, state.data(), state.size());
        SaveBytesAppend(file, kSaveMapCountAndKey, std::size(kSaveMapCountAndKey));
        const std::vector<uint8_t> map = SaveBytesRecord(m_map, version);
        SaveBytesAppend(file, map.data(), map.size());
        SaveBytesAppend(file, tail, tailSize);
        return file;
    }

    // Writes the file and reads it as a local save.
    bool Read(const std::vector<uint8_t>& file, SSaveBody& body)
    {
        m_folder.WriteFile("Mira.sav", std::string(file.begin(), file.end()));
        C2Archive archive;
        if (!archive.OpenRead(m_folder.GamePath(u"Mira.sav"), false))
            return false;
        const bool accepted = ReadAcceptedSave(archive, false, body);
        EXPECT_EQ(archive.GetPosition(), archive.GetSize()) << "the body was not read to its end";
        return accepted;
    }

    TempFolder m_folder;
    C2GameStateData m_state;
    C2MapData m_map;
};
} // namespace

TEST_F(SaveGameBytesTest, CurrentVersionEndsAfterTheMaps)
{
    const std::vector<uint8_t> state(std::begin(kSaveState721), std::end(kSaveState721));
    SSaveBody body;
    ASSERT_TRUE(Read(File(kSaveHeader721, std::size(kSaveHeader721), 721, state, nullptr, 0), body));
    ASSERT_NE(body.state, nullptr);
    const C2GameStateData& loaded = *body.state;

    const C2CharacterData& hero = loaded.hero;
    EXPECT_EQ(hero.unitType, 101u);
    ASSERT_EQ(hero.skills.GetCount(), 1);
    EXPECT_EQ(hero.skills[0].skillId, 0xABCDu);
    EXPECT_EQ(hero.skills[0].level, 3);
    EXPECT_EQ(hero.experience, 1000);
    EXPECT_EQ(hero.level, 7);
    EXPECT_EQ(hero.position, D3DXVECTOR2(10.0f, 20.0f));
    EXPECT_EQ(hero.direction, D3DXVECTOR2(1.0f, 0.0f));
    EXPECT_FALSE(hero.weaponSet);
    EXPECT_EQ(hero.spentLuck, 4);
    EXPECT_EQ(hero.selectedActionSlot, 2);
    // No bar stored: both get "strike" and "shoot".
    EXPECT_EQ(hero.weaponSetBars[1].actions[0].id, HashName(u"strike"));
    EXPECT_EQ(hero.weaponSetBars[1].actions[3].id, HashName(u"shoot"));
    EXPECT_EQ(hero.healthPercent, 90);
    EXPECT_EQ(hero.manaPercent, 80);
    ASSERT_TRUE(hero.cooldowns.Contains(0xABCDu));
    EXPECT_EQ(hero.cooldowns.Get(0xABCDu).left, 250.0f);
    ASSERT_EQ(hero.activeBuffs.GetCount(), 1);
    EXPECT_EQ(hero.activeBuffs[0].skillId, 0xB0Fu);
    EXPECT_EQ(hero.activeBuffs[0].caster, 1);
    EXPECT_EQ(hero.activeBuffs[0].duration, 2000.0f);
    EXPECT_EQ(hero.activeBuffs[0].value, 9);

    const C2CompanionData& companion = loaded.companion;
    EXPECT_EQ(companion.unitType, 102u);
    EXPECT_EQ(companion.level, 4);
    EXPECT_EQ(companion.direction, D3DXVECTOR2(0.0f, 1.0f));
    EXPECT_EQ(companion.lootValueLimit, 500);
    EXPECT_EQ(companion.healthPotionThreshold, 0.3f);
    EXPECT_EQ(companion.previousBehaviour, 2);

    ASSERT_EQ(loaded.storyData.GetCount(), 1);
    EXPECT_EQ(loaded.storyData[0], C2String(u"intro"));
    EXPECT_EQ(loaded.lair.lairMapName, C2String(u"Lair"));
    EXPECT_EQ(loaded.lair.inkMonster.inkCharge, 50);
    EXPECT_TRUE(loaded.lair.generators.slots[0].built);
    EXPECT_FALSE(loaded.lair.generators.slots[1].built);
    EXPECT_TRUE(loaded.lair.generators.slots[8].built);
    ASSERT_EQ(loaded.completedQuests.GetCount(), 2); // no id twice
    EXPECT_EQ(loaded.completedQuests[1], 0x22u);
    EXPECT_EQ(loaded.dataVersion, 721);
    EXPECT_FALSE(loaded.cloudSave);
    EXPECT_EQ(loaded.characterName, C2String(u"Mira"));
    EXPECT_EQ(loaded.gold, 77);
    EXPECT_EQ(loaded.extraInventoryPages, 1);
    EXPECT_EQ(loaded.skillUseCounts.Get(0xABCDu), 12);
    EXPECT_EQ(loaded.currentMap, C2String(u"Village"));
    EXPECT_EQ(loaded.difficulty, 2);
    EXPECT_EQ(loaded.perkPoints, 3);
    EXPECT_EQ(loaded.advanceLevel, 4);
    EXPECT_EQ(loaded.glory, 250);
    EXPECT_EQ(loaded.playTime, 3600000);
    EXPECT_FALSE(loaded.returnPoint);
    EXPECT_EQ(loaded.saveTime.wYear, 2026);
    EXPECT_EQ(loaded.saveTime.wSecond, 42);
    EXPECT_EQ(loaded.chapter, 3);
    EXPECT_TRUE(loaded.autoPowerup);
    EXPECT_FALSE(loaded.autoPotionDrink);
    EXPECT_TRUE(loaded.autoEquipChange);
    EXPECT_EQ(loaded.lookVariant, 2);
    EXPECT_EQ(loaded.lookOption, 1);
    EXPECT_EQ(loaded.lookValue, 7);

    ASSERT_EQ(body.maps.GetCount(), 1);
    ASSERT_TRUE(body.maps.Contains(C2String(u"village")));
    EXPECT_EQ(body.maps.Get(C2String(u"village"))->name, C2String(u"Village"));
    EXPECT_FALSE(body.hasGameTime);
}

TEST_F(SaveGameBytesTest, BeforeVersion662TheTimesAndReturnPointFollowTheMaps)
{
    SSaveBody body;
    ASSERT_TRUE(Read(File(kSaveHeader661, std::size(kSaveHeader661), 661, SaveBytesRecord(m_state, 661), kSaveOldTail,
                          std::size(kSaveOldTail)),
                     body));
    ASSERT_NE(body.state, nullptr);
    EXPECT_EQ(body.state->gold, 77);
    ASSERT_TRUE(body.maps.Contains(C2String(u"village")));
    EXPECT_TRUE(body.hasGameTime);
    EXPECT_EQ(body.gameTimeMs, 123456);
    ASSERT_TRUE(body.state->returnPoint);
    EXPECT_EQ(body.state->returnPoint->mapName, C2String(u"Forest"));
    EXPECT_EQ(body.state->returnPoint->position.x, 1.0f);
    EXPECT_EQ(body.state->returnPoint->position.y, 2.0f);
    const auto& time = body.state->saveTime;
    EXPECT_EQ(time.wYear, 2026);
    EXPECT_EQ(time.wMonth, 12);
    EXPECT_EQ(time.wDay, 15);
    EXPECT_EQ(time.wHour, 7);
    EXPECT_EQ(time.wMinute, 30);
    EXPECT_EQ(time.wSecond, 42);
}
