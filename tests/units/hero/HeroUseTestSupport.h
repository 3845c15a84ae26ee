#pragma once
// A battle for the hero's action use: the hero at (100, 100) of the human
// player, a hostile player, a camera looking straight down at (500, 500) and
// a cursor that the test puts over ground points; the selector picks through
// the real ray. The hero records its feedback sounds, and HERO_CAST blocks
// that reach the realm can be recorded instead of handled.
#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"

#include <vector>

namespace heroUseTest
{
constexpr float kWidth = 1280.0f;
constexpr float kHeight = 720.0f;

inline D3DXVECTOR2& Cursor()
{
    static D3DXVECTOR2 cursor(kWidth * 0.5f, kHeight * 0.5f);
    return cursor;
}

inline void CursorSource(float& x, float& y)
{
    x = Cursor().x;
    y = Cursor().y;
}

// The HERO_CAST blocks the realm received while the recorder is installed.
inline std::vector<std::vector<uint8_t>>& HeroCasts()
{
    static std::vector<std::vector<uint8_t>> blocks;
    return blocks;
}

inline void RecordHeroCast(CRealmControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    HeroCasts().emplace_back(block, block + length);
}

class CUseHero : public CHero
{
public:
    explicit CUseHero(const CSoldierProperties& soldier) : CHero(CHeroProperties(), soldier) {}

    void PlayActionFeedback(int32_t type) override { feedback.push_back(type); }
    void SetManaForTest(float mana) { m_Mana = mana; }
    void SetFirstWeaponSetForTest(bool first) { m_FirstWeaponSet = first; }
    void SetHeldSlotForTest(int32_t slot) { m_HeldSlot = slot; }
    void SetEntry(int32_t entry, const SHeroAction& action) { m_SkillBarPages[m_SkillBarPage].m_Slots[entry] = action; }
    void SetQueuedPowerups(int32_t slot, const std::vector<int32_t>& powerups)
    {
        m_SlotActions[slot].Clear();
        for (int32_t powerup : powerups)
            m_SlotActions[slot].Add(powerup);
    }

    std::vector<int32_t> feedback;
};

// A soldier a test can kill without the death's reactions.
class CMortalSoldier : public CSoldier
{
public:
    explicit CMortalSoldier(CSoldierProperties* type) : CSoldier(type) {}
    void KillForTest() { alive = false; }
};

class CHeroUseWorld
{
public:
    CHeroUseWorld()
    {
        CMainCore* core = battle.Core();
        core->SetScreenSize(static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight));
        own = battle.AddPlayer();
        foe = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(own, foe);
        battle.SetLocalPlayer(own);
        battle.SetHumanPlayer(own);
        hero = new CUseHero(battle.SoldierType(u"usehero", true));
        battle.AddUnit(hero, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.Entities()->m_Heroes.Set(hero->id, hero);
        hero->SetSize(D3DXVECTOR3(10.0f, 10.0f, 20.0f));
        hero->SetDirection(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        HeroCasts().clear();
        PointerOverUI = false;
        Cursor() = D3DXVECTOR2(kWidth * 0.5f, kHeight * 0.5f);
        C2Selector::SetCursorSource(&CursorSource);
        selector = C2Selector::GetInstance();
        camera.vEye = D3DXVECTOR3(500.0f, 500.0f, 2000.0f);
        camera.vTarget = D3DXVECTOR3(500.0f, 500.0f, 0.0f);
        camera.vUp = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
        camera.fAspect = kWidth / kHeight;
        camera.DeriveView(kWidth * 0.5f, kHeight * 0.5f, kWidth, kHeight);
        selector->SetCameraParams(camera);
        selector->SetControlledSoldierId(hero->id);
    }
    ~CHeroUseWorld()
    {
        PointerOverUI = false;
        C2Selector::SetCursorSource(nullptr);
        C2Selector::DestroyInstance();
    }
    CHeroUseWorld(const CHeroUseWorld&) = delete;
    CHeroUseWorld& operator=(const CHeroUseWorld&) = delete;

    // Puts the cursor over the ground point and lets the selector pick there.
    void PointAt(float x, float y)
    {
        const D3DXVECTOR3 world(x, y, 0.0f);
        D3DXVECTOR3 clip;
        D3DXVec3TransformCoord(&clip, &world, &camera.mViewProjection);
        Cursor() = D3DXVECTOR2((clip.x + 1.0f) * 0.5f * kWidth, (1.0f - clip.y) * 0.5f * kHeight);
        C2Mouse* mouse = battle.Core()->GetMouse();
        mouse->m_current.x = Cursor().x;
        mouse->m_current.y = Cursor().y;
        selector->Update(0.0f, nullptr);
    }

    // A learned spell of a new skill with its first cast target.
    C2Spell* Learn(const char16_t* name, ECastTarget aim, ETargetSide side, int32_t castRange)
    {
        C2Skill* skill = battle.AddSkill(name);
        skill->castTargets.Add(CCastTarget{aim, side});
        skill->castRange = castRange;
        C2Spell* spell = battle.Learn(hero, skill);
        spell->learned = true;
        return spell;
    }

    CSoldier* AddEnemy(const D3DXVECTOR3& at)
    {
        auto* soldier = new CMortalSoldier(&battle.SoldierType(u"melee"));
        battle.AddUnit(soldier, foe, at);
        soldier->SetSize(D3DXVECTOR3(10.0f, 10.0f, 20.0f));
        return soldier;
    }

    // This machine hosts the hero's user (1) alone; with record set, the
    // HERO_CAST blocks are only kept.
    CRealmControl* Host(bool record)
    {
        CRealmControl* realm = battle.BecomeRealmMaster({1});
        SUser user;
        user.m_HeroId = static_cast<int32_t>(hero->id);
        battle.Control()->GetUsers().Set(1, user);
        if (record)
            realm->GetMessageTable().Set(EGCM_HERO_CAST, CGameMessageTable<CRealmControl>::kArchivePayload,
                                         CRealmControl::kFromRealmUser, &RecordHeroCast);
        return realm;
    }

    static SBattleCommand Decode(const std::vector<uint8_t>& block)
    {
        C2Archive archive;
        UnpackGameMessageArchive(block.data(), static_cast<uint32_t>(block.size()), archive);
        SBattleCommand command;
        command.Serialize(archive);
        return command;
    }

    CBattleFixture battle;
    CPlayer* own = nullptr;
    CPlayer* foe = nullptr;
    CUseHero* hero = nullptr;
    C2Selector* selector = nullptr;
    S2CameraParams camera;
};
} // namespace heroUseTest
