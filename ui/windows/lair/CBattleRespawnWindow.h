#pragma once
// The respawn window (window 60): a dead hero of a single-player game comes
// back here, at the checkpoint or in town, paying for the first two.
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleRespawnWindow : public C2Window, public CEventHandler
{
public:
    // Options, each with a group of five controls from 3 + 5 x option.
    static constexpr int32_t kOptionHere = 0;
    static constexpr int32_t kOptionCheckpoint = 1;
    static constexpr int32_t kOptionTown = 2;
    static constexpr uint32_t kFirstOptionControl = 3;
    static constexpr uint32_t kOptionControls = 5;
    // Control indices of one option group, counted from its first control.
    static constexpr uint32_t kOptionTitle = 0;
    static constexpr uint32_t kOptionCostLabel = 1;
    static constexpr uint32_t kOptionPrice = 2;
    static constexpr uint32_t kOptionCoin = 3;
    static constexpr uint32_t kOptionButton = 4;
    static constexpr uint32_t kGold = 18;
    static constexpr uint32_t kGoldCoin = 19;

    CBattleRespawnWindow(C2UI* manager, uint32_t windowId);
    ~CBattleRespawnWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    bool CanShow(bool modal) override;
    void OnShow() override;
    void OnHide() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // The gold an option costs now.
    int32_t GetRespawnCost(int32_t option);
    // Prices, permissions, the town's title and the gold line.
    void UpdateOptions();
    static uint32_t ButtonOf(int32_t option) { return kFirstOptionControl + kOptionControls * option + kOptionButton; }

private:
    void OnRespawnClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCloseClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    // Whether the checkpoint costs half the price of coming back here.
    bool ChargesCheckpoint();
};
