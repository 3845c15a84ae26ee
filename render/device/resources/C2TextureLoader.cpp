/*
 * Finds texture files by trying a list of folders, turns them into device textures and keeps them
 * in a cache keyed by the hash of the full path without its extension. One key can hold textures
 * of several kinds: the entry's front texture and the others behind it. Reloads refill existing
 * objects, so pointers already handed out stay usable. The cache owns its textures until Clear,
 * except persistent ones, which their holders give back through ReleaseHeld. Quality, baked mode
 * and the common folder are shared by the whole process, and the cache itself takes no lock.
 */
#include "render/device/resources/C2TextureLoader.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "platform/D3DXTexture.h"
#include "platform/DebugOutput.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/environment/C2Terrain.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
using namespace platform;

C2TextureLoader* g_pLoader = nullptr;
// Optional callbacks; each is tested before it is called.
S2TextureLoaderScreen g_screen;

// Index into both folder tables below, so it must stay within 0 to 2.
int32_t g_nQuality = 2;
bool g_bBaked = false;
C2String* g_pCommonFolder = nullptr;

// The closing backslash matters to the quality reload: a search for "High\" does not match
// "HighBaked\".
const char16_t* const kQualityFolders[3] = {u"Low\\", u"Medium\\", u"High\\"};
// There is no low baked folder: quality 0 uses the medium one, and 1 and 2 share the high one.
const char16_t* const kBakedFolders[3] = {u"MediumBaked\\", u"HighBaked\\", u"HighBaked\\"};

// Made on first use, so the folder can be set or read before a loader exists. The loader's
// constructor then replaces the relative default with a path under the base directory.
C2String& CommonFolder()
{
    if (!g_pCommonFolder)
        g_pCommonFolder = new C2String(u"CommonTextures\\");
    return *g_pCommonFolder;
}

C2String WithoutExtension(const C2String& path)
{
    C2String stripped = path;
    StripExtension(stripped);
    return stripped;
}

// A path with no backslash is looked for in the calling thread's directory.
C2String FullPath(const C2String& path)
{
    // Only a backslash counts here: a path written with forward slashes alone still gets the
    // thread's directory in front.
    if (path.Find(u'\\') >= 0)
        return path;
    C2String directory = GetThreadDirectory();
    if (directory.GetLength() > 0 && directory.GetAt(directory.GetLength() - 1) != u'\\')
        directory += u"\\";
    return directory + path;
}

// Paths come from model, effect and level files: only the part that came from
// a file is checked, not the base or thread directory our own code put before it.
bool IsSafeTexturePath(const C2String& asked, const C2String& full)
{
    if (asked.GetLength() == 0)
        return false;
    for (const C2String* prefix : {&GetBaseDirectory(), &GetThreadDirectory()})
    {
        // The first matching prefix is cut off and the rest is checked. A path equal to the prefix
        // has no rest and falls through to the check of the whole path.
        if (prefix->GetLength() > 0 && full.StartsWith(*prefix, true) && full.GetLength() > prefix->GetLength())
            return IsSafeGamePath(full.Mid(prefix->GetLength()));
    }
    return IsSafeGamePath(full);
}

// Copies the bytes out, so they outlive the archive. An empty file counts as a failure.
bool ReadWhole(C2Archive& archive, std::vector<uint8_t>& bytes)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    if (!data || size == 0)
        return false;
    bytes.assign(data, data + size);
    return true;
}

// Reads the file at `path` into the texture's own object; false when it does not open or read.
bool TextureLoaderRefill(CDevice* device, const C2String& path, CGFXTextureBase* texture)
{
    C2Archive archive;
    std::vector<uint8_t> bytes;
    if (!texture || !archive.OpenRead(path, true) || !ReadWhole(archive, bytes))
        return false;
    device->CreateAnyTextureFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), &texture, true, true);
    return true;
}

