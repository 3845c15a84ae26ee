#pragma once
// One bool, for the switches whose type the sender sets: 64 the loading
// screen, 116 the options applied, 120 a requested frame drawn.
#include "app/core/CCoreThreadInterchangeData.h"

#include <cstdint>

class CCTIDBool : public CCoreThreadInterchangeData
{
public:
    CCTIDBool(int32_t type, bool value) : CCoreThreadInterchangeData(type), m_bValue(value) {}

    bool GetValue() const { return m_bValue; }

private:
    bool m_bValue;
};
