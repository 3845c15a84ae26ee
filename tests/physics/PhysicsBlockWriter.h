/*
 * Builds physics records as raw bytes in memory and hands byte images to and from a C2Archive.
 * Each writer call appends to one growing vector and returns the writer, so the order of a call
 * chain is the byte order of the record. The version given at construction decides which optional
 * fields appear. Variable parts such as shapes and links are built in writers of their own and
 * then appended, so those writers need the same version as the one that receives them.
 */
#pragma once
// The tests' own writer of physics blocks at any archive version, written from
// the record layouts and independent of the loaders it checks. Strings are
// written wide (the archive's default string mode).
#include "foundation/C2Archive.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace physics_test
{
// Twelve floats: a 3x3 identity rotation, then a zero translation.
inline const std::vector<float> kIdentityPose = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
inline const std::vector<float> kIdentityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class BlockWriter
{
public:
    explicit BlockWriter(uint32_t version) : m_version(version) {}

    uint32_t Version() const { return m_version; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

    // The scalar writers copy the value's in-memory bytes, so the output has the host's byte order
    // and no alignment padding.
    BlockWriter& I32(int32_t value) { return Raw(&value, 4); }
    BlockWriter& F32(float value) { return Raw(&value, 4); }
    BlockWriter& U8(uint8_t value) { return Raw(&value, 1); }
    BlockWriter& U16(uint16_t value) { return Raw(&value, 2); }
    BlockWriter& Floats(const std::vector<float>& values)
    {
        for (float f : values)
            F32(f);
        return *this;
    }
    BlockWriter& Zeros(size_t count)
    {
        m_bytes.insert(m_bytes.end(), count, 0);
        return *this;
    }
    // The stored length counts UTF-16 units and leaves out the terminator, which is still written.
    // For example, u"ab" gives the count 2, two units and a zero unit, 10 bytes in all; an empty
    // string takes 6.
    BlockWriter& Str(const std::u16string& text)
    {
        I32(static_cast<int32_t>(text.size()));
        for (char16_t unit : text)
            U16(static_cast<uint16_t>(unit));
        return U16(0);
    }
    // Copies the bytes as they are; the two writers' versions are not compared.
    BlockWriter& Append(const BlockWriter& other)
    {
        m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
        return *this;
    }
    BlockWriter& Raw(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
        return *this;
    }

    // ---- records ----
    BlockWriter& Material(int32_t id, const std::u16string& name = u"", float restitution = 0.05f,
                          float staticFriction = 2.0f, float dynamicFriction = 1.0f)
    {
        return I32(id).Str(name).F32(restitution).F32(staticFriction).F32(dynamicFriction);
    }

    BlockWriter& Link(int32_t kind, int32_t model, int32_t entity, int32_t extra, int32_t frame, int32_t bone,
                      const std::vector<float>& offset = kIdentityMatrix)
    {
        return I32(kind).I32(model).I32(entity).I32(extra).I32(frame).I32(bone).Floats(offset);
    }

    // Bounding records, each at the writer's version.
    BlockWriter& BoundingSphere(float radius)
    {
        // The sphere drops its 12 leading bytes at 530, one version before the box and hull do, so
        // at exactly 530 the layouts differ.
        if (m_version < 530)
            Zeros(12);
        F32(radius);
        return Transform();
    }
    BlockWriter& BoundingCapsule(const std::vector<float>& first, const std::vector<float>& second, float radius)
    {
        Floats(first).Floats(second).F32(radius);
        return Transform();
    }
    BlockWriter& BoundingBox(const std::vector<float>& halfExtents)
    {
        if (m_version < 531)
            Zeros(12);
        Floats(halfExtents);
        // Below 531 the half extents sit between 12 zero bytes and a 3x3 identity rotation.
        if (m_version < 531)
            Floats({1, 0, 0, 0, 1, 0, 0, 0, 1});
        return Transform();
    }
    BlockWriter& BoundingHull(const std::vector<float>& points, const std::vector<uint16_t>& indices)
    {
        if (m_version < 531)
            Zeros(12);
        // The count is in points but the floats are written whole, so the length must be a
        // multiple of 3 for the two to agree. The second count is of single indices, not
        // triangles.
        I32(static_cast<int32_t>(points.size() / 3)).Floats(points);
        I32(static_cast<int32_t>(indices.size()));
        for (uint16_t index : indices)
            U16(index);
        return Transform();
    }

    // A shape record from its kind on: geometry is the kind data as written
    // (the convex count included), bounding the bounding record (from 492).
    BlockWriter& Shape(int32_t kind, int32_t id, int32_t material, const BlockWriter& geometry, int32_t actorId,
                       float mass, const BlockWriter& bounding, const std::vector<float>& pose = kIdentityPose)
    {
        I32(kind).I32(id).Str(u"").Floats(pose).I32(material).Append(geometry);
        // Below 499 the actor id is dropped without notice, as is the mass below 529.
        if (m_version >= 499)
            Floats(kIdentityPose).I32(actorId);
        if (m_version >= 529)
            F32(mass);
        if (m_version >= 492)
            Append(bounding);
        return *this;
    }
    BlockWriter& Sphere(int32_t id, int32_t material, float radius, int32_t actorId)
    {
        // The nested writers take this writer's version so that their version checks agree with
        // the enclosing record.
        return Shape(0, id, material, BlockWriter(m_version).F32(radius), actorId, 1.0f,
                     BlockWriter(m_version).BoundingSphere(radius));
    }

    // The counts are written as given and are not checked against the appended records, so a
    // caller must keep them in step. The pointers are borrowed and need to stay valid only during
    // the Actor call.
    struct ActorSpec
    {
        int32_t id = 0;
        float mass = 25.0f;
        int32_t group = 0;
        uint8_t isStatic = 0;
        int32_t dominance = 0;
        std::vector<float> body = {0.01f, 0.05f, 10.0f, -1.0f, -1.0f};
        std::vector<float> pose = kIdentityPose;
        int32_t shapeCount = 0;
        BlockWriter* shapes = nullptr; // the shape records, written beforehand
        int32_t linkCount = 0;
        BlockWriter* links = nullptr; // the link records (or legacy block after its marker)
        int32_t legacyMarker = 1;
        uint8_t linksToRenderer = 0;
    };
    BlockWriter& Actor(const ActorSpec& a)
    {
        I32(a.id).Str(u"").Floats(a.pose);
        if (m_version >= 499)
            Floats(kIdentityPose).Floats(kIdentityPose);
        F32(a.mass).I32(a.group).U8(a.isStatic);
        // The one dominance value fills two consecutive fields.
        if (m_version >= 528)
            I32(a.dominance).I32(a.dominance).Floats(a.body);
        I32(a.shapeCount);
        if (a.shapes)
            Append(*a.shapes);
        I32(a.linkCount);
        // The marker goes between the link count and the link bytes, and only when the count is
        // above zero; the bytes in links must therefore start after it.
        if (m_version < 492 && a.linkCount > 0)
            I32(a.legacyMarker);
        if (a.links)
            Append(*a.links);
        if (m_version >= 494)
            U8(a.linksToRenderer);
        return *this;
    }

    // A fixed joint record (kind first).
    BlockWriter& FixedJoint(int32_t id, int32_t first, int32_t second, const std::vector<float>& anchor = {0, 0, 0})
    {
        I32(0).I32(id).Str(u"").I32(first).I32(second).Floats({0, 0, 1});
        // Below 526 the anchor has 36 zero bytes before it and 12 after it.
        if (m_version < 526)
            Zeros(36);
        Floats(anchor);
        if (m_version < 526)
            Zeros(12);
        // Both closing values are the largest finite float.
        return F32(3.4028235e38f).F32(3.4028235e38f);
    }

    // A cloth record: the mesh of points (x, y, z each) and triangles.
    BlockWriter& Cloth(int32_t id, int32_t attachedShape, const std::vector<float>& points,
                       const std::vector<uint32_t>& triangles, uint32_t meshFlags = 512, int32_t weld = 0,
                       int32_t pointStride = 12, int32_t triangleStride = 12)
    {
        I32(id).Str(u"").I32(attachedShape).Floats(kIdentityPose);
        Floats({0.1f, 1000.0f, 1.0f, 1.0f, 0.5f, 0.5f, 1.0f, 1.5f});
        for (uint8_t s : {1, 0, 1, 0, 0, 0, 0})
            U8(s);
        // Integer division drops an incomplete last entry: 10 floats give 3 vertices, and the
        // tenth is not written.
        const int32_t vertices = static_cast<int32_t>(points.size() / 3);
        const int32_t count = static_cast<int32_t>(triangles.size() / 3);
        I32(static_cast<int32_t>(meshFlags)).I32(weld).I32(vertices).I32(count).I32(pointStride).I32(triangleStride);
        // Each entry fills its stride: cut short below 12 bytes, padded above.
        auto entry = [this](const void* data, int32_t stride) {
            Raw(data, static_cast<size_t>(std::min(stride, 12)));
            if (stride > 12)
                Zeros(static_cast<size_t>(stride - 12));
        };
        for (int32_t v = 0; v < vertices; ++v)
            entry(&points[static_cast<size_t>(v) * 3], pointStride);
        for (int32_t t = 0; t < count; ++t)
            entry(&triangles[static_cast<size_t>(t) * 3], triangleStride);
        // The record ends with one link of kind 4, its other five fields -1 and its offset the
        // identity matrix.
        return Link(4, -1, -1, -1, -1, -1);
    }

private:
    // Shared tail of the bounding records: 64 bytes of identity matrix from 499 on, nothing
    // before.
    BlockWriter& Transform()
    {
        if (m_version >= 499)
            Floats(kIdentityMatrix);
        return *this;
    }

    uint32_t m_version;
    std::vector<uint8_t> m_bytes;
};

// An archive that reads the bytes as stored at the version.
inline void OpenBytes(C2Archive& archive, const std::vector<uint8_t>& bytes, uint32_t version)
{
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    archive.SetVersion(version);
}

// Returns a copy, so the result does not depend on the archive's buffer afterwards. A size of zero
// gives an empty vector.
inline std::vector<uint8_t> StoredBytes(const C2Archive& archive)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}

// A storing archive at the version.
inline void OpenStore(C2Archive& archive, uint32_t version)
{
    archive.SetVersion(version);
}
} // namespace physics_test
