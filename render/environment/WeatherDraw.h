#pragma once
// What the weather parts share to draw: buffers made through the device (null
// when there is no device or it refuses), the shared quad of the instanced
// billboard parts and their one instanced draw.
#include <cstddef>
#include <cstdint>

class CGFXBuffer;
class CGFXIndexBuffer;
class CGFXVertexBuffer;

// Null without a device, for 0 bytes, or when the device refuses. A dynamic buffer is rewritten every frame.
CGFXVertexBuffer* CreateWeatherVertexBuffer(const void* data, uint32_t bytes, uint32_t stride, bool dynamic);
CGFXIndexBuffer* CreateWeatherIndexBuffer(const uint32_t* indices, uint32_t count);
// Locks the buffer, copies the bytes in and unlocks it; false when it cannot be locked.
bool WriteWeatherBuffer(CGFXBuffer* buffer, const void* data, uint32_t bytes);
template <class T> void DeleteWeatherBuffer(T*& buffer)
{
    delete buffer;
    buffer = nullptr;
}

// Four corners (float3 each) and the two triangles 0, 1, 2 / 1, 3, 2 that the billboards are instanced from.
struct S2WeatherQuad
{
    S2WeatherQuad() = default;
    S2WeatherQuad(const S2WeatherQuad&) = delete;
    S2WeatherQuad& operator=(const S2WeatherQuad&) = delete;
    ~S2WeatherQuad() { Release(); }

    // The quad from -1 to 1 in x and y, or from 0 to 1 (the rain's).
    bool Create(bool unit);
    void Release();
    bool Exists() const { return QuadBuffer && QuadIndices; }

    CGFXVertexBuffer* QuadBuffer = nullptr;
    CGFXIndexBuffer* QuadIndices = nullptr;
};

// Binds the quad (stream 0, stride 12) and the instances (stream 1), selects the technique of group 0 for the
// vertex type and draws the 6 indices once per instance. Nothing is drawn when the technique is not loaded.
// True when drawn.
bool DrawWeatherInstances(const S2WeatherQuad& quad, CGFXVertexBuffer* instances, uint32_t stride,
                          uint32_t instanceCount, uint32_t techniqueKey, int32_t vertexType);

class C2RandomGenerator;
// The render core's generator, or one of the weather's own while there is no render core (tools, tests).
C2RandomGenerator& GetWeatherRandom();
// The stream the weather parts and the bolts draw from.
constexpr uint8_t kWeatherRandomStream = 1;

// A table sampled at x: the first sample for x not above 0 (and not a number), the last from 1 on, else
// the linear blend of samples floor(x (count - 1)) and the next. An empty table gives the zero value.
template <class Entry, class Table> Entry SampleWeatherTable(const Table& table, float x)
{
    if (table.count == 0 || !table.samples)
        return Entry{};
    if (!(x > 0.0f) || table.count == 1)
        return table.samples[0];
    if (x >= 1.0f)
        return table.samples[table.count - 1];
    const float at = x * static_cast<float>(table.count - 1);
    auto i = static_cast<uint32_t>(at);
    if (i >= table.count - 1)
        i = table.count - 2;
    const float t = at - static_cast<float>(i);
    return table.samples[i] * (1.0f - t) + table.samples[i + 1] * t;
}

// Non-finite floats become 0, so that no value a level file brings in reaches a vertex buffer as one.
void ZeroNonFinite(float* values, size_t count);
