#pragma once
// The fighting unit of a battle: every enemy, guard, summoned creature and
// ally, and through CHero and CCompanion the player's hero and companion. Its
// state: health and shields, the 29 timed flags, death, the current command,
// the AI controller, the last damage taken.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "physics/C2PhysicsHolder.h"
#include "units/actors/CMovingUnitActor.h"

#include <cstdint>

class C2PhysicsObjectBase;
class C2RandomGenerator;
class C2Skill;
class C2Spell;
class CGLBattleCore;
class CPlayer;
class CRealmControl;
class CSoldierAIBase;
class CSoldierProperties;
struct S2BoneMatrixSet;
struct SActionContext;
struct SDamage;

class CSoldier : public CMovingUnitActor, public C2PhysicsHolder
{
public:
    // One ESOLDIERFLAG: its on state and the time left (-1: no expiry).
    struct SFlag
    {
        float time = 0.0f;
        bool on = false;
    };
    // A text shown over the soldier until its time runs out.
    struct STimedLabel
    {
        C2String text;
        float milliseconds = 0.0f;
    };
    static constexpr int32_t kFlagCount = SOLDIERFLAG_COUNT;
    static constexpr int32_t kDeathTimerCount = 7;
    // Indexes of the death timers.
    static constexpr int32_t kDeathTimerFreeze = 0;
    static constexpr int32_t kDeathTimerLightning = 1;
    static constexpr int32_t kDeathTimerBurning = 2;
    static constexpr int32_t kDeathTimerPoison = 3;
    static constexpr int32_t kDeathTimerArcane = 4;
    static constexpr int32_t kDeathTimerSplatter = 5;
    static constexpr int32_t kDeathTimerCorpse = 6;

    CSoldier();
    explicit CSoldier(CSoldierProperties* soldierProperties);
    // Copies every field; the owned AI controller, pose cache and label are not
    // shared with the copy (it starts without them).
    CSoldier(const CSoldier& other);
    ~CSoldier() override;

    // Replaced operations of the bases, in their slot order.
    void Serialize(C2Archive& archive) override;
    int32_t GetSpellPower() override;
    CPlayer* GetPlayer() override { return player; }
    float GetModifierValue(int32_t modifierKind, EProperty property, CIDHolder* other) override;
    void GetModifierSums(EProperty property, CIDHolder* other, float sums[3]) override;
    void Init() override;
    bool IsAttackable() override;
    void GetDisplayName(C2String& out) override;
    // The name scripts give the unit in place of its own; empty for none.
    const C2String& GetDisplayNameOverride() const { return displayNameOverride; }
    void SetDisplayNameOverride(const C2String& name) { displayNameOverride = name; }
    bool UsesRandomIdleVariants() override;
    void PlayAnimation(E2AnimationType type, uint8_t pendingMark, int32_t variant, bool refuseIfHeld) override;
    bool PlayActionAnimation(E2AnimationType type, uint8_t pendingMark, bool holdAtEnd, float delay, bool refuseIfHeld,
                             int32_t variant) override;
    void PlayAnimationEffect(int32_t index) override;
    bool GetBoneWorldMatrix(int32_t bone, D3DXMATRIX& out) override;
    void ResetState() override;
    // Final, so that a call through a soldier is direct: most soldiers of a
    // level sleep, and a sleeper's frame is SleepsThroughFrame alone, without
    // a virtual call. The rest of the frame is UpdateFrame, which classes
    // below extend.
    void Update(float dt) final
    {
        if (!SleepsThroughFrame(dt))
            UpdateFrame(dt);
    }
    virtual void UpdateFrame(float dt);
    void PlaceAt(const D3DXVECTOR3& position, const D3DXVECTOR3& direction) override;
    void InitEffects() override;
    C2String GetNameKey() override;
    bool CanMove() override;
    bool CanTurn() override;
    void OnBeforeSetPosition(const D3DXVECTOR3& newPosition) override;
    int32_t GetObstacleType() override;
    bool IsHero() final;
    CSoldier* AsSoldier() final { return this; }
    bool CanPlayTurnAnimation(const D3DXVECTOR2& direction) override;
    bool UsesProPathfinder() override;
    bool MovesStraight() override;
    float GetTurnSpeedFactor() override;
    void SetSoldierFlag(ESOLDIERFLAG flag, bool on, float duration, bool local) override;
    bool HasSoldierFlag(ESOLDIERFLAG flag) final { return flag >= 0 && flag < kFlagCount && flags[flag].on; }
    float GetTurnSpeed() override;
    // The component owner's reaction after loading and to changed modifiers.
    void AfterLoad() override;

