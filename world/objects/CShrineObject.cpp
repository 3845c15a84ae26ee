#include "world/objects/CShrineObject.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/FileListing.h"
#include "foundation/HashName.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/registries/CShrinePropertiesMap.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Effect.h"
#include "world/interactions/CInteraction.h"

namespace
{
constexpr EINTERACTION_TYPE kShrineInteraction = static_cast<EINTERACTION_TYPE>(10);
constexpr int32_t kShrineIdleSlot = 0;
constexpr int32_t kShrineActivationSlot = 1;
constexpr int32_t kShrineUsersPlaying = 4;

uint32_t ShrineGameTime()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? static_cast<uint32_t>(battle->GetGameTimeMs()) : 0u;
}

// Every "*.ogg" of the shrine sound folder, in the same order on every
// machine, so that a draw of the sound stream picks the same file everywhere.
void LoadShrineSounds(A2Array<uint32_t>& sounds)
{
    CMainCore* core = CMainCore::FindInstance();
    CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr;
    if (audio == nullptr)
        return;
    const C2String folder(u"Sounds\\Shrines\\");
    A2Array<C2String> files;
    ListFiles(GetBaseDirectory() + folder, u"*.ogg", files, C2String(), true);
    files.Sort(C2String::LessNoCase);
    for (const C2String& file : files)
    {
        const uint32_t hash = audio->LoadSound(folder + file);
        if (hash != 0)
            sounds.Add(hash);
    }
}

// SHRINE_SET_USABLE (653) to the other playing users of a shared realm.
void SendShrineUsable(const CShrineObject& shrine)
{
    CRealmControl* realm = GetSharedRealmControl();
    if (realm == nullptr)
        return;
    CGameMessageRecord<12> record(EGCM_SHRINE_SET_USABLE);
    record.Put<2>(static_cast<uint16_t>(shrine.id & 0xFFFF));
    record.Put<4>(static_cast<uint8_t>(shrine.IsUsable() ? 1 : 0));
    record.Put<8>(shrine.GetLastUse());
    realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, kShrineUsersPlaying, 0);
}
} // namespace

CShrineObject::CShrineObject(const C2ShrineData& record) : CActor(EID_SHRINE)
{
    CMainCore* core = CMainCore::FindInstance();
    CShrinePropertiesMap* shrines = core != nullptr ? core->GetShrinePropertiesMap() : nullptr;
    uint32_t type = record.type;
    if (type == 0 && shrines != nullptr && core->GetRandomGenerator() != nullptr)
        type = shrines->GetRandomId(*core->GetRandomGenerator());
    // A bare shrine still keeps what its record said, so that storing it back
    // loses neither its type nor its name nor its last use.
    m_ShrineType = type;
    m_Name = record.instanceid;
    m_NameHash = HashName(m_Name.GetBuffer());
    m_Look = record.effecttype;
    m_LastUse = record.lastusetime;
    const CShrineProperty* definition = shrines != nullptr ? shrines->FindValue(type) : nullptr;
    if (definition == nullptr)
        return;

    CreateComponent(COMPONENT_CASTER);
    CreateComponent(COMPONENT_EFFECT);
    const C2String effectPath = shrines->GetEffectPath(static_cast<EShrineEffectTypes>(m_Look));
    LoadObjectEffect(kShrineActivationSlot, effectPath + u"_activate.qze");
    LoadObjectEffect(kShrineIdleSlot, effectPath + u".qze");
    LoadShrineSounds(m_Sounds);
    m_Usable = m_LastUse == 0 ? 1 : 0;
    SetInteraction(CreateInteraction(kShrineInteraction));
    if (auto* caster = static_cast<CComponent_Caster*>(GetComponent(COMPONENT_CASTER)))
        caster->AddSpell(definition->spell);
    m_Skill = definition->spell;
    if (IsUsable())
        PlayObjectEffect(kShrineIdleSlot, 1, 1, 1, 1, 0);
}

CShrineObject::~CShrineObject()
{
    if (auto* effects = static_cast<CComponent_Effect*>(GetComponent(COMPONENT_EFFECT)))
        effects->Clear();
}

CPlayer* CShrineObject::GetPlayer()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetLocalPlayer() : nullptr;
}

void CShrineObject::Update()
{
    if (GetLocalRealmControl() == nullptr || IsUsable())
        return;
    // Read once: the cooldown is a tuning value of the whole run.
    static const auto cooldown = static_cast<uint32_t>(C2ConstArray::GetInt(ConstId::SHRINE_GLOBAL_COOLDOWN_MSEC));
    // Unsigned: a last use later than now (a state from another run) counts as long past.
    if (ShrineGameTime() - m_LastUse <= cooldown)
        return;
    m_Usable = 1;
    PlayObjectEffect(kShrineIdleSlot, 1, 1, 1, 1, 0);
    SendShrineUsable(*this);
}

void CShrineObject::Use()
{
    CRealmControl* realm = GetLocalRealmControl();
    if (realm == nullptr)
        return;
    m_Usable = 0;
    m_LastUse = ShrineGameTime();
    PlayObjectEffect(kShrineActivationSlot, 1, 0, 1, 1, 0);
    if (!m_Sounds.IsEmpty())
    {
        CMainCore* core = CMainCore::FindInstance();
        C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
        const int32_t pick = random != nullptr ? random->RandInt(RG_SOUNDS, m_Sounds.GetCount()) : 0;
        const uint32_t sound = m_Sounds[pick >= 0 && pick < m_Sounds.GetCount() ? pick : 0];
        realm->Play3DEffectSound(sound, false, GetPosition(),
                                 C2ConstArray::GetFloat(ConstId::BATTLE_SOUND_EFFECT_ATTEN),
                                 C2ConstArray::GetFloat(ConstId::BATTLE_SOUND_EFFECT_RANGE));
    }
    SendShrineUsable(*this);
}

void CShrineObject::StoreToData(C2ShrineData& record) const
{
    record.type = m_ShrineType;
    record.instanceid = m_Name;
    record.effecttype = m_Look;
    record.lastusetime = m_LastUse;
}
