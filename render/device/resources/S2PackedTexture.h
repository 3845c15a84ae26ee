#pragma once
// A texture atlas kept in one ".QPT" file together with the names and
// rectangles of the images packed into it. Reading creates the atlas as one
// GPU texture (one mip level) and keeps the entries in file order; callers
// copy an entry out by name, ignoring case.
//
// File (a C2Archive file): the zero-terminated magic "Brastil Packed Texture",
// int32 image size, that many bytes of an image file (DDS), int32 entry
// count, then per entry a zero-terminated name and four floats u, v, width,
// height (fractions of the atlas).
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <utility>
#include <vector>

class CGFXTextureBase;

class S2PackedTextureEntry
{
public:
    S2PackedTextureEntry() = default;
    // The texture pointer is taken only when the source's is not null.
    S2PackedTextureEntry(const S2PackedTextureEntry& other) { *this = other; }
    S2PackedTextureEntry& operator=(const S2PackedTextureEntry& other);
    // Same texture pointer, equal rectangle components, names equal ignoring case.
    bool operator==(const S2PackedTextureEntry& other) const;

    CGFXTextureBase* GetTexture() const { return m_pTexture; }
    // u, v, width, height as x, y, z, w.
    const D3DXVECTOR4& GetRect() const { return m_vRect; }
    const C2String& GetName() const { return m_sName; }
    // A null texture is ignored.
    void SetTexture(CGFXTextureBase* texture)
    {
        if (texture)
            m_pTexture = texture;
    }
    void SetRect(const D3DXVECTOR4& rect) { m_vRect = rect; }
    void SetName(const C2String& name) { m_sName = name; }
    void SetName(C2String&& name) { m_sName = std::move(name); }
    bool NameEquals(const C2String& name) const { return m_sName.EqualsNoCase(name); }

private:
    CGFXTextureBase* m_pTexture = nullptr; // the atlas, not owned
    D3DXVECTOR4 m_vRect{0.0f, 0.0f, 0.0f, 0.0f};
    C2String m_sName;
};

class S2PackedTexture
{
public:
    static constexpr const char16_t* kMagic = u"Brastil Packed Texture";
    // An entry's least form: a one-byte name (its terminator) and four floats.
    static constexpr uint64_t kMinEntryBytes = 1 + 16;

    // `name` is relative to the calling thread's directory. With the write flag clear the file is read at
    // once; with it set nothing is read, lookups are refused, and the file is written by Store (or, when
    // Store was never called, by the destructor). The second flag is kept and changes nothing; the
    // compression flag compresses the written file.
    S2PackedTexture(const C2String& name, bool write, bool second, bool compress);
    ~S2PackedTexture();
    S2PackedTexture(const S2PackedTexture&) = delete;
    S2PackedTexture& operator=(const S2PackedTexture&) = delete;

    // Reads the file once (while the done flag is clear). A missing file marks the texture done and
    // empty; a wrong magic leaves it undone and empty; a corrupt file (sizes beyond the bytes that
    // remain, a cut entry) leaves it done and empty, with a debug line.
    void Serialize();
    // The atlas (null when there is none); nothing when `texture` is null.
    void GetTexture(CGFXTextureBase** texture) const;
    // False with the write flag; else the first entry whose name equals `name` ignoring case is copied out.
    bool FindEntry(const C2String& name, S2PackedTextureEntry* entry) const;

    // ---- writing (write flag set) ----
    // The bytes of the image file the atlas is made from.
    void SetImage(const std::vector<uint8_t>& bytes) { m_image = bytes; }
    void AddEntry(const C2String& name, const D3DXVECTOR4& rect);
    // Writes the file in the read form through a temporary file; false when it could not be written or
    // the object was not made for writing.
    bool Store();

    bool IsDone() const { return m_bDone; }
    int32_t GetEntryCount() const { return m_Entries.GetCount(); }
    const S2PackedTextureEntry& GetEntry(int32_t index) const { return m_Entries[index]; }

private:
    void ReleaseContents();

    bool m_bWrite = false;
    bool m_bSecond = false;
    bool m_bCompress = false;
    bool m_bDone = false;
    bool m_bStored = false;
    C2String m_sName;
    CGFXTextureBase* m_pAtlas = nullptr; // owned
    A2Array<S2PackedTextureEntry> m_Entries;
    std::vector<uint8_t> m_image; // written by Store
};
