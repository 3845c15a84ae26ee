/*
 * Keeps two sets of files in step with cloud storage, the profile's saves (under "save/" in the
 * cloud) and the user files, and fetches friends' avatars. SetUpUser binds the profile, then runs
 * SyncCloud, which calls SyncFiles for each set. There a timestamp per name, held in a map and
 * mirrored in a timestamps file, is compared with the service's, and the side with the higher one
 * is copied over the other. Saves made offline get the highest possible stamp, so the next online
 * pass uploads them.
 */
#include "net/CSteamHolder.h"

#include "foundation/C2Archive.h"
#include "foundation/C2String.h"
#include "foundation/FileListing.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "platform/FileSystem.h"
#include "platform/OnlineServiceProtocol.h"
#include "platform/TextChars.h"

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
std::u16string Units(const C2String& text)
{
    return std::u16string(text.GetBuffer(), static_cast<size_t>(text.GetLength()));
}

// "\" becomes "/" and "//" folds into "/".
C2String Slashed(const C2String& text)
{
    C2String out(text);
    out.ReplaceChar(u'\\', u'/');
    // One pass can leave new pairs: "a////b" becomes "a//b" and only the next pass gives "a/b".
    while (out.Replace(u"//", u"/") > 0)
    {
    }
    return out;
}

std::string Utf8(const C2String& text)
{
    return platform::Utf16ToUtf8(Units(text));
}

C2String FromUtf8(const char* text)
{
    return C2String(platform::Utf8ToUtf16(text != nullptr ? text : "").c_str());
}

C2String Lower(const C2String& text)
{
    C2String out(text);
    out.MakeLower();
    return out;
}

// Timestamps are found by the hash of the lower-cased name, so letter case does not matter.
// Slashes are not changed here: callers pass names with forward slashes.
uint32_t KeyOf(const C2String& name)
{
    return HashName(Lower(name).GetBuffer());
}

// A candidate of the synchronisation: no folder, or exactly "common".
bool IsSyncedName(const C2String& name)
{
    // "a.sav" and "common/a.sav" pass; "x/a.sav" and "common/x/a.sav" do not.
    A2Array<C2String> parts;
    name.Split(parts, u'/', false);
    if (parts.GetCount() == 1)
        return true;
    return parts.GetCount() == 2 && parts[0].EqualsNoCase(u"common");
}

int32_t IndexOfNoCase(const A2Array<C2String>& list, const C2String& name)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (list[i].EqualsNoCase(name))
            return i;
    return -1;
}

// The name as EqualsNoCase compares it: ASCII letters folded, up to its first zero.
std::u16string FoldedName(const C2String& name)
{
    std::u16string key;
    key.reserve(static_cast<size_t>(name.GetLength()));
    for (const char16_t* unit = name.GetBuffer(); *unit != 0; ++unit)
        key.push_back(platform::ToLowerAscii(*unit));
    return key;
}

bool ContainsNoCase(const A2Array<C2String>& list, const C2String& name)
{
    return IndexOfNoCase(list, name) >= 0;
}

std::vector<uint8_t> MemoryImage(C2Archive& archive)
{
    uint8_t* block = nullptr;
    uint32_t length = 0;
    archive.SaveToMemory(&block, &length);
    std::vector<uint8_t> bytes(block, block + (block != nullptr ? length : 0));
    delete[] block;
    return bytes;
}
} // namespace

C2String CSteamHolder::TimestampsPath(bool userFiles) const
{
    return C2String::Concat(userFiles ? m_UserFolder : GetSaveFolder(), u"timestamp.hts");
}

