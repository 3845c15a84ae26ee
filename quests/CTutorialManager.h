#pragma once
// The tutorial popups of a battle: which one the player sees, and when. The
// battle core owns it. Tutorials are offered only to a player alone in a game
// hosted here, only while the settings allow them, and each at most once.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "quests/CTutorialItem.h"

#include <cstdint>

class CTutorialManager
{
public:
    // The types run from 1 to kTypeCount; 0 is none.
    static constexpr int32_t kTypeCount = 39;

    // Nothing is pending until Reset (or a saved list) fills the entries.
    CTutorialManager() = default;

    // Every type pending again, none shown.
    void Reset();
    // Shows the tutorial of the type now or queues it while another is shown.
    void Show(int32_t type);
    // Puts the type's popup on screen when its setting is on and the window is there.
    void ShowNow(int32_t type);
    // Marks the tutorial of the type as done when it is the one shown.
    void Complete(int32_t type);
    // The popup has closed: the shown type is seen; the first queued one follows.
    void OnTutorialClosed();
    // Drops from the queue every type no longer pending or pointing at the window.
    void RemoveQueuedOfWindow(int32_t windowId);
    // Nothing shown, nothing pending; the queue emptied too when asked.
    void Clear(bool emptyQueue);
    // Whether tutorials are switched on and the type still has an entry.
    bool IsKnownType(int32_t type) const;
    // Whether tutorials are switched on and a tutorial waits in the queue.
    bool HasQueued() const;
    // Whether any tutorial is still pending.
    bool HasEntries() const { return !m_Pending.IsEmpty(); }
    // The tutorials seen, in ascending order, the one on screen counted as seen:
    // what the campaign state keeps.
    void SaveShownTutorials(A2Array<uint32_t>& list) const;
    // Every type pending again but the listed ones; types outside 1 to 39 are ignored.
    void LoadShownTutorials(const A2Array<uint32_t>& list);

    int32_t GetShown() const { return m_nShown; }
    const A2Array<int32_t>& GetQueue() const { return m_Queue; }
    const CTutorialItem* FindPending(int32_t type) const { return m_Pending.Find(type); }

private:
    int32_t m_nShown = 0;
    A2Map<int32_t, CTutorialItem> m_Pending;
    A2Array<int32_t> m_Queue;
};
