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
#include "app/core/MainWindowState.h"
#include "foundation/NamedColors.h"
#include "gamelogic/BattleChatMessage.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIText.h"
#include "ui/windows/battle/C2BattleChatWindow.h"
#include "units/hero/CHero.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

constexpr size_t kChatLinesMaxOps = 400;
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_bGamepadEnabled = false;
    CBattleForInput inputBattle;
    CBattleFixture& fixture = inputBattle.Battle();
    CHero* hero = fixture.AddHero(fixture.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    fixture.PlayAsLocalUser(hero);
    C2UI* ui = fixture.UseUI();
    auto* chat = new C2BattleChatWindow(ui, 48);
    fixture.Battle()->AddWindow(chat);

    SChatLinesInput input{data, size};
    for (size_t op = 0; op < kChatLinesMaxOps && input.More(); ++op)
    {
        const uint8_t kind = input.Byte();
        const uint8_t argument = input.Byte();
        switch (kind % 11)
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
            C2String long_line;
            const C2String piece = input.Text();
            for (int32_t i = 0; i < 10000 && piece.GetLength() > 0 && long_line.GetLength() < 10000; ++i)
                long_line += piece;
            AddBattleChatPeerLine(long_line);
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
        default:
            chat->UpdateFade();
            break;
        }
        ChatLinesRequire(chat->GetLines(100000).GetCount() <= C2BattleChatWindow::kMaxLines);
        ChatLinesCheckLog(*static_cast<C2UITextBox*>(chat->ElementAt(C2BattleChatWindow::kLog)));
    }
    return 0;
}
