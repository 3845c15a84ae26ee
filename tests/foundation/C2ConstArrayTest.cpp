/*
 * Checks one static table of constants, read and written by id or by name, each entry with a
 * group, a type and a value. The tests begin with what registration fills in, then go through
 * setters, the revision counter, reads during writes on another thread, and saving and loading by
 * group. Since the table belongs to the process and not to a test object, a value, lock or text
 * set in one test can still be there in the next. Several tests therefore register entries again
 * before they end, which brings back the default and clears a lock.
 */
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>

namespace
{
// Holds no data of its own: SetUp works on the static table before each test, and the tests call
// C2ConstArray directly.
class C2ConstArrayTest : public ::testing::Test
{
protected:
    void SetUp() override { C2ConstArray::RegisterDebugSwitches(); }
};

// Walks every id and takes a non-empty name as the sign of a registered entry, then counts the
// entries under the number that key returns. The parameter is a plain function pointer, so only
// lambdas without captures can be passed.
std::map<int32_t, int> CountRegistered(int (*key)(int32_t))
{
    std::map<int32_t, int> counts;
    for (int32_t id = 0; id < C2ConstArray::kEntryCount; ++id)
        if (C2ConstArray::GetName(id).GetLength() > 0)
            ++counts[key(id)];
    return counts;
}
} // namespace

TEST_F(C2ConstArrayTest, RegistersEveryConstantWithItsGroupAndType)
{
    // A constant key puts every entry under 0, which turns the count by key into a total.
    auto all = CountRegistered([](int32_t) { return 0; });
    EXPECT_EQ(all[0], 466);

    auto byType = CountRegistered([](int32_t id) { return static_cast<int>(C2ConstArray::GetType(id)); });
    // The counts add up to the total above: 260 + 2 + 204 = 466. A new constant changes the total,
    // its type, its group, the id ranges below and the line count of the saved file.
    EXPECT_EQ(byType, (std::map<int32_t, int>{{E2CT_FLOAT, 260}, {E2CT_TEXT, 2}, {E2CT_INT, 204}}));

    auto byGroup = CountRegistered([](int32_t id) { return static_cast<int>(C2ConstArray::GetGroup(id)); });
    // Comparing whole maps also catches a group that should have no entries, which checks on
    // single groups would miss.
    EXPECT_EQ(byGroup,
              (std::map<int32_t, int>{
                  {2, 1}, {5, 6}, {7, 6}, {8, 279}, {9, 3}, {11, 3}, {12, 6}, {13, 21}, {14, 16}, {17, 6}, {18, 119}}));

    // Only ids 0-24 and 2802-3243 are filled, and every name finds its own id.
    for (int32_t id = 0; id < C2ConstArray::kEntryCount; ++id)
    {
        C2String name = C2ConstArray::GetName(id);
        // Id 3051 is a gap inside the second range. 25 ids from 0 to 24 and 442 from 2802 to 3243,
        // less that one, make 466.
        bool registered = id <= 24 || (id >= 2802 && id <= 3243 && id != 3051);
        EXPECT_EQ(name.GetLength() > 0, registered) << id;
        if (registered)
        {
            // Going from id to name and back must end at the same id, so two entries sharing a
            // name would fail here for at least one of them.
            EXPECT_EQ(C2ConstArray::IndexOf(name), id);
        }
    }
}

