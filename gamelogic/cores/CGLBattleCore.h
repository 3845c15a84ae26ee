#pragma once
// The game-logic core that runs a level (core mode 1). Created once with the
// menu core; each visit to a level loads it and the next core switch releases
// it. It owns the level's world, objects and battle services, the pending
// player action, the command log and the fixed arrays of the path searches.
#include "foundation/A2Array.h"
#include "foundation/A2List.h"
#include "foundation/A2Map.h"
#include "foundation/A2StaticArray.h"
#include "foundation/C2String.h"
#include "foundation/SIDHolder.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/battle/SSoldierGroupAudio.h"
#include "gamelogic/battle/SSoldierInstanceTemp.h"
#include "gamelogic/cores/CGLBaseCore.h"
#include "gamelogic/cores/SSeparationScratch.h"
#include "gamelogic/cores/SSleeperList.h"
#include "navigation/quadnet/SQuadNetPointIndex.h"
#include "navigation/regions/IObstacleIndexHolder.h"
#include "platform/D3DXMath.h"
#include "render/models/S2ModelInstance.h"
#include "world/actors/CAnimActor.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class C2Archive;
class C2ArrowManager;
class C2MapData;
class C2Spell;
class C2UIElement;
class C2UIPopup;
class CActiveSpellsManager;
class CCTID_MC_Aux_Model_Loaded;
class CCTID_MC_Soldier_Loaded;
class CCTID_MC_GLTerrainEffect_Loaded;
class CBadassManager;
class CConversationRunner;
class CCoreThreadInterchangeData;
class CFloatingTextManager;
class CGameObjectManager;
class CActor;
class CHero;
class CMovingUnitActor;
class CPlayer;
class CPlacementChecker;
class CSentenceManager;
class CEntityManager;
class CSoldier;
class CSimplifiedConversationManager;
class CThrowingManager;
class CTutorialManager;
class CUnitProperties;
class CUnitSoldierHeroProperties;
class CWorld;
struct SActionContext;
struct SDamage;
struct S2ModelInstance;
struct S2QuadNetPoint;

// The developer overlay switches of the battle core, 0-12.
enum EBATTLE_INFO_FLAG : int32_t
{
    BATTLE_INFO_FLAG_COUNT = 13,
};

// The pending player action chosen in the UI (target mode of a spell, stop,
// speed change). A point whose x is FLT_MAX counts as not set.
struct SBattleInfo
{
    int32_t Mode = 0; // 0 none
    int32_t Param1 = 0;
    int32_t Param2 = 0; // an int or a float's bits, by mode
    C2Spell* Spell = nullptr;
    D3DXVECTOR3 TargetPoint{3.4028235e38f, 0.0f, 0.0f};
    D3DXVECTOR3 Point1{3.4028235e38f, 0.0f, 0.0f};
    D3DXVECTOR3 Point2{3.4028235e38f, 0.0f, 0.0f};
    D3DXVECTOR3 Point3{3.4028235e38f, 0.0f, 0.0f};
    D3DXVECTOR3 Point4{3.4028235e38f, 0.0f, 0.0f};
    int32_t Extra = 0;
    SIDHolder Target;
    uint8_t Flag = 0;
};

class CGLBattleCore : public CGLBaseCore
{
public:
    // A coordinate of FLT_MAX marks a point that is not set.
    static constexpr float kUnset = 3.4028235e38f;

    // A named overlay circle drawn each frame.
    struct SDebugCircle
    {
        C2String Text;
        SIDHolder Anchor;
        D3DXVECTOR2 Position{0.0f, 0.0f};
        float Radius = 0.0f;
        uint32_t Colour = 0; // ARGB
    };
    // One fight-info overlay text.
    struct STextOut
    {
        D3DXVECTOR3 Position{0.0f, 0.0f, 0.0f};
        C2String Text;
        uint32_t Colour = 0; // ARGB; the alpha byte is replaced when drawn
        float Age = 0.0f;    // ms
    };
    // One node of the unit path search; equal nodes differ at most in UnitId.
    struct SNode
    {
        SQuadNetPointIndex Parent;
        SQuadNetPointIndex Point;
        float CostFromStart = -1.0f;
        float CostToTarget = -1.0f;
        float TotalCost = -1.0f;
        int32_t Depth = -1;
        uint32_t UnitId = 0;

