#pragma once
// The video element: holds a video's path and whether it plays, and asks the
// render core to play, stop or fade the video under the element id. The
// render core reports the end back; the UI manager then calls OnVideoFinished.
#include "foundation/C2String.h"
#include "ui/C2UIElement.h"

#include <cstdint>

class C2UIWMVPlayer : public C2UIElement
{
public:
    C2UIWMVPlayer();
    // Stops the video of this element.
    ~C2UIWMVPlayer() override;

    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float /*frameTime*/, const C2MouseParams* /*mouse*/) override {}
    bool DrawContent() override;
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    const char16_t* GetText() override { return m_sPath.GetBuffer(); }
    void SetText(const char16_t* text) override;

    // Clears the playing flag and fires message 169 with the id and the path.
    void OnVideoFinished();
    void Stop();

    const C2String& GetPath() const { return m_sPath; }
    bool IsPlaying() const { return m_bPlaying; }

private:
    C2String m_sPath;
    bool m_bPlaying = false;
};
