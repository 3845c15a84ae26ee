#pragma once
// The unit property file "Cfg\Soldier\<name>.cfg": reading a key/value map of
// one file into a set of unit property records, and writing a set back as
// key=value lines.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

class CUnitProperties;
class CUnitSoldierHeroProperties;
struct SEffectDesc;

using AUnitKeyMap = A2Map<C2String, C2String>;

// Indexed groups ("effect[%d].", "heroinitialskills[%d].") beyond this many are
// not read: a count from a hand-edited file must not make the reader run for
// billions of indices.
inline constexpr int32_t kMaxUnitFileEntries = 4096;

// The relative path of a unit type's file; the placeholder is the type name.
inline constexpr const char16_t* kUnitPropertiesFileFormat = u"Cfg\\Soldier\\%s.cfg";

// Fills the empty set from the map: the unit record always, the critter,
// soldier and hero records as the unit record's flags ask. With rawRead the
// tuning defaults, the soldier normalisation and the inherited animations are
// left out.
void ReadUnitProperties(const AUnitKeyMap& map, CUnitSoldierHeroProperties& set, const C2String& name, bool rawRead);
// Takes the model type's animations when the record has none.
void InheritAnimations(CUnitProperties& unit);
// One effect entry under the prefix; false (and the effect untouched) without a file name.
bool ReadEffectDesc(const AUnitKeyMap& map, const C2String& prefix, SEffectDesc& effect);

void WriteUnitProperties(const CUnitSoldierHeroProperties& set, A2Array<C2String>& lines);
void WriteEffectDesc(A2Array<C2String>& lines, const C2String& prefix, const SEffectDesc& effect);

// The key/value map of a model type's file, read below the base directory.
// False when the name could leave the unit folder or the file gives no key.
bool LoadModelTypeFile(const C2String& modelType, AUnitKeyMap& map);
