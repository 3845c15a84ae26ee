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
    void Update(float milliseconds) { m_fTime += milliseconds; }
    void DrawIfNonModal() {}

    const C2Rect& GetTargetRect() const { return m_rect; }
    const C2String& GetPath() const { return m_sPath; }
    bool IsOpen() const { return m_bOpen; }

private:
    C2Rect m_rect;
    C2String m_sPath;
    bool m_bOpen = false;
    bool m_bLoop = false;
    float m_fTime = 0.0f;
};
