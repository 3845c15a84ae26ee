#pragma once
// The interface renderer's manager: its clock, its textures by id, its fonts
// and its video players. The 2D drawing and the players' decoding come with
// the interface renderer and the video player; until then it keeps the
// requests it is given and draws nothing.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2Rect.h"
#include "foundation/C2String.h"

#include <cstdint>

struct S2GUIRenderData;

// A font the interface asks for: its name and five values.
struct S2GUIFontDesc
{
    C2String sName;
    int32_t nSize = 0;
    int32_t nWeight = 0;
    bool abStyles[3] = {false, false, false};
};

class C2GUIManager
{
public:
    virtual ~C2GUIManager() = default;

    void AdvanceTime(float milliseconds) { m_fTime += milliseconds; }
    // True while one of its videos plays; no player plays before the video player exists.
    bool UpdateVideos() { return false; }
    void RenderElements(const A2Array<S2GUIRenderData*>&) {}
    void GetTexture(int32_t id, const C2String& path) { m_texturePaths.Set(id, path); }
    void LoadFont(const S2GUIFontDesc& font) { m_fonts.Set(m_fonts.GetCount(), font); }
    void Clear()
    {
        m_texturePaths.Clear();
        m_fonts.Clear();
    }

    virtual void CreateVideoPlayer(const C2String&, const C2Rect&, int32_t, uint32_t, int32_t) {}
    virtual void StopVideo(int32_t) {}
    virtual void SetVideoAlpha(int32_t, float) {}
    virtual void ReloadTexture(const C2String&) {}

    float GetTime() const { return m_fTime; }
    int32_t GetTextureCount() const { return m_texturePaths.GetCount(); }
    int32_t GetFontCount() const { return m_fonts.GetCount(); }

private:
    float m_fTime = 0.0f;
    A2Map<int32_t, C2String> m_texturePaths;
    A2Map<int32_t, S2GUIFontDesc> m_fonts;
};
