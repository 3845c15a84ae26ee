/*
 * Checks that a new point light takes its phase from one draw of the render core's graphics
 * generator, and that a copied light keeps that phase without drawing.
 */
#include "foundation/C2RandomGenerator.h"
#include "render/environment/C2Light.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

class LightPhaseTest : public RenderCoreTest
{
};

TEST_F(LightPhaseTest, APointLightDrawsItsPhaseFromTheRenderCoresGeneratorAndACopyDrawsNothing)
{
    C2RandomGenerator* random = core->GetRandomGenerator();
    ASSERT_NE(random, nullptr);
    random->SetPosition(RG_GFX, 7);
    const float expected = random->RandFloat(RG_GFX, 1000.0f);
    // Going back to 7 makes the light draw the same number as the expected value; that single draw
    // moves the position to 8.
    random->SetPosition(RG_GFX, 7);
    const C2PointLight light;
    EXPECT_EQ(light.Phase, expected);
    EXPECT_EQ(random->GetPosition(RG_GFX), 8u);

    const C2PointLight copy(light);
    EXPECT_EQ(copy.Phase, expected);
    EXPECT_EQ(random->GetPosition(RG_GFX), 8u);
}