namespace
{
// Reads a timestamps file whole; false when it is missing or unreadable (the
// count sizes nothing until the bytes left can hold it). `exact` also asks that
// nothing follows the entries.
bool ReadTimestampsFile(const C2String& path, int64_t& stamp, A2Map<uint32_t, int64_t>& entries, bool exact)
{
    C2Archive archive;
    if (!archive.OpenRead(path, false))
        return false;
    int32_t count = 0;
    archive.ReadInt64(stamp);
    archive.ReadInt32(count);
    // Each entry takes 12 bytes, a 4-byte key and an 8-byte value, so a count of 2 needs 24 more
    // bytes. A damaged count is refused before the loop.
    if (archive.HasOverrun() || count < 0 || !archive.CanRead(count, 12))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t key = 0;
        int64_t value = 0;
        archive.ReadInt32(key);
        archive.ReadInt64(value);
        entries.Set(key, value);
    }
    if (archive.HasOverrun())
        return false;
    // A repeated key makes the map smaller than the count, so an exact read refuses it too.
    return !exact || (archive.GetPosition() == archive.GetSize() && entries.GetCount() == count);
}

bool SameEntries(const A2Map<uint32_t, int64_t>& a, const A2Map<uint32_t, int64_t>& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (const auto& [key, value] : a)
    {
        const int64_t* other = b.Find(key);
        if (other == nullptr || *other != value)
            return false;
    }
    return true;
}
} // namespace

// The map is emptied first, so after a return of -1 it holds nothing rather than the entries of an
// earlier profile.
int64_t CSteamHolder::LoadTimestamps(bool userFiles)
{
    A2Map<uint32_t, int64_t>& map = userFiles ? m_UserTimestamps : m_SaveTimestamps;
    map.Clear();
    const C2String path = TimestampsPath(userFiles);
    // The file name alone has 13 characters, so a path no longer than that means the folder is
    // empty.
    if (path.GetLength() <= 13)
        return -1;
    int64_t stamp = 0;
    A2Map<uint32_t, int64_t> entries;
    // An unreadable file reads as empty.
    if (!ReadTimestampsFile(path, stamp, entries, false))
        return -1;
    map = std::move(entries);
    return stamp;
}

// A stamp of -1 asks for the service's current time. That needs a running layer, so an offline
// caller must pass a real value such as kOfflineStamp, or nothing is written.
void CSteamHolder::SaveTimestamps(bool userFiles, int64_t stamp)
{
    if (stamp == -1)
    {
        if (!m_bSteamRunning)
            return;
        ISteamUtils* utils = SteamUtils();
        stamp = utils != nullptr ? utils->GetServerRealTime() : 0;
    }
    const C2String folder = userFiles ? m_UserFolder : GetSaveFolder();
    if (folder.GetLength() == 0)
        return;
    const A2Map<uint32_t, int64_t>& map = userFiles ? m_UserTimestamps : m_SaveTimestamps;
    // A file that already says the same is not written (nor synced to disk)
    // again: a synchronisation that changed nothing costs no disk write.
    {
        int64_t onDisk = 0;
        A2Map<uint32_t, int64_t> entries;
        if (ReadTimestampsFile(TimestampsPath(userFiles), onDisk, entries, true) && onDisk == stamp &&
            SameEntries(entries, map))
            return;
    }
    C2Archive archive;
    archive.RewindForStore();
    archive.WriteInt64(stamp);
    archive.WriteInt32(map.GetCount());
    for (const auto& [key, value] : map)
    {
        archive.WriteInt32(key);
        archive.WriteInt64(value);
    }
    CreateDirectoryPath(folder, false);
    archive.SaveToFile(TimestampsPath(userFiles), false, true);
}

// An unknown name counts as 0, older than any cloud file with a positive stamp, so SyncFiles
// downloads that file.
int64_t CSteamHolder::GetTimestamp(bool userFiles, const C2String& name) const
{
    const int64_t* found = (userFiles ? m_UserTimestamps : m_SaveTimestamps).Find(KeyOf(name));
    return found != nullptr ? *found : 0;
}

// A timestamp of -1 forgets the name. With save set, the same value also becomes the stamp at the
// head of the file.
void CSteamHolder::SetTimestamp(bool userFiles, const C2String& name, int64_t timestamp, bool save)
{
    A2Map<uint32_t, int64_t>& map = userFiles ? m_UserTimestamps : m_SaveTimestamps;
    if (timestamp == -1)
        map.Erase(KeyOf(name));
    else
        map.Set(KeyOf(name), timestamp);
    if (save)
        SaveTimestamps(userFiles, timestamp);
}

