#pragma once
// A video player: opens a video file, plays it modally (the call returns when
// it ended or was skipped) or in the background, drawn by the frame. The
// decoding comes with the video playback; until then no file opens and a
// player plays nothing.
#include "foundation/C2Rect.h"
#include "foundation/C2String.h"

class CWMVPlayer
{
public:
    void SetTargetRect(const C2Rect& rect) { m_rect = rect; }
    // False: no video decoder is built yet.
    bool Open(const C2String& path, bool loop);
    // Modal play returns at once when nothing opened; returns whether it was skipped.
    bool Play(bool modal, bool skippable, float fadeIn);
    // Starts playback; with `nonBlocking` the call returns at once and the frame
    // draws the video. Returns whether it was skipped.
    bool PlayModal(bool nonBlocking, bool skippable, bool thirdFlag, int32_t value);
    // Stops playback and reports the end to the interface renderer, which posts
    // it to the game when it holds this player.
    void Stop();
    void Update(float milliseconds) { m_fTime += milliseconds; }
    void DrawIfNonModal() {}
    bool IsPlaying() const { return m_bPlaying; }
    void SetAlpha(float alpha) { m_fAlpha = alpha; }
    float GetAlpha() const { return m_fAlpha; }

    const C2Rect& GetTargetRect() const { return m_rect; }
    const C2String& GetPath() const { return m_sPath; }
    bool IsOpen() const { return m_bOpen; }

private:
    C2Rect m_rect;
    C2String m_sPath;
    bool m_bOpen = false;
    bool m_bLoop = false;
    bool m_bPlaying = false;
    float m_fTime = 0.0f;
    float m_fAlpha = 1.0f;
};
