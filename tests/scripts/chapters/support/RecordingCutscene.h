#pragma once
// The cutscene window (69) as the scripts see it: it records the fades, the
// conversations and the owner it is given; its fade runs until a test ends it.
#include "app/main/CMainCore.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "scripts/framework/CScriptingModule.h"
#include "ui/C2Window.h"

#include <cstdint>
#include <vector>

class CRecordingCutscene : public C2Window, public ICutsceneWindow
{
public:
    explicit CRecordingCutscene(CGLBattleCore& battle) : C2Window(nullptr, 69) { battle.AddWindow(this); }
    // The battle keeps no way to drop a window: the module's scripts, which
    // find the window through the battle when they go, go first, as a level's
    // scripts go before its windows.
    ~CRecordingCutscene() override
    {
        CMainCore* core = CMainCore::FindInstance();
        if (CScriptingModule* scripts = core != nullptr ? core->GetScriptingModule() : nullptr)
            scripts->Clear();
    }

    bool OnEscape() override { return false; }
    void ApplyTexts() override {}
    void BeginConversation(CGameObject* /*speaker*/, bool /*localUserOwns*/) override {}
    void EndConversation() override {}
    void ShowLine(const SIDHolder& /*speaker*/, const C2String& /*textKey*/, const C2String& /*voiceFile*/,
                  float /*durationMs*/) override
    {
    }
    void ShowAnswers(const A2Map<int32_t, C2String>& /*answers*/) override {}
    void Skip(bool /*lineOnly*/) override {}
    void StartFade(int32_t mode, float durationMs) override
    {
        fades.push_back({mode, durationMs});
        fadeMode = mode;
    }
    void PlayConversation(uint32_t userId, uint32_t banterHash) override
    {
        conversations.push_back({userId, banterHash});
    }
    int32_t GetFadeMode() const override { return fadeMode; }
    void SetCutsceneOwner(CScriptBase* owner_) override { owner = owner_; }
    CScriptBase* GetCutsceneOwner() const override { return owner; }

    struct SFade
    {
        int32_t mode;
        float durationMs;
    };
    struct SConversation
    {
        uint32_t userId;
        uint32_t banterHash;
    };
    std::vector<SFade> fades;
    std::vector<SConversation> conversations;
    int32_t fadeMode = 0;
    CScriptBase* owner = nullptr;
};
