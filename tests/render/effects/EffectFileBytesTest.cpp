// Effect files (".QZE") written byte by byte from their layout, archive header
// included, and loaded by the effect manager: a misreading that the
// description classes share with their own writers shows here. One file of
// the current version (wide strings, two nodes) and one from before the
// object placement (version 600: narrow strings, and the three bytes of
// camera-shake extras that versions 355 to 606 hold in their place).
#include "foundation/HashName.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CParticleSystemData.h"
#include "render/effects/CResourceData.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

namespace
{
// Floats are IEEE single, little-endian (00 00 80 3F is 1.0).
const uint8_t kEffectFile721[] = {
    0x43, 0x32, 0x41, 0x52, 0x00, // tag "C2AR" and a zero byte
    0xD1, 0x02, 0x00, 0x00,       // archive version 721
    0x01, 0x00, 0x00, 0x00,       // string mode 1 (UTF-16)
    0x00,                         // compression byte: plain body
    0x02, 0x00, 0x00, 0x00,       // node count 2
    // ---- node 1 ----
    0x01, 0x00, 0x00, 0x00,                               // node id 1
    0x01, 0x00, 0x00, 0x00,                               // kind 1: particle-system description
    0x02, 0x00, 0x00, 0x00, 0x50, 0x00, 0x53, 0x00, 0x00, 0x00, // name: length 2, "PS", terminator
    0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55,       // pair 0x11223344, 0x55667788
    0x0F, 0x00, 0x00, 0x00,                               // emitter slot count 15
    0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //   slots 1-3: 7, 0, 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //   slots 4-6
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //   slots 7-9
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //   slots 10-12
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //   slots 13-15
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40, // clip box centre (1, 2, 3)
    0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0xA0, 0x40, 0x00, 0x00, 0xC0, 0x40, // clip box size (4, 5, 6)
    0x00, 0x00, 0xE0, 0x40, 0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x10, 0x41, // object translation (7, 8, 9)
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, // object scale (1, 1, 1)
    0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // object rotation (0.5, 0, 0)
    0x01,                                                                   // object flag
    0x05,                                                                   // visibility bit 5
    0x01,                                                                   // camera shake on
    0x00, 0x00, 0xA0, 0x41, 0x00, 0x00, 0x48, 0x42,                         // near 20, far 50
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x00, 0x3F, // shake table: 1 sample (0.25, 0.5)
    0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00,                         //   its length 2, start 0
    0x04, 0x00, 0x00, 0x00, 0x46, 0x00, 0x69, 0x00, 0x72, 0x00, 0x65, 0x00, // group name: length 4, "Fire"
    0x00, 0x00,                                                             //   terminator
    0x01,                                                                   // use real time
    0x02, 0x00, 0x00, 0x00,                                                 // instancing mode 2
    0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // matrix row 1
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // row 2
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, // row 3
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, // row 4
    0x03, 0x00, 0x00, 0x00, // follow bone 3
    0x00,                   // bone override off
    0x00,                   // autostart off
    0x00,                   // cull-update flag off
    0x09, 0x00, 0x00, 0x00, // further value 9
    // ---- node 3 ----
    0x03, 0x00, 0x00, 0x00,                               // node id 3
    0x00, 0x00, 0x08, 0x00,                               // kind 0x80000: sound resource
    0x01, 0x00, 0x00, 0x00, 0x53, 0x00, 0x00, 0x00,       // name: length 1, "S", terminator
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,       // pair 0, 0
    0x01, 0x00, 0x00, 0x00,                               // file count 1
    0x05, 0x00, 0x00, 0x00, 0x61, 0x00, 0x2E, 0x00, 0x77, 0x00, 0x61, 0x00, 0x76, 0x00, // length 5, "a.wav"
    0x00, 0x00,                                           //   terminator
    // ---- after the nodes ----
    0x09, 0x00, 0x00, 0x00, // next node id 9
};

const uint8_t kEffectFile600[] = {
    0x43, 0x32, 0x41, 0x52, 0x00, // tag "C2AR" and a zero byte
    0x58, 0x02, 0x00, 0x00,       // archive version 600
    0x00, 0x00, 0x00, 0x00,       // string mode 0 (narrow)
    0x00,                         // compression byte: plain body
    0x01, 0x00, 0x00, 0x00,       // node count 1
    0x01, 0x00, 0x00, 0x00,       // node id 1
    0x01, 0x00, 0x00, 0x00,       // kind 1: particle-system description
    0x02, 0x00, 0x00, 0x00, 0x50, 0x53, 0x00,                               // name: length 2, "PS", terminator
    0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,                         // pair 1, 2
    0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, // 2 emitter slots: 0, 4
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40, // clip box centre (1, 2, 3)
    0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0xA0, 0x40, 0x00, 0x00, 0xC0, 0x40, // clip box size (4, 5, 6)
    // no object placement before 607
    0x1F,                                           // visibility bit 31
    0x00,                                           // camera shake off
    0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0xC8, 0x42, // near 10, far 100
    0x00, 0x00, 0x00, 0x00,                         // shake table: 0 samples
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, //   its length 1, start 0
    0x07, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, // shake extras 355-606: a byte, two floats (dropped)
    0x03, 0x00, 0x00, 0x00, 0x49, 0x63, 0x65, 0x00, // group name: length 3, "Ice", terminator
    0x00,                                           // use real time off
    0x03, 0x00, 0x00, 0x00,                         // instancing mode 3
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // matrix row 1
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // row 2
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, // row 3
    0x00, 0x00, 0xA0, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, // row 4: x 20
    0xFF, 0xFF, 0xFF, 0xFF, // follow bone -1
    0x01,                   // bone override on
    0x01,                   // autostart on
    0x01,                   // cull-update flag on
    0x02, 0x00, 0x00, 0x00, // further value 2
    0x02, 0x00, 0x00, 0x00, // next node id 2
};

class EffectFileBytesTest : public ::testing::Test
{
protected:
    void TearDown() override { CEffectManager::DestroyInstance(); }

