/*
 * Reads, writes and edits run-length coded hit masks and shares loaded ones by key. Loading turns
 * an image name into a path, checks the header and unpacks the runs into a fresh buffer that the
 * mask takes over only once it is completely filled. Bit access then works on that packed buffer
 * and treats whatever lies outside it as off. The registry hands out counted masks and remembers
 * the keys that gave no data, so each Acquire that returns a mask needs a matching Release.
 */
#include "ui/C2SenseMap.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"

#include <algorithm>

namespace
{
// The only file version there is.
constexpr uint8_t kSenseMapVersion = 1;
// A run fills at most this many bytes.
constexpr uint32_t kLongestRun = 255;

// The path before its extension, with the dot kept: "UI\x.tga" gives "UI\x.".
C2String CutAfterLastDot(const C2String& path)
{
    const char16_t* text = path.GetBuffer() != nullptr ? path.GetBuffer() : u"";
    int32_t dot = -1;
    for (int32_t i = 0; text[i] != u'\0'; ++i)
    {
        if (text[i] == u'.')
            dot = i;
    }
    return dot < 0 ? path : path.Left(dot + 1);
}
} // namespace

C2SenseMap::C2SenseMap(const char16_t* imageName)
{
    Load(imageName);
}

bool C2SenseMap::Load(const char16_t* imageName)
{
    FreeBits();
    if (imageName == nullptr || imageName[0] == u'\0')
        return false;
    bool withFolder = false;
    for (const char16_t* c = imageName; *c != u'\0'; ++c)
        withFolder = withFolder || *c == u'\\' || *c == u'/';
    // A name with a slash or backslash is taken from the base directory, a bare one from the
    // thread directory.
    const C2String path = (withFolder ? GetBaseDirectory() : GetThreadDirectory()) + C2String(imageName);
    if (path.GetLength() == 0)
        return false;
    // The writer appends "SMap" to the image's own name; ".tga" images give "TGASmap".
    const C2String stem = CutAfterLastDot(path);
    C2Archive archive;
    // The second name is tried only when the first does not open; a first file that opens but
    // fails in ReadMap ends the load.
    if (!archive.OpenRead(stem + C2String(u"DDSSMap"), true) && !archive.OpenRead(stem + C2String(u"TGASmap"), true))
        return false;
    return ReadMap(archive);
}

bool C2SenseMap::ReadMap(C2Archive& archive)
{
    FreeBits();
    if (archive.GetRemaining() == 0)
        return false;
    // Version, width and height: a file shorter than them is no sense map.
    if (!archive.CanRead(1, 9))
        return false;
    uint8_t version = 0;
    archive.ReadInt8(version);
    if (version != kSenseMapVersion)
        return false;
    uint32_t width = 0, height = 0;
    archive.ReadInt32(width);
    archive.ReadInt32(height);
    if (!ReadBits(archive))
        return false;
    // The size is taken over only after the runs were read. After a failure the old size stays,
    // but GetBit still answers false because the buffer is null.
    m_nWidth = width;
    m_nHeight = height;
    return true;
}

bool C2SenseMap::Save(const C2String& imagePath)
{
    C2Archive archive;
    archive.RewindForStore();
    archive.WriteInt8(kSenseMapVersion);
    archive.WriteInt32(m_nWidth);
    archive.WriteInt32(m_nHeight);
    WriteBits(archive);
    return archive.SaveToFile(imagePath + C2String(u"SMap"), false, true);
}

bool C2SenseMap::ReadBits(C2Archive& archive)
{
    FreeBits();
    if (!archive.CanRead(1, 4))
        return false;
    uint32_t byteCount = 0;
    archive.ReadInt32(byteCount);
    // A count of zero succeeds without a buffer: HasData stays false, so the registry treats such
    // an image as having no mask.
    if (byteCount == 0)
        return true;
    // Refused before allocating: the runs that remain cannot fill more than this.
    const uint64_t runs = archive.GetRemaining() / 2;
    // With 10 bytes left there are 5 runs, which fill at most 1275 bytes, so a count of 1276 is
    // refused.
    if (static_cast<uint64_t>(byteCount) > runs * kLongestRun)
        return false;
    auto* bits = new uint8_t[byteCount];
    uint32_t position = 0;
    while (position < byteCount)
    {
        if (!archive.CanRead(1, 2))
            break;
        uint8_t length = 0, value = 0;
        archive.ReadInt8(length);
        archive.ReadInt8(value);
        // The writer never makes an empty run nor one past the count; such a file is corrupt.
        if (length == 0 || length > byteCount - position)
            break;
        std::fill(bits + position, bits + position + length, value);
        position += length;
    }
    // Both breaks above end here with the buffer partly filled; it is freed and the members stay
    // as FreeBits left them.
    if (position != byteCount)
    {
        delete[] bits;
        return false;
    }
    m_pBits = bits;
    m_nByteCount = byteCount;
    return true;
}

