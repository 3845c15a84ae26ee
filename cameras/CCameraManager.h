#pragma once
// The active camera of the game and the singleton that switches it. The
// fifteen camera kinds join as they are built; until then no kind can be
// created, the type stays 15 (none) and the view is the default record.
#include "app/core/S2CameraParams.h"

#include <cstdint>

class CCoreThreadInterchangeData;
class CGameToGraphicsInterchangeData;

class CCameraManager
{
public:
    static constexpr int32_t kNoCamera = 15;

    static CCameraManager* GetInstance();
    static void DestroyInstance();
    static bool HasInstance();

    // Switches the active camera; an id outside 0 to 14 leaves none.
    void SetCameraType(int32_t type);
    int32_t GetCameraType() const { return m_nType; }
    const S2CameraParams& GetCameraParams() const { return m_params; }
    // Per frame, after the active core's frame; the step is capped at 300 ms.
    void Update(float elapsedMs, CGameToGraphicsInterchangeData* record);
    // True when the command was a camera command (types 11 to 17 and 19).
    bool HandleInputCommand(CCoreThreadInterchangeData* command);

private:
    CCameraManager() = default;

    int32_t m_nType = kNoCamera;
    S2CameraParams m_params;
};
