/*
 * Renders lists of GUI elements and judges the manager by the device calls recorded meanwhile:
 * which technique each draw used, which states were set and what the shader parameters hold. The
 * main fixture prepares one picture under two ids and a failed load under a third, then each test
 * builds elements, renders them and reads the record back. Rendering clears the record first, so
 * the checks see the latest list only, while shader parameters and the manager's counters carry
 * over. The cursor test at the end builds its own window, device and manager.
 */
#include "app/core/S2GUIRenderData.h"
#include "foundation/BaseDirectory.h"
#include "platform/D3DXTexture.h"
#include "platform/VideoSystem.h"
#include "platform/Window.h"
#include "render/deferred/C2Font.h"
#include "render/deferred/C2FontHelper.h"
#include "render/deferred/C2GUIManager.h"
#include "render/device/MainCoreReplies.h"
#include "render/device/media/CWMVPlayer.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using platform::D3D_OK;

// Each id stands for a different state of the texture table: two loaded ones, one whose file is
// missing, and one that is never requested. The manager treats the last two differently, so they
// must not be merged.
constexpr uint32_t kGUIImageTexture = 11;
constexpr uint32_t kGUIImageMask = 12;
constexpr uint32_t kGUIImageMissing = 13;
constexpr uint32_t kGUIImageNeverLoaded = 14;

// TechniqueOf can name only what is listed here. A draw with any other technique comes out as "?",
// so a new technique has to be added before a test can expect it.
const char* const kGUIImageTechniques[] = {"GUICOLORED",
                                           "GUIELEMENT",
                                           "GUIELEMENT_CHARACTERCOLOR",
                                           "GUIELEMENTSAT",
                                           "GUIELEMENTFANCY",
                                           "GUIELEMENT_ALPHAMASKED",
                                           "GUIELEMENT_MINIMAP",
                                           "GUIELEMENT_MAGICBULB01",
                                           "GUIELEMENT_MAGICBULB02",
                                           "GUIELEMENT_MAGICBULB03",
                                           "TEXT"};

class GUIImageTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        RenderCoreTest::SetUp();
        // The scene stays open for the whole test, because the tests draw at any point; TearDown
        // closes it.
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        gui = core->GetGUIManager();
        // A small picture the loader can read, below the base directory.
        SGFXTextureDesc desc;
        desc.Width = 4;
        desc.Height = 4;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        // 4 x 4 pixels at 4 bytes each make 64 bytes, and a row is 16 bytes, which is the pitch
        // passed below.
        std::vector<uint8_t> pixels(64, 0x80);
        SGFXSubresourceData initial{pixels.data(), 16};
        CGFXTexture2D* texture = nullptr;
        ASSERT_EQ(device->CreateTexture2D(&desc, &initial, &texture), D3D_OK);
        std::vector<uint8_t> bytes;
        ASSERT_EQ(device->SaveTextureToMemory(texture, platform::D3DXIFF_TGA, bytes), D3D_OK);
        // The texture served only to be encoded as a picture file. The manager gets its own copy
        // by loading that file.
        delete texture;
        shaders.Folder().WriteFile("UI/picture.tga", std::string(bytes.begin(), bytes.end()));
        // The null results are expected: the first request for an id loads the file and returns
        // nothing, and the entry is handed out from the next request on.
        EXPECT_EQ(gui->GetTexture(kGUIImageTexture, u"UI\\picture.tga"), nullptr);
        EXPECT_EQ(gui->GetTexture(kGUIImageMask, u"UI\\picture.tga"), nullptr);
        EXPECT_EQ(gui->GetTexture(kGUIImageMissing, u"UI\\missing.tga"), nullptr);
        ASSERT_NE(gui->FindTexture(kGUIImageTexture), nullptr);
        // An entry without a texture is how a failed load is remembered. It keeps the id known,
        // and an element with such an id is drawn in plain colour instead of being skipped.
        ASSERT_TRUE(gui->HasTexture(kGUIImageMissing));
        ASSERT_EQ(gui->FindTexture(kGUIImageMissing), nullptr);
    }
    void TearDown() override
    {
        // The scene ends and the fonts are released while the base fixture still holds the device.
        device->EndScene();
        ReleaseFontResources();
        RenderCoreTest::TearDown();
    }

    // Makes an image of 16 x 8 pixels at the origin, since the shared quad is one pixel in size.
    // The caller owns it and must keep it alive through Render, which passes on bare pointers.
    static std::unique_ptr<S2GUIRenderData> Image(uint32_t texture)
    {
        auto element = std::make_unique<S2GUIRenderData>();
        element->nTextureId = texture;
        D3DXMatrixScaling(&element->mTransform, 16.0f, 8.0f, 1.0f);
        return element;
    }

    void Render(std::initializer_list<const S2GUIRenderData*> list)
    {
        A2Array<S2GUIRenderData*> elements;
        for (const S2GUIRenderData* element : list)
            elements.Add(const_cast<S2GUIRenderData*>(element));
        // Every draw sets its shaders, so that the record names each draw's technique.
        device->ForgetShaderPass();
        // Clearing here is what limits Drawn, RenderStates and QuadBindings to a single call of
        // Render.
        D3D()->ClearCallRecord();
        gui->RenderElements(elements);
    }

    // Identifies a technique by comparing pixel shader pointers, for one shader variant only.
    // Techniques the device does not know are passed over; if two shared a shader, the one listed
    // first would be reported.
    const char* TechniqueOf(const void* pixelShader) const
    {
        for (const char* name : kGUIImageTechniques)
        {
            const CDevice::STechnique* technique = device->FindTechnique(1, HashNameA(name));
            if (technique != nullptr &&
                technique->m_variants[VITX_P2_T1].m_pixelShader.Get() == pixelShader)
                return name;
        }
        return "?";
    }

    // The technique of every draw since the last Render, by the pixel shader set for it.
    std::vector<std::string> Drawn() const
    {
        // Walks the record in order and remembers the latest pixel shader, so a draw that sets
        // none is counted under the shader of the draw before it.
        std::vector<std::string> drawn;
        const void* shader = nullptr;
        for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
        {
            if (record.call == platform::D3DCall::SetPixelShader)
                shader = record.object;
            else if (record.call == platform::D3DCall::DrawPrimitive)
                drawn.emplace_back(TechniqueOf(shader));
        }
        return drawn;
    }

    // Lists the values in the order they were set, repeats included. That shows a state being
    // switched and restored, which the final value alone would hide.
    std::vector<uint32_t> RenderStates(platform::D3DRENDERSTATETYPE state) const
    {
        std::vector<uint32_t> values;
        for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
            if (record.call == platform::D3DCall::SetRenderState && record.a == static_cast<uint32_t>(state))
                values.push_back(record.b);
        return values;
    }

    // Counts how often the shared quad was bound as vertex stream. Other buffers, such as those of
    // text, do not match and are ignored.
    int QuadBindings() const
    {
        int count = 0;
        for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
            count += record.call == platform::D3DCall::SetStreamSource &&
                     record.object == gui->GetQuadBuffer()->GetBuffer();
        return count;
    }

    // The returned key repeats the name, size and weight of the descriptor; a text element finds
    // its font by this key, so both have to change together.
    uint64_t LoadArial()
    {
        S2GUIFontDesc desc;
        desc.sName = u"Arial";
        desc.nSize = 12;
        desc.nWeight = 2;
        gui->LoadFont(desc);
        return MakeFontKey(u"Arial", 12, 2, 0);
    }

    // Borrowed from the core in SetUp and not deleted here.
    C2GUIManager* gui = nullptr;
};

using GUIDrawn = std::vector<std::string>;

