#pragma once
// A path through keyed 3D positions with an in- and an out-tangent per key,
// evaluated with the Hermite rule over a parameter that runs from 0 at the first
// key to 1 at the last, every segment taking the same share whatever its length.
#include "foundation/A2Array.h"
#include "platform/D3DXMath.h"

#include <cstddef>
#include <cstdint>

class C2Archive;

struct SCurve3DKey
{
    float time = 0.0f;
    D3DXVECTOR3 position;
    D3DXVECTOR3 inTangent;
    D3DXVECTOR3 outTangent;

    float GetTime() const { return time; }
    void SetPosition(const D3DXVECTOR3* v) { position = *v; }
    D3DXVECTOR3* GetPosition() { return &position; }
    const D3DXVECTOR3* GetPosition() const { return &position; }
    void SetInTangent(const D3DXVECTOR3* v) { inTangent = *v; }
    D3DXVECTOR3* GetInTangent() { return &inTangent; }
    const D3DXVECTOR3* GetInTangent() const { return &inTangent; }
    void SetOutTangent(const D3DXVECTOR3* v) { outTangent = *v; }
    D3DXVECTOR3* GetOutTangent() { return &outTangent; }
    const D3DXVECTOR3* GetOutTangent() const { return &outTangent; }
};

// Stored as it lies: ten floats.
static_assert(sizeof(SCurve3DKey) == 40);
static_assert(offsetof(SCurve3DKey, position) == 4);
static_assert(offsetof(SCurve3DKey, inTangent) == 16);
static_assert(offsetof(SCurve3DKey, outTangent) == 28);

class CAnimCurve3D
{
public:
    static constexpr uint32_t kKeyBytes = sizeof(SCurve3DKey);

    CAnimCurve3D() = default;
    CAnimCurve3D(const CAnimCurve3D& other);
    CAnimCurve3D& operator=(const CAnimCurve3D& other);
    ~CAnimCurve3D();

    void Assign(const CAnimCurve3D& other);
    void CopyFrom(const CAnimCurve3D& other) { Assign(other); }
    void Clear();

    // Makes the key, then sorts the keys by time. The key keeps its address until the curve deletes it.
    SCurve3DKey* AddKey(float time, const D3DXVECTOR3* position, const D3DXVECTOR3* inTangent,
                        const D3DXVECTOR3* outTangent);
    // A key the curve does not hold changes nothing.
    void RemoveKey(SCurve3DKey* key);
    void SetKeyTime(SCurve3DKey* key, float time);
    // Index of the key, -1 when the curve does not hold it.
    int32_t FindKey(const SCurve3DKey* key) const;

    int32_t GetKeyCount() const { return m_keys.GetCount(); }
    SCurve3DKey* GetKey(int32_t index) const { return m_keys[index]; }

    void Evaluate(D3DXVECTOR3* out, float u) const;
    // Tangents of every inner key, or of inner key k alone, from the neighbouring positions.
    void ComputeTangents();
    void ComputeKeyTangents(int32_t k);
    void Scale(float factor);
    void ScaleTimes(float factor);
    void ShiftTimes(float offset);
    // Appends the relative path length (0 to 1) at every key, sampling each segment at
    // samplesPerSegment points. A path of no length appends zeros.
    void ComputeArcLengths(A2Array<float>& lengths, int32_t samplesPerSegment) const;

    // Stores or loads the path. Loading refuses a negative key count, one the bytes left
    // cannot hold and an archive that ends early: false, and the path has no keys.
    bool Serialize(C2Archive& archive);

private:
    void SortKeys();

    A2Array<SCurve3DKey*> m_keys;
};
