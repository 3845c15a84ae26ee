// Command keys: which key messages fire which entries, release entries,
// swallowed pad releases and rebinding from inside a callback.
#include "app/main/CMainCore.h"
#include "platform/VirtualKeys.h"
#include "profile/options/C2Options.h"
#include "tests/support/UIHarness.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using Call = std::pair<int32_t, uint64_t>;

// Holds a fixed set of entries whose callbacks append to calls, so a test sees which entries
// fired, in what order and with which message.
class CommandKeys : public testing::Test
{
protected:
    CommandKeys()
    {
        // Entries already present would fire beside the ones below and blur the results.
        m_harness.UI().ClearCommandKeys();
        Insert(256, 'I');
        Insert(256, platform::VK_F4, true);
        Insert(256, 'W', false, false, false, true);
        Insert(257, 'W', false, false, false, true);
        Insert(256, 'Q', false, false, false, false, true);
        Insert(256, 'E');
        // The second, identical entry is kept as well: one press of E must record two calls.
        Insert(256, 'E');
    }

    uint32_t Insert(int32_t message, uint64_t key, bool alt = false, bool shift = false, bool ctrl = false,
                    bool repeat = false, bool anyModifiers = false)
    {
        SCommandKey entry;
        entry.message = message;
        entry.keyCode = key;
        entry.alt = alt;
        entry.shift = shift;
        entry.ctrl = ctrl;
        entry.repeat = repeat;
        entry.anyModifiers = anyModifiers;
        // Records the message handed to the callback, which can differ from the one put in: the
        // Alt+F4 case sends 260 and records 256.
        entry.callback = [this](int32_t m, uint64_t k, int64_t, bool, bool, bool) { calls.emplace_back(m, k); };
        return m_harness.UI().InsertCommandKey(entry);
    }

    bool Input(int32_t message, uint64_t key, int64_t lParam, bool alt = false, bool shift = false, bool ctrl = false)
    {
        // HandleInput takes alt, ctrl, shift, while this helper takes alt, shift, ctrl; keep the
        // swap when changing either list.
        return m_harness.UI().HandleInput(message, key, lParam, &alt, &ctrl, &shift);
    }

    UIHarness m_harness;
    std::vector<Call> calls;
};
} // namespace

TEST_F(CommandKeys, MatchMessageKeyModifiersAndRepeat)
{
    struct Case
    {
        const char* name;
        int32_t message;
        uint64_t key;
        int64_t lParam;
        bool alt, shift, ctrl;
        std::vector<Call> recorded;
    };
    // Bit 30 of lParam says the key was already down. It is set in 0x40000000 for an auto-repeat
    // and also in 0xC0000000 for a release, so an entry needs repeat set to see either.
    const Case cases[] = {
        {"press", 256, 'I', 0, false, false, false, {{256, 'I'}}},
        {"auto-repeat", 256, 'I', 0x40000000, false, false, false, {}},
        {"shift held", 256, 'I', 0, false, true, false, {}},
        {"system key with alt", 260, platform::VK_F4, 0, true, false, false, {{256, platform::VK_F4}}},
        {"repeat entry", 256, 'W', 0x40000000, false, false, false, {{256, 'W'}}},
        {"release entry", 257, 'W', 0xC0000000, false, false, false, {{257, 'W'}}},
        {"any modifiers", 256, 'Q', 0, false, true, true, {{256, 'Q'}}},
        {"two entries", 256, 'E', 0, false, false, false, {{256, 'E'}, {256, 'E'}}},
    };
    for (const Case& c : cases)
    {
        calls.clear();
        const bool used = Input(c.message, c.key, c.lParam, c.alt, c.shift, c.ctrl);
        EXPECT_EQ(calls, c.recorded) << c.name;
        // The return value must agree with the record: true when an entry fired, false when the
        // key stays free for others.
        EXPECT_EQ(used, !c.recorded.empty()) << c.name;
    }
}