    // Writes the bytes as an effect file and loads it as the manager loads one by name.
    CEffect* Load(const uint8_t* bytes, size_t size)
    {
        m_folder.WriteFile("fixture.qze", std::string(reinterpret_cast<const char*>(bytes), size));
        CEffectManager* manager = CEffectManager::GetInstance();
        const uint16_t id = manager->LoadEffectFile(m_folder.GamePath(u"fixture.qze"), 0, CEffect::kOwnerByName);
        return id != 0 ? manager->FindEffect(id) : nullptr;
    }

    TempFolder m_folder;
};
} // namespace

TEST_F(EffectFileBytesTest, NodesOfTheCurrentVersion)
{
    const CEffect* effect = Load(kEffectFile721, std::size(kEffectFile721));
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->GetNodes().GetCount(), 2);
    EXPECT_EQ(effect->GetNextNodeId(), 9u);

    const CParticleSystemData* system = effect->GetSystemData();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetName(), C2String(u"PS"));
    EXPECT_EQ(system->GetPairValue(0), 0x11223344u);
    EXPECT_EQ(system->GetPairValue(1), 0x55667788u);
    EXPECT_EQ(system->m_EmitterIds[0], 7u);
    EXPECT_EQ(system->m_EmitterIds[14], 0u);
    EXPECT_EQ(system->m_vClipCenter, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(system->m_vClipSize, D3DXVECTOR3(4, 5, 6));
    EXPECT_EQ(system->m_vObjectTranslation, D3DXVECTOR3(7, 8, 9));
    EXPECT_EQ(system->m_vObjectScale, D3DXVECTOR3(1, 1, 1));
    EXPECT_EQ(system->m_vObjectRotation, D3DXVECTOR3(0.5f, 0, 0));
    EXPECT_TRUE(system->m_bObjectFlag);
    EXPECT_EQ(system->m_nVisibilityBit, 5);
    EXPECT_TRUE(system->m_bCameraShake);
    EXPECT_EQ(system->m_fShakeNear, 20.0f);
    EXPECT_EQ(system->m_fShakeFar, 50.0f);
    ASSERT_EQ(system->m_ShakeTable.count, 1u);
    EXPECT_EQ(system->m_ShakeTable.samples[0], D3DXVECTOR2(0.25f, 0.5f));
    EXPECT_EQ(system->m_ShakeTable.rangeLength, 2.0f);
    EXPECT_EQ(system->m_GroupName, C2String(u"Fire"));
    EXPECT_EQ(system->m_mDescription._11, 2.0f);
    EXPECT_EQ(system->m_mDescription._33, 2.0f);
    EXPECT_EQ(system->m_mDescription._44, 1.0f);
    EXPECT_FALSE(system->m_bCullUpdate);
    EXPECT_EQ(system->m_nFurtherValue, 9);

    // The effect's own settings come from node 1.
    EXPECT_EQ(effect->m_nGroupHash, HashName(u"Fire"));
    EXPECT_TRUE(effect->m_bUseRealTime);
    EXPECT_EQ(effect->m_nInstancingMode, 2);
    EXPECT_EQ(effect->m_nFollowBone, 3);
    EXPECT_FALSE(effect->m_bBoneOverride);
    EXPECT_FALSE(effect->m_bAutostart);

    const auto* sound = dynamic_cast<const CPSSoundData*>(effect->FindNode(3));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetName(), C2String(u"S"));
    ASSERT_EQ(sound->m_FileNames.GetCount(), 1);
    EXPECT_EQ(sound->m_FileNames[0], C2String(u"a.wav"));
    EXPECT_TRUE(effect->GetSounds().Contains(3));
}

