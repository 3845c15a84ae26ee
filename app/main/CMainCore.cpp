/*
 * Gives the game logic one shared core object and routes events by the current core mode.
 * GetInstance builds the core on first use; DestroyInstance deletes it and resets both modes.
 * Escape, a played video, resumed rendering and a finished load go to the menu or battle core,
 * whichever the mode names, and are dropped when that core is absent. A request to exit records
 * the next mode rather than switching at once. The remaining methods choose the language through
 * the text table and options, and write the profile to disk or the cloud.
 */
#include "app/main/CMainCore.h"

#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2TextTable.h"
#include "foundation/CLogger.h"
#include "foundation/FileListing.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGLMenuCore.h"
#include "net/CSteamHolder.h"
#include "net/INetworkBase.h"
#include "profile/options/C2Options.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/CIconArraySource.h"

#include <functional>
#include <thread>

CMainCore* CMainCore::s_pInstance = nullptr;
uint32_t CMainCore::s_nOwnerThreadId = 0xFFFFFFFFu;
std::atomic<int32_t> CMainCore::s_nCoreMode{CMainCore::kModeNone};
std::atomic<int32_t> CMainCore::s_nNextCoreMode{CMainCore::kModeNone};

void* g_pMainCoreWindowHandle = nullptr;

namespace
{
constexpr int32_t kLogChannelMainCore = 0;
constexpr int32_t kLogLevelWarning = 1;

uint32_t CurrentThreadId()
{
    // A hash of the thread id cut to 32 bits, not the system's thread number: compare it only with
    // values made the same way.
    return static_cast<uint32_t>(std::hash<std::thread::id>()(std::this_thread::get_id()));
}

bool FindVideoFile(const C2String& name, const char16_t* pattern)
{
    CMainCore* core = CMainCore::GetInstance(true);
    C2String folder;
    folder.Format(u"Videos\\%s\\", core->GetLanguage().GetBuffer());
    C2String file;
    file.Format(pattern, name.GetBuffer());
    return FindFileRecursive(folder.GetBuffer(), file, false);
}
} // namespace

CMainCore* CMainCore::GetInstance(bool /*create*/)
{
    if (s_pInstance == nullptr)
    {
        // The pointer is set only once the constructor has returned. Code run by the constructor
        // must not call GetInstance, which would still see null and build another core.
        s_pInstance = new CMainCore();
        s_nOwnerThreadId = CurrentThreadId();
    }
    return s_pInstance;
}

// Only the pointer is exchanged. The owner thread id and both core modes stay as they were, and
// DestroyInstance no longer reaches the core that was taken out, so the caller has to keep it.
CMainCore* CMainCore::ExchangeInstance(CMainCore* core)
{
    CMainCore* previous = s_pInstance;
    s_pInstance = core;
    return previous;
}

void CMainCore::DestroyInstance()
{
    if (s_pInstance == nullptr)
        return;
    // The pointer still holds the old core while the destructor runs and is cleared only
    // afterwards.
    delete s_pInstance;
    s_pInstance = nullptr;
    // The modes were this core's: a main core made later in the same process
    // starts from the start, not inside the level the old one left.
    s_nCoreMode = kModeNone;
    s_nNextCoreMode = kModeNone;
}

bool CMainCore::HasInstance()
{
    return s_pInstance != nullptr;
}

uint32_t CMainCore::GetOwnerThreadId()
{
    return s_nOwnerThreadId;
}

int32_t CMainCore::GetCoreMode()
{
    return s_nCoreMode;
}

int32_t CMainCore::GetNextCoreMode()
{
    return s_nNextCoreMode;
}

void CMainCore::SetNextCoreMode(int32_t mode)
{
    s_nNextCoreMode = mode;
}

bool CMainCore::VideoExists(const C2String& name)
{
    return FindVideoFile(name, u"%s.wmv");
}

