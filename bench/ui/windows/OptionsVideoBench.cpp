// The options window's video refresh against the bare property sets it makes:
// the same 27 control values and two combo selections put through
// SetElementProperty directly, by element id.
#include "app/main/CMainCore.h"
#include "bench/support/BenchFixture.h"
#include "platform/Registry.h"
#include "profile/options/C2Options.h"
#include "ui/C2UI.h"
#include "ui/C2UIComboBox.h"
#include "ui/UIIds.h"
#include "ui/windows/menu/C2OptionsWindow.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Both benchmarks work on one options window opened at its video page, obtained through
// VideoBench. The setup redirects the home folder and registry file before it asks for the
// options, then creates the UI and the window. One benchmark calls the window's own refresh; the
// other resolves the element ids first and then, in every iteration, reads the options and writes
// them through SetElementProperty. That second path depends on two parallel lists, the control
// indices and the values, staying in the same order.
constexpr uint32_t kVideoBenchWindowId = 6;

// The sink owns each command it is handed, so it has to delete it; the command is discarded
// without being carried out.
void VideoBenchDropCommand(CCoreThreadInterchangeData* command)
{
    delete command;
}

struct VideoBenchSetup
{
    std::string root;
    std::unique_ptr<C2UI> ui;
    C2OptionsWindow* window = nullptr;

