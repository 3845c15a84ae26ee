#pragma once
// The item tooltip (windows 61 to 63).
#include "foundation/C2Point.h"
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CArtifact;
class CHero;

class CBattlePropertyPopup : public C2Window, public CEventHandler
{
public:
    CBattlePropertyPopup(C2UI* manager, uint32_t windowId);
    ~CBattlePropertyPopup() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnHide() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    // Forgets the artifact and the owner.
    void Clear();
    // Fills and shows the tooltip of an artifact for its owner, starting at a
    // position; callerWindowId is the owner key of the caller.
    void ShowArtifact(CHero* owner, CArtifact* artifact, const C2Point& position, uint32_t callerWindowId,
                      int32_t sourceKind, bool placeLeft, bool showPrice, bool sellMode);
    // The owner key of the caller that filled the popup; 0 when none.
    uint32_t GetOwnerKey() const { return m_nOwnerKey; }

private:
    uint32_t m_nOwnerKey = 0;
};
