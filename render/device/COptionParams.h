#pragma once
// The snapshot of option values that the render core applies, handed to it in
// a render command.
#include <cstdint>

class COptionParams
{
public:
    COptionParams() = default;
    COptionParams(const COptionParams&) = default;
    COptionParams& operator=(const COptionParams&) = default;
    virtual ~COptionParams() = default;

    void Assign(const COptionParams& other) { *this = other; }

    int32_t ResolutionLevel = 0;
    bool WindowedStyle = false;
    bool AffectGuiResolution = false;
    bool VSync = false;
    int32_t ShadowDetail = 0;
    bool HDR = false;
};
