#pragma once
// The classic camera with a linear zoom and a wider pitch range.
#include "cameras/CCameraClassic.h"

class CCameraQW1 : public CCameraClassic
{
public:
    static constexpr int32_t kType = 7;

    CCameraQW1();
    CCameraQW1(const CCameraBase& other);

    int32_t GetType() const override { return kType; }
    float ZoomParameter() const override { return m_fZoom; }

private:
    void SetDefaults();
};