// The quality reload of one cached texture: the path (and the texture's file
// name with it) moves to the target folder when that file opens, then the
// texture is refilled from the path. Persistent textures are left alone.
void TextureLoaderReloadForQuality(CDevice* device, C2String& path, CGFXTextureBase* texture,
                                   const C2String& targetFolder)
{
    if (!texture || texture->IsPersistent())
        return;
    // All six names are searched, because the path may date from another quality or from the other
    // baked mode.
    const char16_t* const searched[6] = {kQualityFolders[0], kQualityFolders[1], kQualityFolders[2],
                                         kBakedFolders[0],   kBakedFolders[1],   kBakedFolders[2]};
    for (const char16_t* folder : searched)
    {
        if (path.Find(folder) < 0)
            continue;
        C2String candidate = path;
        candidate.Replace(folder, targetFolder.GetBuffer());
        C2Archive probe;
        // With target "High\", "Units\Low\Rock.dds" becomes "Units\High\Rock.dds" only if that
        // file opens; otherwise the path stays and the refill reads the old file again.
        if (probe.OpenRead(candidate, true))
        {
            path = candidate;
            texture->SetFileName(path);
        }
        // Only the first folder name found is tried, whether or not the probe opened.
        break;
    }
    TextureLoaderRefill(device, path, texture);
}

// A null texture passes no kind, while CGFXTextureBase accepts every texture that is not null.
template <class T> bool PassesKind(CGFXTextureBase* texture)
{
    return dynamic_cast<T*>(texture) != nullptr;
}

// Chooses the device call by texture type. There is no general body, so Load works only for the
// three types specialised below.
template <class T> HRESULT CreateFor(CDevice* device, const std::vector<uint8_t>& bytes, T** texture, bool fullMip);

template <>
HRESULT CreateFor<CGFXTexture2D>(CDevice* device, const std::vector<uint8_t>& bytes, CGFXTexture2D** texture,
                                 bool fullMip)
{
    return device->CreateTextureFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), texture, true, fullMip);
}

template <>
HRESULT CreateFor<CGFXTextureBase>(CDevice* device, const std::vector<uint8_t>& bytes, CGFXTextureBase** texture,
                                   bool fullMip)
{
    return device->CreateAnyTextureFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), texture, true,
                                              fullMip);
}

template <>
HRESULT CreateFor<CGFXTextureCube>(CDevice* device, const std::vector<uint8_t>& bytes, CGFXTextureCube** texture,
                                   bool fullMip)
{
    return device->CreateCubeTextureFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), texture, true,
                                               fullMip);
}
} // namespace

// Clamps to the folder tables: -1 becomes 0 and 5 becomes 2. Textures already loaded keep their
// quality until ReloadAllTextures runs.
void SetTextureQuality(int32_t quality)
{
    g_nQuality = quality < 0 ? 0 : (quality > 2 ? 2 : quality);
}

int32_t GetTextureQuality()
{
    return g_nQuality;
}

// Affects later file searches and the target folder of the next quality reload, not textures
// already loaded.
void SetBakedTextures(bool on)
{
    g_bBaked = on;
}

bool GetBakedTextures()
{
    return g_bBaked;
}

// The folder is joined directly to quality folders and file names, so it must end with a
// separator.
void SetCommonTexturesFolder(const C2String& folder)
{
    CommonFolder() = folder;
}

void ClearCommonTexturesFolder()
{
    // The string object itself remains, so CommonFolder does not bring back its default
    // afterwards.
    CommonFolder().Free();
}

const C2String& GetCommonTexturesFolder()
{
    return CommonFolder();
}

// A missing picture is asked for again at every use (nothing is cached for
// it): the log names each one once.
void ReportLoadError(const C2String& what, const C2String& path)
{
    static std::mutex lock;
    static std::unordered_set<uint32_t> reported;
    // The message is part of the key: one path can be logged once for a missing file and once for
    // a failed creation. Lower case makes spellings that differ only in case count as one.
    C2String lowered = what + u": " + path;
    lowered.MakeLower();
    {
        // The lock covers only the set; the line is built and written outside it.
        std::lock_guard<std::mutex> guard(lock);
        if (!reported.insert(HashName(lowered.GetBuffer())).second)
            return;
    }
    std::string line = "Textures: ";
    for (const C2String* text : {&what, &path})
    {
        // The debug output takes narrow characters, so each unit outside ASCII becomes a question
        // mark.
        for (const char16_t* unit = text->GetBuffer(); unit != nullptr && *unit != 0; ++unit)
            line += *unit < 0x80 ? static_cast<char>(*unit) : '?';
        line += text == &what ? ": " : "\n";
    }
    OutputDebugStringA(line.c_str());
}

