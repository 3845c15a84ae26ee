/*
 * Turns game events into tutorial requests while a single-player host has tutorials switched on.
 * OnEvent shows some tutorials at once, but for the opening cutscene and the tutorial window it
 * only stores the game time. Update compares those times with the clock, acts when the delay has
 * passed and sets them back to 0, so each stored time is acted on once. Both methods start with
 * the same kinds of checks, since the battle, its tutorial manager or the settings may not be
 * there.
 */
#include "scripts/chapters/CScript_Tutorial_Starting.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "quests/CTutorialManager.h"
#include "ui/C2Window.h"
#include "units/hero/CHero.h"
#include "units/hero/SHeroAction.h"
#include "units/registry/CEntityManager.h"

#include <cstdint>

namespace
{
constexpr int32_t kTutorialStartMoveAttack = 1;
constexpr int32_t kTutorialStartSwitchWeapons = 2;
constexpr int32_t kTutorialStartHealingDamage = 3;
constexpr int32_t kTutorialStartNewItem = 5;
constexpr int32_t kTutorialStartAssigningSkills = 11;
constexpr int32_t kTutorialStartSecondaryAttack = 12;
constexpr int32_t kTutorialStartRage = 17;
constexpr int32_t kTutorialStartMap = 25;

constexpr uint32_t kTutorialStartWindowId = 66;
constexpr int32_t kTutorialStartMeleeWeapon = 1;
// The wait after the cutscene's story data. The test is strict: a time stored at 2000 fires at
// 2501, not at 2500.
constexpr int64_t kTutorialStartFirstDelayMs = 500;
// How long the open window may stay while further tutorials are queued behind it.
constexpr int64_t kTutorialStartWindowHoldMs = 20000;

int32_t TutorialStartHash(const char16_t* name)
{
    // Made signed so that it matches OnEvent's cast of the event parameter: a hash of 0xFFFFFFFF
    // is -1 on both sides.
    return static_cast<int32_t>(HashName(name));
}

CTutorialManager* TutorialStartManager()
{
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetTutorialManager() : nullptr;
}

bool TutorialStartSettingsOn()
{
    const C2Options* options = C2Options::GetInstance();
    // Either option is enough; the script stands still only when both are off.
    return options->ShowTutorial || options->ShowAdvancedTutorial;
}

bool TutorialStartHostAlone()
{
    const CMainCore* core = CMainCore::FindInstance();
    return core != nullptr && core->IsSinglePlayerServer();
}

int32_t TutorialStartGameTime()
{
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    // Without a battle the clock reads 0, so the elapsed time since a stored 3000 is -3000 and no
    // delay counts as over.
    return battle != nullptr ? battle->GetGameTimeMs() : 0;
}

// How far the game clock has gone past a stored time; wide so that no
// pair of stored times can overflow.
int64_t TutorialStartElapsed(int32_t since)
{
    return static_cast<int64_t>(TutorialStartGameTime()) - static_cast<int64_t>(since);
}

void TutorialStartShow(int32_t type)
{
    if (CTutorialManager* tutorials = TutorialStartManager())
        tutorials->Show(type);
}

bool TutorialStartOutOfBattle(const CHero* hero)
{
    return hero->GetLeaveBattleTimer() <= 0.0f;
}
} // namespace

CScript_Tutorial_Starting::CScript_Tutorial_Starting()
{
    // OnEvent has a branch for each of the events registered here.
    CEventHandler::Register(this, E2EVENT_ITEM_ADDED);
    CEventHandler::Register(this, E2EVENT_UNIT_EQUIPMENT_CHANGED);
    CEventHandler::Register(this, E2EVENT_SKILL_BAR_CHANGED);
    CEventHandler::Register(this, E2EVENT_STORY_DATA_ADDED);
    CEventHandler::Register(this, E2EVENT_WINDOW_OPENED);
    m_nCutsceneStartDoneHash = TutorialStartHash(u"cutscene_start_done");
    m_nHoldPositionHash = TutorialStartHash(u"tutorial_hold_position");
    m_nMapHash = TutorialStartHash(u"tutorial_map");
    m_nRageHash = TutorialStartHash(u"tutorial_rage");
}

ESCRIPTTYPEID CScript_Tutorial_Starting::GetTypeId()
{
    return static_cast<ESCRIPTTYPEID>(kTypeId);
}

