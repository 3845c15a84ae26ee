// Spoken sentences: how long a line lasts, one line per speaker, who speaks
// for a name, and the realm master's START_SENTENCE block.
#include "quests/CSentenceManager.h"

#include "foundation/BaseDirectory.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/FileSystem.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A null buffer gives an empty std::string, so an unset C2String and an empty one compare equal
// here, and a failed expectation prints readable UTF-8.
std::string SentenceNarrow(const C2String& text)
{
    return text.GetBuffer() != nullptr ? platform::Utf16ToUtf8(text.GetBuffer()) : std::string();
}

// GoogleTest builds a new fixture, and with it a new battle, for each test, so a sentence left
// running by one test is not seen by the next.
class SentenceTest : public ::testing::Test
{
protected:
    CSentenceManager& Sentences() { return *m_battle.Battle()->GetSentences(); }
    CBattleFixture m_battle;
};

// 25 UTF-16 units: the key is its own text while no text table is loaded.
const C2String kKey25(u"sentence.key.of.25.units!");

// The duration decides how a sentence ends: -1 is replaced by a time worked out from the text, 800
// is taken as it is, and 0 leaves the sentence running until it is stopped by its id.
TEST_F(SentenceTest, LastsByTextOrGivenDurationAndZeroWaitsForStop)
{
    const C2String& key = kKey25;
    // The first case rests on this length: 25 units at 100 ms each give its 2500 ms.
    ASSERT_EQ(key.GetLength(), 25);
    struct Case
    {
        float duration;
        float lastsMs; // still running just before, gone at this total
    };
    const Case cases[] = {
        {-1.0f, 2500.0f}, // no voice: 100 ms per character
        {800.0f, 800.0f},
    };
    for (const Case& c : cases)
    {
        const uint32_t id = Sentences().StartSentence(SIDHolder(), key, C2String(), c.duration);
        ASSERT_NE(Sentences().FindSentence(id), nullptr);
        EXPECT_EQ(Sentences().FindSentence(id)->sound, 0u);
        float elapsed = 0.0f;
        // The loop stops one step short of the end: for 2500 it leaves elapsed at 2400, for 800 at
        // 700. Such whole numbers are exact in float, so rounding cannot shift the last
        // millisecond.
        while (elapsed + 100.0f < c.lastsMs)
        {
            Sentences().Update(100.0f);
            elapsed += 100.0f;
        }
        // Moves to 1 ms before the end, 2400 + 99 = 2499, where the sentence must still be found;
        // the single millisecond after that must remove it.
        Sentences().Update(c.lastsMs - elapsed - 1.0f);
        EXPECT_NE(Sentences().FindSentence(id), nullptr) << "duration " << c.duration;
        Sentences().Update(1.0f);
        EXPECT_EQ(Sentences().FindSentence(id), nullptr) << "duration " << c.duration;
    }

    const uint32_t waiting = Sentences().StartSentence(SIDHolder(), key, C2String(), 0.0f);
    // 50 seconds pass, far more than the 2500 ms the same text lasts with a duration of -1.
    for (int32_t i = 0; i < 50; ++i)
        Sentences().Update(1000.0f);
    ASSERT_NE(Sentences().FindSentence(waiting), nullptr);
    Sentences().StopSentence(waiting);
    EXPECT_EQ(Sentences().FindSentence(waiting), nullptr);
    Sentences().StopSentence(waiting); // no longer running: nothing
    EXPECT_EQ(Sentences().FindSentence(12345u), nullptr);
}

