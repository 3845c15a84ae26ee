#pragma once
// The identity of a game object: a kind and an id counted per kind. Maps of
// game objects are keyed by it; it orders by kind (signed), then id (unsigned).
#include <cstddef>
#include <cstdint>

// Kinds of identified objects. Each kind has its own id counter; stored files
// and game messages carry the numbers, so they never change.
enum EID_HOLDER_TYPE : int32_t
{
    EID_NONE = 0,
    EID_PLAYER = 1,
    EID_AI_SQUAD = 2,
    EID_SOLDIER = 3, // heroes and companions too
    EID_UNIT_ACTOR = 4,
    EID_TIMED_MODIFIER = 5, // also the sources of potion modifiers and plain blockers
    EID_ARTIFACT = 6,
    EID_WORLD = 7,
    EID_MAGIC = 8, // live casts and the realm's magic dummies
    EID_SKILL_ACTION = 9,
    EID_TIMED_ACTION = 10,
    EID_ENTRANCE = 11,
    EID_TREASURE_CHEST = 12,
    EID_DOOR = 13,
    EID_LOOT = 14,
    EID_SHRINE = 15,
    EID_TROPHY_DISPLAY = 16,
    EID_SPELL = 17,
    EID_TRAP = 18,
    EID_REWARD = 19,
    EID_BODY_PART = 20,
    EID_OBSTACLE = 21,
    EID_INTERACTABLE = 22,
    EID_AREA_EFFECT = 23,
    EID_ALTAR = 24,
    EID_WAYPOINT = 25,
    EID_TERRAIN_OBJECT = 26,
    EID_EFFECT_OBJECT = 27,
    EID_CRITTER = 28,
    EID_MASTERY_FEAT = 29,
    EID_ANY = 30, // names no object: every kind, in modifier queries
};

class CComponent_Caster;

class SIDHolder
{
public:
    uint32_t id = 0;
    EID_HOLDER_TYPE kind = EID_HOLDER_TYPE(0);

    // Copies id and kind of the other holder; none gives {0, 0}.
    explicit SIDHolder(const SIDHolder* other = nullptr)
    {
        if (other)
        {
            id = other->id;
            kind = other->kind;
        }
    }
    SIDHolder(EID_HOLDER_TYPE kind_, uint32_t id_) : id(id_), kind(kind_) {}
    SIDHolder(const SIDHolder&) = default;
    SIDHolder& operator=(const SIDHolder&) = default;
    virtual ~SIDHolder() = default;

    // The caster component of the object this names (player, soldier, the
    // battle's world, a live cast or a learned spell), null when the object
    // is gone or casts nothing. Built by the game, which knows those objects.
    CComponent_Caster* GetCasterComponent() const;

    bool operator==(const SIDHolder& other) const { return kind == other.kind && id == other.id; }
    bool operator!=(const SIDHolder& other) const { return !(*this == other); }
    bool operator<(const SIDHolder& other) const
    {
        if (kind != other.kind)
            return kind < other.kind;
        return id < other.id;
    }
};

// For hashed look-ups keyed by identity (A2MapIndex): kind and id in one word.
struct SIDHolderHash
{
    size_t operator()(const SIDHolder& key) const
    {
        return static_cast<size_t>((static_cast<uint64_t>(static_cast<uint32_t>(key.kind)) << 32) | key.id);
    }
};