// Each case switches on several features at once where it matters, so the expected technique shows
// which one wins. An empty list means that the element is skipped altogether.
TEST_F(GUIImageTest, TechniquePrecedence)
{
    struct Case
    {
        const char* what;
        uint32_t texture;
        uint32_t mask;
        bool value;
        float saturation;
        int32_t characterColor;
        uint8_t flags;
        int32_t kind;
        GUIDrawn drawn;
    };
    const uint32_t none = S2GUIRenderData::kNoTexture;
    // A missing texture beats everything else, then flag 1 beats mask and saturation, and
    // saturation beats a character colour. Saturations of 0.99995 and 1.00005 still count as 1,
    // while 0.999 and 1.01 do not. A mask is looked at only when there is a value: then an id
    // never loaded drops the element, but a failed load merely drops the mask. For kind 4, flag 8
    // takes the minimap technique and flag 1 replaces the two bulb draws by one.
    const Case cases[] = {
        {"no texture", none, kGUIImageMask, true, 0.5f, 3, 1, 0, {"GUICOLORED"}},
        {"an id never loaded", kGUIImageNeverLoaded, none, false, 1.0f, 30, 0, 0, {}},
        {"id 0: no image", 0, none, false, 1.0f, 30, 0, 0, {}},
        {"a file that did not load", kGUIImageMissing, none, false, 1.0f, 30, 0, 0, {"GUICOLORED"}},
        {"saturation 0.999 wins over a colour", kGUIImageTexture, none, false, 0.999f, 5, 0, 0, {"GUIELEMENTSAT"}},
        {"saturation 1.01", kGUIImageTexture, none, false, 1.01f, 30, 0, 0, {"GUIELEMENTSAT"}},
        {"colour 29", kGUIImageTexture, none, false, 0.99995f, 29, 0, 0, {"GUIELEMENT_CHARACTERCOLOR"}},
        {"colour 30", kGUIImageTexture, none, false, 1.00005f, 30, 0, 0, {"GUIELEMENT"}},
        {"colour -1", kGUIImageTexture, none, false, 1.0f, -1, 0, 0, {"GUIELEMENT"}},
        {"a loaded mask and a value", kGUIImageTexture, kGUIImageMask, true, 1.0f, 30, 0, 0,
         {"GUIELEMENT_ALPHAMASKED"}},
        {"a mask never loaded", kGUIImageTexture, kGUIImageNeverLoaded, true, 1.0f, 30, 0, 0, {}},
        {"a mask without a value", kGUIImageTexture, kGUIImageNeverLoaded, false, 1.0f, 30, 0, 0, {"GUIELEMENT"}},
        {"a mask that did not load", kGUIImageTexture, kGUIImageMissing, true, 1.0f, 30, 0, 0, {"GUIELEMENT"}},
        {"flag 1", kGUIImageTexture, kGUIImageMask, true, 0.5f, 30, 1, 0, {"GUIELEMENTFANCY"}},
        {"flag 8 with kind 4", kGUIImageTexture, none, true, 1.0f, 30, 8, 4, {"GUIELEMENT_MINIMAP"}},
        {"kind 4", kGUIImageTexture, none, true, 1.0f, 30, 0, 4,
         {"GUIELEMENT_MAGICBULB01", "GUIELEMENT_MAGICBULB02"}},
        {"kind 4 with flag 1", kGUIImageTexture, none, true, 1.0f, 30, 1, 4, {"GUIELEMENT_MAGICBULB03"}},
    };
    for (const Case& c : cases)
    {
        auto element = Image(c.texture);
        element->nMaskTextureId = c.mask;
        // Having a value means that this pointer is set; the numbers themselves play no part in
        // choosing the technique.
        if (c.value)
            element->pTextScale = new float[4]{0.25f, 0.5f, 0.75f, 1.0f};
        element->fFactor = c.saturation;
        element->nValue = c.characterColor;
        // The assignment replaces the flags the element started with, so 4 is put in for every
        // case.
        element->nFlags = static_cast<uint8_t>(c.flags | 4);
        element->nKind = c.kind;
        Render({element.get()});
        EXPECT_EQ(Drawn(), c.drawn) << c.what;
    }
}

TEST_F(GUIImageTest, TheBulbAddsItsGlowAndRestoresTheBlend)
{
    auto bulb = Image(kGUIImageTexture);
    bulb->nKind = S2GUIRenderData::kKindMagicBulb;
    // With the value 0.4 the bulb is drawn twice. The middle blend value, ONE, belongs to the glow
    // that is added on top, and the last one puts normal blending back for the items that follow.
    bulb->SetValue(0.4f);
    Render({bulb.get()});
    EXPECT_EQ(RenderStates(platform::D3DRS_DESTBLEND),
              (std::vector<uint32_t>{platform::D3DBLEND_INVSRCALPHA, platform::D3DBLEND_ONE,
                                     platform::D3DBLEND_INVSRCALPHA}));
    EXPECT_FLOAT_EQ(Param("g_fMBRatio"), 0.4f);
    // Without a value the bulb is empty (its value was read unchecked).
    auto empty = Image(kGUIImageTexture);
    empty->nKind = S2GUIRenderData::kKindMagicBulb;
    Render({empty.get()});
    EXPECT_EQ(Drawn().size(), 2u);
    // The parameter still held 0.4 from the first bulb, so 0 proves that it is written even when
    // there is no value. The bulb keeps both of its draws.
    EXPECT_EQ(Param("g_fMBRatio"), 0.0f);
}

