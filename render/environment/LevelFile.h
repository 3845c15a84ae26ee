#pragma once
// The level file: one archive holding the terrain, the weather system, the
// level's effects, the navigation quad net and the level property container.
// Only the product form is read and written.
#include "foundation/C2String.h"

#include <cstdint>
#include <memory>
#include <string>

class C2Archive;
class C2ArchiveSectionLog;
class C2Terrain;
class C2WeatherSystem;
class C2QuadNet;
class C2LevelPropertyContainer;

class C2LevelFile
{
public:
    static constexpr const char16_t* kHeaderText = u"Zad Kelmoth Terrain Format";

    // With load true the file is read at once (IsLoaded tells how it went); log, when given, records the
    // sections of the read. With load false nothing is written until Store.
    C2LevelFile(const C2String& path, bool load, int32_t compress, C2ArchiveSectionLog* log = nullptr);
    // Loading: deletes every part still held. Storing: stores when Store was not called.
    ~C2LevelFile();
    C2LevelFile(const C2LevelFile&) = delete;
    C2LevelFile& operator=(const C2LevelFile&) = delete;

    // Both directions. Loading stops at the first section that fails, deletes every part it built and
    // answers false; GetError then names the section, the offset and the reason.
    bool Serialize();
    // Writes the parts set to a temporary file renamed over the target; false when nothing was written.
    bool Store();

    bool IsLoaded() const { return m_bLoaded; }
    // "<section>[<index>] at byte <offset>: <reason>", empty after a good load.
    const std::string& GetError() const { return m_error; }
    C2Archive& GetArchive() { return *m_pArchive; }

    void TakeTerrain(C2Terrain*& out);
    void TakeWeatherSystem(C2WeatherSystem*& out);
    void TakeQuadNet(C2QuadNet*& out);
    void TakeLevelPropertyContainer(C2LevelPropertyContainer*& out);
    void SetTerrain(C2Terrain* terrain) { m_pTerrain = terrain; }
    void SetWeatherSystem(C2WeatherSystem* weather) { m_pWeather = weather; }
    void SetQuadNet(C2QuadNet* net) { m_pQuadNet = net; }
    void SetLevelPropertyContainer(C2LevelPropertyContainer* properties) { m_pProperties = properties; }

private:
    bool Load();
    void StoreSections();
    bool Fail(const char* section, const char* reason);
    void DeleteParts();

    C2Terrain* m_pTerrain = nullptr;
    C2WeatherSystem* m_pWeather = nullptr;
    C2QuadNet* m_pQuadNet = nullptr;
    C2LevelPropertyContainer* m_pProperties = nullptr;
    std::unique_ptr<C2Archive> m_pArchive;
    C2String m_path;
    int32_t m_nCompress = 0;
    bool m_bLoading = false;
    bool m_bLoaded = false;
    bool m_bStored = false;
    bool m_bEffectsBegun = false;
    std::string m_error;
};

// Loads a level file and hands its parts out; the terrain out is required, the others may be null (their
// parts are then deleted). False, with every out null and the global terrain null, when the file cannot be
// opened, is not a level file of this form or fails in a section; a failure is logged as
// "level <path>: <section>[<index>] at byte <offset>: <reason>".
bool LoadLevelFile(const C2String& path, C2Terrain*& terrain, C2WeatherSystem*& weather, C2QuadNet*& net,
                   C2LevelPropertyContainer*& properties);
// The same with optional outs: a part whose out is null is deleted.
bool LoadLevelFile(const C2String& path, C2Terrain*& terrain, C2WeatherSystem** weather, C2QuadNet** net,
                   C2LevelPropertyContainer** properties);

// The folder of the level being or last loaded, with its trailing separator, against which a level's mesh
// textures and effect files resolve.
const C2String& GetLevelFolder();
// The path as given, or the process's current directory when it is empty. Nothing in the program calls it.
void SetLevelFolder(const C2String& path);

// Where level load failures are written (stderr by default); null puts the default back.
using LevelFileLogSink = void (*)(const std::string& line);
void SetLevelFileLogSink(LevelFileLogSink sink);
