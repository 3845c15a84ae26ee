// Save games: where a character's file lives, reading it, the ordinary save
// with its two backups, the scenario save that keeps a file's own campaign,
// the console's save, the export, the automatic save with its countdown, the
// profile's frame, and the two directions between the campaign state and the
// running level. Every write reports whether the file was written; a failed
// write leaves the old file as it was. A save of the running character writes
// the shared stash and deed files with its own file, and only then: what a
// bag and the stash hold is stored at one moment or not at all.
#include "ai/CBossfightManager.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "foundation/CLogger.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/BattleChatMessage.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "net/CSteamHolder.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuestManager.h"
#include "profile/character/SaveBody.h"
#include "profile/options/C2Options.h"
#include "items/CArtifact.h"
#include "items/CLairTrapGrid.h"
#include "items/CTrapPropertiesMap.h"
#include "platform/LocalTime.h"
#include "profile/CBadassManager.h"
#include "quests/CSimplifiedConversationManager.h"
#include "quests/CTutorialManager.h"
#include "scripts/framework/CScriptingModule.h"
#include "skills/CActiveSpellsManager.h"
#include "units/companion/CCompanion.h"
#include "units/registry/CEntityManager.h"
#include "gamedata/units/CUnitProperties.h"

#include <memory>

namespace
{
constexpr uint32_t kAutoSaveSpacingMs = 30000;
constexpr float kMapEntryAutoSaveDelayMs = 500.0f;
constexpr int32_t kSavedChatLines = 20;
constexpr int32_t kEventSaveAllowed = 46;
constexpr const char16_t* kSaveFileExtension = u".sav";
constexpr const char16_t* kSaveCloudPrefix = u"Steam:\\";
constexpr const char16_t* kSaveBackupFolder = u"backup\\";
// The second backup's name: "_2" before the extension.
constexpr const char16_t* kSecondBackupSuffix = u"_2";
constexpr int32_t kSaveLogChannel = 2;
constexpr int32_t kSaveLogWarning = 1;
constexpr int32_t kSaveLogInfo = 3;

void LogSaveResult(int32_t level, const char16_t* format, const C2String& path)
{
    if (CMainCore* core = CMainCore::FindInstance())
        if (CLogger* logger = core->GetLogger())
            logger->Log(kSaveLogChannel, level, C2String(format), path);
}

CGLBattleCore* SaveBattleCore()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetBattleCore() : nullptr;
}

// The local user's record, or null when there is no game control or no such user.
SUser* SaveFindLocalUser()
{
    CMainCore* core = CMainCore::FindInstance();
    CClientGameControl* control = core != nullptr ? core->GetGameControl() : nullptr;
    return control != nullptr ? control->FindUser(control->GetOwnUserId()) : nullptr;
}

// A save of the running game waits while the local user is between maps.
bool LocalUserAllowsSaving()
{
    const SUser* user = SaveFindLocalUser();
    return user == nullptr || user->m_UserState == SUser::kStatePlaying;
}

// Any receiver of the event may veto saving now (a conversation, the point-reset windows).
bool SavingIsAllowedNow()
{
    bool allowed = true;
    CEventHandler::RaiseEvent(static_cast<E2Event>(kEventSaveAllowed), 0, &allowed);
    return allowed;
}

bool AutoSaveIsOn() { return C2ConstArray::GetInt(ConstId::AUTOSAVE_ON) != 0; }

// Opens a save for loading: from the cloud for a "Steam:\" name, else from
// disk; a bare name must be a safe file name of the save folder.
bool OpenSaveArchive(const C2String& saveName, bool fullPath, C2Archive& archive, bool& fromCloud)
{
    C2String name = saveName;
    fromCloud = CMainCore::StripSteamPrefix(name);
    if (!fullPath)
    {
        if (!CCharacterProfile::IsSafeSaveName(name))
            return false;
        name += kSaveFileExtension;
    }
    if (fromCloud)
        return CSteamHolder::GetInstance()->LoadUserFile(name, archive);
    return archive.OpenRead(fullPath ? name : CCharacterProfile::GetSaveFolder() + name, true);
}