    // Operations the soldier adds, in slot order.
    virtual void ReloadModelAndSkills();
    virtual bool IsEnemy(CSoldier* other);
    virtual void Resurrect();
    virtual void OnDeath(CSoldier* killer);
    virtual int32_t GetMaxHealth(bool raw);
    virtual void GetDamageRange(int32_t& minimum, int32_t& maximum, CIDHolder* target, int32_t mode);
    virtual float GetAttackRate();
    virtual bool IsRanged();
    virtual int32_t GetResistance(EDamageType type);
    virtual int32_t GetResistanceAgainst(EDamageType type, int32_t attack);
    virtual int32_t GetAttack();
    virtual int32_t GetDefense();
    virtual int32_t GetHealthTenths();
    virtual void ResetHealthToMax();
    // The hero rolls its dodge; a soldier never dodges.
    virtual bool TryDodge(CSoldier* /*attacker*/, int32_t /*attack*/) { return false; }
    // The hero answers 1 or 2 from its skill tree.
    virtual int32_t GetSkillWeaponSet(int32_t /*skillId*/) { return 0; }
    virtual float ApplyDamageReduction(float damage, float factor);
    virtual float GetMeleeRange();
    virtual float GetMeleeRangeSq();
    virtual float GetShootingRange();
    virtual void OnDealtHit(CSoldier* victim, float damage);
    virtual void OnKill(CSoldier* victim);
    virtual void ApplyLifeSteal(CSoldier* victim, float applied, float damage, int32_t attackKind, C2Skill* skill,
                                float factor);
    virtual void OnDamageTaken(CSoldier* attacker, float applied, float damage, int32_t attackKind, C2Skill* skill,
                               float factor);
    virtual void OnHitTaken(CSoldier* attacker, float damage);
    virtual void OnAppeared() {}
    virtual void OnBecameVisible() {}
    virtual bool StartAppear();
    // Per-frame hook of heroes; nothing for a soldier.
    virtual void UpdateHero(float /*ms*/) {}
    virtual void ChooseMoveAnimation(float ms);
    virtual bool CheckAppear();
    // The hero adds its own percent.
    virtual int32_t GetDamageBonusPercent(bool /*ranged*/) { return 0; }
    virtual bool ExecuteCommand(bool firstStep, float dt);
    virtual void UpdateRegeneration(float ms);

    // Reads.
    int32_t GetProperty(EProperty property, CIDHolder* context);
    float GetHealth() const { return health; }
    // The last hit's record: the hit points it took, and its damage before any reduction.
    float GetLastHealthLoss() const { return lastHealthLoss; }
    float GetLastRawDamage() const { return lastRawDamage; }
    float GetCastRate();
    float GetMovementSpeed(bool raw);
    int32_t GetFrontResistance();
    int32_t GetVulnerability();
    int32_t GetAttackAgainst(int32_t attack, CIDHolder* target);
    float ApplyElementDamageProperty(EDamageType type, float value);
    float ApplyElementIncreaseProperty(EDamageType type, float value);
    float GetCrowdControlResistance();
    float GetShieldMaxHealth();
    int32_t GetMaterial();
    D3DXVECTOR3 GetCenterPosition();
    const C2String& GetDescription();
    void BuildDescription();
    C2Spell* FindSpell(int32_t skillId);
    // The learned skill's level (raw: without the spell_level modifiers), -1 when not learned.
    int32_t GetSkillLevel(int32_t skillId, bool raw);
    bool IsSkillLearned(int32_t skillId);
    uint32_t GetPlayerId();
    // The soldier that summoned this one; 0 for none.
    uint32_t GetMasterSoldierId();
    bool IsAIBusy();
    bool IsActivatedAndCalm();
    // Alive, has appeared, and neither invisible, ghost, untargettable nor unattackable.
    bool IsTargetable();