        // A ranks below B (is expanded first) on a smaller total; on equal totals when A is
        // nearer the target or B's point comes first.
        static bool RanksBelow(const SNode& a, const SNode& b)
        {
            return a.TotalCost < b.TotalCost ||
                   (a.TotalCost == b.TotalCost && (a.CostToTarget < b.CostToTarget || b.Point < a.Point));
        }
        // The open list is kept from the highest rank down, so that its last node is expanded next.
        bool operator<(const SNode& other) const { return RanksBelow(other, *this); }
        bool operator==(const SNode& other) const
        {
            return Parent == other.Parent && Point == other.Point && CostFromStart == other.CostFromStart &&
                   CostToTarget == other.CostToTarget && TotalCost == other.TotalCost && Depth == other.Depth;
        }
    };
    // How a unit path search ended, and so what is done to the unit.
    enum EUnitPathOutcome : int32_t
    {
        UNIT_PATH_UNCHANGED = 0,    // no net, no free point near the start or the target, or no limits
        UNIT_PATH_DIRECT = 1,       // the target is linked to the start: the route is the target alone
        UNIT_PATH_REACHED = 2,      // a route to the target, or beside it when a unit stands there
        UNIT_PATH_HALTED = 3,       // not reached: the route to the best point, the destination kept
        UNIT_PATH_FLAG_UNIT = 4,    // as halted, and the unit gets the better path finding for a while
        UNIT_PATH_AI_STOP = 5,      // not reached: the unit's AI stops it; the path is kept
        UNIT_PATH_MOVE_DESTINATION = 6, // not reached: the destination moves to the best point
        UNIT_PATH_STOP = 7,         // the target is occupied next to the start: the unit stops
    };
    struct SUnitPathResult
    {
        EUnitPathOutcome Outcome = UNIT_PATH_UNCHANGED;
        A2Array<D3DXVECTOR2> Route; // the final point first, the next waypoint last
        bool MovesDestination = false;
        D3DXVECTOR2 Destination{3.4028235e38f, 3.4028235e38f};
        // The unit reached its target and its better path finding was only lent for a while.
        bool EndsProFlag = false;
    };
    // One box of the lair's path-finding graph.
    struct SLairPathFindingAABB
    {
        D3DXVECTOR2 Min{0.0f, 0.0f};
        D3DXVECTOR2 Max{0.0f, 0.0f};
        A2Array<int32_t> Points; // waypoints in the box, in increasing index order
    };
    // One waypoint of the lair's path-finding graph.
    struct SLairPathfindingPoint
    {
        D3DXVECTOR2 Position{0.0f, 0.0f};
        A2Array<int32_t> Boxes;
        A2Map<int32_t, float> Neighbours; // linked waypoint to the straight distance
    };
    // One entry of the lair route search.
    struct SLairNode
    {
        int32_t FirstPoint = -1;
        int32_t Point = -1;
        float Cost = 0.0f;

        // The open list runs from the dearest to the cheapest; equal costs by descending point.
        bool operator<(const SLairNode& other) const
        {
            return Cost > other.Cost || (Cost == other.Cost && Point > other.Point);
        }
        bool operator==(const SLairNode& other) const
        {
            return Cost == other.Cost && Point == other.Point && FirstPoint == other.FirstPoint;
        }
    };

    static constexpr int32_t kOpenNodeCount = 1000;
    static constexpr int32_t kNodeCount = 10000;
    static constexpr int32_t kLairNodeCount = 100;
    // The graph's build is quadratic in its boxes and waypoints.
    static constexpr int32_t kMaxLairEntries = 1000;
    static constexpr int32_t kKeyCount = 10;

    CGLBattleCore();
    ~CGLBattleCore() override;

    void RunFrame(CGameToGraphicsInterchangeData* frame) override;
    void Initialize() override;
    void ReleaseFrameData() override { m_FrameData = nullptr; }
    void OnEscape(int32_t value) override;
    void Load() override;
    void OnQuadNetChanged() override;
    void OnLevelPropertiesLoaded() override;
    void Unload() override;
    void RegisterIconSources(int32_t value) override;
    void CreateWindows() override;
    virtual bool Serialize(C2Archive& archive);
    virtual void OnSoldierLoaded(CCoreThreadInterchangeData* command);

