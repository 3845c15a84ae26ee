// Load commands held back while a core loads reach the graphics core as one
// batch that ends in exactly one request to finish loading.
#include "app/main/CMainCore.h"
#include "tests/app/main/MainCoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace maincoretest;

namespace
{
class MainCoreRenderTest : public DataFolderFixture
{
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        RunGraphicsTick(); // empties what earlier tests left queued
        DestroyedTypes().clear();
        m_pCore = CMainCore::GetInstance(true);
    }
    void TearDown() override
    {
        CMainCore::DestroyInstance();
        DataFolderFixture::TearDown();
    }

    CMainCore* m_pCore = nullptr;
};
} // namespace

TEST_F(MainCoreRenderTest, DeferredBatchEndsInExactlyOneFinishRequest)
{
    m_pCore->SetLoadDeferral(true);
    for (int32_t type : {34, 95, 48, 95, 53, 95})
        CMainCore::PostRenderCommand(new CNotedCommand(type));
    // Not a load command: never held back.
    CMainCore::PostRenderCommand(new CNotedCommand(49));
    EXPECT_EQ(m_pCore->GetDeferredCount(), 6);

    m_pCore->SetLoadDeferral(false);
    EXPECT_EQ(m_pCore->GetDeferredCount(), 0);
    // The first two requests were dropped while the batch was built.
    EXPECT_EQ(DestroyedTypes(), (std::vector<int32_t>{95, 95}));
    // Everything queued (the batch and the command before it) is in flight
    // until the graphics core has executed it.
    EXPECT_EQ(CGraphicsCoreThread::GetInFlightCount(), 5);

    RunGraphicsTick();
    EXPECT_EQ(DestroyedTypes(), (std::vector<int32_t>{95, 95, 49, 34, 48, 53, 95}));
    EXPECT_EQ(CGraphicsCoreThread::GetInFlightCount(), 0);
}

TEST_F(MainCoreRenderTest, ASecondSnapshotOfTheSameQueueListsEachCommandOnce)
{
    // A batch posted when the deferral ends, then at once the next switch's
    // first phase snapshots the same queue before the graphics core runs.
    m_pCore->SetLoadDeferral(true);
    for (int32_t type : {34, 48, 53})
        CMainCore::PostRenderCommand(new CNotedCommand(type));
    m_pCore->SetLoadDeferral(false);
    CGraphicsCoreThread::SnapshotQueue();
    EXPECT_EQ(CGraphicsCoreThread::GetInFlightCount(), 3);
    RunGraphicsTick();
    EXPECT_EQ(CGraphicsCoreThread::GetInFlightCount(), 0);
}

TEST_F(MainCoreRenderTest, LoadCommandWithoutDeferralGoesStraightToTheQueue)
{
    CMainCore::PostRenderCommand(new CNotedCommand(35));
    CMainCore::PostRenderCommand(new CNotedCommand(95));
    EXPECT_EQ(m_pCore->GetDeferredCount(), 0);
    EXPECT_FALSE(CGraphicsCoreThread::IsQueueEmpty());
    RunGraphicsTick();
    EXPECT_EQ(DestroyedTypes(), (std::vector<int32_t>{35, 95}));
}

TEST_F(MainCoreRenderTest, BatchWithoutFinishRequestKeepsPostingOrder)
{
    m_pCore->SetLoadDeferral(true);
    for (int32_t type : {42, 44, 36})
        CMainCore::PostRenderCommand(new CNotedCommand(type));
    m_pCore->SetLoadDeferral(false);
    RunGraphicsTick();
    EXPECT_EQ(DestroyedTypes(), (std::vector<int32_t>{42, 44, 36}));
}

TEST_F(MainCoreRenderTest, DestroyingTheCoreFreesHeldBackCommands)
{
    m_pCore->SetLoadDeferral(true);
    CMainCore::PostRenderCommand(new CNotedCommand(34));
    CMainCore::DestroyInstance();
    EXPECT_EQ(DestroyedTypes(), (std::vector<int32_t>{34}));
}
