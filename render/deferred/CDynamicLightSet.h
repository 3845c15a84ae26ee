#pragma once
// The frame's timed point and spot lights. The lights themselves come with
// the deferred renderer; until then the set holds none and keeps its clock.
class CDynamicLightSet
{
public:
    void Update(float milliseconds) { m_fTime += milliseconds; }
    void Clear() { m_fTime = 0.0f; }
    float GetTime() const { return m_fTime; }

private:
    float m_fTime = 0.0f;
};
