// The two files of the save folder that every character of the player
// shares: the stash and the deeds' progress. Both come from disk or the cloud
// and may have been made by any character, so a file this build did not write
// (no header, a later version) is not read, and the deed file is taken whole
// or not at all.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/CLogger.h"
#include "foundation/PathUtils.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/GameDataArchive.h"
#include "net/CSteamHolder.h"
#include "profile/CBadassManager.h"
#include "profile/CStatsAndAchievements.h"
#include "profile/character/CCharacterProfile.h"

namespace
{
constexpr const char16_t* kSharedStashFile = u"common\\storage.sav";
constexpr const char16_t* kDeedProgressFile = u"common\\achievements.sav";
// Files up to this version hold only the normal stash.
constexpr uint32_t kVersionLastSingleStash = 701;
// A deed record: key type, key index, progress.
constexpr uint32_t kDeedRecordBytes = 12;
constexpr int32_t kCommonFileLogChannel = 2;
constexpr int32_t kCommonFileLogWarning = 1;

void LogNotWritten(const C2String& path)
{
    if (CMainCore* core = CMainCore::FindInstance())
        if (CLogger* logger = core->GetLogger())
            logger->Log(kCommonFileLogChannel, kCommonFileLogWarning, C2String(u"The file \"%s\" was not written"),
                        path);
}

// A file with the archive header at a version this build knows.
bool IsReadableVersion(const C2Archive& archive)
{
    return archive.GetVersion() != 0 && archive.GetVersion() <= C2Archive::CurrentVersion;
}

// Saves an archive to a local path of the save folder, whole or not at all,
// and keeps the cloud copy of the path in step.
bool SaveLocalCommonFile(C2Archive& archive, const C2String& path)
{
    CreateDirectoryPath(path, true);
    archive.SetFileName(path);
    const bool saved = archive.SaveToFile(path, false, true);
    if (saved)
        CSteamHolder::GetInstance()->SaveUserFile(path, archive, true);
    else
        LogNotWritten(path);
    return saved;
}

// The deed records of a file, or false (nothing taken) when the list is cut
// or counts more records than the file holds.
bool ReadDeedRecords(C2Archive& archive, A2Array<C2BadassData>& records)
{
    int32_t count = 0;
    if (!gamedata::ReadCount(archive, count, kDeedRecordBytes))
        return false;
    records.ReserveRoomFor(count);
    for (int32_t i = 0; i < count; ++i)
    {
        C2BadassData& record = records.AddInPlace();
        record.Serialize(archive);
    }
    return !archive.HasOverrun();
}
} // namespace

bool CCharacterProfile::SerializeSharedStash(bool write)
{
    if (GameState == nullptr)
        return false;
    const C2String path = GetSaveFolder() + kSharedStashFile;

    C2InventoryMap normal;
    C2InventoryMap hardcore;
    bool read = false;
    {
        C2Archive archive;
        if (LoadedFromCloud)
            read = CSteamHolder::GetInstance()->LoadUserFile(C2String(kSharedStashFile), archive);
        else
            read = archive.OpenRead(path, true);
        read = read && IsReadableVersion(archive);
        if (read)
        {
            // Entries are taken whole; a cut list keeps those before the cut.
            SerializeInventory(archive, normal);
            if (archive.GetVersion() <= kVersionLastSingleStash)
                hardcore = normal;
            else
                SerializeInventory(archive, hardcore);
        }
    }
    if (!read)
    {
        normal = GameState->storage;
        hardcore = GameState->storage;
    }
    C2InventoryMap& own = GameState->hardcore ? hardcore : normal;

    if (!write)
    {
        // The items are the entity manager's; the storage only forgets them.
        StorageInventory.Clear(false);
        StorageInventory.RestoreFromData(own);
        return read;
    }

    StorageInventory.StoreToData(own);
    C2Archive archive;
    archive.RewindForStore();
    SerializeInventory(archive, normal);
    SerializeInventory(archive, hardcore);
    if (!LoadedFromCloud)
        return SaveLocalCommonFile(archive, path);
    const bool saved = CSteamHolder::GetInstance()->WriteCloudFile(C2String(kSharedStashFile), archive);
    if (!saved)
        LogNotWritten(C2String(kSharedStashFile));
    return saved;
}

bool CCharacterProfile::SerializeDeedProgressFile(bool write)
{
    CBadassManager* deeds = FindBadassManager();
    if (deeds == nullptr)
        return false;
    const C2String path = GetSaveFolder() + kDeedProgressFile;

    if (!write)
    {
        C2Archive archive;
        if (!archive.OpenRead(path, true) || !IsReadableVersion(archive))
            return false;
        A2Array<C2BadassData> records;
        if (!ReadDeedRecords(archive, records))
            return false;
        for (const C2BadassData& record : records)
            deeds->SetProgress(CBadassManager::SBadassKey::FromData(record.key), record.progress);
        return true;
    }

    if (GameState == nullptr)
        return false;
    // Only the deeds Steam knows travel between characters; the rest is the character's own.
    A2Array<C2BadassData> kept;
    for (const C2BadassData& record : GameState->deedProgress)
    {
        const CBadassManager::CBadassAchievement* deed =
            deeds->FindDeed(CBadassManager::SBadassKey::FromData(record.key));
        if (deed != nullptr && deed->IsSteamAchievement())
            kept.Add(record);
    }
    C2Archive archive;
    archive.RewindForStore();
    archive.WriteInt32(kept.GetCount());
    for (C2BadassData& record : kept)
        record.Serialize(archive);
    const bool saved = SaveLocalCommonFile(archive, path);
    if (CStatsAndAchievements* stats = FindStatsAndAchievements())
        stats->StoreIfPending();
    return saved;
}