TEST_F(CommandKeys, AModalWindowKeepsKeysFromThem)
{
    auto* window = new CTestWindow(&m_harness.UI(), 300);
    window->Show(true);
    ASSERT_TRUE(m_harness.UI().IsModalActive());
    EXPECT_FALSE(Input(256, 'I', 0));
    EXPECT_TRUE(calls.empty());
}

TEST_F(CommandKeys, AReleaseBindingMakesARepeatingReleaseEntry)
{
    C2UI& ui = m_harness.UI();
    ui.ClearCommandKeys();
    SCmdKeyReg key;
    key.keyCode = 'R';
    SCmdKeyRegType value;
    value.fireOnRelease = true;
    // The message is left at its default, which the expected list shows to be 256. One binding
    // becomes two entries: the press, and the release under the next message number.
    ui.AddCommandKey(key, value);
    key.message = 266;
    key.keyCode = 17;
    ui.AddCommandKey(key, value);
    std::vector<std::pair<int32_t, bool>> entries;
    for (const auto& [id, entry] : ui.GetCommandKeys())
        entries.emplace_back(entry.message, entry.repeat);
    // The release entries have repeat set because a release arrives with the already-down bit;
    // without it they would not match.
    const std::vector<std::pair<int32_t, bool>> expected{{256, false}, {257, true}, {266, false}, {267, true}};
    EXPECT_EQ(entries, expected);
}

TEST_F(CommandKeys, AStandInPadKeySwallowsItsRelease)
{
    C2Options* options = C2Options::GetInstance();
    SCmdKeyReg pad;
    pad.message = 266;
    pad.keyCode = 24;
    options->KeyBindings.Set(pad, SCmdKeyRegType{});
    // Firing pad key 24 leaves a note to swallow the release of key 18. The binding is erased
    // next, so the note alone makes the first release count as used; that uses it up, and the
    // second release goes through.
    OnCommandKey(266, 24, 0, false, false, false);
    options->KeyBindings.Erase(pad);
    EXPECT_TRUE(Input(267, 18, 0xC0000000));
    EXPECT_FALSE(Input(267, 18, 0xC0000000));
    // Swallowing twice keeps one: a later real release goes through.
    m_harness.UI().SwallowKeyRelease(18);
    m_harness.UI().SwallowKeyRelease(18);
    EXPECT_TRUE(m_harness.UI().UnswallowKeyRelease(18));
    EXPECT_FALSE(m_harness.UI().UnswallowKeyRelease(18));
}

TEST_F(CommandKeys, ACallbackMayRebindKeysWhileTheyFire)
{
    C2UI& ui = m_harness.UI();
    ui.ClearCommandKeys();
    uint32_t second = 0;
    int fired = 0;
    SCommandKey entry;
    entry.keyCode = 'K';
    // Both entries share this callback. The first to run removes the other before its turn and
    // inserts a new one under the same key, so the list changes while HandleInput is working
    // through it.
    entry.callback = [&](int32_t, uint64_t, int64_t, bool, bool, bool) {
        ++fired;
        ui.RemoveCommandKey(second);
        ui.InsertCommandKey(SCommandKey{256, 'K', false, false, false, false, nullptr, false});
    };
    ui.InsertCommandKey(entry);
    // The callback captured second by reference, so it sees the id stored here.
    second = ui.InsertCommandKey(entry);
    EXPECT_TRUE(Input(256, 'K', 0));
    // A count of 2 would mean that the removed entry still ran.
    EXPECT_EQ(fired, 1);
}

TEST_F(CommandKeys, StashedKeysFireNothingUntilRestored)
{
    m_harness.UI().StashCommandKeys();
    EXPECT_FALSE(Input(256, 'I', 0));
    m_harness.UI().RestoreCommandKeys();
    EXPECT_TRUE(Input(256, 'I', 0));
    // One call only: the press made while the keys were stashed is not replayed.
    EXPECT_EQ(calls, (std::vector<Call>{{256, 'I'}}));
}
