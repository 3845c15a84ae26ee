#pragma once
// The textures loaded from files, by path, so that a texture can be read
// again into its existing entry (the objects that hold it keep their pointer).
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

class CGFXTexture2D;

class C2TextureLoader
{
public:
    static C2TextureLoader* GetInstance();
    static void DestroyInstance();

    // The texture of the file, read on first request; null when it cannot be read.
    CGFXTexture2D* GetTexture(const C2String& path);
    // Reads the file again into the texture's entry; nothing for a path never loaded.
    bool ReloadTexture(const C2String& path);

    // Reads the file into the texture (a new one when it is null), outside the
    // table: for callers that own and release what they read.
    static bool ReadInto(const C2String& path, CGFXTexture2D*& texture);

private:
    C2TextureLoader() = default;
    ~C2TextureLoader();

    A2Map<uint32_t, CGFXTexture2D*> m_textures; // by the hash of the lower-case path
};
