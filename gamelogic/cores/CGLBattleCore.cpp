/*
 * Builds, holds and tears down the managers a battle works with, and keeps small pieces of battle
 * state beside them: info flags, a private copy of the map description, debug circles and the pad
 * stick. The constructor creates most managers up front, while others stay null until set
 * elsewhere. The destructor deletes them in a fixed order, because some still use others while
 * they shut down. Replies about loaded models and terrain effects are passed on to the game object
 * manager.
 */
#include "gamelogic/cores/CGLBattleCore.h"

#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/battle/C2ArrowManager.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/battle/CThrowingManager.h"
#include "skills/CActiveSpellsManager.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "quests/CConversationRunner.h"
#include "quests/CSentenceManager.h"
#include "quests/CSimplifiedConversationManager.h"
#include "profile/CBadassManager.h"
#include "quests/CTutorialManager.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "units/battleworld/CWorld.h"
#include "render/device/MainCoreReplies.h"
#include "world/CGameObjectManager.h"

namespace
{
constexpr uint32_t kPlayerColours[] = {0xFFFFFFFFu, 0xFF00FFFFu, 0xFFFFFF00u, 0xFF000000u};
constexpr int32_t kLevelCamera = 12;
} // namespace

// The banters and tutorials join with their subsystems; until then their
// pointers stay null. A tutorial manager put in place is the core's to delete.
CGLBattleCore::CGLBattleCore()
{
    // Entering each flag from 0 up to the count as off is what makes it known: SetBattleInfoFlag
    // ignores a flag that has no entry.
    for (int32_t flag = 0; flag < BATTLE_INFO_FLAG_COUNT; ++flag)
        m_InfoFlags.Set(static_cast<EBATTLE_INFO_FLAG>(flag), false);
    for (uint32_t colour : kPlayerColours)
        m_PlayerColours.Add(colour);
    m_MapCfgPath = u"Cfg/Map/test.cfg";
    m_World = new CWorld();
    m_GameObjects = new CGameObjectManager();
    m_Throwing = new CThrowingManager();
    m_FloatingTexts = new CFloatingTextManager();
    m_ActiveSpells = new CActiveSpellsManager();
    m_Sentences = new CSentenceManager();
    m_Tutorial = new CTutorialManager();
    m_Banters = new CSimplifiedConversationManager(this);
    m_Conversations = new CConversationRunner();
    m_DeedTracker = new CBadassManager();
}

CGLBattleCore::~CGLBattleCore()
{
    // The world objects go first: they stop their effects and magics in
    // services that the rest of the clear-out still holds.
    delete m_Conversations;
    m_Conversations = nullptr;
    delete m_Tutorial;
    m_Tutorial = nullptr;
    delete m_DeedTracker;
    m_DeedTracker = nullptr;
    delete m_GameObjects;
    m_GameObjects = nullptr;
    delete m_MapData;
    m_MapData = nullptr;
    DeletePopup();
    delete m_Arrows;
    m_Arrows = nullptr;
    delete m_Throwing;
    m_Throwing = nullptr;
    delete m_FloatingTexts;
    m_FloatingTexts = nullptr;
    delete m_ActiveSpells;
    m_ActiveSpells = nullptr;
    // The banters stop their sentences, so they go before the sentences.
    delete m_Banters;
    m_Banters = nullptr;
    if (m_Sentences != nullptr)
        m_Sentences->ClearAll();
    delete m_Sentences;
    m_Sentences = nullptr;
    // The container is reached through the main core and is not deleted here, so its holder
    // pointer is reset before the placement checker and the world go.
    if (CMainCore::HasInstance() && CMainCore::GetInstance(true)->GetLevelPropertyContainer() != nullptr)
        CMainCore::GetInstance(true)->GetLevelPropertyContainer()->SetObstacleIndexHolder(nullptr);
    delete m_PlacementChecker;
    m_PlacementChecker = nullptr;
    // The map owns its animations through raw pointers, so each is deleted before Clear drops the
    // entries.
    for (auto& entry : m_ModelAnimations)
        delete entry.second;
    m_ModelAnimations.Clear();
    // The world goes after the managers created beside it. The UI still exists at this point,
    // since the base destructor deletes it after this body.
    delete m_World;
    m_World = nullptr;
}

void CGLBattleCore::SetMapDescription(const C2MapData* map)
{
    // Copying before the delete keeps the call valid when the map passed in is the one already
    // held. Null just drops the held description.
    C2MapData* copy = map != nullptr ? new C2MapData(*map) : nullptr;
    delete m_MapData;
    m_MapData = copy;
}

void CGLBattleCore::SetBattleInfoFlag(EBATTLE_INFO_FLAG flag, bool on)
{
    if (!m_InfoFlags.Contains(flag))
        return;
    m_InfoFlags.Set(flag, on);
    // Switching flag 0 on brings flags 1 and 4 with it, but switching it off does not take them
    // back: after on and then off, 0 is off while 1 and 4 stay on.
    if (flag == static_cast<EBATTLE_INFO_FLAG>(0) && on)
    {
        m_InfoFlags.Set(static_cast<EBATTLE_INFO_FLAG>(1), true);
        m_InfoFlags.Set(static_cast<EBATTLE_INFO_FLAG>(4), true);
    }
}

// Every flag is present from construction; an unknown one reads as off.
bool CGLBattleCore::IsBattleInfoFlagSet(EBATTLE_INFO_FLAG flag)
{
    return m_InfoFlags.Contains(flag) && m_InfoFlags.Get(flag);
}

void CGLBattleCore::AddDebugCircle(const C2String& text, float radius, uint32_t colour, const SIDHolder& anchor,
                                   const D3DXVECTOR2& position)
{
    // The text is the circle's key. An older circle with the same text is removed and the new one
    // goes to the end, so one match at most can exist and the loop may stop there.
    for (int32_t i = 0; i < m_DebugCircles.GetCount(); ++i)
    {
        if (m_DebugCircles[i].Text == text)
        {
            m_DebugCircles.RemoveAt(i);
            break;
        }
    }
    SDebugCircle circle;
    circle.Text = text;
    circle.Anchor = anchor;
    circle.Position = position;
    circle.Radius = radius;
    circle.Colour = colour;
    m_DebugCircles.Add(circle);
}

void CGLBattleCore::SetPadStick(int16_t x, int16_t y)
{
    m_PadStick = D3DXVECTOR2(static_cast<float>(x), static_cast<float>(y));
    // Key 9 counts as held while either axis is non-zero, with no dead zone: (0, -1) gives 1 and
    // only (0, 0) gives 0. The stick itself keeps the raw 16-bit range, not scaled to 1.
    m_Keys[9] = x != 0 || y != 0 ? 1 : 0;
}

// The render core fills the command's two vectors with the model's box
// centre and then its size.
void CGLBattleCore::OnAuxModelLoaded(const CCTID_MC_Aux_Model_Loaded& command)
{
    if (m_GameObjects == nullptr)
        return;
    int32_t type = 0;
    D3DXVECTOR3 centre;
    D3DXVECTOR3 size;
    command.GetData(type, centre, size);
    // The size goes before the centre here, the reverse of GetData. Both are the same type, so the
    // compiler would not notice a swap.
    m_GameObjects->SetAuxModelBounds(static_cast<E2AuxModelType>(type), size, centre);
}
void CGLBattleCore::OnTerrainEffectLoaded(const CCTID_MC_GLTerrainEffect_Loaded& command)
{
    if (m_GameObjects != nullptr)
        m_GameObjects->CreateEffectObject(command);
}
