#pragma once
// Lines for the battle chat (window 48), shown when the chat is switched on.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

#include <cstdint>

// What the game asks of the chat window, which stands above it.
class IBattleChatWindow
{
public:
    virtual void AddLine(const C2String& text, bool wake) = 0;
    // The last count lines of the log, oldest first.
    virtual A2Array<C2String> GetLines(int32_t count) = 0;
    virtual C2String GetInputText() = 0;

protected:
    ~IBattleChatWindow() = default;
};

// The battle's chat window; null outside a battle or before its windows are made.
IBattleChatWindow* FindBattleChatWindow();

// wake: the log shows again (also for every line while the player's option
// "AllMessages" is on).
void AddBattleChatMessage(const C2String& text, bool wake);
// A chat line a peer sent through the host: only the host's leading name tag
// keeps its colour, any other markup is shown as text.
void AddBattleChatPeerLine(const C2String& line);
// The peer line as the log gets it.
C2String EscapePeerChatLine(const C2String& line);
