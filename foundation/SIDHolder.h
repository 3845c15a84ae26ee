#pragma once
// The identity of a game object: a kind and an id counted per kind. Maps of
// game objects are keyed by it; it orders by kind (signed), then id (unsigned).
#include <cstdint>

// Kinds of identified objects; the subsystems that own the objects give the values.
enum EID_HOLDER_TYPE : int32_t
{
};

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

    bool operator==(const SIDHolder& other) const { return kind == other.kind && id == other.id; }
    bool operator!=(const SIDHolder& other) const { return !(*this == other); }
    bool operator<(const SIDHolder& other) const
    {
        if (kind != other.kind)
            return kind < other.kind;
        return id < other.id;
    }
};
