#pragma once
// The lair map (window 44): a button for each area a multi-entrance leads
// to, placed where the area lies on the picture, with the quests beyond it
// in its tooltip.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2Point.h"
#include "foundation/C2String.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"
#include "ui/UIIds.h"

#include <cstdint>

class CInteraction_MultiEntrance;

class CBattleMultiEntranceWindow : public C2Window, public IMultiEntranceWindow
{
public:
    static constexpr uint32_t kPicture = 0;
    static constexpr uint32_t kTitle = 1;
    static constexpr uint32_t kClose = 2;
    static constexpr uint32_t kLair = 3;
    static constexpr uint32_t kFirstButton = 4;
    static constexpr uint32_t kFirstQuestMark = 14;
    static constexpr int32_t kButtonCount = 10;

    CBattleMultiEntranceWindow(C2UI* manager, uint32_t windowId);
    ~CBattleMultiEntranceWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    // Shows the destinations of the multi-entrance to choose from.
    void Open(CInteraction_MultiEntrance* entrance, const A2Array<C2String>& targets) override;

    const A2Array<C2String>& GetDestinations() const { return m_Destinations; }

private:
    void OnCloseClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnEntranceClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    A2Array<C2String> m_Destinations;
    A2Map<C2String, C2Point> m_Positions;
    CInteraction_MultiEntrance* m_pInteraction = nullptr; // owned by its world object
};
