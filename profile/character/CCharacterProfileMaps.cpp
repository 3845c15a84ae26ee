// The profile's map descriptions: one record per map, either as its file
// describes it or as the character last left it, keyed by the lower-cased map
// name. Map paths reach here from quests, the lair and peers, so a path that
// could lead out of the map folder is never read.
#include "profile/character/CCharacterProfile.h"

#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"

#include <atomic>

namespace
{
const char16_t* const kMapFolder = u"Cfg\\Map\\";

// The battle core's description of the loaded level, when there is one.
C2MapData* LoadedMapDescription()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? const_cast<C2MapData*>(battle->GetMapDescription()) : nullptr;
}

// The key of a map path: what follows its first backslash (the whole path
// without one), lower-cased.
C2String MapKeyOfPath(const C2String& path)
{
    const int32_t slash = path.Find(u'\\');
    C2String key = slash >= 0 ? path.Mid(slash + 1) : path;
    key.MakeLower();
    return key;
}

// Reads "Cfg\Map\" + path + ".cfg" below the base directory into the record;
// a path that could leave the map folder is refused unread.
bool ReadMapFile(const C2String& path, C2MapData& out)
{
    if (!IsSafeGamePath(path))
        return false;
    return out.LoadFromCfg(GetBaseDirectory() + kMapFolder + path + u".cfg");
}
} // namespace

C2String CCharacterProfile::MapNameOfPath(const C2String& path) { return path.Mid(path.ReverseFind(u'\\') + 1); }

void CCharacterProfile::TouchMapDescriptions()
{
    // One counter for every profile: a profile made where a deleted one stood
    // never repeats a revision a reader kept.
    static std::atomic<uint64_t> s_next{1};
    m_MapDescriptionsRevision = s_next.fetch_add(1, std::memory_order_relaxed);
}

C2MapData* CCharacterProfile::HandOutMapDescription(C2MapData* description)
{
    if (description != nullptr && description != LoadedMapDescription())
        TouchMapDescriptions();
    return description;
}

C2MapData* CCharacterProfile::StoreMapDescription(C2MapData* description)
{
    const C2String key = description->name.ToLower();
    C2MapData* old = MapDescriptions.FindValue(key);
    if (old != description)
        delete old;
    MapDescriptions.Set(key, description);
    TouchMapDescriptions();
    return description;
}

C2MapData* CCharacterProfile::ReadAndStoreMapDescription(const C2String& path)
{
    auto* description = new C2MapData();
    if (!ReadMapFile(path, *description))
    {
        delete description;
        return nullptr;
    }
    return StoreMapDescription(description);
}

C2MapData* CCharacterProfile::GetMapDescription(const C2String& path, bool readIfMissing)
{
    if (path.EqualsNoCase(CurrentMapPath))
        if (C2MapData* loaded = LoadedMapDescription())
            return loaded;
    if (C2MapData* stored = MapDescriptions.FindValue(MapKeyOfPath(path)))
        return HandOutMapDescription(stored);
    if (!readIfMissing)
        return nullptr;
    return ReadAndStoreMapDescription(path);
}

const C2MapData* CCharacterProfile::FindMapDescription(const C2String& path) const
{
    if (path.EqualsNoCase(CurrentMapPath))
        if (const C2MapData* loaded = LoadedMapDescription())
            return loaded;
    return MapDescriptions.FindValue(MapKeyOfPath(path));
}

C2MapData* CCharacterProfile::GetMapDescriptionByHash(uint32_t hash, bool readIfMissing)
{
    if (HashNameLower(CurrentMapPath.GetBuffer()) == hash)
        return LoadedMapDescription();
    for (const auto& entry : MapDescriptions)
        if (HashName(entry.first.GetBuffer()) == hash)
            return HandOutMapDescription(entry.second);
    if (!readIfMissing)
        return nullptr;
    const A2Array<C2String>& names = m_MapFiles.List(GetBaseDirectory() + kMapFolder, u"*.cfg");
    if (m_MapFileHashGeneration != m_MapFiles.GetGeneration())
    {
        // The hash of every listed name is kept with the listing: a miss then
        // costs the folder stamps and one comparison per file.
        m_MapFileHashes.Clear();
        for (const C2String& name : names)
        {
            C2String stem = name;
            StripExtension(stem);
            m_MapFileHashes.Add(HashNameLower(stem.GetBuffer()));
        }
        m_MapFileHashGeneration = m_MapFiles.GetGeneration();
    }
    for (int32_t i = 0; i < names.GetCount(); ++i)
    {
        if (m_MapFileHashes[i] != hash)
            continue;
        C2String stem = names[i];
        StripExtension(stem);
        return ReadAndStoreMapDescription(stem);
    }
    return nullptr;
}

C2MapData* CCharacterProfile::GetLairMapDescription()
{
    if (GameState == nullptr || GameState->lair.lairMapName.GetLength() == 0)
        return nullptr;
    const C2String name = MapNameOfPath(GameState->lair.lairMapName);
    const C2String key = name.ToLower();
    if (!MapDescriptions.Contains(key))
        ReadAndStoreMapDescription(name);
    // A file whose own name differs from the key was stored under its own name.
    return HandOutMapDescription(MapDescriptions.FindValue(key));
}

bool CCharacterProfile::ReadMapDescription(const C2String& path, C2MapData& out)
{
    if (path.EqualsNoCase(CurrentMapPath))
        if (const C2MapData* loaded = LoadedMapDescription())
        {
            out = *loaded;
            return true;
        }
    // The key every other look-up uses: under the whole path a map in a
    // folder was never found, and its file was read in place of its state.
    if (const C2MapData* stored = MapDescriptions.FindValue(MapKeyOfPath(path)))
    {
        out = *stored;
        return true;
    }
    C2MapData read;
    if (!ReadMapFile(path, read))
        return false;
    out = std::move(read);
    return true;
}

void CCharacterProfile::ApplySavedMapState(C2MapData& description)
{
    const C2String key = description.name.ToLower();
    if (ResetNextMapState)
    {
        MapDescriptions.DeleteAndErase(key);
        TouchMapDescriptions();
        ResetNextMapState = false;
        return;
    }
    const C2MapData* stored = MapDescriptions.FindValue(key);
    if (stored != nullptr && stored != &description)
        description.AssignState(*stored, false);
}

void CCharacterProfile::SetMapState(const C2String& path, C2MapData* state)
{
    const C2String key = MapKeyOfPath(path);
    C2MapData* stored = MapDescriptions.FindValue(key);
    if (state != nullptr && stored != nullptr && stored != state)
        state->lootobjects = std::move(stored->lootobjects);
    // A state handed back while stored is kept, not deleted under the caller.
    if (stored == state)
        MapDescriptions.Erase(key);
    else
        MapDescriptions.DeleteAndErase(key);
    TouchMapDescriptions();
    if (state == nullptr)
        return;
    StoreMapDescription(state);
    const C2MapData* loaded = LoadedMapDescription();
    if (loaded != nullptr && loaded->name.EqualsNoCase(path))
        CMainCore::FindBattleCore()->SetMapDescription(state);
}

void CCharacterProfile::ClearMapStates()
{
    MapDescriptions.DeleteAll();
    TouchMapDescriptions();
}
