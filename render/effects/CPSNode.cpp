/*
 * Creates effect description nodes from a kind value and supplies the behaviour they share: the
 * stored base record, the list of reference slots and the lookup of other nodes through the owning
 * effect. Ids are resolved afresh at each lookup and nothing is cached. Validity runs recursively
 * from node to node, with a flag in each node on the current path to end loops.
 */
#include "render/effects/CPSNode.h"

#include "foundation/C2Archive.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CGeneratorKindData.h"
#include "render/effects/CParamsData.h"
#include "render/effects/CParticleSystemData.h"
#include "render/effects/CResourceData.h"

thread_local bool g_bEditorData = false;

CPSNode::CPSNode(int32_t kind, CEffect* owner) : m_nKind(kind), m_pOwner(owner) {}

CPSNode::~CPSNode() = default;

CPSNode* CPSNode::CreateByKind(CEffect* owner, int32_t kind)
{
    // The whole value is matched, not its bits: 0x6 makes a billboard emitter, but the bare
    // emitter bit 0x2 yields null. A kind added here also belongs in kPSNodeKinds, which
    // IsKnownKind searches.
    switch (kind)
    {
    case PSNODE_PARTICLE_SYSTEM:
        return new CParticleSystemData(owner);
    case PSNODE_EMITTER_BB:
        return new CEmitterBBData(owner);
    case PSNODE_EMITTER_MESH:
        return new CEmitterMeshData(owner);
    case PSNODE_EMITTER_EMITTER:
        return new CEmitterEmitterData(owner);
    case PSNODE_EMITTER_LIGHT:
        return new CEmitterLightData(owner);
    case PSNODE_EMITTER_STRIPE:
        return new CEmitterStripeData(owner);
    case PSNODE_EMITTER_LIGHTNING:
        return new CEmitterLightningData(owner);
    case PSNODE_EMITTER_WIND:
        return new CEmitterWindData(owner);
    case PSNODE_EMITTER_SOUND:
        return new CEmitterSoundData(owner);
    case PSNODE_EMITTER_CHAIN:
        return new CEmitterChainData(owner);
    case PSNODE_PARAMS:
        return new CParamsData(owner);
    case PSNODE_GENERATOR_DOT:
        return new CGeneratorDotData(owner);
    case PSNODE_GENERATOR_SPHERE:
        return new CGeneratorSphereData(owner);
    case PSNODE_GENERATOR_SPLINE:
        return new CGeneratorSplineData(owner);
    case PSNODE_GENERATOR_CYLINDER:
        return new CGeneratorCylinderData(owner);
    case PSNODE_GENERATOR_BOX:
        return new CGeneratorBoxData(owner);
    case PSNODE_GENERATOR_BONES:
        return new CGeneratorBonesData(owner);
    case PSNODE_GENERATOR_EFFECT_TRAIL:
        return new CGeneratorEffectTrailData(owner);
    case PSNODE_BILLBOARD:
        return new CPSBillboardData(owner);
    case PSNODE_MESH:
        return new CPSMeshData(owner);
    case PSNODE_SOUND:
        return new CPSSoundData(owner);
    default:
        return nullptr;
    }
}

bool CPSNode::IsKnownKind(int32_t kind)
{
    for (int32_t known : kPSNodeKinds)
    {
        if (known == kind)
            return true;
    }
    return false;
}

void CPSNode::Scale(float /*factor*/) {}

void CPSNode::SerializeBase(C2Archive& archive)
{
    archive.SerializeString(m_Name);
    if (archive.IsStoring())
    {
        archive.WriteInt32(m_Pair[0]);
        archive.WriteInt32(m_Pair[1]);
    }
    else
    {
        archive.ReadInt32(m_Pair[0]);
        archive.ReadInt32(m_Pair[1]);
    }
}

void CPSNode::AddInput(uint32_t* reference, int32_t tag, const C2String& label)
{
    SPSNodeInput input;
    // The slot keeps the field's address, so later changes of the id show through it; the field
    // must live as long as the slot.
    input.pReference = reference;
    input.nTag = tag;
    input.label = label;
    m_Inputs.Add(input);
}

CPSNode* CPSNode::FindNode(uint32_t id) const
{
    return id != 0 && m_pOwner != nullptr ? m_pOwner->FindNode(id) : nullptr;
}

bool CPSNode::IsNodeValid(uint32_t id) const
{
    const CPSNode* node = FindNode(id);
    // The self test is needed because this node's own flag may not be set yet.
    if (node == nullptr || node->m_bOnValidityWalk || node == this)
        return false;
    // This node is on the walk too: a node further on that names it back
    // must not enter it again.
    const bool enteredHere = !m_bOnValidityWalk;
    m_bOnValidityWalk = true;
    node->m_bOnValidityWalk = true;
    const bool valid = node->IsValid();
    // Cleared so that a node reached by two separate references is not mistaken for a loop.
    node->m_bOnValidityWalk = false;
    // If A checks B and B checks C, the inner call leaves B's flag to the outer one; otherwise B's
    // next reference could lead back into B.
    if (enteredHere)
        m_bOnValidityWalk = false;
    return valid;
}
