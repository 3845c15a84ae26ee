// The effect: its node list record and effect record, editing, particle
// systems with their instances, and the per-frame update of system fades.
#include "EffectTestArchive.h"
#include "TestEmitter.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CPSNode.h"
#include "render/effects/CParticleSystem.h"
#include "render/effects/CParticleSystemData.h"
#include "render/effects/CResourceData.h"

#include <gtest/gtest.h>

namespace
{
// Records are compared byte for byte, so both the expected and the stored bytes have to be written
// at the same version.
constexpr uint32_t kVersion = 721;

D3DXMATRIX EffectTranslation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// Takes the effect by non-const reference because storing can change it: the sort mode of an
// emitter may be adjusted on the way out.
std::vector<uint8_t> StoredNodes(CEffect& effect, uint32_t version = kVersion)
{
    C2Archive archive;
    archive.SetVersion(version);
    EXPECT_TRUE(effect.SerializeNodes(archive));
    return ArchiveBytes(archive);
}

// The record of one node as its class writes it, at the version.
std::vector<uint8_t> NodeRecord(CPSNode& node, uint32_t version = kVersion)
{
    C2Archive archive;
    archive.SetVersion(version);
    node.Serialize(archive);
    return ArchiveBytes(archive);
}

// Adds the bytes as they are, without a length in front, because node records follow each other
// directly in the list.
void Append(EffectTestArchive& out, const std::vector<uint8_t>& bytes)
{
    out.Archive().Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}
} // namespace

TEST(CEffect, NewEffectStoresItsParticleSystemNodeAlone)
{
    CEffect effect;
    CParticleSystemData fresh(nullptr);
    EffectTestArchive expected(kVersion);
    // The layout is the number of nodes, then id, kind and record for each node, and last the id
    // the next new node will get. Here that is one node with id 1, followed by 2.
    expected.I32(1).U32(1).I32(1);
    Append(expected, NodeRecord(fresh));
    expected.U32(2);
    EXPECT_EQ(StoredNodes(effect), ArchiveBytes(expected.Archive()));
    EXPECT_EQ(effect.GetSystemData()->GetName(), C2String(u"ParticleSystem"));
    EXPECT_EQ(effect.GetSystemData()->GetPairValue(0), 0u);
    EXPECT_EQ(effect.GetSystemData()->GetPairValue(1), 0u);
}

TEST(CEffect, LoadsExactlyTheStoredIdsAndAddsAtTheNextId)
{
    CParticleSystemData system(nullptr);
    std::unique_ptr<CPSNode> params(CPSNode::CreateByKind(nullptr, PSNODE_PARAMS));
    std::unique_ptr<CPSNode> billboard(CPSNode::CreateByKind(nullptr, PSNODE_BILLBOARD));
    EffectTestArchive file(kVersion);
    file.I32(3).U32(1).I32(PSNODE_PARTICLE_SYSTEM);
    Append(file, NodeRecord(system));
    file.U32(5).I32(PSNODE_PARAMS);
    Append(file, NodeRecord(*params));
    file.U32(9).I32(PSNODE_BILLBOARD);
    Append(file, NodeRecord(*billboard));
    // The next id is stored and not worked out from the highest id in use, so the new node below
    // gets 12 and not 10. The gaps between 1, 5 and 9 must survive loading as well, since nodes
    // refer to each other by id.
    file.U32(12);

    CEffect effect;
    ASSERT_TRUE(effect.SerializeNodes(file.ForLoad()));
    std::vector<uint32_t> ids;
    for (const auto& [id, node] : effect.GetNodes())
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 5, 9}));
    EXPECT_EQ(effect.FindNode(5)->GetKind(), PSNODE_PARAMS);
    EXPECT_EQ(effect.AddNode(PSNODE_MESH), 12u);
    // An unknown kind adds nothing and returns 0, which is never a node's id.
    EXPECT_EQ(effect.AddNode(0x80), 0u);
}

