#pragma once
// Window 69 for script tests: shows and hides as a window does, records the
// fades asked of it and keeps the skip target; a test sets the fade mode to
// say that a fade is still running.
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"

#include <cstdint>
#include <utility>
#include <vector>

class CRecordingCutsceneWindow : public C2Window, public ICutsceneWindow
{
public:
    explicit CRecordingCutsceneWindow(C2UI* manager) : C2Window(manager, 69) {}
    bool OnEscape() override { return false; }
    void ApplyTexts() override {}

    void BeginConversation(CGameObject*, bool) override {}
    void EndConversation() override {}
    void ShowLine(const SIDHolder&, const C2String&, const C2String&, float) override {}
    void ShowAnswers(const A2Map<int32_t, C2String>&) override {}
    void Skip(bool) override {}
    void StartFade(int32_t mode, float durationMs) override
    {
        fades.emplace_back(mode, durationMs);
        fadeMode = mode;
    }
    void PlayConversation(uint32_t, uint32_t) override {}
    int32_t GetFadeMode() const override { return fadeMode; }
    void SetCutsceneOwner(CScriptBase* owner_) override { owner = owner_; }
    CScriptBase* GetCutsceneOwner() const override { return owner; }

    std::vector<std::pair<int32_t, float>> fades;
    int32_t fadeMode = 0;
    CScriptBase* owner = nullptr;
};
