#pragma once
// A battle made in code for the unit, skill and AI tests and benchmarks: a
// main core with an entity manager, a battle core (with its world and, once a
// net is laid, its placement checker) over a flat test net, players and
// soldiers made without files, and seams that capture what leaves the game
// thread: the realm's sent blocks and the commands posted to the render core.
//
// Use it as a member of a test (it is not a GoogleTest fixture, so benchmarks
// use it too); only one may live at a time, since it owns the main core.
// A fuzz target keeps one for the whole process through CBattleForInput,
// which empties it between inputs.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "platform/Clock.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class C2Skill;
class C2SkillAction;
class C2Spell;
class C2UI;
class C2UIPopup;
class CClientGameControl;
class CMagicPool;
class CCoreThreadInterchangeData;
class CEntityManager;
class C2LevelPropertyContainer;
class C2Obstacle;
class CGLBattleCore;
class CHero;
class CMainCore;
class CPlayer;
class CRealmControl;
class CAnimActor;
class CCharacterProfile;
class CSoldier;
class CTutorialManager;
class CWorld;
struct SUser;

// Heroes run their frame only while a level is the main core's mode: a test
// of heroes in play holds one of these; it gives back the mode it found.
class CScopedLevelMode
{
public:
    CScopedLevelMode();
    ~CScopedLevelMode();
    CScopedLevelMode(const CScopedLevelMode&) = delete;
    CScopedLevelMode& operator=(const CScopedLevelMode&) = delete;

private:
    int32_t m_saved;
};