TEST(CEffect, UnreadableNodeListsFailAndKeepTheEffect)
{
    CParticleSystemData system(nullptr);
    // Builds a list whose last node has id 3 and the given kind and record. With withSystem set, a
    // valid node 1 comes first, so the fault lies behind data that reads correctly and a
    // half-applied load would show.
    auto withNode = [&](int32_t kind, bool withSystem, std::vector<uint8_t> record) {
        EffectTestArchive file(kVersion);
        file.I32(withSystem ? 2 : 1);
        if (withSystem)
        {
            file.U32(1).I32(PSNODE_PARTICLE_SYSTEM);
            Append(file, NodeRecord(system));
        }
        file.U32(3).I32(kind);
        Append(file, record);
        file.U32(4);
        return ArchiveBytes(file.Archive());
    };
    // Writes the record by hand, because it has to hold parameter kinds just outside the accepted
    // range: 0 below it and 18 above it.
    auto paramsWithKind = [](int32_t paramKind) {
        EffectTestArchive record(kVersion);
        record.Base(u"p").I32(1).I32(paramKind);
        return ArchiveBytes(record.Archive());
    };
    std::unique_ptr<CPSNode> params(CPSNode::CreateByKind(nullptr, PSNODE_PARAMS));
    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"kind 0", withNode(0, true, NodeRecord(system))},
        {"kind 2", withNode(2, true, NodeRecord(system))},
        {"kind 0x80", withNode(0x80, true, NodeRecord(system))},
        {"kind 7", withNode(7, true, NodeRecord(system))},
        {"no node 1", withNode(PSNODE_PARAMS, false, NodeRecord(*params))},
        {"node 1 of another kind", [&] {
             EffectTestArchive file(kVersion);
             file.I32(1).U32(1).I32(PSNODE_PARAMS);
             Append(file, NodeRecord(*params));
             file.U32(2);
             return ArchiveBytes(file.Archive());
         }()},
        {"parameter kind 0", withNode(PSNODE_PARAMS, true, paramsWithKind(0))},
        {"parameter kind 18", withNode(PSNODE_PARAMS, true, paramsWithKind(18))},
        {"count beyond the bytes", [] {
             EffectTestArchive file(kVersion);
             // Promises over two billion nodes and then ends. The load has to fail when the bytes
             // run out, whatever the count says.
             file.I32(0x7FFFFFFF);
             return ArchiveBytes(file.Archive());
         }()},
    };
    for (Case& c : cases)
    {
        CEffect effect;
        // The extra mesh node marks the state before the load. A failed load must leave both nodes
        // in place, so the new list may replace the old one only after it has been read in full.
        const uint32_t added = effect.AddNode(PSNODE_MESH);
        C2Archive archive;
        archive.SetData(c.file.data(), static_cast<uint32_t>(c.file.size()));
        archive.RewindForLoad();
        EXPECT_FALSE(effect.SerializeNodes(archive)) << c.what;
        EXPECT_EQ(effect.GetNodes().GetCount(), 2) << c.what;
        EXPECT_NE(effect.FindNode(added), nullptr) << c.what;
    }
}

TEST(CEffect, EveryNodeKindStoresBackTheSameBytes)
{
    CEffect effect;
    for (int32_t kind : kPSNodeKinds)
    {
        // The effect already has its particle system node as node 1, so the loop adds one node of
        // each other kind. Together they make the 21 nodes expected after loading.
        if (kind != PSNODE_PARTICLE_SYSTEM)
        {
            ASSERT_NE(effect.AddNode(kind), 0u) << kind;
        }
    }
    // Refers to the first node added above, so that the round trip also covers a reference that is
    // not 0.
    effect.GetSystemData()->m_EmitterIds[0] = 2;
    const std::vector<uint8_t> first = StoredNodes(effect);

    C2Archive archive;
    archive.SetData(first.data(), static_cast<uint32_t>(first.size()));
    archive.RewindForLoad();
    archive.SetVersion(kVersion);
    CEffect loaded;
    ASSERT_TRUE(loaded.SerializeNodes(archive));
    EXPECT_EQ(archive.GetRemaining(), 0u);
    EXPECT_EQ(loaded.GetNodes().GetCount(), 21);
    // Comparing a second store with the first catches a field that is written but not read back,
    // which a count of nodes would miss.
    EXPECT_EQ(StoredNodes(loaded), first);
}

