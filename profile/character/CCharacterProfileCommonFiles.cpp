// The two files of the save folder that every character of the player
// shares: the stash and the deeds' progress. Both come from disk or the cloud
// and may have been made by any character, so a file this build did not write
// (no header, a later version) is not read, and the deed file is taken whole
// or not at all. A save writes them together with the character's own file:
// the stash's items and the bag they came from must never be stored apart.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/CLogger.h"
#include "foundation/PathUtils.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/GameDataArchive.h"
#include "net/CSteamHolder.h"
#include "platform/FileSystem.h"
#include "profile/CBadassManager.h"
#include "profile/CStatsAndAchievements.h"
#include "profile/character/CCharacterProfile.h"

#include <algorithm>
#include <memory>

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

namespace
{
// Both stashes of the file, or both as the campaign state's stash when no
// file can be read; true when the file was read.
bool ReadStashes(const CCharacterProfile& profile, const C2String& path, C2InventoryMap& normal,
                 C2InventoryMap& hardcore)
{
    bool read = false;
    C2Archive archive;
    if (profile.LoadedFromCloud)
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
        return true;
    }
    normal = profile.GameState->storage;
    hardcore = profile.GameState->storage;
    return false;
}

// The stash file as a write leaves it: the storage inventory as the
// character's own stash, the other kind as the file holds it.
void BuildStashArchive(CCharacterProfile& profile, const C2String& path, C2Archive& archive)
{
    C2InventoryMap normal;
    C2InventoryMap hardcore;
    ReadStashes(profile, path, normal, hardcore);
    profile.StorageInventory.StoreToData(profile.GameState->hardcore ? hardcore : normal);
    archive.RewindForStore();
    SerializeInventory(archive, normal);
    SerializeInventory(archive, hardcore);
}

// The deed file as a write leaves it. Only the deeds Steam knows travel
// between characters; the rest is the character's own.
void BuildDeedArchive(const CBadassManager& deeds, const C2GameStateData& state, C2Archive& archive)
{
    A2Array<C2BadassData> kept;
    for (const C2BadassData& record : state.deedProgress)
    {
        const CBadassManager::CBadassAchievement* deed =
            deeds.FindDeed(CBadassManager::SBadassKey::FromData(record.key));
        if (deed != nullptr && deed->IsSteamAchievement())
            kept.Add(record);
    }
    archive.RewindForStore();
    archive.WriteInt32(kept.GetCount());
    for (C2BadassData& record : kept)
        record.Serialize(archive);
}

// The stash goes where the character lives: the cloud for a cloud character.
bool WriteStashArchive(const CCharacterProfile& profile, C2Archive& archive, const C2String& path)
{
    if (!profile.LoadedFromCloud)
        return SaveLocalCommonFile(archive, path);
    const bool saved = CSteamHolder::GetInstance()->WriteCloudFile(C2String(kSharedStashFile), archive);
    if (!saved)
        LogNotWritten(C2String(kSharedStashFile));
    return saved;
}

// Puts an archive into a writer's temporary file, as SaveToFile writes it
// (with the header, uncompressed), without committing it.
bool StageArchive(platform::AtomicFileWriter& file, const C2String& path, const C2Archive& archive)
{
    CreateDirectoryPath(path, true);
    uint8_t* block = nullptr;
    uint32_t length = 0;
    archive.SaveToMemory(&block, &length);
    const std::unique_ptr<uint8_t[]> owned(block);
    return file.Open(ViewOf(path)) && file.Write(block, length);
}
} // namespace

