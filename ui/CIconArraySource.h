#pragma once
// The icon and image lists that the UI windows show: one entry per picture,
// keyed by the hash of its lower-cased base name.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

#include <cstdint>

class CIconArraySource
{
public:
    struct SEntry
    {
        uint32_t id = 0;
        C2String idle;
        C2String rollover;
        C2String pressed;
        int32_t value = 0;
    };

    void Add(uint32_t id, const C2String& idle, const C2String& rollover, const C2String& pressed, int32_t value);
    int32_t GetCount() const { return m_entries.GetCount(); }
    const SEntry& GetAt(int32_t index) const { return m_entries[index]; }
    // The entry of an id, null when there is none.
    const SEntry* Find(uint32_t id) const;

private:
    A2Array<SEntry> m_entries;
};

class CImageArraySource
{
public:
    struct SEntry
    {
        uint32_t id = 0;
        C2String path;
        int32_t value = 0;
    };

    void Add(uint32_t id, const C2String& path, int32_t value);
    int32_t GetCount() const { return m_entries.GetCount(); }
    const SEntry& GetAt(int32_t index) const { return m_entries[index]; }
    const SEntry* Find(uint32_t id) const;

private:
    A2Array<SEntry> m_entries;
};
