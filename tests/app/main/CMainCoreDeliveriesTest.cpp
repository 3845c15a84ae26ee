// What the graphics thread delivers to the main core and what the main core
// requests from it at most once per key.
#include "app/core/C2Mouse.h"
#include "app/core/C2PrimitiveRenderData.h"
#include "app/core/CCTIDBool.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "app/main/CMainCore.h"
#include "app/main/MainCoreCommands.h"
#include "render/device/RenderCoreCommands.h"
#include "foundation/HashName.h"
#include "render/deferred/C2FontHelper.h"
#include "render/models/C2AnimHelper.h"
#include "tests/app/main/MainCoreTestSupport.h"

#include <gtest/gtest.h>

#include <bit>

using namespace maincoretest;

namespace
{
class MainCoreDeliveriesTest : public DataFolderFixture
{
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        m_pCore = CMainCore::GetInstance(true);
        // Held back, the load commands can be counted before anything takes them.
        m_pCore->SetLoadDeferral(true);
    }
    void TearDown() override
    {
        CMainCore::DestroyInstance();
        DataFolderFixture::TearDown();
    }

    CCTID_MC_Soldier_Loaded* SoldierLoaded(int32_t modelId, C2AnimHelper* helper)
    {
        auto* command = new CCTID_MC_Soldier_Loaded(modelId, helper, nullptr);
        command->SetModelValues(std::bit_cast<int32_t>(1.5f), std::bit_cast<int32_t>(2.0f),
                                std::bit_cast<int32_t>(-0.25f));
        return command;
    }

    CMainCore* m_pCore = nullptr;
};

C2AnimHelper* Helper(uint64_t key)
{
    auto* helper = new C2AnimHelper();
    helper->m_nAnimationKey = key;
    return helper;
}
} // namespace

TEST_F(MainCoreDeliveriesTest, EachInterfaceTextureIsRequestedOnce)
{
    CMainCore::LoadGUITexture(7, u"UI\\frame.dds");
    CMainCore::LoadGUITexture(7, u"UI\\frame.dds");
    CMainCore::LoadGUITexture(7, u"UI\\other.dds");
    CMainCore::LoadGUITexture(8, u""); // an empty name asks for nothing
    EXPECT_EQ(m_pCore->GetDeferredCount(), 1);
    EXPECT_TRUE(m_pCore->HasGUITexture(7));
    EXPECT_FALSE(m_pCore->HasGUITexture(8));

    // The graphics thread forgets its textures with an unload: ask again.
    CMainCore::PostRenderCommand(new CCTID_RC_UnloadAll());
    EXPECT_FALSE(m_pCore->HasGUITexture(7));
    CMainCore::LoadGUITexture(7, u"UI\\frame.dds");
    EXPECT_EQ(m_pCore->GetDeferredCount(), 2);
}

TEST_F(MainCoreDeliveriesTest, EachFontIsRequestedOnceAndTheAnswerReplacesTheHelper)
{
    C2FontHelper* first = m_pCore->GetFontHelper(u"Bog Serif", 18, 700, 0x13);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_pCore->GetFontHelper(u"Bog Serif", 18, 700, 0x13), first);
    EXPECT_EQ(m_pCore->GetDeferredCount(), 1);
    EXPECT_NE(m_pCore->GetFontHelper(u"Bog Serif", 20, 700, 0x13), first);
    EXPECT_EQ(m_pCore->GetDeferredCount(), 2);
    EXPECT_EQ(m_pCore->GetFontHelper(nullptr, 18, 700, 0), nullptr);
    EXPECT_EQ(m_pCore->GetDeferredCount(), 2);

    // The key adds its parts as 64-bit integers.
    const uint64_t key = CMainCore::MakeFontKey(u"Bog Serif", 18, 700, 0x13);
    EXPECT_EQ(first->GetKey(), key);
    EXPECT_EQ(key, (static_cast<uint64_t>(HashName(u"Bog Serif")) << 32) + (700u << 16) + (0x13u << 24) + 18u);
    EXPECT_EQ(CMainCore::MakeFontKey(u"a", -1, 0, 0), (static_cast<uint64_t>(HashName(u"a")) << 32) - 1u);

    auto* answer = new C2FontHelper(u"Bog Serif", 18, 700, 0x13, key);
    auto* loaded = new CCTID_MC_GUIFont_Loaded(answer);
    EXPECT_TRUE(m_pCore->HandleMainCoreCommand(loaded));
    delete loaded;
    EXPECT_EQ(m_pCore->FindFontHelper(key), answer);
    // The replaced helper may still be held by the interface; its owner frees it.
    delete first;
}

