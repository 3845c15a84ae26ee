/*
 * Decides which tutorial popup is on screen and which ones wait. m_Pending holds the types not yet
 * seen, m_nShown the one on screen and m_Queue the types requested meanwhile. Show goes straight
 * to ShowNow or queues, and OnTutorialClosed retires the shown type and tries the head of the
 * queue. Reset or LoadShownTutorials has to fill m_Pending first, since a type without an entry is
 * ignored.
 */
#include "quests/CTutorialManager.h"

#include "app/main/CMainCore.h"
#include "foundation/CEventHandler.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/options/C2Options.h"
#include "quests/ITutorialPopup.h"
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
    // Either setting is enough here, so IsKnownType can be true for a type whose own setting is
    // off; ShowNow tests the exact one.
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
    // m_Queue is left as it is; LoadShownTutorials empties it separately.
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
    // The type on screen is still pending and can be queued again here, which is why
    // OnTutorialClosed also removes it from the queue.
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
    // The cast gives null both for a missing window and for one that is not an ITutorialPopup.
    auto* popup = dynamic_cast<ITutorialPopup*>(TutorialManagerWindow());
    if (popup == nullptr)
        return;
    // Set before the popup is called, so that a Show made during that call queues instead of
    // replacing this one.
    m_nShown = type;
    popup->ShowTutorial(*item);
}

void CTutorialManager::OnTutorialClosed()
{
    if (m_nShown != 0)
    {
        const int32_t closed = m_nShown;
        CEventHandler::PostEvent(E2EVENT_TUTORIAL_CLOSED, static_cast<uint64_t>(static_cast<uint32_t>(closed)));
        m_Pending.Erase(closed);
        m_Queue.Remove(closed);
        m_nShown = 0;
    }
    if (!m_Queue.IsEmpty())
        ShowNow(m_Queue[0]);
}

void CTutorialManager::RemoveQueuedOfWindow(int32_t windowId)
{
    // Runs backwards because RemoveAt shifts the later entries down. Passing 0 drops the types
    // that refer to no window.
    for (int32_t i = m_Queue.GetCount() - 1; i >= 0; --i)
    {
        const CTutorialItem* item = m_Pending.Find(m_Queue[i]);
        if (item == nullptr || item->windowId == windowId)
            m_Queue.RemoveAt(i);
    }
}

void CTutorialManager::Clear(bool emptyQueue)
{
    m_nShown = 0;
    m_Pending.Clear();
    if (emptyQueue)
        m_Queue.Clear();
}

void CTutorialManager::Complete(int32_t type)
{
    // 0 stands for none shown, so without the first test Complete(0) would pass whenever the
    // screen is free.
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

void CTutorialManager::SaveShownTutorials(A2Array<uint32_t>& list) const
{
    list.Clear();
    // With 3 seen and 5 on screen the list is 3, 5. With m_Pending empty, all 39 types are listed.
    for (int32_t type = 1; type <= kTypeCount; ++type)
        if (!m_Pending.Contains(type) || type == m_nShown)
            list.Add(static_cast<uint32_t>(type));
}

void CTutorialManager::LoadShownTutorials(const A2Array<uint32_t>& list)
{
    Reset();
    m_Queue.Clear();
    for (uint32_t type : list)
        if (type >= 1 && type <= static_cast<uint32_t>(kTypeCount))
            m_Pending.Erase(static_cast<int32_t>(type));
}
