#pragma once
// The artifact forge (window 40).
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CArtifact;

class CBattleArtifactForgeWindow : public C2Window, public CEventHandler
{
public:
    CBattleArtifactForgeWindow(C2UI* manager, uint32_t windowId);
    ~CBattleArtifactForgeWindow() override;

    bool OnEscape() override;
    void UpdateVisible(float frameTime) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    bool CanPutArtifact(CArtifact* artifact, int32_t slot);
    void ClearSlot(int32_t slot);
    bool PutArtifact(CArtifact* artifact, int32_t slot);
    bool Contains(CArtifact* artifact);
    int32_t FindSlot(CArtifact* artifact);
};
