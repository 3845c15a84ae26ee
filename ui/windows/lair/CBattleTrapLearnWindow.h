#pragma once
// The trap learning window (window 43): up to eight trap types that can be
// researched, as icons in two rows of four; the player picks one and learns
// it through the profile, which takes the gold and the required item.
#include "foundation/A2Array.h"
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleTrapLearnWindow : public C2Window, public CEventHandler
{
public:
    // Control indices of the children.
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kTitle = 1;
    static constexpr uint32_t kClose = 2;
    static constexpr uint32_t kLabel = 3;
    static constexpr uint32_t kFirstIcon = 4;
    static constexpr int32_t kIconCount = 8;
    static constexpr uint32_t kLearn = 12;
    static constexpr uint32_t kGold = 13;
    static constexpr uint32_t kGoldCoin = 14;

    CBattleTrapLearnWindow(C2UI* manager, uint32_t windowId);
    ~CBattleTrapLearnWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    bool CanShow(bool modal) override;
    void OnShow() override;
    // A hook for subclasses; nothing here.
    virtual void OnTrapLearnHook() {}

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    void Refresh();
    // Hides the window and forgets the offer list and the selection.
    void Close();

    int32_t GetSelected() const { return m_nSelected; }
    const A2Array<uint32_t>& GetOfferList() const { return m_OfferList; }

private:
    void OnCloseClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnIconClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnIconDoubleClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnLearnClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    // The offer index of an icon's control key; -1 for another control or past the offer list.
    int32_t OfferIndexOfKey(uint32_t key) const;

    int32_t m_nSelected = -1;
    A2Array<uint32_t> m_OfferList; // trap type ids in icon order
};
