/*
 * Reads encoded video clips through a Windows Media style sync reader and checks what comes out,
 * then checks the key state functions. Clips are encoded in memory by testvideo::EncodeClip.
 * WalkReader opens one, lists its streams and selects an output format for the first video stream;
 * the tests then pull samples with the stream number it found. The fixture creates a reader for
 * each test, while the default clip is encoded once and shared. The key test uses no reader, but
 * works on state that outlives a call, so it resets that state before its first check.
 */
#include "platform/KeyState.h"
#include "platform/VirtualKeys.h"
#include "platform/WMSyncReader.h"
#include "tests/platform/VideoTestEncoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace platform;

namespace
{
// Owns one reference of a reader object.
template <class T>
struct WMRef
{
    // Public because callers test it for null, pass it on as a raw pointer, or release it early
    // and clear it.
    T* p = nullptr;
    ~WMRef()
    {
        if (p)
            p->Release();
    }
    // Gives calls that return an interface a place to store it. It releases nothing, so a pointer
    // still held here would be overwritten and its reference lost; clear a holder before using it
    // again.
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

// What WalkReader learned about a clip; if the open fails, the defaults stand. A videoStream of 0
// means that no video stream was found, as stream numbers start at 1. Read info only after a
// format was found.
struct ReaderWalk
{
    bool opened = false;
    uint16_t videoStream = 0;
    int streams = 0;
    int audioStreams = 0;
    VIDEOINFOHEADER info;
    bool yv12 = false;
};

// Does the steps that must come before GetNextSample: open, query the profile, find the video
// stream, choose its output format. A clip that does not open is no test failure here; the caller
// judges it by walk.opened.
ReaderWalk WalkReader(IWMSyncReader& reader, const std::vector<uint8_t>& bytes)
{
    ReaderWalk walk;
    walk.opened = reader.OpenMemory(bytes.data(), bytes.size()) == WM_S_OK;
    if (!walk.opened)
        return walk;
    WMRef<IWMProfile> profile;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return a walk.
    EXPECT_EQ(reader.QueryProfile(&profile), WM_S_OK);
    uint32_t count = 0;
    profile->GetStreamCount(&count);
    walk.streams = static_cast<int>(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        WMRef<IWMStreamConfig> config;
        if (profile->GetStream(i, &config) != WM_S_OK)
            break;
        uint16_t number = 0;
        WMGUID type = 0;
        config->GetStreamNumber(&number);
        config->GetStreamType(&type);
        if (type == WMMEDIATYPE_Audio)
            ++walk.audioStreams;
        // Only the first video stream is set up. Audio is counted above this line, since the
        // continue would skip it.
        if (type != WMMEDIATYPE_Video || walk.videoStream != 0)
            continue;
        walk.videoStream = number;
        uint32_t output = 0, formats = 0;
        EXPECT_EQ(reader.GetOutputNumberForStream(number, &output), WM_S_OK);
        reader.GetOutputFormatCount(output, &formats);
        // videoStream is already set at this point while yv12 stays false. The bad input test
        // relies on telling such a stream from no stream at all.
        if (formats == 0)
            continue;
        WMRef<IWMOutputMediaProps> props;
        EXPECT_EQ(reader.GetOutputFormat(output, 0, &props), WM_S_OK);
        if (!props.p)
            continue;
        uint32_t size = 0;
        // The first call passes no buffer and only asks for the size, because the format block
        // behind the structure varies in length.
        props->GetMediaType(nullptr, &size);
        // Elements of 64 bits align the buffer for the structure and its pointers. The size is
        // rounded up: 100 bytes need (100 + 7) / 8 = 13 elements, which hold 104.
        std::vector<uint64_t> buffer((size + 7) / 8);
        auto* type2 = reinterpret_cast<WM_MEDIA_TYPE*>(buffer.data());
        EXPECT_EQ(props->GetMediaType(type2, &size), WM_S_OK);
        walk.yv12 = type2->subtype == MEDIASUBTYPE_YV12 && type2->formattype == FORMAT_VideoInfo;
        std::memcpy(&walk.info, type2->pbFormat, sizeof(walk.info));
        // Selects the same format that was recorded above, so the samples can be checked against
        // walk.info.
        EXPECT_EQ(reader.SetOutputProps(output, props.p), WM_S_OK);
    }
    return walk;
}

// The mean of a plane's bytes.
double PlaneMean(const uint8_t* bytes, size_t count)
{
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += bytes[i];
    // A count of 0 gives 0.0 instead of a division by zero.
    return count ? sum / static_cast<double>(count) : 0.0;
}

class WMSyncReaderTest : public ::testing::Test
{
protected:
    // The local static is encoded on the first call and then shared by the tests of this process.
    // It is const; a test that needs other bytes works on a copy.
    static const std::vector<uint8_t>& Clip()
    {
        static const std::vector<uint8_t> clip = testvideo::EncodeClip();
        return clip;
    }
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests use m_reader without
    // checking it.
    void SetUp() override
    {
        ASSERT_FALSE(Clip().empty()) << "the test clip could not be encoded";
        ASSERT_EQ(WMCreateSyncReader(nullptr, 0, &m_reader), WM_S_OK);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when there may be no reader to release.
        if (m_reader)
            m_reader->Release();
    }
    IWMSyncReader* m_reader = nullptr;
};
} // namespace

TEST_F(WMSyncReaderTest, ClipOffersOneYV12FormatWithItsSizeAndRate)
{
    const ReaderWalk walk = WalkReader(*m_reader, Clip());
    ASSERT_TRUE(walk.opened);
    EXPECT_EQ(walk.streams, 1);
    EXPECT_NE(walk.videoStream, 0);
    EXPECT_TRUE(walk.yv12);
    EXPECT_EQ(walk.info.bmiHeader.biWidth, 64);
    EXPECT_EQ(walk.info.bmiHeader.biHeight, 48);
    // One second is 10,000,000 units, so a frame lasts 10,000,000 / 25 = 400,000.
    EXPECT_EQ(walk.info.AvgTimePerFrame, 400000) << "25 fps in 100 ns units";
}

// Luma rises by 8 from one frame to the next, so the mean tells which picture arrived. Frame 5
// should give about 40; if a frame were skipped, 48 would come instead, outside the tolerance of
// 3.
TEST_F(WMSyncReaderTest, EverySampleIsAWholeYV12PictureOfItsGreyLevel)
{
    const ReaderWalk walk = WalkReader(*m_reader, Clip());
    ASSERT_TRUE(walk.opened);
    int frames = 0;
    for (;;)
    {
        INSSBuffer* sample = nullptr;
        uint64_t time = 0, duration = 0;
        uint32_t flags = 0;
        uint16_t stream = 0;
        const HRESULT hr = m_reader->GetNextSample(walk.videoStream, &sample, &time, &duration, &flags, nullptr, &stream);
        // Every result but WM_S_OK ends the loop, but only the end-of-samples code passes. An
        // error in the middle of the clip fails here and again at the frame count.
        if (hr != WM_S_OK)
        {
            EXPECT_EQ(hr, NS_E_NO_MORE_SAMPLES);
            break;
        }
        uint8_t* bytes = nullptr;
        uint32_t length = 0;
        sample->GetBufferAndLength(&bytes, &length);
        // A full Y plane and two chroma planes of half the width and height, without row padding:
        // 3,072 + 2 * 768 = 4,608 bytes.
        EXPECT_EQ(length, 64u * 48 + 2 * 32 * 24);
        EXPECT_EQ(flags & WM_SF_CLEANPOINT, WM_SF_CLEANPOINT) << "frame " << frames;
        EXPECT_EQ(stream, walk.videoStream);
        // Times count from the start of the clip, so frame 3 begins at 1,200,000.
        EXPECT_EQ(time, static_cast<uint64_t>(frames) * 400000);
        EXPECT_NEAR(PlaneMean(bytes, 64 * 48), 8.0 * frames, 3.0) << "luma of frame " << frames;
        // Takes both chroma planes in one go, as 128 is neutral for each of them.
        EXPECT_NEAR(PlaneMean(bytes + 64 * 48, 2 * 32 * 24), 128.0, 3.0) << "chroma of frame " << frames;
        sample->Release();
        ++frames;
    }
    EXPECT_EQ(frames, 30);
}

// Gives U and V different values, because the equal chroma of the default clip could not show
// swapped planes. After a swap the V check would find about 90 instead of 170.
TEST_F(WMSyncReaderTest, ThePlanesArePackedYThenVThenU)
{
    testvideo::ClipOptions options;
    options.frames = 2;
    options.u = 90;
    options.v = 170;
    const std::vector<uint8_t> clip = testvideo::EncodeClip(options);
    ASSERT_FALSE(clip.empty());
    const ReaderWalk walk = WalkReader(*m_reader, clip);
    ASSERT_TRUE(walk.opened);
    INSSBuffer* sample = nullptr;
    // Passes null for each result the test does not use, so the call must treat them as optional.
    ASSERT_EQ(m_reader->GetNextSample(walk.videoStream, &sample, nullptr, nullptr, nullptr, nullptr, nullptr), WM_S_OK);
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    sample->GetBufferAndLength(&bytes, &length);
    ASSERT_EQ(length, 64u * 48 + 2 * 32 * 24);
    EXPECT_NEAR(PlaneMean(bytes, 64 * 48), 0.0, 3.0);
    // V starts at byte 3,072 and U at 3,072 + 768 = 3,840.
    EXPECT_NEAR(PlaneMean(bytes + 64 * 48, 32 * 24), 170.0, 3.0) << "V follows Y";
    EXPECT_NEAR(PlaneMean(bytes + 64 * 48 + 32 * 24, 32 * 24), 90.0, 3.0) << "U comes last";
    sample->Release();
}

// Takes twelve frames first, to be well past the start. Without the rewind the next sample would
// be frame 12, with a luma near 96 and a time of 4,800,000.
TEST_F(WMSyncReaderTest, SetRangeToTheStartReadsTheFirstFrameAgain)
{
    const ReaderWalk walk = WalkReader(*m_reader, Clip());
    ASSERT_TRUE(walk.opened);
    for (int i = 0; i < 12; ++i)
    {
        WMRef<INSSBuffer> sample;
        ASSERT_EQ(m_reader->GetNextSample(walk.videoStream, &sample, nullptr, nullptr, nullptr, nullptr, nullptr), WM_S_OK);
    }
    ASSERT_EQ(m_reader->SetRange(0, 0), WM_S_OK);
    WMRef<INSSBuffer> sample;
    // Starts at a wrong value, so that a time left unwritten fails the check below.
    uint64_t time = 99;
    ASSERT_EQ(m_reader->GetNextSample(walk.videoStream, &sample, &time, nullptr, nullptr, nullptr, nullptr), WM_S_OK);
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    sample->GetBufferAndLength(&bytes, &length);
    EXPECT_NEAR(PlaneMean(bytes, 64 * 48), 0.0, 3.0);
    EXPECT_EQ(time, 0u);
}

TEST_F(WMSyncReaderTest, AudioStreamsAreListedButGiveNoSamples)
{
    testvideo::ClipOptions options;
    options.withAudio = true;
    const std::vector<uint8_t> clip = testvideo::EncodeClip(options);
    ASSERT_FALSE(clip.empty());
    const ReaderWalk walk = WalkReader(*m_reader, clip);
    ASSERT_TRUE(walk.opened);
    EXPECT_EQ(walk.streams, 2);
    EXPECT_EQ(walk.audioStreams, 1);
    EXPECT_TRUE(walk.yv12);
    // Two streams numbered 1 and 2: audio has the number that video does not.
    const uint16_t audio = walk.videoStream == 1 ? 2 : 1;
    INSSBuffer* sample = nullptr;
    EXPECT_EQ(m_reader->GetNextSample(audio, &sample, nullptr, nullptr, nullptr, nullptr, nullptr), NS_E_INVALID_STREAM);
    EXPECT_EQ(sample, nullptr);
    // The refused audio read must not disturb the video stream, which still gives its full 30
    // frames.
    int frames = 0;
    for (;;)
    {
        WMRef<INSSBuffer> video;
        if (m_reader->GetNextSample(walk.videoStream, &video, nullptr, nullptr, nullptr, nullptr, nullptr) != WM_S_OK)
            break;
        ++frames;
    }
    EXPECT_EQ(frames, 30);
}

// Each input may be refused at once or open without a usable output. What may not happen is a YV12
// output or a stream without an end.
TEST_F(WMSyncReaderTest, BadInputsOpenWithoutAVideoOutputOrNotAtAll)
{
    testvideo::ClipOptions audioOnly;
    audioOnly.withVideo = false;
    audioOnly.withAudio = true;
    std::vector<uint8_t> truncated(Clip().begin(), Clip().begin() + 1000);
    // A fixed pattern, the same on each run: 7, 138, 13 and so on, modulo 256.
    std::vector<uint8_t> garbage(4096);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 131 + 7);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"first 1,000 bytes of the clip", truncated},
        {"audio only", testvideo::EncodeClip(audioOnly)},
        {"not a media file", garbage},
        {"empty", {}},
    };
    for (const Case& c : cases)
    {
        const ReaderWalk walk = WalkReader(*m_reader, c.bytes);
        EXPECT_FALSE(walk.yv12) << c.name;
        if (walk.opened && walk.videoStream != 0)
        {
            WMRef<INSSBuffer> sample;
            // Whatever the stream gives, it ends.
            int taken = 0;
            while (taken < 100 &&
                   m_reader->GetNextSample(walk.videoStream, &sample, nullptr, nullptr, nullptr, nullptr, nullptr) == WM_S_OK)
            {
                // The holder is reused on each turn and operator& would overwrite the pointer, so
                // the sample is released here. It is then cleared, or the destructor would release
                // it a second time.
                sample.p->Release();
                sample.p = nullptr;
                ++taken;
            }
            // Below 100 means that the reader ended the loop and not the bound.
            EXPECT_LT(taken, 100) << c.name;
        }
        // The next case opens its bytes on this same reader.
        m_reader->Close();
    }
}

