#pragma once
// The blend operations that every per-weather record of floats shares. A
// record lists its floats once (a static Refs giving pointers in stored
// order); these walk two such lists side by side.
#include "foundation/C2Archive.h"

#include <cstddef>

template <class R> void LerpRecordFloats(R& a, const R& b, float t)
{
    auto pa = R::Refs(a);
    const auto pb = R::Refs(b);
    for (size_t i = 0; i < pa.size(); ++i)
        *pa[i] = *pa[i] + (*pb[i] - *pa[i]) * t;
}

template <class R> void ZeroRecordFloats(R& a)
{
    for (float* p : R::Refs(a))
        *p = 0.0f;
}

template <class R> void AddRecordFloats(R& a, const R& b, float w)
{
    auto pa = R::Refs(a);
    const auto pb = R::Refs(b);
    for (size_t i = 0; i < pa.size(); ++i)
        *pa[i] += *pb[i] * w;
}

// Floats compare equal when neither is less nor greater (a NaN never makes them differ).
template <class R> bool RecordFloatsEqual(const R& a, const R& b)
{
    const auto pa = R::Refs(a);
    const auto pb = R::Refs(b);
    for (size_t i = 0; i < pa.size(); ++i)
        if (*pa[i] < *pb[i] || *pa[i] > *pb[i])
            return false;
    return true;
}

// One value in the archive's direction.
inline void SerializeWeatherFloat(C2Archive& archive, float& value)
{
    if (archive.IsStoring())
        archive.WriteFloat(value);
    else
        archive.ReadFloat(value);
}

inline void SerializeWeatherInt(C2Archive& archive, int32_t& value)
{
    if (archive.IsStoring())
        archive.WriteInt32(value);
    else
        archive.ReadInt32(value);
}

inline void SerializeWeatherBool(C2Archive& archive, bool& value)
{
    if (archive.IsStoring())
        archive.WriteBool(value);
    else
        archive.ReadBool(value);
}

template <class V> void SerializeWeatherVector3(C2Archive& archive, V& value)
{
    if (archive.IsStoring())
        archive.WriteVector3(value);
    else
        archive.ReadVector3(value);
}

template <class V> void SerializeWeatherVector4(C2Archive& archive, V& value)
{
    if (archive.IsStoring())
        archive.WriteVector4(value);
    else
        archive.ReadVector4(value);
}

// A float read and dropped (written as 0).
inline void SkipWeatherFloat(C2Archive& archive)
{
    float value = 0.0f;
    SerializeWeatherFloat(archive, value);
}

// A whole copy of a sample table, its count included (a record copied from a
// stored one keeps the stored sample count); no allocation when the counts agree.
template <class Table> void AssignWeatherTable(Table& to, const Table& from)
{
    if (&to == &from)
        return;
    if (to.count != from.count)
        to = Table(from);
    else
        to = from;
}
