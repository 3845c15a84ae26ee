/*
 * Holds the descriptions of icons, images and texts that are looked up by id or by index. The icon
 * and image sources append to an array and search it from the front, so an id added twice is
 * stored twice and the first entry is the one found. The text source is keyed instead, so setting
 * an id again replaces its texts. The shared search and copy helpers are templates that need
 * nothing from an entry but an id field.
 */
#include "ui/CIconArraySource.h"

namespace
{
// The result points into the array itself and is not a copy, so do not keep it while more entries
// may be added. An unknown id gives null.
template <class Entry> const Entry* SourceFindEntry(const A2Array<Entry>& entries, uint32_t id)
{
    for (const Entry& entry : entries)
    {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

// On a miss the output keeps whatever the caller had in it, so check the result before using it.
template <class Entry> bool SourceCopyById(const A2Array<Entry>& entries, uint32_t id, Entry& out)
{
    const Entry* entry = SourceFindEntry(entries, id);
    if (entry == nullptr)
        return false;
    out = *entry;
    return true;
}

// The second value is not set here; the animated source fills it in afterwards.
SIAItemDesc SourceIconEntry(uint32_t id, const C2String& idle, const C2String& rollover, const C2String& pressed,
                            const C2String& fourth, int32_t value)
{
    SIAItemDesc entry;
    entry.id = id;
    entry.idle = idle;
    entry.rollover = rollover;
    entry.pressed = pressed;
    entry.fourth = fourth;
    entry.value = value;
    return entry;
}
} // namespace

int32_t CIconArraySource::GetCount(int32_t /*unused*/) const
{
    return m_entries.GetCount();
}

bool CIconArraySource::FindById(uint32_t id, SIAItemDesc& out) const
{
    return SourceCopyById(m_entries, id, out);
}

const SIAItemDesc* CIconArraySource::FindItem(uint32_t id) const
{
    return SourceFindEntry(m_entries, id);
}

SIAItemDesc& CIconArraySource::CopyItem(SIAItemDesc& out, int32_t index) const
{
    // There is no range check here, unlike in GetItem: the index must lie between 0 and the count
    // less 1.
    out = m_entries[index];
    return out;
}

void CIconArraySource::AddIcon(uint32_t id, const C2String& idle, const C2String& rollover, const C2String& pressed,
                               int32_t value)
{
    // A plain icon is stored with an empty fourth string.
    AddIconEx(id, idle, rollover, pressed, C2String(), value);
}

void CIconArraySource::AddIconEx(uint32_t id, const C2String& idle, const C2String& rollover, const C2String& pressed,
                                 const C2String& fourth, int32_t value)
{
    m_entries.Add(SourceIconEntry(id, idle, rollover, pressed, fourth, value));
}

const SIAItemDesc* CIconArraySource::GetItem(int32_t index) const
{
    // With three entries, indices 0 to 2 give an entry, while -1 and 3 give null.
    if (index < 0 || index >= m_entries.GetCount())
        return nullptr;
    return &m_entries[index];
}

bool CIconArraySource::Contains(uint32_t id) const
{
    return SourceFindEntry(m_entries, id) != nullptr;
}

int32_t CAnimatedIconArraySource::GetCount(int32_t /*unused*/) const
{
    return m_entries.GetCount();
}

bool CAnimatedIconArraySource::FindById(uint32_t id, SIAItemDesc& out) const
{
    return SourceCopyById(m_entries, id, out);
}

SIAItemDesc& CAnimatedIconArraySource::CopyItem(SIAItemDesc& out, int32_t index) const
{
    out = m_entries[index];
    return out;
}

// The second value comes before the value in the argument list. Both are int32_t, so swapping them
// would compile without complaint.
void CAnimatedIconArraySource::AddIcon(uint32_t id, const C2String& idle, const C2String& rollover,
                                       const C2String& pressed, const C2String& fourth, int32_t secondValue,
                                       int32_t value)
{
    SIAItemDesc entry = SourceIconEntry(id, idle, rollover, pressed, fourth, value);
    entry.secondValue = secondValue;
    m_entries.Add(entry);
}

void CAnimatedIconArraySource::AddIcon(uint32_t id, const C2String& idle, const C2String& rollover,
                                       const C2String& pressed, int32_t secondValue, int32_t value)
{
    AddIcon(id, idle, rollover, pressed, C2String(), secondValue, value);
}

void CImageArraySource::AddImage(uint32_t id, const C2String& path, int32_t value)
{
    m_entries.Add(SIAImageDesc{id, path, value, 0});
}

bool CImageArraySource::FindById(uint32_t id, SIAImageDesc& out) const
{
    return SourceCopyById(m_entries, id, out);
}

bool CImageArraySource::Contains(uint32_t id) const
{
    return SourceFindEntry(m_entries, id) != nullptr;
}

void CAnimatedImageArraySource::AddImage(int32_t valueB, const C2String& path, int32_t valueA)
{
    // The entry stores the values in the opposite order to the arguments: a call with 7, a path
    // and 3 gives valueA 3 and valueB 7.
    m_entries.Add(SAnimatedImage{path, valueA, valueB});
}

void CTextArraySource::SetItem(uint32_t id, const C2String& text, const C2String& secondText)
{
    // GetOrAdd returns the existing item or a new one by reference, so both texts are written
    // straight into the stored item.
    STextArrayItem& item = m_items.GetOrAdd(id);
    item.text = text;
    item.tooltip = secondText;
}
