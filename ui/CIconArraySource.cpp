#include "ui/CIconArraySource.h"

void CIconArraySource::Add(uint32_t id, const C2String& idle, const C2String& rollover, const C2String& pressed,
                           int32_t value)
{
    SEntry entry;
    entry.id = id;
    entry.idle = idle;
    entry.rollover = rollover;
    entry.pressed = pressed;
    entry.value = value;
    m_entries.Add(entry);
}

const CIconArraySource::SEntry* CIconArraySource::Find(uint32_t id) const
{
    for (const SEntry& entry : m_entries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

void CImageArraySource::Add(uint32_t id, const C2String& path, int32_t value)
{
    SEntry entry;
    entry.id = id;
    entry.path = path;
    entry.value = value;
    m_entries.Add(entry);
}

const CImageArraySource::SEntry* CImageArraySource::Find(uint32_t id) const
{
    for (const SEntry& entry : m_entries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}