bool CMainCore::VideoSoundExists(const C2String& name)
{
    return FindVideoFile(name, u"%s.ogg");
}

bool CMainCore::StripSteamPrefix(C2String& path)
{
    if (!path.StartsWith(C2String(u"Steam:\\"), false))
        return false;
    // The prefix is seven characters long: "Steam:\Saves\a.sav" becomes "Saves\a.sav".
    path.Delete(0, 7);
    return true;
}

bool CMainCore::TakeIntroductionFlag()
{
    // Reads and clears in one step: the first call on a core gives true, later ones false.
    const bool shown = m_bIntroduction;
    m_bIntroduction = false;
    return shown;
}

C2UI* CMainCore::GetActiveUI() const
{
    // The override wins over the mode. Without it, the ending and none modes have no UI, so
    // callers must expect null.
    if (m_pActiveUIOverride != nullptr)
        return m_pActiveUIOverride;
    if (s_nCoreMode == kModeMenu && m_pMenuCore != nullptr)
        return m_pMenuCore->GetUI();
    if (s_nCoreMode == kModeLevel && m_pBattleCore != nullptr)
        return m_pBattleCore->GetUI();
    return nullptr;
}

void CMainCore::OnEscapeKey()
{
    if (s_nCoreMode == kModeMenu && m_pMenuCore != nullptr)
        m_pMenuCore->OnEscape(0);
    else if (s_nCoreMode == kModeLevel && m_pBattleCore != nullptr)
        m_pBattleCore->OnEscape(0);
}

// Leaving goes one stage at a time: from a level to the menu, from the menu to the ending. Other
// modes ignore the request.
void CMainCore::RequestExit()
{
    if (s_nCoreMode == kModeMenu)
    {
        SetNextCoreMode(kModeEnding);
    }
    else if (s_nCoreMode == kModeLevel)
    {
        // The battle core is asked before anything changes, so a refusal leaves the next mode, the
        // connection and the game control untouched.
        if (m_pBattleCore == nullptr || !m_pBattleCore->CanLeave())
            return;
        SetNextCoreMode(kModeMenu);
        if (m_pNetwork != nullptr)
            m_pNetwork->Disconnect(1);
        if (m_pGameControl != nullptr)
            m_pGameControl->Reset();
    }
}

void CMainCore::OnForegroundVideoPlayed(uint8_t value)
{
    if (s_nCoreMode == kModeLevel && m_pBattleCore != nullptr)
        m_pBattleCore->OnForegroundVideoPlayed(value);
    else if (s_nCoreMode == kModeMenu && m_pMenuCore != nullptr)
        // The next logo, or the theme once they are over. The value says whether a key skipped the video:
        // only then is a key still to be swallowed, so a video that ran out (or had no file) leaves the
        // first Escape of the level that follows to the game menu.
        m_pMenuCore->PlayIntroVideos(value != 0);
}

void CMainCore::OnRenderResumed()
{
    if (s_nCoreMode == kModeLevel && m_pBattleCore != nullptr)
        m_pBattleCore->OnRenderResumed();
    else if (s_nCoreMode == kModeMenu && m_pMenuCore != nullptr)
        m_pMenuCore->SetHideLoadingScreen(0);
}

void CMainCore::OnFinishedLoad()
{
    if (s_nCoreMode == kModeLevel && m_pBattleCore != nullptr)
        m_pBattleCore->OnFinishedLoad();
    else if (s_nCoreMode == kModeMenu && m_pMenuCore != nullptr)
        m_pMenuCore->OnFinishedLoad();
}

CIconArraySource* CMainCore::GetIconArraySource(EMainCoreArraySources value) const
{
    return m_iconSources.FindValue(value);
}

CImageArraySource* CMainCore::GetImageArraySource(EMainCoreArraySources value) const
{
    return m_imageSources.FindValue(value);
}

C2String CMainCore::GetLanguage() const
{
    return m_pTextTable != nullptr ? C2String(m_pTextTable->GetLanguage()) : C2String();
}

