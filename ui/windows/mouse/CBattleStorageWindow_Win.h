#pragma once
// The mouse-and-keyboard stash: a stash page with its tabs and a sort
// button above, a page of the companion's inventory below.
#include "ui/windows/battle/CBattleStorageWindow.h"

#include <cstdint>

struct SDragDropInfo;

class CBattleStorageWindow_Win : public CBattleStorageWindow
{
public:
    // Control indices of the two item grids.
    static constexpr uint32_t kStashGrid = 1;
    static constexpr uint32_t kCompanionGrid = 11;

    CBattleStorageWindow_Win(C2UI* manager, uint32_t windowId);
    ~CBattleStorageWindow_Win() override;

    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void FillGrid() override;
    void ClearItemViews() override;
    void Fill(bool front) override;
    void UpdateTabs() override;

    void UpdateCompanionPanel();

    // Handlers; the control key's low half is the element's index.
    void OnCloseButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnPageClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCompanionPageClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnReorganizeClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnStashItemRightClicked(uint32_t artifactId);
    void OnCompanionItemRightClicked(uint32_t artifactId);
    bool OnPageDragDrop(uint32_t key, EUIMsgType type, SDragDropInfo& info);

    int32_t GetStashPage() const { return m_nStashPage; }
    int32_t GetCompanionPage() const { return m_nCompanionPage; }

private:
    int32_t m_nStashPage = 0;
    int32_t m_nCompanionPage = 1;
};
