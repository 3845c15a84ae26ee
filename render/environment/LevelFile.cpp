/*
 * Reads and writes a level as a fixed run of sections in one archive: header, terrain, weather,
 * effects, net, properties. Load and StoreSections must agree on that order and on the version
 * tests, because a presence byte tells only whether a section follows, not which one. A loading
 * object reads in its constructor and owns the parts until a Take method hands them out; a storing
 * object only borrows the parts it is given. Effects are the exception: they live in the shared
 * CEffectManager, not in the object. LoadLevelFile ties this together with the level folder, the
 * global terrain and the failure log.
 */
#include "render/environment/LevelFile.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ArchiveSectionLog.h"
#include "foundation/PathUtils.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "platform/FileSystem.h"
#include "render/effects/CEffectManager.h"
#include "render/environment/C2Terrain.h"
#include "render/environment/C2WeatherSystem.h"
#include "render/environment/LevelDataPath.h"
#include "render/environment/LevelFileVersions.h"

#include <cstdio>
#include <string>

namespace
{
// One value with the effect loader's level path.
C2String& LevelFolderValue()
{
    return GetLevelDataBasePath();
}

void LevelFileLogToStderr(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
}

// Never null, since SetLevelFileLogSink swaps null for the default; LoadLevelFile therefore calls
// it without a check.
LevelFileLogSink g_levelFileLogSink = &LevelFileLogToStderr;

// Keeps units up to 0xFF as single bytes and turns the rest into '?': 0x00E9 becomes the byte
// 0xE9, 0x4E2D becomes '?', and a surrogate pair becomes two of them. The result is for messages,
// not for opening files.
std::string LevelFileNarrow(const C2String& text)
{
    std::string narrow;
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        const char16_t unit = text.GetAt(i);
        narrow.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
    }
    return narrow;
}

} // namespace

// ---- the level folder ----

const C2String& GetLevelFolder()
{
    // This refers to the live value, so a held reference changes its text when the next level load
    // starts.
    return LevelFolderValue();
}

void SetLevelFolder(const C2String& path)
{
    if (path.GetLength() > 0)
        LevelFolderValue() = path;
    else
        LevelFolderValue() = C2String(platform::GetWorkingDirectory().c_str());
}

void SetLevelFileLogSink(LevelFileLogSink sink)
{
    g_levelFileLogSink = sink ? sink : &LevelFileLogToStderr;
}

// ---- the file ----

C2LevelFile::C2LevelFile(const C2String& path, bool load, int32_t compress, C2ArchiveSectionLog* log)
    : m_pArchive(std::make_unique<C2Archive>()), m_path(path), m_nCompress(compress), m_bLoading(load)
{
    // The log has to be in place before OpenRead and Serialize, or the sections of this read would
    // go unrecorded.
    m_pArchive->SetSectionLog(log);
    if (!load)
        return;
    if (!m_pArchive->OpenRead(path, true))
    {
        m_error = "file at byte 0: cannot be opened";
        return;
    }
    C2String folder, name;
    SplitPath(path, folder, name);
    // The level's own files resolve against its folder on this thread only.
    CScopedThreadDirectory directory(folder);
    m_bLoaded = Serialize();
}

// The result of a store made here is lost, so a caller that must know calls Store itself. The
// parts given to a storing object must outlive it, because this may still serialize them.
C2LevelFile::~C2LevelFile()
{
    if (m_bLoading)
        DeleteParts();
    else if (!m_bStored)
        Store();
}

bool C2LevelFile::Serialize()
{
    if (m_pArchive->IsStoring())
    {
        StoreSections();
        return true;
    }
    // Failures are named by the section log; an archive without one gets one for the load.
    C2ArchiveSectionLog ownLog;
    // A caller's log is left in place. The local one dies with this call, so the archive must let
    // go of it before returning; Fail has already read it by then, inside Load.
    const bool ownsLog = m_pArchive->GetSectionLog() == nullptr;
    if (ownsLog)
        m_pArchive->SetSectionLog(&ownLog);
    const bool ok = Load();
    if (ownsLog)
        m_pArchive->SetSectionLog(nullptr);
    return ok;
}

// The return statements in Load run this while their section mark is still alive. Without a
// failure found in the log, the given name is used: "header" at position 12 gives "header at byte
// 12: the file ends early".
bool C2LevelFile::Fail(const char* section, const char* reason)
{
    std::string where = section;
    if (const C2ArchiveSectionLog* log = m_pArchive->GetSectionLog())
    {
        const size_t slot = log->FindFailure();
        if (slot != C2ArchiveSectionLog::kNoSection)
            where = log->Describe(slot);
    }
    // The message is built before DeleteParts because reason may point into the very part that is
    // about to be deleted.
    m_error = where + " at byte " + std::to_string(m_pArchive->GetPosition()) + ": " + reason;
    DeleteParts();
    return false;
}

