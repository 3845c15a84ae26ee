#pragma once
// Plays prerecorded camera paths one after another: the main menu's moving
// background and the chapter scripts' cut-scenes. The paths come from one
// archive file; the playing time starts at 0 with every successful load.
#include "cameras/CCameraBase.h"
#include "foundation/A2Array.h"

class CCameraPath;

class CCameraScripted : public CCameraBase
{
public:
    static constexpr int32_t kType = 11;
    // Files from this version on name how many paths they hold; older ones hold one.
    static constexpr uint32_t kVersionPathCount = 658;
    // Base updates per frame: a follow factor inherited from the previous
    // camera then closes the gap twenty times as fast.
    static constexpr int32_t kUpdatesPerFrame = 20;

    CCameraScripted();
    CCameraScripted(const CCameraBase& other);
    ~CCameraScripted() override;

    void Update(float elapsedMs) override;
    void HandleWheel(int32_t /*steps*/) override {}
    void MoveTarget(bool /*smooth*/, const D3DXVECTOR3& /*point*/) override {}
    int32_t GetType() const override { return kType; }
    void LoadPaths(const C2String& fileName) override;
    void SerializeExtra(C2Archive& /*archive*/) override {}
    void ApplyOrientation() override {}
    void Rotate(const D3DXVECTOR2& /*delta*/) override {}
    bool Pan(const D3DXVECTOR2& /*amount*/) override { return true; }

    // Reads every path of an opened path file; only when all of them load do
    // they replace the current paths (and the playing time restarts).
    bool LoadPathsFrom(C2Archive& archive);
    bool IsPathFinished() const;
    float GetPlayingTime() const { return m_fPlayingTime; }

    A2Array<CCameraPath*> m_Paths;
    float m_fPlayingTime = 0.0f;
};
