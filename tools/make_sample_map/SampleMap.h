#pragma once
// The project's sample content: one small map ("terep", the campaign's start
// map) with everything a first playable path needs, the menu scene's level,
// the competitive modes' arena, the lair scenario's map and the credits
// video. Everything is written through the engine's own storing code (the
// video through the libraries the game's reader decodes with), so the files
// are exactly what the engine reads; two runs give the same bytes.
#include "foundation/A2Array.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/C2String.h"

#include <string>
#include <vector>

class C2MeshGroup;
class CCameraPath;

namespace SampleMap
{
// The map's name: its description is Cfg\Map\<name>.cfg.
inline constexpr const char16_t* kMapName = u"terep";
// The competitive modes' map: its description is Cfg\Map\GameMode\<name>.cfg.
inline constexpr const char16_t* kArenaName = u"arena";
// The lair scenario's map: its description is Cfg\Map\Scenario\<name>.cfg.
inline constexpr const char16_t* kScenarioName = u"scenario_lair";

// The bones of the units' figure.
inline constexpr int32_t kBoneCount = 5;

// Writes every file into the data folder (a game path ending in a backslash).
// Files shared with other content (items, chest types, loot lists) keep what
// they hold outside the sample's own block. False, with the reasons in errors,
// when a file could not be written or did not read back as written; a file
// that fails its read-back is removed again.
bool Write(const C2String& dataFolder, std::string& errors);

// The files Write produces, relative to the data folder, '/'-separated.
std::vector<std::string> WrittenFiles();

// ---- helpers shared by the parts ----
std::string NarrowText(const C2String& text);
// Writes the lines as a key/value text, reads it back with the engine's
// key/value reader and keeps it only when every key reads back with its value
// and no key was given twice.
bool WriteKeyValueText(const C2String& path, const A2Array<C2String>& lines, std::string& errors);
// Writes the sections as a sectioned text, reads it back with the engine's
// section reader and keeps it only when it reads back as written.
bool WriteSectionText(const C2String& path, const A2Array<C2CfgLoader::CSection>& sections, std::string& errors);
// The lines a section list is written as.
A2Array<C2String> SectionLines(const A2Array<C2CfgLoader::CSection>& sections);

// A flat, lit ground square of one mesh (the caller owns the group), textured
// with the picture WriteGroundTexture writes into the level's folder.
C2MeshGroup* BuildGroundGroup(float minX, float minY, float maxX, float maxY);
bool WriteGroundTexture(const C2String& levelFolder, std::string& errors);
// The level's minimap picture, "map.tga" in its folder (the map settings' default name).
bool WriteMinimapPicture(const C2String& levelFolder, std::string& errors);

// The menu scene's camera flight, as the menu's camera file stores it.
void BuildMenuFlight(CCameraPath& flight);

// ---- the parts, each writing its own files ----
bool WriteLevels(const C2String& dataFolder, std::string& errors);
bool WriteModelAndEffect(const C2String& dataFolder, std::string& errors);
bool WriteUnitTypes(const C2String& dataFolder, std::string& errors);
bool WriteTexts(const C2String& dataFolder, std::string& errors);
bool WriteSharedRegistries(const C2String& dataFolder, std::string& errors);
bool WriteArena(const C2String& dataFolder, std::string& errors);
bool WriteScenario(const C2String& dataFolder, std::string& errors);
bool WriteCreditsVideo(const C2String& dataFolder, std::string& errors);
} // namespace SampleMap
