#include "world/objects/CTreasureChest.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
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
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CChestPropertiesMap.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsHandler.h"
#include "physics/C2PhysicsObjectBase.h"
#include "physics/S2PhysicsActorLink.h"
#include "render/device/RenderCoreCommands.h"
#include "render/models/C2AnimHelper.h"
#include "skills/C2Spell.h"
#include "units/animation/CAnimEventInfoHitTreasureChest.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Effect.h"
#include "units/components/CComponent_Loot.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/interactions/CInteraction.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>

namespace
{
constexpr int32_t kChestEventSubKind = 5;          // the realm's soldier event: a chest opened
constexpr float kChestPhysicsTimer = 10000.0f;     // ms the pieces stay in the scene
constexpr float kChestPushStrength = 3.0f;
constexpr int32_t kChestMessageUsers = 4;          // users playing on the map
const D3DXVECTOR3 kChestUnsetPoint(FLT_MAX, 0.0f, 0.0f);

CMainCore* ChestCore()
{
    return CMainCore::FindInstance();
}

const CChestProperty* ChestTypeOf(const C2String& typeName)
{
    CMainCore* core = ChestCore();
    const CChestPropertiesMap* types = core != nullptr ? core->GetChestPropertiesMap() : nullptr;
    return types != nullptr ? types->Find(HashNameLower(typeName.GetBuffer())) : nullptr;
}

CGameObjectManager* ChestObjectManager()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}

// One of the type's open sounds ("<sound>_*.ogg"), drawn from the sound stream.
// The listing is sorted here as well: package entries come after the disk's in
// hash order, and every machine must draw the same file for one stream position.
uint32_t ChestPickOpenSound(const C2String& sound)
{
    CMainCore* core = ChestCore();
    CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr;
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    if (audio == nullptr || random == nullptr)
        return 0;
    const C2String folder = GetBaseDirectory() + u"Sounds\\TreasureChests";
    const C2String pattern = sound + u"_*.ogg";
    A2Array<C2String> files;
    ListFiles(folder, pattern.GetBuffer(), files, C2String(), true);
    if (files.IsEmpty())
        return 0;
    std::stable_sort(files.begin(), files.end(), C2String::LessNoCase);
    const int32_t pick = random->RandInt(RG_SOUNDS, files.GetCount());
    return audio->LoadSound(GetBaseDirectory() + u"Sounds\\TreasureChests\\" + files[pick]);
}
} // namespace

CTreasureChest::CTreasureChest() : CAnimActor(EID_TREASURE_CHEST)
{
    InitEmpty();
}

void CTreasureChest::InitEmpty()
{
    D3DXMatrixIdentity(&m_WorldMatrix);
    m_WorldMatrixKey = SGroundMatrixKey();
    CreateComponent(COMPONENT_EFFECT);
}

CTreasureChest::CTreasureChest(const C2ObjectData& record) : CAnimActor(EID_TREASURE_CHEST)
{
    InitEmpty();
    m_TypeName = record.model;

    A2Array<SLootItem> entries;
    for (uint32_t list : record.loot)
        entries.Add(SLootItem{LOOT_RANDOM_LIST, static_cast<int32_t>(list), 0, 0, 0});
    for (uint32_t item : record.specificartifact)
        entries.Add(SLootItem{LOOT_ARTIFACT_NEW, static_cast<int32_t>(item), 0, 0, 0});
    if (record.gold != 0)
        entries.Add(SLootItem{LOOT_GOLD, record.gold, 0, 0, 0});
    if (!entries.IsEmpty())
    {
        SetInteraction(CreateInteraction(INTERACTION_LOOT));
        if (auto* loot = static_cast<CComponent_Loot*>(CreateComponent(COMPONENT_LOOT)))
        {
            loot->SetItems(entries);
            loot->SetLootLevel(record.level);
        }
    }

    SetPosition(D3DXVECTOR3(record.position.x, record.position.y, 0.0f));
    SetDirection(D3DXVECTOR3(record.orient.x, record.orient.y, 0.0f));
    SetSize(D3DXVECTOR3(-1.0f, 0.0f, 0.0f));
    SetSizeXSquared(1.0f);

    C2String modelName = m_TypeName;
    if (const CChestProperty* type = ChestTypeOf(m_TypeName))
    {
        if (type->model.GetLength() > 0)
            modelName = type->model;
        m_Blocking = type->obstacle;
        m_AITarget = type->aiTarget;
        LoadObjectEffect(0, type->effectLoop);
        LoadObjectEffect(1, type->effectActivate);
        if (type->sound.GetLength() > 0)
            m_OpenSound = ChestPickOpenSound(type->sound);
        if (type->skill != 0)
            if (auto* caster = static_cast<CComponent_Caster*>(CreateComponent(COMPONENT_CASTER)))
            {
                caster->AddSpell(type->skill);
                caster->RefreshSpells();
            }
    }

    const C2String modelPath =
        GetBaseDirectory() + u"Models\\GameObjects\\Chest\\" + modelName + u"\\" + modelName + u".QZM";
    m_ObjectModelId = HashName(modelPath.GetBuffer());
    if (CMainCore::HasInstance())
        CMainCore::PostRenderCommand(new CCTID_RC_LoadSoldier(modelPath, static_cast<int32_t>(m_ObjectModelId),
                                                              A2Array<uint32_t>(), false, C2String()));

    if (!entries.IsEmpty())
    {
        m_State = STATE_CLOSED;
        PlayObjectEffect(0, 1, 1, 1, 0, 0);
    }
    else
        m_State = STATE_OPENED;

    CMainCore* core = ChestCore();
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    m_Variation = random != nullptr ? random->RandInt(RG_GFX, 100) : 0;
}

