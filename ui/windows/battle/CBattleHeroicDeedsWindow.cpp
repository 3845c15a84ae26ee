/*
 * Keeps the list of deeds to display, as keys into the battle's badass manager. FillDeeds rebuilds
 * it from the progress entries and then calls ShowDeeds for the rows; this runs on every show and
 * whenever a deed is completed while the window is open.
 */
#include "ui/windows/battle/CBattleHeroicDeedsWindow.h"

#include "app/main/CMainCore.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"

namespace
{
constexpr int32_t kWindowGroup = 1;
constexpr int32_t kPartyDeedType = 38;
constexpr uint32_t kMultiplayerOnlyIndex = 2;

// A client of another host, or a host with more than one user.
bool IsMultiplayerGame()
{
    // Without a core the game counts as multiplayer.
    CMainCore* core = CMainCore::FindInstance();
    return core == nullptr || !core->IsSinglePlayerServer();
}
} // namespace

CBattleHeroicDeedsWindow::CBattleHeroicDeedsWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    SetWindowGroup(kWindowGroup);
    CEventHandler::Register(this, E2EVENT_HEROIC_DEED_COMPLETED);
    C2Window::Hide();
    m_nFirstRow = 0;
}

CBattleHeroicDeedsWindow::~CBattleHeroicDeedsWindow() = default;

void CBattleHeroicDeedsWindow::OnReset()
{
    m_Deeds.Clear();
    m_nFirstRow = 0;
    Hide();
}

bool CBattleHeroicDeedsWindow::OnEscape()
{
    Hide();
    return true;
}

void CBattleHeroicDeedsWindow::ApplyTexts() {}

void CBattleHeroicDeedsWindow::OnShow()
{
    FillDeeds();
}

void CBattleHeroicDeedsWindow::ShowDeeds() {}

void CBattleHeroicDeedsWindow::FillDeeds()
{
    // Every fill starts from an empty list, so repeated fills add no duplicates, and without a
    // battle the list ends up empty.
    m_Deeds.Clear();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CBadassManager* manager = battle != nullptr ? battle->GetBadassManager() : nullptr;
    if (manager != nullptr)
    {
        const bool multiplayer = IsMultiplayerGame();
        for (const CBadassManager::SProgressEntry& entry : manager->GetProgressList())
        {
            const CBadassManager::CBadassAchievement* deed = manager->FindDeed(entry.first);
            if (deed == nullptr || deed->IsPerk() || deed->IsUnbounded() || entry.second < deed->RevealAt ||
                deed->Silent)
                continue;
            // Of the deeds of type 38, index 2 is listed only in multiplayer and the other indices
            // only in single player. In multiplayer, index 2 gives true != true and stays, while
            // index 0 gives false != true and is skipped.
            if (entry.first.Type == kPartyDeedType && (entry.first.Index == kMultiplayerOnlyIndex) != multiplayer)
                continue;
            m_Deeds.Add(entry.first);
        }
    }
    ShowDeeds();
}

void CBattleHeroicDeedsWindow::OnEvent(E2Event event, uint64_t, void*)
{
    // A hidden window can ignore the event, because OnShow fills the list again.
    if (event == E2EVENT_HEROIC_DEED_COMPLETED && IsVisible())
        FillDeeds();
}
