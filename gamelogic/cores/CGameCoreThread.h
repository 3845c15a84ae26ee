#pragma once
// The game core: runs the game logic's frame on its scheduler slot. The main
// core and the game-logic cores join its frame as they are built.
#include "app/core/CCoreThread.h"
#include "app/core/CoreCommandTypes.h"
#include "foundation/C2String.h"

#include <cstdint>

namespace platform
{
class Window;
}
class CMainCore;

class CGameCoreThread : public CCoreThread<CGameCoreThread>
{
public:
    class CInitializeData : public CCoreThreadInterchangeData
    {
    public:
        CInitializeData() : CCoreThreadInterchangeData(CoreCommandType::kInitializeGame) {}

        int32_t nWidth = 0;
        int32_t nHeight = 0;
        platform::Window* pWindow = nullptr;
    };

    CGameCoreThread();

    void Initialize(CCoreThreadInterchangeData* data);
    void HandleCommand(CCoreThreadInterchangeData* command);
    void RunFrame();
    void Shutdown();
    // Leaves the current core and destroys the loading screen, as the exit command does.
    void OnExit();

    // The start-up choice: the quick-start game when the tuning constant asks
    // for it or a blank-separated part of the command line is "nomenu" in any
    // letter case; otherwise the menu.
    static bool IsQuickStart(const C2String& commandLine, int32_t noMenu);

private:
    // Runs the two phases of a requested core switch; true while one is under way.
    bool RunCoreSwitch();

    // Written into every frame record; nothing on the game thread advances it.
    int32_t m_FrameValue = 0;
    bool m_QuickStarted = false;
    CMainCore* m_pMainCore = nullptr;
    platform::Window* m_pWindow = nullptr;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};

// The core machinery for this core is compiled once, in CGameCoreThread.cpp,
// not in every file that posts to it.
extern template class CCoreThread<CGameCoreThread>;
