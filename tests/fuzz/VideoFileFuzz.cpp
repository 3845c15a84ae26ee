// The video reader on any bytes, through its memory source: the profile and
// the output formats walked, and up to 30 samples of the first video stream taken.
#include "platform/WMSyncReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace platform;

// Works in two passes: the first walks streams and formats and remembers one stream number, the
// second reads samples from that stream. Each object obtained is released here, the reader last.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IWMSyncReader* reader = nullptr;
    if (WMCreateSyncReader(nullptr, 0, &reader) != WM_S_OK)
        return 0;
    if (reader->OpenMemory(data, size) == WM_S_OK)
    {
        IWMProfile* profile = nullptr;
        // 0 means that no suitable stream was found, and the sample loop below is then skipped.
        uint16_t video = 0;
        if (reader->QueryProfile(&profile) == WM_S_OK && profile)
        {
            uint32_t count = 0;
            profile->GetStreamCount(&count);
            for (uint32_t i = 0; i < count; ++i)
            {
                IWMStreamConfig* config = nullptr;
                if (profile->GetStream(i, &config) != WM_S_OK || !config)
                    break;
                uint16_t number = 0;
                WMGUID type = 0;
                config->GetStreamNumber(&number);
                config->GetStreamType(&type);
                config->Release();
                uint32_t output = 0, formats = 0;
                if (reader->GetOutputNumberForStream(number, &output) != WM_S_OK ||
                    reader->GetOutputFormatCount(output, &formats) != WM_S_OK)
                    continue;
                for (uint32_t f = 0; f < formats; ++f)
                {
                    IWMOutputMediaProps* props = nullptr;
                    if (reader->GetOutputFormat(output, f, &props) != WM_S_OK || !props)
                        continue;
                    uint32_t bytes = 0;
                    // Called without a buffer it reports the size needed; the second call fills
                    // the buffer.
                    props->GetMediaType(nullptr, &bytes);
                    // Eight-byte elements give the structure suitable alignment. The size is
                    // rounded up, so 90 bytes take 12 elements.
                    std::vector<uint64_t> buffer((bytes + 7) / 8);
                    auto* mediaType = reinterpret_cast<WM_MEDIA_TYPE*>(buffer.data());
                    if (props->GetMediaType(mediaType, &bytes) == WM_S_OK && mediaType->subtype == MEDIASUBTYPE_YV12)
                    {
                        // Applied for each stream that offers this format, not just for the one
                        // whose samples are read.
                        reader->SetOutputProps(output, props);
                        // Keeps the first match, so later video streams do not replace it.
                        if (type == WMMEDIATYPE_Video && video == 0)
                            video = number;
                    }
                    props->Release();
                }
            }
            profile->Release();
        }
        for (int i = 0; video != 0 && i < 30; ++i)
        {
            INSSBuffer* sample = nullptr;
            // A failure, the end of the stream included, ends the loop before 30 samples.
            if (reader->GetNextSample(video, &sample, nullptr, nullptr, nullptr, nullptr, nullptr) != WM_S_OK)
                break;
            uint8_t* bytes = nullptr;
            uint32_t length = 0;
            sample->GetBufferAndLength(&bytes, &length);
            // Touch the first and last byte: the sample must be as long as it says.
            volatile uint8_t sink = length ? static_cast<uint8_t>(bytes[0] ^ bytes[length - 1]) : 0;
            (void)sink;
            sample->Release();
            // After the eleventh sample the range is set back to the start, so the remaining reads
            // cover a reader repositioned in mid-stream.
            if (i == 10)
                reader->SetRange(0, 0);
        }
    }
    reader->Release();
    return 0;
}