    // Replaces the kept map description by a copy of the given one; null deletes it.
    void SetMapDescription(const C2MapData* map);
    const C2MapData* GetMapDescription() const { return m_MapData; }
    // The lair's trap grid empties the list of traps built in advance once it built them.
    C2MapData* GetMapDescription() { return m_MapData; }
    void AddDebugCircle(const C2String& text, float radius, uint32_t colour, const SIDHolder& anchor,
                        const D3DXVECTOR2& position);
    // The graphics thread finished loading the level.
    void OnFinishedLoad();
    // Command 120: rendering resumed after the loading screen.
    void OnRenderResumed();
    void OnForegroundVideoPlayed(bool keepVideoFlag);
    // A script that starts a video with a speech track of its own hands the track's handle
    // here, so the track stops with the video (0 = none).
    void SetForegroundVideoSound(uint32_t handle) { m_VideoSound = handle; }
    uint32_t GetForegroundVideoSound() const { return m_VideoSound; }
    // The level build that Load runs.
    void LoadLevel();
    // Requests each unit type's model once per level, and the effects of the types and of the list.
    void PreloadUnitAssets(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames);
    // The effect's id (the hash of the name as given); its load is posted the first time only.
    int32_t RequestEffect(const C2String& effectFile);
    void ApplyCameraConstants();
    void SelectHalcyrCamera();
    C2String GetMapImagePath() const;
    void ClearLevel();
    // The lair's path-finding graph from the map description's boxes and waypoints.
    void BuildLairPathfinding(const C2MapData& map);
    // The point to walk to now on the way through the lair; false leaves next untouched.
    bool FindLairRoute(const D3DXVECTOR2& from, const D3DXVECTOR2& to, D3DXVECTOR2& next, bool exhaustive);
    const A2Array<SLairPathfindingPoint>& GetLairPoints() const { return m_LairPoints; }
    const A2Array<SLairPathFindingAABB>& GetLairBoxes() const { return m_LairBoxes; }
    // Command 125: the pad stick's axes, and the stick flag while either is not 0.
    void SetPadStick(int16_t x, int16_t y);
    const D3DXVECTOR2& GetPadStick() const { return m_PadStick; }
    const uint8_t* GetKeys() const { return m_Keys; }
    // The hero's action use: the current press already gave an order.
    uint8_t IsClickConsumed() const { return m_ClickConsumed; }
    // The direct-movement keys (1 to 4) that the cameras set every frame.
    void SetKey(int32_t index, bool down)
    {
        if (index >= 0 && index < kKeyCount)
            m_Keys[index] = down ? 1 : 0;
    }
    // Commands 107 and 126, for the level's world objects.
    void OnAuxModelLoaded(const CCTID_MC_Aux_Model_Loaded& command);
    void OnTerrainEffectLoaded(const CCTID_MC_GLTerrainEffect_Loaded& command);
    // Whether the level may be left now.
    bool CanLeave();

    // Pause and speed act only in a single-user server game; unpausing always does.
    void SetPaused(bool pause);
    void SetGameSpeed(float delta);
    void SetGameSpeedValue(float value);
    void SetCinematicMode(bool enter, bool stopUnits, bool hideCursor);
    void SetAIRunning(bool active);
    void ToggleAIRunning();
    // Game message 578: the network game starts the level.
    void StartLevel();
    void ActivateUnits();
    // Developer switch of the second player slot.
    void CycleHumanPlayer();
    CPlayer* GetLocalPlayer() const;
    CPlayer* GetHumanPlayer() const;
    // The world objects of the running level; null while none is built.
    CGameObjectManager* GetGameObjectManager() const { return m_GameObjects; }
    // The banter and conversation managers; null until their owners create them.
    CSimplifiedConversationManager* GetBanterManager() const { return m_Banters; }
    CConversationRunner* GetConversationRunner() const { return m_Conversations; }
    CHero* GetLocalHero() const;
    void SetLocalHeroId(int32_t id);
    // The name of the level being played, as its description stores it.
    const C2String& GetCurrentMapName() const { return m_CurrentMapName; }
    CTutorialManager* GetTutorialManager() const { return m_Tutorial; }
    // The heroic deeds of the playing character; made with the core.
    CBadassManager* GetBadassManager() const { return m_DeedTracker; }
    void ResetSoundGroupIds();
    // The unit sound groups: soldiers of one sound type standing near each
    // other share a few idle loops, and the local heroes play their footsteps.
    // The group of the soldier, joined or founded on the way; null for an id
    // that is in no group and names no soldier. The pointer lives until the
    // groups change.
    SSoldierGroupAudio* FindOrCreateSoundGroup(uint32_t soldierId);
    void AddIdleLoop(CSoldier* soldier);
    // Every frame with the frame time (ms); forced, the groups are refreshed
    // at once, as after dead soldiers were removed.
    void UpdateUnitSounds(float step, bool forced);
    // Part of clearing a level: the groups go (their sounds are not stopped)
    // with the audio manager's soldier sound sets.
    void ClearSoundGroups();
    // Whether the soldier is a member of a sound group (the soldiers whose idle and walk loops play).
    bool IsInSoundGroup(uint32_t soldierId) const
    {
        for (const SSoldierGroupAudio& group : m_GroupAudio)
            if (group.Members.Contains(soldierId))
                return true;
        return false;
    }
    A2Array<SSoldierGroupAudio>& GetGroupAudio() { return m_GroupAudio; }
    int32_t GetCinematicCount() const { return m_CinematicCount; }
    uint8_t GetCinematicFlag() const { return m_CinematicFlag; }
    uint8_t IsLevelStarted() const { return m_LevelStarted; }
    int32_t GetHumanPlayerId() const { return m_HumanPlayerId; }
    // The label popup made with the windows; null before the first interface.
    C2UIPopup* GetPopup() const { return m_Popup; }
    // The item highlight key: dropped items show their labels while it is held.
    void SetItemHighlight(bool on) { m_ItemHighlight = on ? 1 : 0; }
    bool IsItemHighlightOn() const { return m_ItemHighlight != 0; }
    // The interface follows windows being shown and hidden (UI messages 1 and 4).
    void OnWindowShown(uint32_t windowId, bool flag);
    void OnWindowHidden(uint32_t windowId, bool flag);
    // Flag 0 on also switches flags 1 and 4 on.
    void SetBattleInfoFlag(EBATTLE_INFO_FLAG flag, bool on);
    // A fight-info text, while FIGHT_INFO_ON is set: one of the same colour at the spot
    // within 100 ms takes it after a space; another colour there puts it 5 lower.
    void AddFloatingTextAt(const D3DXVECTOR3& position, const C2String& text, uint32_t colour);
    const A2Array<STextOut>& GetDebugTexts() const { return m_DebugTexts; }
    const A2Array<SDebugCircle>& GetDebugCircles() const { return m_DebugCircles; }
    // The white edges of a box turned to the facing (against (0, -1, 0)) and moved to the position.
    void DrawBox(const D3DXVECTOR3& position, const D3DXVECTOR3& centreOffset, const D3DXVECTOR3& halfExtents,
                 const D3DXVECTOR3& facing, CGameToGraphicsInterchangeData* record);
    // The circle whose name has the same name hash; nothing when there is none.
    void RemoveDebugCircle(const C2String& name);
    void SetDebugCircleRadius(const C2String& name, float radius);
    // The developer overlays of the battle frame; each draws into the frame being built.
    void DrawFightInfo(CGameToGraphicsInterchangeData* record, float step);
    void DrawMagicInfo(float step);
    void DrawPathOverlay(CGameToGraphicsInterchangeData* record);
    void DrawObstacleOverlay(CGameToGraphicsInterchangeData* record);
    void DrawObstacleNumbers(CGameToGraphicsInterchangeData* record);
    void DrawSoldierLabels(CGameToGraphicsInterchangeData* record);
    bool IsBattleInfoFlagSet(EBATTLE_INFO_FLAG flag);

