#pragma once
// The loading screen: the map of the current story chapter with a picture
// for each known place of that chapter, a marker and a note for the place
// being loaded, and a progress bar. The game core chooses what is shown
// (SetMap); the graphics core loads and releases the pictures when the
// loading screen is switched on and off, and the loaders redraw it between
// their steps, at most once every 33 ms.
#include "app/core/LoadingScreenState.h"
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "foundation/CCoreSemaphore.h"
#include "platform/D3DXMath.h"
#include "render/device/resources/CGFXDeviceObject.h"

#include <atomic>
#include <cstdint>

class CGFXVertexBuffer;
class CGFXTexture2D;

struct SLoadingScreenMapDescriptor
{
    int32_t nChapter = 0;
    C2String sPicture;
    C2String sTargetPicture;
    C2String sAlphaPicture;
    C2String sNotePicture;
    int32_t x = 0, y = 0;
    int32_t nNoteX = 0, nNoteY = 0;
};

class C2LoadingScreen : public CGFXDeviceObject
{
public:
    // Its pictures and quad are managed: nothing to let go of on a lost device.
    void OnLostDevice() override {}
    void OnResetDevice() override {}

    static constexpr uint32_t kFrameInterval = 33;
    static constexpr int32_t kSetMapFromLevel = 4;
    static constexpr float kProgressBarX = 495.0f;
    static constexpr float kProgressBarY = 911.0f;
    static constexpr float kDefaultTextureWidth = 1920.0f;
    static constexpr float kDefaultTextureHeight = 1080.0f;

    // The graphics thread's hold on the instance for one use (a draw, a load, a
    // release, a command handled while the screen is on): DestroyInstance, called
    // by the game thread on the exit command, waits until no use runs, so that it
    // never frees the screen in the middle of a draw. Uses nest on one thread, and
    // GetInstance inside a use does not wait for it (a loader that redraws).
    class CInstanceUse
    {
    public:
        CInstanceUse();
        ~CInstanceUse();
        CInstanceUse(const CInstanceUse&) = delete;
        CInstanceUse& operator=(const CInstanceUse&) = delete;
        C2LoadingScreen* operator->() const { return m_pScreen; }
        C2LoadingScreen* Get() const { return m_pScreen; }

    private:
        C2LoadingScreen* m_pScreen = nullptr;
        bool m_bNested = false;
    };

    static C2LoadingScreen* GetInstance();
    // Deletes the instance under the instance lock, once no use runs.
    static void DestroyInstance();

    void SetMap(int32_t mode, const A2Array<C2String>& places, const C2String& previousMap, const C2String& map,
                const C2String& language);
    // Written by the game core when a switch starts, read by the graphics core as it draws.
    void SetActive(int32_t count) { m_nWorkCount.store(count); }
    void LoadResources();
    void ReleaseTextures();
    void Render();
    float GetProgress() const;
    // 1 - (total - done + inFlight) / (work + total) in single precision, unclamped; 0 without work.
    static float ComputeProgress(int32_t work, int32_t total, int32_t done, int32_t inFlight);

    // For the readers of the choice (the texture reload, tests).
    int32_t GetChapter() const { return m_nChapter; }
    uint32_t GetCurrentPlace() const { return m_nCurrentPlace; }
    const A2Array<uint32_t>& GetListedPlaces() const { return m_listedPlaces; }
    const C2String& GetLanguageFolder() const { return m_sLanguageFolder; }
    const SLoadingScreenMapDescriptor* FindPlace(uint32_t hash) const;
    bool HasResources() const { return m_pQuad != nullptr; }
    float GetLastProgress() const { return m_fProgress; }
    // Milliseconds of the last drawn frame (0 at start); tests reset it.
    static void ResetFrameClock();

private:
    C2LoadingScreen();
    ~C2LoadingScreen() override;
    CGFXTexture2D* LoadPicture(const C2String& path);
    C2String PictureFolder() const;

    std::atomic<int32_t> m_nWorkCount{-1};
    float m_fProgress = 0.0f;
    A2Map<uint32_t, SLoadingScreenMapDescriptor> m_places;
    CGFXVertexBuffer* m_pQuad = nullptr;
    CGFXTexture2D* m_pBackground = nullptr;
    CGFXTexture2D* m_pProgressBar = nullptr;
    CGFXTexture2D* m_pProgressBarAlpha = nullptr;
    A2Array<CGFXTexture2D*> m_listedPictures;
    CGFXTexture2D* m_pTarget = nullptr;
    CGFXTexture2D* m_pAlpha = nullptr;
    CGFXTexture2D* m_pNote = nullptr;
    mutable CCoreSemaphore m_lock;
    A2Array<uint32_t> m_listedPlaces;
    uint32_t m_nCurrentPlace = 0;
    int32_t m_nChapter = 0;
    C2String m_sLanguageFolder;
};
