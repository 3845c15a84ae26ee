/*
 * Looks up, sets and archives a script's named values, kept in one map per type. Vectors have no
 * map of their own: they are split into two entries of the float map, so they are saved along with
 * the floats.
 */
#include "gamedata/state/C2ScriptData.h"

#include "foundation/C2Archive.h"
#include "gamedata/state/GameDataArchive.h"

int32_t C2ScriptData::GetInt(const char16_t* name, int32_t defaultValue) const
{
    const C2String key(name);
    // A missing name gives the default and adds no entry, so reading never changes what is saved.
    return ints.Contains(key) ? ints.Get(key) : defaultValue;
}

float C2ScriptData::GetFloat(const char16_t* name, float defaultValue) const
{
    const C2String key(name);
    return floats.Contains(key) ? floats.Get(key) : defaultValue;
}

C2String C2ScriptData::GetString(const char16_t* name, const char16_t* defaultValue) const
{
    const C2String key(name);
    return strings.Contains(key) ? strings.Get(key) : C2String(defaultValue);
}

D3DXVECTOR2 C2ScriptData::GetVector2(const char16_t* name, const D3DXVECTOR2& defaultValue) const
{
    const C2String base(name);
    // With only "pos.x" stored as 3, reading "pos" with the default (1, 2) gives (3, 2).
    const C2String x = base + u".x";
    const C2String y = base + u".y";
    return D3DXVECTOR2(GetFloat(x.GetBuffer(), defaultValue.x), GetFloat(y.GetBuffer(), defaultValue.y));
}

void C2ScriptData::SetVector2(const char16_t* name, const D3DXVECTOR2& value)
{
    const C2String base(name);
    // This overwrites a plain float of the same full name, as both share the map.
    floats[base + u".x"] = value.x;
    floats[base + u".y"] = value.y;
}

void C2ScriptData::Serialize(C2Archive& archive)
{
    archive.SerializeString(scriptName);
    gamedata::SerializeValue(archive, hasState);
    // An entry is at least a name length and a value.
    gamedata::SerializeMap(archive, ints, 8, false);
    gamedata::SerializeMap(archive, floats, 8, false);
    gamedata::SerializeMap(archive, strings, 8, false);
}

C2ScriptData::C2ScriptData(const C2ScriptData& other) = default;
C2ScriptData::C2ScriptData(C2ScriptData&& other) = default;
C2ScriptData& C2ScriptData::operator=(const C2ScriptData& other) = default;
C2ScriptData& C2ScriptData::operator=(C2ScriptData&& other) = default;
C2ScriptData::~C2ScriptData() = default;
