#pragma once
// Check boxes for developer switches (tuning constants, battle info flags,
// the camera) and the unit type of the spawn-enemy cheat skill, chosen from
// a list of every unit type. The battle core would hold it as window 14; no
// window factory builds it. The window keeps no copy of the switches: every
// showing reads them again.
#include "foundation/C2String.h"
#include "ui/C2Window.h"
#include "ui/WindowInterfaces.h"

#include <cstdint>

class C2DebugOptionsWindow : public C2Window, public IDebugOptionsWindow
{
public:
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kClose = 1;
    static constexpr uint32_t kInvulnerability = 2;
    static constexpr uint32_t kInstagib = 3;
    static constexpr uint32_t kAIOn = 4;
    static constexpr uint32_t kHalcyrCamera = 5;
    static constexpr uint32_t kLockCamera = 6;
    static constexpr uint32_t kCanSelectDead = 7;
    static constexpr uint32_t kMagicInfo = 8;
    static constexpr uint32_t kSoldierBox = 9;
    static constexpr uint32_t kActorBox = 10;
    static constexpr uint32_t kDebugEffects = 11;
    static constexpr uint32_t kCheatMagic = 12;
    static constexpr uint32_t kOneSecCooldown = 13;
    static constexpr uint32_t kDebugInfo = 14;
    static constexpr uint32_t kSpawnLabel = 15;
    static constexpr uint32_t kSpawnType = 16;
    static constexpr uint32_t kListButton = 17;
    static constexpr uint32_t kUnitList = 18;
    static constexpr int32_t kHalcyrCameraType = 12;
    static constexpr int32_t kDebugCameraType = 14;

    C2DebugOptionsWindow(C2UI* manager, uint32_t windowId);
    ~C2DebugOptionsWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override {}
    void OnShow() override;

    const C2String& GetSpawnEnemyType() const override { return m_SpawnEnemyType; }

    void OnSwitch(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnListButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnChoose(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

private:
    void OnClose(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnSpawnTypeChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void FillUnitList();
    void RefreshLockCamera();

    C2String m_SpawnEnemyType;
};