TEST(CEffect, BillboardEmitterWithSeveralTexturesStoresTextureFrameSorting)
{
    CEffect effect;
    const uint32_t emitterId = effect.AddNode(PSNODE_EMITTER_BB);
    const uint32_t billboardId = effect.AddNode(PSNODE_BILLBOARD);
    auto* emitter = static_cast<CEmitterBBData*>(effect.FindNode(emitterId));
    auto* billboard = static_cast<CPSBillboardData*>(effect.FindNode(billboardId));
    emitter->m_nBillboardId = billboardId;
    billboard->m_TextureNames.Add(C2String(u"a.dds"));
    // Called for its effect on the emitter; the bytes are not needed. With a single texture the
    // sort mode stays 0.
    StoredNodes(effect);
    EXPECT_EQ(emitter->m_nSortMode, 0);
    billboard->m_TextureNames.Add(C2String(u"b.dds"));
    const std::vector<uint8_t> bytes = StoredNodes(effect);
    // Storing with two textures writes 7 into the live emitter as well as the file. The emitter
    // finds the textures through its billboard id, so that reference must be set before storing.
    EXPECT_EQ(emitter->m_nSortMode, 7);

    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    CEffect loaded;
    ASSERT_TRUE(loaded.SerializeNodes(archive));
    EXPECT_EQ(static_cast<CEmitterBBData*>(loaded.FindNode(emitterId))->m_nSortMode, 7);
}

TEST(CEffect, EditingKeepsNodeOneAndClearsReferences)
{
    CEffect effect;
    const uint32_t emitterId = effect.AddNode(PSNODE_EMITTER_BB);
    const uint32_t billboardId = effect.AddNode(PSNODE_BILLBOARD);
    auto* emitter = static_cast<CEmitterBBData*>(effect.FindNode(emitterId));
    emitter->m_nBillboardId = billboardId;
    // Nodes get no inputs of their own; the editor adds them.
    emitter->AddInput(&emitter->m_nBillboardId, 0, C2String(u"Billboard"));
    // Node 1 holds the system data that the effect cannot do without, so the request to remove it
    // is ignored.
    effect.RemoveNode(1);
    EXPECT_NE(effect.GetSystemData(), nullptr);
    // The reference is found through the input registered above, which holds the address of the
    // emitter's field. Removing the billboard sets that field to 0, so no id of a missing node
    // stays behind.
    effect.RemoveNode(billboardId);
    EXPECT_EQ(effect.FindNode(billboardId), nullptr);
    EXPECT_EQ(emitter->m_nBillboardId, 0u);

    // Copy and paste: a new node of the kind with its references cleared.
    const uint32_t other = effect.AddNode(PSNODE_BILLBOARD);
    emitter->m_nBillboardId = other;
    C2Archive clipboard;
    effect.CopyNode(clipboard, emitterId);
    clipboard.RewindForLoad();
    const uint32_t pasted = effect.PasteNode(clipboard);
    ASSERT_NE(pasted, 0u);
    EXPECT_EQ(effect.FindNode(pasted)->GetKind(), PSNODE_EMITTER_BB);
    // The pasted node carries no inputs, so its reference stays as copied.
    EXPECT_EQ(static_cast<CEmitterBBData*>(effect.FindNode(pasted))->m_nBillboardId, other);
    EXPECT_EQ(emitter->m_nBillboardId, other);

    C2Archive nothing;
    // Node 1 cannot be copied, so the clipboard stays empty and pasting from it returns 0.
    effect.CopyNode(nothing, 1);
    nothing.RewindForLoad();
    EXPECT_EQ(effect.PasteNode(nothing), 0u);
}