void CScript_Tutorial_Starting::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    const CTutorialManager* tutorials = TutorialStartManager();
    if (!TutorialStartHostAlone() || tutorials == nullptr || !tutorials->HasEntries() || !TutorialStartSettingsOn())
        return;
    // Needs no null test, because TutorialStartHostAlone is true only when the core exists.
    CMainCore* core = CMainCore::FindInstance();
    CGLBattleCore* battle = core->GetBattleCore();
    CCharacterProfile* profile = core->GetProfile();

    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        const auto hash = static_cast<int32_t>(static_cast<uint32_t>(parameter));
        if (hash == m_nCutsceneStartDoneHash)
        {
            // Only starts the delay; Update shows the first three tutorials once it is over.
            m_nFirstTutorialsTime = battle->GetGameTimeMs();
            // The amount is negative, half of the maximum: a hero with 200 gets -100. The potion
            // added below gives the player something to heal with.
            if (CHero* hero = battle->GetLocalHero())
                hero->Heal(-0.5f * static_cast<float>(hero->GetMaxHealth(false)), nullptr, true);
            if (profile != nullptr)
                profile->HeroInventory.AddNewArtifact(HashName(u"HealingPotion"), SInventoryIndex(), true, false, true,
                                                      true);
        }
        else if (hash == m_nMapHash)
        {
            TutorialStartShow(kTutorialStartMap);
        }
        else if (hash == m_nRageHash)
        {
            // Adds the whole maximum, whatever rage the hero already has, before the rage tutorial
            // is shown.
            if (CHero* hero = battle->GetLocalHero())
                hero->AddRage(hero->GetMaxRage());
            TutorialStartShow(kTutorialStartRage);
        }
        // "tutorial_hold_position" asks for nothing here.
        return;
    }

    if (event == E2EVENT_UNIT_EQUIPMENT_CHANGED || event == E2EVENT_SKILL_BAR_CHANGED)
    {
        // Ids are 32-bit; a parameter beyond them names no hero.
        CEntityManager* entities = core->GetEntityManager();
        // The range test has to come before the cast, which would turn 0x100000001 into id 1 and
        // pick the wrong hero.
        CHero* hero = entities != nullptr && parameter <= UINT32_MAX ? entities->GetHero(static_cast<uint32_t>(parameter))
                                                                     : nullptr;
        // A marked item matters only when equipment changed. A skill bar change goes straight on
        // to the skill count below.
        if (event == E2EVENT_UNIT_EQUIPMENT_CHANGED && hero != nullptr && TutorialStartOutOfBattle(hero) &&
            hero->HasMarkedEquippedItem())
            TutorialStartShow(kTutorialStartNewItem);
        if (hero == nullptr)
            return;
        A2Array<SHeroAction> actions;
        hero->CollectSkillActions(actions, kTutorialStartMeleeWeapon);
        // Both events reach this count of melee actions. Two actions ask for the secondary attack
        // tutorial alone, three ask for both, each only if the manager knows the type.
        if (tutorials->IsKnownType(kTutorialStartSecondaryAttack) && actions.GetCount() >= 2)
            TutorialStartShow(kTutorialStartSecondaryAttack);
        if (tutorials->IsKnownType(kTutorialStartAssigningSkills) && actions.GetCount() >= 3)
            TutorialStartShow(kTutorialStartAssigningSkills);
        return;
    }

    if (event == E2EVENT_ITEM_ADDED)
    {
        // Unlike the equipment branch, this one looks at the local hero and the profile's
        // inventory, not at a hero named by the parameter.
        const CHero* hero = battle->GetLocalHero();
        if (hero != nullptr && TutorialStartOutOfBattle(hero) && profile != nullptr &&
            profile->HeroInventory.HasNewItems(-1))
            TutorialStartShow(kTutorialStartNewItem);
        return;
    }

    // Opening the window again replaces the stored time, so its hold starts over.
    if (event == E2EVENT_WINDOW_OPENED && parameter == kTutorialStartWindowId)
        m_nTutorialWindowTime = battle->GetGameTimeMs();
}

bool CScript_Tutorial_Starting::Update()
{
    // True keeps the script alive but idle, so it can resume if the host is alone later.
    if (!TutorialStartHostAlone())
        return true;
    // False finishes the script for good, unlike the checks that only wait.
    if (g_bGamepadEnabled || m_bFinished)
        return false;
    CTutorialManager* tutorials = TutorialStartManager();
    if (tutorials == nullptr || !tutorials->HasEntries())
        return false;
    // Switching tutorials off only pauses the script, and a stored time is still there when they
    // are switched on again.
    if (!TutorialStartSettingsOn())
        return true;

    if (m_nFirstTutorialsTime != 0 && TutorialStartElapsed(m_nFirstTutorialsTime) > kTutorialStartFirstDelayMs)
    {
        tutorials->Show(kTutorialStartMoveAttack);
        tutorials->Show(kTutorialStartSwitchWeapons);
        tutorials->Show(kTutorialStartHealingDamage);
        // Cleared so that the three tutorials are requested once per cutscene event.
        m_nFirstTutorialsTime = 0;
    }

    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    C2Window* window = battle != nullptr ? battle->FindWindow(kTutorialStartWindowId) : nullptr;
    // The window is closed only to make way for a queued tutorial; with an empty queue it stays
    // open however long it has been shown.
    if (window != nullptr && window->AcceptsInput() && window->IsVisible() && m_nTutorialWindowTime != 0 &&
        TutorialStartElapsed(m_nTutorialWindowTime) > kTutorialStartWindowHoldMs && tutorials->HasQueued())
    {
        window->Hide();
        // Stops the countdown until the next window event stores a new time.
        m_nTutorialWindowTime = 0;
    }
    return true;
}
