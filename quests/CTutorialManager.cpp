#include "quests/CTutorialManager.h"

#include "app/main/CMainCore.h"
#include "foundation/CEventHandler.h"
#include "foundation/GameUnbuilt.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/options/C2Options.h"
#include "ui/C2Window.h"

namespace
{
constexpr uint32_t kTutorialManagerWindowId = 66;

const C2Options* TutorialManagerOptions()
{
    return C2Options::GetInstance();
}

bool TutorialManagerSwitchedOn()
{
    const C2Options* options = TutorialManagerOptions();
    return options != nullptr && (options->ShowTutorial || options->ShowAdvancedTutorial);
}

// Tutorials are for a player alone in a game that this machine hosts.
bool TutorialManagerHostAlone()
{
    const CMainCore* core = CMainCore::FindInstance();
    return core != nullptr && core->IsSinglePlayerServer();
}

C2Window* TutorialManagerWindow()
{
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->FindWindow(kTutorialManagerWindowId) : nullptr;
}
} // namespace

void CTutorialManager::Reset()
{
    m_nShown = 0;
    m_Pending.Clear();
    for (int32_t type = 1; type <= kTypeCount; ++type)
        m_Pending.Set(type, CTutorialItem(type));
}

void CTutorialManager::Show(int32_t type)
{
    if (!TutorialManagerHostAlone() || m_Pending.IsEmpty() || !m_Pending.Contains(type))
        return;
    if (m_nShown == 0)
    {
        ShowNow(type);
        return;
    }
    if (!m_Queue.Contains(type))
        m_Queue.Add(type);
}

void CTutorialManager::ShowNow(int32_t type)
{
    if (!TutorialManagerHostAlone())
        return;
    const CTutorialItem* item = m_Pending.Find(type);
    if (item == nullptr)
        return;
    m_Queue.Remove(type);
    // A type whose setting is off, or that finds no window, stays pending so
    // that a later request asks again.
    const C2Options* options = TutorialManagerOptions();
    if (options == nullptr || !(item->advanced ? options->ShowAdvancedTutorial : options->ShowTutorial))
        return;
    if (TutorialManagerWindow() == nullptr)
        return;
    m_nShown = type;
    // Filling and opening the popup from the item joins with the tutorial window.
    GameLeastForm("CTutorialManager::ShowNow");
}

void CTutorialManager::Complete(int32_t type)
{
    if (type == 0 || type != m_nShown)
        return;
    C2Window* window = TutorialManagerWindow();
    if (window != nullptr && window->IsVisible())
        window->Hide();
    CEventHandler::PostEvent(E2EVENT_TUTORIAL_CLOSED, static_cast<uint64_t>(static_cast<uint32_t>(type)));
}

bool CTutorialManager::IsKnownType(int32_t type) const
{
    return TutorialManagerSwitchedOn() && m_Pending.Contains(type);
}

bool CTutorialManager::HasQueued() const
{
    return TutorialManagerSwitchedOn() && !m_Queue.IsEmpty();
}

// Which tutorials were shown is kept with the tutorial flow; until then the
// saved list stays as it stands and nothing is read back.
void CTutorialManager::SaveShownTutorials(A2Array<uint32_t>&) const
{
    GameLeastForm("CTutorialManager::SaveShownTutorials");
}

void CTutorialManager::LoadShownTutorials(const A2Array<uint32_t>&)
{
    GameLeastForm("CTutorialManager::LoadShownTutorials");
}