// An ASF header written field by field: one file properties object that
// declares the whole file's size.
std::vector<uint8_t> AsfHeaderDeclaring(uint64_t fileSize)
{
    std::vector<uint8_t> bytes = {
        // header object GUID 75B22630-668E-11CF-A6D9-00AA0062CE6C
        0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C,
        134, 0, 0, 0, 0, 0, 0, 0, // header size: 30 + 104
        1, 0, 0, 0,               // one child object
        0x01, 0x02,               // reserved
        // file properties object GUID 8CABDCA1-A947-11CF-8EE4-00C00C205365
        0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11, 0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65,
        104, 0, 0, 0, 0, 0, 0, 0, // object size
    };
    bytes.insert(bytes.end(), 16, 0x11); // file id
    // Lowest byte first: 5,000 is 0x1388, so 0x88 is written before 0x13.
    for (int i = 0; i < 8; ++i)          // file size, little-endian
        bytes.push_back(static_cast<uint8_t>(fileSize >> (8 * i)));
    // The vector holds 30 + 24 + 16 + 8 = 78 bytes by now; zeros fill it up to the 134 that the
    // header size declares.
    bytes.resize(134, 0); // creation date, packet counts, durations, flags, packet sizes, bit rate
    return bytes;
}

TEST_F(WMSyncReaderTest, FileShorterThanItsHeaderDeclaresIsRefused)
{
    // The temporary vector lives until the end of the full expression, so its data stays valid
    // during the call.
    EXPECT_EQ(m_reader->OpenMemory(AsfHeaderDeclaring(5000).data(), 134), NS_E_FILE_OPEN_FAILED);
    // The same check on the encoded clip: its declared size is at offset 30 + 40.
    std::vector<uint8_t> clip = Clip();
    // First byte of the file properties GUID. The offset used below holds only if that object
    // directly follows the 30-byte header, so the test stops here otherwise.
    ASSERT_EQ(clip[30], 0xA1);
    uint64_t declared = 0;
    std::memcpy(&declared, clip.data() + 70, 8);
    EXPECT_EQ(declared, clip.size());
    EXPECT_EQ(m_reader->OpenMemory(clip.data(), clip.size()), WM_S_OK);
    // One byte less than declared is enough for a refusal.
    clip.pop_back();
    EXPECT_EQ(m_reader->OpenMemory(clip.data(), clip.size()), NS_E_FILE_OPEN_FAILED);
}

