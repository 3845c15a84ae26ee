#include "gamedata/keywords/CKeywordTable.h"

#include <mutex>

namespace
{
// Only 'A'-'Z' fold: accented capitals in the data keep their case.
C2String Fold(const C2String& text)
{
    return text.ToLower();
}
} // namespace

int32_t CKeywordParseMap::Parse(const SKeywordTableDef& table, const C2String& text)
{
    const C2String folded = Fold(text);
    int32_t value = table.fallback;
    {
        std::shared_lock lock(m_lock);
        if (m_built)
        {
            Find(folded, value);
            return value;
        }
    }
    std::unique_lock lock(m_lock);
    if (!m_built)
        Build(table);
    Find(folded, value);
    return value;
}

void CKeywordParseMap::Clear()
{
    std::unique_lock lock(m_lock);
    m_map.Clear();
    m_built = false;
}

void CKeywordParseMap::Build(const SKeywordTableDef& table)
{
    // A later value overwrites an earlier one with the same key, so a keyword
    // shared by several values (the default text) parses to the last of them.
    const SKeywordBuildSequence& seq = table.build;
    if (seq.bits)
    {
        for (int64_t bit = 1; bit <= seq.last; bit <<= 1)
            m_map.Set(Fold(C2String(table.Keyword(static_cast<int32_t>(bit)))), static_cast<int32_t>(bit));
    }
    else
    {
        for (int64_t v = seq.first; v <= seq.last; ++v)
            m_map.Set(Fold(C2String(table.Keyword(static_cast<int32_t>(v)))), static_cast<int32_t>(v));
    }
    for (const SKeyword& extra : table.extras)
        m_map.Set(Fold(C2String(extra.keyword)), extra.value);
    m_built = true;
}

bool CKeywordParseMap::Find(const C2String& folded, int32_t& value) const
{
    if (!m_map.Contains(folded))
        return false;
    value = m_map.Get(folded);
    return true;
}
