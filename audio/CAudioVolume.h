#pragma once
// A linear gain with a linear fade in whole milliseconds: the volume of each
// sound category and the own volume of every sound, music and sound instance.
#include <cstdint>

class CAudioVolume
{
public:
    CAudioVolume() = default;
    virtual ~CAudioVolume() = default;

    // A length of 0 jumps; otherwise the fade starts where the volume stands.
    void SetTarget(float value, uint32_t lengthMs);
    void Advance(uint32_t ms);
    float Get() const { return m_fCurrent; }
    bool IsFading() const { return m_nElapsed < m_nLength; }

    float GetTarget() const { return m_fTarget; }
    float GetStart() const { return m_fStart; }

private:
    float m_fTarget = 1.0f;
    float m_fCurrent = 1.0f;
    float m_fStart = 1.0f;
    uint32_t m_nElapsed = 0;
    uint32_t m_nLength = 0;
};