// Can run more than once: Fail calls it and the destructor calls it again, so each pointer is
// nulled and the effects flag dropped. Parts already taken are null here and stay with their new
// owner.
void C2LevelFile::DeleteParts()
{
    delete m_pTerrain;
    m_pTerrain = nullptr;
    delete m_pWeather;
    m_pWeather = nullptr;
    delete m_pQuadNet;
    m_pQuadNet = nullptr;
    delete m_pProperties;
    m_pProperties = nullptr;
    // The effects section empties the manager on entry: a failed load leaves none of the level's effects.
    if (m_bEffectsBegun && !m_bLoaded)
        if (CEffectManager* effects = CEffectManager::PeekInstance())
            effects->Clear();
    m_bEffectsBegun = false;
}

// Reads the sections in file order and returns at the first failure through Fail, which has then
// deleted what was built. Each part is stored in its member before it is read, so a half-read one
// is deleted too.
bool C2LevelFile::Load()
{
    C2Archive& archive = *m_pArchive;
    const uint32_t version = archive.GetVersion();
    {
        C2ArchiveSectionMark mark(archive, "header");
        C2String text;
        archive.SerializeString(text);
        if (archive.HasOverrun())
            return Fail("header", "the file ends early");
        if (text != C2String(kHeaderText))
            return Fail("header", "not a level file of this form");
    }
    // The flag is cleared first, so a read that yields nothing cannot leave the previous section's
    // answer in it. False means that the archive ran out, not that the section is absent.
    const auto presence = [&archive](bool& present) {
        present = false;
        archive.ReadBool(present);
        return !archive.HasOverrun();
    };
    bool present = false;
    if (!presence(present))
        return Fail("terrain", "the file ends early");
    if (present)
    {
        C2ArchiveSectionMark mark(archive, "terrain");
        m_pTerrain = new C2Terrain();
        if (!m_pTerrain->Serialize(archive, true) || archive.HasOverrun())
            return Fail("terrain", "the section cannot be read");
    }
    if (!presence(present))
        return Fail("weather", "the file ends early");
    if (present)
    {
        // The weather section marks itself.
        m_pWeather = new C2WeatherSystem();
        if (!m_pWeather->Serialize(archive) || archive.HasOverrun())
        {
            // Copied out of the weather system, which Fail deletes; the copy lives until Fail has
            // returned.
            const std::string reason = LevelFileNarrow(m_pWeather->GetLoadError());
            return Fail("weather", reason.empty() ? "the section cannot be read" : reason.c_str());
        }
    }
    // Version 54 has no effects section and goes straight on to the net byte, 55 has the section
    // without a byte, and 56 or later has the byte first. Misjudging this shifts every later read.
    if (version >= LevelFileVersion::kEffects)
    {
        present = true;
        if (version >= LevelFileVersion::kEffectsPresence && !presence(present))
            return Fail("effects", "the file ends early");
        if (present)
        {
            C2ArchiveSectionMark mark(archive, "effects");
            // Set before the call, so a failure part way through makes DeleteParts clear the
            // manager. A load that fails in an earlier section leaves the manager's contents
            // alone.
            m_bEffectsBegun = true;
            if (!CEffectManager::GetInstance()->Serialize(archive) || archive.HasOverrun())
                return Fail("effects", "the section cannot be read");
        }
    }
    if (!presence(present))
        return Fail("net", "the file ends early");
    if (present)
    {
        C2ArchiveSectionMark mark(archive, "net");
        m_pQuadNet = new C2QuadNet();
        m_pQuadNet->Serialize(archive);
        if (const char* error = m_pQuadNet->GetLoadError())
            return Fail("net", error);
        if (archive.HasOverrun())
            return Fail("net", "the section cannot be read");
    }
    if (!presence(present))
        return Fail("properties", "the file ends early");
    if (present)
    {
        C2ArchiveSectionMark mark(archive, "properties");
        m_pProperties = new C2LevelPropertyContainer();
        m_pProperties->Serialize(archive);
        if (const char* error = m_pProperties->GetLoadError())
            return Fail("properties", error);
        if (archive.HasOverrun())
            return Fail("properties", "the section cannot be read");
    }
    // The effects now belong to the loaded level, so deleting leftover parts later must not clear
    // them.
    m_bEffectsBegun = false;
    return true;
}

