// Image crops and the icon's state machine on the harness (1920 x 1080, a
// stepped clock), with a window at the origin.
#include "app/core/C2Mouse.h"
#include "app/core/S2GUIRenderData.h"
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "render/device/RenderCoreCommands.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIPopup.h"
#include "ui/C2UIText.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

namespace
{
class ImageIconFixture : public testing::Test
{
protected:
    ImageIconFixture()
    {
        m_window = new CTestWindow(&m_harness.UI(), 94);
        m_window->Show(false);
    }
    // The clip of the only item the window draws; (0,0,0,0) for none.
    C2Rect DrawnClip()
    {
        // The frame is held in a local while its items are read. The rectangle is returned by
        // value and so outlives it.
        auto frame = m_harness.DrawWindow(m_window);
        const auto& items = UIHarness::Items(*frame);
        // A single item drawn without a clip gives the zero rectangle too, so callers need exactly
        // one visible element for a clear answer.
        if (items.GetCount() != 1 || items[0]->pClipRect == nullptr)
            return C2Rect(0, 0, 0, 0);
        return *items[0]->pClipRect;
    }

    UIHarness m_harness;
    CTestWindow* m_window = nullptr;
};

// Collects the integer argument of each repeat message: the size tells how many were sent, the
// values how they are numbered.
struct SRepeats
{
    std::vector<uint64_t> values;
    void Post(uint32_t, EUIMsgType, float, const char16_t*, uint64_t value) { values.push_back(value); }
};

// Stands in for the element an icon reports its state to. It accepts only the State property and
// keeps the whole history, so back() is the latest state told. Those numbers are not the icon's
// own: its state 3 arrives here as 2.
class CMirror : public C2UIElement
{
public:
    bool SetPropertyEx(uint32_t id, float, const char16_t*, uint64_t value) override
    {
        if (id != UIProp::State)
            return false;
        told.push_back(static_cast<int32_t>(value));
        return true;
    }
    std::vector<int32_t> told;
};
} // namespace

TEST_F(ImageIconFixture, FractionsCropTheDrawnImage)
{
    auto* image = new C2UIImage();
    m_window->AddElement(image, 1);
    image->SetRect(C2Rect(200, 100, 300, 150));
    // 0.3 of the 100 wide rectangle keeps the left 30, so the visible right edge is 200 + 30 =
    // 230. The drawn clip ends one further on the right and bottom, at 231 and 151.
    image->SetProperty(UIProp::FractionLeft, 0.3f, nullptr, 0);
    EXPECT_EQ(image->GetVisibleRect().right, 230);
    EXPECT_EQ(DrawnClip(), C2Rect(200, 100, 231, 151));

    image->SetRect(C2Rect(200, 100, 300, 150));
    EXPECT_EQ(DrawnClip(), C2Rect(0, 0, 0, 0)); // stored, not applied
    // Position takes the address of two floats in its integer argument. Moving the image to where
    // it already is changes no coordinate but applies the stored fraction again.
    const float point[2] = {200.0f, 100.0f};
    image->SetProperty(UIProp::Position, 0.0f, nullptr, reinterpret_cast<uint64_t>(point));
    EXPECT_EQ(DrawnClip(), C2Rect(200, 100, 231, 151));
    // A fraction of 1 shows the whole image, which is drawn without a clip rectangle.
    image->SetProperty(UIProp::FractionLeft, 1.5f, nullptr, 0); // clamped to 1
    EXPECT_EQ(image->GetVisibleRect(), image->GetScreenRect());
    EXPECT_EQ(DrawnClip(), C2Rect(0, 0, 0, 0));
    // With a top fraction of 0 the visible bottom falls on the top edge, 100, so nothing of the
    // height is left.
    image->SetProperty(UIProp::FractionTop, -2.0f, nullptr, 0); // clamped to 0
    EXPECT_EQ(image->GetVisibleRect().bottom, 100);
    image->SetProperty(UIProp::FractionReset, 0.0f, nullptr, 0);
    EXPECT_EQ(image->GetVisibleRect(), image->GetScreenRect());
}

