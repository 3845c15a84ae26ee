// Save files whose frame is written byte by byte from the save-game layout
// (archive header, map count, map keys, and before version 662 the game time,
// return point and save time after the maps), read by the save reader with
// its acceptance rule. The campaign state and the map description inside are
// records of the game data with their own archive forms and their own tests;
// their bytes come from their writers here, everything around them is spelt
// out. One file per layout: version 721 (the body ends after the maps) and
// version 661 (the old tail follows them).
#include "foundation/C2Archive.h"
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
    std::vector<uint8_t> File(const uint8_t* header, size_t headerSize, uint32_t version, const uint8_t* tail,
                              size_t tailSize)
    {
        std::vector<uint8_t> file;
        SaveBytesAppend(file, header, headerSize);
        const std::vector<uint8_t> state = SaveBytesRecord(m_state, version);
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
    SSaveBody body;
    ASSERT_TRUE(Read(File(kSaveHeader721, std::size(kSaveHeader721), 721, nullptr, 0), body));
    ASSERT_NE(body.state, nullptr);
    EXPECT_EQ(body.state->characterName, C2String(u"Mira"));
    EXPECT_EQ(body.state->gold, 77);
    ASSERT_EQ(body.maps.GetCount(), 1);
    ASSERT_TRUE(body.maps.Contains(C2String(u"village")));
    EXPECT_EQ(body.maps.Get(C2String(u"village"))->name, C2String(u"Village"));
    EXPECT_FALSE(body.hasGameTime);
}

TEST_F(SaveGameBytesTest, BeforeVersion662TheTimesAndReturnPointFollowTheMaps)
{
    SSaveBody body;
    ASSERT_TRUE(Read(File(kSaveHeader661, std::size(kSaveHeader661), 661, kSaveOldTail, std::size(kSaveOldTail)),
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