    // The game thread's last frame time times the game's time scale, read
    // under the frame-time lock and then the time-scale lock (milliseconds).
    static float GetGameTimeStep();
    // The frame's step: the game time step capped at 200 ms per unit of game
    // speed; a step above 0.001 ms becomes the capture step while a video is captured.
    static float ComputeTimeStep(float gameTimeStep, float gameSpeed);
    // Sets the level running once it is loaded, its properties have arrived,
    // it has started and the host is ready.
    bool IsLevelReady();
    // The soldier dies in the next frame.
    void AddListedSoldierId(int32_t id) { m_PendingKillIds.Add(id); }
    // Step 28 of the frame: one entry per shown unit, soldiers by player first.
    void CollectUnitEntries(CEntityManager* entities, A2Array<SSoldierInstanceTemp>& entries);
    // Step 29 for one entry: the unit's model record with its matrix, outline and overlay.
    void FillModelRecord(const SSoldierInstanceTemp& entry, S2ModelInstance& out);
    // The record of one entry as both cores build it. The battle clears the
    // outline of living soldiers under info flag 2; the menu scene shows no
    // death or freeze overlays.
    static void FillUnitModelRecord(const SSoldierInstanceTemp& entry, S2ModelInstance& out, bool livingOutlineOff,
                                    bool overlays);
    // A full-screen GUI quad of the colour: the black of loading and the fades.
    static void AddFullScreenQuad(CGameToGraphicsInterchangeData* record, uint32_t colour);

