#include "app/core/C2PrimitiveRenderData.h"
#include "platform/D3DXFont.h"
#include "render/deferred/C2Font.h"
#include "render/deferred/CCameraShakeSet.h"
#include "render/deferred/CPrimitiveQueue.h"
#include "render/deferred/SDynamicPostProcess.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/foundation/TempFolder.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

namespace
{
using CRenderCoreFrameTest = RenderCoreTest;
using platform::D3DCall;

// Primitives of frame record k carry colour kFrameRecordColour + k; physics debug
// primitive k carries kFramePhysicsColour + k, so the queue tells whose each entry is.
constexpr uint32_t kFrameRecordColour = 0x1000;
constexpr uint32_t kFramePhysicsColour = 0x2000;

C2PrimitiveRenderData* MakeFramePhysicsPrimitive(uint32_t number, bool withVertices)
{
    // Type 4 (triangles) with one triangle: 3 vertices of 12 bytes.
    uint8_t* vertices = withVertices ? new uint8_t[36]() : nullptr;
    return new C2PrimitiveRenderData(4, vertices, 1, kFramePhysicsColour + number, 0, nullptr);
}

// The graphics core's handling of records as the render core meets it: one slot,
// whose record is freed when a newer one arrives, so that the newer one is made
// at the very address of the older (the case where an address is no identity).
class CFrameRecordSlot
{
public:
    ~CFrameRecordSlot() { Drop(); }
    CGameToGraphicsInterchangeData* Replace(uint32_t number, int32_t primitives)
    {
        Drop();
        m_record = new (m_storage) CGameToGraphicsInterchangeData();
        for (int32_t i = 0; i < primitives; ++i)
            m_record->AddPrimitive(
                new C2PrimitiveRenderData(0, new uint8_t[24](), 1, kFrameRecordColour + number, 0, nullptr));
        m_record->GetAuxModelBuffer(E2AuxModelType(0));
        return m_record;
    }
    void Drop()
    {
        if (m_record)
            m_record->~CGameToGraphicsInterchangeData();
        m_record = nullptr;
    }
    CGameToGraphicsInterchangeData* Get() const { return m_record; }

private:
    alignas(CGameToGraphicsInterchangeData) unsigned char m_storage[sizeof(CGameToGraphicsInterchangeData)];
    CGameToGraphicsInterchangeData* m_record = nullptr;
};
} // namespace

