#include "cameras/CCameraPath.h"

#include "foundation/C2Archive.h"

CCameraPath::CCameraPath()
    : m_Eye(kSampleCount), m_Target(kSampleCount), m_FieldOfView(kSampleCount), m_Roll(kSampleCount)
{
}

CCameraPath::~CCameraPath() = default;

bool CCameraPath::Serialize(C2Archive& archive)
{
    return m_Eye.Serialize(archive) && m_Target.Serialize(archive) && m_FieldOfView.Serialize(archive) &&
           m_Roll.Serialize(archive);
}

float CCameraPath::GetLength() const
{
    return m_Eye.rangeLength;
}

float CCameraPath::GetStartTime() const
{
    return m_Eye.rangeStart;
}

void CCameraPath::ShiftTime(float seconds)
{
    m_Eye.rangeStart += seconds;
    m_Target.rangeStart += seconds;
    m_FieldOfView.rangeStart += seconds;
    m_Roll.rangeStart += seconds;
}

void CCameraPath::Evaluate(float t, D3DXVECTOR3& eye, D3DXVECTOR3& target, float& fieldOfView, float& roll) const
{
    eye = m_Eye.Evaluate(t);
    target = m_Target.Evaluate(t);
    fieldOfView = m_FieldOfView.Evaluate(t);
    roll = m_Roll.Evaluate(t) * 0.01f;
}

bool CCameraPath::IsFinishedAt(float t) const
{
    return m_Eye.RangePosition(t) >= 1.0f && m_Target.RangePosition(t) >= 1.0f &&
           m_FieldOfView.RangePosition(t) >= 1.0f && m_Roll.RangePosition(t) >= 1.0f;
}
