#pragma once
// The ink monster window (window 39).
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CArtifact;

class CBattleInkMonsterWindow : public C2Window, public CEventHandler
{
public:
    CBattleInkMonsterWindow(C2UI* manager, uint32_t windowId);
    ~CBattleInkMonsterWindow() override;

    bool OnEscape() override;
    void UpdateVisible(float frameTime) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    void Refresh();
    bool PutArtifact(CArtifact* artifact, int32_t slot);
    // The artifact the window holds; null when none.
    CArtifact* GetArtifact() const { return m_pArtifact; }

private:
    CArtifact* m_pArtifact = nullptr; // not owned
};
