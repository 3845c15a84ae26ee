// The ground tilt: on a slope the tilted model's up axis is the surface's
// normal and its facing runs along the surface, whichever way it faces.
#include "navigation/quadnet/C2QuadNet.h"
#include "tests/navigation/QuadNetBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace
{
// Heights 0.5 x over (0, 0)-(100, 100): a slope rising toward +x.
std::unique_ptr<C2QuadNet> MakeSlopeNet()
{
    CQuadNetBuilder builder;
    auto& s = builder.AddSubNet({0.0f, 0.0f}, {100.0f, 100.0f}, 11, 11);
    for (int32_t row = 0; row < 11; ++row)
        for (int32_t column = 0; column < 11; ++column)
            s.Height(column, row) = 5.0f * static_cast<float>(column);
    return builder.Build();
}

// The tilt followed by the turn that faces the model's -y along the direction.
D3DXMATRIX TiltThenFace(const C2QuadNet& net, const D3DXVECTOR3& position, const D3DXVECTOR3& direction,
                        const D3DXVECTOR3& size)
{
    D3DXMATRIX tilt, turn, out;
    net.GetGroundTilt(tilt, position, direction, size);
    D3DXMatrixRotationZ(&turn, std::atan2(direction.y, direction.x) + std::numbers::pi_v<float> / 2.0f);
    D3DXMatrixMultiply(&out, &tilt, &turn);
    return out;
}

D3DXVECTOR3 Apply(const D3DXMATRIX& m, const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &m);
    return out;
}
} // namespace

TEST(QuadNetGroundTilt, OnASlopeUpIsTheNormalAndFrontFollowsTheGround)
{
    auto net = MakeSlopeNet();
    ASSERT_EQ(net->GetLoadError(), nullptr);
    const float n = 1.0f / std::sqrt(1.25f);
    const D3DXVECTOR3 normal(-0.5f * n, 0.0f, n);
    struct Case
    {
        D3DXVECTOR3 direction;
        D3DXVECTOR3 front; // where the model's -y ends up
    };
    const Case cases[] = {
        {{1, 0, 0}, {n, 0.0f, 0.5f * n}},   // up the slope
        {{-2, 0, 0}, {-n, 0.0f, -0.5f * n}}, // down it (the length does not matter)
        {{0, 1, 0}, {0.0f, 1.0f, 0.0f}},    // across it: level
    };
    for (const Case& c : cases)
    {
        const D3DXMATRIX m = TiltThenFace(*net, {50, 50, 25}, c.direction, {20, 10, 5});
        const D3DXVECTOR3 up = Apply(m, {0, 0, 1});
        const D3DXVECTOR3 front = Apply(m, {0, -1, 0});
        const int i = static_cast<int>(&c - cases);
        EXPECT_NEAR(up.x, normal.x, 1e-4f) << i;
        EXPECT_NEAR(up.y, normal.y, 1e-4f) << i;
        EXPECT_NEAR(up.z, normal.z, 1e-4f) << i;
        EXPECT_NEAR(front.x, c.front.x, 1e-4f) << i;
        EXPECT_NEAR(front.y, c.front.y, 1e-4f) << i;
        EXPECT_NEAR(front.z, c.front.z, 1e-4f) << i;
    }
}

TEST(QuadNetGroundTilt, AnEmptyFootprintOrFacingKeepsTheIdentity)
{
    auto net = MakeSlopeNet();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        D3DXVECTOR3 direction;
        D3DXVECTOR3 size;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 10, 5}},   {{1, 0, 0}, {-2, 0, 0}}, // an unset size
        {{0, 0, 1}, {20, 10, 5}},  {{nan, 0, 0}, {20, 10, 5}},
        {{1, 0, 0}, {nan, 10, 5}},
    };
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (const Case& c : cases)
    {
        D3DXMATRIX tilt;
        net->GetGroundTilt(tilt, {50, 50, 0}, c.direction, c.size);
        EXPECT_EQ(0, std::memcmp(&tilt, &identity, sizeof(tilt))) << static_cast<int>(&c - cases);
    }
}