TEST_F(GUIImageTest, TheQuadIsBoundOncePerRunOfImages)
{
    const uint64_t font = LoadArial();
    auto image = Image(S2GUIRenderData::kNoTexture);
    S2GUIRenderData text;
    text.nKind = S2GUIRenderData::kKindText;
    text.nFontKey = font;
    text.pText = new C2String(u"Hi");
    S2GUIRenderData nothing;
    nothing.nKind = S2GUIRenderData::kKindNothing;

    // Text draws from a vertex buffer of its own, so the quad has to be bound again for the image
    // after it: two bindings for two images.
    Render({image.get(), &text, image.get()});
    EXPECT_EQ(QuadBindings(), 2);
    EXPECT_EQ(Drawn(), (GUIDrawn{"GUICOLORED", "TEXT", "TEXT", "GUICOLORED"}));
    // Text drawing leaves the reference at 8: every image after it is tested with 8.
    EXPECT_EQ(device->GetAlphaRef(), 8);

    // An item of kind nothing draws nothing and touches no buffer, so it does not end the run and
    // one binding serves both images.
    Render({image.get(), &nothing, image.get()});
    EXPECT_EQ(QuadBindings(), 1);
    EXPECT_EQ(Drawn().size(), 2u);
    // The list before this one left the reference at 8; reading 90 now shows that it is set afresh
    // and does not leak from one list into the next.
    EXPECT_EQ(device->GetAlphaRef(), 90);
}

TEST_F(GUIImageTest, ClipRectanglesScissorOnlyTheirItem)
{
    auto clipped = Image(S2GUIRenderData::kNoTexture);
    clipped->pClipRect = new C2Rect(1, 2, 30, 40);
    auto open = Image(S2GUIRenderData::kNoTexture);
    Render({clipped.get(), open.get()});
    // The test is on for the first item only, and switched off before the open one is drawn.
    // Without that, the second image would be cut to the first one's rectangle.
    EXPECT_EQ(RenderStates(platform::D3DRS_SCISSORTESTENABLE), (std::vector<uint32_t>{1, 0, 0}));
    platform::D3DRECT scissor{};
    D3D()->GetScissorRect(&scissor);
    // The rectangle is given by its edges, not by a size: as a width, 30 from x = 1 would end at
    // 31. It stays set on the device after the test is switched off.
    EXPECT_EQ(scissor.right, 30);
    EXPECT_EQ(scissor.bottom, 40);
}

TEST_F(GUIImageTest, TheClockWrapsByAMillion)
{
    EXPECT_EQ(gui->GetClock(), 0.0f);
    gui->AdvanceTime(476190.0f); // 476,190 x 30 x 0.07 = 999,999 in single precision
    EXPECT_EQ(gui->GetClock(), 999999.0f);
    gui->AdvanceTime(1.0f);
    // The step adds 2.1, and 1,000,001.1 rounds to 1,000,001.125 because floats of that size are
    // 0.0625 apart. A million is then subtracted, not the clock reset to 0, so the fraction
    // remains.
    EXPECT_EQ(gui->GetClock(), 1.125f);
}

