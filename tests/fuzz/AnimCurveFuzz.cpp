// Loads a spline (parameter curve, then path) from archive bytes at a version taken
// from the input, then uses it the way the cameras and the bakers do.
#include "foundation/C2Archive.h"
#include "foundation/C2Spline.h"
#include "tests/fuzz/FuzzArchive.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > 65536)
        return 0;
    uint32_t version;
    std::memcpy(&version, data, 4);
    C2Archive archive;
    OpenForLoad(archive, data + 4, size - 4, version);

    C2Spline spline;
    spline.Serialize(archive);
    const CAnimCurve& curve = spline.GetParameterCurve();
    curve.Evaluate(0.5f, 0);
    curve.EvaluateDerivative(0.5f, 1);
    S2Vector4Table channels(8);
    curve.BakeChannelsToTable(channels);
    S2ColorTable grey(8);
    curve.BakeToGreyPixels(grey, 0);
    spline.GetParameterCurve().ComputeTangents();

    S2Vector3Table points(8);
    spline.SamplePoints(points, 16);
    C2Spline other(spline);
    other.RebuildParameterCurve(8);
    other.RemapParameterCurve(spline, 8);
    other.GetPath().ComputeTangents();
    return 0;
}
