#pragma once
// Base of every object that owns an identity: draws the next id of its kind
// from a process-wide counter and answers the queries other code asks of any
// identified object, with defaults for objects that have no position, player
// or modifiers.
#include "foundation/A2Map.h"
#include "foundation/SIDHolder.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;
class CPlayer;

// The unit-property ids belong to the game data; only the type is needed here.
enum EProperty : int32_t;

class CIDHolder : public SIDHolder
{
public:
    explicit CIDHolder(EID_HOLDER_TYPE kind);
    CIDHolder(const CIDHolder&) = default;
    CIDHolder& operator=(const CIDHolder&) = default;
    ~CIDHolder() override = default;

    // The id as int32, then the kind as 4 bytes.
    virtual void Serialize(C2Archive& archive);

    virtual const D3DXVECTOR3& GetPosition();
    virtual const D3DXVECTOR3& GetDirection();
    virtual int32_t GetSpellPower();
    virtual CPlayer* GetPlayer();
    virtual const D3DXVECTOR3& GetPoint();
    // Writes the identity matrix; actors write their world matrix, with the
    // rotation and the scale when asked, at a bone when the index is not negative.
    virtual int32_t GetTransform(D3DXMATRIX* out, bool rotate, bool scale, int32_t bone);
    // Kind 0: flat addition, 1: percentage, 2: flat addition after the percentage.
    virtual float GetModifierValue(int32_t modifierKind, EProperty property, CIDHolder* other);
    // The three kinds' values at once, as GetModifierValue gives each: every
    // property read asks for all three, and a class that keeps modifier lists
    // walks them once for the three.
    virtual void GetModifierSums(EProperty property, CIDHolder* other, float sums[3]);
    // The object's own initialisation: game objects reset their transform,
    // units set themselves up for a level. Nothing here.
    virtual void Init() {}

    // value = (value + add) x max(0, 100 + percent) x 0.01 + post, in single precision.
    void ApplyModifiers(EProperty property, float& value, CIDHolder* other = nullptr);
    // The float form, rounded half away from zero.
    void ApplyModifiers(EProperty property, int32_t& value, CIDHolder* other = nullptr);
    // The same rule over sums read before: callers that read a property of
    // many holders fold the sums they can share once.
    static void ApplyModifierSums(float& value, float add, float percent, float post);
    static void ApplyModifierSums(int32_t& value, float add, float percent, float post);

    // Every kind starts again at id 1.
    static void ResetIdCounters();
    static void ResetIdCounter(const SIDHolder& holder);
    // int32 entry count, then kind and next id of each kind in ascending
    // order. Loading replaces the next id of each loaded kind; other kinds keep theirs.
    static void SerializeIdCounters(C2Archive& archive);
    // Next id per kind, in ascending kind order.
    static A2Map<EID_HOLDER_TYPE, uint32_t>& IdCounters();

    // {largest finite float, 0, 0}: a first component equal to the largest
    // float means no position throughout the game code.
    static const D3DXVECTOR3& NoPosition();
};