class CBattleFixture
{
public:
    // A block the realm sent, as its send sink saw it.
    struct SSentBlock
    {
        std::vector<uint8_t> bytes;
        bool reliable = false;
        int32_t user = 0;
        uint16_t Id() const { return bytes.size() >= 2 ? static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)) : 0; }
    };

    // Soldier options; the defaults make an appeared, targetable soldier of radius 10.
    struct SSoldierOptions
    {
        float radius = 10.0f;
        bool hero = false;
        bool appeared = true;
        bool alive = true;
        const char16_t* typeName = u"TestSoldier";
        // Zero: a cube of the radius.
        D3DXVECTOR3 size{0.0f, 0.0f, 0.0f};
    };

    // A flat open net of width x height quads of the given size at the origin.
    explicit CBattleFixture(int32_t width = 20, int32_t height = 20, float quad = 50.0f);
    CBattleFixture(const CBattleFixture&) = delete;
    CBattleFixture& operator=(const CBattleFixture&) = delete;
    ~CBattleFixture();

    // Empties the battle back to the state the constructor left: the main core
    // with everything a test gave it goes, the component pools, the id counters
    // and the game constants are as a new fixture finds them, and a new battle
    // over the constructor's net is laid. Far cheaper than a new fixture: the
    // component pools are reset in place instead of made anew.
    void Reset();
    // Reset in two halves, for a holder that leaves the fixture empty between uses.
    void TearDownWorld();
    void LayWorld();
    bool HasWorld() const { return m_core != nullptr; }
    // A digest of the battle as it stands (units, players, traps, spells, casts,
    // the placement grid, the blocks sent): two runs of one input give the same.
    uint64_t Digest() const;

    // Replaces the net (rows as tests/gamelogic/battle/BattleTestNet.h draws
    // them) and rebuilds the battle core's placement checker over it.
    void UseNet(const std::vector<std::string>& rows, float quad);
    void UseOpenNet(int32_t width, int32_t height, float quad);
    // No net at all (and so no placement checker).
    void RemoveNet();
    // Adds a closed obstacle polygon (the first point repeated at the end is
    // not needed) to the level's obstacle list and rebuilds the obstacle index.
    C2Obstacle* AddObstacle(const std::vector<D3DXVECTOR2>& points, int32_t list = 1);

    // A player registered with the entity manager.
    CPlayer* AddPlayer(bool aiControlled = false);
    // The battle's local player (this machine's side).
    void SetLocalPlayer(CPlayer* player);
    // The human player (whose heroes wake the soldiers near them).
    void SetHumanPlayer(CPlayer* player);
    // Makes a and b hostile to each other.
    static void MakeEnemies(CPlayer* a, CPlayer* b);

    // A soldier of the player (null for none) registered with the entity
    // manager and the placement checker, standing at the given point.
    CSoldier* AddSoldier(CPlayer* player, const D3DXVECTOR3& at, const SSoldierOptions& options);
    CSoldier* AddSoldier(CPlayer* player, const D3DXVECTOR3& at) { return AddSoldier(player, at, SSoldierOptions()); }
    // The two test types: "melee" has HP 20/20, 5-10 physical damage, attack
    // 50, defence 0, attack rate 2, speed 100, reach 20, ccresist 0.55 and
    // size (10,10,20); "archer" is the same with a shooting range of 300.
    CSoldier* AddMelee(CPlayer* player, const D3DXVECTOR3& at);
    CSoldier* AddArcher(CPlayer* player, const D3DXVECTOR3& at);
    // Registers a soldier the test made itself (a hero, or a subclass that
    // watches calls) as AddSoldier registers its own: the fixture's manager owns it.
    CSoldier* AddUnit(CSoldier* soldier, CPlayer* player, const D3DXVECTOR3& at);
    // The level counts as loaded and started, so that the battle core's frame runs whole.
    void MarkLevelRunning();
    // The battle frame's mouse and key step alone (the action slots of the controlled unit).
    void RunMouseActions();
    // The unit type of the name, made on first use; its address stays valid.
    // The names "melee" and "archer" are made with the test types' values.
    CUnitProperties& UnitType(const char16_t* typeName, bool hero = false);
    CSoldierProperties& SoldierType(const char16_t* typeName, bool hero = false);

    // Heroes: a CHero of the type "TestHero" (all attributes 10, level 1, no
    // items) registered as a soldier and a hero, appeared, standing at the
    // point; with companion set its own unit properties say "iscompanion".
    CHero* AddHero(CPlayer* player, const D3DXVECTOR3& at, bool companion = false);
    // Registers and places a hero a test made (of a subclass, say); the
    // registry owns it from here on.
    CHero* PlaceHero(CHero* hero, CPlayer* player, const D3DXVECTOR3& at);

    // One frame of the units as the battle frame runs them: the battle clock
    // advances by ms, the corpse pass, then every unit's update and the
    // separation pass.
    void RunUnitFrame(float ms);
    // The battle core's separation pass alone.
    void SeparateUnits(float seconds);
    // Gives the soldier an animation set of clips {type, length in ms, event
    // times in ms}, registered with the battle core under the model id (a
    // model id already registered keeps its set and the clips are ignored).
    struct SClip
    {
        int32_t type = 0;
        int32_t lengthMs = 0;
        std::vector<uint32_t> eventsMs;
    };
    void GiveAnimations(CAnimActor* soldier, uint32_t modelId, const std::vector<SClip>& clips);

    // Makes this machine (user 1) the realm master of the listed users; every
    // block the realm sends is kept for SentBlocks.
    CRealmControl* BecomeRealmMaster(const std::vector<uint32_t>& users);
    // The realm master of user 1 alone, whose hero and companion these are.
    SUser& BecomeRealmUser(CHero* hero, CHero* companion);
    // Makes this machine user 1 (of a client game control made on first use)
    // playing with the hero as its own, and the hero the battle's local hero.
    CClientGameControl* PlayAsLocalUser(CHero* hero);
    // The blocks sent since the last call, in order.
    std::vector<SSentBlock> TakeSent();
    // The blocks sent and not yet taken; tests may clear them.
    std::vector<SSentBlock>& Sent() { return m_sent; }

    // The commands posted to the render core since the last call (owned by the caller's vector).
    static std::vector<std::unique_ptr<CCoreThreadInterchangeData>> TakeRenderCommands();
    static void DiscardRenderCommands();

    // A skill registered in the battle's skill map under the (lower-case) name;
    // activation "active", no area, no actions.
    C2Skill* AddSkill(const char16_t* name);
    // A skill as above with one cast target of the side and one action, which
    // the skill owns.
    C2Skill* AddSampleSkill(const char16_t* name, ECastTarget target, ETargetSide side, C2SkillAction* action);
    // A spell of the skill learned by the unit (its caster component made on use).
    C2Spell* Learn(CSoldier* soldier, C2Skill* skill);
    CMagicPool* Magics() const;

    // The interface step of the battle frame: the hover label, and the cursor
    // index that the battle core asks the main core for.
    void RunHoverInfo();
    int32_t RunCursor();
    // Gives the battle core an interface manager (made on first use, owned by
    // the battle core), and a label popup that stays the test's (null takes it back).
    C2UI* UseUI();
    // Gives the main core a new profile with an empty game state (owned by the core).
    CCharacterProfile* UseProfile();
    void UsePopup(C2UIPopup* popup);
    // Gives the battle core a tutorial manager (made on first use, owned by
    // the battle core), with nothing pending.
    CTutorialManager* UseTutorials();

    CMainCore* Core() const { return m_core; }
    CGLBattleCore* Battle() const { return m_battle; }
    CWorld* World() const;
    C2LevelPropertyContainer* LevelProperties() const { return m_level; }
    CEntityManager* Entities() const { return m_entities; }
    CClientGameControl* Control() const { return m_control; }

