#include "cameras/CCameraQW1.h"

CCameraQW1::CCameraQW1()
{
    SetDefaults();
}

CCameraQW1::CCameraQW1(const CCameraBase& other) : CCameraClassic(other)
{
    SetDefaults();
}

void CCameraQW1::SetDefaults()
{
    // -60 to 72 degrees at both ends of the zoom.
    m_fLowestPitchAtZoom1 = -1.0471976f;
    m_fLowestPitchAtZoom0 = -1.0471976f;
    m_fHighestPitchAtZoom1 = 1.2566371f;
    m_fHighestPitchAtZoom0 = 1.2566371f;
}