C2String CMainCore::GetLanguageDisplayName() const
{
    return m_pTextTable != nullptr ? m_pTextTable->GetLanguageName(m_pTextTable->GetLanguage()) : C2String();
}

void CMainCore::SetLanguage(const C2String& code)
{
    // Compares with the stored option, not the loaded texts. With "en" loaded and "de" chosen,
    // asking for "en" again still goes through and takes the choice back.
    if (m_pOptions == nullptr || m_pOptions->Language.Equals(code))
        return;
    if (m_pTextTable == nullptr)
        return;
    for (const C2String& known : m_pTextTable->GetLanguageCodes())
    {
        if (known.Equals(code))
        {
            // The loaded texts stay; the new language applies from the next start.
            m_pOptions->SetLanguage(code);
            // A code the text table does not list runs out of the loop and changes nothing.
            return;
        }
    }
}

void CMainCore::SelectLanguage(const C2String& displayName)
{
    SetLanguage(m_pTextTable != nullptr ? m_pTextTable->FindLanguageCode(displayName) : C2String());
}

bool CMainCore::HasVoiceLanguage() const
{
    A2Array<C2String> folders;
    ListDirectories(GetBaseDirectory() + u"Sounds\\Languages\\", folders);
    // The folder names are compared with the upper-case code: "de" looks for a folder "DE".
    const C2String code = GetLanguage().ToUpper();
    for (const C2String& folder : folders)
        if (folder.Equals(code))
            return true;
    return false;
}

bool CMainCore::SaveProfile(const C2String& path)
{
    if (m_pProfile == nullptr)
        return false;
    C2Archive archive;
    archive.RewindForStore();
    // The prefix is stripped from a copy, so the warning below can still show the path as the
    // caller gave it.
    C2String target = path;
    bool saved = false;
    if (StripSteamPrefix(target))
    {
        m_pProfile->Serialize(archive);
        saved = CSteamHolder::GetInstance()->WriteCloudFile(target, archive);
    }
    else
    {
        const int32_t lastSeparator = target.ReverseFind(u'\\');
        // Creates the folder part first: for "C:\Saves\a.sav" the last separator is at 8 and the
        // left part is "C:\Saves". A bare file name has no folder to create.
        if (lastSeparator > 0)
            CreateDirectoryPath(target.Left(lastSeparator), false);
        archive.SetFileName(target);
        m_pProfile->Serialize(archive);
        // The file is written whole or not at all: a failed write keeps the old save.
        saved = archive.SaveToFile(target, false, true);
        // The copy handed to Steam follows only a successful local write, and its outcome does not
        // alter the result returned here.
        if (saved)
            CSteamHolder::GetInstance()->SaveUserFile(target, archive, true);
    }
    if (!saved && m_pLogger != nullptr)
        m_pLogger->Log(kLogChannelMainCore, kLogLevelWarning, C2String(u"The profile was not saved to \"%s\""), path);
    return saved;
}

// Answers true without a profile too, and then leaves the archive as it was; the result does not
// tell whether anything was stored.
bool CMainCore::SerializeProfile(C2Archive& archive)
{
    if (m_pProfile != nullptr)
        m_pProfile->Serialize(archive);
    return true;
}

bool CMainCore::StartGameFromSave(const C2String& path)
{
    if (GetCoreMode() == kModeLevel || m_pProfile == nullptr)
        return false;
    // A save that cannot start is reported, not taken for a started game.
    return m_pProfile->StartGame(path, C2String(), true, false);
}

bool CMainCore::IsSinglePlayerServer() const
{
    if (m_pGameControl == nullptr || m_pGameControl->GetLocalServer() == nullptr)
        return false;
    // A server with no user counted yet also passes; a missing game control or local server was
    // already answered with false.
    return m_pGameControl->GetLocalServer()->GetUsers().GetCount() <= 1;
}