TEST(CRenderCoreFrameLimiter, SleepsUpToTheTargetOfItsLimit)
{
    struct Case
    {
        int32_t limit;
        uint32_t elapsed;
        uint32_t sleep;
    };
    const Case cases[] = {{5, 19, 2}, {5, 20, 0}, {6, 16, 2}, {6, 17, 0}, {1, 50, 1}, {4, 25, 1}, {7, 1, 0}, {0, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CRenderCore::ComputeFrameLimiterSleep(c.limit, c.elapsed), c.sleep) << c.limit << " " << c.elapsed;
}

TEST_F(CRenderCoreFrameTest, AfterASceneChangeTheThirdFrameIsTheFirstPresented)
{
    CGameToGraphicsInterchangeData record;
    core->ClearScene();
    const uint64_t presents = Count(D3DCall::Present);
    core->Frame(16.0f, &record);
    core->Frame(16.0f, &record);
    EXPECT_EQ(Count(D3DCall::Present), presents);
    core->Frame(16.0f, &record);
    EXPECT_EQ(Count(D3DCall::Present), presents + 1);
    EXPECT_EQ(CountPosted(120), 1);
    EXPECT_EQ(CountPosted(122), 0); // the record carried no camera
}

// The first frame after a scene change is never presented (the second draws
// over it before the third presents): it draws nothing, and still asks the
// game core to go on. The second frame draws what the third presents.
TEST_F(CRenderCoreFrameTest, TheFrameNoPresentShowsDrawsNothingButStillPostsItsRequest)
{
    CGameToGraphicsInterchangeData record;
    core->ClearScene();
    const uint64_t presents = Count(D3DCall::Present);
    // The draws of one frame; the frame's steps before the picture (the blob
    // shadows' target) draw in every frame.
    auto frameDraws = [&] {
        const uint64_t before = Count(D3DCall::DrawPrimitive);
        core->Frame(16.0f, &record);
        return Count(D3DCall::DrawPrimitive) - before;
    };
    const uint64_t unseen = frameDraws();
    EXPECT_EQ(CountPosted(120), 1);
    EXPECT_EQ(RenderShared().nRenderStage, RENDER_STAGE_NONE);
    const uint64_t drawn = frameDraws();
    EXPECT_EQ(Count(D3DCall::Present), presents);
    const uint64_t shown = frameDraws();
    EXPECT_LT(unseen, drawn);
    EXPECT_LT(unseen, shown);
    EXPECT_EQ(Count(D3DCall::Present), presents + 1);
    EXPECT_EQ(CountPosted(120), 1);
}

// A screenshot reads the picture of the frame it is taken in: that frame is
// drawn even when no present will show it.
TEST_F(CRenderCoreFrameTest, AScreenshotTakenInAFrameNoPresentShowsDrawsThatFrame)
{
    TempFolder folder;
    CGameToGraphicsInterchangeData record;
    core->ClearScene();
    core->SaveScreenshot(folder.GamePath(u"shot.bmp"), true, -1, -1);
    ASSERT_FALSE(folder.Exists("shot.bmp"));
    const uint64_t draws = Count(D3DCall::DrawPrimitive);
    core->Frame(16.0f, &record);
    const uint64_t shotDraws = Count(D3DCall::DrawPrimitive) - draws;
    EXPECT_TRUE(folder.Exists("shot.bmp"));
    // As many draws as the next frame, which is drawn to be shown.
    const uint64_t before = Count(D3DCall::DrawPrimitive);
    core->Frame(16.0f, &record);
    EXPECT_EQ(shotDraws, Count(D3DCall::DrawPrimitive) - before);
    EXPECT_EQ(CountPosted(120), 1);
}

TEST_F(CRenderCoreFrameTest, WhileRenderIsDisabledTheFramePresentsButBeginsNoScene)
{
    COptionParams options = core->GetOptions();
    options.OrganicPhysics = false; // no wind step: every scene would be the frame's own
    core->ApplyGraphicsOptions(options);
    core->SetPresentSkipCounter(0);
    core->SetRenderDisabled(true);
    core->SetShaderTimer(10.0);
    CGameToGraphicsInterchangeData record;
    const uint64_t presents = Count(D3DCall::Present);
    const uint64_t scenes = Count(D3DCall::BeginScene);
    const uint64_t clears = Count(D3DCall::Clear);
    core->Frame(16.0f, &record);
    EXPECT_EQ(Count(D3DCall::Present), presents + 1);
    EXPECT_EQ(Count(D3DCall::BeginScene), scenes);
    EXPECT_EQ(Count(D3DCall::Clear), clears);
    EXPECT_NEAR(core->GetShaderTimer(), 10.016, 1e-9); // the constants are still set
    EXPECT_EQ(RenderShared().nRenderStage, RENDER_STAGE_NONE);
}

TEST_F(CRenderCoreFrameTest, ARecordDrawnTwiceKeepsItsPrimitivesAndAppliesItsShakersAgain)
{
    CGameToGraphicsInterchangeData record;
    auto* camera = new S2CameraParams();
    camera->fAspect = 3.0f;
    record.SetCameraParams(camera);
    record.AddPrimitive(new C2PrimitiveRenderData(0, new uint8_t[24](), 1, 0, 0, nullptr));
    auto* shaker = new SCameraShaker();
    shaker->Strength = 2.0f; // at the camera's eye: the whole strength
    shaker->Position = camera->vEye;
    record.AddCameraShaker(shaker);
    core->Frame(16.0f, &record);
    auto shake = [this] {
        A2Array<C2PostProcess> active;
        core->GetPostProcesses().CollectActive(active);
        return active.GetCount() == 1 && active[0].Type == 15 ? active[0].FloatParams[0] : 0.0f;
    };
    EXPECT_EQ(shake(), 2.0f);
    EXPECT_EQ(core->GetCurrentCamera().fAspect, 3.0f);
    EXPECT_EQ(CountPosted(122), 1);
    EXPECT_EQ(core->GetPrimitiveQueue()->GetCount(), 1);
    core->GetCurrentCamera().fAspect = 4.0f;
    core->Frame(16.0f, &record);
    EXPECT_EQ(core->GetPrimitiveQueue()->GetCount(), 1);
    EXPECT_EQ(core->GetCurrentCamera().fAspect, 4.0f); // no camera taken the second time
    EXPECT_EQ(CountPosted(122), 1);
    EXPECT_EQ(shake(), 2.0f); // applied again, and only once a frame
    // A new record replaces the queue.
    CGameToGraphicsInterchangeData next;
    core->Frame(16.0f, &next);
    EXPECT_EQ(core->GetPrimitiveQueue()->GetCount(), 0);
}

TEST_F(CRenderCoreFrameTest, RecordsAreKnownByTheirNumberAndEachHoldsOnePhysicsDebugCopy)
{
    enum class Op
    {
        NewRecord,      // the older record is freed, the newer made at its address, then a frame
        SameRecord,     // a frame that repeats the record (the game thread stalls)
        NoRecord,       // a frame without a record
        SetPhysics,     // a new physics debug primitive
        SetPhysicsBare, // one without vertex data
        SamePhysics,    // the current one handed in again
        ClearPhysics,
        ClearScene,
    };
    struct Step
    {
        Op op;
        int32_t primitives; // for NewRecord
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"records in turn at one address",
         {{Op::NewRecord, 2}, {Op::NewRecord, 1}, {Op::NewRecord, 0}, {Op::NewRecord, 3}}},
        {"a stalled game thread with a physics primitive",
         {{Op::SetPhysics, 0},
          {Op::NewRecord, 1},
          {Op::SameRecord, 0},
          {Op::SameRecord, 0},
          {Op::NoRecord, 0},
          {Op::SameRecord, 0},
          {Op::NewRecord, 2},
          {Op::SameRecord, 0}}},
        {"the primitive replaced and cleared halfway through a record",
         {{Op::NewRecord, 1},
          {Op::SetPhysics, 0},
          {Op::SameRecord, 0},
          {Op::SetPhysics, 0},
          {Op::SameRecord, 0},
          {Op::SameRecord, 0},
          {Op::ClearPhysics, 0},
          {Op::SameRecord, 0},
          {Op::SetPhysicsBare, 0},
          {Op::NewRecord, 1},
          {Op::SameRecord, 0}}},
        {"the current primitive handed in again",
         {{Op::SetPhysics, 0},
          {Op::NewRecord, 1},
          {Op::SamePhysics, 0},
          {Op::SameRecord, 0},
          {Op::SamePhysics, 0},
          {Op::NewRecord, 0}}},
        {"a scene cleared between frames of one record",
         {{Op::SetPhysics, 0},
          {Op::NewRecord, 2},
          {Op::ClearScene, 0},
          {Op::SameRecord, 0},
          {Op::NewRecord, 1},
          {Op::ClearScene, 0},
          {Op::NoRecord, 0},
          {Op::NewRecord, 1}}},
    };
    for (const Case& c : cases)
    {
        CFrameRecordSlot slot;
        core->ReplaceHeldPrimitive(nullptr);
        core->ClearScene();
        uint32_t recordNumber = 0, physicsNumber = 0;
        int32_t recordPrimitives = 0;        // what the applied record carried
        bool recordPrimitivesQueued = false; // false after a scene clear until the next record
        bool framedSincePhysics = false;     // a frame ran since the physics primitive was set or the queue cleared
        uint64_t lastSequence = 0;
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const Step& step = c.steps[i];
            bool frame = false;
            switch (step.op)
            {
            case Op::NewRecord: {
                const void* before = slot.Get();
                CGameToGraphicsInterchangeData* record = slot.Replace(++recordNumber, step.primitives);
                if (before)
                {
                    ASSERT_EQ(static_cast<const void*>(record), before) << c.name;
                }
                EXPECT_NE(record->GetSequenceNumber(), lastSequence) << c.name;
                lastSequence = record->GetSequenceNumber();
                core->Frame(16.0f, record);
                // The record's scene-model buffers were taken: nothing is left in it.
                A2Map<E2AuxModelType, C2AuxModelInstanceBuffer*> left;
                record->MoveAuxModelBuffers(left);
                EXPECT_EQ(left.GetCount(), 0) << c.name << " step " << i;
                recordPrimitives = step.primitives;
                recordPrimitivesQueued = true;
                frame = true;
                break;
            }
            case Op::SameRecord:
                core->Frame(16.0f, slot.Get());
                frame = true;
                break;
            case Op::NoRecord:
                core->Frame(16.0f, nullptr);
                frame = true;
                break;
            case Op::SetPhysics:
            case Op::SetPhysicsBare:
                core->ReplaceHeldPrimitive(MakeFramePhysicsPrimitive(++physicsNumber, step.op == Op::SetPhysics));
                framedSincePhysics = false;
                break;
            case Op::SamePhysics:
                core->ReplaceHeldPrimitive(core->GetHeldPrimitive());
                break;
            case Op::ClearPhysics:
                core->ReplaceHeldPrimitive(nullptr);
                break;
            case Op::ClearScene:
                core->ClearScene();
                recordPrimitivesQueued = false;
                framedSincePhysics = false;
                break;
            }
            if (frame)
                framedSincePhysics = true;

            // The rules: the queue holds the applied record's primitives only (none of an
            // older record piled on), and one copy of the current physics primitive per
            // record once a frame ran, none of an older primitive.
            int32_t ofRecord = 0, ofOtherRecords = 0, ofPhysics = 0, ofOtherPhysics = 0;
            for (const C2PrimitiveRenderData* primitive : *core->GetPrimitiveQueue())
            {
                if (primitive->m_nColor == kFrameRecordColour + recordNumber)
                    ++ofRecord;
                else if (primitive->m_nColor >= kFrameRecordColour && primitive->m_nColor < kFramePhysicsColour)
                    ++ofOtherRecords;
                else if (primitive->m_nColor == kFramePhysicsColour + physicsNumber)
                    ++ofPhysics;
                else
                    ++ofOtherPhysics;
            }
            EXPECT_EQ(ofRecord, recordPrimitivesQueued ? recordPrimitives : 0) << c.name << " step " << i;
            EXPECT_EQ(ofOtherRecords, 0) << c.name << " step " << i;
            const bool physicsExpected = core->GetHeldPrimitive() != nullptr && framedSincePhysics;
            EXPECT_EQ(ofPhysics, physicsExpected ? 1 : 0) << c.name << " step " << i;
            EXPECT_EQ(ofOtherPhysics, 0) << c.name << " step " << i;
        }
        core->ReplaceHeldPrimitive(nullptr);
        core->ClearScene();
    }
}

