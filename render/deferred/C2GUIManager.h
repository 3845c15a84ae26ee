#pragma once
// The graphics thread's half of the interface: it draws the frame's interface
// items over the finished picture, one quad or text run per item in the order
// the interface appended them, and owns what the items name by number: the
// interface textures by id, the fonts by key (the key the game thread's text
// helpers are filed under) and the video players by id. It also draws the
// minimap (points, camera cone, explored-area overlay) and keeps the clock that
// animates the magic bulbs. Graphics thread only.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2Rect.h"
#include "foundation/C2String.h"

#include <cstdint>
#include <memory>

struct S2GUIRenderData;
struct S2MinimapRenderData;
class C2Font;
class CGFXTexture2D;
class CGFXVertexBuffer;
class CWMVPlayer;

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
    // A texture the interface loaded under an id: the loader owns the texture
    // (null when it did not load: its items draw untextured).
    // The name the interface gives its placeholder look.
    static constexpr const char16_t* kGUIWhiteTextureName = u"White texture";

    struct SGUITextureEntry
    {
        CGFXTexture2D* pTexture = nullptr;
        C2String sPath; // absolute
    };

    static constexpr int32_t kOverlaySlots = 3;
    // The overlay goes up on one minimap draw in this many.
    static constexpr int32_t kOverlayUploadInterval = 10;

    C2GUIManager();
    ~C2GUIManager();
    C2GUIManager(const C2GUIManager&) = delete;
    C2GUIManager& operator=(const C2GUIManager&) = delete;

    // Advances the bulbs' clock by the frame time (ms) and the players.
    void AdvanceTime(float milliseconds);
    // True as soon as one player plays.
    bool UpdateVideos() const;
    void RenderElements(const A2Array<S2GUIRenderData*>& elements);

    // The id's entry when it has one; else, for a path, loads it and files the
    // result (a failed load as a null texture) under the id, and answers null.
    const SGUITextureEntry* GetTexture(uint32_t id, const C2String& path);
    // Reloads the first texture (in id order) loaded from the path, under its id.
    void ReloadTexture(const C2String& path);
    CGFXTexture2D* FindTexture(uint32_t id) const;
    bool HasTexture(uint32_t id) const { return m_textures.Contains(id); }

    // Creates the font of the request once per key; an empty name asks for nothing.
    void LoadFont(const S2GUIFontDesc& font);
    C2Font* FindFont(uint64_t key) const { return m_fonts.FindValue(key); }

    // A player for the id, started in the background, replacing the id's old one;
    // one that does not open is dropped.
    void CreateVideoPlayer(const C2String& path, const C2Rect& rect, uint32_t id, bool openFlag, bool skippable,
                           bool thirdFlag, int32_t value);
    void StopVideo(uint32_t id);
    void SetVideoAlpha(uint32_t id, float alpha);
    // Called by a player that ended or was stopped: tells the game core the id it plays under.
    void NotifyVideoFinished(const CWMVPlayer* player);

    // Forgets the textures, deletes the fonts and players, releases the overlay.
    void Clear();

    float GetClock() const { return m_fClock; }
    int32_t GetOverlayIndex() const { return m_nOverlayIndex; }
    CGFXTexture2D* GetOverlayTexture(int32_t slot) const;
    int32_t GetTextureCount() const { return m_textures.GetCount(); }
    int32_t GetFontCount() const { return m_fonts.GetCount(); }
    int32_t GetVideoPlayerCount() const { return m_players.GetCount(); }
    CGFXVertexBuffer* GetQuadBuffer() const { return m_pQuad.get(); }

private:
    void CreateQuad();
    void RenderTextElement(const S2GUIRenderData& element);
    void RenderImageElement(const S2GUIRenderData& element);
    void DrawMinimap(const S2MinimapRenderData& minimap);
    void DrawMinimapPoints(const S2MinimapRenderData& minimap, float sx, float sy, float ox, float oy);
    void DrawMinimapCameraCone(const S2MinimapRenderData& minimap);
    void UpdateMinimapOverlay(const S2MinimapRenderData& minimap);

    A2Map<uint32_t, SGUITextureEntry> m_textures;
    A2Map<uint64_t, C2Font*> m_fonts;
    std::unique_ptr<CGFXVertexBuffer> m_pQuad;
    std::unique_ptr<CGFXVertexBuffer> m_pPoints;
    std::unique_ptr<CGFXVertexBuffer> m_pCone;
    std::unique_ptr<CGFXTexture2D> m_apOverlay[kOverlaySlots];
    int32_t m_nOverlayIndex = 0;
    A2Map<uint32_t, CWMVPlayer*> m_players;

    // One manager lives with the render core, so these are the process's.
    float m_fClock = 0.0f;
    int32_t m_nOverlayUploads = 0;
    bool m_bQuadBound = false;
    // The screen size the unit quad was built for: a new size rebuilds it.
    int32_t m_anQuadScreen[2] = {0, 0};
};
