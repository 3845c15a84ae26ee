#pragma once
// Navigation nets for the battle tests, drawn as text: one character per
// quad, the first row at y = 0; '.' open ground, '#' a quad blocked for
// obstacle flag 1, ' ' no ground (ground type 8), '~' water (ground type 9).
#include "navigation/quadnet/C2QuadNet.h"
#include "tests/navigation/QuadNetBuilder.h"

#include <memory>
#include <string>
#include <vector>

inline std::unique_ptr<C2QuadNet> MakeBattleNet(const std::vector<std::string>& rows, float quad,
                                                D3DXVECTOR2 origin = D3DXVECTOR2(0.0f, 0.0f))
{
    CQuadNetBuilder builder;
    const int32_t width = static_cast<int32_t>(rows.empty() ? 0 : rows[0].size());
    const int32_t height = static_cast<int32_t>(rows.size());
    const D3DXVECTOR2 max(origin.x + quad * static_cast<float>(width - 1),
                          origin.y + quad * static_cast<float>(height - 1));
    auto& sub = builder.AddSubNet(origin, max, width, height);
    for (int32_t r = 0; r < height; ++r)
    {
        for (int32_t c = 0; c < width; ++c)
        {
            const char cell = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
            sub.Quad(c, r).m_nObstacleFlags = cell == '#' ? 1 : 0;
            sub.Quad(c, r).m_nGroundType = cell == ' ' ? kGroundTypeNoStand : cell == '~' ? 9 : 1;
        }
    }
    builder.boundsMin = origin;
    builder.boundsMax = max;
    builder.quadWidth = quad;
    builder.quadHeight = quad;
    std::unique_ptr<C2QuadNet> net = builder.Build();
    net->BuildCoverageCells();
    return net;
}

// An open net of the given size.
inline std::unique_ptr<C2QuadNet> MakeOpenNet(int32_t width, int32_t height, float quad,
                                              D3DXVECTOR2 origin = D3DXVECTOR2(0.0f, 0.0f))
{
    return MakeBattleNet(std::vector<std::string>(static_cast<size_t>(height), std::string(width, '.')), quad, origin);
}
