#pragma once
// A keyed float curve of one or more channels: every key holds one value and an
// in- and an out-tangent (slopes per unit of time) per channel, and the curve
// interpolates between keys with a cubic Hermite or a linear rule. Curves are built
// in code or loaded, then baked once into sample tables.
#include "foundation/A2Array.h"
#include "foundation/S2SampleTables.h"

#include <cstdint>
#include <memory>

class C2Archive;

struct SCurveKey
{
    float time = 0.0f;
    uint16_t channelCount = 0;
    std::unique_ptr<float[]> values;
    std::unique_ptr<float[]> inTangents;
    std::unique_ptr<float[]> outTangents;

    // All values and tangents 0.
    SCurveKey(float keyTime, uint16_t channels);

    // A channel the key does not have reads as 0 and ignores writes.
    float GetTime() const { return time; }
    float GetValue(uint16_t channel) const { return channel < channelCount ? values[channel] : 0.0f; }
    void SetValue(uint16_t channel, float value);
    // Sets the in- and the out-tangent of the channel to one value.
    void SetTangents(uint16_t channel, float tangent);
    void SetInTangent(uint16_t channel, float tangent);
    void SetOutTangent(uint16_t channel, float tangent);
    float GetInTangent(uint16_t channel) const { return channel < channelCount ? inTangents[channel] : 0.0f; }
    float GetOutTangent(uint16_t channel) const { return channel < channelCount ? outTangents[channel] : 0.0f; }
};

class CAnimCurve
{
public:
    static constexpr int32_t kHermite = 1;               // any other type interpolates linearly
    static constexpr uint32_t kVersionChannelCount = 3;  // archives from here on store the channel count
    static constexpr uint32_t kVersionOutTangents = 655; // and from here on the out-tangents

    CAnimCurve() = default;
    CAnimCurve(const CAnimCurve& other);
    CAnimCurve& operator=(const CAnimCurve& other);
    ~CAnimCurve();

    // Copies the settings and every key of other (a curve copied onto itself stays as it is).
    void Assign(const CAnimCurve& other);
    void CopyFrom(const CAnimCurve& other) { Assign(other); }
    // Deletes every key; the settings stay.
    void Clear();
    void Reset(uint16_t channelCount, float defaultValue, int32_t interpolationType);

    // A new key with all values and tangents 0; the keys are then sorted by time (equal
    // times in no defined order). The key keeps its address until the curve deletes it.
    SCurveKey* AddKey(float time);
    // A key the curve does not hold changes nothing.
    void RemoveKey(SCurveKey* key);
    void SetKeyTime(SCurveKey* key, float time);

    int32_t GetKeyCount() const { return m_keys.GetCount(); }
    SCurveKey* GetKey(int32_t index) const { return m_keys[index]; }
    uint16_t GetChannelCount() const { return m_channelCount; }
    float GetDefaultValue() const { return m_defaultValue; }
    int32_t GetInterpolationType() const { return m_interpolationType; }

    // The curve's value at time t; a channel the curve does not have gives the default value.
    float Evaluate(float t, uint16_t channel) const;
    float EvaluateDerivative(float t, uint16_t channel) const;
    // Tangents of every key from its neighbours' values.
    void ComputeTangents();
    // Multiplies every value and tangent; times stay.
    void Scale(float factor);

    // Stores or loads the curve. Loading refuses a key count that is negative or larger
    // than the bytes left could hold, and an archive that ends early: it returns false
    // and leaves the curve without keys.
    bool Serialize(C2Archive& archive);

    // Over [0, 1]; the range fields stay.
    void SampleToArray(S2FloatTable& table, uint16_t channel) const;
    // Over the key range, which is stored in the table.
    void BakeToTable(S2FloatTable& table, uint16_t channel) const;
    void BakeToBytes(S2ByteTable& table, uint16_t channel) const;
    // The byte in all four bytes of the colour, alpha included.
    void BakeToGreyPixels(S2ColorTable& table, uint16_t channel) const;
    // Float k of every entry is channel k; the default value where the curve has no channel k.
    void BakeChannels(S2Vector2Table& table) const;
    void BakeChannels(S2Vector3Table& table) const;
    void BakeChannels(S2Vector4Table& table) const;
    void BakeChannelsToTable(S2Vector2Table& table) const;
    void BakeChannelsToTable(S2Vector3Table& table) const;
    void BakeChannelsToTable(S2Vector4Table& table) const;

private:
    // Index of the segment key i -> i + 1 that holds t, -1 when none does.
    int32_t FindSegment(float t) const;
    void SortKeys();
    float ChannelOrDefault(float t, uint16_t channel) const;
    template <class Table, int N> void BakeChannelsImpl(Table& table, bool overKeyRange) const;

    A2Array<SCurveKey*> m_keys;
    uint16_t m_channelCount = 1;
    float m_defaultValue = 0.0f;
    int32_t m_interpolationType = kHermite;
};

// Value v of a curve as a byte: v >= 1 gives 255, v not above 0 gives 0, else v * 255 truncated.
uint8_t CurveValueToByte(float v);

// Float k of every entry is channel 0 of curve k over [0, 1]; a missing (null) curve gives 0.
void BakeCurvesInterleaved(S2Vector2Table& table, const CAnimCurve* c0, const CAnimCurve* c1);
void BakeCurvesInterleaved(S2Vector3Table& table, const CAnimCurve* c0, const CAnimCurve* c1, const CAnimCurve* c2);
void BakeCurvesInterleaved(S2Vector4Table& table, const CAnimCurve* c0, const CAnimCurve* c1, const CAnimCurve* c2,
                           const CAnimCurve* c3);
// A8R8G8B8 colours from channel 0 of each curve over [0, 1]; a missing curve gives 0.
void BakeCurvesToColors(S2ColorTable& table, const CAnimCurve* red, const CAnimCurve* green, const CAnimCurve* blue,
                        const CAnimCurve* alpha);
// Over the common range of the curves: from the smallest of 0 and their first key
// times, at least 1 long. Float k is channel 0 of curve k; a missing curve gives 0.
void BakeCurvesToTable(S2Vector2Table& table, const CAnimCurve* c0, const CAnimCurve* c1);
void BakeCurvesToTable(S2Vector4Table& table, const CAnimCurve* c0, const CAnimCurve* c1, const CAnimCurve* c2,
                       const CAnimCurve* c3);
