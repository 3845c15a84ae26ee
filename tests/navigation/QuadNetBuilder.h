#pragma once
// Builds navigation nets for the tests: a plain description of sub-nets and
// stricture nets, written in the archive form of any version by a writer of
// its own, then loaded through C2QuadNet::Serialize. The bodies are in
// QuadNetBuilder.cpp, compiled once for the tests and the benchmarks.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "foundation/C2Archive.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/CStrictureNet.h"
#include "tests/navigation/NavigationTestSupport.h"

class CQuadNetBuilder
{
public:
    struct SSubNet
    {
        D3DXVECTOR2 min;
        D3DXVECTOR2 max;
        int32_t width = 0;
        int32_t height = 0;
        int32_t probeWidth = 0;
        int32_t probeHeight = 0;
        std::vector<float> heights;
        std::vector<float> layer; // written below the presence-byte version, or when present is set
        bool layerPresent = false;
        std::vector<S2QuadNetPoint> quads;
        std::vector<S2HalfSHCoefficients> probes;
        std::vector<uint8_t> light;
        float cellWidth = 0.0f;
        float cellHeight = 0.0f;
        float stepLength = 0.0f;
        uint8_t flags = 0;
        std::map<int32_t, std::vector<SQuadNetPointIndex>> links;

        S2QuadNetPoint& Quad(int32_t column, int32_t row) { return quads[column + row * width]; }
        float& Height(int32_t column, int32_t row) { return heights[column + row * width]; }
    };

    struct SStrictureNet
    {
        D3DXVECTOR2 min;
        D3DXVECTOR2 max;
        int32_t width = 0;
        int32_t height = 0;
        std::vector<S2StrictureNetPoint> points;
    };

    std::deque<SSubNet> subNets; // references stay valid as sub-nets are added
    std::deque<SStrictureNet> strictureNets;
    D3DXVECTOR2 boundsMin{-8000.0f, -8000.0f};
    D3DXVECTOR2 boundsMax{8000.0f, 8000.0f};
    float quadWidth = 1.0f;
    float quadHeight = 1.0f;
    float thirdSetting = 0.0f;
    std::vector<int32_t> coverageCells;
    int32_t coverageColumns = 0;
    int32_t coverageRows = 0;

    // A sub-net of width x height points over min-max, flat at height 0,
    // every record numbered as the loader expects.
    SSubNet& AddSubNet(D3DXVECTOR2 min, D3DXVECTOR2 max, int32_t width, int32_t height);
    SStrictureNet& AddStrictureNet(D3DXVECTOR2 min, D3DXVECTOR2 max, int32_t width, int32_t height);

    // The archive form at a version, written field by field.
    std::vector<uint8_t> Write(uint32_t v) const;

    // Loads bytes of the archive form at a version into a fresh net.
    static std::unique_ptr<C2QuadNet> LoadBytes(const std::vector<uint8_t>& bytes, uint32_t version,
                                                C2QuadNet* into = nullptr);

    std::unique_ptr<C2QuadNet> Build(uint32_t version = C2Archive::CurrentVersion) const;

    // The bytes a net stores at a version.
    static std::vector<uint8_t> Store(const C2QuadNet& net, uint32_t version);
};
