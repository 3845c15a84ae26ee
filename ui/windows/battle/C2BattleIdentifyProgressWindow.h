#pragma once
// The progress window (window 59): a delayed action of the local player behind
// a progress bar (identifying, the teleports, resurrecting and being
// resurrected). Escape, a click anywhere, damage to the local hero and an
// in-battle message box cancel it; a pending teleport holds the hero.
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"

#include <cstdint>

class C2BattleIdentifyProgressWindow : public C2Window, public CEventHandler, public IProgressWindow
{
public:
    static constexpr int32_t kIdentify = 0;
    static constexpr int32_t kToLair = 1;
    static constexpr int32_t kToUser = 2;
    static constexpr int32_t kToWaypoint = 3;
    static constexpr int32_t kToReturnPoint = 4;
    static constexpr int32_t kToMapWaypoint = 5;
    static constexpr int32_t kResurrect = 6;
    static constexpr int32_t kResurrected = 7;
    static constexpr int32_t kNone = 8;

    static constexpr uint32_t kCatcher = 0;
    static constexpr uint32_t kFrame = 1;
    static constexpr uint32_t kText = 2;
    static constexpr uint32_t kBar = 3;

    C2BattleIdentifyProgressWindow(C2UI* manager, uint32_t windowId);
    ~C2BattleIdentifyProgressWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    void Start(int32_t kind, uint32_t durationMs, int32_t value, const C2String& text) override;
    void SetAction(int32_t kind, int32_t value, const C2String& text) override;
    bool Cancel();

    // The action the last Start or SetAction asked for.
    int32_t GetActionKind() const { return m_ActionKind; }
    uint32_t GetDurationMs() const { return m_DurationMs; }
    int32_t GetActionValue() const { return m_ActionValue; }
    const C2String& GetActionText() const { return m_ActionText; }

private:
    static bool IsTeleport(int32_t kind) { return kind >= kToLair && kind <= kToMapWaypoint; }
    void OnCatcherClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    // Steps 1 and 2 of a start: false when nothing starts (kind 7 without a hero).
    void TakeAction(int32_t kind, int32_t value, const C2String& text);
    void ReleaseHero();
    void RunAction();
    float RunTeleport();
    void SendTeleportFade(float fade);

    uint32_t m_StartTime = 0;
    uint32_t m_DurationMs = 0;
    int32_t m_ArtifactId = 0;
    int32_t m_TargetId = 0;
    C2String m_ActionText;
    int32_t m_ActionKind = kNone;
    int32_t m_ActionValue = 0;
};
