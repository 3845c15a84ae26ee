/*
 * Reads and writes a file that holds one atlas image and a table of named rectangles within it.
 * The mode is fixed at construction: a reading object loads in its constructor and then answers
 * lookups, while a writing object gathers entries in memory and saves them on Store or, failing
 * that, in its destructor. Loading and saving must agree field for field on order: magic text,
 * image size and bytes, entry count, then name and four floats per entry. The object owns the
 * atlas, and its entries merely point to it.
 */
#include "render/device/resources/S2PackedTexture.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "platform/DebugOutput.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"

#include <string>
#include <utility>

namespace
{
std::string PackedNarrow(const C2String& text)
{
    std::string narrow;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        narrow += text.GetAt(i) < 0x100 ? static_cast<char>(text.GetAt(i)) : '?';
    return narrow;
}

// Returns void so that Serialize can report and leave in one statement. It frees nothing, so an
// atlas already created must be deleted before the call.
void PackedCorrupt(const C2String& path, const char* what, uint32_t offset)
{
    OutputDebugStringA(("Packed texture " + PackedNarrow(path) + ": " + what + " at offset " +
                        std::to_string(offset) + "; no entries kept\n")
                           .c_str());
}

// A zero-terminated text in the archive's string mode, as ReadZString reads it.
void WritePackedZString(C2Archive& archive, const C2String& text)
{
    const bool wide = archive.GetStringMode() == C2Archive::kStringModeWide;
    // The bound is inclusive so that the last pass writes the terminator: "ab" gives three units,
    // six bytes in wide mode and three otherwise.
    for (int32_t i = 0; i <= text.GetLength(); ++i)
    {
        const char16_t unit = i < text.GetLength() ? text.GetAt(i) : u'\0';
        if (wide)
            archive.WriteInt16(static_cast<uint16_t>(unit));
        else
            archive.WriteInt8(static_cast<uint8_t>(unit < 0x100 ? unit : u'?'));
    }
}

C2String PackedPath(const C2String& name)
{
    return GetThreadDirectory() + u"\\" + name;
}
} // namespace

S2PackedTextureEntry& S2PackedTextureEntry::operator=(const S2PackedTextureEntry& other)
{
    // A source without a texture leaves the target's texture in place, so two entries can still
    // compare unequal after an assignment.
    if (other.m_pTexture)
        m_pTexture = other.m_pTexture;
    m_vRect = other.m_vRect;
    m_sName = other.m_sName;
    return *this;
}

bool S2PackedTextureEntry::operator==(const S2PackedTextureEntry& other) const
{
    return m_pTexture == other.m_pTexture && m_vRect.x == other.m_vRect.x && m_vRect.y == other.m_vRect.y &&
           m_vRect.z == other.m_vRect.z && m_vRect.w == other.m_vRect.w && m_sName.EqualsNoCase(other.m_sName);
}

S2PackedTexture::S2PackedTexture(const C2String& name, bool write, bool second, bool compress)
    : m_bWrite(write), m_bSecond(second), m_bCompress(compress), m_sName(name)
{
    if (!m_bWrite)
        Serialize();
}

S2PackedTexture::~S2PackedTexture()
{
    // Store sets m_bStored before it writes, so an explicit Store that failed is not tried again
    // here.
    if (m_bWrite && !m_bStored)
        Store();
    ReleaseContents();
}

void S2PackedTexture::ReleaseContents()
{
    // Entries carry this same pointer, so they are cleared along with it. A copy handed out by
    // FindEntry does not keep the atlas alive.
    delete m_pAtlas;
    m_pAtlas = nullptr;
    m_Entries.Clear();
}

