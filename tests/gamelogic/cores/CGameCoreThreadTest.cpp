// The game core's start-up choice between the main menu and the quick-start game.
#include "gamelogic/cores/CGameCoreThread.h"

#include <gtest/gtest.h>

namespace
{
// Checks IsQuickStart, a static function called without a core, over pairs of command line and
// NO_MENU value.
TEST(GameCoreStart, QuickStartForAWholeNomenuPartOrTheTuningConstant)
{
    struct Case
    {
        const char* commandLine;
        int32_t noMenu;
        bool quickStart;
    };
    // Case and extra blanks do not matter, but the part must match whole: "nomenus" and "xnomenu"
    // fail. The constant counts only at 1, so 2 gives false.
    const Case cases[] = {
        {"nomenu", 0, true},
        {"NOMENU", 0, true},
        {"win nomenu", 0, true},
        {"win  NoMenu highres", 0, true},
        {"nomenus", 0, false},
        {"xnomenu", 0, false},
        {"", 0, false},
        {"", 1, true},
        {"win", 2, false},
    };
    for (const Case& c : cases)
    {
        C2String commandLine;
        commandLine.AssignNarrow(c.commandLine);
        EXPECT_EQ(CGameCoreThread::IsQuickStart(commandLine, c.noMenu), c.quickStart)
            << "\"" << c.commandLine << "\" with NO_MENU " << c.noMenu;
    }
}
} // namespace