TEST_F(GUIImageTest, TheMinimapDrawsPointsAndConeAndUploadsItsOverlayEveryTenthDraw)
{
    S2GUIRenderData map;
    map.nKind = S2GUIRenderData::kKindMinimap;
    map.pMinimap = new S2MinimapRenderData();
    S2MinimapRenderData& m = *map.pMinimap;
    // The world of 200 x 100 units is shown on 32 x 16 pixels, so the first point falls in the
    // middle and the second at three quarters of both ranges.
    m.rcScreen = C2Rect(0, 0, 32, 16);
    m.fWorldMinX = -100.0f;
    m.fWorldMaxX = 100.0f;
    m.fWorldMinY = -50.0f;
    m.fWorldMaxY = 50.0f;
    m.points.Add(CMinimapPoint{0xFF00FF00u, 0.0f, 0.0f});
    m.points.Add(CMinimapPoint{0xFFFF0000u, 50.0f, 25.0f});
    m.nMaskWidth = 2;
    m.nMaskHeight = 2;
    m.pMask = new uint8_t[4]{1, 2, 3, 4};
    auto background = Image(kGUIImageTexture);
    background->nFlags |= S2GUIRenderData::kFlagMinimapBackground;

    // A masked image before the background leaves its mask in the second slot.
    auto masked = Image(kGUIImageTexture);
    // Without this image the check on the second slot would prove little, because the slot would
    // be empty anyway. The background must clear the mask that it finds there.
    masked->nMaskTextureId = kGUIImageMask;
    masked->SetValue(0.5f);
    // Nine draws are one short of the first upload, so the index is still 0 and no slot has a
    // texture.
    for (int draw = 1; draw <= 9; ++draw)
        Render({masked.get(), &map, background.get()});
    EXPECT_EQ(gui->GetOverlayIndex(), 0);
    // Until the first upload the background's second texture is none.
    CDevice::CShaderParam* slot1 = device->GetShaderParam("g_tSlot1");
    ASSERT_NE(slot1, nullptr);
    EXPECT_EQ(slot1->m_texture.Get(), nullptr);
    for (int slot = 0; slot < C2GUIManager::kOverlaySlots; ++slot)
        EXPECT_EQ(gui->GetOverlayTexture(slot), nullptr);
    // The tenth draw. The index moves on before the upload, so the first overlay lands in slot 1
    // and slot 0 stays empty. The map stands before the background in the list, which lets the
    // background use the new overlay in the same call.
    Render({&map, background.get()});
    EXPECT_EQ(gui->GetOverlayIndex(), 1);
    EXPECT_NE(gui->GetOverlayTexture(1), nullptr);
    EXPECT_EQ(gui->GetOverlayTexture(0), nullptr);
    EXPECT_EQ(slot1->m_texture.Get(), gui->GetOverlayTexture(1)->GetTexture());

    // Points (two 4 x 4 squares), the filled cone, its two sides, then the background.
    std::vector<uint32_t> types;
    std::vector<uint32_t> primitives;
    for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
        if (record.call == platform::D3DCall::DrawPrimitive)
        {
            types.push_back(record.a);
            primitives.push_back(record.c);
        }
    // In Direct3D 4 is a triangle list and 3 a line strip. Two squares are four triangles, the
    // cone is one, its sides are two lines and the background quad is two triangles.
    EXPECT_EQ(types, (std::vector<uint32_t>{4, 4, 3, 4}));
    EXPECT_EQ(primitives, (std::vector<uint32_t>{4, 1, 2, 2}));
    EXPECT_EQ(Drawn().back(), "GUIELEMENT_MINIMAP");
    // Line smoothing is switched on for the cone's sides and off again, so later items are not
    // affected.
    EXPECT_EQ(RenderStates(platform::D3DRS_ANTIALIASEDLINEENABLE), (std::vector<uint32_t>{1, 0}));

    // An empty world range on an axis draws nothing and uploads nothing.
    m.fWorldMaxY = m.fWorldMinY;
    // Ten draws would be enough for another upload if they were counted, so the unchanged index
    // shows that the map is left before that point.
    for (int draw = 0; draw < 10; ++draw)
        Render({&map});
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(gui->GetOverlayIndex(), 1);
}

TEST_F(GUIImageTest, TexturesLoadOncePerIdAndReloadByPath)
{
    const int32_t count = gui->GetTextureCount();
    // The id alone decides: once it is known, the path passed with it is ignored, and the entry
    // keeps the path it was first loaded from.
    const C2GUIManager::SGUITextureEntry* entry = gui->GetTexture(kGUIImageTexture, u"UI\\other.tga");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->sPath, GetBaseDirectory() + u"UI\\picture.tga");
    EXPECT_EQ(gui->GetTexture(99, u""), nullptr);
    EXPECT_EQ(gui->GetTextureCount(), count);
    // The first id (in id order) loaded from the path is reloaded under its id.
    gui->ReloadTexture(u"UI\\picture.tga");
    EXPECT_NE(gui->FindTexture(kGUIImageTexture), nullptr);
    // Reloading replaces the texture without adding an entry. The mask id has the same path, but
    // one call handles only the first match.
    EXPECT_EQ(gui->GetTextureCount(), count);
    gui->Clear();
    EXPECT_EQ(gui->GetTextureCount(), 0);
}

