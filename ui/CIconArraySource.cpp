#include "ui/CIconArraySource.h"

namespace
{
template <class Entry>
const Entry* FindEntry(const A2Array<Entry>& entries, uint32_t id)
{
    for (const Entry& entry : entries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}
} // namespace

void CIconArraySource::Add(uint32_t id, const C2String& idle, const C2String& rollover, const C2String& pressed,
                           int32_t value)
{
    m_entries.Add(SEntry{id, idle, rollover, pressed, value});
}

const CIconArraySource::SEntry* CIconArraySource::Find(uint32_t id) const
{
    return FindEntry(m_entries, id);
}

void CImageArraySource::Add(uint32_t id, const C2String& path, int32_t value)
{
    m_entries.Add(SEntry{id, path, value});
}

const CImageArraySource::SEntry* CImageArraySource::Find(uint32_t id) const
{
    return FindEntry(m_entries, id);
}
