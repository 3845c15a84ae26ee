#pragma once
// The item tooltip (windows 61 to 63).
#include "foundation/C2Point.h"
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CArtifact;
class CUnit;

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
    void Clear();
    void ShowArtifact(CUnit* viewer, CArtifact* artifact, const C2Point& anchor, uint32_t ownerWindowId,
                      int32_t sourceKind, bool rightAnchored, bool showValue, bool notShop);
};
