/*
 * Holds a fixed table of typed constants, reachable by id or through a name index, with numbers
 * kept as 32 raw bits and texts as pointers into a pool that never shrinks. Access by name looks
 * up the id and goes on as access by id. Files are merged by name into entries that already exist,
 * so registration must come before loading, and a load can lock entries against the setters.
 * Values are atomics, while names are guarded by the index mutex.
 */
#include "foundation/C2ConstArray.h"

#include "foundation/C2CfgLoader.h"
#include "platform/TextChars.h"
#include "platform/TextNumbers.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>

C2ConstArray::S2ConstEntry C2ConstArray::s_aEntries[C2ConstArray::kEntryCount];

namespace
{
// Names and the name index change only at registration and shut-down; the lock keeps a lookup
// by name on another thread from seeing a half-built index.
struct SNameIndex
{
    std::shared_mutex mutex;
    // std::less<> lets find take a string view, so a lookup builds no string.
    std::map<std::u16string, int32_t, std::less<>> ids;
};

SNameIndex& NameIndex()
{
    // Built on first use, so constants registered during static initialisation find it ready.
    static SNameIndex s_index;
    return s_index;
}

// C2ConstArray::Revision: moved by every change to the table.
std::atomic<uint64_t> g_revision{0};

void Touch()
{
    // Relaxed order keeps the count exact but does not tell another thread that the changed value
    // is visible yet.
    g_revision.fetch_add(1, std::memory_order_relaxed);
}

// Every text ever stored stays alive until the process ends, so a pointer handed out by GetText
// is valid for the whole run even when a setter replaces the value afterwards. An equal text is
// published once: constants registered again, or set again to a value they had, do not grow the pool.
struct STextPool
{
    std::mutex mutex;
    // The nodes of a set stay in place when others are inserted, which keeps the pointers into
    // their strings valid.
    std::set<std::u16string, std::less<>> texts;
};

STextPool& TextPool()
{
    static STextPool s_pool;
    return s_pool;
}

// The position is the group number, and the name becomes part of the group's file name. Reordering
// or renaming would make loading look for other files.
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

C2ConstArray::S2ConstEntry::S2ConstEntry(const C2String& n, const void* value, int32_t t, int32_t g)
    : name(n), group(g), text(u""), type(t)
{
    // text already points at an empty literal here, so a text entry without a value holds no null
    // pointer.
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
        // Four bytes are read whatever the numeric type, so value must point at that many; memcpy
        // needs no alignment.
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
    // Atomics cannot be copied, hence the copy by member. Each step is atomic but the whole is
    // not: a reader on another thread could see old and new members mixed.
    name = other.name;
    group = other.group;
    type = other.type;
    bits.store(other.bits.load(std::memory_order_relaxed), std::memory_order_relaxed);
    // Acquire and release travel with the pointer, so that whoever loads it also sees the
    // characters behind it.
    text.store(other.text.load(std::memory_order_acquire), std::memory_order_release);
    lock.store(other.lock.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
}

bool C2ConstArray::S2ConstEntry::operator==(const S2ConstEntry& other) const
{
    if (type != other.type || lock.load() != other.lock.load() || group != other.group || !name.Equals(other.name))
        return false;
    switch (type)
    {
    case E2CT_FLOAT:
        // Compared as numbers, not as bits: 0.0 equals -0.0, and a NaN differs even from itself.
        return std::bit_cast<float>(bits.load()) == std::bit_cast<float>(other.bits.load());
    case E2CT_TEXT:
        return platform::CompareNoCase(text.load(), other.text.load()) == 0;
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
    // Searching by view first means a string is built only for a text the pool does not hold yet.
    auto known = pool.texts.find(value);
    if (known == pool.texts.end())
        known = pool.texts.emplace(value).first;
    // The pointer outlives the guard because nothing is erased from the set.
    return known->c_str();
}

void C2ConstArray::Register(int32_t id, int32_t group, const char16_t* name, int32_t type, uint32_t bits,
                            std::u16string_view value)
{
    if (!IsValidId(id))
        return;
    SNameIndex& index = NameIndex();
    // Covers the entry's name as well as the index, since GetName reads it under the shared side
    // of this lock. PublishText takes the pool's mutex inside it; taking the two in the opposite
    // order elsewhere could make threads block each other.
    std::unique_lock<std::shared_mutex> guard(index.mutex);
    S2ConstEntry& entry = s_aEntries[id];
    entry.name = name;
    entry.group = group;
    entry.type = type;
    entry.bits.store(bits, std::memory_order_relaxed);
    entry.text.store(type == E2CT_TEXT ? PublishText(value) : u"", std::memory_order_release);
    // Registering an id again also lifts a lock that a load had set.
    entry.lock.store(false, std::memory_order_relaxed);
    // If two ids share a name, the one registered last is found by it.
    index.ids[std::u16string(name)] = id;
    Touch();
}

void C2ConstArray::RegisterFloat(int32_t id, int32_t group, const char16_t* name, float value)
{
    Register(id, group, name, E2CT_FLOAT, std::bit_cast<uint32_t>(value), {});
}

void C2ConstArray::RegisterInt(int32_t id, int32_t group, const char16_t* name, int32_t value)
{
    Register(id, group, name, E2CT_INT, static_cast<uint32_t>(value), {});
}

void C2ConstArray::RegisterHex(int32_t id, int32_t group, const char16_t* name, int32_t value)
{
    Register(id, group, name, E2CT_HEX, static_cast<uint32_t>(value), {});
}

void C2ConstArray::RegisterText(int32_t id, int32_t group, const char16_t* name, const char16_t* value)
{
    Register(id, group, name, E2CT_TEXT, 0, value != nullptr ? value : u"");
}

void C2ConstArray::Clear()
{
    SNameIndex& index = NameIndex();
    std::unique_lock<std::shared_mutex> guard(index.mutex);
    for (S2ConstEntry& entry : s_aEntries)
    {
        // Only the names go. Values, types and locks stay, so reads by id still answer, while
        // lookups by name and saving find nothing until constants are registered again.
        entry.name = C2String();
    }
    index.ids.clear();
    Touch();
}

// --- By id --------------------------------------------------------------------------------------

const char16_t* C2ConstArray::GetText(int32_t id)
{
    // Pairs with the release stores in Register, SetText and LoadFromFile. An invalid id gives an
    // empty literal, not null.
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

uint64_t C2ConstArray::Revision()
{
    return g_revision.load(std::memory_order_relaxed);
}

C2String C2ConstArray::GetName(int32_t id)
{
    if (!IsValidId(id))
        return {};
    // The name is not an atomic, so the returned string is made while the shared lock is held.
    std::shared_lock<std::shared_mutex> guard(NameIndex().mutex);
    return s_aEntries[id].name;
}

void C2ConstArray::SetFloat(int32_t id, float value)
{
    // An invalid id or a locked entry is ignored without notice. The type is not checked here, so
    // the caller has to pick the setter that fits the registered type.
    if (IsValidId(id) && !s_aEntries[id].lock.load(std::memory_order_relaxed))
    {
        s_aEntries[id].bits.store(std::bit_cast<uint32_t>(value), std::memory_order_relaxed);
        Touch();
    }
}

void C2ConstArray::SetInt(int32_t id, int32_t value)
{
    if (IsValidId(id) && !s_aEntries[id].lock.load(std::memory_order_relaxed))
    {
        s_aEntries[id].bits.store(static_cast<uint32_t>(value), std::memory_order_relaxed);
        Touch();
    }
}

void C2ConstArray::SetText(int32_t id, const C2String& value)
{
    if (IsValidId(id) && !s_aEntries[id].lock.load(std::memory_order_relaxed))
    {
        // Pointers taken from GetText earlier go on showing the old text; callers must ask again
        // to see the new one.
        s_aEntries[id].text.store(PublishText(ViewOf(value)), std::memory_order_release);
        Touch();
    }
}

// --- By name ------------------------------------------------------------------------------------

int32_t C2ConstArray::IndexOf(const C2String& name)
{
    SNameIndex& index = NameIndex();
    // The lock ends with this call. The id stays usable afterwards because table slots do not
    // move.
    std::shared_lock<std::shared_mutex> guard(index.mutex);
    auto it = index.ids.find(ViewOf(name));
    return it == index.ids.end() ? -1 : it->second;
}

bool C2ConstArray::Exists(const C2String& name)
{
    return IndexOf(name) >= 0;
}

float C2ConstArray::GetFloatByName(const C2String& name)
{
    int32_t id = IndexOf(name);
    // An unknown name also gives zero; Exists tells it from a stored zero.
    return id >= 0 ? GetFloat(id) : 0.0f;
}

int32_t C2ConstArray::GetIntByName(const C2String& name)
{
    int32_t id = IndexOf(name);
    return id >= 0 ? GetInt(id) : 0;
}

const char16_t* C2ConstArray::GetTextByName(const C2String& name)
{
    int32_t id = IndexOf(name);
    return id >= 0 ? GetText(id) : u"";
}

int32_t C2ConstArray::GetTypeByName(const C2String& name)
{
    int32_t id = IndexOf(name);
    return id >= 0 ? GetType(id) : 0;
}

void C2ConstArray::SetFloatByName(const C2String& name, float value)
{
    int32_t id = IndexOf(name);
    if (id >= 0)
        SetFloat(id, value);
}

void C2ConstArray::SetIntByName(const C2String& name, int32_t value)
{
    int32_t id = IndexOf(name);
    if (id >= 0)
        SetInt(id, value);
}

void C2ConstArray::SetTextByName(const C2String& name, const C2String& value)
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

C2String C2ConstArray::MakeGroupFileName(const C2String& base, int32_t group)
{
    // Splits at the last dot: "const.txt" with group 1 gives "const_Spell.txt", and "const"
    // without a dot gives "const_Spell".
    const int32_t dot = base.ReverseFind(u'.');
    if (dot < 0)
        return C2String::FromFormat(u"%s_%s", base, GetGroupName(group));
    return C2String::FromFormat(u"%s_%s.%s", base.Left(dot), GetGroupName(group), base.Mid(dot + 1));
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
        // Capping inside the loop keeps a long run of digits from overflowing int64_t. The cap is
        // 2147483648, one above the positive limit, so that "-3000000000" can end at -2147483648;
        // "3000000000" is clamped to 2147483647 below.
        if (value > int64_t{INT32_MAX} + 1)
            value = int64_t{INT32_MAX} + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
} // namespace

int32_t C2ConstArray::ParseHex(const C2String& hexText)
{
    const std::u16string_view text = ViewOf(hexText);
    // The prefix must be the very first characters: " 0x10" goes to ParseDecimal, which stops at
    // the x and gives 0.
    if (text.size() < 2 || text[0] != u'0' || (text[1] != u'x' && text[1] != u'X'))
        return ParseDecimal(text);
    // "0x1F" gives 1 * 16 + 15 = 31, and "0xFFFFFFFF" gives -1. A single character that is no hex
    // digit makes the whole result 0.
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

// --- Files --------------------------------------------------------------------------------------

C2String C2ConstArray::ValueToText(int32_t id)
{
    switch (GetType(id))
    {
    case E2CT_FLOAT:
        return C2String::FromFormat(u"%f", static_cast<double>(GetFloat(id)));
    case E2CT_TEXT:
        return C2String(GetText(id));
    case E2CT_HEX:
        // Unsigned, so that -1 is written as 0xFFFFFFFF, which ParseHex turns back into -1.
        return C2String::FromFormat(u"0x%X", static_cast<uint32_t>(GetInt(id)));
    default:
        return C2String::FromFormat(u"%d", GetInt(id));
    }
}

void C2ConstArray::GatherGroup(int32_t group, A2Map<C2String, C2String>& out)
{
    for (int32_t id = 0; id < kEntryCount; ++id)
    {
        const C2String name = GetName(id);
        // Locked entries are left out, so values loaded with allowChanges off are not written
        // again. An empty name marks a slot that is unregistered or cleared. E2CG_ALL lifts the
        // group filter and so lets in group 0 too.
        if (IsLocked(id) || name.GetLength() == 0 || (group != E2CG_ALL && GetGroup(id) != group))
            continue;
        out.Set(name, ValueToText(id));
    }
}

bool C2ConstArray::Save(const C2String& path, int32_t group)
{
    A2Map<C2String, C2String> values;
    GatherGroup(group, values);
    return SaveKeyValueFile(path, values);
}

bool C2ConstArray::SaveAll(const C2String& base)
{
    bool all = true;
    // Starts at 1, so group 0, "NoSaveLoad", gets no file of its own; LoadAll counts the same way.
    for (int32_t g = 1; g < kGroupCount; ++g)
    {
        A2Map<C2String, C2String> values;
        GatherGroup(g, values);
        // The call stands left of the &&, so one failed file does not keep the rest from being
        // written.
        all = SaveKeyValueFile(MakeGroupFileName(base, g), values) && all;
    }
    return all;
}

bool C2ConstArray::LoadFromFile(const C2String& path, bool allowChanges)
{
    A2Map<C2String, C2String> values;
    if (!LoadKeyValueFile(path, values))
        return false;
    for (const auto& pair : values)
    {
        // A name that is not registered is skipped and does not fail the load.
        const int32_t id = IndexOf(pair.first);
        if (id < 0)
            continue;
        // The entry is written directly, not through the setters, so a file overrides even a
        // locked entry.
        S2ConstEntry& entry = s_aEntries[id];
        const char16_t* text = UnitsOf(pair.second);
        // The registered type decides how the text is parsed, not the look of the text.
        switch (entry.type)
        {
        case E2CT_FLOAT:
            entry.bits.store(std::bit_cast<uint32_t>(platform::ParseFloat(text)),
                             std::memory_order_relaxed);
            break;
        case E2CT_TEXT:
            entry.text.store(PublishText(ViewOf(pair.second)), std::memory_order_release);
            break;
        case E2CT_HEX:
            entry.bits.store(static_cast<uint32_t>(ParseHex(pair.second)), std::memory_order_relaxed);
            break;
        default:
            entry.bits.store(static_cast<uint32_t>(platform::ParseLong(text)), std::memory_order_relaxed);
            break;
        }
        // Each load sets the lock anew: with allowChanges on, it also frees an entry that an
        // earlier load had locked. Entries the file does not name keep their state.
        entry.lock.store(!allowChanges, std::memory_order_relaxed);
        Touch();
    }
    return true;
}

bool C2ConstArray::LoadAll(const C2String& base, bool allowChanges)
{
    // The base file may be absent, as its result is ignored. It goes first so that a group file
    // naming the same constant wins.
    LoadFromFile(base, allowChanges);
    bool all = true;
    // A group file that cannot be read or holds no pair makes the result false, but the remaining
    // groups are still loaded.
    for (int32_t g = 1; g < kGroupCount; ++g)
        all = LoadFromFile(MakeGroupFileName(base, g), allowChanges) && all;
    return all;
}