// Tries the asked folder, its baked and quality subfolders, then the common folder, and opens the
// first file that exists. In most places a .dds of the same name comes before the asked extension.
// For "Units\Rock.tga" at quality 2 without baking the order starts "Units\Rock.dds",
// "Units\Rock.tga", "Units\High\Rock.dds". `path` changes only on success.
bool OpenTextureFile(C2Archive& archive, C2String& path)
{
    // With no separator both searches give -1, so the directory is empty and the name is the whole
    // path.
    const int32_t cut = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
    const C2String directory = path.Left(cut + 1);
    const C2String name = path.Mid(cut + 1);
    C2String dds;
    if (const int32_t dot = name.ReverseFind(u'.'); dot >= 0)
        dds = name.Left(dot) + u".dds";
    const C2String& quality = C2String(kQualityFolders[g_nQuality]);
    const C2String& common = CommonFolder();

    A2Array<C2String> candidates;
    auto add = [&](const C2String& folder, const C2String& file) {
        // `dds` is empty when the name has no extension; those candidates are left out.
        if (file.GetLength() > 0)
            candidates.Add(folder + file);
    };
    add(directory, dds);
    add(directory, name);
    if (g_bBaked)
        add(directory + kBakedFolders[g_nQuality], dds);
    add(directory + quality, dds);
    add(directory + quality, name);
    // The common folders are searched by file name alone; the asked directory is dropped.
    add(common + quality, dds);
    add(common + quality, name);
    add(common, dds);
    add(common, name);
    for (const C2String& candidate : candidates)
    {
        if (archive.OpenRead(candidate, true))
        {
            path = candidate;
            return true;
        }
    }
    return false;
}

// Reads the size from the image header without making a texture or touching the cache. The path is
// used as given, without the thread's directory, and the outputs are written only on success.
HRESULT GetTextureImageSize(const C2String& path, uint32_t& width, uint32_t& height)
{
    C2String found = path;
    if (!IsSafeTexturePath(path, path))
        return E_FAIL;
    C2Archive archive;
    std::vector<uint8_t> bytes;
    if (!OpenTextureFile(archive, found) || !ReadWhole(archive, bytes))
        return E_FAIL;
    D3DXIMAGE_INFO info;
    if (D3DXGetImageInfoFromFileInMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), &info) != D3D_OK)
        return E_FAIL;
    width = info.Width;
    height = info.Height;
    return D3D_OK;
}

// Creation takes no lock. The first call should come once the device exists, because the
// constructor makes the white texture only then.
C2TextureLoader* C2TextureLoader::GetInstance()
{
    if (!g_pLoader)
        g_pLoader = new C2TextureLoader();
    return g_pLoader;
}

C2TextureLoader* C2TextureLoader::PeekInstance()
{
    return g_pLoader;
}

// Deletes the cached textures too, except persistent ones, so other pointers to them must no
// longer be used.
void C2TextureLoader::DestroyInstance()
{
    delete g_pLoader;
    g_pLoader = nullptr;
}

void C2TextureLoader::SetLoadingScreen(const S2TextureLoaderScreen& screen)
{
    // Kept outside the loader, so the callbacks survive DestroyInstance.
    g_screen = screen;
}

C2TextureLoader::C2TextureLoader()
{
    CommonFolder() = GetBaseDirectory() + u"CommonTextures\\";
    if (CDevice* device = GetDevice())
    {
        SGFXTextureDesc desc;
        desc.Width = 16;
        desc.Height = 16;
        desc.MipLevels = 1;
        desc.Format = D3DFMT_A8R8G8B8;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        // 16 x 16 texels of 4 bytes are 1024 bytes, and one row is 64. All bits set gives opaque
        // white.
        std::vector<uint8_t> white(1024, 0xFF);
        SGFXSubresourceData initial{white.data(), 64};
        if (device->CreateTexture2D(&desc, &initial, &m_pWhite) != D3D_OK)
        {
            delete m_pWhite;
            m_pWhite = nullptr;
        }
    }
}

C2TextureLoader::~C2TextureLoader()
{
    Clear();
    delete m_pWhite;
    ClearCommonTexturesFolder();
}

