/*
 * Turns game-data text into sections, key/value maps and line lists, and writes them back. The
 * sectioned path runs from ParseSections through NextContentLine, which hands over one trimmed
 * line at a time, to ParseSectionAt, which recurses for nested sections and gives key lines to
 * AddLineUnits. The two plain forms share ForEachPlainLine instead, which trims nothing. Lines are
 * widened into buffers with one spare unit, because MakeString writes a terminator behind the text
 * it copies. The savers build a list of lines and pass it to WriteLines.
 */
#include "foundation/C2CfgLoader.h"

#include "foundation/ReadFileBytes.h"
#include "platform/FileSystem.h"
#include "platform/TextChars.h"
#include "platform/TextNumbers.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
// A string of the units, built in one allocation: the unit after them is the caller's own and is
// borrowed for a terminator while the string is made.
C2String MakeString(char16_t* units, int32_t length)
{
    // units[length] must be writable, even when the text fills the longest line allowed. Putting
    // the saved unit back matters when the string ends inside a line: the key of "a=b" borrows the
    // place of the equals sign.
    const char16_t saved = units[length];
    units[length] = 0;
    C2String s(units);
    units[length] = saved;
    return s;
}

bool IsLineEnd(uint8_t b)
{
    // A zero byte counts as a line end, so the text after it is read as a new line.
    return b == 0 || b == '\r' || b == '\n';
}

// Widens at most maxBytes bytes, one unit per byte; the rest of a longer line is dropped.
int32_t Widen(const uint8_t* bytes, int32_t count, int32_t maxBytes, char16_t* out)
{
    const int32_t n = std::min(count, maxBytes);
    for (int32_t i = 0; i < n; ++i)
        out[i] = bytes[i];
    return n;
}

void TrimRange(const char16_t* units, int32_t& begin, int32_t& end)
{
    // A range of blanks only collapses to begin == end, which is what the callers test for.
    while (begin < end && platform::IsTextSpace(units[begin]))
        ++begin;
    while (end > begin && platform::IsTextSpace(units[end - 1]))
        --end;
}

// One line as the sectioned reader takes it: its first byte belongs to it whatever it is; it ends
// before the next zero byte, carriage return or line feed.
bool NextSectionLine(const uint8_t* text, int32_t length, int32_t& position, int32_t& start, int32_t& count)
{
    if (position >= length || position < 0)
        return false;
    // The line starts right after the last line end, even if that byte is a line end itself. For
    // "A\r\n{" the first call gives "A" and leaves position on the line feed; the second gives the
    // line feed and the brace as one line. Searching from start + 1 also makes each call move
    // forward.
    start = position;
    int32_t end = start + 1;
    while (end < length && !IsLineEnd(text[end]))
        ++end;
    count = end - start;
    position = end < length ? end + 1 : length;
    return true;
}

// The next trimmed line of a sectioned file that is neither blank nor a comment. The units stay in
// the caller's buffer of kMaxSectionLineBytes units.
bool NextContentLine(const uint8_t* text, int32_t length, int32_t& position, char16_t* buffer, int32_t& begin,
                     int32_t& end)
{
    int32_t start = 0, count = 0;
    while (NextSectionLine(text, length, position, start, count))
    {
        // The cut to the buffer's size comes before the trim, so blanks count towards the limit.
        // begin and end are places in the buffer, not in the text.
        end = Widen(text + start, count, C2CfgLoader::kMaxSectionLineBytes, buffer);
        begin = 0;
        TrimRange(buffer, begin, end);
        if (begin == end || buffer[begin] == u'#' ||
            (end - begin >= 2 && buffer[begin] == u'/' && buffer[begin + 1] == u'/'))
            continue;
        return true;
    }
    return false;
}

bool HasUnit(const char16_t* units, int32_t begin, int32_t end, char16_t unit)
{
    return std::find(units + begin, units + end, unit) != units + end;
}

// The lines of a key/value file or line list: the bytes between line ends, empty ones skipped.
template <class F> void ForEachPlainLine(const uint8_t* text, size_t length, int32_t maxBytes, F&& onLine)
{
    std::vector<char16_t> buffer(static_cast<size_t>(maxBytes) + 1);
    size_t i = 0;
    while (i < length)
    {
        size_t end = i;
        while (end < length && !IsLineEnd(text[end]))
            ++end;
        // Callbacks get no empty line, so they may look at line[0] without a test. The empty
        // stretch between a carriage return and its line feed is dropped here too.
        if (end > i)
        {
            const int32_t count = static_cast<int32_t>(std::min<size_t>(end - i, static_cast<size_t>(maxBytes)));
            Widen(text + i, count, maxBytes, buffer.data());
            onLine(buffer.data(), count);
        }
        i = end + 1;
    }
}

