// The loot labels: which loot is labelled, the label's text, the labels
// pushed apart on one spot, the highlight and the record a click reads, the
// Ctrl tooltip's side, and the control indices over a long level.
#include "ui/windows/battle/CBattleLootLabel.h"

#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraBase.h"
#include "cameras/CCameraManager.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "platform/D3D9Types.h"
#include "platform/D3DXMath.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/game/C2UI_LootLabel.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "units/hero/CHero.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <vector>

namespace
{
// Each test gets a battle with two players' heroes, a loot-label window with id 46 and a fixed
// camera. Loot is made through Drop or DropGold, Frame runs one window update, and the result is
// read back by loot id through LabelOf. Some of the state lives in singletons that outlast the
// test, so the destructor has to put it back.
class LootLabels : public ::testing::Test
{
protected:
    LootLabels()
    {
        // The options object is shared by the whole process, so the old value is kept for the
        // destructor. The option starts off because it labels all loot, which would hide whether
        // the highlight switch or the selector's target caused a label.
        savedVisibility = C2Options::GetInstance()->LootVisibility;
        C2Options::GetInstance()->LootVisibility = false;
        // This size must agree with the aspect ratio in UseCamera and with the viewport of the
        // projection test, or the expected label positions no longer match.
        battle.Core()->SetScreenSize(1920, 1080);
        profile = new CCharacterProfile();
        battle.Core()->SetProfile(profile);
        definitions = new CArtifactPropertiesMap();
        DefineTestArtifact(*definitions, u"Potion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 1, 1);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        CPlayer* local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        hero = battle.AddHero(local, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
        other = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(600.0f, 500.0f, 0.0f));
        // Ownership is judged against this hero: loot owned by his id gets a label, while loot
        // owned by the second player's hero does not.
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        // The window id becomes the upper 16 bits of each label's key, which the index test and
        // the tooltip test both check against 46.
        window = new CBattleLootLabel(battle.UseUI(), 46);
        battle.Battle()->AddWindow(window);
        objects = battle.Battle()->GetGameObjectManager();
        UseCamera();
    }
    ~LootLabels() override
    {
        C2Options::GetInstance()->LootVisibility = savedVisibility;
        // The manager offers a toggle, so the state is read first; toggling blindly would switch
        // the highlight on in tests that never used it. The battle is still alive here, because
        // members are destroyed after the destructor's body.
        if (objects->IsItemHighlightOn())
            objects->ToggleItemHighlight();
        // An empty holder drops any loot id this test left as the target. HasInstance avoids
        // creating the selector just to clear it.
        if (C2Selector::HasInstance())
            C2Selector::GetInstance()->SetTarget(SIDHolder());
        if (CCameraManager::HasInstance())
            CCameraManager::DestroyInstance();
    }

    // A camera 100 units behind and above the origin, looking at it (z up).
    static void UseCamera()
    {
        // The setup is a void function of its own because gtest's ASSERT macros return from the
        // enclosing function and can't be used in a constructor. A failure ends this function but
        // not the fixture's constructor.
        CCameraManager* manager = CCameraManager::GetInstance();
        manager->SetCameraType(2);
        ASSERT_NE(manager->GetCamera(), nullptr);
        // The matrices are written in place through the reference, so the window and the
        // projection test read the same view and projection.
        S2CameraParams& params = manager->GetCamera()->GetCameraParams();
        const D3DXVECTOR3 eye(0.0f, -100.0f, 100.0f);
        const D3DXVECTOR3 at(0.0f, 0.0f, 0.0f);
        const D3DXVECTOR3 up(0.0f, 0.0f, 1.0f);
        D3DXMatrixLookAtLH(&params.mView, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&params.mProjection, 0.8f, 1920.0f / 1080.0f, 1.0f, 1000.0f);
    }

