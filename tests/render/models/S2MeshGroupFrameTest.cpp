/*
 * Checks the stored form of a frame tree: round trips, the layouts of versions 592 and 593, deep
 * copies, the depth limit and failed loads. The tests mostly store the four-frame tree from
 * MakeTree in one archive, reopen its bytes in a second one and call the same Serialize there,
 * where the archive's direction makes it load. ExpectSameFrame then walks both trees side by side.
 */
#include "render/models/mesh/S2MeshGroupFrame.h"

#include "foundation/C2Archive.h"
#include "render/models/mesh/MeshRecordError.h"
#include "tests/render/models/MeshRecordWriter.h"

#include <gtest/gtest.h>

using namespace MeshRecordTest;

namespace
{
// Only _41 of the local matrix is set. MakeTree gives each frame its own x, so matrices stored in
// the wrong order would be noticed.
S2MeshGroupFrame MakeFrame(const char16_t* name, int32_t bone, int32_t id, const char16_t* text, float x)
{
    S2MeshGroupFrame frame;
    frame.m_sName = name;
    frame.m_nBone = bone;
    frame.m_nID = id;
    frame.m_sText = text;
    frame.m_matLocal._41 = x;
    return frame;
}

// Root with children A (with child A1) and B, in that order.
S2MeshGroupFrame MakeTree()
{
    S2MeshGroupFrame root = MakeFrame(u"Root", -1, 0, u"", 0.0f);
    S2MeshGroupFrame a = MakeFrame(u"A", 0, 7, u"text a", 1.0f);
    // Children are held by value, so A1 has to go into A before A is copied into the root.
    a.m_aChildren.Add(MakeFrame(u"A1", 1, 8, u"", 2.0f));
    root.m_aChildren.Add(a);
    root.m_aChildren.Add(MakeFrame(u"B", -1, 0, u"b", 3.0f));
    return root;
}

// Pass false for textAndId when the record is older than 593, as the loaded side then has no
// stored text or id to match.
void ExpectSameFrame(const S2MeshGroupFrame& a, const S2MeshGroupFrame& b, bool textAndId)
{
    EXPECT_EQ(a.m_sName, b.m_sName);
    // Compares bytes, so even 0 and -0 count as different.
    EXPECT_EQ(std::memcmp(&a.m_matLocal, &b.m_matLocal, sizeof(D3DXMATRIX)), 0);
    EXPECT_EQ(a.m_nBone, b.m_nBone);
    if (textAndId)
    {
        EXPECT_EQ(a.m_sText, b.m_sText);
        EXPECT_EQ(a.m_nID, b.m_nID);
    }
    // The assertion leaves this call when the counts differ, so the loop can't index past the end
    // of the shorter list.
    ASSERT_EQ(a.m_aChildren.GetCount(), b.m_aChildren.GetCount());
    for (int32_t i = 0; i < a.m_aChildren.GetCount(); ++i)
        ExpectSameFrame(a.m_aChildren[i], b.m_aChildren[i], textAndId);
}
} // namespace

TEST(S2MeshGroupFrameTest, ATreeStoredAtTheCurrentVersionLoadsWhole)
{
    S2MeshGroupFrame tree = MakeTree();
    C2Archive out;
    ASSERT_TRUE(tree.Serialize(out));
    C2Archive in;
    ReopenForLoad(out, in);
    S2MeshGroupFrame loaded;
    ASSERT_TRUE(loaded.Serialize(in));
    // Nothing may be left over: the loader has to consume exactly what was stored, or the next
    // record in a larger file would start at the wrong place.
    EXPECT_EQ(in.GetRemaining(), 0u);
    ExpectSameFrame(loaded, tree, true);
    // Stored again, the bytes are the same.
    C2Archive again;
    loaded.Serialize(again);
    EXPECT_EQ(ArchiveBytes(again), ArchiveBytes(out));
}