bool CCharacterProfile::SerializeSharedStash(bool write)
{
    if (GameState == nullptr)
        return false;
    const C2String path = GetSaveFolder() + kSharedStashFile;
    if (!write)
    {
        C2InventoryMap normal;
        C2InventoryMap hardcore;
        const bool read = ReadStashes(*this, path, normal, hardcore);
        // The items are the entity manager's; the storage only forgets them.
        StorageInventory.Clear(false);
        StorageInventory.RestoreFromData(GameState->hardcore ? hardcore : normal);
        return read;
    }
    C2Archive archive;
    BuildStashArchive(*this, path, archive);
    return WriteStashArchive(*this, archive, path);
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
        // The file never lowers what the character's own save holds: a file
        // older than the save (restored, another machine's, or 710, which
        // reads as 0) would take levels away whose rewards the save has
        // paid, and reaching them again would pay them twice.
        for (const C2BadassData& record : records)
        {
            const CBadassManager::SBadassKey key = CBadassManager::SBadassKey::FromData(record.key);
            deeds->SetProgress(key, std::max(deeds->GetProgress(key), record.progress));
        }
        return true;
    }

    if (GameState == nullptr)
        return false;
    C2Archive archive;
    BuildDeedArchive(*deeds, *GameState, archive);
    const bool saved = SaveLocalCommonFile(archive, path);
    if (CStatsAndAchievements* stats = FindStatsAndAchievements())
        stats->StoreIfPending();
    return saved;
}

bool CCharacterProfile::WriteSaveWithSharedFiles(const C2String& path)
{
    if (GameState == nullptr)
        return false;
    C2String target = path;
    const bool cloudSave = CMainCore::StripSteamPrefix(target);
    C2Archive save;
    save.RewindForStore();
    if (!cloudSave)
        save.SetFileName(target);
    Serialize(save);
    const C2String stashPath = GetSaveFolder() + kSharedStashFile;
    C2Archive stash;
    BuildStashArchive(*this, stashPath, stash);
    CBadassManager* deeds = FindBadassManager();
    const C2String deedPath = GetSaveFolder() + kDeedProgressFile;
    C2Archive deedFile;
    if (deeds != nullptr)
        BuildDeedArchive(*deeds, *GameState, deedFile);

    // A cloud character's file and stash are the cloud's copies on this
    // machine (what a load reads); the cloud itself takes one file at a time
    // and cannot take two together. So every file is written out before any
    // replaces its old one, the cloud's copies as the local ones, and only
    // then are the cloud's copies handed to it: a full disk or a refused
    // folder keeps all the old files.
    CSteamHolder* steam = CSteamHolder::GetInstance();
    const C2String& cloudFolder = steam->GetUserFolder();
    const bool stashInCloud = LoadedFromCloud;
    const bool cloudReady =
        steam->IsSteamRunning() && cloudFolder.GetLength() > 0 && (!cloudSave || IsSafeGamePath(target));
    const C2String savePath = cloudSave ? cloudFolder + target : target;
    const C2String stashFile = stashInCloud ? cloudFolder + kSharedStashFile : stashPath;
    bool saved = false;
    platform::AtomicFileWriter saveWriter;
    platform::AtomicFileWriter stashWriter;
    platform::AtomicFileWriter deedWriter;
    const bool staged = (cloudReady || !(cloudSave || stashInCloud)) && StageArchive(saveWriter, savePath, save) &&
                        StageArchive(stashWriter, stashFile, stash) &&
                        (deeds == nullptr || StageArchive(deedWriter, deedPath, deedFile));
    if (staged)
        saved = deeds != nullptr ? platform::AtomicFileWriter::CommitTogether({&stashWriter, &deedWriter, &saveWriter})
                                 : platform::AtomicFileWriter::CommitTogether({&stashWriter, &saveWriter});
    if (saved)
    {
        // The cloud follows the files, one at a time (for its own copies the
        // same bytes are written again as it hands them on).
        if (cloudSave)
            steam->WriteCloudFile(target, save);
        else
            steam->SaveUserFile(target, save, true);
        if (stashInCloud)
            steam->WriteCloudFile(C2String(kSharedStashFile), stash);
        else
            steam->SaveUserFile(stashPath, stash, true);
        if (deeds != nullptr)
            steam->SaveUserFile(deedPath, deedFile, true);
    }
    else
    {
        LogNotWritten(target);
    }
    if (deeds != nullptr)
        if (CStatsAndAchievements* stats = FindStatsAndAchievements())
            stats->StoreIfPending();
    return saved;
}
