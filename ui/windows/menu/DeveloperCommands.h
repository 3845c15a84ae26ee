#pragma once
// The developer commands: cheats and tools of the same shape as the console's
// own commands, kept in one table that the console never enters. A developer
// (or a test) enters them with C2Console::RegisterCommand; until then typing
// one of their words answers "Unknown command!".
#include "ui/windows/menu/C2Console.h"

#include <cstdint>
#include <span>

class CCharacterProfile;

namespace developercommands
{
using Args = A2Array<C2String>;
using Desc = C2Console::SCHDescriptor;

struct SDeveloperCommand
{
    const char16_t* word;
    C2Console::CommandHandler handler;
};

// Every developer command, in the order to enter them: the console takes the
// first entered word that begins a line, so a word that begins another one
// ("SetCamera", "SetCameraType") comes after it.
std::span<const SDeveloperCommand> GetDeveloperCommands();

// ---- rules shared by the commands ----
// A decimal integer as the C runtime reads it: leading blanks, a sign, digits;
// 0 without digits; beyond 32 bits saturated.
int32_t ReadInt(const C2String& text);
// A decimal fraction with an optional exponent; 0 without a number.
float ReadFloat(const C2String& text);
// The profile with its game state for a command that changes the character,
// else null with the refusal in the output (replacing it).
CCharacterProfile* CheckedProfile(C2String& output);
// The command's usage appended to the output (the command run with the help
// flag), and false.
bool UsageAndFalse(const Desc& command, Args& arguments, C2String& output);
// A name typed for a file (a batch, a map, a report, a save) names a file of
// the command's own folder only: a safe game path without separators. Else the
// output says "Invalid file name: %s".
bool CheckFileName(const C2String& name, C2String& output);
// Batch files run from batch files: deeper than this, Run refuses.
inline constexpr int32_t kMaxRunDepth = 8;
// The most lines one typed Run submits in all, the batches it runs included:
// the depth alone lets a batch that runs itself six times per level submit
// millions of lines, each saving the console history.
inline constexpr int32_t kMaxRunLines = 256;
// The most items one AddArtifact or AddRandomArtifact makes.
inline constexpr int32_t kMaxMadeItems = 1000;
// The most numbers one TestRandomGenerator draws.
inline constexpr int32_t kMaxDraws = 10000000;

// ---- character and items ----
// The commands that add one typed amount to the profile or to a hero differ
// only in their texts, the arguments they take, the checks' order and the
// operation: one handler serves them all from a row per command.
enum class EAmountCommand : uint8_t
{
    AddXP,
    AddAbilityPoints,
    AddSkillPoints,
    AddGold,
    AddReputation,
    AddPerkPoints,
    AddRage,
};
bool AmountCommand(EAmountCommand kind, Args& arguments, C2String& output, bool help);
template <EAmountCommand kKind>
bool AmountCommandOf(const Desc&, Args& arguments, C2String& output, bool help)
{
    return AmountCommand(kKind, arguments, output, help);
}
bool LearnPerkCommand(const Desc&, Args&, C2String&, bool);
bool AddHitpointsCommand(const Desc&, Args&, C2String&, bool);
bool ResetAbilityPointsCommand(const Desc&, Args&, C2String&, bool);
bool ResetSkillPointsCommand(const Desc&, Args&, C2String&, bool);
bool AddTrophyDisplayCommand(const Desc&, Args&, C2String&, bool);
bool ResetKnownTrapsCommand(const Desc&, Args&, C2String&, bool);
bool AddArtifactCommand(const Desc&, Args&, C2String&, bool);
bool AddRandomArtifactCommand(const Desc&, Args&, C2String&, bool);
bool AddStoryDataCommand(const Desc&, Args&, C2String&, bool);
bool RemoveStoryDataCommand(const Desc&, Args&, C2String&, bool);
bool ChangeDifficultyCommand(const Desc&, Args&, C2String&, bool);
bool SwitchAICommand(const Desc&, Args&, C2String&, bool);
bool CheatMagicCommand(const Desc&, Args&, C2String&, bool);
bool NoclipCommand(const Desc&, Args&, C2String&, bool);
bool SetCustomColorCommand(const Desc&, Args&, C2String&, bool);
bool ListModifiersCommand(const Desc&, Args&, C2String&, bool);
bool SwapPlayersCommand(const Desc&, Args&, C2String&, bool);

// ---- display, camera and physics ----
bool GetCameraTypeCommand(const Desc&, Args&, C2String&, bool);
bool SetCameraTypeCommand(const Desc&, Args&, C2String&, bool);
bool SetCameraCommand(const Desc&, Args&, C2String&, bool);
bool DebugModeCommand(const Desc&, Args&, C2String&, bool);
bool MultiDebugModeCommand(const Desc&, Args&, C2String&, bool);
bool SoldierNumbersCommand(const Desc&, Args&, C2String&, bool);
bool CritterNumbersCommand(const Desc&, Args&, C2String&, bool);
bool BInfoCommand(const Desc&, Args&, C2String&, bool);
bool RenderGraphsOnCommand(const Desc&, Args&, C2String&, bool);
bool HighlightedInfoOnCommand(const Desc&, Args&, C2String&, bool);
bool SetTimeMultiplierCommand(const Desc&, Args&, C2String&, bool);
bool SetFixFrameTimeCommand(const Desc&, Args&, C2String&, bool);
bool ShootModeCommand(const Desc&, Args&, C2String&, bool);
bool PhysicsDebugCommand(const Desc&, Args&, C2String&, bool);
bool AddDebugCircleCommand(const Desc&, Args&, C2String&, bool);
bool SetDebugCircleRadiusCommand(const Desc&, Args&, C2String&, bool);
bool SaveHeightMapCommand(const Desc&, Args&, C2String&, bool);
bool BeepCommand(const Desc&, Args&, C2String&, bool);
bool ConstCommand(const Desc&, Args&, C2String&, bool);
bool CreateHashCodeCommand(const Desc&, Args&, C2String&, bool);
bool SetMultiplayerLogCommand(const Desc&, Args&, C2String&, bool);
bool PlaceholderCommand1(const Desc&, Args&, C2String&, bool);
bool PlaceholderCommand2(const Desc&, Args&, C2String&, bool);
bool PlaceholderCommand3(const Desc&, Args&, C2String&, bool);
bool PlaceholderCommand4(const Desc&, Args&, C2String&, bool);
bool PlaceholderCommand5(const Desc&, Args&, C2String&, bool);
// The packed ARGB of a colour word of AddDebugCircle (white for any other word).
uint32_t DebugCircleColour(const C2String& word);

// ---- maps and saves ----
bool LoadGameCommand(const Desc&, Args&, C2String&, bool);
bool SetLairMapCommand(const Desc&, Args&, C2String&, bool);
bool CHChangeMapCommand(const Desc&, Args&, C2String&, bool);
bool TeleportToUserCommand(const Desc&, Args&, C2String&, bool);
bool ExportCharacterCommand(const Desc&, Args&, C2String&, bool);
bool ReloadMapCommand(const Desc&, Args&, C2String&, bool);

// ---- second group ----
bool QuestSetStageCommand(const Desc&, Args&, C2String&, bool);
bool SetPVPTeamCommand(const Desc&, Args&, C2String&, bool);
bool LearnSkillCommand(const Desc&, Args&, C2String&, bool);
bool ChangeLanguageCommand(const Desc&, Args&, C2String&, bool);
bool KillSoldierCommand(const Desc&, Args&, C2String&, bool);
bool ListStoryDatasCommand(const Desc&, Args&, C2String&, bool);
bool RunCommand(const Desc&, Args&, C2String&, bool);
bool TestRandomGeneratorCommand(const Desc&, Args&, C2String&, bool);
bool ListSoldierInfoCommand(const Desc&, Args&, C2String&, bool);
bool CheckLootChancesCommand(const Desc&, Args&, C2String&, bool);
bool RespawnMonstersCommand(const Desc&, Args&, C2String&, bool);
bool KillVisibleEnemiesCommand(const Desc&, Args&, C2String&, bool);
} // namespace developercommands