TEST_F(GUIImageTest, APathThatAlreadyStartsAtTheProgramsFolderIsNotPutBelowItAgain)
{
    constexpr uint32_t kAbsoluteId = 4321;
    const C2String absolute = GetBaseDirectory() + u"UI\\picture.tga";
    // The first call loads and returns nothing, so the second is needed to get the entry and look
    // at the path it stored.
    EXPECT_EQ(gui->GetTexture(kAbsoluteId, absolute), nullptr);
    const C2GUIManager::SGUITextureEntry* entry = gui->GetTexture(kAbsoluteId, absolute);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->sPath, absolute);
    EXPECT_NE(gui->FindTexture(kAbsoluteId), nullptr) << "the picture loads";
}

// The placeholder look is the loader's white texture, found without a file.
TEST_F(GUIImageTest, TheWhiteTextureIsTheLoadersOwn)
{
    constexpr uint32_t kWhiteId = 4322;
    EXPECT_EQ(gui->GetTexture(kWhiteId, C2GUIManager::kGUIWhiteTextureName), nullptr);
    // Guards the comparison below, which would also hold if both pointers were null.
    ASSERT_NE(C2TextureLoader::GetInstance()->GetWhiteTexture(), nullptr);
    EXPECT_EQ(gui->FindTexture(kWhiteId), C2TextureLoader::GetInstance()->GetWhiteTexture());
    // A file of another name that is not there still loads as nothing.
    EXPECT_EQ(gui->GetTexture(kWhiteId + 1, u"White texture.tga"), nullptr);
    // The failed load leaves an entry behind, so the id counts as known even though it has no
    // texture.
    EXPECT_TRUE(gui->HasTexture(kWhiteId + 1));
    EXPECT_EQ(gui->FindTexture(kWhiteId + 1), nullptr);
}

TEST_F(GUIImageTest, VideosThatDoNotOpenAreDroppedAndUnknownIdsIgnored)
{
    gui->CreateVideoPlayer(u"Videos\\intro.wmv", C2Rect(0, 0, 64, 32), 5, false, true, false, 0);
    // The player is not kept when its file cannot be opened, so id 5 is unknown in the calls below
    // and they have to pass without effect.
    EXPECT_EQ(gui->GetVideoPlayerCount(), 0);
    EXPECT_FALSE(gui->UpdateVideos());
    gui->SetVideoAlpha(5, 0.5f);
    gui->StopVideo(5);
    // A player the manager does not hold reports nothing.
    CWMVPlayer stray;
    stray.Stop();
    // A finished video posts a command only if the manager finds the player in its own list; this
    // one was never added.
    gui->NotifyVideoFinished(&stray);
    EXPECT_EQ(CountPosted(MainCommandType::kGUIVideoPlayed), 0);
}

TEST_F(GUIImageTest, TheUnitQuadIsOneScreenPixel)
{
    const std::vector<uint8_t>& bytes = gui->GetQuadBuffer()->GetBuffer()->Bytes();
    // Six vertices of 16 bytes, two for the position and two for the texture coordinates as
    // floats. The third vertex starts at byte 32 and is the far corner, at (1/64, 1/32) on a
    // screen of 64 x 32.
    ASSERT_EQ(bytes.size(), 96u);
    float vertex2[4];
    std::memcpy(vertex2, bytes.data() + 32, 16);
    EXPECT_EQ(vertex2[0], 1.0f / 64.0f);
    EXPECT_EQ(vertex2[1], 1.0f / 32.0f);
    EXPECT_EQ(vertex2[2], 1.0f);
    EXPECT_EQ(vertex2[3], 1.0f);
}

} // namespace