TEST_F(C2ConstArrayTest, DefaultsReadByTheirType)
{
    EXPECT_EQ(C2ConstArray::GetInt(ConstId::CONTROLLER_ENABLED), 0);
    EXPECT_EQ(C2ConstArray::GetInt(ConstId::IS_GC_BUILD), 0);
    EXPECT_EQ(C2ConstArray::GetInt(ConstId::DONT_PLAY_SAME_SOUNDS), 1);
    EXPECT_FLOAT_EQ(C2ConstArray::GetFloat(ConstId::HALCYRCAMERA_MIN_FOV), 60.0f);
    EXPECT_FLOAT_EQ(C2ConstArray::GetFloat(ConstId::SOLDIER_CASUAL_MULTIPLIER_HP), -0.7f);
    EXPECT_FLOAT_EQ(C2ConstArray::GetFloat(ConstId::SOLDIER_HARD_MULTIPLIER_HP), 0.0f);
    EXPECT_EQ(std::u16string(C2ConstArray::GetText(ConstId::CAMPAIGN_START_MAP)), u"terep");
    EXPECT_EQ(std::u16string(C2ConstArray::GetText(ConstId::SPAWNENEMY_DEFAULT_SOLDIER)), u"Bandita");
    EXPECT_EQ(C2ConstArray::GetInt(ConstId::SOLDIER_MAX_ATTACKERS_PER_COMPANION), 4);
    EXPECT_EQ(C2ConstArray::GetInt(ConstId::SOLDIER_MAX_ATTACKERS_PER_HERO), 3);

    // Never registered, and outside the table: zero and empty text.
    for (int32_t id : {100, 3051, -1, C2ConstArray::kEntryCount})
    {
        // The ids cover an unused slot, the gap, and the first number past either end of the
        // table. The text must be a real empty string, not null, because it is copied into a
        // std::u16string.
        EXPECT_EQ(C2ConstArray::GetInt(id), 0);
        EXPECT_EQ(C2ConstArray::GetFloat(id), 0.0f);
        EXPECT_EQ(std::u16string(C2ConstArray::GetText(id)), u"");
    }
}

TEST_F(C2ConstArrayTest, SettersByIdAndByName)
{
    C2ConstArray::SetFloat(ConstId::SIGHT_RANGE, 123.5f);
    EXPECT_EQ(C2ConstArray::GetFloat(ConstId::SIGHT_RANGE), 123.5f);
    C2ConstArray::SetIntByName(u"HERO_BASE_HP", 77);
    // Set by name and read by id, then read by name: both ways must reach the same entry.
    EXPECT_EQ(C2ConstArray::GetInt(ConstId::HERO_BASE_HP), 77);
    EXPECT_EQ(C2ConstArray::GetIntByName(u"HERO_BASE_HP"), 77);
    C2ConstArray::SetFloatByName(u"SIGHT_RANGE", 9.0f);
    EXPECT_EQ(C2ConstArray::GetFloatByName(u"SIGHT_RANGE"), 9.0f);
    C2ConstArray::SetTextByName(u"CAMPAIGN_START_MAP", u"falu");
    EXPECT_EQ(std::u16string(C2ConstArray::GetTextByName(u"CAMPAIGN_START_MAP")), u"falu");
    EXPECT_EQ(C2ConstArray::GetTypeByName(u"CAMPAIGN_START_MAP"), E2CT_TEXT);

    // Names are case-sensitive; unknown names read as zero and change nothing.
    EXPECT_EQ(C2ConstArray::IndexOf(u"hero_base_hp"), -1);
    EXPECT_FALSE(C2ConstArray::Exists(u"hero_base_hp"));
    EXPECT_TRUE(C2ConstArray::Exists(u"HERO_BASE_HP"));
    // Differs from the real name only in case. The read after it gives 0 and not 5, so the call
    // made no new entry, and the real one still holds 77.
    C2ConstArray::SetIntByName(u"hero_base_hp", 5);
    EXPECT_EQ(C2ConstArray::GetIntByName(u"hero_base_hp"), 0);
    EXPECT_EQ(C2ConstArray::GetInt(ConstId::HERO_BASE_HP), 77);

    // Registering again restores the default.
    C2ConstArray::RegisterInt(ConstId::HERO_BASE_HP, E2CG_UNIT, u"HERO_BASE_HP", 150);
    EXPECT_EQ(C2ConstArray::GetInt(ConstId::HERO_BASE_HP), 150);
}