void S2PackedTexture::Serialize()
{
    if (m_bWrite || m_bDone)
        return;
    const C2String path = PackedPath(m_sName);
    C2Archive archive;
    // A file that cannot be opened counts as done and is not tried again, whereas a wrong magic
    // returns with m_bDone unset and the present contents untouched.
    if (!archive.OpenRead(path, true))
    {
        m_bDone = true;
        return;
    }
    C2String magic;
    archive.ReadZString(magic);
    if (!(magic == C2String(kMagic)))
        return;
    ReleaseContents();
    // The rest is read into locals and taken over only when the whole file holds.
    m_bDone = true;
    int32_t imageSize = 0;
    archive.ReadInt32(imageSize);
    CGFXTextureBase* atlas = nullptr;
    if (imageSize > 0)
    {
        // Checked before the allocation, so a damaged size cannot request more memory than the
        // file could fill.
        if (!archive.CanRead(imageSize, 1))
            return PackedCorrupt(path, "image size beyond the file", archive.GetPosition());
        std::vector<uint8_t> image(static_cast<size_t>(imageSize));
        archive.Read(image.data(), static_cast<uint32_t>(imageSize));
        // With no device, or when creation fails, the atlas stays null and loading goes on: the
        // names and rectangles are still kept. The image bytes have been read by then, so the
        // count follows at the right position.
        if (CDevice* device = GetDevice())
            if (device->CreateAnyTextureFromMemory(image.data(), static_cast<uint32_t>(imageSize), &atlas, true,
                                                   false) != platform::D3D_OK)
            {
                delete atlas;
                atlas = nullptr;
            }
    }
    int32_t count = 0;
    archive.ReadInt32(count);
    // Bounds the count by the smallest possible entry before room is reserved for it.
    if (archive.HasOverrun() || !archive.CanRead(count, kMinEntryBytes))
    {
        delete atlas;
        return PackedCorrupt(path, "entry count beyond the file", archive.GetPosition());
    }
    A2Array<S2PackedTextureEntry> entries;
    entries.ReserveRoomFor(count);
    for (int32_t i = 0; i < count; ++i)
    {
        C2String name;
        D3DXVECTOR4 rect;
        archive.ReadZString(name);
        archive.ReadFloat(rect.x);
        archive.ReadFloat(rect.y);
        archive.ReadFloat(rect.z);
        archive.ReadFloat(rect.w);
        // One test after all five reads is enough, since they fill only locals and no entry has
        // been added yet.
        if (archive.HasOverrun())
        {
            delete atlas;
            return PackedCorrupt(path, ("entry " + std::to_string(i) + " cut").c_str(), archive.GetPosition());
        }
        // Made in place and the name moved in: a copy per entry was a third of a large file's read.
        S2PackedTextureEntry& entry = entries.AddInPlace();
        entry.SetTexture(atlas);
        entry.SetRect(rect);
        entry.SetName(std::move(name));
    }
    m_pAtlas = atlas;
    m_Entries = std::move(entries);
}

void S2PackedTexture::GetTexture(CGFXTextureBase** texture) const
{
    // Lends the pointer without giving up ownership; it is null when no atlas was made.
    if (texture)
        *texture = m_pAtlas;
}

bool S2PackedTexture::FindEntry(const C2String& name, S2PackedTextureEntry* entry) const
{
    if (m_bWrite)
        return false;
    // A linear search in file order, so the first of several entries with matching names wins.
    for (int32_t i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries[i].NameEquals(name))
        {
            if (entry)
                *entry = m_Entries[i];
            return true;
        }
    return false;
}

void S2PackedTexture::AddEntry(const C2String& name, const D3DXVECTOR4& rect)
{
    // The entry has no texture, and a repeated name is added again rather than replaced.
    S2PackedTextureEntry entry;
    entry.SetName(name);
    entry.SetRect(rect);
    m_Entries.Add(entry);
}

bool S2PackedTexture::Store()
{
    if (!m_bWrite)
        return false;
    m_bStored = true;
    C2Archive archive;
    archive.RewindForStore();
    WritePackedZString(archive, C2String(kMagic));
    // An empty image is written as size 0, which Serialize takes as no atlas and goes straight on
    // to the count.
    archive.WriteInt32(static_cast<int32_t>(m_image.size()));
    archive.Write(m_image.data(), static_cast<uint32_t>(m_image.size()));
    archive.WriteInt32(m_Entries.GetCount());
    for (int32_t i = 0; i < m_Entries.GetCount(); ++i)
    {
        const S2PackedTextureEntry& entry = m_Entries[i];
        WritePackedZString(archive, entry.GetName());
        archive.WriteFloat(entry.GetRect().x);
        archive.WriteFloat(entry.GetRect().y);
        archive.WriteFloat(entry.GetRect().z);
        archive.WriteFloat(entry.GetRect().w);
    }
    // SaveToFile writes through a temporary file renamed over the old one.
    return archive.SaveToFile(PackedPath(m_sName), m_bCompress, true);
}