void C2SenseMap::WriteBits(C2Archive& archive)
{
    archive.WriteInt32(m_nByteCount);
    uint32_t position = 0;
    while (position < m_nByteCount)
    {
        const uint8_t value = m_pBits[position];
        uint32_t length = 1;
        // 600 equal bytes become runs of 255, 255 and 90. The bound is tested before the byte is
        // read, so the scan stops at the buffer's end.
        while (length < kLongestRun && position + length < m_nByteCount && m_pBits[position + length] == value)
            ++length;
        archive.WriteInt8(static_cast<uint8_t>(length));
        archive.WriteInt8(value);
        position += length;
    }
}

bool C2SenseMap::GetBit(uint32_t x, uint32_t y) const
{
    if (x >= m_nWidth || y >= m_nHeight || m_pBits == nullptr)
        return false;
    const uint64_t index = static_cast<uint64_t>(m_nWidth) * y + x;
    // ReadMap does not compare the size with the byte count, so a loaded mask can hold fewer bits
    // than width times height.
    if (index >= GetBitCount())
        return false;
    // Rows follow each other without padding, lowest bit first: at width 10, pixel (3, 2) is index
    // 23, which is bit 7 of byte 2.
    return ((m_pBits[index / 8] >> (index % 8)) & 1u) != 0;
}

void C2SenseMap::SetBit(uint32_t x, uint32_t y, bool on)
{
    if (x >= m_nWidth || y >= m_nHeight || m_pBits == nullptr)
        return;
    const uint64_t index = static_cast<uint64_t>(m_nWidth) * y + x;
    if (index >= GetBitCount())
        return;
    const auto mask = static_cast<uint8_t>(1u << (index % 8));
    if (on)
        m_pBits[index / 8] |= mask;
    else
        m_pBits[index / 8] &= static_cast<uint8_t>(~mask);
}

void C2SenseMap::Create(uint32_t width, uint32_t height)
{
    FreeBits();
    m_nWidth = width;
    m_nHeight = height;
    const uint64_t bits = static_cast<uint64_t>(width) * height;
    // Room for n bits is ((n - 1) >> 3) + 1 bytes; masks are image-sized, far below 4 GB.
    if (bits == 0 || bits > 0xFFFFFFFFull * 8)
        return;
    // 10 x 3 pixels are 30 bits: (29 >> 3) + 1 gives 4 bytes.
    m_nByteCount = static_cast<uint32_t>(((bits - 1) >> 3) + 1);
    m_pBits = new uint8_t[m_nByteCount]();
}

void C2SenseMap::Clear()
{
    for (uint32_t i = 0; i < m_nByteCount; ++i)
        m_pBits[i] = 0;
}

C2SenseMap* C2SenseMapRegistry::Acquire(const char16_t* imageName)
{
    if (imageName == nullptr)
        return nullptr;
    return Acquire(imageName, HashName(imageName));
}

// The key alone decides whether a mask is found; the name is used only to load, so both must
// belong to the same image.
C2SenseMap* C2SenseMapRegistry::Acquire(const char16_t* imageName, uint32_t key)
{
    if (imageName == nullptr)
        return nullptr;
    if (std::binary_search(m_FailedKeys.begin(), m_FailedKeys.end(), key))
        return nullptr;
    if (C2SenseMap* map = m_Maps.FindValue(key))
    {
        map->AddRef();
        return map;
    }
    // A new mask starts with a count of 1, which is the caller's use, so AddRef is called only for
    // masks found in the map.
    auto* map = new C2SenseMap(imageName);
    if (!map->HasData())
    {
        delete map;
        // The sorted insert keeps the binary searches over the failed keys valid.
        m_FailedKeys.InsertSorted(key);
        return nullptr;
    }
    map->SetKey(key);
    m_Maps.Set(key, map);
    return map;
}

bool C2SenseMapRegistry::IsKnownMissing(uint32_t key) const
{
    return std::binary_search(m_FailedKeys.begin(), m_FailedKeys.end(), key);
}

uint64_t C2SenseMapRegistry::NextSerial()
{
    // Game thread only, like the whole toolkit; 0 stays free to mean "none".
    static uint64_t s_last = 0;
    return ++s_last;
}

void C2SenseMapRegistry::Release(C2SenseMap*& map)
{
    // A mask that is not registered here under its key is left alone, and the caller's pointer
    // keeps its value.
    if (map == nullptr || m_Maps.FindValue(map->GetKey()) != map)
        return;
    if (map->Release())
    {
        // The entry goes before the mask is deleted, because the key is read from the mask; a
        // later Acquire loads the image anew.
        m_Maps.Erase(map->GetKey());
        delete map;
    }
    map = nullptr;
}
