/*
 * Converts between the settings tree and its text form, sections of name=value lines in UTF-8, and
 * supplies the path and name rules that Registry.cpp relies on. ParseRegistryFile sends headings
 * through ParseSection and values through ParseValueLine; apart from blank and comment lines, what
 * neither accepts is skipped and its line number reported. WriteRegistryFile does the reverse and
 * picks for each value a form that parses back to the same type and bytes. Tree lookups use folded
 * names, while each key keeps its own spelling for output.
 */
#include "platform/RegistryFile.h"

#include "platform/FileSystem.h"

#include <optional>

namespace platform
{
namespace
{

constexpr std::u16string_view kRootName = u"HKEY_CURRENT_USER";
// These numbers must equal REG_SZ, REG_DWORD and REG_BINARY in Registry.h, because callers' types
// are stored in the tree unchanged.
constexpr uint32_t kTypeText = 1;  // REG_SZ
constexpr uint32_t kTypeDword = 4; // REG_DWORD
constexpr uint32_t kTypeBinary = 3;
constexpr size_t kMaxComponentUnits = 255;

// Folds A to Z only: names that differ in the case of an accented letter stay distinct.
char16_t FoldUnit(char16_t unit)
{
    return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + 32) : unit;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldUnit(a[i]) != FoldUnit(b[i]))
            return false;
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A hexadecimal number of 1 to 8 digits, the whole text.
std::optional<uint32_t> ParseHex32(std::string_view text)
{
    // The 8-digit limit keeps the shift from dropping bits; 1f becomes 1 and then 1 * 16 + 15 =
    // 31.
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : text)
    {
        const int digit = HexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return value;
}

// A quoted text with the escapes \\ and \"; on success `rest` holds what follows the closing quote.
std::optional<std::string> ParseQuoted(std::string_view text, std::string_view& rest)
{
    if (text.empty() || text.front() != '"')
        return std::nullopt;
    std::string out;
    // Scanning bytes is enough, since in UTF-8 the bytes of a quote or backslash never occur
    // inside a longer character.
    for (size_t i = 1; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '"')
        {
            rest = text.substr(i + 1);
            return out;
        }
        if (c == '\\')
        {
            // Another escape, or a backslash as the last byte, makes the whole text unreadable.
            if (i + 1 >= text.size() || (text[i + 1] != '\\' && text[i + 1] != '"'))
                return std::nullopt;
            out.push_back(text[++i]);
            continue;
        }
        out.push_back(c);
    }
    return std::nullopt;
}

void AppendQuoted(std::string& out, std::u16string_view text)
{
    out.push_back('"');
    for (char c : Utf16ToUtf8(text))
    {
        if (c == '\\' || c == '"')
            out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
}

// Comma-separated bytes of one or two hex digits each; blanks allowed around them.
std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view text)
{
    std::vector<uint8_t> bytes;
    text = Trim(text);
    // No digits at all is a valid value of zero bytes.
    if (text.empty())
        return bytes;
    size_t start = 0;
    // The <= gives a trailing comma one more pass with an empty item, which is refused: "01,"
    // fails while "01" yields one byte.
    while (start <= text.size())
    {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos)
            comma = text.size();
        const std::string_view item = Trim(text.substr(start, comma - start));
        if (item.empty() || item.size() > 2)
            return std::nullopt;
        const std::optional<uint32_t> value = ParseHex32(item);
        if (!value)
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(*value));
        start = comma + 1;
    }
    return bytes;
}

// A text value is written as "text" only when reading that back gives the
// same bytes: one terminating zero, no other zero or control unit, and only
// well-formed surrogate pairs. Anything else keeps its bytes as hex.
bool IsPlainText(const RegistryValue& value, std::u16string& text)
{
    // A text needs at least its terminating zero, two bytes, so text.back() below has a unit to
    // read. Bytes 41 00 00 00 give the text A; 00 00 gives an empty text, which is plain too.
    if (value.type != kTypeText || value.data.size() < 2 || value.data.size() % 2 != 0)
        return false;
    const size_t units = value.data.size() / 2;
    text.clear();
    for (size_t i = 0; i < units; ++i)
        text.push_back(static_cast<char16_t>(value.data[2 * i] | (value.data[2 * i + 1] << 8)));
    if (text.back() != 0)
        return false;
    text.pop_back();
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t unit = text[i];
        if (unit < 0x20)
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF)
        {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            // Skips the low half just checked, which would otherwise be refused as unpaired on the
            // next pass.
            ++i;
        }
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            return false;
    }
    return true;
}

