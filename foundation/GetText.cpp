#include "foundation/GetText.h"

#include "foundation/C2String.h"
#include "foundation/C2TextTable.h"
#include "foundation/HashName.h"

#include <atomic>

namespace
{
std::atomic<const C2TextTable*> g_activeTable{nullptr};
std::atomic<uint64_t> g_textRevision{1};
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
    const char16_t* text = table ? table->FindById(HashNameLower(key), true) : nullptr;
    if (text)
        return text;
    return nullIfMissing ? nullptr : key;
}

const char16_t* GetTextById(uint32_t hash, bool nullIfMissing)
{
    const C2TextTable* table = GetActiveTextTable();
    if (table)
        return table->FindById(hash, nullIfMissing);
    return nullIfMissing ? nullptr : u"";
}
