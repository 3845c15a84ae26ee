#pragma once
// The interface renderer's manager: its clock, its textures by id, its fonts by
// key and its video players. It owns the fonts (one C2Font per key, the key the
// game thread's helpers are filed under) and draws the frame's text elements.
// The image elements, the minimap and the players' decoding come with the rest
// of the interface renderer and the video player; until then image elements
// are not drawn and no player plays.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2Rect.h"
#include "foundation/C2String.h"

#include <cstdint>

struct S2GUIRenderData;
class C2Font;

// A font the interface asks for: its name, size, outline width and three styles
// (bold, italic, draft quality).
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
    C2GUIManager() = default;
    virtual ~C2GUIManager();
    C2GUIManager(const C2GUIManager&) = delete;
    C2GUIManager& operator=(const C2GUIManager&) = delete;

    void AdvanceTime(float milliseconds) { m_fTime += milliseconds; }
    // True while one of its videos plays; no player plays before the video player exists.
    bool UpdateVideos() { return false; }
    // Draws the frame's text elements in order; the alpha reference is 90 until
    // the first text, whose drawing leaves it at 8.
    void RenderElements(const A2Array<S2GUIRenderData*>& elements);
    void GetTexture(int32_t id, const C2String& path) { m_texturePaths.Set(id, path); }
    // Creates the font of the request once per key; an empty name asks for nothing.
    void LoadFont(const S2GUIFontDesc& font);
    C2Font* FindFont(uint64_t key) const { return m_fonts.FindValue(key); }
    // Forgets the textures and deletes the fonts.
    void Clear();

    virtual void CreateVideoPlayer(const C2String&, const C2Rect&, int32_t, uint32_t, int32_t) {}
    virtual void StopVideo(int32_t) {}
    virtual void SetVideoAlpha(int32_t, float) {}
    virtual void ReloadTexture(const C2String&) {}

    float GetTime() const { return m_fTime; }
    int32_t GetTextureCount() const { return m_texturePaths.GetCount(); }
    int32_t GetFontCount() const { return m_fonts.GetCount(); }

private:
    void RenderTextElement(const S2GUIRenderData& element);

    float m_fTime = 0.0f;
    A2Map<int32_t, C2String> m_texturePaths;
    A2Map<uint64_t, C2Font*> m_fonts;
};