    CGameToGraphicsInterchangeData* GetFrameData() const { return m_FrameData; }
    float GetGameTime() const { return m_GameTime; }
    int32_t GetGameTimeMs() const { return m_GameTimeMs; }
    CWorld* GetWorld() const { return m_World; }
    // The elapsed whole milliseconds as an old save stored them; the fraction starts afresh.
    void SetGameTimeMs(int32_t ms)
    {
        m_GameTimeMs = ms;
        m_GameTimeFraction = 0.0f;
    }
    const A2Array<int32_t>& GetPendingKillIds() const { return m_PendingKillIds; }
    float GetFadeTime() const { return m_FadeTime; }
    const SBattleInfo& GetPendingAction() const { return m_Action; }
    // The object whose label the hover popup shows, empty for none.
    const SIDHolder& GetHoveredObject() const { return m_HoveredObject; }
    float GetGameSpeed() const { return m_GameSpeed; }
    int32_t GetPauseCount() const { return m_PauseCount; }
    // The pause switch: on from the core's making and again at each level load;
    // the gamepad HUD's controls overlay pauses the battle only while it is on.
    bool IsPauseSwitchOn() const { return m_bPauseSwitch; }
    // Whether the player's pause and game-speed commands act; the game menu
    // clears it while it is open.
    void SetGameInputAllowed(bool allowed) { m_GameInputAllowed = allowed; }
    bool IsGameInputAllowed() const { return m_GameInputAllowed; }
    uint8_t IsLevelLoaded() const { return m_LevelLoaded; }
    uint8_t IsLoadingScreenUp() const { return m_LoadingScreenUp; }
    uint8_t IsAIRunning() const { return m_AIRunning; }
    const SBattleCommandLog& GetCommandLog() const { return m_CommandLog; }
    int32_t GetLocalPlayerId() const { return m_LocalPlayerId; }
    int32_t GetLocalHeroId() const { return m_LocalHeroId; }
    const A2Array<uint32_t>& GetPlayerColours() const { return m_PlayerColours; }
    const C2String& GetMapCfgPath() const { return m_MapCfgPath; }
    CActiveSpellsManager* GetActiveSpellsManager() const { return m_ActiveSpells; }
    CFloatingTextManager* GetFloatingTexts() const { return m_FloatingTexts; }
    CSentenceManager* GetSentences() const { return m_Sentences; }
    C2ArrowManager* GetArrows() const { return m_Arrows; }
    CPlacementChecker* GetPlacementChecker() const { return m_PlacementChecker; }
    // Hands the checker to the caller (the level's obstacle index stops asking
    // it); the core has none until the net changes or one is adopted.
    CPlacementChecker* TakePlacementChecker();
    // A checker kept from an earlier battle: the next net change keeps it when
    // it is the fresh grid of the new net, and builds a new one otherwise.
    void AdoptPlacementChecker(CPlacementChecker* checker);
    CThrowingManager* GetThrowing() const { return m_Throwing; }
    // The first obstacle edge the segment crosses (both lengthened by one unit at
    // each end); with both exit outputs, also where it leaves that obstacle.
    bool GetNearestObstacle(const D3DXVECTOR2& from, const D3DXVECTOR2& to, D3DXVECTOR2& hitPoint,
                            SPlacementCheckerObstacleIndex& hit, uint8_t mask, uint32_t exemptPlayer = 0,
                            int32_t onlyObstacle = -1, float minimum = -1.0f, bool includeSwitchable = true,
                            D3DXVECTOR2* exitPoint = nullptr, SPlacementCheckerObstacleIndex* exitIndex = nullptr,
                            bool* severalCrossings = nullptr);
    bool IsSegmentBlocked(const D3DXVECTOR2& from, const D3DXVECTOR2& to, uint8_t mask);
    // Adds the actors whose circle the segment passes; true when the list is not empty.
    bool GetUnitsOnSegment(const D3DXVECTOR2& from, const D3DXVECTOR2& to, A2Array<CActor*>& list);
    // The target, or a point 5 units outside the obstacle that holds it; unset without a net or quad.
    D3DXVECTOR2 GetReachablePoint(CMovingUnitActor* unit, const D3DXVECTOR2& target, const D3DXVECTOR2& start);
    bool GetApproachPoint(CMovingUnitActor* unit, const D3DXVECTOR2& target, D3DXVECTOR2& out);
    // Whether the unit can walk to the point over the navigation net (a path
    // from its quad exists); false without a net or a path.
    bool CanFlankTarget(CMovingUnitActor* unit, const D3DXVECTOR2& point);
    void NotifyOccupancyChanged(CMovingUnitActor* unit);
    // Puts a shoved unit back across the obstacle edge it was pushed through.
    bool PushOutOfObstacle(CMovingUnitActor* unit);
    // Moves a unit that slipped into an obstacle out of it: distance d from the nearest edge
    // within the squared reach; a move longer than the re-check distance goes back.
    bool PutOutOfObstacle(CMovingUnitActor* unit, float distance, float reachSq, float recheckSq);
    // Whether the unit may step onto the quad: not blocked for its obstacle type (when asked), not
    // in one of its blocked circles, not toward the point it flees from (when asked), and no unit
    // near the quad keeps it off; that unit is written to blocker.
    bool CanStepOnQuad(CMovingUnitActor* unit, const S2QuadNetPoint* quad, bool checkBlocking, bool useMultiplier,
                       bool checkFleeSide, CActor** blocker = nullptr);
    bool CanMoveBetweenQuads(CMovingUnitActor* unit, const SQuadNetPointIndex& quad, bool checkBlocking,
                             bool useMultiplier, bool checkFleeSide, CActor** blocker = nullptr);
    // The quad at the point, with every check.
    bool CanStepOnPoint(CMovingUnitActor* unit, const D3DXVECTOR2& point);
    // Plans the unit's route over the navigation net and hands it to the unit.
    void FindUnitPath(CMovingUnitActor* unit);
    // The grid search of FindUnitPath toward the last point of the unit's path (its
    // destination when the path is empty); it changes nothing but the search lists.
    SUnitPathResult SearchUnitPath(CMovingUnitActor* unit);
    // The point itself when the unit may stand there, else the first free quad of a flood
    // around it; (255, -1) when there is none.
    SQuadNetPointIndex FindNearestFreePoint(CMovingUnitActor* unit, const SQuadNetPointIndex& point);
    int32_t GetPathSearchCount() const { return m_PathSearchCount; }
    void SetPathSearchCount(int32_t count) { m_PathSearchCount = count; }
    // Whether an edge of an obstacle polygon of the list crosses the segment between the two points.
    bool CollectObstaclesNear(const D3DXVECTOR2& from, const D3DXVECTOR2& to, int32_t obstacleList);
    // Asks the graphics thread to load the model of the unit type of that name.
    void PreloadSkillModels(const C2String& name);
    // Asks for a unit type's effects and model once per level; a model that has
    // arrived is handed to the type's units at once.
    void LoadSoldierModels(CUnitSoldierHeroProperties* set);
    // The unit type of the name (any case), through LoadSoldierModels; nothing for an unknown one.
    void PreloadUnitModelsByName(const C2String& name);
    // A model has arrived: its animation map is kept and every unit showing it gets it. Without
    // a command every unit gets its known map again.
    void OnSoldierModelLoaded(CCTID_MC_Soldier_Loaded* command);
    // The pending action is dropped and the press that chose it is consumed.
    void ResetPendingAction();
    // Mouse and key actions of the controlled unit.
    // A second request to cast while a spell is pending cancels the pending one.
    void SetPendingAction(const SBattleInfo& action);
    void OrderAttackOn(CSoldier* target);
    // While a spell is pending: aims it at what is under the cursor; the cursor index to show.
    int32_t UpdateCastTarget();
    // Gives the command to the unit it names (through the unit's player) and keeps a copy in the
    // command log, taken or not; false for unit 0, an unknown unit or one without a player.
    bool IssueCommand(const SBattleCommand& command);
    // The command log keeps the newest commands only: a held button adds one every frame.
    static constexpr int32_t kCommandLogLimit = 10000;
    const A2Map<uint32_t, CAnimActor::AnimationSet*>& GetModelAnimations() const { return m_ModelAnimations; }
    // Deletes a set already registered under the id, then keeps the new one (owned).
    void SetModelAnimations(uint32_t modelId, CAnimActor::AnimationSet* animations);
    CAnimActor::AnimationSet* FindModelAnimations(uint32_t modelId);
    // The nearest living soldier within the radius (ground plane); every soldier that passes is
    // appended to found. Relation 1 skips enemies of the reference, 2 its friends.
    CSoldier* FindNearestSoldier(const D3DXVECTOR2& point, float radius, CSoldier* reference, int32_t relation,
                                 A2Array<CSoldier*>& found, bool addUnitRadius, const D3DXVECTOR2* direction,
                                 float minAngle, float maxAngle);
    // Appends every living soldier of the player (0: of every player) within the
    // radius of the point, measured on the ground when flat.
    void GetSoldiersInRadius(const D3DXVECTOR3& point, float radius, int32_t playerId, A2Array<CSoldier*>& found,
                             bool flat);
    // Throws the living soldiers within the radius away from the point, harder the nearer they stand.
    void PushSoldiersFromPoint(const D3DXVECTOR3& point, float radius, float strength);
    // Without a list the attacker rolls its defence against the target.
    bool ApplyDamage(CSoldier* target, CSoldier* attacker, const A2Array<SDamage>* damage, SActionContext* extra,
                     int32_t throwChance);
    // The nearest hittable unit on the segment from start to start + delta takes the damage
    // (the shooter, hidden and dead soldiers and, with an attacker, its friends are passed).
    void ApplyLineDamage(const D3DXVECTOR2& start, const D3DXVECTOR2& delta, CSoldier* shooter, CSoldier* attacker,
                         const A2Array<SDamage>& damage);
    // The developer's physics test: the soldiers around the ground point under the cursor are thrown.
    void ExplodeAtCursor();
    // A splinter from start to start + offset: the nearest hittable unit on it
    // other than the excluded soldier (the attacker's friends passed) takes
    // the damage; nothing when nothing is hit.
    void ResolveSplinter(const D3DXVECTOR2& start, const D3DXVECTOR2& offset, CSoldier* excluded,
                         const A2Array<SDamage>& damage, CSoldier* attacker);
    // What an instant ranged shot from the origin along the direction hits;
    // a slope of FLT_MAX: none.
    void ResolveShot(const D3DXVECTOR3& origin, const D3DXVECTOR2& direction, CSoldier* shooter, CActor* target,
                     const A2Array<SDamage>* damage, SActionContext* extra, int32_t passChance, float slope,
                     int32_t extraChance);
    // Contact of two overlapping soldiers; true when they touched.
    bool ResolveUnitCollision(CSoldier* a, CSoldier* b, float dt);
    void PushUnitsApart(CSoldier* a, CSoldier* b, float dt);
    // The part of the separation that a takes, 0 to 1.
    float GetPushShare(CSoldier* a, CSoldier* b);
    const A2Array<int32_t>& GetRequestedModelIds() const { return m_RequestedModelIds; }
    // Soldiers that never sleep, whatever the distance to the heroes.
    bool IsAlwaysActive(uint32_t soldierId) const { return m_AlwaysActiveIds.Find(soldierId) >= 0; }
    void SetAlwaysActive(uint32_t soldierId, bool on)
    {
        const int32_t index = m_AlwaysActiveIds.Find(soldierId);
        if (on && index < 0)
            m_AlwaysActiveIds.Add(soldierId);
        else if (!on && index >= 0)
            m_AlwaysActiveIds.RemoveAt(index);
    }
    // Recently sighted (or appeared) soldiers and the milliseconds before they are forgotten.
    void SetSightTime(uint32_t soldierId, float ms) { m_SightTimes.Set(soldierId, ms); }
    const A2Map<uint32_t, float>& GetSightTimes() const { return m_SightTimes; }
    // The next frame refreshes the seen soldiers (a unit just turned hostile).
    void RefreshSightNow() { m_SightTimer = 0.0f; }
    // The soldiers seen by the users' heroes (or appeared) in the last second.
    A2Array<uint32_t> GetIdMapKeys() const;
    // The frame's passes over every unit: sight every 500 ms, the removal of
    // finished bodies and critters, and the push-apart of overlapping units.
    void UpdateSight(float step);
    void RemoveFinishedCorpses();
    void SeparateUnits(float dt);
    // The frame's step of every player's soldiers, player by player in list
    // order: the kills waiting, then each soldier's frame (a listed sleeper's
    // is its timer, counted down in the list).
    void UpdateSoldiers(CEntityManager& entities, float step);
    const SSleeperList& GetSleepers() const { return m_Sleepers; }
    // A soldier killed by the waiting kills dies of this kind.
    static constexpr int32_t kPendingKillDeathKind = 9;

protected:
    // The frame's steps that belong to the battle's other services; each runs
    // the least of its service until that service is built.
    void KeepMusicPlaying();
    void PlaceInitialCamera();
    void PlaceCameraAt(const D3DXVECTOR2& target, const D3DXVECTOR2& direction);
    void PutUnitsOutOfObstacles();
    void UpdateAmbientSounds(float dt);
    // The level's ambient sound sources and its music.
    void LoadAmbientSoundSets();
    void StartAmbientSounds();
    void PlayLevelMusic();
    // Fades the level music out while the hero stands in a music source's reach; null: no hero.
    void UpdateMusicZones(const D3DXVECTOR3* heroPosition);
    void HandleMouseActions(CGameToGraphicsInterchangeData* record);
    void ExecutePendingAction();
    // The key of a text's spot: x × 10000 + y, each truncated toward zero.
    static int64_t TextStackKey(const D3DXVECTOR3& position);
    void UpdateHoverInfo();
    void UpdateCursor();