// Only one side is too large in each case, so the limits on width and height are tested apart.
TEST_F(WMSyncReaderTest, OutOfBoundsSizesOfferNoOutput)
{
    struct Case
    {
        int width, height;
    };
    // The encoder takes even sizes only; 8,194 is past the limit.
    for (const Case& c : {Case{8194, 16}, Case{16, 8194}})
    {
        testvideo::ClipOptions options;
        options.width = c.width;
        options.height = c.height;
        options.frames = 1;
        const std::vector<uint8_t> clip = testvideo::EncodeClip(options);
        if (clip.empty())
            continue; // the encoder refuses the size itself
        const ReaderWalk walk = WalkReader(*m_reader, clip);
        EXPECT_FALSE(walk.yv12) << c.width << " x " << c.height;
        m_reader->Close();
    }
}

// After a failed open there is no profile to query, and the caller's pointer stays null.
TEST_F(WMSyncReaderTest, MissingFileDoesNotOpen)
{
    EXPECT_NE(m_reader->Open(u"Video\\NoSuchClip.wmv"), WM_S_OK);
    IWMProfile* profile = nullptr;
    EXPECT_NE(m_reader->QueryProfile(&profile), WM_S_OK);
    EXPECT_EQ(profile, nullptr);
}

// The high bit says that the key is down now, the low bit that it was pressed since the last
// GetAsyncKeyState. The casts drop the sign extension that a signed 16-bit result with its high
// bit set would bring into the comparison.
TEST(AsyncKeyStateTest, LowBitLatchesAPressUntilTheNextRead)
{
    ResetKeyState();
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    SetKeyDown(VK_ESCAPE, true);
    EXPECT_EQ(static_cast<uint16_t>(GetAsyncKeyState(VK_ESCAPE)), 0x8001u);
    EXPECT_EQ(static_cast<uint16_t>(GetAsyncKeyState(VK_ESCAPE)), 0x8000u) << "read once, the latch is clear";
    SetKeyDown(VK_ESCAPE, false);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    // Pressed and released between two reads: only the latch tells.
    SetKeyDown(VK_RETURN, true);
    SetKeyDown(VK_RETURN, false);
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 1);
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0);
    // Each key has its own latch; GetKeyState leaves it alone.
    SetKeyDown(VK_SPACE, true);
    EXPECT_NE(GetKeyState(VK_SPACE) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE) & 1, 1);
    ResetKeyState();
    // The space key was not released, so only the reset can have cleared its high bit.
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0);
    // A code far above the 256 virtual keys must read as a key that is up.
    EXPECT_EQ(GetAsyncKeyState(0x1000), 0);
}
