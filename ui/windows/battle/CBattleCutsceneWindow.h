#pragma once
// The cutscene and conversation window (window 69).
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleCutsceneWindow : public C2Window, public CEventHandler
{
public:
    CBattleCutsceneWindow(C2UI* manager, uint32_t windowId);
    ~CBattleCutsceneWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    bool CanShow(bool modal) override;
    void OnShow() override;
    bool CanHide() override;
    void OnHide() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    void ChooseAnswer(int32_t index);
    void PlayConversation(uint32_t partnerId, uint32_t nameHash);
    void PlayConversationByName(uint32_t speakerId, const C2String& name);
    void StartFade(int32_t mode, float milliseconds);
    void Skip(bool whole);
    void EndConversation();
};
