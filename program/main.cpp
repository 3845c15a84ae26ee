// The program: the entry point over the libraries, with the game's three cores.
#include "app/core/GameCorePost.h"
#include "app/main/CBaseCore.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CommandLine.h"
#include "app/main/MainWindow.h"
#include "audio/CAudioSystemThread.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "platform/D3D9Device.h"
#include "platform/FileSystem.h"
#include "platform/WindowMessages.h"
#include "profile/options/C2Options.h"
#include "profile/options/FirstStart.h"

#include <string>
#include <vector>

namespace
{
CCoreThreadInterchangeData* CreateGameInitializeData(const S2CoreStartParams& params)
{
    auto* data = new CGameCoreThread::CInitializeData();
    data->nWidth = params.nWidth;
    data->nHeight = params.nHeight;
    data->pWindow = params.pWindow;
    return data;
}

CCoreThreadInterchangeData* CreateGraphicsInitializeData(const S2CoreStartParams& params)
{
    auto* data = new CGraphicsCoreThread::CInitializeData();
    data->pWindow = params.pWindow;
    data->nWidth = params.nWidth;
    data->nHeight = params.nHeight;
    data->bWindowed = params.bWindowed;
    data->bWidescreen = params.bWidescreen;
    data->nDeviceValue = params.nDeviceValue;
    data->bFlag = true;
    data->bVSync = params.bVSync;
    return data;
}

S2DisplayOptions ReadDisplayOptions()
{
    C2Options* options = C2Options::GetInstance();
    S2DisplayOptions display;
    display.nResolutionLevel = options->ResolutionLevel;
    display.bWindowedStyle = options->WindowedStyle;
    display.bAffectGuiResolution = options->AffectGuiResolution;
    display.bVSync = options->VSync;
    display.bHardwareMeasured = options->IsHardwareMeasured();
    return display;
}

// The display check's fallback lives for this run; the options window or the
// render core's fallback stores a level of their own.
void KeepResolutionLevel(int32_t level)
{
    C2Options::GetInstance()->SetResolutionLevel(level, true);
}

C2String GetSaveGameFolder()
{
    return C2Options::GetInstance()->GetSaveGameFolder(false);
}

// Captured frames go to the base core, which gives them back on its next frame.
void HandCaptureBufferToBaseCore(SCaptureBufferElement* buffer)
{
    if (g_pBaseCore != nullptr)
        g_pBaseCore->AddCaptureBuffer(buffer);
    else
        CGraphicsCoreThread::GiveBackCaptureBuffer(buffer);
}

CCoreThreadInterchangeData* CreateAudioInitializeData(const S2CoreStartParams& /*params*/)
{
    return new CAudioSystemThread::CInitializeData();
}
} // namespace

int main(int argc, char** argv)
{
    // The switches are looked for in the arguments only, not in the program's path.
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(platform::Utf8ToUtf16(argv[i]));

    // The game draws with OpenGL; the choice comes before the window, which is made for it.
    platform::ChooseDeviceBackend(platform::D3D9BackendKind::OpenGL);

    S2ProgramSetup setup;
    setup.cores.game = {CGameCoreThread::GetControl(), &CreateGameInitializeData};
    setup.cores.graphics = {CGraphicsCoreThread::GetControl(), &CreateGraphicsInitializeData,
                            &CGraphicsCoreThread::ReleaseCaptureBuffer};
    SetGameCorePoster(&CGameCoreThread::PostCommand);
    CGraphicsCoreThread::SetCaptureReceiver(&HandCaptureBufferToBaseCore);
    setup.cores.audio = {CAudioSystemThread::GetControl(), &CreateAudioInitializeData};
    setup.GetSaveGameFolder = &GetSaveGameFolder;
    setup.DeleteOptions = &DeleteOptionsInstance;
    // The settings store is made here, before the core threads start. On the
    // first start on a display the machine is measured on the window and the
    // settings store what they chose from it; a headless start measures nothing.
    setup.ConfigureFirstStart = &ConfigureFirstStartOnDisplay;
    setup.ReadDisplayOptions = &ReadDisplayOptions;
    setup.SetResolutionLevel = &KeepResolutionLevel;
    return wWinMain(JoinArguments(arguments), platform::SW_SHOWDEFAULT, setup);
}
