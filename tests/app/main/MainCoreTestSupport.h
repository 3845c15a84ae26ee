#pragma once
// Shared pieces of the main core's tests: the sample data folder as the base
// directory, and commands that note their type when they are destroyed.
#include "app/core/CCoreThreadInterchangeData.h"
#include "app/main/CGraphicsCoreThread.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2QZPK.h"
#include "foundation/C2String.h"
#include "platform/Registry.h"
#include "tests/foundation/TempFolder.h"
#include "GameSourceDir.h"
#include "tests/support/HostGamePath.h"
#include "ui/windows/menu/C2Console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace maincoretest
{
inline std::vector<int32_t>& DestroyedTypes()
{
    static std::vector<int32_t> types;
    return types;
}

class CNotedCommand : public CCoreThreadInterchangeData
{
public:
    explicit CNotedCommand(int32_t type) { SetType(type); }
    ~CNotedCommand() override { DestroyedTypes().push_back(GetType()); }
};

inline C2String GamePath(const std::string& real)
{
    return HostGamePath(real);
}

// The back buffer the graphics core starts with. The recording device needs
// a window value and a size; it never draws into the window. A test on the
// real device sets the screen's size before the first graphics tick.
struct SGraphicsStart
{
    int32_t width = 64;
    int32_t height = 32;
};
inline SGraphicsStart& GraphicsStart()
{
    static SGraphicsStart start;
    return start;
}

// Starts the graphics core once per process and runs one of its ticks, which
// executes (and deletes) every queued command in order.
inline void RunGraphicsTick()
{
    static bool started = false;
    if (!started)
    {
        started = true;
        auto* init = new CGraphicsCoreThread::CInitializeData();
        init->pWindow = reinterpret_cast<platform::Window*>(uintptr_t{1});
        init->nWidth = GraphicsStart().width;
        init->nHeight = GraphicsStart().height;
        CGraphicsCoreThread::SetInitializeData(init);
        CGraphicsCoreThread::Start();
    }
    CGraphicsCoreThread::Tick();
}

// Starts the game core at a screen of the size given (1280 x 720 unless
// given), after a graphics tick; its first tick then creates the main core.
inline void StartGameCoreThread(int32_t width = 1280, int32_t height = 720)
{
    RunGraphicsTick();
    // The graphics core's window is a stand-in value: a level's picking reads
    // the cursor at the middle of the screen instead of asking it.
    C2Selector::SetCursorSource([](float& x, float& y) {
        x = 640.0f;
        y = 360.0f;
    });
    auto* init = new CGameCoreThread::CInitializeData();
    init->nWidth = width;
    init->nHeight = height;
    CGameCoreThread::SetInitializeData(init);
    CGameCoreThread::Start();
}

// The base directory is the data folder, as it is the game's folder at run time.
// Each test has a settings store of its own: test programs run side by side,
// and one that changes a setting must not change what another reads.
class DataFolderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // As the entry point does: the switches and camera limits (ids 0 to
        // 24) too, or the battle camera has no height and no field of view.
        C2ConstArray::RegisterDebugSwitches();
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = GamePath(std::string(GAME_SOURCE_DIR) + "/data/");
        m_savedSettings = platform::GetRegistryFilePath();
        platform::SetRegistryFilePath((m_settings.Root() / "registry.reg").string());
        // The base folder is the checkout's data: the console keeps its
        // history beside the settings instead.
        C2Console::SetHistoryPath(GamePath((m_settings.Root() / "LastConsoleCommands.cfg").string()));
    }
    void TearDown() override
    {
        C2QZPK::CloseThreadPacks();
        GetBaseDirectory() = m_savedBase;
        platform::SetRegistryFilePath(m_savedSettings);
        C2Console::SetHistoryPath(C2String());
    }

    C2String m_savedBase;
    TempFolder m_settings;
    std::string m_savedSettings;
};
} // namespace maincoretest