TEST_F(ImageIconFixture, IconFollowsHoverAndPressAndRepeats)
{
    auto* icon = new C2UIIcon(false);
    m_window->AddElement(icon, 1);
    icon->SetRect(C2Rect(0, 0, 100, 50));
    icon->SetIconImages(u"UI\\i.tga", u"UI\\r.tga", u"UI\\p.tga", false);
    CMirror mirror;
    // The mirror gets its own numbering: hover is 3 on the icon and 2 there, pressed is 5 on the
    // icon and 7 there.
    icon->SetStateMirror(&mirror);
    SRepeats repeats;
    icon->SetMessageHandler(UIMSG_PRESS_REPEAT, new C2FuncPostHFSpec<SRepeats>(&repeats, &SRepeats::Post));

    m_harness.MoveMouse(50.0f, 25.0f);
    m_harness.Frame();
    EXPECT_EQ(icon->GetState(), 3);
    EXPECT_EQ(mirror.told.back(), 2);
    m_harness.Press(); // the press starts in this frame
    EXPECT_EQ(icon->GetState(), 5);
    EXPECT_EQ(mirror.told.back(), 7);
    // The texture id is the hash of the image's path, so the pressed picture can be recognised
    // without loading a file.
    EXPECT_EQ(icon->GetTextureId(), static_cast<int32_t>(HashName(u"UI\\p.tga")));

    // advance is the length of the next frame in milliseconds; sent is the total number of repeats
    // so far, not those of this step.
    struct Step
    {
        int64_t advance;
        size_t sent;
    };
    // Times from the press: 849, 850, 899, 900 ms.
    const Step steps[] = {{849, 0}, {1, 1}, {49, 1}, {1, 2}};
    for (const Step& s : steps)
    {
        m_harness.Frame(static_cast<float>(s.advance)); // a frame moves the clock by its length
        EXPECT_EQ(repeats.values.size(), s.sent);
    }
    // The message's value is the repeat's number within this press, counted from 0.
    EXPECT_EQ(repeats.values, (std::vector<uint64_t>{0, 1}));
    m_harness.Release();
    m_harness.MoveMouse(500.0f, 500.0f);
    EXPECT_EQ(icon->GetState(), 0);
}

// Repeats are counted by the time held and not by frames. At 1000 ms those of 850, 900, 950 and
// 1000 are due, and one frame sends all four in order.
TEST_F(ImageIconFixture, IconHeldOneLongFrameSendsEveryRepeatDue)
{
    auto* icon = new C2UIIcon(false);
    m_window->AddElement(icon, 1);
    icon->SetRect(C2Rect(0, 0, 100, 50));
    SRepeats repeats;
    icon->SetMessageHandler(UIMSG_PRESS_REPEAT, new C2FuncPostHFSpec<SRepeats>(&repeats, &SRepeats::Post));
    m_harness.MoveMouse(50.0f, 25.0f);
    m_harness.Press();
    m_harness.Frame(1000.0f);
    EXPECT_EQ(repeats.values, (std::vector<uint64_t>{0, 1, 2, 3}));
}