CTreasureChest::~CTreasureChest()
{
    if (auto* effects = static_cast<CComponent_Effect*>(GetComponent(COMPONENT_EFFECT)))
        effects->Clear();
    m_TypeName = C2String();
    C2PhysicsHolder::Clear();
}

// ---- the frame -------------------------------------------------------------------

float CTreasureChest::GetLastFrame() const
{
    return m_EndFrame > 0 ? static_cast<float>(m_EndFrame - 1) : 0.0f;
}

void CTreasureChest::Update(float dt)
{
    switch (m_State)
    {
    case STATE_CLOSED:
        m_Frame = 0.0f;
        break;
    case STATE_OPENING:
        CAnimActor::Update(dt);
        // The first event's use may have burst the chest (opened): read the state again.
        if (m_State == STATE_OPENING && m_Frame >= GetLastFrame())
            m_State = STATE_OPENED;
        break;
    default:
        m_Frame = GetLastFrame();
        break;
    }
    RefreshSize();
    RefreshWorldMatrix();
}

void CTreasureChest::RefreshSize()
{
    if (m_Size.x != -1.0f)
        return;
    CMainCore* core = ChestCore();
    const C2AnimHelper* helper = core != nullptr && m_ObjectModelId != 0 ? core->FindAnimHelper(m_ObjectModelId) : nullptr;
    if (helper != nullptr)
    {
        float box[6] = {0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f};
        helper->GetFrameBox(m_ClipId, GetFrameMs(), box);
        m_ShapeCentre = D3DXVECTOR3(box[0], box[1], box[2]);
        m_Size = D3DXVECTOR3(box[3] * 0.5f, box[4] * 0.5f, box[5] * 0.5f);
        m_SizeXSquared = m_Size.x * m_Size.x;
        return;
    }
    CGameObjectManager* manager = ChestObjectManager();
    D3DXVECTOR3 size;
    D3DXVECTOR3 centre;
    if (manager != nullptr &&
        manager->GetAuxModelBounds(static_cast<E2AuxModelType>(m_ObjectModelId), size, centre))
    {
        m_Size = size * 0.5f;
        m_ShapeCentre = D3DXVECTOR3(0.0f, 0.0f, size.z * 0.5f);
        m_SizeXSquared = m_Size.x * m_Size.x;
    }
}

// G x R x T: laid onto the ground, turned so that the model's -y faces the
// facing, moved to the position.
void CTreasureChest::RefreshWorldMatrix()
{
    const C2QuadNet* net = CMainCore::FindQuadNet();
    if (m_WorldMatrixKey.Matches(net, m_Position, m_Direction, m_Size))
        return;
    m_WorldMatrixKey.Set(net, m_Position, m_Direction, m_Size);
    D3DXMATRIX tilt;
    D3DXMatrixIdentity(&tilt);
    if (net != nullptr)
    {
        // The footprint: the extent along the facing, then across it.
        const D3DXVECTOR3 footprint(m_Size.y * 2.0f, m_Size.x * 2.0f, m_Size.z * 2.0f);
        net->GetGroundTilt(tilt, m_Position, m_Direction, footprint);
    }
    D3DXMATRIX rotation;
    D3DXMatrixRotationZ(&rotation, std::atan2(m_Direction.y, m_Direction.x) + std::numbers::pi_v<float> / 2.0f);
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, m_Position.x, m_Position.y, m_Position.z);
    D3DXMatrixMultiply(&m_WorldMatrix, &tilt, &rotation);
    D3DXMatrixMultiply(&m_WorldMatrix, &m_WorldMatrix, &translation);
}