// The written form of every writer: one empty line, then each line and a line feed.
bool WriteLines(const C2String& path, const A2Array<C2String>& lines)
{
    std::string bytes;
    // The readers cope with this empty line: ForEachPlainLine skips it, and NextSectionLine takes
    // it as the first byte of the first line.
    bytes.push_back('\n');
    for (const C2String& line : lines)
    {
        const int32_t n = std::min(line.GetLength(), C2CfgLoader::kMaxWrittenLineBytes);
        const char16_t* units = UnitsOf(line);
        // A unit above 0xFF has no one-byte form and becomes a question mark, so it does not
        // survive a save and a load.
        for (int32_t i = 0; i < n; ++i)
            bytes.push_back(units[i] <= 0xFF ? static_cast<char>(units[i]) : '?');
        bytes.push_back('\n');
    }
    return platform::WriteFileAtomic(std::u16string_view(UnitsOf(path), static_cast<size_t>(path.GetLength())),
                                     bytes.data(), bytes.size());
}

bool ReadBody(const C2String& path, std::vector<uint8_t>& bytes)
{
    // An empty file counts as a failed read, so the loaders return false for it.
    return ReadFileBytes(path, bytes) && !bytes.empty();
}
} // namespace

// --- CSection -----------------------------------------------------------------------------------

C2CfgLoader::CSection::CSection(CSection&& other) noexcept
    : m_name(other.m_name), m_children(std::move(other.m_children)), m_keys(std::move(other.m_keys)),
      m_bKeepOrder(other.m_bKeepOrder), m_lines(std::move(other.m_lines))
{
}

C2CfgLoader::CSection& C2CfgLoader::CSection::operator=(CSection&& other) noexcept
{
    if (this != &other)
    {
        m_name = other.m_name;
        m_children = std::move(other.m_children);
        m_keys = std::move(other.m_keys);
        m_bKeepOrder = other.m_bKeepOrder;
        m_lines = std::move(other.m_lines);
    }
    return *this;
}

C2String C2CfgLoader::CSection::GetValue(const C2String& key) const
{
    // An empty result can mean a missing key, an empty list or an empty value; HasKey tells the
    // first apart. Of several values only the first is given.
    if (!m_keys.Contains(key))
        return C2String();
    const A2Array<C2String>& values = m_keys.Get(key);
    return values.GetCount() > 0 ? values[0] : C2String();
}

A2Array<C2String> C2CfgLoader::CSection::GetValues(const C2String& key) const
{
    return m_keys.Contains(key) ? m_keys.Get(key) : A2Array<C2String>();
}

bool C2CfgLoader::CSection::HasKey(const C2String& key) const
{
    return m_keys.Contains(key);
}

bool C2CfgLoader::CSection::GetVector2(const C2String& key, float& x, float& y) const
{
    if (!m_keys.Contains(key))
        return false;
    const C2String value = GetValue(key);
    const int32_t semicolon = value.Find(u';');
    // Without a semicolon the result is still true and x and y stay as they were, so callers need
    // defaults in them beforehand. For "1.5;2" x comes from "1.5" and y from the text behind the
    // semicolon.
    if (semicolon < 0)
        return true;
    const C2String first = value.Left(semicolon);
    x = platform::ParseFloat(UnitsOf(first));
    y = platform::ParseFloat(UnitsOf(value) + semicolon + 1);
    return true;
}

void C2CfgLoader::CSection::CopyLinesTo(A2Array<SSectionLine>& out) const
{
    // AddLine and AddValue fill m_lines only while m_bKeepOrder is set; without it they leave
    // nothing to copy.
    out = m_lines;
}

void C2CfgLoader::CSection::ToKeyValueMap(A2Map<C2String, C2String>& out) const
{
    for (const auto& entry : m_keys)
    {
        const A2Array<C2String>& values = entry.second;
        const int32_t n = values.GetCount();
        // A single value keeps its key, several are spread over derived keys: "pos" with 3 and 7
        // gives "poscount" = 2, "pos[0]." = 3 and "pos[1]." = 7. An empty list adds nothing, and
        // out is not cleared first.
        if (n == 1)
        {
            out.Set(entry.first, values[0]);
        }
        else if (n >= 2)
        {
            out.Set(entry.first + u"count", C2String::FromFormat(u"%d", n));
            for (int32_t i = 0; i < n; ++i)
                out.Set(C2String::FromFormat(u"%s[%d].", entry.first, i), values[i]);
        }
    }
}

