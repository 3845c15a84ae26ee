// The carriers of live casts on a client under random sequences of setter
// calls, travels, received positions, effect ids, expiries, the realm
// master's three messages (whole or cut) and the client's frames, with values
// taken from the input (any float, NaN and infinities too) and casters that
// are a soldier, another carrier, the carrier itself or nothing that exists.
// After every step: each carrier of the client's map is filed under its own
// id, its position, aim and direction are finite, and a carrier that expired
// more than 2000 ms of frames ago is gone.
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CMagicDummy.h"
#include "gamecontrol/protocol/MagicDummyMessageRecords.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace
{
constexpr uint32_t kMagicDummyIds = 4;
constexpr uint32_t kMagicDummyMaster = 5;

#define MagicDummyRequire(condition) MagicDummyRequireAt((condition), __LINE__)

void MagicDummyRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "magic_dummy: the rule at line %d is broken\n", line);
    std::abort();
}

// The input read front to back; past its end every value is 0.
struct SMagicDummyInput
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint32_t Word()
    {
        uint32_t value = 0;
        for (int32_t i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(Byte()) << (8 * i);
        return value;
    }
    float Float()
    {
        const uint32_t bits = Word();
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    D3DXVECTOR3 Point()
    {
        // Mostly places on the map; a raw float now and then.
        const uint8_t how = Byte();
        if (how % 4 != 0)
            return D3DXVECTOR3(static_cast<float>(Byte()) * 4.0f, static_cast<float>(Byte()) * 4.0f,
                               static_cast<float>(Byte()) - 64.0f);
        return D3DXVECTOR3(Float(), Float(), Float());
    }
};

bool MagicDummyIsFinite(const D3DXVECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void MagicDummyCheck(CClientGameControl& control, const std::map<uint32_t, double>& expired)
{
    for (uint32_t id = 1; id <= kMagicDummyIds + 1; ++id)
    {
        CMagicDummy* dummy = control.GetMagicDummy(id, CIDHolder::NoPosition(), false);
        if (dummy == nullptr)
            continue;
        MagicDummyRequire(dummy->id == id);
        MagicDummyRequire(MagicDummyIsFinite(dummy->GetPosition()));
        MagicDummyRequire(MagicDummyIsFinite(dummy->GetTargetPoint()));
        MagicDummyRequire(MagicDummyIsFinite(dummy->GetDirection()));
        MagicDummyRequire(std::isfinite(dummy->GetLifeTime()));
        const auto it = expired.find(id);
        MagicDummyRequire(it == expired.end() || it->second <= CMagicDummy::kExpireLifeTime + 1.0);
    }
}

template <uint32_t SIZE> void MagicDummyDeliver(CClientGameControl& control, const CGameMessageRecord<SIZE>& record, uint8_t cut)
{
    // Now and then a block cut short or run long, which the table refuses.
    uint8_t bytes[SIZE + 1] = {};
    std::memcpy(bytes, record.Data(), SIZE);
    const uint32_t length = cut % 8 == 0 ? cut % SIZE : cut % 8 == 1 ? SIZE + 1 : SIZE;
    control.OnMessage(kMagicDummyMaster, bytes, length);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBattleForInput inputBattle;
    CBattleFixture& battle = inputBattle.Battle();
    CSoldier* soldier = battle.AddSoldier(battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    CClientGameControl* control = battle.PlayAsLocalUser(nullptr);
    control->SetRealmMasterId(kMagicDummyMaster);
    control->OnConnectionEvent(0, 1);

    SMagicDummyInput input{data, size};
    // Per carrier: the frame time run since it expired.
    std::map<uint32_t, double> expired;
    for (int32_t step = 0; step < 300 && input.More(); ++step)
    {
        const uint8_t op = input.Byte() % 12;
        const uint32_t id = input.Byte() % kMagicDummyIds + 1;
        CMagicDummy* dummy = control->GetMagicDummy(id, CIDHolder::NoPosition(), false);
        switch (op)
        {
        case 0:
            control->GetMagicDummy(id, input.Point(), true);
            break;
        case 1:
            if (dummy != nullptr)
                dummy->SetPosition(input.Point());
            break;
        case 2:
            if (dummy != nullptr)
                dummy->SetTargetPoint(input.Point());
            break;
        case 3:
            if (dummy != nullptr)
                dummy->SetDirection(input.Point());
            break;
        case 4:
            if (dummy != nullptr)
            {
                const uint8_t which = input.Byte();
                // A soldier, a carrier (itself, another, or one that does not exist), nothing.
                const SIDHolder caster = which % 3 == 0 ? SIDHolder(EID_SOLDIER, soldier->id + which / 3 % 2)
                                                        : SIDHolder(EID_MAGIC, which % (kMagicDummyIds + 1) + 1);
                dummy->SetCaster(which % 5 == 4 ? nullptr : &caster);
            }
            break;
        case 5:
            if (dummy != nullptr)
            {
                const D3DXVECTOR3 start = input.Point();
                const D3DXVECTOR3 end = input.Point();
                const uint8_t how = input.Byte();
                dummy->SetTravel(start, end, how % 4 == 0 ? input.Float() : static_cast<float>(how) * 8.0f,
                                 (how & 1) != 0);
            }
            break;
        case 6:
            if (dummy != nullptr)
            {
                const uint32_t time = input.Word();
                dummy->AddReceivedPosition(time, input.Point());
            }
            break;
        case 7:
            if (dummy != nullptr)
            {
                const uint8_t effect = input.Byte();
                if (effect & 1)
                    dummy->AttachEffectId(effect % 6);
                else
                    dummy->DetachEffectId(effect % 6);
            }
            break;
        case 8:
            if (dummy != nullptr)
            {
                dummy->Expire();
                expired[id] = 0.0;
            }
            break;
        case 9:
        {
            // The client's frame: ended carriers go with their effect ids.
            const float frame = static_cast<float>(input.Byte()) * 8.0f;
            control->Update(frame);
            for (auto& entry : expired)
                entry.second += frame;
            for (auto it = expired.begin(); it != expired.end();)
                it = control->GetMagicDummy(it->first, CIDHolder::NoPosition(), false) == nullptr ? expired.erase(it)
                                                                                                  : std::next(it);
            break;
        }
        case 10:
        {
            SGCM_MagicUpdate update;
            update.m_CastId = static_cast<uint16_t>(id);
            update.m_Time = input.Word();
            update.m_Position = input.Point();
            update.m_Direction = input.Point();
            update.m_TargetPoint = input.Point();
            update.m_CasterKind = input.Byte() % 2 == 0 ? EID_SOLDIER : EID_MAGIC;
            update.m_CasterId = static_cast<uint16_t>(input.Byte() % 3 == 0 ? 0 : input.Byte() % (kMagicDummyIds + 1));
            MagicDummyDeliver(*control, update.ToRecord(), input.Byte());
            break;
        }
        case 11:
        {
            const uint8_t which = input.Byte();
            if (which & 1)
            {
                SGCM_MagicTraveling traveling;
                traveling.m_CastId = static_cast<uint16_t>(id);
                traveling.m_Time = control->GetTime() - static_cast<uint32_t>(input.Byte()) * 16u;
                traveling.m_Start = input.Point();
                traveling.m_End = input.Point();
                traveling.m_Speed = which & 2 ? input.Float() : 300.0f;
                traveling.m_ImpactWithGround = which & 4 ? 1 : 0;
                MagicDummyDeliver(*control, traveling.ToRecord(), input.Byte());
            }
            else
            {
                SGCM_MagicDestroy destroy;
                destroy.m_CastId = id;
                const uint8_t cut = input.Byte();
                MagicDummyDeliver(*control, destroy.ToRecord(), cut);
                // Only a whole block expires the carrier.
                if (dummy != nullptr && cut % 8 > 1)
                    expired[id] = 0.0;
            }
            break;
        }
        default:
            break;
        }
        MagicDummyCheck(*control, expired);
    }
    return 0;
}