// The save before this one becomes the last backup, the last one the
// second-to-last. A failed step is not reported: the save itself goes on.
void RotateBackups(const C2String& savePath, const C2String& characterName)
{
    const C2String last = CCharacterProfile::GetSaveFolder() + kSaveBackupFolder + characterName + kSaveFileExtension;
    C2String secondLast = last;
    secondLast.Insert(secondLast.GetLength() - 4, kSecondBackupSuffix);
    CreateDirectoryPath(last, true);
    platform::DeleteFile(ViewOf(secondLast));
    platform::RenameFile(ViewOf(last), ViewOf(secondLast));
    platform::CopyFileAtomic(ViewOf(savePath), ViewOf(last));
}
// Writes the profile to a local file, uncompressed with an archive header.
bool WriteProfileFile(CCharacterProfile& profile, const C2String& path)
{
    C2Archive archive;
    archive.RewindForStore();
    archive.SetFileName(path);
    profile.Serialize(archive);
    return archive.SaveToFile(path, false, true);
}

void LogWriteResult(bool written, const C2String& path)
{
    LogSaveResult(written ? kSaveLogInfo : kSaveLogWarning,
                  written ? u"Saved \"%s\"" : u"The save \"%s\" was not written", path);
}

// A save that was tried and not written (a full disk, a folder that refuses
// it) is told to the player, who would otherwise play on believing it kept.
void TellPlayerSaveNotWritten()
{
    const char16_t* text = GetText(u"battle.GUI.SaveFailed", true);
    AddBattleChatMessage(C2String(text != nullptr ? text : u"The game could not be saved."), true);
}
} // namespace

C2String CCharacterProfile::GetSaveFolder() { return C2Options::GetInstance()->GetSaveGameFolder(true); }

bool CCharacterProfile::IsSafeSaveName(const C2String& name)
{
    return IsSafeGamePath(name) && name.Find(u'\\') < 0 && name.Find(u'/') < 0;
}

bool CCharacterProfile::IsSaveFile(const C2String& path)
{
    // A streamed archive reads the header alone, not the whole file.
    C2Archive archive;
    archive.OpenWriteStream(path, true, false);
    return archive.OpenRead(path, true) && archive.GetVersion() != 0;
}

bool CCharacterProfile::LoadGame(const C2String& saveName, bool fullPath)
{
    C2Archive archive;
    bool fromCloud = false;
    SSaveBody body;
    if (!OpenSaveArchive(saveName, fullPath, archive, fromCloud) || !ReadAcceptedSave(archive, fromCloud, body))
    {
        LogSaveResult(kSaveLogWarning, u"The save \"%s\" was not loaded", saveName);
        return false;
    }
    TakeSaveBody(body);
    LoadedFromCloud = fromCloud;
    return true;
}

bool CCharacterProfile::SaveCurrentGame(C2String path, bool backup)
{
    if (!SavingAllowed || GameState == nullptr || !LocalUserAllowsSaving())
        return false;
    // A save goes only to the storage the character was loaded from.
    if (GameState->cloudSave != LoadedFromCloud)
        return false;
    const C2String& name = GameState->characterName;
    if ((GameState->cloudSave || path.GetLength() == 0) && !IsSafeSaveName(name))
    {
        LogSaveResult(kSaveLogWarning, u"The character name \"%s\" cannot name a save file", name);
        return false;
    }
    if (GameState->cloudSave)
    {
        path = C2String(kSaveCloudPrefix) + name + kSaveFileExtension;
    }
    else if (path.GetLength() == 0)
    {
        path = GetSaveFolder() + name + kSaveFileExtension;
        if (backup && IsSaveFile(path))
            RotateBackups(path, name);
    }

    LastSaveTime = platform::TimeGetTime();
    PendingAutosaveDelay = 0.0f;
    // Without a running level (a new character's first save) the storage
    // holds nothing of the stash, and the shared files stay as they are.
    const bool gathered = UpdateSaveData(true);
    CaptureMapState();

    CMainCore* core = CMainCore::FindInstance();
    const auto write = [&] { return gathered ? WriteSaveWithSharedFiles(path) : core->SaveProfile(path); };
    bool saved = false;
    bool tried = false;
    if (core == nullptr || core->GetProfile() != this)
    {
        // Only the main core's profile is the game's own.
    }
    else if (!HasQuestFolder && !QuestFolderReset)
    {
        tried = true;
        saved = write();
    }
    else
    {
        // A scenario or another host's game changes only the character in the
        // file: the file's own campaign is read apart and written back with it.
        C2Archive archive;
        bool fromCloud = false;
        SSaveBody body;
        if (OpenSaveArchive(path, true, archive, fromCloud) && ReadAcceptedSave(archive, fromCloud, body))
        {
            CopyCharacterState(*body.state, *GameState);
            SwapSaveBody(body);
            tried = true;
            saved = write();
            SwapSaveBody(body);
        }
    }
    LogWriteResult(saved, path);
    if (tried && !saved)
        TellPlayerSaveNotWritten();
    return saved;
}

