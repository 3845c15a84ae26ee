/*
 * Tests of an editor object that works on a spline it is given by pointer and keeps a selection of
 * that spline's path keys. In memory the selection refers to keys by address, while the archive
 * stores their indices, so loading must rebuild the path before it can resolve the selection.
 */
#include "foundation/CEditableAnimCurve3DBase.h"
#include "foundation/C2Archive.h"
#include "foundation/C2Spline.h"
#include "tests/foundation/ArchiveBytes.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// Adds keys at times 0, 1, 2 and so on, with x equal to the time, so a key's time tells which one
// it was after others are deleted.
void AddKeys(C2Spline& spline, int count)
{
    const D3DXVECTOR3 zero(0, 0, 0);
    for (int i = 0; i < count; ++i)
    {
        const D3DXVECTOR3 p(static_cast<float>(i), 0, 0);
        spline.GetPath().AddKey(static_cast<float>(i), &p, &zero, &zero);
    }
}

} // namespace

TEST(CEditableAnimCurve3DBase, SelectsAndDeletesKeysByAddress)
{
    C2Spline spline;
    AddKeys(spline, 4);
    CEditableAnimCurve3DBase editor(&spline, 7);
    // The starting colour doesn't come from the constructor's second argument, 7.
    EXPECT_EQ(editor.GetColor(), 0x00FF0000);
    EXPECT_TRUE(editor.IsSelectionEmpty());
    SCurve3DKey* second = spline.GetPath().GetKey(1);
    SCurve3DKey* last = spline.GetPath().GetKey(3);
    editor.Select(second);
    // Selecting a key again adds no second entry, so the count below is 2.
    editor.Select(second);
    editor.Select(last);
    EXPECT_EQ(editor.GetSelection().GetCount(), 2);
    EXPECT_TRUE(editor.IsSelected(second));
    EXPECT_FALSE(editor.IsSelected(spline.GetPath().GetKey(0)));

    // Both key pointers are left unused from here on. The keys at times 0 and 2 remain, so index 1
    // now has time 2.
    editor.DeleteSelectedKeys();
    EXPECT_TRUE(editor.IsSelectionEmpty());
    ASSERT_EQ(spline.GetPath().GetKeyCount(), 2);
    EXPECT_EQ(spline.GetPath().GetKey(1)->GetTime(), 2.0f);
}

TEST(CEditableAnimCurve3DBase, ArchiveFormStoresKeyIndices)
{
    C2Spline spline;
    AddKeys(spline, 3);
    CEditableAnimCurve3DBase editor(&spline, 7);
    editor.SetColor(0x123456);
    editor.SetName(C2String(u"not stored"));
    editor.Select(spline.GetPath().GetKey(2));
    editor.Select(spline.GetPath().GetKey(0));

    C2Archive out;
    ASSERT_TRUE(editor.Serialize(out));
    const std::vector<uint8_t> bytes = ArchiveBytes(out);
    // A 14-byte spline header, the key count, then 40 bytes a key: the time and three vectors of
    // 12. That makes 138, and the editor's own part adds 22, ending in the selection size and two
    // indices.
    const size_t splineBytes = (4 + 4 + 2 + 4) + (4 + 3 * 40);
    EXPECT_EQ(bytes.size(), splineBytes + 4 + 1 + 1 + 4 + 4 + 2 * 4);

    C2Spline otherSpline;
    CEditableAnimCurve3DBase loaded(&otherSpline, 0);
    C2Archive in;
    in.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    in.RewindForLoad();
    ASSERT_TRUE(loaded.Serialize(in));
    EXPECT_EQ(loaded.GetColor(), 0x123456);
    EXPECT_EQ(loaded.GetName().GetLength(), 0);
    EXPECT_EQ(loaded.GetSelection().GetCount(), 2);
    EXPECT_TRUE(loaded.IsSelected(otherSpline.GetPath().GetKey(0)));
    EXPECT_TRUE(loaded.IsSelected(otherSpline.GetPath().GetKey(2)));
    EXPECT_FALSE(loaded.IsSelected(otherSpline.GetPath().GetKey(1)));

    // An index outside the path, or a size the bytes cannot hold: refused, nothing selected.
    const size_t sizeAt = splineBytes + 4 + 1 + 1 + 4;
    // The path has keys 0 to 2, so index 3 is just outside it, and a size of 3 needs one index
    // more than the bytes hold. The first bad load meets two selected keys, which shows that a
    // refusal clears the old selection.
    for (const auto& [offset, value] : {std::pair{sizeAt + 4, 3}, {sizeAt + 4, -1}, {sizeAt, 3}, {sizeAt, -5}})
    {
        std::vector<uint8_t> bad = bytes;
        std::memcpy(&bad[offset], &value, 4);
        C2Archive badIn;
        badIn.SetData(bad.data(), static_cast<uint32_t>(bad.size()));
        badIn.RewindForLoad();
        EXPECT_FALSE(loaded.Serialize(badIn)) << offset << " " << value;
        EXPECT_TRUE(loaded.IsSelectionEmpty());
    }
}