// ---- opening -----------------------------------------------------------------------

void CTreasureChest::PlayOpenAnimation(bool refuseIfHeld)
{
    if (HasAnimation(ANIM_SPECIAL))
        PlayActionAnimation(ANIM_SPECIAL, 1, true, 0.0f, refuseIfHeld, FindAnimation(ANIM_SPECIAL, C2String(u"open")));
    else
        PlayActionAnimation(ANIM_IDLE, 1, true, 0.0f, true, -1);
}

void CTreasureChest::Open(CActor* opener)
{
    if (HasPhysicsData())
    {
        // The hero strikes; the blow's first event frame hits the chest.
        auto* striker = dynamic_cast<CAnimActor*>(opener);
        if (striker == nullptr)
            return;
        striker->PlayActionAnimation(ANIM_ATTACK_LEFT, 1, false, 0.0f, true, -1);
        striker->SetAnimEvent(0, new CAnimEventInfoHitTreasureChest(SIDHolder(*opener), SIDHolder(*this)));
        return;
    }
    m_State = STATE_OPENING;
    if (CRealmControl* realm = GetLocalRealmControl())
    {
        const uint32_t chestId = id;
        realm->OnSoldierEvent(kChestEventSubKind, &chestId);
    }
    PlayOpenAnimation(true);
    // Stored after the clip started: starting a clip drops the events left.
    if (opener != nullptr)
        SetAnimEvent(0, new CAnimEventInfoHitTreasureChest(SIDHolder(*opener), SIDHolder(*this)));
}

void CTreasureChest::PlayOpen()
{
    m_State = STATE_OPENING;
    PlayActionAnimation(ANIM_SPECIAL, 1, true, 0.0f, true, FindAnimation(ANIM_SPECIAL, C2String(u"open")));
    PlayObjectEffect(1, 1, 0, 1, 0, 0);
}

void CTreasureChest::ShowOpened()
{
    if (m_State == STATE_OPENED && !HasPhysicsData())
    {
        PlayOpenAnimation(false);
        m_Frame = GetLastFrame();
        return;
    }
    SetAnimationSpeed(0.0f);
}

void CTreasureChest::PlayOpenEffects()
{
    PlayObjectEffect(1, 1, 0, 1, 0, 0);
    if (m_OpenSound != 0)
        if (CRealmControl* realm = GetLocalRealmControl())
            realm->Play3DEffectSound(m_OpenSound, false, m_Position,
                                     C2ConstArray::GetFloat(ConstId::BATTLE_SOUND_EFFECT_ATTEN),
                                     C2ConstArray::GetFloat(ConstId::BATTLE_SOUND_EFFECT_RANGE));
    if (auto* caster = static_cast<CComponent_Caster*>(GetComponent(COMPONENT_CASTER)))
    {
        // A copy: a cast may change the caster's list.
        const A2Array<C2Spell*> spells = caster->GetSpells();
        for (C2Spell* spell : spells)
            if (spell != nullptr)
                spell->CreateMagicAt(m_Position, kChestUnsetPoint);
    }
}

