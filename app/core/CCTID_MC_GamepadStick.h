#pragma once
// The left stick of the pads, posted to the game core on every pad change.
#include "app/core/CCoreThreadInterchangeData.h"
#include "app/core/CoreCommandTypes.h"

#include <cstdint>

class CCTID_MC_GamepadStick : public CCoreThreadInterchangeData
{
public:
    CCTID_MC_GamepadStick(int16_t x, int16_t y)
        : CCoreThreadInterchangeData(CoreCommandType::kGamepadStick), m_x(x), m_y(y)
    {
    }

    void GetStick(int16_t& x, int16_t& y) const
    {
        x = m_x;
        y = m_y;
    }

private:
    int16_t m_x = 0;
    int16_t m_y = 0;
};
