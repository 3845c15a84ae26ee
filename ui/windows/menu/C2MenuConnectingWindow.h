#pragma once
// The connecting window (window 14): mirrors the transport's connection state
// (0 none, 1 connecting, 2 authenticating, 3 connected) with a status line
// whose dots step every 500 ms while the state is 1 or 2, and a button that
// gives the connection up.
#include "foundation/C2String.h"
#include "ui/C2Window.h"

#include <cstdint>

class INetworkBase;

class C2MenuConnectingWindow : public C2Window
{
public:
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kButton = 1;
    static constexpr uint32_t kStatus = 2;
    // A dot is added this long after the last step.
    static constexpr uint32_t kDotStepMs = 500;

    C2MenuConnectingWindow(C2UI* manager, uint32_t windowId);
    ~C2MenuConnectingWindow() override;

    // Hides the window; the connection attempt goes on.
    bool OnEscape() override;
    // Follows the transport's state once per frame.
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override { UpdateTexts(); }
    void OnShow() override;
    // Closing changes nothing of the connection.
    void OnHide() override {}

    // Button "common.cancel"; status "common.network.pinging".
    void UpdateTexts();
    // Hides the window, then ends the connection as the user's command.
    void OnButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    int32_t GetLastState() const { return m_nLastState; }
    bool IsAnimating() const { return m_bAnimating; }
    int32_t GetDotCount() const { return m_nDotCount; }
    const C2String& GetStatusKey() const { return m_StatusKey; }

private:
    // The transport of this machine; null when it has none.
    static INetworkBase* FindTransport();
    void HideThePasswordBox();
    void SetButtonText(const char16_t* key);
    void ShowStatus(bool withDots);

    int32_t m_nLastState = 0;
    uint32_t m_nAnimationStart = 0;
    bool m_bAnimating = false;
    int32_t m_nDotCount = 0;
    C2String m_StatusKey;
};