TEST_F(EffectFileBytesTest, ShakeExtrasInPlaceOfTheObjectPlacementAtVersion600)
{
    const CEffect* effect = Load(kEffectFile600, std::size(kEffectFile600));
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->GetNodes().GetCount(), 1);
    EXPECT_EQ(effect->GetNextNodeId(), 2u);

    const CParticleSystemData* system = effect->GetSystemData();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetName(), C2String(u"PS"));
    EXPECT_EQ(system->GetPairValue(1), 2u);
    EXPECT_EQ(system->m_EmitterIds[0], 0u);
    EXPECT_EQ(system->m_EmitterIds[1], 4u);
    EXPECT_EQ(system->m_EmitterIds[2], 0u);
    EXPECT_EQ(system->m_vClipSize, D3DXVECTOR3(4, 5, 6));
    // The placement keeps its defaults: scale (0, 0, 0), flag off.
    EXPECT_EQ(system->m_vObjectScale, D3DXVECTOR3(0, 0, 0));
    EXPECT_FALSE(system->m_bObjectFlag);
    EXPECT_EQ(system->m_nVisibilityBit, 31);
    EXPECT_FALSE(system->m_bCameraShake);
    EXPECT_EQ(system->m_fShakeFar, 100.0f);
    EXPECT_EQ(system->m_ShakeTable.count, 0u);
    EXPECT_EQ(system->m_GroupName, C2String(u"Ice"));
    EXPECT_EQ(system->m_mDescription._41, 20.0f);
    EXPECT_TRUE(system->m_bCullUpdate);
    EXPECT_EQ(system->m_nFurtherValue, 2);

    EXPECT_EQ(effect->m_nGroupHash, HashName(u"Ice"));
    EXPECT_FALSE(effect->m_bUseRealTime);
    EXPECT_EQ(effect->m_nInstancingMode, 3);
    EXPECT_EQ(effect->m_nFollowBone, -1);
    EXPECT_TRUE(effect->m_bBoneOverride);
    EXPECT_TRUE(effect->m_bAutostart);
}