// Must build the key exactly as Load does, or ReloadTexture would miss its entries. Without the
// extension, "Rock.tga" and "Rock.dds" share one entry, which suits a search that may open either.
uint32_t C2TextureLoader::KeyOf(const C2String& path)
{
    return HashName(WithoutExtension(FullPath(path)).GetBuffer());
}

// Looks in the cache first, then searches, reads and creates. `*texture` is null on every failure
// once the pointer itself is valid, and the cache keeps ownership of what is returned.
template <class T>
HRESULT C2TextureLoader::Load(const C2String& path, T** texture, bool fullMip, C2String* resolvedPath)
{
    if (!texture)
        return E_FAIL;
    *texture = nullptr;
    if (path.GetLength() == 0)
        return E_FAIL;
    const C2String full = FullPath(path);
    const uint32_t key = HashName(WithoutExtension(full).GetBuffer());
    if (S2TextureEntry* entry = m_entries.Contains(key) ? &m_entries.Get(key) : nullptr)
    {
        // A texture of this kind loaded earlier under the key comes back to the front.
        if (!PassesKind<T>(entry->texture))
        {
            for (int32_t i = 0; i < entry->otherKinds.GetCount(); ++i)
            {
                CGFXTextureBase* other = entry->otherKinds[i];
                if (!PassesKind<T>(other))
                    continue;
                // Swaps the two textures: with a 2D texture in front and a cube behind it, a cube
                // request puts the cube in front and keeps the 2D one owned.
                entry->otherKinds[i] = entry->texture;
                entry->texture = other;
                // The kinds may come from different files, so the entry's path has to follow the
                // texture now in front.
                entry->path = other->GetFileName();
                break;
            }
        }
    }
    // Tested again after the possible swap; an entry that holds no texture of this kind goes on to
    // load from file.
    if (m_entries.Contains(key) && PassesKind<T>(m_entries.Get(key).texture))
    {
        S2TextureEntry& entry = m_entries.Get(key);
        *texture = dynamic_cast<T*>(entry.texture);
        // Cache hits are registered too, so a recording also includes textures loaded before it
        // began.
        if (m_bRecording)
            RegisterGPUResource(entry.texture);
        if (resolvedPath)
            *resolvedPath = entry.path;
        return D3D_OK;
    }
    C2String found = full;
    C2Archive archive;
    if (!IsSafeTexturePath(path, full) || !OpenTextureFile(archive, found))
    {
        ReportLoadError(u"Could not find file", path);
        return E_FAIL;
    }
    // Set as soon as the file is found, so it can be filled in even when creation fails below.
    if (resolvedPath)
        *resolvedPath = found;
    std::vector<uint8_t> bytes;
    CDevice* device = GetDevice();
    T* made = nullptr;
    // Without a device the file is not read, and the load fails.
    const HRESULT result = device && ReadWhole(archive, bytes) ? CreateFor<T>(device, bytes, &made, fullMip) : E_FAIL;
    if (result != D3D_OK || !made)
    {
        ReportLoadError(u"Could not create texture from file", path);
        delete made;
        return E_FAIL;
    }
    // The swap above and the reloads take a texture's path from this name.
    made->SetFileName(found);
    if (m_bRecording)
        RegisterGPUResource(made);
    // A texture of another kind cached under the key stays with its holders and
    // stays owned here (until Clear); the entry now points at the new one.
    S2TextureEntry& entry = m_entries.GetOrAdd(key);
    if (entry.texture)
        entry.otherKinds.Add(entry.texture);
    entry.path = found;
    entry.texture = made;
    *texture = made;
    // Runs only after a texture was really created, not for cache hits.
    if (g_screen.redraw)
        g_screen.redraw();
    return D3D_OK;
}

HRESULT C2TextureLoader::LoadTexture2D(const C2String& path, CGFXTexture2D** texture, bool fullMip,
                                       C2String* resolvedPath)
{
    return Load(path, texture, fullMip, resolvedPath);
}

// Any kind satisfies this request, so a cached entry returns whichever texture is in front.
HRESULT C2TextureLoader::LoadTexture(const C2String& path, CGFXTextureBase** texture, bool fullMip,
                                     C2String* resolvedPath)
{
    return Load(path, texture, fullMip, resolvedPath);
}