TEST_F(C2ConstArrayTest, SetTextNeverWritesPastItsSlotAndOldPointersStayValid)
{
    // Keeps the pointer itself, not a copy of the text, to see what a later set does to memory
    // already handed out.
    const char16_t* before = C2ConstArray::GetText(ConstId::CAMPAIGN_START_MAP);
    std::u16string longText(500, u'x');
    C2ConstArray::SetText(ConstId::CAMPAIGN_START_MAP, longText.c_str());
    EXPECT_EQ(std::u16string(C2ConstArray::GetText(ConstId::CAMPAIGN_START_MAP)),
              std::u16string(C2ConstArray::kMaxTextLength, u'x'));
    // The old pointer still reads "terep", so setting a text must publish another buffer and not
    // write over the one readers may hold.
    EXPECT_EQ(std::u16string(before), u"terep");
}

// Texts are never freed, so a value set again (or registered again) must not
// take new memory each time.
TEST_F(C2ConstArrayTest, ATextSetAgainIsTheOneAlreadyPublished)
{
    const char16_t* registered = C2ConstArray::GetText(ConstId::CAMPAIGN_START_MAP);
    C2ConstArray::SetText(ConstId::CAMPAIGN_START_MAP, C2String(u"falu"));
    const char16_t* set = C2ConstArray::GetText(ConstId::CAMPAIGN_START_MAP);
    C2ConstArray::SetText(ConstId::CAMPAIGN_START_MAP, C2String(u"terep"));
    // Both sides are char16_t pointers, so this compares addresses and not letters: setting
    // "terep" again has to bring back the very buffer seen first.
    EXPECT_EQ(C2ConstArray::GetText(ConstId::CAMPAIGN_START_MAP), registered);
    C2ConstArray::SetText(ConstId::CAMPAIGN_START_MAP, C2String(u"falu"));
    EXPECT_EQ(C2ConstArray::GetText(ConstId::CAMPAIGN_START_MAP), set);
    EXPECT_EQ(std::u16string(set), u"falu");
}

// A holder that noted the revision trusts the table while it stands still:
// every kind of change moves it, reads and refused sets do not.
TEST_F(C2ConstArrayTest, EveryChangeMovesTheRevisionAndNothingElseDoes)
{
    TempFolder folder;
    folder.WriteFile("Lock.cfg", "HERO_BASE_HP=12\n");
    const C2String lockFile = folder.GamePath(u"Lock.cfg");
    struct SCase
    {
        const char* what;
        // A plain function pointer, so the lambdas cannot capture; the path of the lock file comes
        // in as the argument, and most cases ignore it.
        void (*run)(const C2String& file);
        bool moves;
    };
    // The order matters. "set a locked entry" needs the lock that "load and lock" puts on
    // HERO_BASE_HP just before it, and "clear" stands last because it takes the entries away.
    const SCase cases[] = {
        {"set float", [](const C2String&) { C2ConstArray::SetFloat(ConstId::SIGHT_RANGE, 1.5f); }, true},
        {"set int by name", [](const C2String&) { C2ConstArray::SetIntByName(u"HERO_BASE_HP", 3); }, true},
        {"set text", [](const C2String&) { C2ConstArray::SetText(ConstId::CAMPAIGN_START_MAP, C2String(u"x")); }, true},
        {"register", [](const C2String&) { C2ConstArray::RegisterInt(ConstId::HERO_BASE_HP, E2CG_UNIT, u"HERO_BASE_HP", 150); }, true},
        {"read", [](const C2String&) { (void)C2ConstArray::GetIntByName(u"HERO_BASE_HP"); }, false},
        {"set an unknown name", [](const C2String&) { C2ConstArray::SetIntByName(u"hero_base_hp", 5); }, false},
        {"set out of range", [](const C2String&) { C2ConstArray::SetInt(C2ConstArray::kEntryCount, 5); }, false},
        {"load and lock", [](const C2String& file) { C2ConstArray::LoadFromFile(file, false); }, true},
        {"set a locked entry", [](const C2String&) { C2ConstArray::SetInt(ConstId::HERO_BASE_HP, 5); }, false},
        {"clear", [](const C2String&) { C2ConstArray::Clear(); }, true},
    };
    for (const SCase& c : cases)
    {
        // Taken anew for each case, so an earlier change cannot count for a later one.
        const uint64_t before = C2ConstArray::Revision();
        c.run(lockFile);
        EXPECT_EQ(C2ConstArray::Revision() != before, c.moves) << c.what;
    }
    // The last case left the table cleared. These two calls fill it again, so tests that run later
    // in the same process find their entries.
    C2ConstArray::RegisterDebugSwitches();
    C2ConstArray::RegisterText(ConstId::CAMPAIGN_START_MAP, E2CG_OTHER, u"CAMPAIGN_START_MAP", u"terep");
}