    // Writes.
    void SetPlayer(CPlayer* newPlayer) { player = newPlayer; }
    // Dormant: alive, neither activated nor appeared, as a soldier waiting to
    // appear lies. Every pass of the battle frame that walks the players'
    // soldiers passes over these, so it walks its player's awake list
    // (CPlayer::GetAwakeHeroes), which leaves them out.
    bool IsDormant() const { return alive && !activated && !flags[SOLDIERFLAG_HASAPPEARED].on; }
    // The soldier's place in its player's list, given by CPlayer::AddHero
    // (rising along the list); 0 while it is in none.
    void SetHeroOrder(uint64_t order) { heroOrder = order; }
    uint64_t GetHeroOrder() const { return heroOrder; }
    // Recorded by the skill that summons the soldier (its caster).
    void SetMasterSoldierId(uint32_t id) { masterSoldierId = id; }
    // Gives the soldier a copy of the command.
    // With immediate set on a machine that does not host the realm the
    // acceptance checks are skipped.
    bool GiveCommand(const SBattleCommand& newCommand, bool immediate = false);
    // Sets the hit points to the maximum.
    void Refill();
    // Kills the soldier with the death kind (EHalalType).
    void Die(CSoldier* killer, int32_t kind);
    // The damage pipeline on this victim; the hit points actually lost (0: nothing happened).
    float ApplyDamage(const A2Array<SDamage>& damage, CSoldier* attacker, bool mayCrit, bool afterEffects,
                      int32_t attackKind, SActionContext* context, int32_t deathBonus, float reductionFactor);
    // The applied change, limited to the hit points there are room for.
    float ChangeHealth(float delta, CSoldier* source);
    float ChangeHealthWithText(float delta, CSoldier* source, bool critical);
    float Heal(float amount, CSoldier* healer, bool showText);
    // EHalalType for the death now due.
    int32_t ChooseDeathKind(CSoldier* killer);
    void PlayDeathKindEffect();
    // Experience for killing a unit worth xpValue, levelDifference = its level - the hero's.
    // Throws the dead body as a ragdoll; false when it stays to fall by animation.
    bool ThrowDead(const D3DXVECTOR3& direction, float force);
    static int32_t GetKillExperience(int32_t xpValue, int32_t levelDifference);
    float GetShieldHealth() const { return shieldHealth; }
    void SetShieldHealth(float value) { shieldHealth = value; }
    float GetTextRemainder() const { return textRemainder; }
    int32_t GetLastDamageType() const { return lastDamageType; }
    float GetLastDamage() const { return lastDamage; }
    // What the reactions of the attacker read of the last hit taken.
    bool WasLastDamageCritical() const { return lastDamageCritical; }
    int32_t GetLastDamageSkillId() const { return lastDamageSkillId; }
    // The record as the machine that dealt the hit sent it; the damage's
    // skill is that machine's alone and is cleared.
    void SetLastDamage(EDamageType type, float damage, bool critical, int32_t attackerId, float healthLoss,
                       bool specialDeath)
    {
        lastDamageType = type;
        lastDamage = damage;
        lastDamageCritical = critical;
        lastAttackerId = attackerId;
        lastHealthLoss = healthLoss;
        forceSpecialDeath = specialDeath;
        lastDamageSkillId = 0;
    }
    // Deletes the old controller and takes ownership of the new one.
    void SetAIController(CSoldierAIBase* controller);
    // A new controller of the type's "behaviourtype" (null for the kinds without one).
    CSoldierAIBase* CreateAI();
    // Deletes the controller, then installs CreateAI's.
    void ResetAI();
    void SetHealth(float value);
    void SetBaseMaxHealth(int32_t value) { baseMaxHealth = value; }
    // A unit whose death gives no experience (its death sets the same mark, so that it is given once).
    void SetNoExperienceMark(bool on) { deathProcessed = on; }
    // Both non-zero: the damage range used instead of the type's (mirror images).
    void SetDamageOverride(int32_t minimum, int32_t maximum)
    {
        damageOverrideMin = minimum;
        damageOverrideMax = maximum;
    }
    void RescaleHealthToMax();
    void AddShieldHealth(float amount);
    void AddResistance(int32_t damageTypeMask, int32_t amount);
    void SetResistance(int32_t damageTypeMask, int32_t value);
    void RegisterAttacker(CSoldier* attacker);
    // The soldiers that marked themselves as attackers within the last 3 seconds.
    int32_t GetAttackerCount() const { return recentAttackers.GetCount(); }
    void SetTimedLabel(const C2String& text, float milliseconds);
    const STimedLabel* GetTimedLabel() const { return timedLabel; }