void CTreasureChest::BreakApart(CActor* hitter)
{
    m_State = STATE_OPENED;
    CMainCore* core = ChestCore();
    const S2PhysicsData* data = core != nullptr ? core->FindPhysicsData(m_ObjectModelId) : nullptr;
    if (data == nullptr || data->pObject == nullptr)
        return;

    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    C2PhysicsObjectBase* pieces = C2PhysicsObjectBase::Instantiate(*data->pObject, 0, identity);
    if (pieces != nullptr)
    {
        for (int32_t i = 0; i < pieces->GetActorCount(); ++i)
            for (S2PhysicsActorLink& link : pieces->GetActor(i)->GetLinks())
            {
                link.nEntityId = static_cast<int32_t>(id);
                link.mReference = m_WorldMatrix;
            }
        pieces->SetHolder(this);
        C2PhysicsHandler* handler = C2PhysicsHandler::GetInstance();
        // Without a scene nothing is placed, and nothing of the copy is kept.
        if (handler->AddObject(pieces, false))
            handler->SetObjectTimer(pieces, kChestPhysicsTimer);
        else
            delete pieces;
    }

    if (CRealmControl* realm = GetSharedRealmControl())
    {
        CGameMessageRecord<6> record(EGCM_ADD_PHYSICS_SIMULATION);
        record.Put<2>(static_cast<uint8_t>(kind));
        record.Put<4>(static_cast<uint16_t>(id & 0xFFFF));
        realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, kChestMessageUsers, 0);
    }

    if (hitter == nullptr || !HasObjects())
        return;
    const D3DXVECTOR3& from = hitter->GetPosition();
    const D3DXVECTOR3 strikePoint(from.x, from.y, from.z + 2.0f * hitter->GetSize().z);
    const D3DXVECTOR3 away = m_Position - strikePoint;
    D3DXVECTOR3 push;
    D3DXVec3Normalize(&push, &away);
    push *= kChestPushStrength;
    C2PhysicsHandler* handler = C2PhysicsHandler::GetInstance();
    const C2PhysicsObjectBase* first = GetAt(0);
    for (int32_t i = 0; i < first->GetActorCount(); ++i)
        handler->AddForceToActor(first->GetActor(i)->GetId(), NxVec3(push.x, push.y, push.z));
}

// ---- the chest type --------------------------------------------------------------

bool CTreasureChest::IsCorpse() const
{
    const CChestProperty* type = ChestTypeOf(m_TypeName);
    return type != nullptr && type->corpse != 0;
}

bool CTreasureChest::IsFilthy() const
{
    const CChestProperty* type = ChestTypeOf(m_TypeName);
    return type != nullptr && type->filthy != 0;
}

bool CTreasureChest::HasPhysicsData() const
{
    CMainCore* core = ChestCore();
    const S2PhysicsData* data = core != nullptr ? core->FindPhysicsData(m_ObjectModelId) : nullptr;
    return data != nullptr && data->pObject != nullptr;
}

// ---- map state and archive -------------------------------------------------------

void CTreasureChest::StoreToData(C2ObjectData& record)
{
    record.model = m_TypeName;
    record.position = D3DXVECTOR2(m_Position.x, m_Position.y);
    GetDirection2D(record.orient);
    if (GetInteractionType() != INTERACTION_LOOT)
        return;
    const auto* loot = static_cast<const CComponent_Loot*>(GetComponent(COMPONENT_LOOT));
    if (loot == nullptr)
        return;
    record.loot.Clear();
    record.specificartifact.Clear();
    int64_t gold = 0;
    for (const SLootItem& entry : loot->GetItems())
    {
        if (entry.kind == LOOT_RANDOM_LIST)
            record.loot.Add(static_cast<uint32_t>(entry.value));
        else if (entry.kind == LOOT_ARTIFACT_NEW)
            record.specificartifact.Add(static_cast<uint32_t>(entry.value));
        else if (entry.kind == LOOT_GOLD)
            gold += entry.value;
    }
    // Summed gold past the record's range is kept at the range's end.
    gold = std::clamp<int64_t>(gold, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    record.gold = static_cast<int32_t>(gold);
    // The loot's level goes back too: otherwise a restored chest rolls at the hero's level.
    record.level = loot->GetLootLevel();
}

void CTreasureChest::Serialize(C2Archive& archive)
{
    if (!archive.IsStoring())
    {
        // The form starts with the identity: one of another kind would enter
        // this chest into the registry as that kind. It is refused unread.
        const uint32_t start = archive.GetPosition();
        int32_t formId = 0;
        int32_t formKind = 0;
        archive.ReadInt32(formId);
        archive.ReadInt32(formKind);
        const bool overrun = archive.HasOverrun();
        archive.Seek(start);
        if (overrun || formKind != EID_TREASURE_CHEST)
        {
            archive.SetOverrun();
            return;
        }
    }
    CAnimActor::Serialize(archive);
    CComponentOwner::Serialize(archive);
}

bool CTreasureChest::IsBlocking()
{
    if (m_Blocking == 0)
        return false;
    return !(m_State == STATE_OPENED && HasPhysicsData());
}

float CTreasureChest::GetRadiusTowards(const CGameObject*)
{
    return IsBlocking() ? 2.0f * m_Size.x : 0.0f;
}
