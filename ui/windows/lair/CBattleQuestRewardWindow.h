#pragma once
// The quest reward window (window 51), one queued quest at a time: the
// completed header, the quest's name and description, its experience and gold
// and up to two further rewards. It only shows; the quest grants them.
#include "foundation/A2Array.h"
#include "foundation/CEventHandler.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"

#include <cstdint>

class CQuest;
class C2UIIcon;

class CBattleQuestRewardWindow : public C2Window, public CEventHandler, public IQuestRewardWindow
{
public:
    // Control indices of the children.
    static constexpr uint32_t kCover = 0;
    static constexpr uint32_t kFrameTop = 1;
    static constexpr uint32_t kFrameBody = 2;
    static constexpr uint32_t kHeader = 3;
    static constexpr uint32_t kName = 4;
    static constexpr uint32_t kDescription = 5;
    static constexpr uint32_t kSeparator = 6;
    static constexpr uint32_t kRewardLabel = 7;
    static constexpr uint32_t kExperience = 8;
    static constexpr uint32_t kGold = 9;
    static constexpr uint32_t kGoldCoin = 10;
    static constexpr uint32_t kFirstSlot = 11;
    static constexpr uint32_t kSlotCount = 2;
    static constexpr uint32_t kLowerSeparator = 14;
    static constexpr uint32_t kDone = 15;

    // The frame body's full height and the description's height cap.
    static constexpr int32_t kFrameBodyHeight = 597;
    static constexpr int32_t kDescriptionMaxHeight = 1000;

    CBattleQuestRewardWindow(C2UI* manager, uint32_t windowId);
    ~CBattleQuestRewardWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Shows the next queued quest, or hides the window when none is left.
    void Refresh() override;

    // Quest id hashes waiting to be shown, in arrival order.
    const A2Array<uint32_t>& GetQueue() const override { return m_Queue; }

private:
    void OnDoneClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    // Fills the rows under the description; the y under the last one.
    int32_t FillRewards(const CQuest& quest, int32_t y);
    // Fills the slot with the reward; false when the reward takes no slot.
    bool FillRewardSlot(C2UIIcon& slot, int32_t type, int32_t value);
    void FillLootSlot(C2UIIcon& slot, int32_t rarity);

    A2Array<uint32_t> m_Queue;
};
