#pragma once
// A record of where each section of an archive began and ended, for tests and
// for naming the place of a failed load. An archive carries at most one log
// (C2Archive::SetSectionLog); without one a mark costs one pointer test.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class C2Archive;

struct S2ArchiveSection
{
    std::string name;
    int32_t index = -1; // -1: the section has no index
    int32_t depth = 0;  // 0 for a section opened while no other was open
    uint32_t start = 0; // archive position when the mark began
    uint32_t end = 0;   // archive position when the mark ended
    bool overrun = false; // the archive's overrun flag at the end
    bool closed = false;

    bool operator==(const S2ArchiveSection&) const = default;
};

class C2ArchiveSectionLog
{
public:
    static constexpr size_t kNoSection = static_cast<size_t>(-1);

    // Opens a section; returns the slot End closes.
    size_t Begin(const char* name, int32_t index, uint32_t position);
    void End(size_t slot, uint32_t position, bool overrun);
    void Clear();

    const std::vector<S2ArchiveSection>& GetEntries() const { return m_entries; }
    size_t GetCount() const { return m_entries.size(); }

    // The first closed section that ended with the overrun flag up (the innermost where reading first ran
    // short), else the innermost section still open, else kNoSection.
    size_t FindFailure() const;
    // "name" or "name[index]".
    std::string Describe(size_t slot) const;
    // The first slot where the two logs differ (name, index, depth, start, end or flag), kNoSection when
    // they are equal; a log that is a prefix of the other differs at its end.
    static size_t FirstDifference(const C2ArchiveSectionLog& a, const C2ArchiveSectionLog& b);

private:
    std::vector<S2ArchiveSection> m_entries;
    int32_t m_depth = 0;
    size_t m_firstFlagged = kNoSection;
};

// Marks one section for the scope's life: begins at construction, ends (position and overrun flag) at
// destruction. Does nothing when the archive carries no log.
class C2ArchiveSectionMark
{
public:
    C2ArchiveSectionMark(C2Archive& archive, const char* name, int32_t index = -1);
    ~C2ArchiveSectionMark();
    C2ArchiveSectionMark(const C2ArchiveSectionMark&) = delete;
    C2ArchiveSectionMark& operator=(const C2ArchiveSectionMark&) = delete;

private:
    C2Archive& m_archive;
    C2ArchiveSectionLog* m_log;
    size_t m_slot = C2ArchiveSectionLog::kNoSection;
};
