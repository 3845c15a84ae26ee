#pragma once
// The death window (window 54): the final death screen of a game whose death
// is final (mode 0), or the wait of a boss fight that other players decide
// (mode 1).
#include "foundation/CEventHandler.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleDeathWindow : public C2Window, public CEventHandler, public IDeathWindow
{
public:
    static constexpr int32_t kModeFinalDeath = 0;
    static constexpr int32_t kModeBossfightWait = 1;
    static constexpr int32_t kModeNone = 2;

    CBattleDeathWindow(C2UI* manager, uint32_t windowId);
    ~CBattleDeathWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    virtual void Refresh();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Nothing while the window is open: the open mode stays.
    void Open(int32_t mode) override;
    int32_t GetMode() const override { return m_nMode; }

private:
    int32_t m_nMode = kModeNone;
};
