// A client ordered onto another map by its host: the character and the map
// being left are stored first, then the profile lets go of the level's live
// items, and saving waits for the next map's save data. No file is written:
// the storage's items go along in memory.
#include "profile/character/CCharacterProfile.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"

namespace
{
// Hidden while away on the errand; the next map shows the companion again.
constexpr ESOLDIERFLAG kMapChangeInvisibleFlag = SOLDIERFLAG_INVISIBLE;
} // namespace

void CCharacterProfile::PrepareForMapChange()
{
    CMainCore* core = CMainCore::FindInstance();
    CGLBattleCore* battle = core != nullptr ? core->GetBattleCore() : nullptr;
    if (battle != nullptr && battle->GetLocalPlayer() != nullptr)
    {
        CHero* hero = battle->GetLocalHero();
        auto* companion = hero != nullptr ? dynamic_cast<CCompanion*>(hero->GetCompanion()) : nullptr;
        if (companion != nullptr && companion->IsOnErrand())
        {
            // New map information ends the errand, silently and without a message.
            companion->RecallFromErrand(true, true);
            CClientGameControl* control = core->GetGameControl();
            if (control == nullptr || control->GetLocalRealm() == nullptr)
            {
                companion->SetSoldierFlag(kMapChangeInvisibleFlag, false, -1.0f, true);
                companion->OnStateEvent(kMapChangeInvisibleFlag, false);
            }
        }
        UpdateSaveData(false);
    }
    // The storage is live until saving stops; its items travel with the
    // character to the next map, not through the stash file.
    if (SavingAllowed && GameState != nullptr)
    {
        CarriedStash.Clear();
        StorageInventory.StoreToData(CarriedStash);
        StashCarried = true;
    }
    // Only while the level's objects still exist does the capture see the map being left.
    if (battle != nullptr && battle->IsLevelLoaded())
        CaptureMapState();

    Artifacts.Clear();
    HeroInventory.Clear(false);
    CompanionInventory.Clear(false);
    StorageInventory.Clear(false);
    TrophySlots.Clear();
    InkMonsterItems.Clear();
    ExploredGridReady = false;
    SavingAllowed = false;
}
