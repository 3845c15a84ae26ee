#pragma once
// The renderer's texture cache. A texture asked for by path is handed out
// again when it was loaded before; otherwise the file is searched for (a
// ".dds" of the same name first, beside the path, then in the folder of the
// chosen texture quality, then in "CommonTextures\"), loaded through the
// device and remembered. A quality change reloads every cached texture from
// the new quality's folder into the same texture object, so that its holders
// see the new image without being told. Used on the graphics thread only.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3D9Types.h"

#include <cstdint>

class C2Archive;
class CGFXTextureBase;
class CGFXTexture2D;
class CGFXTextureCube;

// What the loader asks of the loading screen, which lives above the renderer:
// the graphics core installs these; each may be null.
struct S2TextureLoaderScreen
{
    void (*redraw)() = nullptr;               // after each loaded texture
    void (*begin)(int32_t entries) = nullptr; // a quality reload starts
    void (*advance)() = nullptr;              // one entry reloaded: progress and draw
    void (*end)() = nullptr;                  // the reload is over: release the screen's resources
};

class C2TextureLoader
{
public:
    struct S2TextureEntry
    {
        C2String path;                      // the file that actually opened
        CGFXTextureBase* texture = nullptr; // owned unless persistent
        // Textures of another kind loaded under the same key before the current
        // one (a 2D "m\sky.tga", then a cube found for "m\sky.bmp"). Their
        // callers still hold them, so the loader keeps owning them: a call of
        // their kind gets them back, and Clear deletes them. Each names its file
        // (`CGFXTextureBase::GetFileName`).
        A2Array<CGFXTextureBase*> otherKinds;
    };

    static C2TextureLoader* GetInstance();
    static C2TextureLoader* PeekInstance();
    static void DestroyInstance();
    static void SetLoadingScreen(const S2TextureLoaderScreen& screen);

    platform::HRESULT LoadTexture2D(const C2String& path, CGFXTexture2D** texture, bool fullMip,
                                    C2String* resolvedPath = nullptr);
    platform::HRESULT LoadTexture(const C2String& path, CGFXTextureBase** texture, bool fullMip,
                                  C2String* resolvedPath = nullptr);
    platform::HRESULT LoadCubeTexture(const C2String& path, CGFXTextureCube** texture, bool fullMip,
                                      C2String* resolvedPath = nullptr);
    // The texture tools' name for the same cached cube load.
    platform::HRESULT LoadTextureCube(const C2String& path, CGFXTextureCube** texture, bool fullMip,
                                      C2String* resolvedPath = nullptr)
    {
        return LoadCubeTexture(path, texture, fullMip, resolvedPath);
    }

    // Every cached texture that is not persistent, from the current quality's folder, into its own object.
    void ReloadAllTextures();
    // One cached texture from its file, into its own object; nothing when it is not cached or does not load.
    void ReloadTexture(const C2String& path);
    // Deletes every texture that is not persistent (textures of other kinds
    // under an entry's key included) and empties the map.
    void Clear();
    // Gives up a persistent texture its holder is done with: one the cache
    // still lists goes back to the loader (its next Clear frees it); one a
    // Clear has already forgotten belongs to the holder alone and is deleted.
    static void ReleaseHeld(CGFXTextureBase* texture);
    void SetRecording(bool on) { m_bRecording = on; }
    bool IsRecording() const { return m_bRecording; }
    // The level's ".tdb" list has no format here: both only form its name.
    bool LoadTextureList(const C2String& levelPath);
    void SaveTextureList(const A2Array<C2String>& list, const C2String& path);

    CGFXTexture2D* GetWhiteTexture() const { return m_pWhite; }
    const A2Map<uint32_t, S2TextureEntry>& GetEntries() const { return m_entries; }
    // The cache key of a path as asked for: the hash of the full path without its extension.
    static uint32_t KeyOf(const C2String& path);

    // Reads the file into the texture (a new one when it is null), outside the
    // cache: for callers that own and release what they read.
    static bool ReadInto(const C2String& path, CGFXTexture2D*& texture);

private:
    C2TextureLoader();
    ~C2TextureLoader();
    template <class T> platform::HRESULT Load(const C2String& path, T** texture, bool fullMip, C2String* resolvedPath);

    A2Map<uint32_t, S2TextureEntry> m_entries;
    CGFXTexture2D* m_pWhite = nullptr;
    bool m_bRecording = false;
};

// The folder search: on success the archive is open and the path names the file that opened.
bool OpenTextureFile(C2Archive& archive, C2String& path);
// The image size of a texture file found by the folder search; E_FAIL when none is found.
platform::HRESULT GetTextureImageSize(const C2String& path, uint32_t& width, uint32_t& height);
// Called with "Could not find file" or "Could not create texture from file" and the path; records nothing.
void ReportLoadError(const C2String& message, const C2String& path);

// The texture quality (clamped to 0-2) and the baked switch (on while high shaders are off).
void SetTextureQuality(int32_t quality);
int32_t GetTextureQuality();
void SetBakedTextures(bool on);
bool GetBakedTextures();
void SetCommonTexturesFolder(const C2String& folder);
void ClearCommonTexturesFolder();
const C2String& GetCommonTexturesFolder();
