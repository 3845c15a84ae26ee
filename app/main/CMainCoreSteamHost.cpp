// What the online holder reaches of the game through the main core: the
// options' save folder and profiles, the avatar cache folder, the battle pause
// and the graphics core's texture command.
#include "app/main/CMainCore.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "net/CSteamHolder.h"
#include "platform/FileSystem.h"
#include "profile/options/C2Options.h"
#include "render/device/RenderCoreCommands.h"

#include <cstdlib>

namespace
{
class CMainCoreSteamHost final : public ISteamHolderHost
{
public:
    C2String GetSaveFolder() override { return C2Options::GetInstance()->GetSaveGameFolder(true); }

    void BindProfile(const C2String& id, const C2String& name) override
    {
        C2Options* options = C2Options::GetInstance();
        if (options->SelectProfileById(id))
            options->SetProfileName(id, name);
        else
            options->AddProfile(id, name);
    }

    // Beside the save tree; the cache is wiped at start, so it never stands
    // where no home folder was given.
    C2String GetAvatarFolder() override
    {
        const char* home = std::getenv("HOME");
        const char* data = std::getenv("XDG_DATA_HOME");
        if ((home == nullptr || home[0] != '/') && (data == nullptr || data[0] != '/'))
            return C2String();
        if (home == nullptr || home[0] != '/')
        {
            C2String folder(platform::Utf8ToUtf16(data).c_str());
            folder += u"\\zadkelmoth\\SteamIcon\\";
            return folder;
        }
        C2String folder(platform::Utf8ToUtf16(home).c_str());
        folder += u"\\Documents\\BrastilGames\\Zad Kelmoth\\SteamIcon\\";
        return folder;
    }

    void PauseBattleForOverlay(bool active) override
    {
        if (CMainCore::GetCoreMode() != CMainCore::kModeLevel)
            return;
        if (CGLBattleCore* battle = CMainCore::FindBattleCore())
            battle->SetPaused(active);
    }
};

CMainCoreSteamHost g_steamHost;

void PostAvatar(const C2String& path, uint32_t width, uint32_t height, uint32_t* words)
{
    CMainCore::PostRenderCommand(
        new CCTID_RC_CreateTexture2D(path, static_cast<int32_t>(width), static_cast<int32_t>(height), words));
}
} // namespace

void CMainCore::InstallSteamHost()
{
    CSteamHolder::SetHost(&g_steamHost);
    CSteamHolder::SetAvatarPoster(&PostAvatar);
}
