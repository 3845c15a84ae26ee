#pragma once
// The data nodes that describe an effect. Every description class derives from
// CPSNode; nodes live in their effect's node list under 32-bit ids and refer to
// each other by those ids, so an id that names no node is an ordinary case.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

#include <cstdint>

class C2Archive;
class CEffect;

// When set, archives of effects, models and levels also carry editor-only
// content (editor texts, curve keys). Clear while an effect file is read by
// name. One per thread: each thread reads its own archives.
extern thread_local bool g_bEditorData;

// Bit-coded node kinds: what a node is (particle system, emitter, parameter
// set, generator, resource), plus a sub-kind bit for emitters and generators.
enum EPSNodeKind : int32_t
{
    PSNODE_PARTICLE_SYSTEM = 0x1,
    PSNODE_EMITTER = 0x2,
    PSNODE_PARAMS = 0x40,
    PSNODE_GENERATOR = 0x80,
    PSNODE_BILLBOARD = 0x1000,
    PSNODE_MESH = 0x2000,
    PSNODE_SOUND = 0x80000,

    PSNODE_EMITTER_BB = 0x6,
    PSNODE_EMITTER_MESH = 0xA,
    PSNODE_EMITTER_EMITTER = 0x12,
    PSNODE_EMITTER_LIGHT = 0x22,
    PSNODE_EMITTER_STRIPE = 0x4002,
    PSNODE_EMITTER_LIGHTNING = 0x10002,
    PSNODE_EMITTER_WIND = 0x20002,
    PSNODE_EMITTER_SOUND = 0x40002,
    PSNODE_EMITTER_CHAIN = 0x200002,

    PSNODE_GENERATOR_DOT = 0x180,
    PSNODE_GENERATOR_SPHERE = 0x280,
    PSNODE_GENERATOR_SPLINE = 0x480,
    PSNODE_GENERATOR_CYLINDER = 0x880,
    PSNODE_GENERATOR_BOX = 0x8080,
    PSNODE_GENERATOR_BONES = 0x100080,
    PSNODE_GENERATOR_EFFECT_TRAIL = 0x400080,
};

// Every kind the node factory makes, in the order of its table.
inline constexpr int32_t kPSNodeKinds[] = {
    PSNODE_PARTICLE_SYSTEM,
    PSNODE_EMITTER_BB,
    PSNODE_EMITTER_MESH,
    PSNODE_EMITTER_EMITTER,
    PSNODE_EMITTER_LIGHT,
    PSNODE_EMITTER_STRIPE,
    PSNODE_EMITTER_LIGHTNING,
    PSNODE_EMITTER_WIND,
    PSNODE_EMITTER_SOUND,
    PSNODE_EMITTER_CHAIN,
    PSNODE_PARAMS,
    PSNODE_GENERATOR_DOT,
    PSNODE_GENERATOR_SPHERE,
    PSNODE_GENERATOR_SPLINE,
    PSNODE_GENERATOR_CYLINDER,
    PSNODE_GENERATOR_BOX,
    PSNODE_GENERATOR_BONES,
    PSNODE_GENERATOR_EFFECT_TRAIL,
    PSNODE_BILLBOARD,
    PSNODE_MESH,
    PSNODE_SOUND,
};

// One reference slot of a node: the node's own field that holds the id of the
// node it refers to.
struct SPSNodeInput
{
    uint32_t* pReference = nullptr;
    int32_t nTag = 0;
    C2String label;
};

class CPSNode
{
public:
    CPSNode(int32_t kind, CEffect* owner);
    virtual ~CPSNode();
    CPSNode(const CPSNode&) = delete;
    CPSNode& operator=(const CPSNode&) = delete;

    // The new empty node of the kind with its class's defaults; null for a
    // value that is not exactly one of the table's kinds.
    static CPSNode* CreateByKind(CEffect* owner, int32_t kind);
    static bool IsKnownKind(int32_t kind);

    // Stores or loads the whole node: the base record first, then the class's
    // own fields. Records carry no length, so a load that meets what it cannot
    // read (a count larger than the bytes left, a foreign sub-record) returns
    // false and the caller drops the node and whatever follows it.
    virtual bool Serialize(C2Archive& archive) = 0;
    // Whether the node may become a runtime object.
    virtual bool IsValid() const = 0;
    // Multiplies the node's distances; nodes without lengths ignore it.
    virtual void Scale(float factor);

    // Name, then the pair, in either direction.
    void SerializeBase(C2Archive& archive);

    bool IsKind(int32_t mask) const { return (m_nKind & mask) != 0; }
    void AddInput(uint32_t* reference, int32_t tag, const C2String& label);

    int32_t GetKind() const { return m_nKind; }
    const C2String& GetName() const { return m_Name; }
    void SetName(const C2String& name) { m_Name = name; }
    uint32_t GetPairValue(int32_t index) const { return m_Pair[index & 1]; }
    void SetPair(uint32_t first, uint32_t second)
    {
        m_Pair[0] = first;
        m_Pair[1] = second;
    }
    A2Array<SPSNodeInput>& GetInputs() { return m_Inputs; }
    const A2Array<SPSNodeInput>& GetInputs() const { return m_Inputs; }
    CEffect* GetOwner() const { return m_pOwner; }

protected:
    // The owner's node of that id; null for id 0, an absent id or no owner.
    CPSNode* FindNode(uint32_t id) const;
    // Whether id names a valid node of the owner. Validity follows ids from node
    // to node, and ids may form a loop (two emitters of emitters naming each
    // other): a node that the walk has already entered counts as not valid, so
    // the walk always ends.
    bool IsNodeValid(uint32_t id) const;

private:
    int32_t m_nKind;
    uint32_t m_Pair[2] = {0, 0};
    C2String m_Name;
    A2Array<SPSNodeInput> m_Inputs;
    CEffect* m_pOwner;
    // Set while the node's validity is being worked out.
    mutable bool m_bOnValidityWalk = false;
};