HRESULT C2TextureLoader::LoadCubeTexture(const C2String& path, CGFXTextureCube** texture, bool fullMip,
                                         C2String* resolvedPath)
{
    return Load(path, texture, fullMip, resolvedPath);
}

// Does nothing until a terrain with at least one model exists. Textures are refilled in place, and
// the progress callbacks count entries, not the extra kinds inside them.
void C2TextureLoader::ReloadAllTextures()
{
    CRenderCore* core = CRenderCore::PeekInstance();
    C2Terrain* terrain = core ? core->GetTerrain() : nullptr;
    if (!terrain || terrain->GetModelCount() == 0)
        return;
    CDevice* device = GetDevice();
    if (!device)
        return;
    if (g_screen.begin)
        g_screen.begin(m_entries.GetCount());
    const C2String target = g_bBaked ? kBakedFolders[g_nQuality] : kQualityFolders[g_nQuality];
    for (auto& [key, entry] : m_entries)
    {
        if (g_screen.advance)
            g_screen.advance();
        TextureLoaderReloadForQuality(device, entry.path, entry.texture, target);
        for (CGFXTextureBase* other : entry.otherKinds)
        {
            // The entry stores a path only for its front texture. A changed path for the others
            // lasts through SetFileName, not through this local copy.
            C2String path = other->GetFileName();
            TextureLoaderReloadForQuality(device, path, other, target);
        }
    }
    if (g_screen.end)
        g_screen.end();
}

// Reads the stored path again without moving to another quality folder. Unlike the quality reload,
// it refills persistent textures as well.
void C2TextureLoader::ReloadTexture(const C2String& path)
{
    if (path.GetLength() == 0)
        return;
    const uint32_t key = KeyOf(path);
    CDevice* device = GetDevice();
    if (!device || !m_entries.Contains(key))
        return;
    S2TextureEntry& entry = m_entries.Get(key);
    // Refilled in place, as the quality reload does: its holders keep a valid pointer.
    TextureLoaderRefill(device, entry.path, entry.texture);
    for (CGFXTextureBase* other : entry.otherKinds)
        TextureLoaderRefill(device, other->GetFileName(), other);
}

// Persistent textures are not deleted, yet their entries go. Their holders then own them alone,
// and ReleaseHeld deletes them.
void C2TextureLoader::Clear()
{
    for (auto& [key, entry] : m_entries)
    {
        if (entry.texture && !entry.texture->IsPersistent())
            delete entry.texture;
        for (CGFXTextureBase* other : entry.otherKinds)
            if (!other->IsPersistent())
                delete other;
    }
    m_entries.Clear();
}

void C2TextureLoader::ReleaseHeld(CGFXTextureBase* texture)
{
    if (!texture)
        return;
    bool cached = false;
    // PeekInstance avoids creating a loader just to release a texture. The search compares
    // pointers, since the holder may not know the key.
    if (const C2TextureLoader* loader = PeekInstance())
        for (const auto& [key, entry] : loader->m_entries)
        {
            cached = cached || entry.texture == texture;
            for (const CGFXTextureBase* other : entry.otherKinds)
                cached = cached || other == texture;
        }
    if (cached)
        texture->SetPersistent(false);
    else
        delete texture;
}

bool C2TextureLoader::LoadTextureList(const C2String& levelPath)
{
    const C2String listPath = WithoutExtension(levelPath) + u".tdb";
    (void)listPath;
    return true;
}

void C2TextureLoader::SaveTextureList(const A2Array<C2String>&, const C2String& path)
{
    const C2String listPath = WithoutExtension(path) + u".tdb";
    (void)listPath;
}

// Bypasses the cache and the folder search: the path is opened as given, and the loader keeps no
// record of the texture.
bool C2TextureLoader::ReadInto(const C2String& path, CGFXTexture2D*& texture)
{
    CDevice* device = GetDevice();
    if (!device)
        return false;
    C2Archive archive;
    if (!archive.OpenRead(path, true))
        return false;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    // The data is read straight from the archive's buffer, so the archive has to live until the
    // texture is made.
    return data && size && device->CreateTextureFromMemory(data, size, &texture, true, false) == D3D_OK;
}