bool CCharacterProfile::SaveGame(const C2String& path)
{
    if (GameState == nullptr || !LocalUserAllowsSaving())
        return false;
    UpdateSaveData(true);
    CaptureMapState();
    // The file is a local one whatever the character's storage.
    const bool cloudSave = GameState->cloudSave;
    const bool loadedFromCloud = LoadedFromCloud;
    GameState->cloudSave = false;
    LoadedFromCloud = false;
    const bool saved = WriteProfileFile(*this, path);
    GameState->cloudSave = cloudSave;
    LoadedFromCloud = loadedFromCloud;
    LogWriteResult(saved, path);
    return saved;
}

bool CCharacterProfile::ExportGame(const C2String& saveName)
{
    // The export is named after the save, so only a plain save name can be exported.
    if (!IsSafeSaveName(saveName) || !LoadGame(saveName, false))
        return false;
    std::unique_ptr<C2GameStateData> loaded(GameState);
    GameState = nullptr;
    const C2String exportName = saveName + u"_export";
    // The new character starts the campaign afresh; its first save writes the export file once.
    CreateNewCharacter(exportName, static_cast<EDifficultyLevel>(loaded->difficulty), false, false);
    if (GameState == nullptr)
    {
        GameState = loaded.release();
        return false;
    }
    CopyCharacterState(*GameState, *loaded);
    GameState->characterName = saveName;

    const C2String path = GetSaveFolder() + exportName + kSaveFileExtension;
    CreateDirectoryPath(path, true);
    const bool saved = WriteProfileFile(*this, path);
    LogWriteResult(saved, path);
    return saved;
}

void CCharacterProfile::CopyCharacterState(C2GameStateData& target, const C2GameStateData& source)
{
    if (&target == &source)
        return;
    target.hardcore = source.hardcore;
    target.hardcoreDead = source.hardcoreDead;
    target.extraInventoryPages = source.extraInventoryPages;
    target.gold = source.gold;
    target.glory = source.glory;
    target.perkPoints = source.perkPoints;
    target.entityArtifactIds = source.entityArtifactIds;
    target.heroInventory = source.heroInventory;
    target.companionInventory = source.companionInventory;
    target.storage = source.storage;
    target.profileValues = source.profileValues;
    target.skillUseCounts = source.skillUseCounts;
    target.deedProgress = source.deedProgress;
    target.deedRewards = source.deedRewards;
    target.saveTime = source.saveTime;
    target.autoPowerup = source.autoPowerup;
    target.autoPotionDrink = source.autoPotionDrink;
    target.autoEquipChange = source.autoEquipChange;
    // The file keeps the quests it knows and learns the character's.
    for (uint32_t quest : source.completedQuests)
        if (!target.completedQuests.Contains(quest))
            target.completedQuests.Add(quest);
    // The characters stand where the file's campaign left them.
    const D3DXVECTOR2 heroPosition = target.hero.position;
    const D3DXVECTOR2 heroDirection = target.hero.direction;
    const D3DXVECTOR2 companionPosition = target.companion.position;
    const D3DXVECTOR2 companionDirection = target.companion.direction;
    target.hero = source.hero;
    target.companion = source.companion;
    target.hero.position = heroPosition;
    target.hero.direction = heroDirection;
    target.companion.position = companionPosition;
    target.companion.direction = companionDirection;
}

bool CCharacterProfile::MayAutoSaveNow(bool force)
{
    if (!AutoSaveIsOn() || !SavingIsAllowedNow())
        return false;
    if (force)
        return true;
    if (BossfightManager != nullptr && BossfightManager->GetCurrentBossfight() != nullptr)
        return false;
    return platform::TimeGetTime() - LastSaveTime >= kAutoSaveSpacingMs;
}

void CCharacterProfile::AutoSave(float delay, bool force)
{
    if (!MayAutoSaveNow(force))
        return;
    if (delay != 0.0f)
    {
        PendingAutosaveDelay = delay;
        return;
    }
    SaveCurrentGame(C2String(), true);
}

