// Icon and image arrays and their item sources on the harness (1920 x 1080),
// with no texture files: looks are told apart by their texture ids.
#include "app/core/S2GUIRenderData.h"
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/UIHarness.h"
#include "ui/C2SenseMap.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIImageArray.h"
#include "ui/CIconArraySource.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The hash as a signed number, for comparing with GetIdleId.
int32_t Tex(const char16_t* path)
{
    return static_cast<int32_t>(HashName(path));
}

// Puts one window on the harness and points the base directory at a temporary folder. Tests add an
// array to the window, choose an item by key, and judge the look by the texture ids that are
// drawn.
class ArrayFixture : public testing::Test
{
protected:
    ArrayFixture()
    {
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_temp.GamePath(u"");
        m_window = new CTestWindow(&m_harness.UI(), 95);
        m_window->Show(false);
    }
    // The base directory is global, so without this later tests would look for their files under
    // this test's folder.
    ~ArrayFixture() override { GetBaseDirectory() = m_savedBase; }

    int32_t Shown(C2UIElement* array)
    {
        // Neither a key used here nor the -1 for nothing shown, so a property that is not answered
        // stands out.
        float key = -999.0f;
        array->GetProperty(UIProp::ShownItem, &key, nullptr, 0, nullptr);
        return static_cast<int32_t>(key);
    }
    void Select(C2UIElement* array, int32_t key)
    {
        // The key travels in the unsigned argument; -1 goes in as 0xFFFFFFFF and hides the array.
        array->SetProperty(UIProp::ShowItem, 0.0f, nullptr, static_cast<uint32_t>(key));
    }
    // The texture ids the window draws, in order.
    std::vector<uint32_t> Drawn()
    {
        std::vector<uint32_t> ids;
        // The frame stays in a variable because the loop reads its items through plain pointers.
        auto frame = m_harness.DrawWindow(m_window);
        for (const S2GUIRenderData* item : UIHarness::Items(*frame))
        {
            if (item->nKind == S2GUIRenderData::kKindQuad)
                ids.push_back(item->nTextureId);
        }
        return ids;
    }
    static bool Requested(const char16_t* path)
    {
        // The core is a singleton, so a path counts as requested whichever element asked for it.
        return CMainCore::GetInstance()->HasGUITexture(HashName(path));
    }

    TempFolder m_temp;
    C2String m_savedBase;
    UIHarness m_harness;
    CTestWindow* m_window = nullptr;
};

// The texture drawn when an array has a key to show but no item for it.
const uint32_t kWhite = HashName(u"White texture");
} // namespace

TEST_F(ArrayFixture, IconArrayShowsTheFirstItemAndFallsBackToWhite)
{
    auto* array = new C2UIIcon_Array(false);
    m_window->AddElement(array, 1);
    array->SetRect(C2Rect(0, 0, 64, 64));
    EXPECT_EQ(Shown(array), -1);
    array->AddItem(5, u"UI\\a\\five_i.tga", u"UI\\a\\five_r.tga", u"UI\\a\\five_p.tga", 0, false);
    array->AddItem(7, u"UI\\a\\seven_i.tga", u"UI\\a\\seven_r.tga", u"UI\\a\\seven_p.tga", 0, false);
    // The first item added becomes the shown one, and adding 7 does not take its place.
    EXPECT_EQ(Shown(array), 5);
    EXPECT_EQ(Drawn(), (std::vector<uint32_t>{HashName(u"UI\\a\\five_i.tga")}));

    Select(array, 9); // absent: the white look, reported as 9
    EXPECT_EQ(Shown(array), 9);
    EXPECT_EQ(Drawn(), (std::vector<uint32_t>{kWhite}));

    Select(array, -1);
    EXPECT_EQ(Shown(array), -1);
    EXPECT_TRUE(Drawn().empty());
    // The point lies inside the array's 64 x 64 rectangle, so only the hidden state can keep the
    // focus away.
    m_harness.MoveMouse(10.0f, 10.0f);
    EXPECT_NE(m_harness.UI().GetFocus(), array);

    Select(array, 9); // the key that was current shows again
    EXPECT_EQ(Shown(array), 9);
    EXPECT_EQ(Drawn(), (std::vector<uint32_t>{kWhite}));
    // Still inside the same rectangle: with a look shown again, even the white one, the array
    // takes the focus.
    m_harness.MoveMouse(12.0f, 12.0f);
    EXPECT_EQ(m_harness.UI().GetFocus(), array);
    Select(array, 7);
    EXPECT_EQ(Drawn(), (std::vector<uint32_t>{HashName(u"UI\\a\\seven_i.tga")}));
}