void C2LevelFile::StoreSections()
{
    C2Archive& archive = *m_pArchive;
    {
        C2ArchiveSectionMark mark(archive, "header");
        C2String text(kHeaderText);
        archive.SerializeString(text);
    }
    archive.WriteBool(m_pTerrain != nullptr);
    if (m_pTerrain)
    {
        C2ArchiveSectionMark mark(archive, "terrain");
        m_pTerrain->Serialize(archive, true);
    }
    archive.WriteBool(m_pWeather != nullptr);
    if (m_pWeather)
        m_pWeather->Serialize(archive);
    if (archive.GetVersion() >= LevelFileVersion::kEffects)
    {
        // The byte is a constant true: the effects section is written even when the manager holds
        // nothing, unlike the other parts, which depend on their pointer.
        if (archive.GetVersion() >= LevelFileVersion::kEffectsPresence)
            archive.WriteBool(true);
        C2ArchiveSectionMark mark(archive, "effects");
        CEffectManager::GetInstance()->Serialize(archive);
    }
    archive.WriteBool(m_pQuadNet != nullptr);
    if (m_pQuadNet)
    {
        C2ArchiveSectionMark mark(archive, "net");
        m_pQuadNet->Serialize(archive);
    }
    archive.WriteBool(m_pProperties != nullptr);
    if (m_pProperties)
    {
        C2ArchiveSectionMark mark(archive, "properties");
        m_pProperties->Serialize(archive);
    }
}

bool C2LevelFile::Store()
{
    // Set before any work, so the destructor does not try again after a failed store. An explicit
    // second call does write again.
    m_bStored = true;
    if (m_bLoading)
        return false;
    C2Archive& archive = *m_pArchive;
    // Taken before the rewind and put back after it, so StoreSections tests the version the
    // archive had on entry.
    const uint32_t version = archive.GetVersion();
    archive.RewindForStore();
    archive.SetVersion(version);
    StoreSections();
    // Written whole in memory, then to a temporary file renamed over the target: a failed store leaves the
    // old file. Uncompressed, as the streamed writer of the format always wrote it.
    return archive.SaveToFile(m_path, false, true);
}

// Ownership passes to the caller. The out is null when the file had no such part or it was taken
// before; the other Take methods work alike.
void C2LevelFile::TakeTerrain(C2Terrain*& out)
{
    out = m_pTerrain;
    m_pTerrain = nullptr;
}

void C2LevelFile::TakeWeatherSystem(C2WeatherSystem*& out)
{
    out = m_pWeather;
    m_pWeather = nullptr;
}

void C2LevelFile::TakeQuadNet(C2QuadNet*& out)
{
    out = m_pQuadNet;
    m_pQuadNet = nullptr;
}

void C2LevelFile::TakeLevelPropertyContainer(C2LevelPropertyContainer*& out)
{
    out = m_pProperties;
    m_pProperties = nullptr;
}

// ---- loading ----

bool LoadLevelFile(const C2String& path, C2Terrain*& terrain, C2WeatherSystem** weather, C2QuadNet** net,
                   C2LevelPropertyContainer** properties)
{
    // The global terrain and the outs are cleared first, so no failure path can leave a pointer to
    // the previous level's parts.
    SetGlobalTerrain(nullptr);
    terrain = nullptr;
    if (weather)
        *weather = nullptr;
    if (net)
        *net = nullptr;
    if (properties)
        *properties = nullptr;
    C2String folder, name;
    SplitPath(path, folder, name);
    // Must come before the C2LevelFile below, whose constructor reads the whole file. It is not
    // put back when the load fails.
    LevelFolderValue() = folder;

    C2LevelFile file(path, true, 1);
    if (!file.IsLoaded())
    {
        g_levelFileLogSink("level " + LevelFileNarrow(path) + ": " + file.GetError());
        SetGlobalTerrain(nullptr);
        return false;
    }
    // A good load can still give a null terrain, when the file's presence byte says there is none.
    file.TakeTerrain(terrain);
    SetGlobalTerrain(terrain);
    if (weather)
        file.TakeWeatherSystem(*weather);
    if (net)
        file.TakeQuadNet(*net);
    if (properties)
        file.TakeLevelPropertyContainer(*properties);
    return true;
}

bool LoadLevelFile(const C2String& path, C2Terrain*& terrain, C2WeatherSystem*& weather, C2QuadNet*& net,
                   C2LevelPropertyContainer*& properties)
{
    return LoadLevelFile(path, terrain, &weather, &net, &properties);
}
