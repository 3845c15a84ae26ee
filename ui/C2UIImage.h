#pragma once
// An element that draws one interface texture over its rectangle, optionally
// cropped by four fractions of its screen rectangle.
#include "foundation/C2Rect.h"
#include "ui/C2UIElement.h"

class C2UIImage : public C2UIElement
{
public:
    C2UIImage();

    bool GetRenderClipRect(C2Rect& clip) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    bool DrawContent() override;
    void OnLayout(const C2Rect& rect) override;
    void ResetSize(const C2Rect& rect, uint32_t flags) override;
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    // The base's layout, then the image's own transform (scale, rotation, mirror).
    void UpdateLayout() override;

    // The texture is named by the hash of the path exactly as passed and
    // loaded once per id by the main core.
    void SetImage(const char16_t* path, bool makeCompanion) override;
    // The flag the GUI renderer reads as bit value 4 of the item.
    void SetRenderFlag(bool on) { m_bRenderFlag = on; }
    // The value the renderer takes as the texture offset (a progress bar's fill).
    void SetRenderMode(float value) { m_fRenderMode = value; }
    float GetRenderMode() const { return m_fRenderMode; }
    // The renderer then draws the image with the current minimap texture as its second texture.
    void SetMinimapFlag(bool on) { m_bMinimapFlag = on; }

    // For a texture the caller has loaded: no load request; the same id changes nothing.
    void SetImageById(const char16_t* path, int32_t textureId, bool makeCompanion);
    // The same with the path's name hash already taken (an image array's looks).
    void SetImageById(const char16_t* path, uint32_t pathKey, int32_t textureId, bool makeCompanion);
    // The transform follows at the next layout.
    void SetScale(float scaleX, float scaleY);

    // A drag companion of the file's pixel size (or the rectangle given);
    // none when the file is not found.
    void CreateCompanionFromFile(const char16_t* path, const C2Rect* rect);
    // A drag companion showing a loaded texture; its size is the rectangle
    // given, else the image's own screen size.
    void CreateCompanionById(const char16_t* path, int32_t textureId, const C2Rect* rect);
    float GetRotation() const { return m_fRotation; }
    // A clip in screen pixels that the render item carries instead of the
    // image's own (a tab cuts its last piece so); null ends it.
    void SetRenderClipOverride(const C2Rect* clip)
    {
        m_bClipOverride = clip != nullptr;
        if (clip != nullptr)
            m_ClipOverride = *clip;
    }
    // A drag copy's items follow the cursor.
    void SetDrawnAsDragCopy(bool on) { m_bDrawnAsDragCopy = on; }
    const C2Rect& GetVisibleRect() const { return m_VisibleRect; }

protected:
    // The crop from the screen rectangle and the four fractions, truncating.
    void ApplyFractions();
    void DeleteCompanion();
    // A render item of the given kind for this image's transform, texture and
    // render mode, coloured by the element's RGB under its animated alpha.
    S2GUIRenderData* NewAlphaImageItem(int32_t kind) const;

    C2Rect m_VisibleRect{0, 0, 0, 0};
    float m_fRightFraction = 1.0f;
    float m_fLeftFraction = 1.0f;
    float m_fBottomFraction = 1.0f;
    float m_fTopFraction = 1.0f;
    float m_fRotation = 0.0f;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    bool m_bRenderFlag = true;
    bool m_bMinimapFlag = false;
    int32_t m_nCharacterColour = 30;
    bool m_bClipOverride = false;
    C2Rect m_ClipOverride{0, 0, 0, 0};
};

// Plays a numbered sequence of textures ("name000.tga", "name001.tga", ...)
// once, in a loop or back and forth.
class C2UIAnimatedImage : public C2UIImage
{
public:
    static constexpr int32_t kPlayOnce = 0;
    static constexpr int32_t kPlayOnceHide = 1;
    static constexpr int32_t kPingPong = 2;
    static constexpr int32_t kPingPongOnce = 3;
    static constexpr int32_t kPingPongOnceHide = 4;
    static constexpr int32_t kLoop = 5;

    C2UIAnimatedImage();

    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    using C2UIImage::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    void SetAnimatedImage(const char16_t* path, int32_t frames, bool makeCompanion) override;

    void Restart();
    int32_t GetShownFrame() const { return m_nShownFrame; }
    bool IsFinished() const { return m_bFinished; }
    const A2Array<uint32_t>& GetFrameIds() const { return m_FrameIds; }

    // The frame names of a sequence: the number goes before the file name's
    // last dot, so dotted folders keep their names.
    static C2String FrameName(const C2String& path, int32_t frame);

private:
    A2Array<uint32_t> m_FrameIds;
    int32_t m_nFrameCount = 0;
    int32_t m_nFrameCounter = 0;
    float m_fFrameDuration = 0.0f;
    float m_fElapsed = 0.0f;
    float m_fRestartDelay = 3.4028235e38f;
    int32_t m_nPlayMode = kLoop;
    bool m_bFinished = false;
    int32_t m_nShownFrame = 0;
};

// A texture shown through a mask whose alpha is cut by a range (cooldowns).
class UI_AlphaAnimatedImage : public C2UIImage
{
public:
    UI_AlphaAnimatedImage();

    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    bool DrawContent() override;

    void SetMaskTexture(const char16_t* path);
    void SetPlainMode(bool plain) { m_bPlainMode = plain; }
    // The share of the wipe set last (property 178), for the HUD tests.
    float GetMaskStart() const { return m_fMaskStart; }

private:
    float m_fMaskStart = 0.0f;
    float m_fMaskEnd = 1.0f;
    int32_t m_nMaskTextureId = -1;
    bool m_bPlainMode = false;
};

// A bulb of the battle display, filled to a ratio by the renderer's bulb effect.
class UI_AlphaAnimatedImage_MagicBulb : public C2UIImage
{
public:
    UI_AlphaAnimatedImage_MagicBulb();

    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    bool DrawContent() override;
    // A half bulb answers the pointer over its own half: the health and mana
    // halves of one globe share a rectangle, and the later one would take
    // the whole globe's hover.
    C2Rect GetHitRect() const override;

    void SetTexture(const char16_t* path);
    // The fill ratio last set (property 160).
    float GetFillRatio() const { return m_fFillRatio; }

    // Set by window code right after construction.
    bool bSinglePass = false;
    bool bLeftHalf = false;
    bool bRightHalf = false;

private:
    float m_fFillRatio = 0.0f;
    int32_t m_nSecondTextureId = -1;
};
