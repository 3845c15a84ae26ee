#pragma once
// The saved variables of one script: three name-keyed maps, names compared
// exactly (case-sensitive, by UTF-16 unit).
//
// Records that hold lists of other records declare their copies, moves and
// destructor here and default them in the source file: inline, every file
// that copied one compiled all the nested list copies again.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;

class C2ScriptData
{
public:
    C2ScriptData() = default;
    C2ScriptData(const C2ScriptData& other);
    C2ScriptData(C2ScriptData&& other);
    C2ScriptData& operator=(const C2ScriptData& other);
    C2ScriptData& operator=(C2ScriptData&& other);
    ~C2ScriptData();

    int32_t GetInt(const char16_t* name, int32_t defaultValue) const;
    float GetFloat(const char16_t* name, float defaultValue) const;
    C2String GetString(const char16_t* name, const char16_t* defaultValue) const;
    // x from name + ".x", y from name + ".y", each with its own default.
    D3DXVECTOR2 GetVector2(const char16_t* name, const D3DXVECTOR2& defaultValue) const;
    void SetVector2(const char16_t* name, const D3DXVECTOR2& value);

    // scriptName, hasState, then the int, float and text maps.
    void Serialize(C2Archive& archive);

    C2String scriptName;
    bool hasState = false;
    A2Map<C2String, int32_t> ints;
    A2Map<C2String, float> floats;
    A2Map<C2String, C2String> strings;
};