// The inverse of IsPlainText: little-endian units plus the terminating zero that the file leaves
// out, so A becomes 41 00 00 00.
std::vector<uint8_t> TextBytes(std::u16string_view text)
{
    std::vector<uint8_t> bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (char16_t unit : text)
    {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// A name repeated in a section replaces the earlier value's type and data, so the last line wins,
// but the first spelling and position stay.
void SetValue(RegistryKey& key, RegistryValue&& value)
{
    if (RegistryValue* existing = FindRegistryValue(key, value.name))
    {
        existing->type = value.type;
        existing->data = std::move(value.data);
        return;
    }
    key.values.push_back(std::move(value));
}

// "[HKEY_CURRENT_USER\path]" -> the normalised path.
std::optional<std::u16string> ParseSection(std::string_view line)
{
    if (line.size() < 2 || line.back() != ']')
        return std::nullopt;
    const std::u16string inner = Utf8ToUtf16(line.substr(1, line.size() - 2));
    const std::u16string_view view(inner);
    if (view.size() < kRootName.size() || !EqualsNoCase(view.substr(0, kRootName.size()), kRootName))
        return std::nullopt;
    const std::u16string_view below = view.substr(kRootName.size());
    // Only a separator or nothing may follow the root name, so HKEY_CURRENT_USERS is refused; with
    // nothing the path is empty, which is the root key.
    if (!below.empty() && below.front() != u'\\')
        return std::nullopt;
    std::u16string path;
    if (!NormalizeRegistryPath(below, path))
        return std::nullopt;
    return path;
}

std::optional<RegistryValue> ParseValueLine(std::string_view line)
{
    RegistryValue value;
    std::string_view rest;
    if (!line.empty() && line.front() == '@')
        rest = line.substr(1);
    else
    {
        const std::optional<std::string> name = ParseQuoted(line, rest);
        // The unnamed value is spelled @, so an empty quoted name is refused.
        if (!name || name->empty())
            return std::nullopt;
        value.name = Utf8ToUtf16(*name);
    }
    rest = Trim(rest);
    if (rest.empty() || rest.front() != '=')
        return std::nullopt;
    rest = Trim(rest.substr(1));

    if (!rest.empty() && rest.front() == '"')
    {
        std::string_view after;
        const std::optional<std::string> text = ParseQuoted(rest, after);
        if (!text || !Trim(after).empty())
            return std::nullopt;
        value.type = kTypeText;
        value.data = TextBytes(Utf8ToUtf16(*text));
        return value;
    }
    if (rest.substr(0, 6) == "dword:")
    {
        const std::optional<uint32_t> number = ParseHex32(rest.substr(6));
        if (!number)
            return std::nullopt;
        value.type = kTypeDword;
        // Stored low byte first: dword:0000001f gives 1f 00 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            value.data.push_back(static_cast<uint8_t>(*number >> shift));
        return value;
    }
    std::string_view bytes;
    if (rest.substr(0, 4) == "hex:")
    {
        value.type = kTypeBinary;
        bytes = rest.substr(4);
    }
    else if (rest.substr(0, 4) == "hex(")
    {
        const size_t close = rest.find("):");
        if (close == std::string_view::npos)
            return std::nullopt;
        // The type in brackets is hexadecimal too, so hex(b): is type 11.
        const std::optional<uint32_t> type = ParseHex32(rest.substr(4, close - 4));
        if (!type)
            return std::nullopt;
        value.type = *type;
        bytes = rest.substr(close + 2);
    }
    else
        return std::nullopt;
    std::optional<std::vector<uint8_t>> data = ParseHexBytes(bytes);
    if (!data)
        return std::nullopt;
    value.data = std::move(*data);
    return value;
}

const char kHexDigits[] = "0123456789abcdef";

// Without padding, leading zeros are dropped but the last digit is always written: 31 gives 1f and
// 0 gives 0. Padded, 31 gives 0000001f.
void AppendHex32(std::string& out, uint32_t value, bool padded)
{
    bool started = padded;
    for (int shift = 28; shift >= 0; shift -= 4)
    {
        const uint32_t digit = (value >> shift) & 0xF;
        if (digit != 0 || shift == 0)
            started = true;
        if (started)
            out.push_back(kHexDigits[digit]);
    }
}

} // namespace

std::u16string FoldRegistryName(std::u16string_view name)
{
    std::u16string folded(name);
    for (char16_t& unit : folded)
        unit = FoldUnit(unit);
    return folded;
}

bool NormalizeRegistryPath(std::u16string_view path, std::u16string& out)
{
    out.clear();
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos)
            end = path.size();
        const std::u16string_view part = path.substr(start, end - start);
        if (part.size() > kMaxComponentUnits)
            return false;
        for (char16_t unit : part)
            if (unit < 0x20)
                return false;
        if (!part.empty())
        {
            if (!out.empty())
                out.push_back(u'\\');
            out.append(part);
        }
        start = end + 1;
    }
    return true;
}

