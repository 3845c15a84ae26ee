/*
 * Each update tests all conditions afresh and stores nothing, so a moment that does not fit is
 * simply tried again; returning false after the banter ends the script.
 */
#include "scripts/chapters/CScript_Ch1_BorgovianLetter.h"

#include "app/main/CMainCore.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "scripts/framework/ScriptBanters.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "ui/C2Window.h"
#include "units/hero/CHero.h"

bool CScript_Ch1_BorgovianLetter::Update()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle == nullptr)
        return true;
    // A client before its hero exists waits for it.
    CHero* hero = battle->GetLocalHero();
    C2Window* skills = battle->FindWindow(kSkillsWindowId);
    // The enemy check stands last, so it runs only once hero, window and level fit.
    if (hero == nullptr || skills == nullptr || !skills->IsVisible() || hero->GetLevel() < 2 ||
        IsAggressiveEnemyNear(hero))
        return true;
    PlayScriptBanter(hero->id, u"dialogue_letter", true, false, true);
    return false;
}
