#pragma once
// The base of the two game-logic cores (the main menu's and the level's).
// Each owns its UI and windows; the scenes, windows and icon sources join as
// the cores are built.
#include <cstdint>

class C2UI;
class CCoreThreadInterchangeData;

class CGLBaseCore
{
public:
    CGLBaseCore() = default;
    CGLBaseCore(const CGLBaseCore&) = delete;
    CGLBaseCore& operator=(const CGLBaseCore&) = delete;
    virtual ~CGLBaseCore();

    virtual void RunFrame(CCoreThreadInterchangeData* record);
    // Both drop the frame record pointer.
    virtual void EndFrame() { m_pFrameRecord = nullptr; }
    virtual void ReleaseFrameData() { m_pFrameRecord = nullptr; }
    virtual int32_t OnEscape(int32_t /*value*/) { return 0; }
    // Loads the core's scene; its load commands go through CMainCore::PostRenderCommand.
    virtual void Load() {}
    virtual void Reserved() {}
    virtual void OnQuadNetChanged() {}
    virtual void OnLevelPropertiesLoaded() {}
    virtual void Unload() {}
    virtual void RegisterIconSources() {}
    virtual void CreateWindows() {}
    // The render core drew a frame that was asked for (type 120).
    virtual void OnFrameDrawn() {}

    // Unload and destroy the UI: what the main core calls on a switch and at shutdown.
    void UnloadCore();
    // Recreates the UI, lets the core create its windows, then registers its icon sources.
    void CreateUI();

    C2UI* GetUI() const { return m_pUI; }
    CCoreThreadInterchangeData* GetFrameRecord() const { return m_pFrameRecord; }

protected:
    // The toolkit's UI manager is not built yet, so no core holds one.
    C2UI* m_pUI = nullptr;
    CCoreThreadInterchangeData* m_pFrameRecord = nullptr;
};