TEST_F(ImageIconFixture, IconFixedAndOverlayStates)
{
    auto* icon = new C2UIIcon(false);
    m_window->AddElement(icon, 1);
    icon->SetRect(C2Rect(0, 0, 100, 50));
    CMirror mirror;
    icon->SetStateMirror(&mirror);
    SRepeats repeats;
    icon->SetMessageHandler(UIMSG_PRESS_REPEAT, new C2FuncPostHFSpec<SRepeats>(&repeats, &SRepeats::Post));

    // State 2 set from outside holds: hover, press and 2000 ms of holding neither change it nor
    // send repeats, though a free icon would have sent its first at 850 ms. The mirror is told 0
    // for it.
    icon->SetProperty(UIProp::State, 0.0f, nullptr, 2);
    m_harness.MoveMouse(50.0f, 25.0f);
    m_harness.Press();
    m_harness.Clock().AdvanceMilliseconds(2000);
    m_harness.Frame();
    EXPECT_EQ(icon->GetState(), 2);
    EXPECT_EQ(mirror.told.back(), 0);
    EXPECT_TRUE(repeats.values.empty());
    m_harness.Release();

    // Setting 8 ends the fixed state, so the same press at the same point now leads to 5 again.
    icon->SetProperty(UIProp::State, 0.0f, nullptr, 8);
    m_harness.Press();
    EXPECT_EQ(icon->GetState(), 5);
    m_harness.MoveMouse(500.0f, 500.0f);
    m_harness.Release();
    EXPECT_EQ(icon->GetState(), 0);

    // State 4 has a pressed form of its own, 6, and a release returns to 4 instead of the hover
    // state. Hovering alone does not change it.
    icon->SetProperty(UIProp::State, 0.0f, nullptr, 4);
    m_harness.MoveMouse(50.0f, 25.0f);
    EXPECT_EQ(icon->GetState(), 4);
    m_harness.Press();
    EXPECT_EQ(icon->GetState(), 6);
    m_harness.Release();
    EXPECT_EQ(icon->GetState(), 4);

    m_harness.Frame();
    // A new rectangle puts the icon back to state 0. The state is read before another frame runs,
    // as the pointer still lies over the icon and could change it.
    icon->SetRect(C2Rect(0, 0, 100, 50));
    EXPECT_EQ(icon->GetState(), 0);
}

namespace
{
// 4 frames at 10 frames a second, read every 100 ms from the start.
std::vector<int32_t> PlayFrames(C2UIAnimatedImage* image, int32_t mode, int32_t reads)
{
    image->SetAnimatedImage(u"UI\\fx\\glow.tga", 4, false);
    // An earlier run on the same image may have ended in a mode that hides it, so it is made
    // visible before the first read.
    image->SetVisible(true);
    image->SetProperty(UIProp::FramesPerSecond, 10.0f, nullptr, 0);
    image->SetProperty(UIProp::PlayMode, static_cast<float>(mode), nullptr, 0);
    // The first entry is read before any Update, at 0 ms; entry i then belongs to i * 100 ms, one
    // frame length at this rate.
    std::vector<int32_t> frames{image->GetShownFrame()};
    for (int32_t i = 1; i < reads; ++i)
    {
        image->Update(100.0f, nullptr);
        // A hidden image still has a frame number, so -1 keeps hiding apart from resting on a
        // frame.
        frames.push_back(image->IsVisible() ? image->GetShownFrame() : -1);
    }
    return frames;
}
} // namespace

// Once the graphics side forgets its textures, an animation made again asks
// for its frames again, though the same sequence asked for them before.
TEST_F(ImageIconFixture, AnimationFramesAreRequestedAgainAfterAnUnload)
{
    const C2String path(u"UI\\fx\\pulse.tga");
    // Counts how many of the three frames the graphics side knows at the moment of the call,
    // looking each up by the hash of its numbered name.
    const auto requested = [&path]() {
        int32_t count = 0;
        for (int32_t i = 0; i < 3; ++i)
            count += CMainCore::GetInstance()->HasGUITexture(
                         HashName(UnitsOf(C2UIAnimatedImage::FrameName(path, i))))
                         ? 1
                         : 0;
        return count;
    };
    struct SStep
    {
        bool unloadFirst;
        int32_t expected;
    };
    // The second round repeats the sequence with its textures still known; only the third has to
    // bring them back after the unload.
    const SStep steps[] = {{false, 3}, {false, 3}, {true, 3}};
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        if (steps[i].unloadFirst)
        {
            CMainCore::PostRenderCommand(new CCTID_RC_UnloadAll());
            // The count must first fall to 0. Otherwise the 3 expected below could be left over
            // from the earlier rounds.
            ASSERT_EQ(requested(), 0);
        }
        auto* image = new C2UIAnimatedImage();
        // Every round adds a new image under its own index, 10 to 12, so the frames are set on a
        // fresh element and not on one that already holds them.
        m_window->AddElement(image, static_cast<uint32_t>(10 + i));
        image->SetAnimatedImage(UnitsOf(path), 3, false);
        EXPECT_EQ(requested(), steps[i].expected) << i;
        EXPECT_EQ(image->GetFrameIds().GetCount(), 3) << i;
    }
}

