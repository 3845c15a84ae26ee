// Sequences of operations on the battle chat over random lines: system and
// peer lines (with forged, nested, unbalanced and the host's own colour
// tags, long and empty ones), typing with "/" commands, the completion keys,
// Enter, Escape, the loss of focus and the fade's clock.
// After each operation: the log holds at most its bound of lines, its text
// box's line feeds and colour runs lie within what it shows, and every colour
// a peer line shows is the one the host gives the speaker's name.
//
// Input: operations of two bytes {kind, argument}; texts are cut from the
// input that follows, one length byte and then that many pieces.
//
// The battle, its interface and the hero are made once per process: making
// them cost far more than an input's operations. Each input gets a new chat
// window and a new console (with no history file), and leaves the battle as
// it found it; a world an input changed anyway is made anew.
#include "app/core/MainWindowState.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/NamedColors.h"
#include "gamelogic/BattleChatMessage.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "platform/LocalTime.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/fuzz/FuzzUI.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/HostGamePath.h"
#include "tests/support/InputDigest.h"
#include "ui/C2UI.h"
#include "ui/C2UIText.h"
#include "ui/windows/battle/C2BattleChatWindow.h"
#include "ui/windows/menu/C2Console.h"
#include "units/hero/CHero.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
#define ChatLinesRequire(condition) ChatLinesRequireAt((condition), __LINE__)
void ChatLinesRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "chat_lines: the rule at line %d is broken\n", line);
    std::abort();
}

// Bounds of one run. Value profiling makes the fuzzer's own bookkeeping grow
// with every distinct comparison a run makes: a run stays short (still more
// line operations than the log keeps lines, so its bound is reached) and a
// long line wraps a few dozen times rather than hundreds.
constexpr size_t kChatLinesMaxInput = 1024;
constexpr size_t kChatLinesMaxOps = 300;
constexpr size_t kChatLinesLongLine = 1200;
constexpr int32_t kChatLinesNameColour = 29;
constexpr const char16_t* kChatLinesPieces[] = {u"[",  u"]",  u"[/",  u"ffff0000", u"/", u" ",  u"sav", u"help",
                                                u"c",  u"x",  u"%s",  u"\n",       u"[c", u"[/c]", u": ", u""};

struct SChatLinesInput
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at + 1 < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    C2String Text()
    {
        const uint8_t length = Byte() % 16;
        C2String text;
        for (uint8_t i = 0; i < length && at < size; ++i)
        {
            const uint8_t piece = Byte();
            if (piece >= 0xF0)
                text.AppendChar(static_cast<char16_t>(0x80 + piece));
            else
                text.Append(kChatLinesPieces[piece % std::size(kChatLinesPieces)]);
        }
        return text;
    }
};

C2String ChatLinesHostTag(const C2String& name)
{
    C2String named = name;
    named.AppendNarrow(": ");
    WrapInColorTag(named, kChatLinesNameColour);
    return named;
}

// Every coloured run of the line has the name's colour.
void ChatLinesCheckPeerLine(const C2String& shown)
{
    A2Array<STextColor> runs;
    ParseColourMarkup(shown, false, runs);
    for (int32_t i = 0; i < runs.GetCount(); ++i)
        ChatLinesRequire(runs[i].colour == GetNamedColor(kChatLinesNameColour));
}
// What the log shows stays whole as lines come and go: each break is a line
// feed of the display text and each colour run lies inside it.
void ChatLinesCheckLog(const C2UITextBox& log)
{
    const C2String& shown = log.GetDisplayText();
    int32_t last = -1;
    for (int32_t at : log.GetLineBreaks())
    {
        ChatLinesRequire(at > last && at < shown.GetLength() && shown.GetAt(at) == u'\n');
        last = at;
    }
    for (const STextColor& run : log.GetColourRuns())
        ChatLinesRequire(run.start >= 0 && run.start <= run.end && run.end <= shown.GetLength());
    ChatLinesRequire(log.GetFirstLine() >= 0 && log.GetFirstLine() <= log.GetLineCount());
}

// The process's battle: a local hero playing as user 1 and the battle core's
// interface manager, which holds no window between inputs.
class CChatLinesWorld
{
public:
    CChatLinesWorld()
    {
        // Enter keeps typed commands in the console's history file, here under the base folder.
        const std::filesystem::path base = std::filesystem::path(FuzzTempFolder()) / "chat" / "game";
        std::filesystem::create_directories(base);
        m_History = base / "Cfg" / "Console" / "LastConsoleCommands.cfg";
        GetBaseDirectory() = HostGamePath(base.string() + "/");
        C2Console::SetHistoryPath(HostGamePath(m_History.string()));
        // The console stamps its lines with the local time: one standing time
        // lets two runs of an input give the same log.
        platform::SetLocalTimeSource([] { return platform::LocalTime{}; });
        m_Clock.Restart();
        Make();
    }

    // A new chat window and console over the battle as it was made.
    C2BattleChatWindow* StartInput()
    {
        g_bGamepadEnabled = false;
        m_Clock.Restart();
        std::error_code ignored;
        std::filesystem::remove(m_History, ignored);
        C2Console::DestroyInstance();
        m_Chat = new C2BattleChatWindow(m_Fixture->UseUI(), 48);
        m_Fixture->Battle()->AddWindow(m_Chat);
        return m_Chat;
    }

    // The fade's clock: up to 25.5 s a step.
    void StepClock(uint8_t tenths) { m_Clock.Step(static_cast<int64_t>(tenths) * 100); }