    // Commands (CSoldierCommands.cpp).
    void StartCommand(const SBattleCommand& newCommand, bool fromNetwork);
    SBattleCommand* GetCurrentCommand();
    // While the unit prepares a cast: the spell and the elapsed share of its
    // preparation; otherwise the spell is null.
    void GetCastProgress(C2Spell*& spell, float& fraction);
    SIDHolder GetAttackTarget();
    CSoldier* GetAttackTargetSoldier();
    void UpdateCommand(float ms);
    bool CanExecuteCommand(const SBattleCommand& candidate);
    bool UseCommandSkill(const SBattleCommand& cast);
    // Where a cast aims and how near it must be (0: any distance); false when its soldier target failed.
    bool GetCastTarget(const SBattleCommand& cast, D3DXVECTOR2& point, float& reach);

    // Attacks and hits (CSoldierCombat.cpp).
    bool CanStartAttack();
    bool CanStartStrike();
    bool Strike(float ms, C2Spell* spell);
    bool MeleeStrike(CActor* target);
    E2AnimationType ChooseAttackAnimation();
    bool PlayAttack(E2AnimationType type, bool weaponAttack, bool restart, float interval, int32_t variant);
    bool RollDefense(CSoldier* target);
    // The percent chance that an attack of the value hits this soldier.
    int32_t GetDefenseHitChance(int32_t attack);
    // The percent chance that this soldier's attack hits the target.
    int32_t GetAttackHitChance(CSoldier* target);
    bool RollHit(CSoldier* target);
    int32_t RollDamage(CIDHolder* target, int32_t mode);
    void ApplyDamageBonuses(bool ranged, float& value, CIDHolder* target);
    // ApplyDamageBonuses on both ends of a range, the modifier sums read once.
    void ApplyDamageBonusesToRange(bool ranged, float& low, float& high, CIDHolder* target);
    // valueKind 1: minimum, 2: maximum, otherwise rolled.
    void BuildDamageList(A2Array<SDamage>& list, CIDHolder* target, int32_t mode, int32_t valueKind);
    float SumDamage(int32_t mode, int32_t valueKind);
    // SumDamage (mode, 1) and (mode, 2) at once: one range and one read of the
    // elemental modifiers serve both lists, with the same sums bit for bit.
    void SumDamageRange(int32_t mode, float& minimum, float& maximum);
    int32_t GetFuryCount() const { return furyCount; }
    int32_t GetPendingStrikeSkill() const { return pendingStrikeSkill; }
    // The playback speed of the current animation.
    float GetPlaybackSpeed() const { return m_Speed; }
    void SetPendingStrikeSkill(int32_t skillId) { pendingStrikeSkill = skillId; }
    int32_t GetLastStrikeTargetId() const { return lastStrikeTargetId; }
    uint32_t GetLastAttackTime() const { return static_cast<uint32_t>(lastAttackTime); }
    void SetLastAttackTime(uint32_t ms) { lastAttackTime = static_cast<int32_t>(ms); }

