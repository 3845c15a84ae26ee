#pragma once
// The first start's hardware figures: the processor count, the local video
// memory and the score of a timed GPU workload, which the settings turn into
// their detail levels (C2Options::AutoConfigure).
#include "platform/D3D9Device.h"
#include "platform/D3DXFont.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform
{
class Window;
}

// The score of a GPU time: trunc(((3000 - t) / 3000)^6 x 100) in single
// precision, times above 3000 ms counting as 3000 (score 0).
int32_t GetProbeScore(uint32_t milliseconds);
// Steps of the video memory size: the smallest non-zero of the surface
// totals (0xFFFFFFFF when all are 0 or unknown), bounded by a third of the
// physical memory, compared at full width.
uint32_t CombineVideoMemorySize(const uint64_t (&surfaceTotals)[3], uint64_t physicalMemory);
// The local video memory in bytes, from what the machine reports.
uint32_t GetVideoMemorySize();
int32_t GetProcessorCount();

// One measurement of the GPU: a temporary device of its own on the window,
// which shows "Measuring Hardware Performance" while a full-target workload
// of the "Probe.fx" group's technique "PERF" is timed. Everything it made is
// released before MeasureGPU returns, or by the destructor.
class CHardwareProbe
{
public:
    // The probe's time when it cannot measure (no device, no workload, a GPU
    // that never answers): the score of this time is 0.
    static constexpr uint32_t kTimeLimitMs = 3000;

    // Makes the probe's device; the default is the program's chosen back-end.
    using DeviceFactory = std::unique_ptr<platform::D3D9Device> (*)(const platform::D3DPRESENT_PARAMETERS& params);

    explicit CHardwareProbe(DeviceFactory factory = nullptr);
    ~CHardwareProbe();
    CHardwareProbe(const CHardwareProbe&) = delete;
    CHardwareProbe& operator=(const CHardwareProbe&) = delete;

    // The GPU time of the test in milliseconds (kTimeLimitMs when it cannot be measured).
    uint32_t MeasureGPU(platform::Window* window);

private:
    bool LoadEffect();
    void Release();

    DeviceFactory m_factory;
    std::unique_ptr<platform::D3D9Device> m_device;
    platform::D3DRef<platform::D3D9VertexShader> m_vertexShader;
    platform::D3DRef<platform::D3D9PixelShader> m_pixelShader;
    uint32_t m_slot0Unit = 0;
    platform::D3DRef<platform::D3D9VertexDeclaration> m_declaration;
    platform::D3DRef<platform::D3D9VertexBuffer> m_vertexBuffer;
    platform::D3DRef<platform::D3D9Texture> m_texture;
    platform::ID3DXFont* m_font = nullptr;
    platform::D3DRef<platform::D3D9Query> m_query;
    platform::D3DRef<platform::D3D9Surface> m_target;
};

// Measures the machine: the GPU score from the probe's time, the processors
// and the local video memory in MiB.
void ProbeHardware(CHardwareProbe& probe, platform::Window* window, int32_t& processorCount, int32_t& videoMemoryMiB,
                   int32_t& score);