TEST_F(ArrayFixture, IconArrayAsksForTexturesOnlyForLooksItShows)
{
    CIconArraySource source;
    // No other test here uses paths under UI\src, so requests made elsewhere cannot blur the
    // checks.
    const char16_t* paths[3][3] = {
        {u"UI\\src\\one_i.tga", u"UI\\src\\one_r.tga", u"UI\\src\\one_p.tga"},
        {u"UI\\src\\two_i.tga", u"UI\\src\\two_r.tga", u"UI\\src\\two_p.tga"},
        {u"UI\\src\\three_i.tga", u"UI\\src\\three_r.tga", u"UI\\src\\three_p.tga"},
    };
    for (uint32_t i = 0; i < 3; ++i)
        source.AddIcon(100 + i, paths[i][0], paths[i][1], paths[i][2], 0);
    auto* array = new C2UIIcon_Array(false);
    m_window->AddElement(array, 1);
    array->SetRect(C2Rect(0, 0, 64, 64));
    // The array is given the source's address and Refill reads it again, so the source has to be
    // alive for as long as refills can happen.
    array->SetIconSource(&source, false);
    EXPECT_TRUE(Requested(u"White texture"));
    for (int32_t i = 0; i < 3; ++i)
    {
        // Showing entry 100 asks for all three of its textures, idle, r and p, and for none of the
        // other entries'.
        for (const char16_t* path : paths[i])
            EXPECT_EQ(Requested(path), i == 0) << i;
    }
    Select(array, 102);
    for (const char16_t* path : paths[2])
        EXPECT_TRUE(Requested(path));
    // Going from 100 to 102 must not load the entry that was skipped.
    EXPECT_FALSE(Requested(paths[1][0]));
    EXPECT_EQ(Drawn(), (std::vector<uint32_t>{HashName(paths[2][0])}));

    // A refill empties the array and reads the source again, showing the first entry.
    array->SetProperty(UIProp::Refill, 0.0f, nullptr, 0);
    EXPECT_EQ(Shown(array), 100);
    EXPECT_EQ(array->GetItemCount(), 3);
}

TEST_F(ArrayFixture, IconArrayGivesEveryMaskUseBack)
{
    m_temp.MakeFolder("UI/m");
    const char16_t* idles[] = {u"UI\\m\\a_i.tga", u"UI\\m\\b_i.tga", u"UI\\m\\c_i.tga"};
    for (const char16_t* idle : idles)
    {
        C2SenseMap map;
        map.Create(8, 8);
        map.SetBit(1, 1, true);
        // Saved under the idle image's own path, so each of the three icons has a mask to find;
        // r.tga and p.tga get none.
        ASSERT_TRUE(map.Save(GetBaseDirectory() + C2String(idle)));
    }
    C2SenseMapRegistry* registry = m_harness.UI().GetSenseMapRegistry();
    ASSERT_NE(registry, nullptr);
    auto* array = new C2UIIcon_Array(true);
    m_window->AddElement(array, 1);
    array->SetRect(C2Rect(0, 0, 64, 64));
    for (int32_t i = 0; i < 3; ++i)
        array->AddItem(i, idles[i], u"UI\\m\\r.tga", u"UI\\m\\p.tga", 0, false);
    // Item 0 is shown from the start, so after these two calls every item has been the shown one.
    Select(array, 1);
    Select(array, 2);
    EXPECT_EQ(registry->GetMapCount(), 3);
    EXPECT_NE(array->GetDisplayIcon()->GetSenseMap(), nullptr);
    m_window->RemoveElement(1);
    // Removing the array must release each mask it acquired; a single use kept by a look that was
    // shown earlier would leave its map in the registry.
    EXPECT_EQ(registry->GetMapCount(), 0);
}