bool C2CfgLoader::CSection::AddLine(const C2String& line)
{
    // AddLineUnits writes terminators into its line, so it gets a copy; the + 1 takes in the
    // string's own terminator.
    std::vector<char16_t> units(UnitsOf(line), UnitsOf(line) + line.GetLength() + 1);
    return AddLineUnits(units.data(), line.GetLength());
}

bool C2CfgLoader::CSection::AddLineUnits(char16_t* line, int32_t length)
{
    // The first equals sign splits the line; later ones belong to the value.
    const char16_t* eq = std::find(line, line + length, u'=');
    if (eq == line + length)
        return false;
    const int32_t eqIndex = static_cast<int32_t>(eq - line);
    int32_t keyBegin = 0, keyEnd = eqIndex;
    TrimRange(line, keyBegin, keyEnd);
    const int32_t restBegin = eqIndex + 1;

    A2Array<C2String> values;
    // Without a comma the value is kept as written, while the pieces of a list are trimmed: "a= 5"
    // gives " 5", but "a= 5, 6" gives "5" and "6".
    if (!HasUnit(line, restBegin, length, u','))
    {
        // "a=" is refused, yet "a=," passes and stores an empty list, because its pieces are empty
        // and dropped.
        if (restBegin == length)
            return false;
        values.Add(MakeString(line + restBegin, length - restBegin));
    }
    else
    {
        int32_t pieceBegin = restBegin;
        // i runs up to length itself, so the last piece is closed without a comma behind it. In
        // "a=1,,2" pieces end at 3, 4 and 6, and the middle one is empty.
        for (int32_t i = restBegin; i <= length; ++i)
        {
            if (i < length && line[i] != u',')
                continue;
            if (i > pieceBegin) // empty pieces are dropped before the trim
            {
                int32_t b = pieceBegin, e = i;
                TrimRange(line, b, e);
                // The string's own trim leaves a piece of blanks only as it is.
                if (b == e)
                    b = pieceBegin, e = i;
                values.Add(MakeString(line + b, e - b));
            }
            pieceBegin = i + 1;
        }
    }
    const C2String key = MakeString(line + keyBegin, keyEnd - keyBegin);
    // The ordered copy is taken before values is moved into the map; afterwards the list could be
    // empty. A repeated key gets a further entry in m_lines.
    if (m_bKeepOrder)
        m_lines.Add(SSectionLine{key, values});
    m_keys.Set(key, std::move(values));
    return true;
}

bool C2CfgLoader::CSection::AddValue(const C2String& key, const C2String& value, bool allowEmpty)
{
    if (value.GetLength() == 0 && !allowEmpty)
        return false;
    if (m_bKeepOrder)
    {
        bool found = false;
        // The value joins the first line with this key, so adding to a key does not change its
        // place in the order.
        for (SSectionLine& line : m_lines)
        {
            if (line.key == key)
            {
                line.values.Add(value);
                found = true;
                break;
            }
        }
        if (!found)
        {
            SSectionLine line{key, A2Array<C2String>()};
            line.values.Add(value);
            m_lines.Add(line);
        }
    }
    m_keys[key].Add(value);
    return true;
}

void C2CfgLoader::CSection::Save(A2Array<C2String>& out, int32_t depth) const
{
    C2String prefix;
    for (int32_t i = 0; i < depth; ++i)
        prefix.AppendChar(u'\t');
    out.Add(prefix + m_name);
    out.Add(prefix + u"{");
    auto addKeyLine = [&](const C2String& key, const A2Array<C2String>& values) {
        C2String joined;
        for (const C2String& value : values)
        {
            // The test looks at the text so far, so empty values at the front leave no comma.
            // Reading would drop those pieces anyway.
            if (joined.GetLength() > 0)
                joined.AppendChar(u',');
            joined.Append(value);
        }
        out.Add(prefix + C2String::FromFormat(u"\t%s=%s", key, joined));
    };
    // One of the two stores is written, not both: in an ordered section a change made straight to
    // m_keys does not reach the file.
    if (m_bKeepOrder)
    {
        for (const SSectionLine& line : m_lines)
            addKeyLine(line.key, line.values);
    }
    else
    {
        for (const auto& entry : m_keys)
            addKeyLine(entry.first, entry.second);
    }
    // Nested sections follow the section's own keys, wherever they stood in the text that was
    // read.
    for (const CSection& child : m_children)
        child.Save(out, depth + 1);
    out.Add(prefix + u"}");
}

