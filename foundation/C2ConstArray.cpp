#include "foundation/C2ConstArray.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <shared_mutex>

C2ConstArray::S2ConstEntry C2ConstArray::s_aEntries[C2ConstArray::kEntryCount];

namespace
{
// Names and the name index change only at registration and shut-down; the lock keeps a lookup
// by name on another thread from seeing a half-built index.
struct SNameIndex
{
    std::shared_mutex mutex;
    std::map<std::u16string, int32_t, std::less<>> ids;
};

SNameIndex& NameIndex()
{
    static SNameIndex s_index;
    return s_index;
}

// Every text ever stored stays alive until the process ends, so a pointer handed out by GetText
// is valid for the whole run even when a setter replaces the value afterwards.
struct STextPool
{
    std::mutex mutex;
    std::deque<std::u16string> texts;
};

STextPool& TextPool()
{
    static STextPool s_pool;
    return s_pool;
}

char16_t FoldAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

bool EqualNoCase(const char16_t* a, const char16_t* b)
{
    for (;; ++a, ++b)
    {
        if (FoldAscii(*a) != FoldAscii(*b))
            return false;
        if (*a == 0)
            return true;
    }
}

const char16_t* const kGroupNames[C2ConstArray::kGroupCount] = {
    u"NoSaveLoad", u"Spell",   u"BattleAI", u"SMAI",        u"Core",   u"Player", u"Army",
    u"Form",       u"Unit",    u"Script",   u"Camera",      u"Engine", u"Visual", u"Sound",
    u"Strategy",   u"Terrain", u"VL",       u"MultiPlayer", u"Other",
};

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}
} // namespace

// --- S2ConstEntry -------------------------------------------------------------------------------

C2ConstArray::S2ConstEntry::S2ConstEntry(std::u16string_view n, const void* value, int32_t t, int32_t g)
    : name(n), group(g), text(u""), type(t)
{
    if (value == nullptr)
        return;
    if (t == E2CT_TEXT)
    {
        const char16_t* src = static_cast<const char16_t*>(value);
        text.store(PublishText(std::u16string_view(src)), std::memory_order_relaxed);
    }
    else
    {
        uint32_t b = 0;
        std::memcpy(&b, value, sizeof(b));
        bits.store(b, std::memory_order_relaxed);
    }
}

C2ConstArray::S2ConstEntry::S2ConstEntry(const S2ConstEntry& other) : text(u"")
{
    *this = other;
}