private:
    friend class CBattleForInput;
    static void TakeBlock(void* context, const uint8_t* block, uint32_t length, bool reliable, int32_t user);

    struct SType
    {
        C2String name;
        bool hero = false;
        CUnitProperties unit;
        CSoldierProperties soldier;
    };

    struct SKeptNet;
    void LayKeptNet();
    void KeepNet();
    struct SKeptCore;
    // TearDownWorld for a holder that keeps the main core: what an input can
    // own goes, and the core stays when it is as it was at rest.
    void TearDownAroundCore();
    void NoteCoreAtRest();

    int32_t m_width = 0;
    int32_t m_height = 0;
    float m_quad = 0.0f;
    // The constructor's net and the placement grid over it, kept from one
    // world to the next while no input changes them (see LayKeptNet).
    std::unique_ptr<SKeptNet> m_kept;
    // Set while the fixture keeps its main core between worlds (CBattleForInput's kKeepMainCore).
    std::unique_ptr<SKeptCore> m_keptCore;
    CMainCore* m_core = nullptr;
    CGLBattleCore* m_battle = nullptr;     // owned by the main core
    CEntityManager* m_entities = nullptr;  // owned by the main core
    CClientGameControl* m_control = nullptr; // owned by the main core, made on demand
    C2LevelPropertyContainer* m_level = nullptr; // owned by the main core
    std::deque<SType> m_types;
    std::vector<SSentBlock> m_sent;
};

// While one lives, what runs adds nothing to the fuzz input's coverage: the
// edge counters are put back as they stood when it was made. For what runs the
// same whatever the input (laying and tearing down its world); the state it
// leaves is untouched, and the sanitizers see all of it. Holds do not nest.
// Nothing in a build without coverage counters.
class CFixtureCoverageHold
{
public:
    CFixtureCoverageHold();
    ~CFixtureCoverageHold();
    CFixtureCoverageHold(const CFixtureCoverageHold&) = delete;
    CFixtureCoverageHold& operator=(const CFixtureCoverageHold&) = delete;

private:
    // One copy, kept between holds.
    static std::vector<uint8_t>& Saved();
};

// A fuzz input's battle. Building a battle (its component pools above all)
// costs far more than most inputs, so a fuzz target keeps one fixture for the
// whole process: this lays a fresh world in it when made and tears the world
// down when it goes, at the point where an input's own fixture would have
// died, so that every input starts from the same state whatever ran before.
// The clock stands still at one time for every input, for the same reason.
// When it goes it reports the battle's digest (tests/support/InputDigest.h).
// A fixture of another net size is replaced. One may live at a time.
//
// With kKeepMainCore the main core and the services it makes (audio, console,
// physics scene, window tables) stay from one input to the next; laying and
// tearing them down was most of an input's time and most of its coverage
// noise. Everything an input can own still goes with its world: the battle
// core, the registries, the profile, the scripting module, the game control,
// the component pools and id counters. The core is kept only while it stands
// exactly as it stood at rest after an empty world (its bytes and those of its
// audio manager, console and physics handler); an input that left anything in
// them gets a new main core, so nothing reaches the next input. A target that
// uses it must leave the core to this holder: it sets no core member beyond the
// registries and services that the world's teardown frees. A written settings
// store also counts as a core not at rest (the core read its options from it).
//
// In both forms the holder gives back after each input what an input may
// change beside the core: the settings store (its bytes, read again, and the
// options made anew from them) and the game speed.
class CBattleForInput
{
public:
    enum ECore
    {
        kNewMainCore,
        kKeepMainCore,
    };
    explicit CBattleForInput(int32_t width = 20, int32_t height = 20, float quad = 50.0f);
    explicit CBattleForInput(ECore core, int32_t width = 20, int32_t height = 20, float quad = 50.0f);
    // Run on each new kept core before its rest is noted: what a target gives
    // the core's services once (commands in its console) instead of per input.
    using CorePreparation = void (*)();
    CBattleForInput(ECore core, CorePreparation prepare, int32_t width = 20, int32_t height = 20, float quad = 50.0f);
    ~CBattleForInput();
    CBattleForInput(const CBattleForInput&) = delete;
    CBattleForInput& operator=(const CBattleForInput&) = delete;

    CBattleFixture& Battle() const { return *m_fixture; }

private:
    CBattleFixture* m_fixture;
    ECore m_core;
    platform::SteppedClock m_clock{5000000};
};
