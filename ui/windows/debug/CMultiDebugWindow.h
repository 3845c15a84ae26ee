#pragma once
// A full-screen overlay of text lines for developers of the network game:
// this machine's role and user id, every user with its state, hero and
// peer-to-peer link, the realm master, the realms a host runs and the users
// of the local realm, redrawn every frame. The battle core would hold it as
// window 16; no window factory builds it.
#include "ui/C2Window.h"

#include <cstdint>

class CMultiDebugWindow : public C2Window
{
public:
    // The id under which the developer command MultiDebugMode looks for it.
    static constexpr uint32_t kWindowId = 16;
    static constexpr uint32_t kSummary = 0;
    static constexpr uint32_t kFirstUserLine = 1;
    static constexpr uint32_t kLastUserLine = 4;
    static constexpr uint32_t kClientText = 6;
    static constexpr uint32_t kRealmMaster = 7;
    static constexpr uint32_t kRealmUsers = 8;
    static constexpr uint32_t kRealmText = 9;
    static constexpr uint32_t kServerRealms = 10;

    CMultiDebugWindow(C2UI* manager, uint32_t windowId);
    ~CMultiDebugWindow() override;

    bool OnEscape() override { return false; }
    bool OnEnter() override { return false; }
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override {}
    void OnShow() override {}

private:
    void SetLine(uint32_t index, const C2String& text, bool shown);
};