void CSteamHolder::SetUpUser()
{
    if (!m_bSteamRunning)
    {
        // SaveUserFile writes the whole map when offline, so the stored entries must be loaded
        // first, or the first save would wipe them from the file.
        LoadTimestamps(false);
        return;
    }
    ISteamUser* user = SteamUser();
    ISteamFriends* friends = SteamFriends();
    if (user != nullptr && friends != nullptr && GetHost() != nullptr)
    {
        // The account id is printed as signed: 3000000000 becomes -1294967296. Existing profiles
        // are matched by this text, so its form must not change.
        const C2String id = C2String::FromFormat(u"%d", static_cast<int32_t>(user->GetSteamID().GetAccountID()));
        GetHost()->BindProfile(id, FromUtf8(friends->GetPersonaName()));
    }
    // This must follow BindProfile, because the save folder synchronised is that of the selected
    // profile.
    SyncCloud();
    // Only the project's own cache folder is wiped, and never without a home for it.
    const C2String avatars = GetHost() != nullptr ? GetHost()->GetAvatarFolder() : C2String();
    // LoadAvatar returns a cached file without asking the service, so this wipe is what lets a
    // changed picture appear.
    if (avatars.GetLength() > 0 && avatars.Find(u"SteamIcon") >= 0)
        DeleteDirectoryTree(avatars);
}

void CSteamHolder::SyncCloud()
{
    ISteamUser* user = SteamUser();
    ISteamRemoteStorage* storage = SteamRemoteStorage();
    if (!m_bSteamRunning || m_UserFolder.GetLength() == 0 || user == nullptr || storage == nullptr ||
        !user->BLoggedOn() || !storage->IsCloudEnabledForAccount() || !storage->IsCloudEnabledForApp())
        return;
    SyncFiles(false);
    SyncFiles(true);
    A2Array<C2String> files;
    ListFiles(m_UserFolder, u"*.sav", files, C2String(), true);
    for (int32_t i = 0; i < files.GetCount(); ++i)
        if (!ContainsNoCase(m_CloudFiles, files[i]))
            m_CloudFiles.Add(files[i]);
    for (int32_t i = 0; i < m_CloudFiles.GetCount(); ++i)
        m_CloudFiles[i] = Slashed(m_CloudFiles[i]);
    m_bCloudSynced = true;
}