    // Flags: every entry (0, off) without reactions; the host's countdown (seconds);
    // the reactions of the soldier to a changed flag.
    void ResetFlags();
    void UpdateFlagTimers(float seconds);
    void OnStateEvent(ESOLDIERFLAG flag, bool on);
    // Frame, activation and appearance.
    // The frame's cheap first step for a soldier that sleeps through it: true
    // when Update would do nothing but count the activation timer down (done
    // here). Non-virtual and reading one line of the soldier, so that the
    // battle frame passes over a level's many sleepers without their Update.
    bool SleepsThroughFrame(float ms);
    // The battle frame's list of sleepers: a soldier that slept through a
    // frame on the host, counting its timer down, joins it, and while it is
    // listed the list's timer is its activation timer, counted down by the
    // frame without reading the soldier. Every change that could end the sleep
    // (waking, flags, state, a load, its own Update) takes it out first.
    bool CanJoinSleepList(float ms);
    void JoinSleepList(float* timer, uint8_t* mark);
    void LeaveSleepList();
    // What an activation check reads beyond the soldier: the same for every
    // check until other code runs, so a run of sleepers shares one.
    struct SActivationContext
    {
        C2RandomGenerator* random = nullptr;
        CGLBattleCore* battle = nullptr;
        CPlayer* human = nullptr;
        float wakeRange = 0.0f; // from a hero of the human player
    };
    static SActivationContext GetActivationContext();
    // The frame of a listed sleeper whose listed timer runs out at the step, as
    // Update runs it (being listed answers Update's first tests): the
    // activation check and, when that wakes it, the rest of the frame. True
    // when it sleeps on, listed where it was with its new timer.
    bool UpdateListedSleeper(float ms, const SActivationContext& context);
    bool IsInSleepList() const { return sleepListTimer != nullptr; }
    // Asks for the lines of the soldier that its activation check reads: a
    // sleeper's check comes about once a second, when its lines have long
    // left the caches, and the frame asks for the next one's during the last.
    void PrefetchActivationCheck() const
    {
        __builtin_prefetch(this);
        __builtin_prefetch(&player);
        __builtin_prefetch(&alive);
        __builtin_prefetch(&activated);
        __builtin_prefetch(&m_Position);
    }
    // Milliseconds to the next activation check (the list's while listed).
    float GetActivationTimer() const { return sleepListTimer != nullptr ? *sleepListTimer : activationTimer; }
    void SetActivated(bool on);
    bool IsEnemyHeroWithin(float range);
    void SetCatchUpSpeed(float factor);
    float GetCatchUpSpeed() const { return catchUpSpeed; }
    void UpdateMovement(float seconds);
    // The unit rides another actor's bone: each frame, after its movement, it
    // is placed at the bone's world matrix times the local offset; kind 0 is
    // detached. An actor or bone that is gone detaches it.
    void AttachTo(const SIDHolder& actor, int32_t bone, const D3DXVECTOR3& offset);
    void Detach();
    void UpdateAttachment();
    const SIDHolder& GetAttachActor() const { return attachActor; }
    int32_t GetAttachBone() const { return attachBone; }
    int32_t GetAttachKind() const { return attachKind; }
    const D3DXVECTOR3& GetAttachOffset() const { return attachOffset; }
    void SetAttachOffset(const D3DXVECTOR3& offset) { attachOffset = offset; }
    void UpdateMoveAnimSpeed();
    float GetWalkAnimationRatio() const { return walkAnimationRatio; }
    // Animation: the form of a generic animation this unit plays (variant -1: any),
    // the frame's animation step, hit sound and blood, throws.
    void ResolveAnimation(E2AnimationType& type, int32_t& variant);
    void UpdateAnimation(float ms);
    void PlayBloodEffects(CSoldier* attacker, bool melee);
    bool Throw(const D3DXVECTOR3& direction, float force);
    bool ThrowByPhysics(const D3DXVECTOR3& direction, float force);
    bool IsStanding();
    // Physics (CSoldierPhysics.cpp). Bodies are made from the physics template
    // of the soldier's model; without one, or without a scene, nothing is made or kept.
    void CreateRagdoll();
    bool CreatePhysicsBody();
    // The trigger object a squad sphere's touch asks for.
    void CreatePhysicsTrigger();
    // Releases the physics objects and frees an owned pose cache.
    void ReleasePhysics();
    void KeepPosePosition();
    // Takes the pose (owned when owned is set), freeing an owned one held before.
    void SetPhysicsPose(S2BoneMatrixSet* pose, bool owned);
    const S2BoneMatrixSet* GetPoseCache() const { return poseCache; }
    bool IsPoseCacheOwned() const { return poseCacheOwned; }
    // Where the body came to lie in its physics death; x = FLT_MAX while unset.
    const D3DXVECTOR3& GetDeathPosition() const { return deathPosition; }

