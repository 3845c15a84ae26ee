#pragma once
// Textures the renderer computes at start-up and keeps bound: a random noise
// texture, a random 2D rotation texture and the anti-aliasing area table,
// plus five status textures (frozen, burned, "pernye") that the model
// renderer draws over units. A singleton created on first use and deleted by
// `DestroyHelperTextures`.
//
// The noise draws from the graphics thread's rand()-compatible generator: at
// start-up the render core's generator has just drawn its 100,000 values, and
// the noise takes the next 65,536 and the rotation texture the 4,096 after.
#include "render/device/resources/CGFXDeviceObject.h"

#include <cstdint>
#include <vector>

class CGFXTexture2D;

class CHelperTextures : public CGFXDeviceObject
{
public:
    static constexpr int32_t kNoiseSize = 128;
    static constexpr int32_t kRotateNoiseSize = 64;
    static constexpr int32_t kAreaTableSize = 26;

    enum ETexture : int32_t
    {
        TEXTURE_NOISE = 0,
        TEXTURE_ROTATE_NOISE = 1,
        TEXTURE_MLAA_AREA = 2,
        TEXTURE_FROZEN_1 = 3,
        TEXTURE_FROZEN_2 = 4,
        TEXTURE_PERNYE = 5,
        TEXTURE_BURNED_1 = 6,
        TEXTURE_BURNED_2 = 7,
        TEXTURE_COUNT = 8,
    };

    static CHelperTextures* GetInstance();

    void OnLostDevice() override {}
    // Binds the parameters again: the textures themselves survive the reset.
    void OnResetDevice() override;

    void CreateNoiseTexture();
    void CreateRotateNoiseTexture();
    void CreateMLAAAreaTable();
    void LoadFrozenStatusTextures();
    // The two burned textures, then the pernye texture.
    void LoadStatusTextures();

    CGFXTexture2D* GetTexture(int32_t which) const;

    // The texel bytes, four per texel in memory order; the noise forms draw from the thread's generator.
    static std::vector<uint8_t> BuildNoiseTexels();
    static std::vector<uint8_t> BuildRotateNoiseTexels();
    static std::vector<uint8_t> BuildMLAAAreaTexels();

private:
    friend void DestroyHelperTextures();
    CHelperTextures();
    ~CHelperTextures() override;
    void CreateComputed(int32_t which, int32_t edge, uint32_t format, const std::vector<uint8_t>& texels,
                        bool priority);
    void LoadStatus(int32_t which, const char16_t* fileName);
    void BindNoise();
    void BindRotateNoise();
    void BindAreaTable();

    CGFXTexture2D* m_apTextures[TEXTURE_COUNT] = {};
};

// Deletes the singleton; the next `CHelperTextures::GetInstance` makes a new one.
void DestroyHelperTextures();
