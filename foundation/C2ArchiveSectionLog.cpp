/*
 * Records archive sections as a flat list in opening order, where an entry's place in the list is
 * the slot that ties its opening to its closing. C2ArchiveSectionMark drives it by scope: it
 * passes the archive's position to Begin, and later the position and overrun flag to End.
 * FindFailure and Describe then turn the record into a place to report, and FirstDifference
 * compares two records.
 */
#include "foundation/C2ArchiveSectionLog.h"

#include "foundation/C2Archive.h"

size_t C2ArchiveSectionLog::Begin(const char* name, int32_t index, uint32_t position)
{
    S2ArchiveSection section;
    section.name = name ? name : "";
    section.index = index;
    // The first section gets depth 0, one opened inside it 1.
    section.depth = m_depth++;
    section.start = position;
    section.end = position;
    m_entries.push_back(std::move(section));
    return m_entries.size() - 1;
}

void C2ArchiveSectionLog::End(size_t slot, uint32_t position, bool overrun)
{
    // The depth drops even when Clear has already removed the slot; the test keeps such a late End
    // from taking it below zero.
    if (m_depth > 0)
        --m_depth;
    if (slot >= m_entries.size())
        return;
    S2ArchiveSection& section = m_entries[slot];
    section.end = position;
    section.overrun = overrun;
    section.closed = true;
    // Sections close innermost first and the flag stays up once raised, so the first one to close with it
    // is where reading first ran short.
    if (overrun && m_firstFlagged == kNoSection)
        m_firstFlagged = slot;
}

void C2ArchiveSectionLog::Clear()
{
    m_entries.clear();
    m_depth = 0;
    m_firstFlagged = kNoSection;
}

size_t C2ArchiveSectionLog::FindFailure() const
{
    if (m_firstFlagged != kNoSection)
        return m_firstFlagged;
    // Slots follow opening order, so the last one not closed is the innermost.
    for (size_t i = m_entries.size(); i-- > 0;)
        if (!m_entries[i].closed)
            return i;
    return kNoSection;
}

std::string C2ArchiveSectionLog::Describe(size_t slot) const
{
    if (slot >= m_entries.size())
        return "level";
    const S2ArchiveSection& s = m_entries[slot];
    if (s.index < 0)
        return s.name;
    return s.name + "[" + std::to_string(s.index) + "]";
}

size_t C2ArchiveSectionLog::FirstDifference(const C2ArchiveSectionLog& a, const C2ArchiveSectionLog& b)
{
    const size_t common = a.m_entries.size() < b.m_entries.size() ? a.m_entries.size() : b.m_entries.size();
    for (size_t i = 0; i < common; ++i)
        if (!(a.m_entries[i] == b.m_entries[i]))
            return i;
    // Logs of 3 and 5 entries that agree on the first 3 differ at slot 3.
    return a.m_entries.size() == b.m_entries.size() ? kNoSection : common;
}

C2ArchiveSectionMark::C2ArchiveSectionMark(C2Archive& archive, const char* name, int32_t index)
    : m_archive(archive), m_log(archive.GetSectionLog())
{
    if (m_log)
        m_slot = m_log->Begin(name, index, archive.GetPosition());
}

C2ArchiveSectionMark::~C2ArchiveSectionMark()
{
    if (m_log)
        m_log->End(m_slot, m_archive.GetPosition(), m_archive.HasOverrun());
}
