/*
 * Finds the sample data of a RIFF WAVE file and hands it out in pieces. Open checks the outer
 * header, searches for the fmt and data tags in that order, and records where the data starts and
 * how much of it counts. Read then moves the file pointer and m_nDelivered forward together, and
 * Reset puts both back to the start of the data. A failure in Open once the file is open goes
 * through Fail, which leaves the object closed.
 */
#include "audio/CAudioWaveFile.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

using platform::E_FAIL;
using platform::HRESULT;
using platform::S_OK;

namespace
{
constexpr char kRiffTag[4] = {'R', 'I', 'F', 'F'};
constexpr char kWaveTag[4] = {'W', 'A', 'V', 'E'};
constexpr char kFormatTag[4] = {'f', 'm', 't', ' '};
constexpr char kDataTag[4] = {'d', 'a', 't', 'a'};
// The fmt chunk's fields before the optional extra size.
constexpr uint32_t kBaseFormatBytes = 16;
constexpr size_t kFirstScanWindow = 4 * 1024;
constexpr size_t kLastScanWindow = 1024 * 1024;

uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t ReadU32(const uint8_t* p)
{
    // Widened before shifting: a byte of 128 or more moved up 24 bits would not fit a signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
} // namespace

HRESULT CAudioWaveFile::Open(const C2String& name, platform::WAVEFORMATEX* format, bool /*allowPackage*/)
{
    // Clears what an earlier file left, so cbSize stays 0 when a 16-byte fmt chunk carries no
    // extra size.
    Close();
    if (!m_file.Open(std::u16string_view(name.GetBuffer(), static_cast<size_t>(name.GetLength()))))
        return E_FAIL;

    uint8_t header[12];
    if (!ReadExact(header, sizeof(header)) || std::memcmp(header, kRiffTag, 4) != 0 ||
        std::memcmp(header + 8, kWaveTag, 4) != 0)
        return Fail();

    if (!SkipPastTag(kFormatTag))
        return Fail();
    // The chunk size and the format fields are read in one go, so each field sits 4 bytes later
    // here than in the chunk's own data.
    uint8_t fields[4 + kBaseFormatBytes];
    if (!ReadExact(fields, sizeof(fields)))
        return Fail();
    const uint32_t formatBytes = ReadU32(fields);
    m_format.wFormatTag = ReadU16(fields + 4);
    m_format.nChannels = ReadU16(fields + 6);
    m_format.nSamplesPerSec = ReadU32(fields + 8);
    m_format.nAvgBytesPerSec = ReadU32(fields + 12);
    m_format.nBlockAlign = ReadU16(fields + 16);
    m_format.wBitsPerSample = ReadU16(fields + 18);
    // Block align 0 would leave the data size without whole blocks to round to.
    if (m_format.wBitsPerSample != 16 || m_format.nBlockAlign == 0)
        return Fail();

    if (formatBytes > kBaseFormatBytes)
    {
        uint8_t extra[2];
        if (!ReadExact(extra, sizeof(extra)))
            return Fail();
        m_format.cbSize = ReadU16(extra);
        if (m_format.cbSize != 0)
        {
            // Tell already stands behind the two size bytes, so only the cbSize extra bytes remain
            // to be skipped.
            const uint64_t next = m_file.Tell() + m_format.cbSize;
            if (next > m_file.Size() || !m_file.Seek(next))
                return Fail();
        }
    }

    if (!SkipPastTag(kDataTag))
        return Fail();
    uint8_t dataSize[4];
    if (!ReadExact(dataSize, sizeof(dataSize)))
        return Fail();
    const uint64_t offset = m_file.Tell();
    if (offset > UINT32_MAX)
        return Fail();
    // The size field is not trusted: only the bytes the file holds are data.
    const uint64_t present = m_file.Size() - offset;
    const uint32_t size = static_cast<uint32_t>(std::min<uint64_t>(ReadU32(dataSize), present));
    // Keeps whole blocks only: with 502 bytes present, a size field of 1000 and a block align of
    // 4, size is 502 and m_nSize 500.
    m_nSize = size - size % m_format.nBlockAlign;
    m_nDataOffset = static_cast<uint32_t>(offset);
    m_nDelivered = 0;

    if (format != nullptr)
        *format = m_format;
    return S_OK;
}

HRESULT CAudioWaveFile::Close()
{
    m_file.Close();
    m_nSize = 0;
    m_nDelivered = 0;
    m_format = {};
    m_nDataOffset = 0;
    return S_OK;
}

HRESULT CAudioWaveFile::Read(uint8_t* buffer, uint32_t count, uint32_t* delivered)
{
    if (!m_file.IsOpen())
        return E_FAIL;
    // The end of the data is no error: wanted becomes 0 and the call returns S_OK with 0
    // delivered.
    const uint32_t wanted = std::min(count, m_nSize - m_nDelivered);
    const uint32_t got = wanted != 0 ? static_cast<uint32_t>(m_file.Read(buffer, wanted)) : 0;
    m_nDelivered += got;
    if (delivered != nullptr)
        *delivered = got;
    return S_OK;
}

HRESULT CAudioWaveFile::Reset()
{
    if (!m_file.IsOpen())
        return E_FAIL;
    m_nDelivered = 0;
    m_file.Seek(m_nDataOffset);
    return S_OK;
}

bool CAudioWaveFile::SkipPastTag(const char tag[4])
{
    // The window starts small (the tag is usually a few bytes on) and doubles,
    // so that a long chunk before it costs about one read of the file.
    std::vector<char> window(kFirstScanWindow);
    uint64_t base = m_file.Tell();
    for (;;)
    {
        const size_t got = m_file.Read(window.data(), window.size());
        const std::string_view bytes(window.data(), got);
        const size_t found = bytes.find(std::string_view(tag, 4));
        // The match counts from base, the window's start, because the read has already moved the
        // file pointer on.
        if (found != std::string_view::npos)
            return m_file.Seek(base + found + 4);
        // A short read means the file has ended, so there is nothing further to search.
        if (got < window.size())
            return false;
        // The next window starts three bytes back, so a tag across the seam is found.
        base += got - 3;
        if (!m_file.Seek(base))
            return false;
        if (window.size() < kLastScanWindow)
            window.resize(window.size() * 2);
    }
}

bool CAudioWaveFile::ReadExact(void* destination, size_t count)
{
    return m_file.Read(destination, count) == count;
}

HRESULT CAudioWaveFile::Fail()
{
    Close();
    return E_FAIL;
}
