/*
 * Checks the log of named sections an archive passes through while it is written or read. A mark
 * opens an entry when it is created and closes it when it goes out of scope, noting offsets,
 * nesting depth and whether the read ran past the end. One routine serves both directions, so a
 * stored and a loaded log can be compared, and their first difference shows where the two part.
 */
#include "foundation/C2ArchiveSectionLog.h"

#include "foundation/C2Archive.h"

#include <gtest/gtest.h>

namespace
{
// Writes or reads: an outer section with two indexed children of one int each.
void SectionLogSerializeNested(C2Archive& ar, int32_t (&values)[2])
{
    // The marks close by scope: each inner one at the end of its pass through the loop, the outer
    // one when the function returns, after both children.
    C2ArchiveSectionMark outer(ar, "outer");
    for (int32_t i = 0; i < 2; ++i)
    {
        C2ArchiveSectionMark inner(ar, "outer.item", i);
        if (ar.IsStoring())
            ar.WriteInt32(values[i]);
        else
            ar.ReadInt32(values[i]);
    }
}
} // namespace

TEST(C2ArchiveSectionLog, MarksRecordNameIndexDepthOffsetsAndFlag)
{
    C2ArchiveSectionLog stored;
    C2Archive ar;
    // The log is attached before the first mark, as a mark made without one records nothing.
    ar.SetSectionLog(&stored);
    int32_t values[2] = {7, 9};
    SectionLogSerializeNested(ar, values);
    ASSERT_EQ(stored.GetCount(), 3u);
    const auto& e = stored.GetEntries();
    EXPECT_EQ(stored.Describe(0), "outer");
    EXPECT_EQ(stored.Describe(2), "outer.item[1]");
    EXPECT_EQ(e[0].depth, 0);
    EXPECT_EQ(e[1].depth, 1);
    // Entries stand in the order of opening. Two ints of 4 bytes put the outer section at 0 to 8
    // and the second item at 4 to 8.
    EXPECT_EQ(e[0].start, 0u);
    EXPECT_EQ(e[0].end, 8u);
    EXPECT_EQ(e[2].start, 4u);
    EXPECT_TRUE(e[2].closed);
    EXPECT_FALSE(e[2].overrun);

    // The same sections loaded give the same log.
    uint8_t* data = nullptr;
    uint32_t size = 0;
    ar.GetBuffer(&data, &size);
    C2Archive in;
    in.SetData(data, size);
    // Switches the archive from storing to loading, so the shared routine takes its reading
    // branch.
    in.RewindForLoad();
    C2ArchiveSectionLog loaded;
    in.SetSectionLog(&loaded);
    int32_t back[2] = {};
    SectionLogSerializeNested(in, back);
    EXPECT_EQ(C2ArchiveSectionLog::FirstDifference(stored, loaded), C2ArchiveSectionLog::kNoSection);

    // Cut short: the second item overruns first, and the logs part there.
    C2Archive cut;
    // Six of the eight bytes: the first int fits, the second needs four and finds two.
    cut.SetData(data, 6);
    cut.RewindForLoad();
    C2ArchiveSectionLog shortLog;
    cut.SetSectionLog(&shortLog);
    SectionLogSerializeNested(cut, back);
    // The outer section carries the overrun flag too, but the answer is the inner one, entry 2,
    // where the read failed.
    EXPECT_EQ(shortLog.FindFailure(), 2u);
    EXPECT_TRUE(shortLog.GetEntries()[0].overrun);
    EXPECT_EQ(C2ArchiveSectionLog::FirstDifference(stored, shortLog), 0u); // the outer end differs
}

TEST(C2ArchiveSectionLog, WithoutLogMarksDoNothingAndPrefixDiffersAtItsEnd)
{
    C2Archive ar;
    {
        C2ArchiveSectionMark mark(ar, "none");
        ar.WriteInt32(1);
    }
    EXPECT_EQ(ar.GetSectionLog(), nullptr);

    C2ArchiveSectionLog a, b;
    a.End(a.Begin("x", -1, 0), 4, false);
    // Begin returns the entry that End has to close. Up to here both logs agree; b then gets one
    // more, so they differ at index 1, the length of the shorter log.
    b.End(b.Begin("x", -1, 0), 4, false);
    b.End(b.Begin("y", 3, 4), 8, false);
    EXPECT_EQ(C2ArchiveSectionLog::FirstDifference(a, b), 1u);
    size_t open = a.Begin("open", -1, 4);
    EXPECT_EQ(a.FindFailure(), open); // no flag: the innermost open section
}
