#pragma once
// A camera world for the tests: a mouse with one record, a 1280 x 720 logical
// screen and, when asked, a flat navigation net at height 10.
#include "app/core/C2Mouse.h"
#include "cameras/CCameraManager.h"
#include "cameras/CameraWorld.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "tests/navigation/QuadNetBuilder.h"
#include "ui/C2UI.h"

#include <gtest/gtest.h>

#include <memory>

class CameraWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_World.mouse = &m_Mouse;
        m_World.screenWidth = 1280;
        m_World.screenHeight = 720;
        SetCameraWorldOverride(&m_World);
        PointerOverUI = false;
        // Away from the screen edges, which pan and turn the strategy cameras.
        SetCursor(640.0f, 360.0f);
    }
    void TearDown() override
    {
        CCameraManager::DestroyInstance();
        SetCameraWorldOverride(nullptr);
        PointerOverUI = false;
    }
    // A 256 x 256 flat net (height 10 unless given) over -8000..8000.
    void AddFlatNet(float ground = 10.0f)
    {
        CQuadNetBuilder builder;
        CQuadNetBuilder::SSubNet& sub = builder.AddSubNet({-8000, -8000}, {8000, 8000}, 256, 256);
        for (float& height : sub.heights)
            height = ground;
        m_pNet = builder.Build();
        m_World.quadNet = m_pNet.get();
    }
    void SetCursor(float x, float y)
    {
        C2MouseParams* newest = m_Mouse.m_history[m_Mouse.m_history.GetCount() - 1];
        newest->x = x;
        newest->y = y;
    }
    // The newest mouse record: its movement, one button held (-1: none) and the modifier keys.
    struct SMouseStep
    {
        float dx = 0.0f;
        float dy = 0.0f;
        int32_t button = -1;
        bool alt = false;
        bool shift = false;
        bool ctrl = false;
    };
    void SetMouseStep(const SMouseStep& step)
    {
        C2MouseParams* newest = m_Mouse.m_history[m_Mouse.m_history.GetCount() - 1];
        newest->dx = step.dx;
        newest->dy = step.dy;
        for (int32_t i = 0; i < C2MouseParams::kButtons; ++i)
            newest->bDown[i] = i == step.button;
        newest->bAlt = step.alt;
        newest->bShift = step.shift;
        newest->bCtrl = step.ctrl;
    }

    C2Mouse m_Mouse;
    SCameraWorld m_World;
    std::unique_ptr<C2QuadNet> m_pNet;
};
