#pragma once
// The interface renderer's manager of textures and video players.
#include "foundation/C2Rect.h"
#include "foundation/C2String.h"

#include <cstdint>

class C2GUIManager
{
public:
    virtual ~C2GUIManager() = default;
    virtual void CreateVideoPlayer(const C2String& path, const C2Rect& rect, int32_t id, uint32_t flags,
                                   int32_t value) = 0;
    virtual void StopVideo(int32_t id) = 0;
    virtual void SetVideoAlpha(int32_t id, float alpha) = 0;
    virtual void ReloadTexture(const C2String& path) = 0;
};
