#pragma once
// The enchant window (window 33).
#include "foundation/CEventHandler.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"

#include <cstdint>

class CArtifact;

class CBattleEnchantWindow : public C2Window, public CEventHandler, public IEnchantWindow
{
public:
    CBattleEnchantWindow(C2UI* manager, uint32_t windowId);
    ~CBattleEnchantWindow() override;

    bool OnEscape() override;
    void UpdateVisible(float frameTime) override;
    void ApplyTexts() override;
    void OnShow() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    static bool IsEnchantable(CArtifact* artifact);
    void Enchant();
    void SetArtifact(CArtifact* artifact);
    void ClearEnchantments();

    // How many enchantments the window may add; the enchant interaction sets it before showing.
    void SetMaxEnchantCount(int32_t count) override { m_MaxEnchantCount = count; }
    int32_t GetMaxEnchantCount() const { return m_MaxEnchantCount; }

    // The artifact being enchanted; null when none.
    CArtifact* GetArtifact() const { return m_pArtifact; }

private:
    int32_t m_MaxEnchantCount = 0;
    CArtifact* m_pArtifact = nullptr; // not owned
};
