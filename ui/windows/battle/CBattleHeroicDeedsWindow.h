#pragma once
// The heroic deeds (window 23): which deeds the list shows, kept current while open.
#include "foundation/A2Array.h"
#include "foundation/CEventHandler.h"
#include "profile/CBadassManager.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleHeroicDeedsWindow : public C2Window, public CEventHandler
{
public:
    CBattleHeroicDeedsWindow(C2UI* manager, uint32_t windowId);
    ~CBattleHeroicDeedsWindow() override;

    void OnReset() override;
    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;

    // Builds the visible rows from the deeds, from the first row on.
    virtual void ShowDeeds();
    // Picks the deeds to list, then shows them.
    virtual void FillDeeds();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    const A2Array<CBadassManager::SBadassKey>& GetDeeds() const { return m_Deeds; }
    int32_t GetFirstRow() const { return m_nFirstRow; }

protected:
    A2Array<CBadassManager::SBadassKey> m_Deeds;
    int32_t m_nFirstRow = 0;
};
