#include "profile/character/CCharacterProfile.h"

#include "foundation/GameUnbuilt.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"

CCharacterProfile::CCharacterProfile() { ResetItems(); }

CCharacterProfile::~CCharacterProfile()
{
    ResetItems();
    delete GameState;
    m_MapDescriptions.DeleteAll();
}

// The new character, its campaign and the map change that starts its game
// join with the profile's characters and saves; until then nothing starts and
// the game core stays in its starting mode.
void CCharacterProfile::CreateQuickStartCharacter()
{
    GameLeastForm("CCharacterProfile::CreateQuickStartCharacter");
}

void CCharacterProfile::SetGameState(C2GameStateData* state)
{
    if (state == GameState)
        return;
    delete GameState;
    GameState = state;
}

int32_t CCharacterProfile::GetExtraInventoryPages() const
{
    return GameState != nullptr ? GameState->extraInventoryPages : 0;
}

bool CCharacterProfile::GetAutoEquipChange() const { return GameState != nullptr && GameState->autoEquipChange; }

bool CCharacterProfile::IsInLair() { GameUnbuilt("CCharacterProfile::IsInLair"); }

uint32_t CCharacterProfile::AddArtifact(CArtifact*) { GameUnbuilt("CCharacterProfile::AddArtifact"); }

void CCharacterProfile::ResetItems()
{
    HeroInventory.Clear(false);
    CompanionInventory.Clear(false);
    StorageInventory.Clear(false);
}

void CCharacterProfile::RepairInventoryLayouts()
{
    HeroInventory.RepairLayout();
    CompanionInventory.RepairLayout();
}