// A new sentence replaces the running one of the same speaker. Ids grow across speakers, so the id
// of a replaced sentence finds nothing instead of its successor.
TEST_F(SentenceTest, OneSentencePerSpeakerAndIdsGrow)
{
    CPlayer* player = m_battle.AddPlayer();
    CSoldier* unit = m_battle.AddMelee(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    const SIDHolder speaker(static_cast<const SIDHolder*>(unit));
    const uint32_t first = Sentences().StartSentence(speaker, kKey25, C2String(), -1.0f);
    // This sentence has the empty speaker and starts between the two of the unit. It must survive
    // the second one, which shows that replacement goes by speaker.
    const uint32_t other = Sentences().StartSentence(SIDHolder(), kKey25, C2String(), -1.0f);
    const uint32_t second = Sentences().StartSentence(speaker, kKey25, C2String(), -1.0f);
    EXPECT_GT(first, 0u);
    EXPECT_GT(second, other);
    EXPECT_EQ(Sentences().FindSentence(first), nullptr);
    EXPECT_NE(Sentences().FindSentence(other), nullptr);
    ASSERT_NE(Sentences().FindSentence(second), nullptr);
    EXPECT_TRUE(Sentences().FindSentence(second)->speaker == speaker);
    Sentences().ClearAll();
    EXPECT_TRUE(Sentences().GetRunning().IsEmpty());
}

// Names match without regard to case. A name that fits nobody still starts the sentence, but with
// the empty speaker.
TEST_F(SentenceTest, SpeakerNames)
{
    CPlayer* player = m_battle.AddPlayer();
    CHero* hero = m_battle.AddHero(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    CSoldier* guard = m_battle.AddMelee(player, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
    guard->SetName(C2String(u"Gate Guard"));
    struct Case
    {
        const char16_t* name;
        CSoldier* speaker; // null: the empty speaker
    };
    const Case cases[] = {
        {u"ZK", hero},
        {u"zk", hero},
        {u"gate guard", guard},
        {u"GATE GUARD", guard},
        {u"Viraveze", nullptr}, // the hero has no companion
        {u"nobody", nullptr},
    };
    for (const Case& c : cases)
    {
        const uint32_t id =
            Sentences().StartSentenceBySpeakerName(hero->id, C2String(c.name), kKey25, C2String(), -1.0f);
        const CSentenceManager::SSentence* sentence = Sentences().FindSentence(id);
        ASSERT_NE(sentence, nullptr) << platform::Utf16ToUtf8(c.name);
        // A null speaker in the table must become a default-built holder, so the null pointer is
        // kept away from the constructor that takes a pointer.
        const SIDHolder expected =
            c.speaker != nullptr ? SIDHolder(static_cast<const SIDHolder*>(c.speaker)) : SIDHolder();
        EXPECT_TRUE(sentence->speaker == expected) << platform::Utf16ToUtf8(c.name);
        Sentences().ClearAll();
    }
}

TEST_F(SentenceTest, VoicePathsStayBelowTheBaseDirectory)
{
    const C2String base = GetBaseDirectory();
    struct Case
    {
        C2String file;
        C2String expected; // empty: no voice
    };
    // Slashes become backslashes and runs of them shrink to one. A full path is accepted if it
    // lies below the base. The row with base and "..\\x.wav" starts with the base and still leads
    // out of it, so comparing the prefix alone would not be enough.
    const Case cases[] = {
        {C2String(u"Sounds/Languages//ENG\\\\x.wav"), base + C2String(u"Sounds\\Languages\\ENG\\x.wav")},
        {base + C2String(u"Sounds\\a.wav"), base + C2String(u"Sounds\\a.wav")},
        {C2String(u"..\\..\\x.wav"), C2String()},
        {C2String(u"C:\\x.wav"), C2String()},
        {C2String(u"/etc/x.wav"), C2String()},
        {base + C2String(u"..\\x.wav"), C2String()},
        {C2String(), C2String()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SentenceNarrow(CSentenceManager::MakeVoicePath(c.file)),
                  SentenceNarrow(c.expected))
            << SentenceNarrow(c.file);
}

// START_SENTENCE as the realm master writes it: uint16 id, int32 unit id,
// int32 id kind, then the text key and the voice file, each an int32 length
// and the UTF-16 units with a terminating zero unit.
std::vector<uint8_t> StartSentenceBlock(uint32_t unitId, const std::u16string& key, const std::u16string& voice)
{
    std::vector<uint8_t> bytes = {0x91, 0x02}; // 657
    // Writes the lowest byte first, so 3 becomes 03 00 00 00, whatever the byte order of the
    // machine running the test.
    auto int32 = [&bytes](uint32_t value)
    {
        for (int32_t shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
    };
    // The length leaves out the terminating unit: "Hi" is written as 02 00 00 00, 48 00 69 00, 00
    // 00, which makes 10 bytes.
    auto text = [&](const std::u16string& units)
    {
        int32(static_cast<uint32_t>(units.size()));
        for (char16_t unit : units)
        {
            bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
            bytes.push_back(static_cast<uint8_t>(unit >> 8));
        }
        bytes.push_back(0);
        bytes.push_back(0);
    };
    int32(unitId);
    int32(3); // soldier
    text(key);
    text(voice);
    return bytes;
}

TEST_F(SentenceTest, StartSentenceBlockOnlyFromTheRealmMaster)
{
    CPlayer* player = m_battle.AddPlayer();
    CSoldier* unit = m_battle.AddMelee(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    m_battle.BecomeRealmMaster({1, 2, 5});
    CClientGameControl* control = m_battle.Control();
    // From here on a block counts as the master's only when it arrives with sender 5.
    control->SetRealmMasterId(5);
    std::vector<uint8_t> block = StartSentenceBlock(unit->id, u"Hi", u"..\\..\\x.wav");
    // The two sums are length field plus units: "Hi" takes 2 * 2 + 2 = 6 bytes and the 11 units of
    // the voice file take 11 * 2 + 2 = 24, 48 bytes in all.
    ASSERT_EQ(block.size(), 2u + 4u + 4u + (4u + 6u) + (4u + 24u));
    EXPECT_EQ(block[6], 3);
    // Offset 10 follows the id (2), the unit id (4) and its kind (4), so it holds the key's
    // length; the first unit of the key starts at 14.
    EXPECT_EQ(block[10], 2);
    EXPECT_EQ(block[14], u'H');

    // Read before the refused blocks, so finding the accepted sentence under this id also shows
    // that they used up no id.
    const uint32_t next = Sentences().GetNextId();
    control->OnMessage(2, block.data(), static_cast<uint32_t>(block.size())); // a peer, not the master
    EXPECT_TRUE(Sentences().GetRunning().IsEmpty());
    // Only the last byte of the voice file's terminating unit is missing, and the whole block must
    // still be refused.
    control->OnMessage(5, block.data(), static_cast<uint32_t>(block.size() - 1)); // cut short
    EXPECT_TRUE(Sentences().GetRunning().IsEmpty());

    control->OnMessage(5, block.data(), static_cast<uint32_t>(block.size()));
    const CSentenceManager::SSentence* sentence = Sentences().FindSentence(next);
    ASSERT_NE(sentence, nullptr);
    EXPECT_TRUE(sentence->speaker == SIDHolder(static_cast<const SIDHolder*>(unit)));
    EXPECT_EQ(SentenceNarrow(sentence->text), "Hi");
    // The voice file leads out of the game: no voice, 100 ms per character.
    EXPECT_EQ(sentence->sound, 0u);
    // 2 units at 100 ms each; the value is exact because no Update has run since the block
    // arrived.
    EXPECT_EQ(sentence->remaining, 200.0f);
}
} // namespace
