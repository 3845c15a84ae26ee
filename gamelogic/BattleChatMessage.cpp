/*
 * Finds the battle's chat window by its id and adds lines to it; without a window a line is
 * dropped silently. A line from a peer first goes through an escape that spares one leading colour
 * tag pair, and is then added like any other line, with the log woken.
 */
#include "gamelogic/BattleChatMessage.h"

#include "app/main/CMainCore.h"
#include "foundation/EscapeMarkup.h"
#include "foundation/NamedColors.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/options/C2Options.h"
#include "ui/C2Window.h"

namespace
{
constexpr uint32_t kChatWindowId = 48;
// The colour the host gives the speaker's name (its chat relay).
constexpr int32_t kChatNameColour = 29;
} // namespace

IBattleChatWindow* FindBattleChatWindow()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? dynamic_cast<IBattleChatWindow*>(battle->FindWindow(kChatWindowId)) : nullptr;
}

void AddBattleChatMessage(const C2String& text, bool wake)
{
    IBattleChatWindow* chat = FindBattleChatWindow();
    if (chat == nullptr)
        return;
    const C2Options* options = C2Options::GetInstance();
    chat->AddLine(text, wake || (options != nullptr && options->AllMessages));
}

C2String EscapePeerChatLine(const C2String& line)
{
    C2String colour;
    ColorToHexString(colour, kChatNameColour);
    const C2String open = C2String(u"[") + colour + u"]";
    const C2String close = C2String(u"[/") + colour + u"]";
    if (line.GetLength() > open.GetLength() && line.Left(open.GetLength()) == open)
    {
        // The search starts behind the opening tag. With X as the colour, "[X]Bob[/X]: [b]hi"
        // keeps both X tags, while "Bob" and ": [b]hi" are escaped separately.
        const int32_t end = line.Find(close, open.GetLength());
        if (end >= 0)
        {
            const C2String name = line.Mid(open.GetLength(), end - open.GetLength());
            const C2String rest = line.Mid(end + close.GetLength());
            return open + EscapeMarkup(name) + close + EscapeMarkup(rest);
        }
    }
    // No complete leading tag pair: the whole line is escaped, an unclosed opening tag included.
    return EscapeMarkup(line);
}

void AddBattleChatPeerLine(const C2String& line)
{
    AddBattleChatMessage(EscapePeerChatLine(line), true);
}
