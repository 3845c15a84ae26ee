#pragma once
// A battle window for making any item for testing: a sub type, an item
// definition of it, optionally an enchantment with one of its levels and a
// value position 0 to 100, a short description, and a create button that
// puts the item into the hero's inventory. The battle core would hold it as
// window 15; no window factory builds it.
#include "ui/C2Window.h"

#include <cstdint>

class C2ItemsDebugWindow : public C2Window
{
public:
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kClose = 1;
    static constexpr uint32_t kCreate = 2;
    static constexpr uint32_t kOnlyUnique = 3;
    static constexpr uint32_t kNoEnchantments = 4;
    static constexpr uint32_t kTryToEquip = 5;
    static constexpr uint32_t kSubTypes = 6;
    static constexpr uint32_t kItems = 7;
    static constexpr uint32_t kEnchantments = 8;
    static constexpr uint32_t kLevels = 9;
    static constexpr uint32_t kDescription = 10;
    static constexpr uint32_t kIcon = 11;
    static constexpr uint32_t kValueSlider = 12;
    static constexpr uint32_t kValueText = 13;
    static constexpr int32_t kNoItemType = 11;
    static constexpr int32_t kNoSubType = 32;

    C2ItemsDebugWindow(C2UI* manager, uint32_t windowId);
    ~C2ItemsDebugWindow() override;

    bool OnEscape() override;
    bool OnEnter() override { return false; }
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    void OnSubTypeChosen(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnItemChosen(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnEnchantmentChosen(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnLevelChosen(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnValueChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCheckBox(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCreate(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    int32_t GetItemType() const { return m_nItemType; }
    int32_t GetSubType() const { return m_nSubType; }
    uint32_t GetItem() const { return m_nItem; }
    uint32_t GetEnchantment() const { return m_nEnchantment; }

private:
    void OnClose(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void ChooseSubType();
    void RefreshEnchantments();
    void RefreshLevels();
    void RefreshDescription();

    bool m_bOnlyUnique = false;
    bool m_bNoEnchantments = false;
    bool m_bTryToEquip = true;
    int32_t m_nItemType = kNoItemType;
    int32_t m_nSubType = kNoSubType;
    uint32_t m_nItem = 0;
    uint32_t m_nEnchantment = 0;
    int32_t m_nEnchantmentLevel = 0;
    int32_t m_nValue = 0;
};