void CCharacterProfile::UpdatePendingAutosave(float frameTime)
{
    if (!(PendingAutosaveDelay > 0.0f))
        return;
    PendingAutosaveDelay -= frameTime;
    // A countdown that lands exactly on 0 saves too: with a fixed frame time
    // every delay that is a whole number of frames does.
    if (PendingAutosaveDelay > 0.0f)
        return;
    PendingAutosaveDelay = 0.0f;
    if (MayAutoSaveNow(false))
        SaveCurrentGame(C2String(), true);
}

namespace
{
// The local user's hero: the unit its record names, else the battle's local hero.
CHero* SaveUserHero(const SUser& user, CGLBattleCore& battle)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities != nullptr && user.m_HeroId != 0)
        return entities->GetHero(static_cast<uint32_t>(user.m_HeroId));
    return battle.GetLocalHero();
}

CCompanion* SaveUserCompanion(const SUser& user, CHero* hero)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* unit = nullptr;
    if (entities != nullptr && user.m_CompanionId != 0)
        unit = entities->GetSoldier(static_cast<uint32_t>(user.m_CompanionId));
    else if (hero != nullptr)
        unit = hero->GetCompanion();
    return dynamic_cast<CCompanion*>(unit);
}

// The record's head: the type, and where the unit stands only when a save
// asks for it; a record without a position puts the unit at the map's entry.
void SaveUnitPlacement(CHero& unit, C2CharacterData& record, bool withPositions)
{
    const CUnitProperties* type = unit.GetUnitProperties();
    record.unitType = type != nullptr ? HashName(UnitsOf(type->name.ToLower())) : 0;
    if (withPositions)
    {
        const D3DXVECTOR3& at = unit.GetPosition();
        record.position = D3DXVECTOR2(at.x, at.y);
        unit.GetDirection2D(record.direction);
    }
    else
    {
        record.position = D3DXVECTOR2(CGLBattleCore::kUnset, CGLBattleCore::kUnset);
        record.direction = D3DXVECTOR2(0.0f, 0.0f);
    }
}

// The trophies and the ink monster's items come back without the kinds that
// are gone: the later slots move up.
void RestoreTrophySlots(const A2Array<C2ArtifactData*>& records, A2Array<CArtifact*>& slots)
{
    for (const C2ArtifactData* record : records)
    {
        if (record == nullptr)
        {
            slots.Add(nullptr);
            continue;
        }
        if (CArtifact* item = CArtifact::Create(record->propertiesId))
        {
            item->RestoreFromData(*record);
            slots.Add(item);
        }
    }
}

void RestoreInkMonsterItems(const A2Array<uint32_t>& ids, A2Array<CArtifact*>& slots)
{
    for (uint32_t id : ids)
    {
        if (id == 0)
        {
            slots.Add(nullptr);
            continue;
        }
        if (CArtifact* item = CArtifact::Create(id))
            slots.Add(item);
    }
}

// Types no longer defined or switched off are forgotten; the enabled types
// that cost nothing are known from the start.
void ReconcileKnownTraps(A2Array<uint32_t>& known, const CTrapPropertiesMap& types)
{
    for (int32_t i = known.GetCount() - 1; i >= 0; --i)
    {
        const STrapProperties* type = types.Find(known[i]);
        if (type == nullptr || !type->Enabled)
            known.RemoveAt(i);
    }
    for (const auto& entry : types.GetTraps())
        if (entry.second != nullptr && entry.second->Enabled && entry.second->ResearchCost < 1 &&
            !known.Contains(entry.first))
            known.Add(entry.first);
}

constexpr int32_t kDeedEventVisitedMap = 38;
} // namespace