namespace
{

// Items flagged 2 follow the mouse cursor: images by (cursor + 0.5) / screen
// in the transform's last row, texts by the cursor in pixels.
TEST(GUIFollowCursorTest, FlaggedItemsMoveWithTheCursor)
{
    // Video, window class and window are set up by hand because the test uses no fixture; the
    // closing lines undo them.
    ASSERT_TRUE(platform::InitVideo(platform::VideoBackendKind::Headless));
    platform::WindowClass windowClass;
    windowClass.procedure = [](platform::Window* w, uint32_t m, platform::WPARAM wp, platform::LPARAM lp) {
        return platform::DefWindowProc(w, m, wp, lp);
    };
    windowClass.className = u"GUIFollowClass";
    ASSERT_TRUE(platform::RegisterWindowClass(windowClass));
    platform::Window* window = platform::CreateWindow(u"GUIFollowClass", u"Test", platform::WS_POPUP, 0, 0, 64, 32);
    ASSERT_NE(window, nullptr);
    {
        // The inner scope makes the manager, the device and the shader folder go away, in that
        // order, before the window is destroyed.
        ScopedShaderBase shaders;
        CDevice device(window, nullptr, C2Size(64, 32), true, false);
        ASSERT_EQ(device.BeginScene(), D3D_OK);
        C2GUIManager gui;
        // The window's corner is at (0, 0), so these screen coordinates are also its client
        // coordinates.
        ASSERT_TRUE(platform::SetCursorPos(10, 5));

        S2GUIRenderData image;
        D3DXMatrixScaling(&image.mTransform, 8.0f, 8.0f, 1.0f);
        // An offset of its own, to show that the cursor is added to it and does not replace it.
        image.mTransform._41 = 0.25f;
        image.nFlags |= S2GUIRenderData::kFlagScreenOrigin;
        A2Array<S2GUIRenderData*> elements;
        elements.Add(&image);
        gui.RenderElements(elements);
        CDevice::CShaderParam* transform = device.GetShaderParam("g_matUITransform");
        ASSERT_NE(transform, nullptr);
        float row3[2];
        // The last row starts after three rows of 16 bytes, and its first two floats are the x and
        // y offsets.
        std::memcpy(row3, transform->m_buffer.data() + 48, 8);
        // 0.25 + 10.5 / 64 = 0.4140625 and 5.5 / 32 = 0.171875. Both are exact in binary, so they
        // can be compared for equality.
        EXPECT_EQ(row3[0], 0.25f + 10.5f / 64.0f);
        EXPECT_EQ(row3[1], 5.5f / 32.0f);

        S2GUIFontDesc desc;
        desc.sName = u"Arial";
        desc.nSize = 12;
        gui.LoadFont(desc);
        // Weight 0 matches the descriptor, which leaves the weight at its default.
        C2Font* font = gui.FindFont(MakeFontKey(u"Arial", 12, 0, 0));
        ASSERT_NE(font, nullptr);
        S2GUIRenderData text;
        text.nKind = S2GUIRenderData::kKindText;
        text.nFontKey = font->GetKey();
        text.pText = new C2String(u"Hi");
        // Text offsets are in pixels: 20 + 10 = 30 and 7 + 5 = 12, the position drawn directly
        // below. Unlike images, text gets no extra half pixel.
        text.mTransform._41 = 20.0f;
        text.mTransform._42 = 7.0f;
        text.nFlags |= S2GUIRenderData::kFlagScreenOrigin;
        elements[0] = &text;
        gui.RenderElements(elements);
        // A copy is taken because the direct draw writes into the same vertex buffer; a reference
        // would compare the buffer with itself.
        const std::vector<uint8_t> followed = font->GetVertexBuffer()->GetBuffer()->Bytes();
        font->RenderText(30.0f, 12.0f, text.nColor, u"Hi", 0, text.nShadowColor, nullptr);
        EXPECT_EQ(followed, font->GetVertexBuffer()->GetBuffer()->Bytes());
        device.EndScene();
        // The manager's contents and the font resources are released while the device still
        // exists, as it goes at the end of this scope.
        gui.Clear();
        ReleaseFontResources();
    }
    // The window has to go before video is shut down, and the class is unregistered once no window
    // uses it.
    platform::DestroyWindow(window);
    platform::ShutdownVideo();
    platform::UnregisterWindowClass(u"GUIFollowClass");
}

} // namespace
