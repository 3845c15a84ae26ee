#pragma once
// The enchant window (window 33): one weapon, armour, trophy, amulet or ring
// gains random enchantments for gold, or loses those it gained here. The item
// is held by id and looked up at each use.
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2Window.h"
#include "ui/UIIds.h"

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

    static bool IsEnchantable(CArtifact* artifact);
    void Enchant();
    bool SetArtifact(CArtifact* artifact);
    void ClearArtifact();
    void ClearEnchantments();
    int32_t GetEnchantCost();
    int32_t GetClearCost();
    C2String GetEnchantBlocker();
    C2String GetClearBlocker();
    void Refresh();

    // How many enchantments the window may add; the enchant interaction sets it before showing.
    void SetMaxEnchantCount(int32_t count) override { m_MaxEnchantCount = count; }
    int32_t GetMaxEnchantCount() const { return m_MaxEnchantCount; }

    // The artifact being enchanted, looked up by its id; null when none or no
    // longer held by the hero or the companion.
    CArtifact* GetArtifact() const;

    bool OnItemDragDrop(uint32_t key, EUIMsgType type, SDragDropInfo& info);
    void OnItemRightClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCloseClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnEnchantClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnClearClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

private:
    uint32_t m_nArtifactId = 0;
    uint32_t m_nHoveredId = 0;
    int32_t m_MaxEnchantCount = 0;
};
