/*
 * Fades a gain linearly: SetTarget notes start, goal and length, and Advance moves the current
 * value along, ending exactly on the target.
 */
#include "audio/CAudioVolume.h"

void CAudioVolume::SetTarget(float value, uint32_t lengthMs)
{
    m_fTarget = value;
    m_nElapsed = 0;
    m_nLength = lengthMs;
    if (lengthMs == 0)
    {
        m_fCurrent = value;
        m_fStart = value;
    }
    else
    {
        m_fStart = m_fCurrent;
    }
}

void CAudioVolume::Advance(uint32_t ms)
{
    if (m_nElapsed < m_nLength)
    {
        // Compares with the time left before adding, so a huge ms cannot wrap the unsigned sum.
        m_nElapsed = ms >= m_nLength - m_nElapsed ? m_nLength : m_nElapsed + ms;
        const float t = static_cast<float>(m_nElapsed) / static_cast<float>(m_nLength);
        m_fCurrent = (1.0f - t) * m_fStart + t * m_fTarget;
    }
    if (m_nElapsed >= m_nLength)
        m_fCurrent = m_fTarget;
}