    // The type's filtered animation map, cut from the full map of its model the first time.
    CAnimActor::AnimationSet* FilteredAnimations(const CUnitProperties& unit, int32_t loadId);
    void ApplyModelToUnits(CEntityManager& entities, const int32_t* model, CAnimActor::AnimationSet* map);
    void RunLevelFrame(CGameToGraphicsInterchangeData* record);
    void ApplyGameSpeed();
    void ClearKeys();
    void SwitchOffHeroSpells(CEntityManager& entities);
    // Steers the controlled soldier by the movement keys or the pad stick.
    void DirectControl(CSoldier& soldier);
    void UpdateUnits(float step, float dt);
    // The units' records, then the world objects' frame update adding theirs (step in ms).
    void SubmitUnits(CGameToGraphicsInterchangeData* record, float step);
    void DrawDebugCircles();
    void UpdateLowHealth(CGameToGraphicsInterchangeData* record);
    // Deletes the label popup while the interface it belongs to stands.
    void DeletePopup();

    CGameToGraphicsInterchangeData* m_FrameData = nullptr; // only inside RunFrame
    uint8_t m_StartState = 0;
    uint32_t m_LeaveDeadline = 0; // timeGetTime value
    int32_t m_LocalPlayerId = 0;
    int32_t m_HumanPlayerId = 0;
    int32_t m_LocalHeroId = 0;
    SBattleInfo m_Action;
    C2MapData* m_MapData = nullptr; // owned copy
    uint8_t m_LoadingScreenUp = 1;
    uint8_t m_LoadingScreenHideSent = 0;
    C2String m_LevelFolder;
    A2Map<EBATTLE_INFO_FLAG, bool> m_InfoFlags;
    A2Map<uint32_t, CAnimActor::AnimationSet*> m_ModelAnimations; // owned sets by model id
    A2Array<int32_t> m_RequestedModelIds;  // kept sorted
    A2Array<int32_t> m_RequestedEffectIds; // kept sorted
    C2ArrowManager* m_Arrows = nullptr;    // owned
    SBattleCommandLog m_CommandLog;
    C2String m_CurrentMapName;
    float m_GameSpeed = 1.0f;
    bool m_GameInputAllowed = true;
    int32_t m_PauseCount = 0;
    bool m_bPauseSwitch = true;
    A2Array<uint32_t> m_PlayerColours;
    C2String m_MapCfgPath;
    float m_GameTime = 0.0f; // ms
    CWorld* m_World = nullptr; // owned
    A2Array<STextOut> m_DebugTexts;
    // x * 10000 + y to the index of the last text there; hashed, since every added text looks its spot up.
    std::unordered_map<int64_t, int32_t> m_TextStack;
    std::vector<int32_t> m_TextShift; // scratch of the expiry pass: texts gone before each index
    A2Array<SDebugCircle> m_DebugCircles;
    CFloatingTextManager* m_FloatingTexts = nullptr;     // owned
    CThrowingManager* m_Throwing = nullptr;              // owned
    CActiveSpellsManager* m_ActiveSpells = nullptr;      // owned
    CBadassManager* m_DeedTracker = nullptr;             // owned
    CSimplifiedConversationManager* m_Banters = nullptr; // owned
    CSentenceManager* m_Sentences = nullptr;             // owned
    CTutorialManager* m_Tutorial = nullptr;              // owned
    CConversationRunner* m_Conversations = nullptr;      // owned
    C2UIPopup* m_Popup = nullptr;                        // owned
    C2UI* m_PopupUI = nullptr;                           // the interface the popup belongs to
    uint8_t m_CameraPlaced = 0;
    A2Array<int32_t> m_PendingKillIds;
    SIDHolder m_HoveredObject;
    A2Map<SIDHolder, C2UIElement*> m_SoldierInfos; // unit label panels (ui/game)
    int32_t m_GameTimeMs = 0;
    float m_GameTimeFraction = 0.0f; // ms
    uint8_t m_LevelLoaded = 0;
    uint8_t m_LevelPropertiesLoaded = 0;
    uint8_t m_LevelReady = 0;
    uint8_t m_LevelStarted = 0;
    int32_t m_CinematicCount = 0;
    uint8_t m_CinematicFlag = 0;
    A2Map<uint32_t, float> m_SightTimes; // soldier id to ms left
    SSeparationScratch m_SeparationScratch; // the separation pass's lists, reused by every pass
    SSleeperList m_Sleepers;                // the soldiers' walk and the sleepers' timers, kept between frames
    float m_SightTimer = 0.0f;
    A2Array<uint32_t> m_AlwaysActiveIds;
    A2Map<int32_t, float> m_AmbientTimers; // ambient source index to seconds
    uint8_t m_MusicState = 0;
    A2Array<SSoldierGroupAudio> m_GroupAudio;
    float m_FootstepTimer = 0.0f; // ms
    int32_t m_NextSoundGroupId = 1;
    uint8_t m_ClickConsumed = 0;
    uint8_t m_ItemHighlight = 0;
    uint32_t m_PressTime = 0; // timeGetTime value; 0 no press in progress
    uint8_t m_PressOnUI = 0;
    CGameObjectManager* m_GameObjects = nullptr; // owned
    uint8_t m_Keys[kKeyCount] = {};
    uint8_t m_PrevKeys[kKeyCount] = {};
    D3DXVECTOR2 m_PadStick{0.0f, 0.0f};
    CPlacementChecker* m_PlacementChecker = nullptr; // owned
    A2Array<SLairPathfindingPoint> m_LairPoints;
    A2Array<SLairPathFindingAABB> m_LairBoxes;
    A2StaticArray<SLairNode, kLairNodeCount> m_LairNodes;
    A2StaticArray<int32_t, kLairNodeCount> m_LairPath;
    int32_t m_PathSearchCount = 0;
    uint8_t m_AIRunning = 1;
    float m_FadeTime = 0.0f;  // ms, real time
    uint32_t m_LowHealthSound = 0; // sound handle
    uint32_t m_VideoSound = 0;     // sound handle
    A2Array<SSoldierInstanceTemp> m_UnitEntries; // the frame's unit list, kept for its room
    A2Array<S2ModelInstance> m_ModelInstances;   // the frame's model records, kept for its room
};
