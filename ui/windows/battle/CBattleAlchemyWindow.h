#pragma once
// The alchemy window (window 31) of an altar: up to four operations on one or two inputs, priced and previewed.
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"

#include <cstdint>

class CArtifact;

class CBattleAlchemyWindow : public C2Window, public CEventHandler, public IAlchemyWindow
{
public:
    CBattleAlchemyWindow(C2UI* manager, uint32_t windowId);
    ~CBattleAlchemyWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    virtual void Refresh() = 0;
    virtual void ShowWindow() = 0;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    void Open(const C2String& tabWords) override;
    bool CanPutInput(CArtifact* artifact, int32_t slot);
    void PutInput(CArtifact* artifact, int32_t slot);
    void UpdatePreview();
    void ClearPreview();
    int32_t GetCost();
    void ApplyOperation(uint64_t value, bool confirmed);
    void ReturnInputs(bool updatePreview);
    void ValidateTab();
    C2String GetSlotLabel(int32_t slot);
    bool MatchesInput(CArtifact* artifact);
    // The artifact in input slot 0 or 1; null when empty.
    CArtifact* GetInputArtifact(int32_t slot) const { return slot == 0 || slot == 1 ? m_pInputs[slot] : nullptr; }

private:
    CArtifact* m_pInputs[2] = {nullptr, nullptr}; // not owned
};
