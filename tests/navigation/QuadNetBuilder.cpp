/*
 * Turns a plain description of a net into archive bytes and runs these through the real loader.
 * AddSubNet and AddStrictureNet fill in consistent defaults that a test may then spoil on purpose,
 * and Write puts the fields out in archive order, with the version deciding which of them appear
 * and in what form. Build passes those bytes to LoadBytes, while Store goes the other way and
 * takes bytes from a net. Write checks nothing, so bad descriptions reach the loader as they are.
 */
#include "tests/navigation/QuadNetBuilder.h"

#include <cstring>

CQuadNetBuilder::SSubNet& CQuadNetBuilder::AddSubNet(D3DXVECTOR2 min, D3DXVECTOR2 max, int32_t width, int32_t height)
{
    SSubNet s;
    s.min = min;
    s.max = max;
    s.width = width;
    s.height = height;
    s.probeWidth = width;
    s.probeHeight = height;
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    s.heights.assign(n, 0.0f);
    s.layer.assign(n, 0.0f);
    s.quads.resize(n);
    // The sub-net number is the current count, so the records must be made before the push. It is
    // a byte and wraps to 0 at index 256.
    for (size_t i = 0; i < n; ++i)
        s.quads[i] =
            S2QuadNetPoint{static_cast<uint8_t>(subNets.size()), {0, 0, 0}, static_cast<int32_t>(i), 1, 0, {0, 0}};
    s.probes.assign(n, S2HalfSHCoefficients{});
    s.light.assign(n, 0);
    // A single column has no spacing, and dividing by width - 1 would divide by zero, so the cell
    // size falls back to 1.
    s.cellWidth = width > 1 ? (max.x - min.x) / static_cast<float>(width - 1) : 1.0f;
    s.cellHeight = height > 1 ? (max.y - min.y) / static_cast<float>(height - 1) : 1.0f;
    s.stepLength = s.cellWidth;
    subNets.push_back(s);
    // The reference is to the stored element, not to the local s, so changes the caller makes
    // reach Write.
    return subNets.back();
}

CQuadNetBuilder::SStrictureNet& CQuadNetBuilder::AddStrictureNet(D3DXVECTOR2 min, D3DXVECTOR2 max, int32_t width,
                                                                 int32_t height)
{
    SStrictureNet s;
    s.min = min;
    s.max = max;
    s.width = width;
    s.height = height;
    for (int32_t i = 0; i < width * height; ++i)
        s.points.push_back(S2StrictureNetPoint{static_cast<uint8_t>(strictureNets.size()), {0, 0, 0}, i, 0, {0, 0, 0}});
    strictureNets.push_back(s);
    return strictureNets.back();
}

std::vector<uint8_t> CQuadNetBuilder::Write(uint32_t v) const
{
    std::vector<uint8_t> out;
    auto raw = [&](const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        out.insert(out.end(), p, p + size);
    };
    auto i32 = [&](int32_t value) { raw(&value, 4); };
    auto f32 = [&](float value) { raw(&value, 4); };
    auto u8 = [&](uint8_t value) { raw(&value, 1); };

    if (v >= 643)
    {
        i32(static_cast<int32_t>(strictureNets.size()));
        for (const SStrictureNet& s : strictureNets)
        {
            // The comma operator runs left to right, which fixes the order of the bytes. Arguments
            // of a single call would not have that guarantee.
            f32(s.min.x), f32(s.min.y), f32(s.max.x), f32(s.max.y);
            i32(s.width), i32(s.height);
            raw(s.points.data(), s.points.size() * sizeof(S2StrictureNetPoint));
        }
    }
    i32(static_cast<int32_t>(subNets.size()));
    for (const SSubNet& s : subNets)
    {
        // The count comes from the heights and not from width x height, so a test can announce a
        // size that does not match the data.
        const size_t n = s.heights.size();
        f32(s.min.x), f32(s.min.y), f32(s.max.x), f32(s.max.y);
        i32(s.width), i32(s.height);
        if (v >= 628)
            i32(s.probeWidth), i32(s.probeHeight);
        raw(s.heights.data(), 4 * n);
        if (v >= 635)
        {
            u8(s.layerPresent ? 1 : 0);
            if (s.layerPresent)
                raw(s.layer.data(), 4 * n);
        }
        else
            raw(s.layer.data(), 4 * n);
        for (const S2QuadNetPoint& q : s.quads)
        {
            if (v >= 634)
            {
                raw(&q, 12);
                continue;
            }
            // The long record keeps sub-net number and point index in its first 8 bytes and type
            // and flags at 16 and 17. The rest stays zero.
            uint8_t old[20] = {};
            std::memcpy(old, &q, 8);
            old[1] = old[2] = old[3] = 0;
            if (v <= 552)
            {
                // The type sits one bit up: type 5 is stored as 0x0A.
                old[16] = static_cast<uint8_t>((q.m_nGroundType & 0x1F) << 1);
                old[17] = static_cast<uint8_t>(q.m_nObstacleFlags & 0x0F);
            }
            else
            {
                old[16] = q.m_nGroundType;
                old[17] = q.m_nObstacleFlags;
            }
            raw(old, 20);
        }
        if (v >= 545)
        {
            raw(s.probes.data(), 56 * s.probes.size());
            raw(s.light.data(), n);
        }
        else if (v >= 479)
        {
            // Before 545 a probe is 28 whole floats, 112 bytes instead of 56.
            for (size_t i = 0; i < n; ++i)
            {
                float values[28];
                D3DXFloat16To32Array(values, s.probes[i].m_aValues, 28);
                raw(values, sizeof(values));
            }
        }
        f32(s.cellWidth), f32(s.cellHeight), f32(s.stepLength);
        i32(static_cast<int32_t>(s.links.size()));
        // The map yields points in ascending order, so equal descriptions give equal bytes.
        for (const auto& [point, list] : s.links)
        {
            i32(point);
            i32(static_cast<int32_t>(list.size()));
            for (const SQuadNetPointIndex& link : list)
                u8(link.m_nSubNet), i32(link.m_nPoint);
        }
        if (v >= 537)
            u8(s.flags);
    }
    f32(boundsMin.x), f32(boundsMin.y), f32(boundsMax.x), f32(boundsMax.y);
    f32(quadWidth), f32(quadHeight), f32(thirdSetting);
    if (v >= 471)
    {
        i32(static_cast<int32_t>(coverageCells.size()));
        for (int32_t cell : coverageCells)
            i32(cell);
        i32(coverageColumns);
        if (v >= 525)
            i32(coverageRows);
    }
    return out;
}

std::unique_ptr<C2QuadNet> CQuadNetBuilder::LoadBytes(const std::vector<uint8_t>& bytes, uint32_t version,
                                                      C2QuadNet* into)
{
    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    archive.SetVersion(version);
    // With a net passed in, the result is empty and the caller keeps ownership of its own net.
    std::unique_ptr<C2QuadNet> net(into != nullptr ? nullptr : new C2QuadNet());
    (into != nullptr ? *into : *net).Serialize(archive);
    return net;
}

std::unique_ptr<C2QuadNet> CQuadNetBuilder::Build(uint32_t version) const
{
    return LoadBytes(Write(version), version);
}

std::vector<uint8_t> CQuadNetBuilder::Store(const C2QuadNet& net, uint32_t version)
{
    return StoredBytes(const_cast<C2QuadNet&>(net), version);
}