// Uses no fixture: both functions compute their result from the arguments alone.
TEST(C2ConstArrayFiles, ParseHexAndGroupFileNames)
{
    // With the 0x prefix the digits must all be hexadecimal: 0x1F is 1 * 16 + 15 = 31, but 0x1G is
    // 0 and not 1. Without it the leading decimal part counts, so " -7z" gives -7. A decimal that
    // is too large stops at INT32_MAX, while 0xFFFFFFFF keeps its bits and reads as -1.
    struct Case
    {
        const char16_t* text;
        int32_t value;
    } cases[] = {{u"0x1F", 31},      {u"0X1f", 31}, {u"0x1G", 0}, {u"12", 12},
                 {u"0x", 0},         {u" -7z", -7}, {u"", 0},     {u"99999999999", INT32_MAX},
                 {u"0xFFFFFFFF", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(C2ConstArray::ParseHex(c.text), c.value)
            << std::string(c.text, c.text + std::u16string(c.text).size());

    // The group name goes in front of the extension; a base name without one, as below, gets it at
    // the end.
    EXPECT_EQ(C2ConstArray::MakeGroupFileName(u"Cfg\\ConstArray\\ConstArray.cfg", 8),
              u"Cfg\\ConstArray\\ConstArray_Unit.cfg");
    EXPECT_EQ(C2ConstArray::MakeGroupFileName(u"Consts", 17), u"Consts_MultiPlayer");
}

TEST_F(C2ConstArrayTest, ReadersOnOtherThreadsSeeWholeValues)
{
    // The two texts differ in every unit, so a read that mixed them would equal neither. Both are
    // short enough to come back uncut, which the comparison of whole texts needs.
    const std::u16string a(150, u'a'), b(150, u'b');
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i)
        {
            C2ConstArray::SetText(ConstId::SPAWNENEMY_DEFAULT_SOLDIER, ((i & 1) ? a : b).c_str());
            C2ConstArray::SetFloat(ConstId::SIGHT_RANGE, (i & 1) ? 1.0f : 2.0f);
        }
        // Set after the last write, so the reader's loop runs alongside the writes and ends with
        // them.
        stop = true;
    });
    bool whole = true;
    while (!stop)
    {
        std::u16string text = C2ConstArray::GetText(ConstId::SPAWNENEMY_DEFAULT_SOLDIER);
        // The third choice in each check is the value from before the writer's first set:
        // "Bandita" and 450.
        whole = whole && (text == a || text == b || text == u"Bandita");
        float f = C2ConstArray::GetFloat(ConstId::SIGHT_RANGE);
        whole = whole && (f == 1.0f || f == 2.0f || f == 450.0f);
    }
    // The thread has to be joined before it goes out of scope, or its destructor ends the program.
    // The flag whole needs no atomic, as only the reading thread touches it.
    writer.join();
    EXPECT_TRUE(whole);
}

