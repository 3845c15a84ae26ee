// Every description kind, filled with values other than its defaults, stores
// and loads back to the same bytes, with and without editor data; every cut
// short copy of its record fails to load.
#include "EffectTestArchive.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CGeneratorKindData.h"
#include "render/effects/CParamBase.h"
#include "render/effects/CParamsData.h"
#include "render/effects/CParticleSystemData.h"
#include "render/effects/CResourceData.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The casts are separate tests rather than an else chain, so one node passes through each block
// whose type it has: a CEmitterBBData gets the emitter values and then its billboard id. A cast
// that does not fit gives null and its block is skipped.
void Fill(CPSNode& node)
{
    node.SetName(C2String(u"Node name"));
    node.SetPair(0xA5A5A5A5u, 7);
    if (auto* emitter = dynamic_cast<CEmitterBaseData*>(&node))
    {
        emitter->m_nGeneratorId = 3;
        emitter->m_ParamsIds[2] = 4;
        emitter->m_nMaxParticlesLow = 17;
        emitter->m_TimerKeys.Add({0, 0.0f});
        emitter->m_TimerKeys.Add({1, 1500.0f});
        emitter->m_LoopStart[1] = 0.2f;
        emitter->m_nRandomSeed = 999;
    }
    if (auto* bb = dynamic_cast<CEmitterBBData*>(&node))
        bb->m_nBillboardId = 9;
    if (auto* ee = dynamic_cast<CEmitterEmitterData*>(&node))
        ee->m_ChildIds[3] = 21;
    if (auto* lightning = dynamic_cast<CEmitterLightningData*>(&node))
        lightning->m_nBoltStyle = 3;
    if (auto* chain = dynamic_cast<CEmitterChainData*>(&node))
        chain->m_bFadeEnds = false;
    if (auto* sound = dynamic_cast<CEmitterSoundData*>(&node))
        sound->m_nUpdateRate = PS_SOUND_UPDATE_02SEC;
    if (auto* system = dynamic_cast<CParticleSystemData*>(&node))
    {
        // Index 14 is the last of the fifteen emitter slots, so a store or load that stops early
        // would drop this id.
        system->m_EmitterIds[14] = 2;
        system->m_vObjectScale = D3DXVECTOR3(1, 2, 3);
        system->m_GroupName = C2String(u"Group");
        system->m_AmplitudeCurve.AddKey(0.5f)->SetValue(0, 2.0f);
    }
    if (auto* generator = dynamic_cast<CGeneratorBaseData*>(&node))
    {
        generator->m_vScale = D3DXVECTOR3(4, 5, 6);
        generator->m_bAnimated = true;
        generator->m_ScaleTable.samples[64] = D3DXVECTOR3(1, 1, 1);
        generator->m_TranslationCurve.AddKey(1.0f)->SetValue(0, 3.0f);
    }
    if (auto* spline = dynamic_cast<CGeneratorSplineData*>(&node))
        spline->m_PathTable.samples[1] = D3DXVECTOR3(0, 0, 9);
    if (auto* params = dynamic_cast<CParamsData*>(&node))
    {
        // Kinds start at 1, so kind k lands at index k - 1 of a list that starts out empty. The
        // static_cast below relies on that order to find the colour parameter.
        for (int32_t kind = 1; kind < PARAM_KIND_COUNT; ++kind)
            params->m_Params.Add(CParamBase::Create(kind));
        static_cast<CParamColor*>(params->m_Params[PARAM_COLOR - 1])->m_bUniform = true;
    }
    if (auto* billboard = dynamic_cast<CPSBillboardData*>(&node))
    {
        billboard->m_TextureNames.Add(C2String(u"fx\\spark.dds"));
        billboard->m_nColumns = 4;
        billboard->m_bDepthTest = false;
    }
    if (auto* mesh = dynamic_cast<CPSMeshData*>(&node))
    {
        mesh->m_ModelNames.Add(C2String(u"rock.qzm"));
        mesh->m_nAlignment = 1;
    }
    if (auto* sound = dynamic_cast<CPSSoundData*>(&node))
        sound->m_FileNames.Add(C2String(u"boom.wav"));
}

// The result is checked with EXPECT because a gtest ASSERT can only be used in a function that
// returns void.
std::vector<uint8_t> Store(CPSNode& node)
{
    C2Archive archive;
    EXPECT_TRUE(node.Serialize(archive));
    return ArchiveBytes(archive);
}

// Sets the global flag for one block and puts the old value back in the destructor, so an ASSERT
// that returns early from the test does not leave it changed for later tests.
struct EditorDataScope
{
    explicit EditorDataScope(bool on) : previous(g_bEditorData) { g_bEditorData = on; }
    ~EditorDataScope() { g_bEditorData = previous; }
    bool previous;
};

} // namespace

// Comparing stored bytes covers the fields without naming them. A value lost in loading falls back
// to its default, which Fill has avoided for the fields it sets, so the second store then differs
// from the first.
TEST(EffectDescriptionRoundTrip, EveryKindStoresBackTheSameBytes)
{
    for (bool editor : {false, true})
    {
        EditorDataScope scope(editor);
        for (int32_t kind : kPSNodeKinds)
        {
            std::unique_ptr<CPSNode> original(CPSNode::CreateByKind(nullptr, kind));
            Fill(*original);
            const std::vector<uint8_t> bytes = Store(*original);

            C2Archive in;
            in.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
            in.RewindForLoad();
            std::unique_ptr<CPSNode> loaded(CPSNode::CreateByKind(nullptr, kind));
            ASSERT_TRUE(loaded->Serialize(in)) << kind << " editor " << editor;
            // The load must use up the whole record; unread bytes would shift whatever follows it
            // in a longer archive.
            EXPECT_EQ(in.GetPosition(), bytes.size()) << kind;
            EXPECT_EQ(Store(*loaded), bytes) << kind << " editor " << editor;
        }
    }
}

TEST(EffectDescriptionRoundTrip, EveryCutShortRecordFailsToLoad)
{
    for (int32_t kind : kPSNodeKinds)
    {
        std::unique_ptr<CPSNode> original(CPSNode::CreateByKind(nullptr, kind));
        Fill(*original);
        const std::vector<uint8_t> bytes = Store(*original);
        // Every length short of the whole record, in steps that keep the test quick.
        const size_t step = bytes.size() > 400 ? 7 : 1;
        // Length 0 is tried too, and the full length is left out because that load succeeds. A
        // record of 400 bytes is cut at each length, one of 401 bytes at 0, 7, 14 and so on up to
        // 399.
        for (size_t length = 0; length < bytes.size(); length += step)
        {
            C2Archive in;
            in.SetData(bytes.data(), static_cast<uint32_t>(length));
            in.RewindForLoad();
            // A fresh node for each cut, so values read before one failure cannot affect the next
            // load.
            std::unique_ptr<CPSNode> loaded(CPSNode::CreateByKind(nullptr, kind));
            EXPECT_FALSE(loaded->Serialize(in)) << kind << " cut at " << length;
        }
    }
}