bool CCharacterProfile::UpdateSaveData(bool withPositions)
{
    CGLBattleCore* battle = SaveBattleCore();
    SUser* user = SaveFindLocalUser();
    if (!SavingAllowed || GameState == nullptr || battle == nullptr || battle->GetLocalPlayer() == nullptr ||
        user == nullptr)
        return false;
    // The end of a squad whose last member has just died reaches the quests
    // before their state is gathered.
    if (CEntityManager* entities = CMainCore::FindEntityManager())
        entities->EndGoneSquads();
    CScriptingModule* scripts = CMainCore::FindInstance()->GetScriptingModule();
    // A fresh copy drops what earlier gatherings left reserved in its lists.
    // What is rebuilt whole below leaves the old state first: copying the
    // script records and items only to throw the copies away would double
    // the cost of every save's gathering.
    {
        C2GameStateData& old = *GameState;
        const A2Array<C2String> staleStory = std::move(old.storyData);
        const C2InventoryMap staleHeroItems = std::move(old.heroInventory);
        const C2InventoryMap staleCompanionItems = std::move(old.companionInventory);
        const A2Array<C2ScriptData> staleScripts = scripts != nullptr ? std::move(old.scripts) : A2Array<C2ScriptData>();
        SetGameState(new C2GameStateData(old));
    }
    C2GameStateData& state = *GameState;
    state.currentMap = CurrentMapPath;
    state.storyData = GetStoryDataNames();
    if (CEntityManager* entities = CMainCore::FindEntityManager())
        state.entityArtifactIds = entities->m_UniqueItems;
    // The storage goes to the shared stash file, not into the campaign state.
    HeroInventory.StoreToData(state.heroInventory);
    CompanionInventory.StoreToData(state.companionInventory);

    CHero* hero = SaveUserHero(*user, *battle);
    if (hero != nullptr)
    {
        C2CharacterData record;
        SaveUnitPlacement(*hero, record, withPositions);
        hero->SaveCharacterData(record);
        if (CActiveSpellsManager* spells = battle->GetActiveSpellsManager())
            spells->CollectActiveBuffs(hero, record.activeBuffs);
        state.hero = std::move(record);
    }
    if (CCompanion* companion = SaveUserCompanion(*user, hero))
    {
        C2CompanionData record;
        SaveUnitPlacement(*companion, record, withPositions);
        companion->SaveCharacterData(record);
        if (CActiveSpellsManager* spells = battle->GetActiveSpellsManager())
            spells->CollectActiveBuffs(companion, record.activeBuffs);
        state.companion = std::move(record);
    }

    state.profileValues.Clear();
    for (int32_t value : CarriedValues)
        state.profileValues.Add(static_cast<uint32_t>(value));
    for (C2ArtifactData* record : state.lair.trophySlots)
        delete record;
    state.lair.trophySlots.Clear();
    for (const CArtifact* item : TrophySlots)
    {
        C2ArtifactData* record = nullptr;
        if (item != nullptr)
        {
            record = new C2ArtifactData();
            record->propertiesId = item->definitionId;
            item->StoreToData(*record);
        }
        state.lair.trophySlots.Add(record);
    }
    state.lair.inkMonsterItems.Clear();
    for (const CArtifact* item : InkMonsterItems)
        state.lair.inkMonsterItems.Add(item != nullptr ? item->definitionId : 0u);

    state.deedProgress.Clear();
    if (const CBadassManager* deeds = battle->GetBadassManager())
    {
        for (const CBadassManager::SProgressEntry& entry : deeds->GetProgressList())
        {
            C2BadassData& data = state.deedProgress.AddInPlace();
            data.key = entry.first.ToData();
            data.progress = entry.second;
        }
    }
    // The deed file and the stash are written by the save that gathers, with
    // the character's file: a gathering for a joining user or a map change
    // that wrote them would leave them ahead of the save a restart loads.
    QuestManager->SaveToProfile(state);
    // The completed boss fights live in the state itself.
    BossfightManager->SaveToGameState(state);
    if (LairTrapGrid != nullptr)
        LairTrapGrid->SaveTo(state);
    if (CSimplifiedConversationManager* banters = battle->GetBanterManager())
        banters->SavePlayedOnceList(state.playedBanters);
    if (scripts != nullptr)
        scripts->CaptureCampaignRecords(state.scripts);
    // Without a chat window (between levels) the lines of the last gathering stay.
    if (IBattleChatWindow* chat = FindBattleChatWindow())
    {
        state.chatLog = chat->GetLines(kSavedChatLines);
        state.chatInput = chat->GetInputText();
    }
    if (CTutorialManager* tutorials = battle->GetTutorialManager())
        tutorials->SaveShownTutorials(state.shownTutorials);
    state.playTime = battle->GetGameTimeMs();
    state.saveTime = platform::GetLocalSystemTime();
    state.multiplayerBackup = false;
    return true;
}