// --- Sectioned reader ---------------------------------------------------------------------------

bool C2CfgLoader::ReadLine(const uint8_t* text, int32_t length, int32_t& position, C2String& out)
{
    int32_t start = 0, count = 0;
    if (!NextSectionLine(text, length, position, start, count))
        return false;
    char16_t buffer[kMaxSectionLineBytes + 1];
    // Unlike the section parser, this returns the line untrimmed, and blank lines and comments as
    // well.
    out = MakeString(buffer, Widen(text + start, count, kMaxSectionLineBytes, buffer));
    return true;
}

bool C2CfgLoader::ReadSectionName(const uint8_t* text, int32_t length, int32_t& position, C2String& name)
{
    char16_t buffer[kMaxSectionLineBytes + 1];
    int32_t begin = 0, end = 0;
    if (!NextContentLine(text, length, position, buffer, begin, end))
        return false;
    // position has already moved past the refused line.
    if (HasUnit(buffer, begin, end, u'='))
        return false; // a key line at top level ends the file
    name = MakeString(buffer + begin, end - begin);
    return true;
}

bool C2CfgLoader::ParseSection(const uint8_t* text, int32_t length, int32_t& position, CSection& section)
{
    // One line buffer for the whole nest: a line is copied out before a nested section is read.
    std::vector<char16_t> buffer(kMaxSectionLineBytes + 1);
    // position must stand just behind the name line, as ReadSectionName leaves it. The name and
    // m_bKeepOrder are for the caller to set; nested sections inherit the latter.
    return ParseSectionAt(text, length, position, section, 0, buffer.data());
}

bool C2CfgLoader::ParseSectionAt(const uint8_t* text, int32_t length, int32_t& position, CSection& section,
                                 int32_t depth, char16_t* buffer)
{
    int32_t start = 0, count = 0;
    if (!NextSectionLine(text, length, position, start, count))
        return false; // the brace line, not examined
    int32_t begin = 0, end = 0;
    while (NextContentLine(text, length, position, buffer, begin, end))
    {
        // Just the first unit is tested, so text behind a closing brace on the same line is
        // ignored.
        if (buffer[begin] == u'}')
            return true;
        if (!HasUnit(buffer, begin, end, u'='))
        {
            // Bounds the recursion: the top-level section has depth 0, so the deepest nested one
            // has depth 255.
            if (depth + 1 >= kMaxSectionDepth)
                return false;
            const int32_t index = section.m_children.Add(CSection());
            // The reference holds through the recursion because the nested call adds to
            // child.m_children, not to this list.
            CSection& child = section.m_children[index];
            child.m_name = MakeString(buffer + begin, end - begin);
            child.m_bKeepOrder = section.m_bKeepOrder;
            if (!ParseSectionAt(text, length, position, child, depth + 1, buffer))
            {
                // The half-read child is removed and the failure passes up through each enclosing
                // call, so ParseSections drops the whole top-level section.
                section.m_children.RemoveAt(index);
                return false;
            }
            continue;
        }
        // The result is ignored: a refused line such as "a=" is skipped and does not fail the
        // section.
        section.AddLineUnits(buffer + begin, end - begin);
    }
    return true; // the end of the text closes the section
}

void C2CfgLoader::ParseSections(const uint8_t* text, size_t size, A2Array<CSection>& out, bool keepOrder)
{
    // Positions are int32_t, so bytes past INT32_MAX are not read.
    const int32_t length = static_cast<int32_t>(std::min<size_t>(size, INT32_MAX));
    int32_t position = 0;
    C2String name;
    // One line buffer for the whole file: a large allocation per section would make the allocator
    // consolidate its small blocks every time.
    std::vector<char16_t> buffer(kMaxSectionLineBytes + 1);
    while (ReadSectionName(text, length, position, name))
    {
        const int32_t index = out.Add(CSection());
        CSection& section = out[index];
        section.m_name = name;
        section.m_bKeepOrder = keepOrder;
        // After a broken section position no longer marks the start of a next one, so reading
        // stops; the sections before it stay in out.
        if (!ParseSectionAt(text, length, position, section, 0, buffer.data()))
        {
            out.RemoveAt(index);
            break;
        }
    }
}

