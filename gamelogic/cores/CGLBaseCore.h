#pragma once
// The abstract base of the two game-logic cores (the main menu's and the
// level's). The main core calls the core of the current mode through it;
// the base keeps what both share: the core's UI manager and its windows by id.
#include "foundation/A2Map.h"

#include <cstdint>

class C2UI;
class C2Window;
class CGameToGraphicsInterchangeData;

class CGLBaseCore
{
public:
    CGLBaseCore();
    CGLBaseCore(const CGLBaseCore&) = delete;
    CGLBaseCore& operator=(const CGLBaseCore&) = delete;
    virtual ~CGLBaseCore();

    virtual void RunFrame(CGameToGraphicsInterchangeData* frame) = 0;
    // Once per core, after the main core created both.
    virtual void Initialize() = 0;
    virtual void ReleaseFrameData() = 0;
    virtual void OnEscape(int32_t value) = 0;
    // Loads the core's scene; its load commands go through CMainCore::PostRenderCommand.
    virtual void Load() = 0;
    virtual void Reserved() {}
    virtual void OnQuadNetChanged() {}
    virtual void OnLevelPropertiesLoaded() {}
    virtual void Unload() = 0;
    virtual void RegisterIconSources(int32_t /*value*/) {}
    virtual void CreateWindows() = 0;

    // The window registered under the id, null when none.
    C2Window* FindWindow(uint32_t windowId) const { return m_Windows.FindValue(windowId); }
    // Registers the window under its own id, replacing an entry with that id.
    void AddWindow(C2Window* window);
    // Rebuilds the UI: the core's windows, the console and the message box, then the icon sources.
    void CreateUI();
    // Unloads the core and drops its UI and windows.
    void Release();
    void ApplyTextsToWindows();

    C2UI* GetUI() const { return m_UI; }

protected:
    C2UI* m_UI = nullptr;               // owned
    A2Map<uint32_t, C2Window*> m_Windows; // not owned: the UI owns the windows
};