TEST_F(ArrayFixture, SeparatedIconArrayReplacesAnItemUnderItsKey)
{
    auto* array = new C2UIIcon_Array_Separated(false);
    m_window->AddElement(array, 1);
    array->SetRect(C2Rect(0, 0, 64, 64));
    array->AddItem(3, u"UI\\s\\a_i.tga", u"UI\\s\\a_r.tga", u"UI\\s\\a_p.tga", 0, false);
    C2UIIcon* first = array->GetItemElement(3);
    array->AddItem(3, u"UI\\s\\b_i.tga", u"UI\\s\\b_r.tga", u"UI\\s\\b_p.tga", 0, false);
    // Here each item is a child icon of its own, so a second item under key 3 has to remove the
    // first child, or two would remain.
    EXPECT_EQ(array->GetChildCount(), 1);
    EXPECT_NE(array->GetItemElement(3), first); // the old icon is gone (ASan reads a freed child otherwise)
    EXPECT_EQ(array->GetChild(0), array->GetItemElement(3));
    EXPECT_EQ(Shown(array), 3);
    EXPECT_EQ(Drawn(), (std::vector<uint32_t>{HashName(u"UI\\s\\b_i.tga")}));
    Select(array, 8); // missing: nothing current, nothing drawn
    // C2UIIcon_Array draws white for an absent key; the separated array has no icon to draw at
    // all.
    EXPECT_EQ(array->GetDisplayIcon(), nullptr);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(ArrayFixture, AnimatedIconArrayRestartsOnlyAnotherKey)
{
    auto* array = new UI_AnimatedIcon_Array(false);
    m_window->AddElement(array, 1);
    array->SetRect(C2Rect(0, 0, 64, 64));
    array->AddAnimatedItem(1, u"UI\\an\\a_i.tga", u"UI\\an\\a_r.tga", u"UI\\an\\a_p.tga", 4, 0, false);
    array->AddAnimatedItem(2, u"UI\\an\\b_i.tga", u"UI\\an\\b_r.tga", u"UI\\an\\b_p.tga", 4, 0, false);
    auto* a = static_cast<C2UIAnimatedIcon*>(array->GetItemElement(1));
    auto* b = static_cast<C2UIAnimatedIcon*>(array->GetItemElement(2));
    // The frame number goes in front of the extension with three digits: a_i.tga starts at
    // a_i000.tga.
    EXPECT_EQ(a->GetIdleId(), Tex(u"UI\\an\\a_i000.tga"));
    Select(array, 2);
    // An update of 250 moves the icon from frame 0 to frame 2, so a restart would be visible in
    // the next check.
    b->Update(250.0f, nullptr);
    EXPECT_EQ(b->GetShownFrame(), 2);
    Select(array, 2); // the shown key plays on
    EXPECT_EQ(b->GetShownFrame(), 2);
    // Item 1 is moved on while it is not shown; otherwise it would still stand at frame 0 and the
    // restart below would prove nothing.
    a->Update(250.0f, nullptr);
    EXPECT_EQ(a->GetShownFrame(), 2);
    Select(array, 1); // another key starts from its first frame
    EXPECT_EQ(a->GetShownFrame(), 0);
    EXPECT_EQ(a->GetIdleId(), Tex(u"UI\\an\\a_i000.tga"));
}

TEST_F(ArrayFixture, ImageArrayKeepsItsLookAcrossASecondSetRect)
{
    auto* array = new C2UIImage_Array();
    m_window->AddElement(array, 1);
    array->SetRect(C2Rect(0, 0, 64, 64));
    EXPECT_EQ(Shown(array), -1);
    // The key reads -1, yet white is drawn; only after -1 has been selected is nothing drawn.
    EXPECT_EQ(Drawn(), (std::vector<uint32_t>{kWhite}));
    array->SetArrayImage(u"UI\\img\\a.tga", 3, 0);
    array->SetArrayImage(u"UI\\img\\b.tga", 4, 0);
    // Unlike an item added to the icon array, each image set here becomes the shown one, so 4
    // replaces 3.
    EXPECT_EQ(Shown(array), 4);
    EXPECT_EQ(Drawn(), (std::vector<uint32_t>{HashName(u"UI\\img\\b.tga")}));
    Select(array, 3);
    EXPECT_EQ(Drawn(), (std::vector<uint32_t>{HashName(u"UI\\img\\a.tga")}));
    // Setting the rectangle again must keep item 3 and not fall back to white or to the last
    // image.
    array->SetRect(C2Rect(0, 0, 64, 64));
    EXPECT_EQ(Shown(array), 3);
    EXPECT_EQ(Drawn(), (std::vector<uint32_t>{HashName(u"UI\\img\\a.tga")}));
    Select(array, -1);
    EXPECT_TRUE(Drawn().empty());
    Select(array, 3);
    EXPECT_EQ(Drawn(), (std::vector<uint32_t>{HashName(u"UI\\img\\a.tga")}));

    CImageArraySource images;
    images.AddImage(11, u"UI\\img\\c.tga", 0);
    array->AddItems(images, false);
    // Items added from a source become current too: 11 takes over from 3.
    EXPECT_EQ(Shown(array), 11);
}

TEST_F(ArrayFixture, CropsReachOnlyTheDisplayImage)
{
    auto* array = new C2UIImage_Array();
    m_window->AddElement(array, 1);
    array->SetRect(C2Rect(0, 0, 100, 50));
    array->SetArrayImage(u"UI\\img\\a.tga", 3, 0);
    array->SetProperty(UIProp::FractionLeft, 0.5f, nullptr, 0);
    // Half of the 100 wide rectangle: 100 x 0.5 = 50.
    EXPECT_EQ(array->GetDisplayImage()->GetVisibleRect().right, 50);

    auto* separated = new C2UIImage_Array_Separated();
    m_window->AddElement(separated, 2);
    separated->SetRect(C2Rect(0, 0, 100, 50));
    separated->AddItem(u"UI\\img\\a.tga", 3, 0, false);
    separated->SetProperty(UIProp::FractionLeft, 0.5f, nullptr, 0);
    // The separated array does not pass the crop on to its item's image, which keeps the full
    // width of 100.
    EXPECT_EQ(separated->GetDisplayImage()->GetVisibleRect().right, 100);
}

TEST_F(ArrayFixture, AnimatedImageArrayTakesPathFramesAndKeyRecords)
{
    auto* array = new UI_AnimatedImage_Array();
    m_window->AddElement(array, 1);
    array->SetRect(C2Rect(0, 0, 64, 64));
    CAnimatedImageArraySource records;
    records.AddImage(21, u"UI\\ani\\glow.tga", 3);
    records.AddImage(22, u"UI\\ani\\spark.tga", 2);
    array->AddAnimatedItems(records, false);
    EXPECT_EQ(array->GetItemCount(), 2);
    // The last record added is the shown one, so 21 has to be selected to see its first frame.
    EXPECT_EQ(Shown(array), 22);
    Select(array, 21);
    EXPECT_EQ(Drawn(), (std::vector<uint32_t>{HashName(u"UI\\ani\\glow000.tga")}));
    auto* glow = static_cast<C2UIAnimatedImage*>(array->GetItemElement(21));
    // The 3 given with the path is the number of frames, each with a texture id of its own.
    EXPECT_EQ(glow->GetFrameIds().GetCount(), 3);
}

TEST(ItemSources, FindGrowAndThrow)
{
    CIconArraySource source;
    SIAItemDesc out;
    // A marker that shows whether a failed search writes to its output.
    out.id = 77;
    EXPECT_FALSE(source.FindById(5, out));
    EXPECT_EQ(out.id, 77u); // untouched
    std::vector<uint32_t> reserves;
    for (uint32_t i = 0; i < 4; ++i)
    {
        source.AddIcon(i, u"i", u"r", u"p", static_cast<int32_t>(i));
        reserves.push_back(source.GetReserveCount());
    }
    // The fourth entry finds the reserve of 3 full and raises it to 5, which leaves one slot for
    // the entry added next.
    EXPECT_EQ(reserves, (std::vector<uint32_t>{1, 2, 3, 5}));
    // A used id is appended, not replaced: this becomes the entry at index 4, and FindById still
    // stops at the earlier one with value 2.
    source.AddIconEx(2, u"second", u"r", u"p", u"o", 9);
    ASSERT_TRUE(source.FindById(2, out));
    EXPECT_EQ(out.value, 2); // the first entry with the id
    // Contains takes an id and GetItem an index: no entry has the id 4, but index 4 holds the
    // second entry with id 2. Index 5 is past the end and gives null.
    EXPECT_TRUE(source.Contains(4) == false);
    EXPECT_EQ(source.GetItem(4)->fourth, C2String(u"o"));
    EXPECT_EQ(source.GetItem(5), nullptr);
    EXPECT_EQ(source.GetItem(0)->params[3], -1);

    CAnimatedIconArraySource animated;
    animated.AddIcon(1, u"i", u"r", u"p", 6, 3);
    ASSERT_TRUE(animated.FindById(1, out));
    // The 6 and the 3 are easily swapped: the first goes to secondValue, the last to value.
    EXPECT_EQ(out.secondValue, 6);
    EXPECT_EQ(out.value, 3);

    CTextArraySource texts;
    texts.SetItem(4, u"four", u"vier");
    // Here a used key is overwritten, both texts at once, where the icon source would keep two
    // entries.
    texts.SetItem(4, u"IV", u"quattro");
    EXPECT_EQ(texts.GetText(4), C2String(u"IV"));
    EXPECT_EQ(texts.GetSecondText(4), C2String(u"quattro"));
    // GetText throws the int 0 for a missing key. Starting at -1 tells that apart from no throw at
    // all.
    int thrown = -1;
    try
    {
        texts.GetText(5);
    }
    catch (int value)
    {
        thrown = value;
    }
    EXPECT_EQ(thrown, 0);
}
