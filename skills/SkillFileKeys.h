#pragma once
// Reading and writing the value forms of the skill files' keys. A missing key
// leaves the field as it was; a word is looked up by the caller's table.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/TextNumbers.h"

#include <algorithm>
#include <cstdint>

namespace skillfile
{

using AKeyMap = A2Map<C2String, C2String>;

// Every record count of a file reads at most this many records, so that a
// modded count cannot make the reader run for ever.
inline constexpr int32_t kMaxRecordCount = 4096;

// Keys are looked up as given, often a record's prefix and a name, so that no
// key string is built for a look-up. A key points into its texts: it is made
// for the look-up and not kept.
using AKey = C2TextParts;

inline const C2String* Find(const AKeyMap& map, const AKey& key)
{
    return map.FindAs(key);
}

// A missing key reads as the empty text, which gives a word table's fallback.
inline const C2String& Word(const AKeyMap& map, const AKey& key)
{
    static const C2String empty;
    const C2String* value = Find(map, key);
    return value != nullptr ? *value : empty;
}

inline void GetText(const AKeyMap& map, const AKey& key, C2String& out)
{
    if (const C2String* value = Find(map, key))
        out = *value;
}

inline void GetInt(const AKeyMap& map, const AKey& key, int32_t& out)
{
    if (const C2String* value = Find(map, key))
        out = platform::ParseLong(UnitsOf(*value));
}

inline void GetULong(const AKeyMap& map, const AKey& key, uint32_t& out)
{
    if (const C2String* value = Find(map, key))
        out = platform::ParseULong(UnitsOf(*value));
}

inline void GetFloat(const AKeyMap& map, const AKey& key, float& out)
{
    if (const C2String* value = Find(map, key))
        out = platform::ParseFloat(UnitsOf(*value));
}

// False only for exactly "0".
inline void GetBool(const AKeyMap& map, const AKey& key, bool& out)
{
    if (const C2String* value = Find(map, key))
        out = !value->Equals(u"0");
}

// A record count: 0 for a missing key, a non-number or a negative number.
inline int32_t GetCount(const AKeyMap& map, const AKey& key)
{
    int32_t count = 0;
    GetInt(map, key, count);
    return std::clamp(count, 0, kMaxRecordCount);
}

// The items of a list joined by another separator, empty items dropped.
inline A2Array<C2String> GetItemsSplitAt(const AKeyMap& map, const AKey& key, char16_t separator)
{
    A2Array<C2String> items;
    if (const C2String* value = Find(map, key))
        value->Split(items, separator, false);
    return items;
}

// The items of a comma list, empty items dropped.
inline A2Array<C2String> GetItems(const AKeyMap& map, const AKey& key)
{
    return GetItemsSplitAt(map, key, u',');
}

inline void GetIntList(const AKeyMap& map, const AKey& key, A2Array<int32_t>& out)
{
    for (const C2String& item : GetItems(map, key))
        out.Add(platform::ParseLong(UnitsOf(item)));
}

inline void GetFloatList(const AKeyMap& map, const AKey& key, A2Array<float>& out)
{
    for (const C2String& item : GetItems(map, key))
        out.Add(platform::ParseFloat(UnitsOf(item)));
}

inline C2String Indexed(const C2String& prefix, const char16_t* pattern, int32_t index)
{
    return prefix + C2String::FromFormat(pattern, index);
}

// The text Indexed gives, made in strings kept from record to record, so that
// a long run of records takes no new blocks.
class CIndexedPrefix
{
public:
    const C2String& Make(const C2String& prefix, const char16_t* pattern, int32_t index)
    {
        m_index.Format(pattern, index);
        m_text.Assign(UnitsOf(prefix));
        m_text.Append(m_index);
        return m_text;
    }

private:
    C2String m_index;
    C2String m_text;
};

// Written lines back into a key map: each "key=value" line at its first "=";
// a line without a key is left out.
inline AKeyMap KeyMapFromLines(const A2Array<C2String>& lines)
{
    AKeyMap map;
    for (const C2String& line : lines)
    {
        const int32_t eq = line.Find(u'=');
        if (eq > 0)
            map.Set(line.Left(eq), line.Mid(eq + 1));
    }
    return map;
}

inline void Line(A2Array<C2String>& lines, const C2String& key, const C2String& value)
{
    lines.Add(key + u"=" + value);
}

inline void IntLine(A2Array<C2String>& lines, const C2String& key, int32_t value)
{
    Line(lines, key, C2String::FromFormat(u"%d", value));
}

inline void BoolLine(A2Array<C2String>& lines, const C2String& key, bool value)
{
    IntLine(lines, key, value ? 1 : 0);
}

inline void FloatLine(A2Array<C2String>& lines, const C2String& key, float value)
{
    Line(lines, key, C2String::FromFormat(u"%.2f", static_cast<double>(value)));
}

} // namespace skillfile