TEST_F(ImageIconFixture, AnimatedImagePlayModes)
{
    auto* image = new C2UIAnimatedImage();
    m_window->AddElement(image, 1);
    image->SetRect(C2Rect(0, 0, 64, 64));
    struct Case
    {
        int32_t mode;
        std::vector<int32_t> frames; // -1: hidden
        bool finished;
    };
    // With 4 frames, one way takes 400 ms. There and back takes 4 + 2 = 6 frames, 600 ms, because
    // neither end is shown twice. Mode 0 holds the last frame and mode 1 hides after it. At 600 ms
    // mode 4 hides, mode 3 rests on frame 0 and mode 2 begins again. Mode 5 jumps from 3 to 0. The
    // two endless modes never report finished.
    const Case cases[] = {
        {0, {0, 1, 2, 3, 3}, true},
        {1, {0, 1, 2, 3, -1}, true},
        {4, {0, 1, 2, 3, 2, 1, -1}, true},
        {2, {0, 1, 2, 3, 2, 1, 0, 1, 2}, false},
        {3, {0, 1, 2, 3, 2, 1, 0, 0}, true},
        {5, {0, 1, 2, 3, 0, 1}, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PlayFrames(image, c.mode, static_cast<int32_t>(c.frames.size())), c.frames) << "mode " << c.mode;
        EXPECT_EQ(image->IsFinished(), c.finished) << "mode " << c.mode;
        image->SetProperty(UIProp::Visible, 0.0f, nullptr, 1); // clears finished, restarts
    }
}

TEST_F(ImageIconFixture, AnimatedImageDelaysAndGuards)
{
    auto* image = new C2UIAnimatedImage();
    m_window->AddElement(image, 1);
    image->SetRect(C2Rect(0, 0, 64, 64));
    PlayFrames(image, 0, 5); // finished on frame 3 at 400 ms
    // The wait counts from the end at 400 ms, so the restart is due at 2400. The loop's 19 updates
    // stop at 2300, where frame 3 must still be shown; one more update starts again at frame 0.
    image->SetProperty(UIProp::RestartDelay, 2000.0f, nullptr, 0);
    for (int32_t t = 500; t <= 2300; t += 100)
        image->Update(100.0f, nullptr);
    EXPECT_EQ(image->GetShownFrame(), 3);
    image->Update(100.0f, nullptr);
    EXPECT_EQ(image->GetShownFrame(), 0);

    PlayFrames(image, 5, 1);
    // The delay is taken off the playing time: 500 ms just use it up and leave frame 0, and the
    // next 100 ms bring frame 1.
    image->SetProperty(UIProp::StartDelay, 500.0f, nullptr, 0);
    image->Update(500.0f, nullptr);
    EXPECT_EQ(image->GetShownFrame(), 0);
    image->Update(100.0f, nullptr);
    EXPECT_EQ(image->GetShownFrame(), 1);

    // A rate of 0 shows frame 0 however much time passes.
    image->SetProperty(UIProp::FramesPerSecond, 0.0f, nullptr, 0);
    image->Update(100000.0f, nullptr);
    EXPECT_EQ(image->GetShownFrame(), 0);

    auto* empty = new C2UIAnimatedImage();
    m_window->AddElement(empty, 2);
    empty->SetRect(C2Rect(0, 0, 64, 64));
    // The still image is set first, so that there is a texture to lose: a sequence of 0 frames
    // must leave it in place, also after an Update.
    empty->SetImage(u"UI\\still.tga", false);
    empty->SetAnimatedImage(u"UI\\none.tga", 0, false);
    empty->Update(1000.0f, nullptr);
    EXPECT_EQ(empty->GetTextureId(), static_cast<int32_t>(HashName(u"UI\\still.tga")));
}

