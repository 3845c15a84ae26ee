// The developer commands' table and the rules they share.
#include "ui/windows/menu/DeveloperCommands.h"

#include "app/main/CMainCore.h"
#include "foundation/PathUtils.h"
#include "gamedata/state/C2GameStateData.h"
#include "platform/TextNumbers.h"
#include "profile/character/CCharacterProfile.h"

namespace developercommands
{
namespace
{
// Nothing enters this table into the console: only a developer's own code or a test does.
constexpr SDeveloperCommand kDeveloperCommands[] = {
    {u"AddXP", &AmountCommandOf<EAmountCommand::AddXP>},
    {u"AddAbilityPoints", &AmountCommandOf<EAmountCommand::AddAbilityPoints>},
    {u"AddSkillPoints", &AmountCommandOf<EAmountCommand::AddSkillPoints>},
    {u"AddGold", &AmountCommandOf<EAmountCommand::AddGold>},
    {u"AddReputation", &AmountCommandOf<EAmountCommand::AddReputation>},
    {u"AddPerkPoints", &AmountCommandOf<EAmountCommand::AddPerkPoints>},
    {u"LearnPerk", &LearnPerkCommand},
    {u"AddHitpoints", &AddHitpointsCommand},
    {u"AddRage", &AmountCommandOf<EAmountCommand::AddRage>},
    {u"ResetAbilityPoints", &ResetAbilityPointsCommand},
    {u"ResetSkillPoints", &ResetSkillPointsCommand},
    {u"AddTrophyDisplay", &AddTrophyDisplayCommand},
    {u"ResetKnownTraps", &ResetKnownTrapsCommand},
    {u"AddArtifact", &AddArtifactCommand},
    {u"AddRandomArtifact", &AddRandomArtifactCommand},
    {u"AddStoryData", &AddStoryDataCommand},
    {u"RemoveStoryData", &RemoveStoryDataCommand},
    {u"ChangeDifficulty", &ChangeDifficultyCommand},
    {u"00", &SwitchAICommand},
    {u"CheatMagic", &CheatMagicCommand},
    {u"Noclip", &NoclipCommand},
    {u"SetCustomColor", &SetCustomColorCommand},
    {u"ListModifiers", &ListModifiersCommand},
    {u"SwapPlayers", &SwapPlayersCommand},

    {u"GetCameraType", &GetCameraTypeCommand},
    {u"SetCameraType", &SetCameraTypeCommand},
    {u"SetCamera", &SetCameraCommand},
    {u"DebugMode", &DebugModeCommand},
    {u"MultiDebugMode", &MultiDebugModeCommand},
    {u"SoldierNumbers", &SoldierNumbersCommand},
    {u"CritterNumbers", &CritterNumbersCommand},
    {u"BInfo", &BInfoCommand},
    {u"RenderGraphsOn", &RenderGraphsOnCommand},
    {u"HighlightedInfoOn", &HighlightedInfoOnCommand},
    {u"SetTimeMultiplier", &SetTimeMultiplierCommand},
    {u"SetFixFrameTime", &SetFixFrameTimeCommand},
    {u"ShootMode", &ShootModeCommand},
    {u"PhysicsDebug", &PhysicsDebugCommand},
    {u"AddDebugCircle", &AddDebugCircleCommand},
    {u"SetDebugCircleRadius", &SetDebugCircleRadiusCommand},
    {u"SaveHeightMap", &SaveHeightMapCommand},
    {u"Beep", &BeepCommand},
    {u"Const", &ConstCommand},
    {u"CreateHashCode", &CreateHashCodeCommand},
    {u"SetMultiplayerLog", &SetMultiplayerLogCommand},
    {u"PlaceholderCommand1", &PlaceholderCommand1},
    {u"PlaceholderCommand2", &PlaceholderCommand2},
    {u"PlaceholderCommand3", &PlaceholderCommand3},
    {u"PlaceholderCommand4", &PlaceholderCommand4},
    {u"PlaceholderCommand5", &PlaceholderCommand5},

    {u"LoadGame", &LoadGameCommand},
    {u"SetLairMap", &SetLairMapCommand},
    {u"CHChangeMap", &CHChangeMapCommand},
    {u"TeleportToUser", &TeleportToUserCommand},
    {u"ExportCharacter", &ExportCharacterCommand},
    {u"ReloadMap", &ReloadMapCommand},

    {u"QuestSetStage", &QuestSetStageCommand},
    {u"SetPVPTeam", &SetPVPTeamCommand},
    {u"LearnSkill", &LearnSkillCommand},
    {u"ChangeLanguage", &ChangeLanguageCommand},
    {u"KillSoldier", &KillSoldierCommand},
    {u"ListStoryDatas", &ListStoryDatasCommand},
    {u"Run", &RunCommand},
    {u"TestRandomGenerator", &TestRandomGeneratorCommand},
    {u"ListSoldierInfo", &ListSoldierInfoCommand},
    {u"CheckLootChances", &CheckLootChancesCommand},
    {u"RespawnMonsters", &RespawnMonstersCommand},
    {u"KillVisibleEnemies", &KillVisibleEnemiesCommand},
};
} // namespace

// The span looks straight into the constant table, which lives as long as the program, so callers
// may keep it. Its length follows the table, and a new entry needs no change here.
std::span<const SDeveloperCommand> GetDeveloperCommands()
{
    return kDeveloperCommands;
}

// Uses the same platform parser as the console's FixQuest, so typed whole numbers are read alike
// in both places.
int32_t ReadInt(const C2String& text)
{
    return platform::ParseLong(UnitsOf(text));
}

// The counterpart of ReadInt for arguments that may carry a fraction.
float ReadFloat(const C2String& text)
{
    return platform::ParseFloat(UnitsOf(text));
}

// Gives back either a profile whose game state exists and is not a cloud save, or null with the
// reason in output. A caller that gets a profile can use GetGameState without testing it again.
// The reason replaces whatever output held before.
CCharacterProfile* CheckedProfile(C2String& output)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr || profile->GetGameState() == nullptr)
    {
        output = u"No CharacterProfile or CharacterSave!";
        return nullptr;
    }
    // This test reads the game state, so it has to stay behind the null check above.
    if (profile->GetGameState()->cloudSave)
    {
        output = u"Command not available for Steam Cloud Characters!";
        return nullptr;
    }
    return profile;
}

// Lets a handler answer wrong arguments with one return statement: its own usage text goes to
// output and the result is false. The text comes from calling the command's handler again with
// help set, so a handler must deal with help before it looks at its arguments, or the two would
// call each other without end.
bool UsageAndFalse(const Desc& command, Args& arguments, C2String& output)
{
    // The handler's own result is dropped, because showing the usage here means that the command
    // was not carried out. A command without a handler just yields false and no text.
    if (command.handler != nullptr)
        command.handler(command, arguments, output, true);
    return false;
}

// Applies the name rule that SaveGame also uses. An accepted name leaves output untouched; a
// refused one replaces its content with the message, so call this before writing any report.
bool CheckFileName(const C2String& name, C2String& output)
{
    if (CCharacterProfile::IsSafeSaveName(name))
        return true;
    output = C2String::FromFormat(u"Invalid file name: %s", name);
    return false;
}
} // namespace developercommands
