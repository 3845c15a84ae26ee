#pragma once
// The battle's own component owner: world-wide modifiers and effects, the
// effects kept loaded for fixed purposes, the blood sprays of the four blood
// kinds and the state of a time stop. The battle core owns one.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "foundation/CIDHolder.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "units/components/CComponentOwner.h"

#include <cstdint>

class CMovingUnitActor;

// The fixed-purpose effects, by index into the preloaded table.
enum EEffectID : int32_t
{
    EFFECT_LEVEL_UP = 0,
    EFFECT_QUEST_YELLOW = 21,
    EFFECT_QUEST_QUESTION_YELLOW = 22,
    EFFECT_QUEST_GREEN = 23,
    EFFECT_QUEST_QUESTION_GREEN = 24,
    EFFECT_WATER_FOOTSTEP = 27,
    EFFECT_WATER_WAKE = 28,
    EFFECT_SERVICE_FIRST = 29,
    EFFECT_SERVICE_LAST = 35,
    EFFECT_COUNT = 36,
};

inline constexpr int32_t kBloodTypeCount = 4;

class CWorld : public CIDHolder, public CComponentOwner
{
public:
    struct SBloodEffects
    {
        A2Array<unsigned long> meleeSprays;
        A2Array<unsigned long> sprays;
        uint32_t splatDamageEffect = 0;
        uint32_t splatSequenceEffect = 0;
    };

    // The surface type of a quad whose footsteps leave water marks.
    static constexpr int32_t kWaterSurface = 9;

    CWorld();
    CWorld(const CWorld&) = delete;
    CWorld& operator=(const CWorld&) = delete;
    ~CWorld() override;

    float GetModifierValue(int32_t modifierKind, EProperty property, CIDHolder* other) override;
    void GetModifierSums(EProperty property, CIDHolder* other, float sums[3]) override;

    // Fills the preloaded table and the blood lists, requesting each effect
    // from the graphics thread.
    void LoadEffects();
    void LoadBloodEffects(int32_t kind, const C2String& folder);
    // what 0: a melee spray, 1: a spray, 3: the splat sequence; nothing else.
    void PlayBloodEffect(EBloodType kind, int32_t what, const D3DXMATRIX& transform);
    void PlayWaterFootstep(CMovingUnitActor* actor, int32_t bodyPart);
    int32_t GetSurfaceTrailEffect(int32_t surfaceType) const;
    uint32_t GetPreloadedEffect(int32_t index) const;
    // The battle time the stop began (never 0 while on), 0 when off.
    int32_t SetTimeStop(bool on);
    int32_t GetTimeStopStart() const { return timeStopStart; }
    bool IsTimeStopped() const { return timeStopStart != 0; }
    void Reset();
    void Update() {}

    const SBloodEffects& GetBloodEffects(int32_t kind) const { return bloodEffects[kind]; }
    CIDHolder* GetHealthPotionSource() const { return healthPotionSource; }
    CIDHolder* GetManaPotionSource() const { return manaPotionSource; }

private:
    SBloodEffects bloodEffects[kBloodTypeCount];
    uint32_t preloadedEffects[EFFECT_COUNT] = {};
    int32_t timeStopStart = 0;
    CIDHolder* healthPotionSource = nullptr; // owned
    CIDHolder* manaPotionSource = nullptr;   // owned
};