TEST_F(CRenderCoreFrameTest, TheFrameRateIsDrawnWithTheTextFontWhenShown)
{
    C2Font* font = core->GetTextFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFaceName(), C2String(u"Arial"));
    EXPECT_EQ(font->GetOutlineWidth(), 2);
    ASSERT_EQ(device->BeginScene(), platform::D3D_OK);
    CGameToGraphicsInterchangeData record;
    record.SetGameLogicFPS(30);
    struct Case
    {
        bool shown;
        uint64_t draws; // two texts, each an outline and a glyph pass
    };
    for (const Case& c : {Case{false, 0}, Case{true, 4}})
    {
        CRenderCore::SetShowFPS(c.shown);
        D3D()->ClearCallRecord();
        core->DrawFPS(&record);
        EXPECT_EQ(Count(D3DCall::DrawPrimitive), c.draws) << c.shown;
    }
    CRenderCore::SetShowFPS(false);
    device->EndScene();
}

TEST_F(CRenderCoreFrameTest, TheOverlayTextIsDrawnWithTheTrebuchetFontAndTheFontsFollowTheDevice)
{
    ASSERT_NE(core->GetArialFont(), nullptr);
    ASSERT_NE(core->GetTrebuchetFont(), nullptr);
    // Height 16 is the cell of the stretched font: the same as the layer's.
    platform::SIZE cell;
    ASSERT_TRUE(platform::GetTextExtentPoint32W(core->GetTrebuchetFont()->GetDC(), u"", 0, &cell));
    EXPECT_EQ(cell.cy, 16);
    EXPECT_EQ(core->GetTrebuchetFont()->GetLineHeight(), 16);
    ASSERT_EQ(device->BeginScene(), platform::D3D_OK);
    struct Case
    {
        const char16_t* text;
        bool gui;
        uint64_t draws;
    };
    for (const Case& c : {Case{u"", true, 0}, Case{u"Paused", true, 1}, Case{u"Paused", false, 1}})
    {
        CGameToGraphicsInterchangeData record;
        record.SetOverlayText(C2String(c.text), C2Rect(10, 20, 300, 60));
        core->SetGUIRenderingEnabled(c.gui);
        D3D()->ClearCallRecord();
        core->RenderOverlay(&record);
        EXPECT_EQ(Count(D3DCall::DrawPrimitive), c.draws) << c.gui;
    }
    core->SetGUIRenderingEnabled(true);
    // While the device is lost the fonts draw nothing; after the reset they draw again.
    CGameToGraphicsInterchangeData record;
    record.SetOverlayText(C2String(u"Paused"), C2Rect(10, 20, 300, 60));
    core->OnLostDevice();
    D3D()->ClearCallRecord();
    core->RenderOverlay(&record);
    EXPECT_EQ(Count(D3DCall::DrawPrimitive), 0u);
    core->OnResetDevice();
    core->RenderOverlay(&record);
    EXPECT_EQ(Count(D3DCall::DrawPrimitive), 1u);
    device->EndScene();
}