TEST(S2MeshGroupFrameTest, Before593NoTextOrIdIsStored)
{
    S2MeshGroupFrame tree = MakeTree();
    C2Archive out;
    // The version has to be set before Serialize, which picks the layout by it.
    out.SetVersion(592);
    tree.Serialize(out);
    C2Archive at593;
    at593.SetVersion(593);
    tree.Serialize(at593);
    // The text and id of each of the four frames: 4 + 2 x (length + 1) + 4 bytes.
    EXPECT_EQ(at593.GetSize() - out.GetSize(), 4u * 4 + 2 * (1 + 7 + 1 + 2) + 4u * 4);

    C2Archive in;
    ReopenForLoad(out, in);
    S2MeshGroupFrame fresh;
    ASSERT_TRUE(fresh.Serialize(in));
    ExpectSameFrame(fresh, tree, false);
    EXPECT_EQ(fresh.m_aChildren[0].m_nID, 0);
    EXPECT_EQ(fresh.m_aChildren[0].m_sText.GetLength(), 0);

    // Into a frame with children: the children go; at 592 its own text and id stay.
    S2MeshGroupFrame used = MakeFrame(u"Old", 5, 42, u"kept", 0.0f);
    used.m_aChildren.Add(MakeFrame(u"Gone", -1, 0, u"", 0.0f));
    // The same bytes are loaded a second time, now into a frame that already has content.
    RewindAt(in, 592);
    ASSERT_TRUE(used.Serialize(in));
    EXPECT_EQ(used.m_sName, C2String(u"Root"));
    EXPECT_EQ(used.m_nID, 42);
    EXPECT_EQ(used.m_sText, C2String(u"kept"));
    // The two are A and B from the record; "Gone" is not kept beside them.
    EXPECT_EQ(used.m_aChildren.GetCount(), 2);

    C2Archive current;
    tree.Serialize(current);
    C2Archive currentIn;
    ReopenForLoad(current, currentIn);
    // The current layout does store text and id, so the root's empty text and 0 now replace "kept"
    // and 42.
    ASSERT_TRUE(used.Serialize(currentIn));
    EXPECT_EQ(used.m_nID, 0);
    EXPECT_EQ(used.m_sText.GetLength(), 0);
}

TEST(S2MeshGroupFrameTest, ACopyIsDeep)
{
    const S2MeshGroupFrame tree = MakeTree();
    S2MeshGroupFrame copy = tree;
    // The copy is changed at two depths, in A's own child list and in B's name, so an array shared
    // at either level would show in the source tree.
    copy.m_aChildren[0].m_aChildren.Clear();
    copy.m_aChildren[1].m_sName = u"Changed";
    EXPECT_EQ(tree.m_aChildren[0].m_aChildren.GetCount(), 1);
    EXPECT_EQ(tree.m_aChildren[1].m_sName, C2String(u"B"));
}

TEST(S2MeshGroupFrameTest, TreesDeeperThan256LevelsAreRefused)
{
    // Takes the last accepted depth and the first refused one, with the root counted as level 1.
    for (int32_t depth : {256, 257})
    {
        // A chain of frames written by hand: name "", identity, bone -1, text "", id 0, one child (none at the end).
        C2Archive out;
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        for (int32_t level = 1; level <= depth; ++level)
        {
            out.WriteString(C2String());
            out.WriteMatrix(identity);
            out.WriteInt32(-1);
            out.WriteString(C2String());
            out.WriteInt32(0);
            out.WriteInt32(level < depth ? 1 : 0);
        }
        C2Archive in;
        ReopenForLoad(out, in);
        // Starts from a full tree, so a refused load that had already cleared or replaced
        // something would be seen.
        S2MeshGroupFrame frame = MakeTree();
        // Clears the text of any earlier failure, which could otherwise satisfy the search for the
        // message below.
        ClearMeshRecordError();
        EXPECT_EQ(frame.Serialize(in), depth == 256) << depth;
        if (depth == 257)
        {
            // Nothing half-built: the frame is as it was.
            ExpectSameFrame(frame, MakeTree(), true);
            EXPECT_NE(GetMeshRecordError().find("deeper than 256"), std::string::npos);
        }
    }
}

TEST(S2MeshGroupFrameTest, CutOrImpossibleRecordsFail)
{
    S2MeshGroupFrame tree = MakeTree();
    C2Archive out;
    tree.Serialize(out);
    const std::vector<uint8_t> bytes = ArchiveBytes(out);
    // The cuts run from an empty record to one short by a single byte, which breaks only the child
    // count of the last frame, B.
    for (size_t cut : {size_t{0}, size_t{10}, bytes.size() / 2, bytes.size() - 1})
    {
        C2Archive in;
        in.SetData(bytes.data(), static_cast<uint32_t>(cut));
        RewindAt(in, C2Archive::CurrentVersion);
        S2MeshGroupFrame frame;
        EXPECT_FALSE(frame.Serialize(in)) << cut;
        // A failed load must not leave the children it had read before the cut.
        EXPECT_EQ(frame.m_aChildren.GetCount(), 0);
    }
}