C2ConstArray::S2ConstEntry& C2ConstArray::S2ConstEntry::operator=(const S2ConstEntry& other)
{
    if (this == &other)
        return *this;
    name = other.name;
    group = other.group;
    type = other.type;
    bits.store(other.bits.load(std::memory_order_relaxed), std::memory_order_relaxed);
    text.store(other.text.load(std::memory_order_acquire), std::memory_order_release);
    lock.store(other.lock.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
}

bool C2ConstArray::S2ConstEntry::operator==(const S2ConstEntry& other) const
{
    if (type != other.type || lock.load() != other.lock.load() || group != other.group || name != other.name)
        return false;
    switch (type)
    {
    case E2CT_FLOAT:
        return std::bit_cast<float>(bits.load()) == std::bit_cast<float>(other.bits.load());
    case E2CT_TEXT:
        return EqualNoCase(text.load(), other.text.load());
    default:
        return bits.load() == other.bits.load();
    }
}

// --- Registration -------------------------------------------------------------------------------

const char16_t* C2ConstArray::PublishText(std::u16string_view value)
{
    // A text holds at most 199 characters; a longer one is cut, never written past its slot.
    value = value.substr(0, std::min<size_t>(value.find(u'\0'), kMaxTextLength));
    STextPool& pool = TextPool();
    std::lock_guard<std::mutex> guard(pool.mutex);
    pool.texts.emplace_back(value);
    return pool.texts.back().c_str();
}

void C2ConstArray::Register(int32_t id, int32_t group, std::u16string_view name, int32_t type, uint32_t bits,
                            std::u16string_view value)
{
    if (!IsValidId(id))
        return;
    SNameIndex& index = NameIndex();
    std::unique_lock<std::shared_mutex> guard(index.mutex);
    S2ConstEntry& entry = s_aEntries[id];
    entry.name.assign(name);
    entry.group = group;
    entry.type = type;
    entry.bits.store(bits, std::memory_order_relaxed);
    entry.text.store(type == E2CT_TEXT ? PublishText(value) : u"", std::memory_order_release);
    entry.lock.store(false, std::memory_order_relaxed);
    index.ids[std::u16string(name)] = id;
}

void C2ConstArray::RegisterFloat(int32_t id, int32_t group, std::u16string_view name, float value)
{
    Register(id, group, name, E2CT_FLOAT, std::bit_cast<uint32_t>(value), {});
}

void C2ConstArray::RegisterInt(int32_t id, int32_t group, std::u16string_view name, int32_t value)
{
    Register(id, group, name, E2CT_INT, static_cast<uint32_t>(value), {});
}

void C2ConstArray::RegisterHex(int32_t id, int32_t group, std::u16string_view name, int32_t value)
{
    Register(id, group, name, E2CT_HEX, static_cast<uint32_t>(value), {});
}

void C2ConstArray::RegisterText(int32_t id, int32_t group, std::u16string_view name, std::u16string_view value)
{
    Register(id, group, name, E2CT_TEXT, 0, value);
}

void C2ConstArray::Clear()
{
    SNameIndex& index = NameIndex();
    std::unique_lock<std::shared_mutex> guard(index.mutex);
    for (S2ConstEntry& entry : s_aEntries)
    {
        entry.name.clear();
        entry.name.shrink_to_fit();
    }
    index.ids.clear();
}

// --- By id --------------------------------------------------------------------------------------

const char16_t* C2ConstArray::GetText(int32_t id)
{
    return IsValidId(id) ? s_aEntries[id].text.load(std::memory_order_acquire) : u"";
}

int32_t C2ConstArray::GetType(int32_t id)
{
    return IsValidId(id) ? s_aEntries[id].type : E2CT_FLOAT;
}

int32_t C2ConstArray::GetGroup(int32_t id)
{
    return IsValidId(id) ? s_aEntries[id].group : E2CG_OTHER;
}

bool C2ConstArray::IsLocked(int32_t id)
{
    return IsValidId(id) && s_aEntries[id].lock.load(std::memory_order_relaxed);
}

std::u16string C2ConstArray::GetName(int32_t id)
{
    if (!IsValidId(id))
        return {};
    std::shared_lock<std::shared_mutex> guard(NameIndex().mutex);
    return s_aEntries[id].name;
}

void C2ConstArray::SetFloat(int32_t id, float value)
{
    if (IsValidId(id) && !s_aEntries[id].lock.load(std::memory_order_relaxed))
        s_aEntries[id].bits.store(std::bit_cast<uint32_t>(value), std::memory_order_relaxed);
}

void C2ConstArray::SetInt(int32_t id, int32_t value)
{
    if (IsValidId(id) && !s_aEntries[id].lock.load(std::memory_order_relaxed))
        s_aEntries[id].bits.store(static_cast<uint32_t>(value), std::memory_order_relaxed);
}

void C2ConstArray::SetText(int32_t id, std::u16string_view value)
{
    if (IsValidId(id) && !s_aEntries[id].lock.load(std::memory_order_relaxed))
        s_aEntries[id].text.store(PublishText(value), std::memory_order_release);
}

// --- By name ------------------------------------------------------------------------------------

int32_t C2ConstArray::IndexOf(std::u16string_view name)
{
    SNameIndex& index = NameIndex();
    std::shared_lock<std::shared_mutex> guard(index.mutex);
    auto it = index.ids.find(name);
    return it == index.ids.end() ? -1 : it->second;
}

bool C2ConstArray::Exists(std::u16string_view name)
{
    return IndexOf(name) >= 0;
}

float C2ConstArray::GetFloatByName(std::u16string_view name)
{
    int32_t id = IndexOf(name);
    return id >= 0 ? GetFloat(id) : 0.0f;
}

int32_t C2ConstArray::GetIntByName(std::u16string_view name)
{
    int32_t id = IndexOf(name);
    return id >= 0 ? GetInt(id) : 0;
}

const char16_t* C2ConstArray::GetTextByName(std::u16string_view name)
{
    int32_t id = IndexOf(name);
    return id >= 0 ? GetText(id) : u"";
}

int32_t C2ConstArray::GetTypeByName(std::u16string_view name)
{
    int32_t id = IndexOf(name);
    return id >= 0 ? GetType(id) : 0;
}

void C2ConstArray::SetFloatByName(std::u16string_view name, float value)
{
    int32_t id = IndexOf(name);
    if (id >= 0)
        SetFloat(id, value);
}

void C2ConstArray::SetIntByName(std::u16string_view name, int32_t value)
{
    int32_t id = IndexOf(name);
    if (id >= 0)
        SetInt(id, value);
}

void C2ConstArray::SetTextByName(std::u16string_view name, std::u16string_view value)
{
    int32_t id = IndexOf(name);
    if (id >= 0)
        SetText(id, value);
}

// --- File names and forms -----------------------------------------------------------------------

const char16_t* C2ConstArray::GetGroupName(int32_t group)
{
    return (group >= 0 && group < kGroupCount) ? kGroupNames[group] : u"";
}

std::u16string C2ConstArray::MakeGroupFileName(std::u16string_view base, int32_t group)
{
    std::u16string result;
    size_t dot = base.rfind(u'.');
    if (dot == std::u16string_view::npos)
    {
        result.assign(base);
        result += u'_';
        result += GetGroupName(group);
        return result;
    }
    result.assign(base.substr(0, dot));
    result += u'_';
    result += GetGroupName(group);
    result += u'.';
    result.append(base.substr(dot + 1));
    return result;
}

namespace
{
// Decimal as the file form of type 3: leading blanks and a sign, then digits up to the first other
// character; the result saturates at the 32-bit limits.
int32_t ParseDecimal(std::u16string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    {
        value = value * 10 + (text[i] - u'0');
        if (value > int64_t{INT32_MAX} + 1)
            value = int64_t{INT32_MAX} + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
} // namespace

int32_t C2ConstArray::ParseHex(std::u16string_view text)
{
    if (text.size() < 2 || text[0] != u'0' || (text[1] != u'x' && text[1] != u'X'))
        return ParseDecimal(text);
    uint32_t value = 0;
    for (size_t i = 2; i < text.size(); ++i)
    {
        char16_t c = text[i];
        uint32_t digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return 0;
        value = value * 16 + digit; // wraps like the 32-bit original
    }
    return static_cast<int32_t>(value);
}