// Gathers local and cloud names into one candidate list, then settles each candidate by its
// timestamps. A download that fails leaves the local stamp as it was, so the next pass tries
// again.
void CSteamHolder::SyncFiles(bool userFiles)
{
    ISteamRemoteStorage* storage = SteamRemoteStorage();
    const C2String folder = userFiles ? m_UserFolder : GetSaveFolder();
    if (storage == nullptr || folder.GetLength() == 0)
        return;
    LoadTimestamps(userFiles);
    A2Array<C2String> found;
    ListFilesRecursive(folder, u"*.sav", found, C2String());
    // A name keeps its letter case: the file layer finds a local file in any
    // case, but the service's names are exact, and a lower-cased local name
    // would be a second cloud file beside the one spelt as the player typed it.
    // Where both sides hold a file, the cloud's spelling is the one used.
    // Each candidate's folded name leads to its index: a look-up per name, not
    // a walk of the candidates.
    A2Array<C2String> candidates;
    std::unordered_map<std::u16string, int32_t> indexOf;
    for (int32_t i = 0; i < found.GetCount(); ++i)
    {
        const C2String name = Slashed(found[i]);
        if (IsSyncedName(name) && indexOf.emplace(FoldedName(name), candidates.GetCount()).second)
            candidates.Add(name);
    }
    // Candidates below this index have a local file; those added later were found only in the
    // cloud.
    const int32_t localCount = candidates.GetCount();
    // Marks local names already given a cloud spelling. With "a.sav" here and "A.sav" and "a.SAV"
    // in the cloud, the first cloud name is taken and the second changes nothing.
    std::vector<bool> respelt(static_cast<size_t>(localCount), false);
    const int32_t count = storage->GetFileCount();
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t size = 0;
        const char* narrow = storage->GetFileNameAndSize(i, &size);
        if (narrow == nullptr)
            continue;
        C2String name = FromUtf8(narrow);
        const bool saveName = name.GetLength() >= 5 && Lower(name).StartsWith(C2String(u"save/"), true);
        if (saveName == userFiles)
            continue;
        // Drops the five characters of "save/", so that the name compares with local ones; the
        // prefix returns for the service calls below.
        if (!userFiles)
            name = C2String(name.GetBuffer() + 5);
        // A cloud name becomes a local path: the local filter and the service's
        // name rule both hold, or it is skipped.
        if (!IsSyncedName(name) || !platform::online::IsValidCloudName(Utf8(name)) || !IsSafeGamePath(name))
            continue;
        // Done only after the filters, since a skipped name must not take up an index. An existing
        // entry is left alone and its index returned.
        const auto [entry, added] = indexOf.emplace(FoldedName(name), candidates.GetCount());
        const int32_t known = added ? -1 : entry->second;
        if (known < 0)
            candidates.Add(name);
        else if (known < localCount && !respelt[known])
        {
            candidates[known] = name;
            respelt[known] = true;
        }
    }
    const C2String prefix = userFiles ? C2String() : C2String(u"save/");
    for (int32_t i = 0; i < candidates.GetCount(); ++i)
    {
        const C2String& name = candidates[i];
        C2String local = C2String::Concat(folder, name);
        local.ReplaceChar(u'/', u'\\');
        const std::string cloudName = Utf8(C2String::Concat(prefix, name));
        const int64_t localStamp = GetTimestamp(userFiles, name);
        const int64_t cloudStamp = storage->GetFileTimestamp(cloudName.c_str());
        // For example, a local stamp of 0 against 1000 in the cloud downloads, kOfflineStamp
        // against 1000 uploads, and 1000 against 1000 does nothing.
        if (localStamp < cloudStamp)
        {
            const int32_t size = storage->GetFileSize(cloudName.c_str());
            if (size <= 0)
                continue;
            std::vector<uint8_t> bytes(static_cast<size_t>(size));
            const int32_t read = storage->FileRead(cloudName.c_str(), bytes.data(), size);
            if (read <= 0)
                continue;
            C2Archive archive;
            // The bytes must parse as an archive with a non-zero version before any local file is
            // touched, so cloud data that does not parse never replaces a local copy. Only the
            // bytes actually read are parsed.
            if (!archive.LoadFromMemory(bytes.data(), static_cast<uint32_t>(read)) || archive.GetVersion() == 0)
                continue;
            // A local file is kept in backup before the cloud copy replaces it,
            // also when the timestamps do not know it.
            if (platform::FileExists(Units(local)))
            {
                // The backups lie inside the synchronised folder, but IsSyncedName refuses them
                // for their folders, so this pass never uploads them.
                C2String backup = C2String::Concat(folder, userFiles ? u"backup\\cloud\\online\\" : u"backup\\cloud\\");
                backup += name;
                backup.ReplaceChar(u'/', u'\\');
                CreateDirectoryPath(backup, true);
                C2Archive old;
                if (old.OpenRead(local, false))
                    old.SaveToFile(backup, false, true);
            }
            CreateDirectoryPath(local, true);
            archive.SetFileName(local);
            // The cloud's stamp is taken over only once the file is written; both sides are then
            // equal and the next pass leaves the file alone. The map is saved once, after the
            // loop.
            if (archive.SaveToFile(local, false, true))
                SetTimestamp(userFiles, name, cloudStamp, false);
        }
        else if (cloudStamp < localStamp)
        {
            C2Archive archive;
            if (!archive.OpenRead(local, true) || archive.GetVersion() == 0)
                continue;
            if (userFiles)
                WriteCloudFile(name, archive);
            else
                SaveUserFile(local, archive, true);
        }
    }
    SaveTimestamps(userFiles, -1);
}