    CSoldierProperties* GetSoldierProperties() const { return soldierProperties; }
    // The unit that dealt the last hit; the killer once the unit died.
    int32_t GetLastAttackerId() const { return lastAttackerId; }
    void SetSoldierProperties(CSoldierProperties* record) { soldierProperties = record; }
    CSoldierAIBase* GetAIController() const { return aiController; }
    bool IsAlive() const { return alive; }
    // Where the soldier's last traced shot ended (ground plane).
    const D3DXVECTOR2& GetLastShotEnd() const { return lastShotEnd; }
    void SetLastShotEnd(const D3DXVECTOR2& point) { lastShotEnd = point; }
    // The body part whose bone is the muzzle of the soldier's shots: 6 the
    // left weapon (a left-hand pistol shot), else 7 the right weapon.
    int32_t GetHand() const { return hand; }
    void SetHand(int32_t part) { hand = part; }
    bool IsActivated() const { return activated; }
    float GetDeathTimer(int32_t index) const { return deathTimers[index]; }
    int32_t GetMaterialOverride() const { return materialOverride; }
    // A negative value gives the unit property's "GlobalMaterial" back.
    void SetMaterialOverride(int32_t material) { materialOverride = material; }
    int32_t GetBaseMaxHealth() const { return baseMaxHealth; }
    const SFlag& GetFlag(int32_t flag) const { return flags[flag]; }
    const SBattleCommand& GetCommand() const { return command; }
    int32_t GetSquadId() const { return squadId; }
    void SetSquadId(int32_t id) { squadId = id; }
    int32_t GetDeathKind() const { return deathKind; }
    // The death kind (EHalalType) a controller chooses for a death it stages itself.
    void SetDeathKind(int32_t kind) { deathKind = kind; }
    const C2String& GetAppearAnimation() const { return appearAnimation; }
    void SetAppearAnimation(const C2String& name) { appearAnimation = name; }
    // Set by the quest command that walks the soldier off the map: from then
    // on it no longer counts as standing on the map, so a captured map state
    // leaves it out even while it is still walking away.
    bool IsLeavingByMoveNPC() const { return m_LeavingByMoveNPC; }
    void SetLeavingByMoveNPC(bool leaving) { m_LeavingByMoveNPC = leaving; }
    // When the battle last played the unit's footstep (timeGetTime ms); 0 while it stands.
    uint32_t GetLastFootstepTime() const { return lastFootstepTime; }
    void SetLastFootstepTime(uint32_t ms) { lastFootstepTime = ms; }

protected:
    CSoldierAIBase* GetSoldierAI() override { return aiController; }
    // With "fury" on, every entry times 1 + fury bonus x kills / 100.
    void ApplyFuryFactor(A2Array<SDamage>& list);

