#pragma once
// The helper textures of the renderer (noise, rotation noise, the
// anti-aliasing area table) and the frozen-status textures; each call
// (re)creates them.
#include <cstdint>

class CHelperTextures
{
public:
    static CHelperTextures* GetInstance();
    static void DestroyInstance();

    void CreateNoiseTexture() { ++m_nNoiseBuilds; }
    void CreateRotateNoiseTexture() { ++m_nRotateNoiseBuilds; }
    void CreateMLAAAreaTable() { ++m_nAreaTableBuilds; }

    int32_t m_nNoiseBuilds = 0;
    int32_t m_nRotateNoiseBuilds = 0;
    int32_t m_nAreaTableBuilds = 0;
    int32_t m_nFrozenStatusLoads = 0;
};

void LoadFrozenStatusTextures(CHelperTextures* helper);