TEST_F(C2ConstArrayTest, SaveAndLoadGroupFiles)
{
    TempFolder folder;
    const C2String all = folder.GamePath(u"All.cfg");
    ASSERT_TRUE(C2ConstArray::Save(all, E2CG_ALL));
    const std::string text = folder.ReadFile("All.cfg");
    // The line ends on both sides pin the whole line, so a longer name or extra digits would not
    // match. Floats are written with six decimals.
    EXPECT_NE(text.find("\nSTRATEGY_OPTIONS_FOG_OF_WAR_INTENSITY_MIN=0.300000\n"), std::string::npos);
    EXPECT_NE(text.find("\nCAMPAIGN_START_MAP=terep\n"), std::string::npos);
    EXPECT_NE(text.find("\nSOLDIER_NORMAL_MULTIPLIER_HP=-0.320000\n"), std::string::npos);
    // Name order: ACTOR_... before ALWAYS_... before ARTIFACT_...
    EXPECT_LT(text.find("ACTOR_SIZE_MULTIPLIER_FOR_HIGHLIT="), text.find("ALWAYS_KILL_WITH_PHYSICS="));
    EXPECT_LT(text.find("ALWAYS_KILL_WITH_PHYSICS="), text.find("ARTIFACT_ALCHEMY_CAPACITY_MAX="));
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    // 466 constants and the empty first line make 467.
    EXPECT_EQ(lines, 467u); // the leading empty line and one line per constant

    // A base name and its group files; loading without changes locks what it set.
    const C2String base = folder.GamePath(u"Const.cfg");
    ASSERT_TRUE(C2ConstArray::SaveAll(base));
    EXPECT_TRUE(folder.Exists("Const_Unit.cfg"));
    EXPECT_TRUE(folder.Exists("Const_Other.cfg"));
    // Replaces a saved group file with odd values: "  321xyz" reads as 321, "abc" as 0.0, and the
    // unknown name is passed over without stopping the load.
    folder.WriteFile("Const_Unit.cfg", "HERO_BASE_HP=  321xyz\nSIGHT_RANGE=abc\nNOT_A_CONSTANT=1\n");
    folder.WriteFile("Const_Other.cfg", "CAMPAIGN_START_MAP=" + std::string(300, 'm') + "\n");
    // Groups without constants give files with no pairs, which do not count as read.
    EXPECT_FALSE(C2ConstArray::LoadAll(base, false));
    // The false result above does not undo anything: values from the files that could be read are
    // in place.
    EXPECT_EQ(C2ConstArray::GetInt(ConstId::HERO_BASE_HP), 321);
    EXPECT_EQ(C2ConstArray::GetFloat(ConstId::SIGHT_RANGE), 0.0f);
    // The 300 letters in the file are cut to the 199 that a text entry keeps.
    EXPECT_EQ(std::u16string(C2ConstArray::GetText(ConstId::CAMPAIGN_START_MAP)).size(), 199u);
    EXPECT_TRUE(C2ConstArray::IsLocked(ConstId::HERO_BASE_HP));
    // A refused set gives no sign of it, so only reading the value back shows that the lock held.
    C2ConstArray::SetInt(ConstId::HERO_BASE_HP, 5);
    EXPECT_EQ(C2ConstArray::GetInt(ConstId::HERO_BASE_HP), 321);

    // Locked entries are left out of a save; registering again clears the lock.
    ASSERT_TRUE(C2ConstArray::Save(all, E2CG_UNIT));
    EXPECT_EQ(folder.ReadFile("All.cfg").find("HERO_BASE_HP="), std::string::npos);
    C2ConstArray::RegisterInt(ConstId::HERO_BASE_HP, E2CG_UNIT, u"HERO_BASE_HP", 150);
    EXPECT_FALSE(C2ConstArray::IsLocked(ConstId::HERO_BASE_HP));

    // Puts the default text back in place of the 199 letters, as the table outlives this test.
    C2ConstArray::RegisterText(ConstId::CAMPAIGN_START_MAP, E2CG_OTHER, u"CAMPAIGN_START_MAP", u"terep");
}
