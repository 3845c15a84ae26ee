// The commands of the console's table: help, the data checksum, a save under
// a name, the frame-rate display, two quest queries, and the repairs that put
// a damaged campaign back on its tracks.
#include "ui/windows/menu/C2Console.h"
#include "ui/windows/menu/ConsoleQuestFixes.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamedata/state/C2GameStateData.h"
#include "platform/TextNumbers.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "render/device/core/CRenderCore.h"

namespace consolecommands
{
using Args = A2Array<C2String>;
using Desc = C2Console::SCHDescriptor;

// Below the save folder, where no listing of characters looks.
constexpr const char16_t* kConsoleCopyFolder = u"backup\\console\\";

// Handlers in this file share one contract: with help set they only append their usage text and
// return true, leaving the game alone; otherwise the return value tells whether the command
// succeeded.
bool HelpCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Help\nUsage: help [commandname]\nUsed without a parameter it returns with a list of available "
                  u"commands.\nUsed with a commandname as parameter gives detailed information about that command";
        return true;
    }
    C2Console* console = C2Console::GetInstance();
    if (arguments.GetCount() > 0)
    {
        // The name is looked up first so that an unknown one gets a message and a failure here,
        // and ExecuteHelp is called only for a command in the list.
        bool known = false;
        for (const C2String& name : console->GetCommandNames())
            known = known || name.Equals(arguments[0]);
        if (!known)
        {
            output += u"There's no such command.";
            return false;
        }
        console->ExecuteHelp(arguments[0]);
        return true;
    }
    output += u"Here's a list of available console commands:";
    for (const C2String& name : console->GetCommandNames())
    {
        output += u"\n";
        output += name;
    }
    output += u"\nTo get more detailed info on a specific command, type: 'help command'";
    // HashName gives an unsigned 32-bit value; the cast makes %d print any hash of 0x80000000 or
    // more as a negative number.
    output += C2String::FromFormat(u"\n%d", static_cast<int32_t>(HashName(u"TreasureChest1")));
    return true;
}

bool ChecksumCommand(const Desc&, Args&, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: Checksum\nShows the current checksum of the game. It is used to make sure that the players "
                  u"use the same version in multiplayer.";
        return true;
    }
    CMainCore* core = CMainCore::FindInstance();
    // Without a running core the command still succeeds and reports 0. The cast keeps 32 bits, so
    // %X prints at most eight digits.
    const uint32_t checksum = core != nullptr ? static_cast<uint32_t>(core->GetDataChecksum()) : 0;
    output += C2String::FromFormat(u"Your checksum is %X.", checksum);
    return true;
}

bool SaveGameCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    static constexpr const char16_t* kUsage = u"Usage: SaveGame filename\nSaves your current game state into the "
                                              u"specified file. The file will be in the root directory of the game.";
    if (help)
    {
        output += kUsage;
        return true;
    }
    // The name comes from a typed line or the batch file: it may only name a
    // file of the character's save folder, and success is told only after a save.
    if (arguments.GetCount() != 1)
    {
        output += kUsage;
        return false;
    }
    const C2String& name = arguments[0];
    // The length is tested separately because an empty name would otherwise become a file called
    // just ".sav".
    if (name.GetLength() == 0 || !CCharacterProfile::IsSafeSaveName(name))
    {
        output += C2String::FromFormat(u"Invalid file name: %s", name);
        return false;
    }
    C2String file = name;
    // The ending is added only when it is missing: "hero" becomes "hero.sav", while "hero.sav"
    // stays as it is and does not turn into "hero.sav.sav".
    if (!(file.Right(4) == u".sav"))
        file += u".sav";
    // A copy of the running character, kept apart from the saves the menu
    // lists as characters (as the game's own root folder was): a listed copy
    // would be a second owner of what the character has put into the shared
    // stash since, and a bag and the stash would both hold it.
    const C2String path = CCharacterProfile::GetSaveFolder() + kConsoleCopyFolder + file;
    // The folder has to exist before the save is written into it. The result is not looked at
    // here; the outcome the player hears about is that of SaveGame below.
    CreateDirectoryPath(path, true);
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr || !profile->SaveGame(path))
    {
        output += C2String::FromFormat(u"Could not save %s", path);
        return false;
    }
    output += C2String::FromFormat(u"Game Saved to %s", path);
    return true;
}

bool FpsCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: ShowFPS [on|off]\nSwitches the display of the frame per second of the different cores "
                  u"on/off.";
        return true;
    }
    // Only the word "off" switches the display off. No argument, "on" or any other word switches
    // it on, so the command never fails.
    CRenderCore::SetShowFPS(arguments.GetCount() == 0 || !arguments[0].Equals(u"off"));
    return true;
}

// Lower-cases the typed id before hashing it, so "Ch2_Find_the_Lair" and "ch2_find_the_lair" reach
// the same quest. A missing profile or quest manager also gives null, which the callers report as
// a quest that does not exist.
CQuest* FindNamedQuest(const C2String& id)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr || profile->QuestManager == nullptr)
        return nullptr;
    return profile->QuestManager->FindQuest(HashName(id.ToLower().GetBuffer()));
}