// With relative set, path is a full path that must lie in the save folder, at most in its "common"
// subfolder; otherwise it is already the name used below "save/".
bool CSteamHolder::SaveUserFile(const C2String& path, C2Archive& archive, bool relative)
{
    C2String name = Slashed(path);
    if (relative)
    {
        const C2String folder = Slashed(GetSaveFolder());
        if (folder.GetLength() == 0 || !name.StartsWith(folder, false))
            return false;
        name = C2String(name.GetBuffer() + folder.GetLength());
        A2Array<C2String> parts;
        name.Split(parts, u'/', true);
        if (parts.GetCount() > 2 || (parts.GetCount() == 2 && !parts[0].EqualsNoCase(u"common")))
            return false;
    }
    if (!m_bSteamRunning)
    {
        m_SaveTimestamps.Set(KeyOf(name), kOfflineStamp);
        SaveTimestamps(false, kOfflineStamp);
        return true;
    }
    ISteamRemoteStorage* storage = SteamRemoteStorage();
    const std::string cloudName = Utf8(C2String::Concat(u"save/", name));
    const std::vector<uint8_t> image = MemoryImage(archive);
    if (storage != nullptr &&
        storage->FileWrite(cloudName.c_str(), image.data(), static_cast<int32_t>(image.size())))
    {
        // Takes the service's own stamp for the file, not local time, so that the next pass finds
        // both sides equal.
        SetTimestamp(false, name, storage->GetFileTimestamp(cloudName.c_str()), true);
        return true;
    }
    // A failed cloud write marks the save as written offline, so that the
    // local copy wins the next synchronisation instead of an older cloud one.
    m_SaveTimestamps.Set(KeyOf(name), kOfflineStamp);
    SaveTimestamps(false, -1);
    return false;
}

bool CSteamHolder::WriteCloudFile(const C2String& name, C2Archive& archive)
{
    if (!m_bSteamRunning)
        return false;
    const C2String cloudName = Slashed(name);
    const C2String local = C2String::Concat(m_UserFolder, name);
    const bool saved = m_UserFolder.GetLength() > 0 && IsSafeGamePath(name) && archive.SaveToFile(local, false, true);
    // A name enters the list here only with its local copy on disk, because LoadUserFile reads
    // that copy and never the cloud.
    if (saved && !ContainsNoCase(m_CloudFiles, cloudName))
        m_CloudFiles.Add(cloudName);
    ISteamRemoteStorage* storage = SteamRemoteStorage();
    const std::string narrow = Utf8(cloudName);
    const std::vector<uint8_t> image = MemoryImage(archive);
    if (storage != nullptr && storage->FileWrite(narrow.c_str(), image.data(), static_cast<int32_t>(image.size())))
        SetTimestamp(true, cloudName, storage->GetFileTimestamp(narrow.c_str()), true);
    return saved;
}

// Takes files directly in the save folder only: "common\a.sav" below it is refused. The local file
// is not deleted here.
bool CSteamHolder::DeleteCloudSave(const C2String& path)
{
    if (!m_bSteamRunning)
        return false;
    const C2String folder = GetSaveFolder();
    if (folder.GetLength() == 0 || !path.StartsWith(folder, false))
        return false;
    const C2String rest(path.GetBuffer() + folder.GetLength());
    if (rest.Find(u'\\') >= 0)
        return false;
    ISteamRemoteStorage* storage = SteamRemoteStorage();
    const bool deleted =
        storage != nullptr && storage->FileDelete(Utf8(C2String::Concat(u"save/", rest)).c_str());
    // The stamp is dropped whether or not the service deleted the file; the result tells which.
    m_SaveTimestamps.Erase(KeyOf(rest));
    SaveTimestamps(false, -1);
    return deleted;
}

