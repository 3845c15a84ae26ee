#pragma once
// The pulse of the screen effects: one beat's shape, sampled into 128 values over [0, 1].
#include <vector>

std::vector<float> SamplePulseCurve();