    VideoBenchSetup()
    {
        std::string templ = "/tmp/videobenchXXXXXX";
        root = mkdtemp(templ.data()) != nullptr ? templ : std::string("/tmp");
        // The home and the registry path are set before C2Options::GetInstance is called below, so
        // that settings are looked up under root and not in the user's own home.
        setenv("HOME", root.c_str(), 1);
        platform::SetRegistryFilePath(root + "/registry.reg");
        C2Options::SetRenderCommandSink(&VideoBenchDropCommand);
        C2Options* options = C2Options::GetInstance();
        // Both flags are forced on, so the page does not depend on what the machine running the
        // benchmark supports.
        options->DX10_Supported = true;
        options->DX11_Supported = true;
        CMainCore::GetInstance()->SetScreenSize(1920, 1080);
        ui = std::make_unique<C2UI>();
        window = new C2OptionsWindow(ui.get(), kVideoBenchWindowId);
        window->Show(true);
        // Opens the video page by calling the tab handler directly with a left click. The key
        // joins the window's id with the tab's index, kFirstTab plus the page number.
        window->OnTabClicked(
            MakeControlKey(kVideoBenchWindowId, C2OptionsWindow::kFirstTab + C2OptionsWindow::kPageVideo),
            UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    }
    ~VideoBenchSetup()
    {
        // The UI is released by hand because members are destroyed only after this body, which
        // would be after the folder is gone.
        ui.reset();
        // With an error code remove_all reports a failure instead of throwing, and an exception
        // leaving a destructor would end the program.
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
};

VideoBenchSetup& VideoBench()
{
    return BenchFixture<VideoBenchSetup>();
}

void BM_OptionsRefreshVideoControls(benchmark::State& state)
{
    VideoBenchSetup& setup = VideoBench();
    // Nothing here changes an option between iterations, so this times repeated refreshes of the
    // same settings.
    for (auto _ : state)
        setup.window->RefreshVideoControls();
}
BENCHMARK(BM_OptionsRefreshVideoControls)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);

// The reference: the values the refresh puts into its controls and the two selections, set directly.
void BM_OptionsVideoControlsDirectSets(benchmark::State& state)
{
    VideoBenchSetup& setup = VideoBench();
    C2UI* ui = setup.ui.get();
    auto id = [ui](uint32_t index) { return ui->GetElementId(MakeControlKey(kVideoBenchWindowId, index)); };
    // These 26 indices pair by position with the 26 values of set below: 75 takes
    // AffectGuiResolution and 111, the last, takes the Direct3D version. A change to one list
    // needs the same change in the other, since the loop runs to ids.size() and a longer index
    // list would read past the end of set.
    const uint32_t values[] = {75, 76,  55,  57,  59,  61,  86,  88,  92,  90,  96,  97,  99,
                               98, 100, 101, 102, 103, 104, 105, 106, 108, 109, 110, 107, 111};
    std::vector<uint32_t> ids;
    for (uint32_t index : values)
        ids.push_back(id(index));
    // The ids are resolved before the loop, so the timed part holds no key lookups.
    const uint32_t resolutionId = id(C2OptionsWindow::kResolutionCombo);
    const uint32_t fpsId = id(C2OptionsWindow::kFpsLimitCombo);
    const C2Options* options = C2Options::GetInstance();
    C2OptionsWindow* window = setup.window;
    for (auto _ : state)
    {
        // Built anew in every iteration, so reading and converting the options is part of the
        // measured cost. Saturation counts in steps of 0.02, so 1.0 becomes 50; rounding matters
        // because the later cast to a whole number cuts off the fraction. The version counts from
        // 9, so 11 becomes 2.
        const float set[] = {options->AffectGuiResolution ? 1.0f : 0.0f,
                             options->WindowedStyle ? 1.0f : 0.0f,
                             static_cast<float>(options->Brightness),
                             static_cast<float>(options->Contrast),
                             C2OptionsWindow::GammaToSliderPosition(options->Gamma),
                             std::round(options->Saturation / 0.02f),
                             static_cast<float>(options->CharacterDetail),
                             static_cast<float>(options->ShadowDetail),
                             static_cast<float>(options->TextureDetail),
                             static_cast<float>(options->PhysicsDetail),
                             options->HDR ? 1.0f : 0.0f,
                             options->HighShaders ? 1.0f : 0.0f,
                             options->BillboardDistance != 0 ? 1.0f : 0.0f,
                             options->HighEffects ? 1.0f : 0.0f,
                             options->AntiAliasing ? 1.0f : 0.0f,
                             options->SmoothShadows ? 1.0f : 0.0f,
                             options->ParallaxMapping ? 1.0f : 0.0f,
                             options->SmoothAnimations ? 1.0f : 0.0f,
                             options->Reflections ? 1.0f : 0.0f,
                             options->OrganicPhysics ? 1.0f : 0.0f,
                             options->OrganicAnimation ? 1.0f : 0.0f,
                             options->VSync ? 1.0f : 0.0f,
                             options->NoSoftCoronas ? 1.0f : 0.0f,
                             options->ForceWaitGPU ? 1.0f : 0.0f,
                             options->GetMGO() ? 1.0f : 0.0f,
                             static_cast<float>(options->StartingDirect3DVersion - 9)};
        for (size_t i = 0; i < ids.size(); ++i)
        {
            // The check boxes and radio groups take their state as the whole number.
            const auto whole = static_cast<uint64_t>(static_cast<int64_t>(set[i]));
            // Each value is passed both as a float and as a whole number. The cast goes through
            // int64_t first because converting a negative float straight to an unsigned type is
            // undefined.
            window->SetElementProperty(ids[i], UIProp::Value, set[i], nullptr, whole);
        }
        // A combo is selected by what FindValue returns for the stored option, passed in the
        // whole-number argument while the float stays 0. The search runs inside the loop and is
        // timed too.
        window->SetElementProperty(
            resolutionId, UIProp::Select, 0.0f, nullptr,
            static_cast<uint64_t>(window->GetResolutionCombo()->FindValue(options->ResolutionLevel)));
        window->SetElementProperty(fpsId, UIProp::Select, 0.0f, nullptr,
                                   static_cast<uint64_t>(window->GetFpsLimitCombo()->FindValue(options->FPSLimit)));
    }
}
BENCHMARK(BM_OptionsVideoControlsDirectSets)->Unit(benchmark::kMicrosecond)->Teardown(benchfixture::ReleaseAfterRun);
} // namespace