    // The input's window and console go; the battle must be as it was made,
    // else it is made again.
    void EndInput()
    {
        CInputDigest digest;
        for (const C2String& line : m_Chat->GetLines(C2BattleChatWindow::kMaxLines))
            digest.Add(line.GetBuffer(), static_cast<size_t>(line.GetLength()) * sizeof(char16_t));
        const C2String typed = m_Chat->GetInputText();
        digest.Add(typed.GetBuffer(), static_cast<size_t>(typed.GetLength()) * sizeof(char16_t));
        for (const CBattleFixture::SSentBlock& block : m_Fixture->Sent())
            digest.Add(block.bytes.data(), block.bytes.size());
        ReportInputDigest(digest.Value());
        m_Fixture->Sent().clear();

        C2UI* ui = m_Fixture->UseUI();
        ui->RemoveHandler(m_Chat);
        delete m_Chat;
        m_Chat = nullptr;
        if (const char* left = FuzzUILeftovers(*ui))
        {
            std::fprintf(stderr, "chat_lines: the interface keeps %s of the deleted chat\n", left);
            std::abort();
        }
        C2Console::DestroyInstance();
        if (m_Fixture->Digest() != m_Digest || C2ConstArray::Revision() != m_Revision)
        {
            m_Fixture->TearDownWorld();
            m_Fixture->LayWorld();
            Populate();
        }
    }

private:
    void Make()
    {
        m_Fixture = std::make_unique<CBattleFixture>();
        Populate();
    }
    void Populate()
    {
        CHero* hero = m_Fixture->AddHero(m_Fixture->AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        m_Fixture->PlayAsLocalUser(hero);
        m_Fixture->UseUI();
        m_Fixture->Sent().clear();
        m_Digest = m_Fixture->Digest();
        m_Revision = C2ConstArray::Revision();
    }

    // The window clock starts at one time for every input.
    class CInputClock
    {
    public:
        void Restart()
        {
            m_Clock = std::make_unique<platform::SteppedClock>(5000000);
            platform::SetClockSource(m_Clock.get());
        }
        void Step(int64_t milliseconds) { m_Clock->AdvanceMilliseconds(milliseconds); }

    private:
        std::unique_ptr<platform::SteppedClock> m_Clock;
    };
    std::unique_ptr<CBattleFixture> m_Fixture;
    CInputClock m_Clock;
    C2BattleChatWindow* m_Chat = nullptr; // owned by the interface manager while an input runs
    std::filesystem::path m_History;
    uint64_t m_Digest = 0;
    uint64_t m_Revision = 0;
};

// Never freed: it stays reachable to the end of the process.
CChatLinesWorld& ChatLinesWorld()
{
    static CChatLinesWorld* const world = new CChatLinesWorld();
    return *world;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CChatLinesWorld& world = ChatLinesWorld();
    C2BattleChatWindow* chat = world.StartInput();

    // Bytes past the bound are not read.
    SChatLinesInput input{data, std::min(size, kChatLinesMaxInput)};
    for (size_t op = 0; op < kChatLinesMaxOps && input.More(); ++op)
    {
        const uint8_t kind = input.Byte();
        const uint8_t argument = input.Byte();
        switch (kind % 12)
        {
        case 0:
            AddBattleChatMessage(input.Text(), (argument & 1) != 0);
            break;
        case 1: {
            C2String line = (argument & 1) != 0 ? ChatLinesHostTag(input.Text()) : C2String();
            line += input.Text();
            AddBattleChatPeerLine(line);
            ChatLinesCheckPeerLine(chat->GetLines(1)[0]);
            break;
        }
        case 2: {
            std::u16string longLine;
            const C2String piece = input.Text();
            while (piece.GetLength() > 0 && longLine.size() < kChatLinesLongLine)
                longLine.append(piece.GetBuffer(), static_cast<size_t>(piece.GetLength()));
            AddBattleChatPeerLine(C2String::FromUnits(longLine.data(), static_cast<int32_t>(longLine.size())));
            ChatLinesCheckPeerLine(chat->GetLines(1)[0]);
            break;
        }
        case 3:
            chat->StartTyping((argument & 1) != 0 ? C2String(u"/") + input.Text() : input.Text());
            break;
        case 4: {
            const C2String typed = chat->GetInputText() + input.Text();
            chat->OnInputChanged(0, UIMSG_VALUE_CHANGED, 0.0f, typed.GetBuffer(), 0);
            break;
        }
        case 5: {
            static constexpr uint64_t kKeys[] = {8, 0x2E, 0x26, 0x28, 0x41};
            chat->OnInputKey(0, UIMSG_EDIT_KEY, 0.0f, nullptr, kKeys[argument % std::size(kKeys)]);
            break;
        }
        case 6: {
            const C2String typed = chat->GetInputText();
            chat->OnInputEnter(0, UIMSG_ENTER, 0.0f, typed.GetBuffer(), 0);
            break;
        }
        case 7:
            chat->OnEscape();
            break;
        case 8:
            chat->ChooseCompletion(static_cast<int32_t>(argument) - 128);
            break;
        case 9:
            chat->OnInputFocusLost(0, UIMSG_FOCUS_LOST, 0.0f, nullptr, 0);
            break;
        case 10:
            world.StepClock(argument);
            chat->UpdateFade();
            break;
        default:
            chat->UpdateFade();
            break;
        }
        // The count alone: copying every kept line after each operation cost more than the operations.
        const auto& log = *static_cast<C2UITextBox*>(chat->ElementAt(C2BattleChatWindow::kLog));
        ChatLinesRequire(log.GetLogLineCount() <= C2BattleChatWindow::kMaxLines);
        ChatLinesCheckLog(log);
    }
    world.EndInput();
    return 0;
}
