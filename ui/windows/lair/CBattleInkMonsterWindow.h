#pragma once
// The ink monster window (window 39): the monster's values, its charge fed
// with essences, its three candles and the hunt. The fed essence is held by
// id; the candles and the charge belong to the character profile.
#include "foundation/CEventHandler.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2Window.h"
#include "ui/UIIds.h"

#include <cstdint>

class CArtifact;

class CBattleInkMonsterWindow : public C2Window, public CEventHandler
{
public:
    static constexpr int32_t kCandleSlots = 3;

    CBattleInkMonsterWindow(C2UI* manager, uint32_t windowId);
    ~CBattleInkMonsterWindow() override;

    bool OnEscape() override;
    void UpdateVisible(float frameTime) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Redraws; answers the number of candle slots shown.
    int32_t Refresh();
    bool PutArtifact(CArtifact* artifact, int32_t slot);
    void Feed();
    void GoHunting();
    // The essence waiting to be fed, looked up by its id; null when none.
    CArtifact* GetArtifact() const;

    bool OnSlotDragDrop(uint32_t key, EUIMsgType type, SDragDropInfo& info);
    void OnSlotRightClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCloseClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnFeedClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnHuntClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

private:
    // Out of the candle slot into the hero's (or companion's) inventory, the
    // slot emptied only once the candle found its place.
    bool ReturnCandle(int32_t slot, bool toCompanion);

    uint32_t m_nArtifactId = 0;
    uint32_t m_nHoveredId = 0;
};
