#pragma once
// The alternative main menu (window 4 when IS_GC_BUILD is set): three
// pictures of prepared saves, of which the player picks one to start or to
// join a multiplayer game with. The first frame queues the introduction.
#include "foundation/C2String.h"
#include "ui/C2Window.h"

#include <cstdint>

class CMenuMainWindow_GC : public C2Window
{
public:
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kFirstSlot = 1;
    static constexpr uint32_t kStart = 4;
    static constexpr uint32_t kJoin = 5;
    static constexpr int32_t kSaveCount = 3;

    CMenuMainWindow_GC(C2UI* manager, uint32_t windowId);
    ~CMenuMainWindow_GC() override;

    bool OnEscape() override;
    // The per-frame step (the first frame's set-up, the buttons' state).
    void UpdateVisible(float frameTime) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    void RefreshButtons();
    void OnButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    // The prepared saves, by slot.
    static const C2String& GetSaveName(int32_t slot);
    int32_t GetSelectedSave() const { return m_nSelectedSave; }

private:
    bool IsGamepadLayout() const;
    void StartSave(int32_t slot);
    void JoinWithSave(int32_t slot);

    int32_t m_nSelectedSave = -1;
    bool m_bFirstUpdatePending = true;
};