TEST_F(MainCoreDeliveriesTest, AnimationDataOfOneKeyIsKeptOnce)
{
    C2AnimHelper* kept = Helper(0xABCDEF0123ull);
    for (auto* command : {SoldierLoaded(11, kept), SoldierLoaded(12, Helper(0xABCDEF0123ull))})
    {
        EXPECT_TRUE(m_pCore->HandleMainCoreCommand(command));
        delete command;
    }
    EXPECT_EQ(m_pCore->FindAnimHelper(11), kept);
    EXPECT_EQ(m_pCore->FindAnimHelper(12), kept);
    EXPECT_EQ(m_pCore->FindAnimHelper(13), nullptr);
    const D3DXVECTOR3* size = m_pCore->FindModelSize(12);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->x, 1.5f);
    EXPECT_EQ(size->y, 2.0f);
    EXPECT_EQ(size->z, -0.25f);
    EXPECT_EQ(m_pCore->FindModel(11), nullptr); // delivered without a model
    EXPECT_EQ(m_pCore->FindModelSize(99), nullptr);
}

TEST_F(MainCoreDeliveriesTest, PhysicsRecordsKeepTheFirstOfAnIdAndSkipKindFour)
{
    auto* init = new CCTID_MC_Physics_Object_Init();
    S2PhysicsData record;
    record.nObjectId = 5;
    record.nModelId = 1;
    init->AddRecord(record);
    record.nModelId = 2; // same id again: the first stays
    init->AddRecord(record);
    record.nObjectId = 6;
    record.nKind = 4; // an object still to build
    init->AddRecord(record);
    EXPECT_TRUE(m_pCore->HandleMainCoreCommand(init));
    delete init;
    ASSERT_NE(m_pCore->FindPhysicsData(5), nullptr);
    EXPECT_EQ(m_pCore->FindPhysicsData(5)->nModelId, 1);
    EXPECT_EQ(m_pCore->FindPhysicsData(6), nullptr);
}

TEST_F(MainCoreDeliveriesTest, QueuedPrimitivesMoveIntoTheFrameRecord)
{
    m_pCore->QueuePrimitive(nullptr);
    EXPECT_EQ(m_pCore->GetFirstQueuedPrimitive(), nullptr);
    auto* first = new C2PrimitiveRenderData(0, new D3DXVECTOR3[2], 2, 0xffffffffu, 0, nullptr);
    m_pCore->QueuePrimitive(first);
    m_pCore->QueuePrimitive(new C2PrimitiveRenderData(0, new D3DXVECTOR3[2], 2, 0xff00ff00u, 0, nullptr));
    EXPECT_EQ(m_pCore->GetFirstQueuedPrimitive(), first);

    CGameToGraphicsInterchangeData record;
    m_pCore->RunFrame(&record);
    EXPECT_EQ(record.GetPrimitiveCount(), 2);
    EXPECT_EQ(m_pCore->GetFirstQueuedPrimitive(), nullptr);
}

TEST_F(MainCoreDeliveriesTest, ModifierKeysMarkTheOpenMouseRecord)
{
    C2Mouse* mouse = m_pCore->GetMouse();
    ASSERT_NE(mouse, nullptr);
    C2MouseParams* open = mouse->m_history[mouse->m_history.GetCount() - 1];
    m_pCore->ApplyModifierKey(21, 16);
    m_pCore->ApplyModifierKey(21, 18);
    EXPECT_TRUE(open->bShift);
    EXPECT_TRUE(open->bAlt);
    EXPECT_FALSE(open->bCtrl);
    m_pCore->ApplyModifierKey(22, 16);
    m_pCore->ApplyModifierKey(23, 17); // a character is no key change
    EXPECT_FALSE(open->bShift);
    EXPECT_FALSE(open->bCtrl);
}

TEST_F(MainCoreDeliveriesTest, CommandsOutsideTheTableAreNotTheMainCores)
{
    CCTIDBool loadingScreen(64, true);
    EXPECT_FALSE(m_pCore->HandleMainCoreCommand(&loadingScreen));
    CNotedCommand mouseState(18);
    EXPECT_FALSE(m_pCore->HandleMainCoreCommand(&mouseState));
    EXPECT_FALSE(m_pCore->HandleMainCoreCommand(nullptr));
}
