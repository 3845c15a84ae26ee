#pragma once
// One prerecorded camera flight: eye, target, field-of-view and roll tables
// over time. The path's time span is its eye table's.
#include "foundation/S2SampleTables.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;

class CCameraPath
{
public:
    static constexpr uint32_t kSampleCount = 200;

    CCameraPath();
    ~CCameraPath();
    CCameraPath(const CCameraPath&) = delete;
    CCameraPath& operator=(const CCameraPath&) = delete;

    // The four tables in the order eye, target, field of view, roll; false
    // when a load runs short (the tables read so far keep what they read).
    bool Serialize(C2Archive& archive);
    float GetLength() const;
    float GetStartTime() const;
    // Moves all four tables later by the seconds.
    void ShiftTime(float seconds);
    // The view at time t (seconds); the roll is the table's value times 0.01.
    void Evaluate(float t, D3DXVECTOR3& eye, D3DXVECTOR3& target, float& fieldOfView, float& roll) const;
    // True when t lies at or past the end of every one of the four tables.
    bool IsFinishedAt(float t) const;

    S2Vector3Table m_Eye;
    S2Vector3Table m_Target;
    S2FloatTable m_FieldOfView; // radians
    S2FloatTable m_Roll;
};
