#pragma once
// A video player: a decoder plus timing, placement on the screen, looping,
// fading in, skipping and a callback when playback stops. Modal: Play returns
// when the video has ended or was skipped, rendering and presenting each frame
// itself. Non-modal: Play only starts it; its owner calls Update and Draw (or
// DrawIfNonModal) each frame until IsActive is false.
#include "foundation/A2Map.h"
#include "foundation/C2Rect.h"
#include "foundation/C2String.h"
#include "render/device/media/CWMVDecoder.h"

#include <cstdint>
#include <functional>
#include <memory>

class CGFXVertexBuffer;

enum EWMVPlayerEvents : int32_t
{
    EWMVPE_STOPPED = 1,
};

// The clock and the sleep of the modal loop: the platform's by default; tests
// install a stepped clock whose sleep advances it.
struct SWMVPlayerClock
{
    uint32_t (*getTickCount)() = nullptr;
    void (*sleep)(uint32_t milliseconds) = nullptr;
};

class CWMVPlayer
{
public:
    using EventCallback = std::function<void(CWMVPlayer*, EWMVPlayerEvents)>;

    CWMVPlayer();
    virtual ~CWMVPlayer();
    CWMVPlayer(const CWMVPlayer&) = delete;
    CWMVPlayer& operator=(const CWMVPlayer&) = delete;

    // Empty: the whole back buffer; absolute: screen pixels; else a rectangle of
    // the 1920 x 1080 layout scaled to the screen.
    void SetTargetRect(const C2Rect& rect, bool absolute);
    bool Open(const C2String& fileName, bool loop);
    // The same over bytes in memory (tests); they must outlive the player's use.
    bool OpenMemory(const uint8_t* data, size_t size, bool loop);
    // `unused` is not read; `keptByte` is kept and not read. Returns at once for
    // a non-modal player; a modal one plays to its end or a skip first.
    void Play(bool nonModal, bool skippable, bool unused, uint8_t keptByte, float fadeInMilliseconds,
              bool* skipped = nullptr);
    void Update(float milliseconds);
    // False only when the player is not opened.
    bool Advance(uint32_t milliseconds);
    void Draw();
    void DrawIfNonModal();
    // Reports the stop (event callback, then the GUI manager); changes no flag.
    void Stop();
    void RequestSkip() { m_bSkipRequested = true; }
    void SetLooping(bool loop) { m_bLoop = loop; }
    void ResetClock();
    void SetEventCallback(EWMVPlayerEvents event, EventCallback callback);
    void RemoveEventCallback(EWMVPlayerEvents event);

    bool IsActive() const { return m_bActive; }
    bool IsFinished() const { return m_bFinished; }
    bool IsModal() const { return m_bModal; }
    bool IsSkipRequested() const { return m_bSkipRequested; }
    bool IsOpened() const { return m_bQuadReady; }
    bool GetSkipOnRequest() const { return m_bSkipOnRequest; }
    void SetSkipOnRequest(bool allow) { m_bSkipOnRequest = allow; }
    // The opacity (the GUI manager's video alpha).
    void SetAlpha(float alpha) { m_fOpacity = alpha; }
    float GetAlpha() const { return m_fOpacity; }

    const C2Rect& GetTargetRect() const { return m_rect; }
    uint32_t GetFramesDecoded() const { return m_nFramesDecoded; }
    uint32_t GetElapsed() const { return m_nElapsed; }
    uint32_t GetTotalElapsed() const { return m_nTotalElapsed; }
    CWMVDecoder& GetDecoder() { return m_decoder; }
    CGFXVertexBuffer* GetQuad() const { return m_pQuad.get(); }
    // The fade-in alpha Draw gives "g_vDiffuseColor".
    float GetDrawAlpha() const;

    // Sets the skip request of every active modal player that allows it; true when any.
    static bool SkipModalVideos();
    static int32_t GetPlayerCount();
    // Null goes back to the platform's clock and sleep.
    static void SetClock(const SWMVPlayerClock* clock);

private:
    bool FinishOpen(bool opened, bool loop);
    void BuildQuad();
    void RunModalLoop(bool* skipped);
    bool SkipApplies() const { return m_bSkippable && m_bSkipRequested; }

    bool m_bActive = false;
    bool m_bModal = false;
    bool m_bSkipRequested = false;
    bool m_bSkipOnRequest = true;
    std::unique_ptr<CGFXVertexBuffer> m_pQuad;
    bool m_bQuadReady = false;
    bool m_bSkippable = false;
    bool m_bFinished = false;
    bool m_bNonModal = false;
    uint32_t m_nElapsed = 0;
    C2Rect m_rect;
    uint32_t m_nFadeIn = 0;
    A2Map<int32_t, EventCallback> m_callbacks;
    CWMVDecoder m_decoder;
    bool m_bLoop = false;
    uint32_t m_nTotalElapsed = 0;
    uint8_t m_nKeptByte = 0;
    uint32_t m_nFramesDecoded = 0;
    float m_fOpacity = 1.0f;
};