    // Makes one piece of loot and places it exactly. Owner 0 leaves it to nobody in particular,
    // and such loot is labelled for the local hero. The null check uses EXPECT because this
    // function returns a value, so callers still receive the null pointer.
    CLootObject* Drop(const SLootItem& entry, const D3DXVECTOR3& at, uint32_t owner = 0)
    {
        CLootObject* loot = objects->CreateLoot(entry, D3DXVECTOR2(at.x, at.y), D3DXVECTOR2(1.0f, 0.0f), nullptr, 0);
        EXPECT_NE(loot, nullptr);
        if (loot != nullptr)
        {
            // CreateLoot takes only x and y, so the height has to be set afterwards; the
            // projection test relies on it with heights of 3 and -2.
            loot->SetPosition(at);
            loot->SetOwner(owner);
        }
        return loot;
    }
    // The default place is the point the camera looks at, so the loot projects to the middle of
    // the screen.
    CLootObject* DropGold(int32_t amount, const D3DXVECTOR3& at = D3DXVECTOR3(0.0f, 0.0f, 0.0f))
    {
        return Drop(SLootItem{LOOT_GOLD, amount, 0, 0, 0}, at);
    }
    void HighlightAll()
    {
        if (!objects->IsItemHighlightOn())
            objects->ToggleItemHighlight();
    }
    // Runs one 16 ms update with the same mouse state for both mouse arguments. The default
    // position lies outside the screen, so no label is under the mouse unless a test passes a
    // point.
    void Frame(float x = -100.0f, float y = -100.0f, bool shift = false, bool ctrl = false)
    {
        mouse.x = x;
        mouse.y = y;
        mouse.bShift = shift;
        mouse.bCtrl = ctrl;
        window->Update(16.0f, &mouse, &mouse);
    }
    C2UI_LootLabel* LabelOf(const CLootObject* loot) const { return window->FindLabelOf(loot->id); }
    static C2String TextOf(C2UI_LootLabel* label) { return C2String(label->GetTextPart()->GetText()); }

    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CArtifactPropertiesMap* definitions = nullptr;
    CHero* hero = nullptr;
    CHero* other = nullptr;
    CBattleLootLabel* window = nullptr;
    CGameObjectManager* objects = nullptr;
    C2MouseParams mouse;
    bool savedVisibility = false;
};

// If the first label spans rows 100 to 120, moving up or down costs the second the same 21 rows,
// and it goes up to 79 to 99. The third would have to move 42 rows to clear both upwards but only
// 21 downwards, so it starts at 121.
TEST_F(LootLabels, LabelsOnOneSpotGoAboveThenBelowOneUnitApart)
{
    HighlightAll();
    CLootObject* first = DropGold(10);
    CLootObject* second = DropGold(20);
    CLootObject* third = DropGold(30);
    Frame();
    ASSERT_EQ(window->GetLabels().GetCount(), 3);
    const C2Rect a = LabelOf(first)->GetLayoutRect();
    const C2Rect b = LabelOf(second)->GetLayoutRect();
    const C2Rect c = LabelOf(third)->GetLayoutRect();
    // Labels without height would make the spacing checks below prove little.
    ASSERT_GT(a.bottom - a.top, 0);
    EXPECT_EQ(b.bottom, a.top - 1) << "a tie goes up";
    EXPECT_EQ(b.left, a.left) << "labels move only vertically";
    EXPECT_EQ(c.top, a.bottom + 1) << "below is nearer than above the second";
}

// Forty labels on one spot among forty scattered ones: the spot's labels keep
// their column and none of them shares a row with another, and a frame in
// which nothing moved leaves every label where it was.
TEST_F(LootLabels, ACrowdOnOneSpotStacksApartAndStaysPut)
{
    HighlightAll();
    std::vector<CLootObject*> drops;
    for (int32_t i = 0; i < 80; ++i)
    {
        // The second forty run from x = -40 to 38 in steps of 2. As 37 and 40 share no factor, (i
        // * 37) % 40 gives forty different values, so y jumps about between -20 and 19: i = 40
        // gives -20 and i = 41 gives 17.
        const D3DXVECTOR3 at = i < 40 ? D3DXVECTOR3(0.0f, 0.0f, 0.0f)
                                      : D3DXVECTOR3(-40.0f + 2.0f * static_cast<float>(i - 40),
                                                    static_cast<float>((i * 37) % 40) - 20.0f, 0.0f);
        // The amounts run from 10 to 19, so the texts have equally many characters and the left
        // edges can be compared.
        drops.push_back(DropGold(10 + i % 10, at));
    }
    Frame();
    ASSERT_EQ(window->GetLabels().GetCount(), 80);
    const C2Rect spot = LabelOf(drops[0])->GetLayoutRect();
    std::set<int32_t> rows;
    for (size_t i = 0; i < 40; ++i)
    {
        const C2Rect& rect = LabelOf(drops[i])->GetLayoutRect();
        EXPECT_EQ(rect.left, spot.left) << i;
        // Both edge rows count as occupied. insert reports false for a row already taken, so a
        // label ending at row 99 next to one starting at row 99 fails, while a start at row 100
        // passes.
        for (int32_t y = rect.top; y <= rect.bottom; ++y)
            EXPECT_TRUE(rows.insert(y).second) << i << " shares row " << y;
    }

    std::vector<C2Rect> before;
    for (CLootObject* loot : drops)
        before.push_back(LabelOf(loot)->GetLayoutRect());
    // The positions were copied before this second update. Since no loot moved, a label that
    // drifts or swaps places with a neighbour shows up as a difference.
    Frame();
    for (size_t i = 0; i < drops.size(); ++i)
    {
        const C2Rect& now = LabelOf(drops[i])->GetLayoutRect();
        EXPECT_EQ(now.top, before[i].top) << i;
        EXPECT_EQ(now.left, before[i].left) << i;
    }
}

// Labels far apart are not pushed: each stands centred over its loot's point
// as D3DXVec3Project gives it through the camera, lifted 20 pixels.
TEST_F(LootLabels, EachLabelStandsCentredOverItsLootsProjectedPoint)
{
    HighlightAll();
    const D3DXVECTOR3 places[] = {D3DXVECTOR3(-45.0f, 10.0f, 0.0f), D3DXVECTOR3(0.5f, -20.25f, 3.0f),
                                  D3DXVECTOR3(47.0f, 35.0f, -2.0f)};
    std::vector<CLootObject*> loot;
    for (const D3DXVECTOR3& at : places)
        loot.push_back(DropGold(7, at));
    Frame();
    const S2CameraParams& params = CCameraManager::GetInstance()->GetCameraParams();
    platform::D3DVIEWPORT9 viewport;
    viewport.Width = 1920;
    viewport.Height = 1080;
    for (size_t i = 0; i < loot.size(); ++i)
    {
        D3DXVECTOR3 point;
        // The places are already world coordinates, so no world matrix is passed.
        D3DXVec3Project(&point, &places[i], &viewport, &params.mProjection, &params.mView, nullptr);
        float x = point.x;
        // The lift is taken off in screen pixels, before the conversion to layout units; doing it
        // afterwards would give another distance whenever the two scales differ.
        float y = point.y - 20.0f;
        C2UI::ScreenToLayout(x, y, 17);
        C2UI_LootLabel* label = LabelOf(loot[i]);
        ASSERT_NE(label, nullptr);
        const C2Rect& rect = label->GetLayoutRect();
        ASSERT_GT(rect.right - rect.left, 0);
        // Half the width is rounded down and the projected coordinate is truncated. A label from
        // 900 to 1001 has its centre at 900 + 50 = 950, which matches an x from 950 up to but not
        // including 951.
        EXPECT_EQ(rect.left + (rect.right - rect.left) / 2, static_cast<int32_t>(x)) << "loot " << i;
        EXPECT_EQ(rect.top + (rect.bottom - rect.top) / 2, static_cast<int32_t>(y)) << "loot " << i;
    }
}

TEST_F(LootLabels, ALabelBehindTheCameraIsHiddenAndKept)
{
    HighlightAll();
    // Seen from the eye at (0, -100, 100), this point lies at (0, -200, -100). Along the viewing
    // direction (0, 0.71, -0.71) that is about -71, so it is behind the camera.
    CLootObject* behind = DropGold(5, D3DXVECTOR3(0.0f, -300.0f, 0.0f));
    CLootObject* seen = DropGold(6);
    Frame();
    ASSERT_NE(LabelOf(behind), nullptr);
    EXPECT_FALSE(LabelOf(behind)->IsVisible());
    EXPECT_TRUE(LabelOf(seen)->IsVisible());
}

TEST_F(LootLabels, TextsAndWhoseLootIsLabelled)
{
    CArtifact* potions = MakeTestArtifact(*definitions, u"Potion", 3);
    // The loot entry carries only the artifact's id, so the artifact itself is put into the
    // profile before the loot is dropped.
    profile->AddArtifact(potions);
    HighlightAll();
    // The entry's second field depends on its kind: the artifact's id here, the amount for gold.
    CLootObject* stack = Drop(SLootItem{LOOT_ARTIFACT, static_cast<int32_t>(potions->id), 0, 0, 0},
                              D3DXVECTOR3(-20.0f, 0.0f, 0.0f));
    CLootObject* gold = DropGold(250, D3DXVECTOR3(20.0f, 0.0f, 0.0f));
    CLootObject* mine = Drop(SLootItem{LOOT_GOLD, 7, 0, 0, 0}, D3DXVECTOR3(0.0f, 20.0f, 0.0f), hero->id);
    CLootObject* theirs = Drop(SLootItem{LOOT_GOLD, 8, 0, 0, 0}, D3DXVECTOR3(0.0f, -20.0f, 0.0f), other->id);
    Frame();

    // The stack count belongs inside the colour tag, so it is appended before the name is wrapped.
    C2String name = potions->GetName() + u" (3)";
    WrapInTag(name, potions->GetNameColor());
    ASSERT_NE(LabelOf(stack), nullptr);
    EXPECT_EQ(TextOf(LabelOf(stack)), name);
    ASSERT_NE(LabelOf(gold), nullptr);
    EXPECT_EQ(TextOf(LabelOf(gold)), C2String(u"250 ") + GetText(u"Battle.GUI.Inventory.Gold.Label"));
    EXPECT_NE(LabelOf(mine), nullptr);
    EXPECT_EQ(LabelOf(theirs), nullptr) << "another player's loot";
    // The id lies well above those handed out here; an unknown id must give an empty text.
    EXPECT_EQ(C2UI_LootLabel::BuildLootText(theirs->id + 1000), C2String()) << "no such loot";
}

TEST_F(LootLabels, ReleasingTheKeyKeepsTheLabelUnderTheMouseAndShiftHighlightsNone)
{
    HighlightAll();
    CLootObject* kept = DropGold(1, D3DXVECTOR3(-30.0f, 0.0f, 0.0f));
    CLootObject* gone = DropGold(2, D3DXVECTOR3(30.0f, 0.0f, 0.0f));
    Frame();
    // The mouse works in screen coordinates, so the hover point comes from the screen rectangle
    // and not from the layout one.
    const C2Rect screen = LabelOf(kept)->GetScreenRect();
    const float x = static_cast<float>(screen.left + screen.right) * 0.5f;
    const float y = static_cast<float>(screen.top + screen.bottom) * 0.5f;

    struct SCase
    {
        bool shift;
        int32_t state;
        uint32_t hoveredId;
    };
    const SCase cases[] = {{true, C2UI_LootLabel::kNormal, 0}, {false, C2UI_LootLabel::kHighlighted, kept->id}};
    // With the switch off, only the mouse keeps a label alive. The first frame must already remove
    // the other label. Shift takes away the highlight and the hovered record, but not the label
    // itself.
    objects->ToggleItemHighlight();
    for (const SCase& c : cases)
    {
        Frame(x, y, c.shift);
        ASSERT_NE(LabelOf(kept), nullptr) << "shift " << c.shift;
        EXPECT_EQ(LabelOf(gone), nullptr);
        EXPECT_EQ(LabelOf(kept)->GetItemKind(), c.state) << "shift " << c.shift;
        EXPECT_EQ(window->GetHoveredLoot().id, c.hoveredId);
        EXPECT_EQ(window->GetHoveredLoot().kind, c.hoveredId != 0 ? EID_LOOT : EID_NONE);
    }
    // The mouse leaves: nothing wants the label any more.
    Frame();
    EXPECT_EQ(LabelOf(kept), nullptr);
    EXPECT_EQ(window->GetHoveredLoot().id, 0u);
}

TEST_F(LootLabels, OnlyTheHoveredLootIsLabelledWithoutTheKey)
{
    CLootObject* hovered = DropGold(1, D3DXVECTOR3(-30.0f, 0.0f, 0.0f));
    CLootObject* plain = DropGold(2, D3DXVECTOR3(30.0f, 0.0f, 0.0f));
    // The mouse stays off screen in this test, so the label and its highlight can come only from
    // the selector's target.
    C2Selector::GetInstance()->SetTarget(SIDHolder(EID_LOOT, hovered->id));
    Frame();
    ASSERT_NE(LabelOf(hovered), nullptr);
    EXPECT_EQ(LabelOf(plain), nullptr);
    EXPECT_EQ(LabelOf(hovered)->GetItemKind(), C2UI_LootLabel::kHighlighted);
    EXPECT_EQ(window->GetHoveredLoot().id, hovered->id);

    C2Options::GetInstance()->LootVisibility = true;
    Frame();
    EXPECT_NE(LabelOf(plain), nullptr) << "the option labels all";
}

TEST_F(LootLabels, CtrlOnAHighlightedItemLabelShowsItsTooltipOwnedByTheLabels)
{
    auto* tooltip = new CBattlePropertyPopup(battle.UseUI(), 61);
    battle.Battle()->AddWindow(tooltip);
    CArtifact* potion = MakeTestArtifact(*definitions, u"Potion", 1);
    profile->AddArtifact(potion);
    HighlightAll();
    CLootObject* item = Drop(SLootItem{LOOT_ARTIFACT, static_cast<int32_t>(potion->id), 0, 0, 0},
                             D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    Frame();
    const C2Rect screen = LabelOf(item)->GetScreenRect();
    const float x = static_cast<float>(screen.left + screen.right) * 0.5f;
    const float y = static_cast<float>(screen.top + screen.bottom) * 0.5f;

    Frame(x, y, false, true);
    EXPECT_TRUE(tooltip->IsVisible());
    EXPECT_EQ(tooltip->GetArtifact(), potion);
    // The owner key may be a bare window id or a full control key with the window id in its upper
    // half. Both forms are reduced to the window: (46 << 16) + 5 = 3014661 shifts back to 46.
    EXPECT_EQ(tooltip->GetOwnerKey() > 0xFFFFu ? tooltip->GetOwnerKey() >> 16 : tooltip->GetOwnerKey(), 46u);

    Frame(x, y, false, false);
    EXPECT_FALSE(tooltip->IsVisible()) << "Ctrl released";
    // Ctrl is held again, but Shift suppresses the highlight the tooltip depends on. The tooltip
    // was hidden by the frame before, so this shows that it does not reopen.
    Frame(x, y, true, true);
    EXPECT_FALSE(tooltip->IsVisible()) << "Shift highlights nothing";
}

TEST_F(LootLabels, IndicesStayWithinSixteenBitsOverALongLevel)
{
    // Two labels live at a time, 70 000 made and removed one by one.
    CLootObject* loot = DropGold(1);
    // Keys are queued oldest first. AddLabel is called directly and without a frame, so one piece
    // of loot can have two labels at once and no update removes them.
    std::deque<uint32_t> order;
    // The count exceeds the 65536 values of 16 bits, so indices have to be reused. An index that
    // simply kept growing would reach (46 << 16) + 65536 = 47 << 16 and name another window.
    for (int32_t i = 0; i < 70000; ++i)
    {
        C2UI_LootLabel* made = window->AddLabel(loot->id);
        ASSERT_NE(made, nullptr) << i;
        order.push_back(made->GetKey() & 0xFFFFu);
        std::set<uint32_t> live;
        for (const auto& [index, label] : window->GetLabels())
        {
            ASSERT_GE(index, CBattleLootLabel::kFirstIndex);
            ASSERT_LE(index, CBattleLootLabel::kLastIndex);
            ASSERT_TRUE(live.insert(index).second);
            ASSERT_EQ(label->GetKey(), (46u << 16) + index) << "the key names the label";
        }
        // The previous label is removed only after the new one exists, so handing out an index
        // still in use would be noticed.
        if (order.size() > 1)
        {
            window->RemoveLabel(order.front());
            order.pop_front();
        }
    }
}
} // namespace

// Visible and State are set only when they change: frame after frame, the
// label and its parts show what the last frame decided, from the first frame
// after the label was made (whose text starts fully opaque) on.
TEST_F(LootLabels, ALabelAndItsPartsFollowVisibilityAndHighlightFrameByFrame)
{
    HighlightAll();
    CLootObject* gold = DropGold(7);
    struct Step
    {
        D3DXVECTOR3 at;
        bool hovered;
        bool visible;
        float alpha;
    };
    // The text's alpha is 0.6 normally and 1.0 when highlighted. Repeated rows check frames
    // without a change. In the two rows at y = -300 the loot is behind the camera, and the hidden
    // label keeps 1.0 even after the hover ends; the last row brings it back with 0.6.
    const Step steps[] = {
        {{0.0f, 0.0f, 0.0f}, false, true, 0.6f},    {{0.0f, 0.0f, 0.0f}, false, true, 0.6f},
        {{0.0f, 0.0f, 0.0f}, true, true, 1.0f},     {{0.0f, 0.0f, 0.0f}, true, true, 1.0f},
        {{0.0f, -300.0f, 0.0f}, true, false, 1.0f}, {{0.0f, -300.0f, 0.0f}, false, false, 1.0f},
        {{0.0f, 0.0f, 0.0f}, false, true, 0.6f},
    };
    int32_t n = 0;
    for (const Step& step : steps)
    {
        // The same loot is moved instead of dropped anew, so its label carries its state from one
        // step to the next.
        gold->SetPosition(step.at);
        C2Selector::GetInstance()->SetTarget(step.hovered ? SIDHolder(EID_LOOT, gold->id) : SIDHolder());
        Frame();
        C2UI_LootLabel* label = LabelOf(gold);
        ASSERT_NE(label, nullptr) << "step " << n;
        EXPECT_EQ(label->IsVisible(), step.visible) << "step " << n;
        EXPECT_EQ(label->GetTextPart()->IsVisible(), step.visible) << "step " << n;
        EXPECT_EQ(label->GetBackground()->IsVisible(), step.visible) << "step " << n;
        EXPECT_FLOAT_EQ(label->GetTextPart()->GetAlpha(), step.alpha) << "step " << n;
        ++n;
    }
}
