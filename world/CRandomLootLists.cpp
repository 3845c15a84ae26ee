#include "world/CRandomLootLists.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"
#include "platform/TextNumbers.h"

namespace
{
int32_t Atol(const C2String& text)
{
    return platform::ParseLong(text.GetBuffer());
}

// "min-max" split at the first '-', each cut to 16 bits; without '-' both are the whole value.
uint32_t GoldRange(const C2String& amount)
{
    const int32_t dash = amount.Find(u'-');
    const uint32_t low = static_cast<uint32_t>(Atol(dash >= 0 ? amount.Left(dash) : amount)) & 0xFFFFu;
    const uint32_t high = static_cast<uint32_t>(Atol(dash >= 0 ? amount.Mid(dash + 1) : amount)) & 0xFFFFu;
    return (high << 16) | low;
}
} // namespace

void CRandomLootLists::Load()
{
    A2Array<C2CfgLoader::CSection> sections;
    if (!C2CfgLoader::LoadSections(m_path, sections, true))
        return;
    for (const C2CfgLoader::CSection& section : sections)
    {
        SRandomLootList list;
        const int32_t none = Atol(section.GetValue(u"None"));
        if (none > 0)
            list.entries.Add(SRandomLootEntry{0, 0, none});
        for (const C2CfgLoader::CSection& child : section.m_children)
        {
            SRandomLootEntry entry;
            if (child.m_name.EqualsNoCase(u"gold"))
            {
                entry.kind = 2;
                entry.value = GoldRange(child.GetValue(u"Amount"));
            }
            else if (child.m_name.EqualsNoCase(u"item"))
            {
                entry.kind = 4;
                entry.value = child.HasKey(u"Name") ? HashName(child.GetValue(u"Name").GetBuffer()) : 0;
            }
            else
                continue;
            entry.weight = Atol(child.GetValue(u"Chance"));
            if (entry.weight > 0)
                list.entries.Add(entry);
        }
        if (list.entries.IsEmpty())
            continue;
        list.name = section.m_name;
        list.id = HashName(list.name.GetBuffer());
        m_lists.Set(list.id, list);
    }
}

const SRandomLootList* CRandomLootLists::Find(uint32_t id) const
{
    return m_lists.Contains(id) ? &m_lists.Get(id) : nullptr;
}
