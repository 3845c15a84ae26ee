#pragma once
// FFmpeg by itself demuxing, decoding and converting a Windows Media clip held
// in memory into packed YV12 pictures: the reference the video decoder is
// measured against. The body lives with the platform benchmarks, the only
// benchmark folder that may call the library; the video benchmark links it.
#include <cstdint>
#include <memory>
#include <vector>

class WMVDecodeReference
{
public:
    // The bytes must outlive the reference.
    explicit WMVDecodeReference(const std::vector<uint8_t>& clip);
    ~WMVDecodeReference();
    WMVDecodeReference(const WMVDecodeReference&) = delete;
    WMVDecodeReference& operator=(const WMVDecodeReference&) = delete;

    bool IsOpen() const;
    // From the start of the clip to its end: every picture decoded and
    // converted into one YV12 buffer (Y, then V, then U). Returns the count.
    int32_t DecodeAll();
    const std::vector<uint8_t>& Picture() const;

private:
    struct SState;
    std::unique_ptr<SState> m_state;
};

// The test clip's encoder with a textured picture (a moving gradient with
// noise), so that decoding costs what a real picture costs.
std::vector<uint8_t> EncodeTexturedBenchClip(int32_t width, int32_t height, int32_t frames);
