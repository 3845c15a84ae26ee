// Starting a game: the new character and its first save, the quick start, a
// start from a save (the local server, the start map, the copy kept before a
// multiplayer start) and the map's checkpoints.
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/protocol/ProfileMessageRecords.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "platform/FileSystem.h"
#include "platform/LocalTime.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"

namespace
{
constexpr const char16_t* kQuickStartName = u"Zad Kelmoth";
// The hosted game's defaults when a start creates the local server.
constexpr int32_t kDefaultGamePort = 27015;
constexpr int32_t kDefaultFurtherPlayers = 3;

// The process's game control; null before the main core has made it (and in
// tests that run the profile alone).
CClientGameControl* StartGameControl()
{
    if (!CMainCore::HasInstance())
        return nullptr;
    return CMainCore::GetInstance(false)->GetGameControl();
}

// DEFAULT_DIFFICULTY_LEVEL as the quick start reads it: a value that names no
// other difficulty is normal.
EDifficultyLevel QuickStartDifficulty(int32_t level)
{
    switch (level)
    {
    case DIFFICULTY_CASUAL:
    case DIFFICULTY_HARD:
    case DIFFICULTY_HEROIC:
        return static_cast<EDifficultyLevel>(level);
    default:
        return DIFFICULTY_NORMAL;
    }
}

void ApplyServerDefaults(SServerSettings& settings, const C2String& characterName)
{
    settings.m_GamePort = kDefaultGamePort;
    settings.m_MaxPlayers = kDefaultFurtherPlayers;
    settings.m_GameName.Format(u"%s's game", characterName);
    settings.m_Password = 0;
    settings.m_Public = true;
    settings.m_LevelLimitLow = -1;
    settings.m_LevelLimitHigh = -1;
}

// A start map whose file can be read and that has a place to enter it. The
// name also becomes the current map and the quest folder.
bool IsUsableStartMap(const C2String& startMap)
{
    if (!IsSafeGamePath(startMap))
        return false;
    C2MapData description;
    if (!description.LoadFromCfg(GetBaseDirectory() + u"Cfg\\Map\\" + startMap + u".cfg"))
        return false;
    return description.dummy.GetCount() > 0;
}

// The save as it was before a multiplayer game changes it; a failed copy is
// not reported.
void CopyBeforeMultiplayerStart(const C2String& saveName)
{
    const C2String folder = CCharacterProfile::GetSaveFolder();
    const C2String source = folder + saveName + u".sav";
    if (!CCharacterProfile::IsSaveFile(source))
        return;
    const C2String target = folder + u"backup\\multi\\" + saveName + u".sav";
    CreateDirectoryPath(target, true);
    platform::CopyFileAtomic(ViewOf(source), ViewOf(target));
}
} // namespace

bool CCharacterProfile::CreateNewCharacter(const C2String& name, EDifficultyLevel difficulty, bool hardcore,
                                           bool cloud)
{
    // The name becomes the name of the character's save file.
    if (!IsSafeSaveName(name))
        return false;
    ResetItems();
    ClearMapStates();

    auto* state = new C2GameStateData();
    state->dataVersion = static_cast<int32_t>(C2Archive::CurrentVersion);
    state->characterName = name;
    state->hardcore = hardcore;
    state->cloudSave = cloud;
    FillDefaultHeroData(state->hero);
    FillDefaultCompanionData(state->companion);
    state->currentMap = C2ConstArray::GetText(ConstId::CAMPAIGN_START_MAP);
    state->difficulty = difficulty;
    // A casual game plays the hero's routine for the player.
    const bool casual = difficulty == DIFFICULTY_CASUAL;
    state->autoPowerup = casual;
    state->autoPotionDrink = casual;
    state->autoEquipChange = casual;
    state->saveTime = platform::GetLocalSystemTime();
    SetGameState(state);

    HasQuestFolder = false;
    QuestFolderReset = false;
    QuestFolder.Clear();
    LoadedFromCloud = cloud;

    // The first save is the only one before a level has applied the state.
    SavingAllowed = true;
    const bool saved = SaveCurrentGame(C2String(), true);
    SavingAllowed = false;
    return saved;
}

void CCharacterProfile::CreateQuickStartCharacter()
{
    // The menu's profile rule, without its list: the save lands in the
    // profile's folder on every start, not only on the first.
    C2Options::GetInstance()->ApplyStartProfileRule(false);
    HasQuestFolder = false;
    QuestFolder.Clear();
    QuestFolderReset = false;
    const EDifficultyLevel difficulty =
        QuickStartDifficulty(C2ConstArray::GetInt(ConstId::DEFAULT_DIFFICULTY_LEVEL));
    if (!CreateNewCharacter(kQuickStartName, difficulty, false, false))
        return;
    if (!StartGame(kQuickStartName, C2String(), false, false))
        return;
    // The map change that the start asked for runs at once.
    if (CClientGameControl* control = StartGameControl())
        control->UpdateMapChange(0.0f);
}

bool CCharacterProfile::StartGame(const C2String& saveName, const C2String& startMap, bool fullPath,
                                  bool openSession)
{
    InventoryRepairPending = true;
    // Without the named save in the profile there is nothing to start.
    if (!LoadGame(saveName, fullPath) || GameState == nullptr)
        return false;

    CClientGameControl* control = StartGameControl();
    if (control != nullptr && control->GetLocalServer() == nullptr)
        ApplyServerDefaults(control->CreateServerControl()->GetSettings(), GameState->characterName);

    // The live items come back from the campaign state when the level applies it.
    HeroInventory.Clear(false);
    CompanionInventory.Clear(false);
    StorageInventory.Clear(false);
    TrophySlots.Clear();
    InkMonsterItems.Clear();
    SavingAllowed = false;

    if (startMap.GetLength() > 0)
    {
        if (!IsUsableStartMap(startMap))
            return false;
        CurrentMapPath = startMap;
    }
    else
    {
        CurrentMapPath = GameState->currentMap;
    }
    SetQuestFolder(startMap, false);

    if (GameState->multiplayerBackup && !GameState->cloudSave && !fullPath)
        CopyBeforeMultiplayerStart(saveName);

    if (control != nullptr)
    {
        control->ConnectToLocalServer();
        if (openSession && control->GetLocalServer() != nullptr)
            control->GetLocalServer()->SetNetworkGameOpen(true);
    }
    return true;
}

void CCharacterProfile::ActivateCheckpoint(int32_t index, bool fromNetwork)
{
    C2MapData* map = GetMapDescription(CurrentMapPath, true);
    if (map == nullptr)
        return;
    if (index >= 0 && index < map->checkpoint.GetCount())
    {
        map->checkpoint[index].reached = true;
        if (!fromNetwork)
        {
            if (CClientGameControl* control = StartGameControl())
            {
                SGCM_ActivateCheckpoint message;
                message.m_Index = index;
                const CGameMessageRecord<SGCM_ActivateCheckpoint::kSize> block = message.ToRecord();
                control->SendGameMessage(1, block.Data(), block.Size(), true, 0);
            }
        }
    }
    // Also for an index the map does not have: reaching the place is progress.
    AutoSave(0.0f, false);
}
