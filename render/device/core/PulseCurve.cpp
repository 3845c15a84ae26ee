/*
 * Builds a Hermite curve from six fixed keys and samples it into 128 floats; the tangents are
 * computed once the last key is in, and both ends are 0.8, so beats join without a jump.
 */
#include "render/device/core/PulseCurve.h"

#include "foundation/CAnimCurve.h"

std::vector<float> SamplePulseCurve()
{
    CAnimCurve curve;
    curve.Reset(1, 0.0f, CAnimCurve::kHermite);
    const float keys[6][2] = {{0.0f, 0.8f}, {0.2f, 1.0f}, {0.38f, 0.8f}, {0.5f, 0.9f}, {0.64f, 0.76f}, {1.0f, 0.8f}};
    for (const auto& key : keys)
        curve.AddKey(key[0])->SetValue(0, key[1]);
    curve.ComputeTangents();
    S2FloatTable table(128);
    curve.SampleToArray(table, 0);
    return std::vector<float>(table.samples.get(), table.samples.get() + table.count);
}
