#pragma once
// The skill tooltip (window 64).
#include "foundation/A2Array.h"
#include "foundation/C2Point.h"
#include "foundation/C2String.h"
#include "ui/C2Window.h"

#include <cstdint>

class C2Spell;
class CHero;

class CBattleSkillsPopup : public C2Window
{
public:
    CBattleSkillsPopup(C2UI* manager, uint32_t windowId);
    ~CBattleSkillsPopup() override;

    bool OnEscape() override;
    void ApplyTexts() override;

    // Built with the window; declared for the code that calls them.
    void ShowSpell(CHero* owner, C2Spell* spell, C2Point* position, int32_t sourceWindowId, int32_t anchorFlags,
                   bool showNextLevel, bool trainerPrices, const A2Array<C2String>& mouseLines);
};