bool QuestGetStageCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    static constexpr const char16_t* kUsage = u"Usage: QuestGetStage questid\nPrints the current stage of this quest.";
    // A request for help and a wrong number of arguments both print the usage; returning help
    // makes the first a success and the second a failure.
    if (help || arguments.GetCount() != 1)
    {
        output += kUsage;
        return help;
    }
    CQuest* quest = FindNamedQuest(arguments[0]);
    if (quest == nullptr)
    {
        output += u"This quest does not exist!";
        return false;
    }
    output += C2String::FromFormat(u"Current Stage: %d", quest->GetCurrentStage());
    return true;
}

bool QuestGetAllStagesCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    static constexpr const char16_t* kUsage =
        u"Usage: QuestGetAllStages questid\nPrints the possible stages of this quest.";
    if (help || arguments.GetCount() != 1)
    {
        output += kUsage;
        return help;
    }
    CQuest* quest = FindNamedQuest(arguments[0]);
    if (quest == nullptr)
    {
        output += u"This quest does not exist!";
        return false;
    }
    const A2Array<int32_t> stages = quest->GetStageIds();
    // Each id ends with its own line break. A quest without stages adds nothing to the output and
    // the command still succeeds.
    for (const int32_t stage : stages)
        output += C2String::FromFormat(u"%d\n", stage);
    return true;
}

bool FixLairCommand(const Desc&, Args&, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: FixLair\nCorrects the teleport target for some cases.";
        return true;
    }
    CCharacterProfile* profile = CMainCore::FindProfile();
    // Without a campaign there is no lair to correct; this counts as success and prints nothing.
    if (profile == nullptr || profile->QuestManager == nullptr)
        return true;
    // Stays empty when neither rule below applies, and SetLair is called with the empty name all
    // the same.
    C2String target;
    // Chapter 1 looks only at the story flag and does not fall through to the level rule. In any
    // other chapter the level decides: at advanceLevel 10 the target stays empty, at 11 it becomes
    // terep_lair.
    if (profile->QuestManager->GetChapter() == 1)
    {
        if (profile->HasStoryData(C2String(u"guard_falu")))
            target = u"terep_falu";
    }
    else if (profile->GetGameState() != nullptr && profile->GetGameState()->advanceLevel > 10)
    {
        target = u"terep_lair";
    }
    profile->SetLair(target);
    return true;
}

// A client in somebody else's game has no local server and is refused, as is a host with two or
// more users. A server that has no user yet still counts as single player.
bool IsSinglePlayerHost()
{
    CClientGameControl* control = CMainCore::FindGameControl();
    CServerGameControl* server = control != nullptr ? control->GetLocalServer() : nullptr;
    return server != nullptr && server->GetUsers().GetCount() <= 1;
}

bool FixQuestCommand(const Desc& command, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: FixQuest fix_id\nFixes some issues with the quests. You can get the fix_ids from the forum!";
        return true;
    }
    if (arguments.GetCount() == 0)
    {
        // Calls itself with help set to append the usage text, then drops that call's true, since
        // a missing number is a failed command.
        FixQuestCommand(command, arguments, output, true);
        return false;
    }
    if (!IsSinglePlayerHost())
    {
        output += u"Error! You can only use this command in a single player game!";
        return false;
    }
    // ParseLong is given a valid pointer in every case: a string without a buffer is read as empty
    // text.
    const int32_t fix = platform::ParseLong(arguments[0].GetBuffer() != nullptr ? arguments[0].GetBuffer() : u"");
    CCharacterProfile* profile = CMainCore::FindProfile();
    // The range has to match the cases of RunQuestFix; a repair added there stays out of reach
    // until the upper limit is raised here. The null test also covers the dereference of profile
    // below.
    if (fix < 1 || fix > 9 || profile == nullptr)
    {
        output += u"Unknown fix number!";
        return false;
    }
    return RunQuestFix(fix, *profile, output);
}
} // namespace consolecommands

// Ties the handlers above to the names a player types. They share one signature, so a new command
// needs a handler of that shape and a line here.
void C2Console::RegisterCommands()
{
    using namespace consolecommands;
    RegisterCommand(C2String(u"Help"), &HelpCommand, 0);
    RegisterCommand(C2String(u"Checksum"), &ChecksumCommand, 0);
    RegisterCommand(C2String(u"SaveGame"), &SaveGameCommand, 0);
    RegisterCommand(C2String(u"FPS"), &FpsCommand, 0);
    RegisterCommand(C2String(u"QuestGetStage"), &QuestGetStageCommand, 0);
    RegisterCommand(C2String(u"QuestGetAllStages"), &QuestGetAllStagesCommand, 0);
    RegisterCommand(C2String(u"FixLair"), &FixLairCommand, 0);
    RegisterCommand(C2String(u"FixQuest"), &FixQuestCommand, 0);
}