void CCharacterProfile::ApplySaveData()
{
    if (GameState == nullptr)
        return;
    C2GameStateData& state = *GameState;
    CMainCore* core = CMainCore::FindInstance();
    CGLBattleCore* battle = SaveBattleCore();
    // The items are the entity manager's; the holders only forget them.
    HeroInventory.Clear(false);
    CompanionInventory.Clear(false);
    StorageInventory.Clear(false);
    TrophySlots.Clear();
    InkMonsterItems.Clear();
    if (CEntityManager* entities = CMainCore::FindEntityManager())
        entities->m_UniqueItems = state.entityArtifactIds;
    HeroInventory.RestoreFromData(state.heroInventory);
    CompanionInventory.RestoreFromData(state.companionInventory);

    // A list shorter than six (never written so) leaves the missing values 0.
    for (int32_t i = 0; i < 6; ++i)
        CarriedValues[i] = i < state.profileValues.GetCount() ? static_cast<int32_t>(state.profileValues[i]) : 0;
    RestoreTrophySlots(state.lair.trophySlots, TrophySlots);
    RestoreInkMonsterItems(state.lair.inkMonsterItems, InkMonsterItems);

    StoryData.Clear();
    AskedStoryData.Clear();
    for (const C2String& name : state.storyData)
        StoryData.Set(HashName(UnitsOf(name)), name);
    SaveDataJustApplied = true;

    // The character's own deed progress, then what the shared file carries
    // from the other characters; the file raises progress, never lowers it.
    if (CBadassManager* deeds = FindBadassManager())
    {
        deeds->ResetAllProgress();
        for (const C2BadassData& data : state.deedProgress)
            deeds->SetProgress(CBadassManager::SBadassKey::FromData(data.key), data.progress);
    }
    SerializeDeedProgressFile(false);
    if (CBadassManager* deeds = battle != nullptr ? battle->GetBadassManager() : nullptr)
        deeds->ValidateUpgradePoints();
    // After the inventories: the quest items go onto the hero's quest page.
    QuestManager->LoadFromProfile(state);
    BossfightManager->LoadFromGameState(state);
    if (LairTrapGrid != nullptr)
        LairTrapGrid->LoadFrom(state);
    if (battle != nullptr)
        if (CSimplifiedConversationManager* banters = battle->GetBanterManager())
            banters->LoadPlayedOnceList(state.playedBanters);
    if (CScriptingModule* scripts = core != nullptr ? core->GetScriptingModule() : nullptr)
        scripts->ApplyScriptRecords(state.scripts, EScriptRecordApply::GameState);
    if (CTrapPropertiesMap* traps = core != nullptr ? core->GetTrapPropertiesMap() : nullptr)
        ReconcileKnownTraps(state.knownTraps, *traps);

    if (battle != nullptr)
    {
        if (CTutorialManager* tutorials = battle->GetTutorialManager())
            tutorials->LoadShownTutorials(state.shownTutorials);
        battle->SetGameTimeMs(state.playTime);
    }
    // After a client's map change the storage's items come from memory: the
    // stash file is still that of the last save.
    if (StashCarried)
    {
        StorageInventory.Clear(false);
        StorageInventory.RestoreFromData(CarriedStash);
        CarriedStash.Clear();
        StashCarried = false;
    }
    else
    {
        SerializeSharedStash(false);
    }
    AttachedQuestMarks.Clear();
    QuestMarkers.Clear();
    PointsOfInterest.Clear();
    AddInkCharge(0);

    bool visited = false;
    for (const C2String& map : state.visitedMaps)
        visited = visited || map.EqualsNoCase(CurrentMapPath);
    if (!visited)
    {
        state.visitedMaps.Add(CurrentMapPath);
        CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
        if (CBadassManager* deeds = FindBadassManager())
            deeds->OnBadassEvent(hero != nullptr ? hero->id : 0, kDeedEventVisitedMap, 0, 1);
    }
    // The level's windows are made after its data is applied; the chat's
    // lines go back into the new log then (RestoreChatLines).
    ChatLinesPending = true;
    SavingAllowed = true;
    if (!InventoryRepairPending)
        AutoSave(kMapEntryAutoSaveDelayMs, false);
}

void CCharacterProfile::RestoreChatLines()
{
    IBattleChatWindow* chat = FindBattleChatWindow();
    if (!ChatLinesPending || GameState == nullptr || chat == nullptr)
        return;
    ChatLinesPending = false;
    for (const C2String& line : GameState->chatLog)
        AddBattleChatMessage(line, false);
}