    CPlayer* player = nullptr; // not owned
    uint64_t heroOrder = 0;
    // Tells the player after any write of alive, activated or the appeared
    // flag, so that its awake list follows the soldier's dormancy.
    void NoteWakeState();
    int32_t baseMaxHealth = 0;
    float health = 0.0f;
    float shieldHealth = 0.0f;
    float textRemainder = 0.0f;
    int32_t rescaleReference = -1;
    int32_t damageOverrideMin = 0;
    int32_t damageOverrideMax = 0;
    // A wave or squad step over many units reads both of these for each:
    // side by side they cost one cache line of the soldier.
    bool alive = true;
    CSoldierAIBase* aiController = nullptr; // owned
    D3DXVECTOR2 lastShotEnd{0.0f, 0.0f};
    int32_t hand = 7;
    bool deathProcessed = false;
    int32_t pendingStrikeSkill = 0;
    int32_t furyCount = 0;
    float regenerationPool = 0.0f;
    float regenerationTimer = 0.0f; // ms
    S2BoneMatrixSet* poseCache = nullptr; // bone world matrices; owned when poseCacheOwned
    bool poseCacheOwned = false;
    D3DXVECTOR3 deathPosition{3.4028235e38f, 0.0f, 0.0f};
    float catchUpSpeed = 0.0f;
    // What a sleeper's frame reads, side by side so that it costs one cache
    // line of the soldier (see SleepsThroughFrame).
    bool activated = false;
    bool timeStopped = false;  // flags[SOLDIERFLAG_TIMESTOP].on, kept with every write of the flags
    bool plainFrame = false;   // not a CHero (whose Update adds to the soldier's); once plainFrameKnown
    bool plainFrameKnown = false;
    float activationTimer = 0.0f; // ms; while listed, *sleepListTimer is
    float* sleepListTimer = nullptr; // not owned; the sleeper list's timer and mark while listed
    uint8_t* sleepListMark = nullptr;
    A2Map<EDamageType, int32_t> baseResistances;
    SFlag flags[kFlagCount];
    // Seconds into the freeze, lightning, burning, poison, arcane and splatter
    // death looks, and into corpse decay.
    float deathTimers[kDeathTimerCount] = {};
    int32_t deathKind = 0; // EHalalType; 0 while alive or undecided
    int32_t materialOverride = -1;
    SBattleCommand command; // kind 9: none
    int32_t commandStartTime = 0;
    int32_t lastAttackTime = 0;
    int32_t lastStrikeTime = 0;
    C2String description;
    C2String displayNameOverride;
    CSoldierProperties* soldierProperties = nullptr; // not owned
    STimedLabel* timedLabel = nullptr;                // owned
    int32_t squadId = 0;
    int32_t lastStrikeTargetId = 0;
    EDamageType lastDamageType = DAMAGE_TYPE_NONE;
    float lastDamage = 0.0f;
    bool lastDamageCritical = false;
    int32_t lastAttackerId = 0;
    float lastHealthLoss = 0.0f;
    float lastRawDamage = 0.0f;
    bool forceSpecialDeath = false;
    int32_t specialDeathBonus = 0;
    int32_t lastDamageSkillId = 0;
    C2String appearAnimation;
    bool m_LeavingByMoveNPC = false;
    float commandElapsed = 0.0f; // s
    // The command ended by itself on the machine that decides where the unit
    // stops: the stop that follows tells the other machines its place, since
    // each would otherwise stop the unit where its own replay of the command got.
    bool stopToSync = false;
    float hitAnimationCooldown = 0.0f; // s
    A2Map<uint32_t, float> recentAttackers; // soldier id to seconds left
    uint32_t lastFootstepTime = 0;
    SIDHolder attachActor;
    int32_t attachBone = -1;
    D3DXVECTOR3 attachOffset{0.0f, 0.0f, 0.0f};
    int32_t attachKind = 0; // 0 detached
    uint32_t masterSoldierId = 0; // the summoning soldier; 0 for none

private:
    // The sums of the five elemental damage properties, in the order of their
    // damage types (fire, ice, lightning, poison, arcane).
    struct SElementalDamageSums
    {
        float sums[5][3];
    };
    void ReadElementalDamageSums(SElementalDamageSums& out);
    // The entries of a damage list for the value, before the companion and
    // fury factors.
    void AddDamageEntries(A2Array<SDamage>& list, float value, const SElementalDamageSums& elemental);
    // The companion and fury factors on a built list.
    void ApplyDamageListFactors(A2Array<SDamage>& list);
    void ClearLastDamage();
    // Steps of the commands.
    bool AcceptAttack(const SBattleCommand& newCommand);
    bool PrepareInteract(SBattleCommand& newCommand);
    bool ExecuteMove(bool firstStep, float dt);
    bool ExecuteTeleport(float dt);
    bool ExecuteAttack(bool firstStep, float dt);
    bool ExecuteCast(bool firstStep, float dt);
    bool ExecuteFear(float dt);
    bool EndAttack();
    bool FailCast();

    void ReactToFlag(ESOLDIERFLAG flag, bool on);
    void ShowFuryEntry(bool on);
    void NoteFlagChanged(CRealmControl* realm, ESOLDIERFLAG flag);
    void PlayWargAppearSound();
    // The activation check of step 2 of the frame; ms is the frame time.
    void CheckActivation(float ms);
    // Its second half, once the timer has run out: a new timer, then wake or sleep.
    void RunActivationCheck() { RunActivationCheck(GetActivationContext()); }
    void RunActivationCheck(const SActivationContext& context);
    // The frame from its timers on, for a soldier that is active.
    void UpdateActive(float ms);
    void UpdateDeadLooks(float seconds);
    void UpdateUnappeared(float ms, float seconds);

    bool ThrowThroughService(const D3DXVECTOR3& direction, float force, bool physics);
    // Gives the object to the holder and the scene; deletes it when the scene refuses it.
    bool PlaceSoldierPhysics(C2PhysicsObjectBase* object, bool asTrigger);
    void FreePoseCache();

    float walkAnimationRatio = 1.0f;
    float savedAnimationSpeed = -1.0f; // the playback speed a freeze or time stop held; -1 none
    bool DeathGroundNeedsPhysics(const D3DXVECTOR3& push);
    void ReactToHit(bool critical, float loss);
    void GrantKillExperience();
};