TEST(AnimatedImageNames, FramesNumberBeforeTheFileNamesLastDot)
{
    struct Case
    {
        const char16_t* path;
        int32_t frame;
        const char16_t* name;
    };
    // The number has three digits. The dot in the folder "v1.2" must not be taken for the
    // extension's, and a name without an extension gets the number at its end.
    const Case cases[] = {
        {u"UI\\fx\\glow.tga", 0, u"UI\\fx\\glow000.tga"},
        {u"UI\\fx\\glow.tga", 2, u"UI\\fx\\glow002.tga"},
        {u"UI\\v1.2\\glow.tga", 0, u"UI\\v1.2\\glow000.tga"},
        {u"UI\\v1.2\\glow", 1, u"UI\\v1.2\\glow001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(C2UIAnimatedImage::FrameName(C2String(c.path), c.frame), C2String(c.name));
}

TEST_F(ImageIconFixture, AnimatedImageRepeatedSequencesKeepTheirFrames)
{
    // The same sequences again, with other counts in between: every image
    // gets the frames of its own path and count.
    struct Case
    {
        const char16_t* path;
        int32_t frames;
    };
    // The same path returns with 4, 2 and 4 frames, so a result remembered by path alone would
    // give the wrong number of ids. The last case asks for none after longer runs and must get an
    // empty list.
    const Case cases[] = {
        {u"UI\\fx\\glow.tga", 4}, {u"UI\\fx\\glow.tga", 2}, {u"UI\\fx\\glow.tga", 4},
        {u"UI\\fx\\spark.tga", 3}, {u"UI\\fx\\glow.tga", 2}, {u"UI\\fx\\glow.tga", 0},
    };
    uint32_t control = 10;
    for (const Case& c : cases)
    {
        auto* image = new C2UIAnimatedImage();
        m_window->AddElement(image, control++);
        image->SetAnimatedImage(c.path, c.frames, false);
        const A2Array<uint32_t>& ids = image->GetFrameIds();
        // This has to stop the test on a mismatch, because the loop below indexes ids by the
        // expected count. The control number printed is already one ahead: 11 stands for the image
        // at index 10.
        ASSERT_EQ(ids.GetCount(), c.frames) << static_cast<int32_t>(control);
        for (int32_t i = 0; i < c.frames; ++i)
        {
            const C2String name = C2UIAnimatedImage::FrameName(C2String(c.path), i);
            EXPECT_EQ(ids[i], HashName(name.GetBuffer())) << static_cast<int32_t>(control) << " frame " << i;
        }
        // Without frames there is no ids[0] to compare with.
        if (c.frames > 0)
        {
            EXPECT_EQ(image->GetTextureId(), static_cast<int32_t>(ids[0]));
        }
    }
}

TEST_F(ImageIconFixture, RemovedTooltipAnchorIsDroppedAndSelfAnchoredTooltipsGoWithTheirOwner)
{
    auto* owner = new C2UIImage();
    m_window->AddElement(owner, 1);
    auto* anchor = new C2UIImage();
    m_window->AddElement(anchor, 2);
    auto* plain = new C2UIImage();
    m_window->AddElement(plain, 3);
    // The first popup is anchored to another element. Passing null below anchors the popup to the
    // element that owns it.
    owner->SetTooltip(0, 0, anchor);
    plain->SetTooltip(0, 0, nullptr);
    auto* ownerPopup = static_cast<C2UIPopup*>(owner->GetTooltip());
    auto* plainPopup = static_cast<C2UIPopup*>(plain->GetTooltip());
    ASSERT_NE(ownerPopup, nullptr);
    ASSERT_NE(plainPopup, nullptr);
    EXPECT_EQ(plainPopup->GetAnchorElement(), plain);

    // The popup outlives its anchor here, so it must let go of the pointer, or it would be left
    // pointing at a removed element.
    m_window->RemoveElement(2);
    EXPECT_EQ(ownerPopup->GetAnchorElement(), nullptr);
    // plainPopup is not read after this, because a popup anchored to its own owner goes when the
    // owner goes.
    m_window->RemoveElement(3);
    EXPECT_EQ(m_window->ElementAt(3), nullptr);
    // A whole frame runs after both removals, so a leftover link to either element would be
    // followed here.
    m_harness.Frame();
    EXPECT_EQ(m_window->ElementAt(1), owner);
}

TEST_F(ImageIconFixture, MagicBulbAndAlphaImageItems)
{
    auto* bulb = new UI_AlphaAnimatedImage_MagicBulb();
    bulb->bLeftHalf = true;
    m_window->AddElement(bulb, 1);
    bulb->SetRect(C2Rect(10, 20, 111, 70));
    // For the bulb this fraction does not crop: the clip below keeps the full height, 20 to 70,
    // and 0.75 travels in the item's first scale value.
    bulb->SetProperty(UIProp::FractionBottom, 0.75f, nullptr, 0);
    {
        auto frame = m_harness.DrawWindow(m_window);
        const auto& items = UIHarness::Items(*frame);
        ASSERT_EQ(items.GetCount(), 1);
        EXPECT_EQ(items[0]->nKind, S2GUIRenderData::kKindMagicBulb);
        ASSERT_NE(items[0]->pClipRect, nullptr);
        // The rectangle is 101 wide and half of that is 50 in whole numbers, so the left half ends
        // at 10 + 50 = 60.
        EXPECT_EQ(*items[0]->pClipRect, C2Rect(10, 20, 60, 70));
        ASSERT_NE(items[0]->pTextScale, nullptr);
        EXPECT_EQ(items[0]->pTextScale[0], 0.75f);
        EXPECT_EQ(items[0]->pTextScale[1], 0.0f);
    }
    // The pointer over the right half is not the left half's.
    C2MouseParams mouse;
    mouse.y = 40.0f;
    // 59 and 61 lie on either side of the middle. The height, 40, is well inside the rectangle, so
    // x alone decides.
    for (const auto& [x, hit] : {std::pair{20.0f, true}, std::pair{59.0f, true}, std::pair{61.0f, false},
                                 std::pair{100.0f, false}})
    {
        mouse.x = x;
        EXPECT_EQ(bulb->HitTest(&mouse), hit) << "x " << x;
    }
    // The bulb is hidden so that the alpha image is the only item in the next drawing.
    bulb->SetVisible(false);

    auto* alpha = new UI_AlphaAnimatedImage();
    m_window->AddElement(alpha, 2);
    alpha->SetRect(C2Rect(0, 0, 32, 32));
    alpha->SetMaskTexture(u"UI\\mask.tga");
    alpha->SetProperty(UIProp::MaskRangeStart, 1.5f, nullptr, 0); // not clamped
    auto frame = m_harness.DrawWindow(m_window);
    const auto& items = UIHarness::Items(*frame);
    ASSERT_EQ(items.GetCount(), 1);
    EXPECT_EQ(items[0]->nMaskTextureId, HashName(u"UI\\mask.tga"));
    // The start of the mask range goes out as the first scale value; the second is 1 although
    // nothing set it here.
    EXPECT_EQ(items[0]->pTextScale[0], 1.5f);
    EXPECT_EQ(items[0]->pTextScale[1], 1.0f);
    EXPECT_EQ(items[0]->pClipRect, nullptr);
}

TEST_F(ImageIconFixture, RotationTurnsTheQuadAboutItsCentre)
{
    auto* image = new C2UIImage();
    m_window->AddElement(image, 1);
    image->SetRect(C2Rect(0, 0, 100, 50));
    // The angle is in radians; this is a quarter turn.
    image->SetProperty(UIProp::Rotation, 1.5707964f, nullptr, 0);
    // The quad's corners are in 1/W and 1/H units; the transform gives screen shares.
    auto toPixels = [](float u, float v, const D3DXMATRIX& m) {
        // The quad's corners run from 0 to 1, so they are divided by the screen size first, and
        // the result is multiplied by it to get pixels.
        const D3DXVECTOR4 in(u / 1920.0f, v / 1080.0f, 0.0f, 1.0f);
        D3DXVECTOR4 out;
        D3DXVec4Transform(&out, &in, &m);
        return std::pair<float, float>(out.x * 1920.0f, out.y * 1080.0f);
    };
    const auto centre = toPixels(0.5f, 0.5f, image->GetDrawTransform());
    EXPECT_NEAR(centre.first, 50.5f, 0.01f);
    EXPECT_NEAR(centre.second, 25.5f, 0.01f);
    // Without rotation this corner lies (50, -25) from the centre. The quarter turn makes that
    // (25, 50), so it lands at (75.5, 75.5).
    const auto corner = toPixels(1.0f, 0.0f, image->GetDrawTransform());
    EXPECT_NEAR(corner.first, 75.5f, 0.01f);
    EXPECT_NEAR(corner.second, 75.5f, 0.01f);
    // Angles are not clamped; 181 adds.
    image->SetProperty(UIProp::Rotation, 7.0f, nullptr, 0);
    EXPECT_EQ(image->GetRotation(), 7.0f);
    // 7 is already more than a full turn and is kept as it is, so the sum is 7.5 and not a wrapped
    // angle.
    image->SetProperty(UIProp::AddRotation, 0.5f, nullptr, 0);
    EXPECT_EQ(image->GetRotation(), 7.5f);
    image->SetProperty(UIProp::Rotation, 0.0f, nullptr, 0);
    const auto plain = toPixels(1.0f, 1.0f, image->GetDrawTransform());
    EXPECT_NEAR(plain.first, 100.5f, 0.01f);
    EXPECT_NEAR(plain.second, 50.5f, 0.01f);

    // A scale widens the quad; a reset leaves a rectangle of no size.
    image->SetScale(2.0f, 1.0f);
    image->UpdateLayout();
    // Doubling the width moves the right edge from 100.5 to 200.5, so the left edge stays in
    // place. Scaling about the centre would give 150.5.
    EXPECT_NEAR(toPixels(1.0f, 1.0f, image->GetDrawTransform()).first, 200.5f, 0.01f);
    image->ResetSize(C2Rect(), 0);
    EXPECT_EQ(image->GetScreenRect(), C2Rect(0, 0, 0, 0));
    EXPECT_EQ(image->GetVisibleRect(), C2Rect(0, 0, 0, 0));
}

TEST_F(ImageIconFixture, CompanionsNeedTheFileOrAnId)
{
    auto* image = new C2UIImage();
    m_window->AddElement(image, 1);
    image->SetRect(C2Rect(0, 0, 40, 30));
    image->SetImage(u"UI\\nowhere.tga", true); // no file: no companion
    EXPECT_EQ(image->GetCompanionElement(), nullptr);
    // With an id given, the companion is made although the same path has no file. It takes over
    // the image's rectangle.
    image->CreateCompanionById(u"UI\\nowhere.tga", 1234, nullptr);
    auto* companion = static_cast<C2UIImage*>(image->GetCompanionElement());
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(companion->GetTextureId(), 1234);
    EXPECT_EQ(companion->GetScreenRect(), C2Rect(0, 0, 40, 30));
    // The same id again keeps the companion.
    image->SetImageById(u"UI\\other.tga", image->GetTextureId(), true);
    EXPECT_EQ(image->GetCompanionElement(), companion);
}

TEST_F(ImageIconFixture, LabelSitsByItsStyleAnchors)
{
    auto* icon = new C2UIIcon(false);
    m_window->AddElement(icon, 1);
    icon->SetRect(C2Rect(0, 0, 100, 50));
    SIconLabelStyle style;
    style.fontSize = 12;
    style.fontIndex = UIFONT_GENERAL;
    style.textColour = 0xFF102030u;
    style.shadowColour = 0xFF000001u;
    // The two flags anchor the label at the right and the bottom, and the label gets them
    // unchanged as its alignment, 0x22.
    style.anchorFlags = 0x20 | 0x02;
    style.offset = C2Point(3, -2);
    icon->SetLabelStyle(style);
    icon->SetLabelText(u"12");
    ASSERT_NE(icon->GetLabel(), nullptr);
    icon->LayoutLabel();
    // (92.5, 46.25) plus (3, -2), rounded as positions are.
    EXPECT_EQ(icon->GetLabel()->GetLayoutRect().right, 96);
    EXPECT_EQ(icon->GetLabel()->GetLayoutRect().bottom, 44);
    EXPECT_EQ(icon->GetLabel()->GetMaxWidth(), 85.0f);
    EXPECT_EQ(icon->GetLabel()->GetAlignment(), 0x22u);

    // Only the colour differs from the idle style, so the colour read from the label tells which
    // style is in use.
    SIconLabelStyle pressed = style;
    pressed.textColour = 0xFFFF0000u;
    icon->SetPressedLabelStyle(pressed);
    icon->SetProperty(UIProp::State, 0.0f, nullptr, 5);
    uint64_t colour = 0;
    icon->GetLabel()->GetProperty(UIProp::GetForegroundColour, nullptr, nullptr, 0, &colour);
    EXPECT_EQ(colour, 0xFFFF0000u);
    icon->SetProperty(UIProp::State, 0.0f, nullptr, 3); // no rollover style: the idle one
    icon->GetLabel()->GetProperty(UIProp::GetForegroundColour, nullptr, nullptr, 0, &colour);
    EXPECT_EQ(colour, 0xFF102030u);

    // The label is hit for the icon, and drawn after it.
    auto frame = m_harness.DrawWindow(m_window);
    // The label may take more than one item, so only a minimum is asked for. The icon's quad must
    // come first, or it would cover its own text.
    ASSERT_GE(UIHarness::Items(*frame).GetCount(), 2);
    EXPECT_EQ(UIHarness::Items(*frame)[0]->nKind, S2GUIRenderData::kKindQuad);
    EXPECT_EQ(icon->GetLabel()->GetLinkedElement(), icon);
}

TEST_F(ImageIconFixture, AnimatedIconPlaysEveryLookAndKeepsIdsWithoutFrames)
{
    auto* icon = new C2UIAnimatedIcon(false);
    m_window->AddElement(icon, 1);
    icon->SetRect(C2Rect(0, 0, 64, 64));
    icon->SetAnimatedIconImages(u"UI\\ai\\i.tga", u"UI\\ai\\r.tga", u"UI\\ai\\p.tga", u"UI\\ai\\o.tga", 3, false);
    EXPECT_EQ(icon->GetKind(), UIKIND_ANIMATED_ICON);
    EXPECT_EQ(icon->GetTextureId(), static_cast<int32_t>(HashName(u"UI\\ai\\i000.tga")));
    // No rate has been set on this icon, so its starting rate has to move it on by exactly one
    // frame in 100 ms.
    icon->Update(100.0f, nullptr);
    EXPECT_EQ(icon->GetShownFrame(), 1);
    // The pressed and overlay ids move on with the idle one although neither look is shown, so a
    // change of state goes on at the current frame.
    EXPECT_EQ(icon->GetPressedId(), static_cast<int32_t>(HashName(u"UI\\ai\\p001.tga")));
    EXPECT_EQ(icon->GetOverlayId(), static_cast<int32_t>(HashName(u"UI\\ai\\o001.tga")));
    icon->SetProperty(UIProp::PlayMode, 0.0f, nullptr, 0); // once: holds the last frame
    icon->Update(1000.0f, nullptr);
    EXPECT_EQ(icon->GetShownFrame(), 2);
    // A rate of 0 takes effect at once: frame 0 is back without another Update.
    icon->SetProperty(UIProp::FramesPerSecond, 0.0f, nullptr, 0);
    EXPECT_EQ(icon->GetShownFrame(), 0);

    auto* empty = new C2UIAnimatedIcon(false);
    m_window->AddElement(empty, 2);
    empty->SetRect(C2Rect(0, 0, 64, 64));
    empty->SetIconImages(u"UI\\ai\\still.tga", u"UI\\ai\\still.tga", u"UI\\ai\\still.tga", false);
    // A count of 0 must not replace the ids set just before, neither here nor in the Update that
    // follows.
    empty->SetAnimatedIconFrames(u"UI\\ai\\x.tga", u"UI\\ai\\y.tga", u"UI\\ai\\z.tga", 0, false);
    empty->Update(500.0f, nullptr);
    EXPECT_EQ(empty->GetIdleId(), static_cast<int32_t>(HashName(u"UI\\ai\\still.tga")));
}