TEST(CEffect, EffectRecordGivesLoadedSystemsNewIds)
{
    CEffect stored;
    for (int32_t i = 0; i < 4; ++i)
        stored.AddParticleSystem(Identity(), nullptr, true);
    // Leaves systems 2, 3 and 4. Loading numbers them 1, 2 and 3 in the same order, so the
    // instance spawned in system 3 below is found in system 2 of the loaded effect.
    stored.RemoveParticleSystem(1, 0.0f);
    stored.SpawnInstance(3, EffectTranslation(1, 2, 3), 250.0f);
    ASSERT_EQ(stored.GetParticleSystemCount(), 3);
    C2Archive archive;
    ASSERT_TRUE(stored.Serialize(archive));
    const std::vector<uint8_t> bytes = ArchiveBytes(archive);

    archive.RewindForLoad();
    CEffect loaded;
    ASSERT_TRUE(loaded.Serialize(archive));
    std::vector<uint16_t> ids;
    for (const auto& [id, system] : loaded.GetParticleSystems())
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<uint16_t>{1, 2, 3}));
    const SPSInstance* instance = loaded.FindParticleSystem(2)->FindInstance(1);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->mWorld, EffectTranslation(1, 2, 3));
    EXPECT_EQ(instance->nFadeMode, PS_FADE_IN);
    EXPECT_EQ(instance->fFadeDuration, 250.0f);

    // Every cut-short copy fails and leaves the effect as it was.
    for (size_t cut = 0; cut < bytes.size(); cut += 7)
    {
        C2Archive shortArchive;
        shortArchive.SetData(bytes.data(), static_cast<uint32_t>(cut));
        shortArchive.RewindForLoad();
        CEffect effect;
        // One system and the built-in node are there before the load. Finding exactly those
        // afterwards shows that nothing from the incomplete record was taken over.
        effect.AddParticleSystem(Identity(), nullptr, true);
        EXPECT_FALSE(effect.Serialize(shortArchive)) << cut;
        EXPECT_EQ(effect.GetParticleSystemCount(), 1) << cut;
        EXPECT_EQ(effect.GetNodes().GetCount(), 1) << cut;
    }
}

TEST(CEffect, OldInstanceRecordsLoadWithoutFades)
{
    // At this version an instance is only its matrix of 16 floats, with no fade fields after it.
    // The record is a count followed by the matrices.
    EffectTestArchive file(92);
    file.I32(2);
    D3DXMATRIX m = EffectTranslation(4, 5, 6);
    for (int32_t i = 0; i < 2; ++i)
        for (int32_t f = 0; f < 16; ++f)
            file.F32(static_cast<const float*>(m)[f]);
    CEffect effect;
    CParticleSystem system(&effect);
    ASSERT_TRUE(system.Serialize(file.ForLoad()));
    ASSERT_EQ(system.GetInstanceCount(), 2);
    // The missing fade fields must come out as fully visible: factor 1 and no fade. A factor left
    // at 0 would hide instances from old files.
    EXPECT_EQ(system.FindInstance(2)->fFadeFactor, 1.0f);
    EXPECT_EQ(system.FindInstance(2)->nFadeMode, PS_FADE_NONE);
    EXPECT_EQ(system.FindInstance(1)->mWorld, m);
}

