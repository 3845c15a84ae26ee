#pragma once
// The lair generator window (window 41): the nine upgrades of the lair in
// three rows (generators, forge, alchemy), what each needs, and the building
// of the selected one through the profile.
#include "foundation/CEventHandler.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleLairGeneratorWindow : public C2Window, public CEventHandler, public IRefreshWindow
{
public:
    // Control indices of the children.
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kTitle = 1;
    static constexpr uint32_t kClose = 2;
    static constexpr uint32_t kGeneratorsLabel = 3;
    static constexpr uint32_t kForgeLabel = 4;
    static constexpr uint32_t kAlchemyLabel = 5;
    static constexpr uint32_t kFirstUpgrade = 6;
    static constexpr int32_t kUpgradeCount = 9;
    static constexpr uint32_t kBuild = 16;
    static constexpr uint32_t kGold = 17;
    static constexpr uint32_t kGoldCoin = 18;
    static constexpr uint32_t kCapacityLabel = 19;
    static constexpr uint32_t kCapacity = 20;

    CBattleLairGeneratorWindow(C2UI* manager, uint32_t windowId);
    ~CBattleLairGeneratorWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    void Refresh() override;

    int32_t GetSelectedUpgrade() const { return m_nSelectedUpgrade; }

private:
    void OnUpgradeClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnBuildClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCloseClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

protected:
    int32_t m_nSelectedUpgrade = -1; // 0 to 8, -1 none;
};