// Expects a normalised path. Parents are added first, by a recursion that ends at the empty root
// path, so a key added here has all its ancestors in the tree: A\B in an empty tree adds the root,
// a and a\b. A key already present keeps its spelling and values.
RegistryKey& EnsureRegistryKey(RegistryTree& tree, const std::u16string& normalizedPath)
{
    const std::u16string folded = FoldRegistryName(normalizedPath);
    if (auto it = tree.find(folded); it != tree.end())
        return it->second;
    if (!normalizedPath.empty())
    {
        const size_t cut = normalizedPath.rfind(u'\\');
        EnsureRegistryKey(tree, cut == std::u16string::npos ? std::u16string() : normalizedPath.substr(0, cut));
    }
    RegistryKey& key = tree[folded];
    key.path = normalizedPath;
    return key;
}

RegistryValue* FindRegistryValue(RegistryKey& key, std::u16string_view name)
{
    for (RegistryValue& value : key.values)
        if (EqualsNoCase(value.name, name))
            return &value;
    return nullptr;
}

// The cast is sound because the other overload changes nothing and the result is const again.
const RegistryValue* FindRegistryValue(const RegistryKey& key, std::u16string_view name)
{
    return FindRegistryValue(const_cast<RegistryKey&>(key), name);
}

RegistryParseResult ParseRegistryFile(std::string_view bytes)
{
    RegistryParseResult result;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    // The key that value lines go to; null before the first heading and after an unreadable one,
    // so values there are reported as bad instead of landing in the wrong key.
    RegistryKey* current = nullptr;
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < bytes.size())
    {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        ++lineNumber;
        // A joined value is reported under the line it began on, while lineNumber goes on counting
        // physical lines.
        const size_t firstLine = lineNumber;
        std::string line(Trim(bytes.substr(start, end - start)));
        start = end + 1;
        // A long hex list may go on over lines that end with a backslash.
        while (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string::npos && start < bytes.size())
        {
            line.pop_back();
            end = bytes.find('\n', start);
            if (end == std::string_view::npos)
                end = bytes.size();
            ++lineNumber;
            line += Trim(bytes.substr(start, end - start));
            start = end + 1;
        }
        // The two fixed texts are the heading lines of exported .reg files, which are thus not
        // reported as bad.
        if (line.empty() || line.front() == ';' || line == "Windows Registry Editor Version 5.00" || line == "REGEDIT4")
            continue;
        if (line.front() == '[')
        {
            const std::optional<std::u16string> path = ParseSection(line);
            current = path ? &EnsureRegistryKey(result.keys, *path) : nullptr;
            if (!path)
                result.badLines.push_back(firstLine);
            continue;
        }
        std::optional<RegistryValue> value = current ? ParseValueLine(line) : std::nullopt;
        if (!value)
        {
            result.badLines.push_back(firstLine);
            continue;
        }
        SetValue(*current, std::move(*value));
    }
    return result;
}

// Writes from the tree alone, so comments and unreadable lines of an earlier file are not carried
// over.
std::string WriteRegistryFile(const RegistryTree& tree)
{
    // Begins with a semicolon, so the parser skips it.
    std::string out = "; Settings of Zad Kelmoth. Lines that cannot be read are skipped.\n";
    std::u16string text;
    for (const auto& [folded, key] : tree)
    {
        out += "\n[";
        out += Utf16ToUtf8(kRootName);
        if (!key.path.empty())
        {
            out.push_back('\\');
            out += Utf16ToUtf8(key.path);
        }
        out += "]\n";
        for (const RegistryValue& value : key.values)
        {
            if (value.name.empty())
                out.push_back('@');
            else
                AppendQuoted(out, value.name);
            out.push_back('=');
            // The short forms are used only where they lose nothing. A REG_DWORD holding 2 bytes
            // does not fit dword: and becomes hex(4):, which keeps its length.
            if (IsPlainText(value, text))
                AppendQuoted(out, text);
            else if (value.type == kTypeDword && value.data.size() == 4)
            {
                out += "dword:";
                AppendHex32(out,
                            static_cast<uint32_t>(value.data[0]) | (static_cast<uint32_t>(value.data[1]) << 8) |
                                (static_cast<uint32_t>(value.data[2]) << 16) |
                                (static_cast<uint32_t>(value.data[3]) << 24),
                            true);
            }
            else
            {
                // Binary data also takes this form, as hex(3):, which the parser treats like hex:.
                // All bytes go on one line.
                out += "hex(";
                AppendHex32(out, value.type, false);
                out += "):";
                for (size_t i = 0; i < value.data.size(); ++i)
                {
                    if (i > 0)
                        out.push_back(',');
                    out.push_back(kHexDigits[value.data[i] >> 4]);
                    out.push_back(kHexDigits[value.data[i] & 0xF]);
                }
            }
            out.push_back('\n');
        }
    }
    return out;
}

} // namespace platform