TEST(CEffect, SystemFadesOutOverItsTimeAndIsRemoved)
{
    CEffect effect;
    const uint16_t id = effect.AddParticleSystem(Identity(), nullptr, true);
    // Without an emitter the system would count as finished and vanish in the first update, long
    // before its fade ends.
    GiveEmitter(effect.FindParticleSystem(id));
    effect.SpawnInstance(id, Identity(), 0.0f);
    effect.SetParticleSystemFade(id, PS_FADE_OUT_REMOVE, 500.0f);

    // dt 0 with real time off: nothing moves.
    effect.Update(0.0f, 0.0f);
    EXPECT_EQ(effect.FindParticleSystem(id)->m_fSystemFadeElapsed, 0.0f);
    EXPECT_EQ(effect.FindParticleSystem(id)->m_fSystemFadeFactor, 1.0f);

    effect.Update(100.0f, 100.0f);
    // After 100 of 500 ms the factor is 1 - 100 / 500 = 0.8. The instance has no fade of its own
    // and still shows 0.8, because the system's factor is carried into its instances.
    EXPECT_FLOAT_EQ(effect.FindParticleSystem(id)->m_fSystemFadeFactor, 0.8f);
    EXPECT_FLOAT_EQ(effect.FindParticleSystem(id)->FindInstance(1)->fFadeFactor, 0.8f);
    for (int32_t i = 2; i <= 4; ++i)
    {
        effect.Update(100.0f, 100.0f);
        EXPECT_NE(effect.FindParticleSystem(id), nullptr) << i;
    }
    // The loop brought the elapsed time to 400 ms, with the system still present. This step
    // reaches 500, and the system is removed in the same update.
    effect.Update(100.0f, 100.0f);
    EXPECT_EQ(effect.FindParticleSystem(id), nullptr);
}

TEST(CEffect, RemovingAFadingSystemKeepsItsFade)
{
    CEffect effect;
    const uint16_t id = effect.AddParticleSystem(Identity(), nullptr, true);
    GiveEmitter(effect.FindParticleSystem(id));
    effect.SetParticleSystemFade(id, PS_FADE_OUT, 400.0f);
    effect.Update(100.0f, 100.0f);
    // The system is already 100 ms into a 400 ms fade, so the 50 ms asked for here are ignored.
    // Only the mode changes, so that the system is removed at the end; a restarted fade would make
    // the factor jump back from 0.75.
    effect.RemoveParticleSystem(id, 50.0f);
    const CParticleSystem* system = effect.FindParticleSystem(id);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->m_nSystemFadeMode, PS_FADE_OUT_REMOVE);
    EXPECT_EQ(system->m_fSystemFadeDuration, 400.0f);
    EXPECT_EQ(system->m_fSystemFadeElapsed, 100.0f);
    // A time of 0 does not wait for the running fade: the system goes at once.
    effect.RemoveParticleSystem(id, 0.0f);
    EXPECT_EQ(effect.GetParticleSystemCount(), 0);
}

TEST(CEffect, SystemWithoutEmittersFinishesInItsFirstUpdate)
{
    CEffect effect;
    const uint16_t id = effect.AddParticleSystem(Identity(), nullptr, true);
    // Finished already holds before any update, but the system is taken out only when Update runs.
    EXPECT_TRUE(effect.IsParticleSystemFinished(id));
    effect.Update(16.0f, 16.0f);
    EXPECT_EQ(effect.GetParticleSystemCount(), 0);
}

TEST(CEffect, CountersSkipZeroAndIdsInUse)
{
    CEffect effect;
    const uint16_t first = effect.AddParticleSystem(Identity(), nullptr, true);
    // Ids are 16 bits wide and 0 means none, which leaves 1 to 65535. With the first system this
    // loop uses up all of them, so the next request has to return 0 instead of searching on or
    // replacing a system.
    for (int32_t i = 1; i < 65535; ++i)
        effect.AddParticleSystem(Identity(), nullptr, true);
    EXPECT_EQ(effect.GetParticleSystemCount(), 65535);
    EXPECT_EQ(effect.AddParticleSystem(Identity(), nullptr, true), 0);
    effect.RemoveParticleSystem(first, 0.0f);
    // The one free id is behind the counter, so the search has to wrap around, pass over 0 and
    // skip the ids in use before it reaches this one.
    EXPECT_EQ(effect.AddParticleSystem(Identity(), nullptr, true), first);

    CParticleSystem* system = effect.FindParticleSystem(2);
    for (int32_t i = 0; i < 3; ++i)
        system->AddInstance(Identity(), 0.0f);
    system->StopInstance(2, 0.0f);
    system->RemoveAllInstances();
    // Three instances were added, so a counter that kept running would give 4. Removing all
    // instances starts it again at 1.
    EXPECT_EQ(system->AddInstance(Identity(), 0.0f), 1);
}