// The service is asked with the name exactly as given, while the list is searched in any case.
// Stamp, local copy and list entry go only when the name is listed, even if the service refused.
bool CSteamHolder::DeleteCloudFile(const C2String& name)
{
    if (!m_bSteamRunning)
        return false;
    ISteamRemoteStorage* storage = SteamRemoteStorage();
    const bool deleted = storage != nullptr && storage->FileDelete(Utf8(name).c_str());
    for (int32_t i = 0; i < m_CloudFiles.GetCount(); ++i)
        if (m_CloudFiles[i].EqualsNoCase(name))
        {
            m_UserTimestamps.Erase(KeyOf(name));
            SaveTimestamps(true, -1);
            if (IsSafeGamePath(name))
                platform::DeleteFile(Units(C2String::Concat(m_UserFolder, name)));
            m_CloudFiles.RemoveAt(i);
            break;
        }
    return deleted;
}

// Reads the local copy only, so it finds what SyncCloud has brought down or WriteCloudFile has
// written.
bool CSteamHolder::LoadUserFile(const C2String& name, C2Archive& archive)
{
    if (!m_bSteamRunning || m_UserFolder.GetLength() == 0 || !IsSafeGamePath(name))
        return false;
    return archive.OpenRead(C2String::Concat(m_UserFolder, name), true);
}

int32_t CSteamHolder::GetCloudFileCount() const
{
    return m_bSteamRunning ? m_CloudFiles.GetCount() : 0;
}

const C2String& CSteamHolder::GetCloudFileName(int32_t index) const
{
    static const C2String empty;
    if (!m_bSteamRunning || index < 0 || index >= m_CloudFiles.GetCount())
        return empty;
    return m_CloudFiles[index];
}

bool CSteamHolder::HasCloudFile(const C2String& name) const
{
    return m_bSteamRunning && ContainsNoCase(m_CloudFiles, name);
}

// The path serves as the result and as the cache key: a file already there is returned at once.
// Every failure gives an empty string and leaves no file, so a later call tries again.
C2String CSteamHolder::LoadAvatar(uint64_t steamId, int32_t sizeKind)
{
    ISteamFriends* friends = SteamFriends();
    ISteamUtils* utils = SteamUtils();
    if (!m_bSteamRunning || friends == nullptr || utils == nullptr || GetHost() == nullptr)
        return C2String();
    const C2String folder = GetHost()->GetAvatarFolder();
    if (folder.GetLength() == 0)
        return C2String();
    CreateDirectoryPath(folder, false);
    const CSteamID id(steamId);
    C2String path = folder;
    path += C2String::FromFormat(u"%d_%d.tga", static_cast<int32_t>(id.GetAccountID()), sizeKind);
    if (platform::FileExists(Units(path)))
        return path;
    int image = 0;
    if (sizeKind == 0)
        image = friends->GetSmallFriendAvatar(id);
    else if (sizeKind == 1)
        image = friends->GetMediumFriendAvatar(id);
    else if (sizeKind == 2)
        image = friends->GetLargeFriendAvatar(id);
    // Zero means no picture, and an unknown sizeKind ends here too.
    if (image == 0)
        return C2String();
    uint32_t width = 0, height = 0;
    // Nothing above the largest avatar is taken from the layer.
    if (!utils->GetImageSize(image, &width, &height) || width == 0 || height == 0 || width > 184 || height > 184)
        return C2String();
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    if (!utils->GetImageRGBA(image, rgba.data(), static_cast<int>(rgba.size())))
        return C2String();
    AvatarPoster poster = GetAvatarPoster();
    // Checked before the words are allocated, because the poster takes over their ownership and
    // without it nobody would free them.
    if (poster == nullptr)
        return C2String();
    uint32_t* words = new uint32_t[static_cast<size_t>(width) * height];
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i)
    {
        const uint8_t* p = &rgba[i * 4];
        // Reorders the R, G, B, A bytes into one A8R8G8B8 word: 11 22 33 FF becomes 0xFF112233.
        words[i] = (static_cast<uint32_t>(p[3]) << 24) | (static_cast<uint32_t>(p[0]) << 16) |
                   (static_cast<uint32_t>(p[1]) << 8) | p[2];
    }
    poster(path, width, height, words);
    return path;
}