bool C2CfgLoader::LoadSections(const C2String& path, A2Array<CSection>& out, bool keepOrder)
{
    out.Clear();
    std::vector<uint8_t> bytes;
    if (!ReadBody(path, bytes))
        return false;
    // True means that the file had bytes to read, even if no section came out of them.
    ParseSections(bytes.data(), bytes.size(), out, keepOrder);
    return true;
}

bool C2CfgLoader::SaveSections(const C2String& path, const A2Array<CSection>& sections)
{
    A2Array<C2String> lines;
    for (const CSection& section : sections)
        section.Save(lines, 0);
    return WriteLines(path, lines);
}

// --- Key/value files and line lists -------------------------------------------------------------

void ParseKeyValueText(const uint8_t* text, size_t length, A2Map<C2String, C2String>& map)
{
    ForEachPlainLine(text, length, C2CfgLoader::kMaxKeyValueLineBytes, [&](char16_t* line, int32_t n) {
        if (line[0] == u'#')
            return;
        char16_t* eq = std::find(line, line + n, u'=');
        if (eq == line + n)
            return;
        const int32_t k = static_cast<int32_t>(eq - line);
        // Nothing is trimmed: "a = b=c" gives the key "a " and the value " b=c". Each MakeString
        // puts back the unit it borrowed, so the two calls may run in either order.
        map.Set(MakeString(line, k), MakeString(line + k + 1, n - k - 1));
    });
}

void ParseTextLines(const uint8_t* text, size_t length, A2Array<C2String>& lines)
{
    ForEachPlainLine(text, length, C2CfgLoader::kMaxTextLineBytes, [&](char16_t* line, int32_t n) {
        if (line[0] != u'#')
            lines.Add(MakeString(line, n));
    });
}

bool LoadKeyValueFile(const C2String& path, A2Map<C2String, C2String>& map)
{
    std::vector<uint8_t> bytes;
    if (!ReadBody(path, bytes))
        return false;
    ParseKeyValueText(bytes.data(), bytes.size(), map);
    // The map is not cleared here, so pairs it already held count as well.
    return map.GetCount() > 0;
}

bool SaveKeyValueFile(const C2String& path, const A2Map<C2String, C2String>& map)
{
    A2Array<C2String> lines;
    // A key must not contain an equals sign or begin with '#': reading would split it in the wrong
    // place or skip the line.
    for (const auto& entry : map)
        lines.Add(entry.first + u"=" + entry.second);
    return WriteLines(path, lines);
}

bool LoadTextLines(const C2String& path, A2Array<C2String>& lines)
{
    std::vector<uint8_t> bytes;
    if (!ReadBody(path, bytes))
        return false;
    ParseTextLines(bytes.data(), bytes.size(), lines);
    return lines.GetCount() > 0;
}

bool SaveTextLines(const C2String& path, const A2Array<C2String>& lines)
{
    return WriteLines(path, lines);
}

void AppendKeyValueLine(ACfgArray& lines, const C2String& key, const C2String& value)
{
    lines.Add(key + u"=" + value);
}

// --- ACfgMap ------------------------------------------------------------------------------------

bool ACfgMap::GetString(const C2String& key, C2String& out) const
{
    if (!Contains(key))
        return false;
    out = Get(key);
    return true;
}

bool ACfgMap::GetInt(const C2String& key, int32_t& out) const
{
    if (!Contains(key))
        return false;
    out = platform::ParseLong(UnitsOf(Get(key)));
    return true;
}

bool ACfgMap::GetULong(const C2String& key, uint32_t& out) const
{
    if (!Contains(key))
        return false;
    out = platform::ParseULong(UnitsOf(Get(key)));
    return true;
}

bool ACfgMap::GetFloat(const C2String& key, float& out) const
{
    if (!Contains(key))
        return false;
    out = platform::ParseFloat(UnitsOf(Get(key)));
    return true;
}

bool ACfgMap::GetBool(const C2String& key, bool& out) const
{
    if (!Contains(key))
        return false;
    // Only the exact text "0" is false; an empty value or "false" gives true.
    out = !Get(key).Equals(u"0");
    return true;
}