TEST(CEffect, InstanceFadesAndStops)
{
    CEffect effect;
    CParticleSystem system(&effect);
    CTestEmitter* emitter = GiveEmitter(&system);
    const uint16_t id = system.AddInstance(Identity(), 200.0f);
    EXPECT_EQ(emitter->m_nAdded, 1);
    system.Update(100.0f);
    EXPECT_FLOAT_EQ(system.FindInstance(id)->fFadeFactor, 0.5f);
    system.Update(5000.0f); // a long frame advances fades by 1000 ms only
    EXPECT_FLOAT_EQ(system.FindInstance(id)->fFadeElapsed, 1100.0f);
    // Setting a fade starts its time at 0 again. Had the 1100 ms from before been kept, the 300 ms
    // fade would be over in the next update.
    system.SetInstanceFade(id, PS_FADE_OUT, 300.0f);
    system.Update(100.0f);
    // The instance is already fading out, so its 300 ms stay and the 50 ms are ignored. With 100
    // ms gone, the 200 ms step below reaches exactly 300 and removes it, and the emitter is told
    // once.
    system.StopInstance(id, 50.0f);
    EXPECT_EQ(system.FindInstance(id)->nFadeMode, PS_FADE_OUT_REMOVE);
    EXPECT_EQ(system.FindInstance(id)->fFadeDuration, 300.0f);
    system.Update(200.0f);
    EXPECT_EQ(system.FindInstance(id), nullptr);
    EXPECT_EQ(emitter->m_nRemoved, 1);

    // A zero-length fade gives factor 0; a zero-length removal goes in the next update.
    const uint16_t other = system.AddInstance(Identity(), 0.0f);
    system.SetInstanceFade(other, PS_FADE_IN, 0.0f);
    system.Update(10.0f);
    EXPECT_EQ(system.FindInstance(other)->fFadeFactor, 0.0f);
    system.SetInstanceFade(other, PS_FADE_OUT_REMOVE, 0.0f);
    system.Update(10.0f);
    EXPECT_EQ(system.GetInstanceCount(), 0);
}

TEST(CEffect, TransformsApplyOncePerFrameUnlessForced)
{
    CEffect effect;
    CParticleSystem system(&effect);
    const D3DXMATRIX a = EffectTranslation(1, 0, 0), b = EffectTranslation(2, 0, 0), c = EffectTranslation(3, 0, 0);
    // The third argument makes the previous matrix equal to the new one, so the system does not
    // appear to have moved here from somewhere else.
    system.SetTransform(&a, nullptr, true, false);
    EXPECT_EQ(system.m_mPrevWorld, a);
    system.SetTransform(&b, nullptr, false, false);
    // The second plain change in the same frame is ignored, so b stays current and a stays
    // previous. The call with the reset did not use up the frame's one change, or b would not have
    // been taken either.
    system.SetTransform(&c, nullptr, false, false);
    EXPECT_EQ(system.m_mWorld, b);
    EXPECT_EQ(system.m_mPrevWorld, a);
    // The last argument overrides the once-per-frame rule, so c is taken although no update has
    // run in between.
    system.SetTransform(&c, nullptr, false, true);
    EXPECT_EQ(system.m_mWorld, c);
    system.SetPhase(7);
    EXPECT_EQ(system.GetPhase(), 0);
}
