/*
 * Checks the node factory, the kind bits, the base record and the input slots of effect nodes.
 * Nodes are made through `Make` without an owning effect, and the kind tests walk `kPSNodeKinds`,
 * so a kind added to that table is covered by them at once. The record test loads a hand-written
 * archive, saves the node again and compares the bytes.
 */
#include "render/effects/CPSNode.h"

#include "EffectTestArchive.h"
#include "render/effects/CParticleSystemData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace
{

std::unique_ptr<CPSNode> Make(int32_t kind)
{
    // The factory hands back a raw pointer that the caller owns, or null for an unknown kind, so
    // callers test the result before using it.
    return std::unique_ptr<CPSNode>(CPSNode::CreateByKind(nullptr, kind));
}

} // namespace

TEST(CPSNode, FactoryMakesExactlyTheTableKinds)
{
    for (int32_t kind : kPSNodeKinds)
    {
        std::unique_ptr<CPSNode> node = Make(kind);
        ASSERT_NE(node, nullptr) << kind;
        EXPECT_EQ(node->GetKind(), kind);
        EXPECT_TRUE(node->GetInputs().IsEmpty());
        EXPECT_EQ(node->GetPairValue(0), 0u);
        EXPECT_EQ(node->GetPairValue(1), 0u);
    }
    // Bits alone, a kind with an extra bit, and values between the kinds.
    for (int32_t kind : {0, 2, 0x80, 7, 0x41, 0x1002, 0x406, -1})
    {
        EXPECT_EQ(Make(kind), nullptr) << kind;
        EXPECT_FALSE(CPSNode::IsKnownKind(kind)) << kind;
    }
    EXPECT_EQ(Make(PSNODE_PARTICLE_SYSTEM)->GetName(), u"ParticleSystem");
}

TEST(CPSNode, IsKindSeparatesEmittersAndGenerators)
{
    const int32_t emitters[] = {6, 10, 18, 34, 16386, 65538, 131074, 262146, 2097154};
    const int32_t generators[] = {384, 640, 1152, 2176, 32896, 1048704, 4194432};
    int32_t emitterCount = 0;
    int32_t generatorCount = 0;
    for (int32_t kind : kPSNodeKinds)
    {
        std::unique_ptr<CPSNode> node = Make(kind);
        const bool isEmitter = std::find(std::begin(emitters), std::end(emitters), kind) != std::end(emitters);
        const bool isGenerator = std::find(std::begin(generators), std::end(generators), kind) != std::end(generators);
        // The emitter kinds share bit 2 and the generator kinds bit 128: 6 is 4 + 2, and 384 is
        // 256 + 128.
        EXPECT_EQ(node->IsKind(PSNODE_EMITTER), isEmitter) << kind;
        EXPECT_EQ(node->IsKind(PSNODE_GENERATOR), isGenerator) << kind;
        emitterCount += node->IsKind(PSNODE_EMITTER) ? 1 : 0;
        generatorCount += node->IsKind(PSNODE_GENERATOR) ? 1 : 0;
    }
    // The totals catch a kind that is listed above but has dropped out of the table, which the
    // loop alone would not notice.
    EXPECT_EQ(emitterCount, 9);
    EXPECT_EQ(generatorCount, 7);
}

TEST(CPSNode, BaseRecordKeepsNameAndPairBitForBit)
{
    EffectTestArchive file(721);
    // Both numbers have the top bit set, so a detour through a signed or floating type would be
    // likely to show.
    file.Base(u"Sparks \u00e9", 0xFFFFFFFFu, 0x80000001u);
    std::unique_ptr<CPSNode> node = Make(PSNODE_PARTICLE_SYSTEM);
    node->SerializeBase(file.ForLoad());
    EXPECT_EQ(node->GetName(), u"Sparks \u00e9");
    EXPECT_EQ(node->GetPairValue(0), 0xFFFFFFFFu);
    EXPECT_EQ(node->GetPairValue(1), 0x80000001u);

    C2Archive out;
    node->SerializeBase(out);
    EXPECT_EQ(ArchiveBytes(out), ArchiveBytes(file.Archive()));
}

TEST(CPSNode, AddInputAppendsOneSlot)
{
    std::unique_ptr<CPSNode> node = Make(PSNODE_EMITTER_BB);
    uint32_t field = 5;
    node->AddInput(&field, 3, C2String(u"Generator"));
    ASSERT_EQ(node->GetInputs().GetCount(), 1);
    // The slot keeps the address of the field, not its value, so the field has to outlive the
    // slot's use.
    EXPECT_EQ(node->GetInputs()[0].pReference, &field);
    EXPECT_EQ(node->GetInputs()[0].nTag, 3);
    EXPECT_EQ(node->GetInputs()[0].label, u"Generator");
}
