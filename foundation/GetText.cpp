/*
 * Answers text look-ups from the active table, held as a borrowed pointer that is neither created
 * nor freed here. Both look-ups pass a 32-bit hash to the table and log a miss unless the caller
 * asked for null. A shared revision number, raised on every table switch, lets callers notice that
 * texts they kept are stale.
 */
#include "foundation/GetText.h"

#include "foundation/C2String.h"
#include "foundation/C2TextTable.h"
#include "foundation/HashName.h"
#include "platform/DebugOutput.h"

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_set>

namespace
{
std::atomic<const C2TextTable*> g_activeTable{nullptr};
std::atomic<uint64_t> g_textRevision{1};

// A key the table lacks shows as itself on screen: named in the log the first
// time it is asked for, not every frame it is drawn.
std::mutex g_missingLock;
std::unordered_set<uint32_t> g_missing;

void NoteMissing(uint32_t hash, const char16_t* key)
{
    {
        std::lock_guard<std::mutex> lock(g_missingLock);
        // Inserting tests and marks the hash in one step, so of several threads missing the same
        // key just one logs it, after the lock is released.
        if (!g_missing.insert(hash).second)
            return;
    }
    std::string line = "Texts: no text for the key \"";
    if (key != nullptr)
        for (const char16_t* unit = key; *unit != 0; ++unit)
            line += *unit < 0x80 ? static_cast<char>(*unit) : '?';
    else
        line += "#" + std::to_string(hash);
    line += "\"\n";
    platform::OutputDebugStringA(line.c_str());
}
} // namespace

uint64_t GetTextRevision()
{
    return g_textRevision.load(std::memory_order_acquire);
}

void NoteTextsChanged()
{
    g_textRevision.fetch_add(1, std::memory_order_acq_rel);
}

void SetActiveTextTable(const C2TextTable* table)
{
    // The pointer goes first: a cache that sees the new revision must also find the new table, or
    // it would keep old texts under the new number.
    g_activeTable.store(table);
    NoteTextsChanged();
}

const C2TextTable* GetActiveTextTable()
{
    return g_activeTable.load();
}

const char16_t* GetText(const char16_t* key, bool nullIfMissing)
{
    if (!key)
        return u"";
    const C2TextTable* table = GetActiveTextTable();
    const uint32_t hash = HashNameLower(key);
    const char16_t* text = table ? table->FindById(hash, true) : nullptr;
    if (text)
        return text;
    // Without a table nothing is noted, so keys asked for early do not use up their one log line.
    if (table != nullptr && !nullIfMissing)
        NoteMissing(hash, key);
    return nullIfMissing ? nullptr : key;
}

const char16_t* GetTextById(uint32_t hash, bool nullIfMissing)
{
    const C2TextTable* table = GetActiveTextTable();
    if (table)
    {
        const char16_t* text = table->FindById(hash, true);
        if (text == nullptr && !nullIfMissing)
        {
            NoteMissing(hash, nullptr);
            return table->FindById(hash, false);
        }
        return text;
    }
    return nullIfMissing ? nullptr : u"";
}
