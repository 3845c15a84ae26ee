// Mirrored effect messages as a peer delivers them: the first byte chooses
// the receiver (PLAY_EFFECT, STOP_EFFECT, FADE_OUT_EFFECT,
// PLAY_LIGHTNING_EFFECT or the ATTACH_EFFECT payload reader), the rest is the
// block. A receiver reads inside the
// block, plays exactly one command for a block of its size and nothing for
// any other, and keys an effect under the sender's origin.
#include "app/core/CCoreThread.h"
#include "app/main/CGraphicsCoreThread.h"
#include "foundation/C2Archive.h"
#include "render/device/RenderCoreCommands.h"
#include "skills/EffectPlayback.h"
#include "units/components/CComponent_Effect.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kEffectFuzzOrigin = 7;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const uint8_t choice = data[0] % 5;
    if (choice == 4)
    {
        // The whole form or nothing: a read that fails leaves the record as it was.
        C2Archive archive;
        archive.SetData(data + 1, static_cast<uint32_t>(size - 1));
        archive.RewindForLoad();
        SAttachEffectMessage message;
        message.instanceId = 0xABCDu;
        const bool read = ReadAttachEffectMessage(archive, message);
        if (read != (size - 1 == 170) || (!read && message.instanceId != 0xABCDu))
            std::abort();
        return 0;
    }
    const uint8_t* block = data + 1;
    const uint32_t length = static_cast<uint32_t>(size - 1);
    uint32_t expectedLength = 0;
    switch (choice)
    {
    case 0:
        ReceivePlayEffect(kEffectFuzzOrigin, block, length);
        expectedLength = kPlayEffectBlockSize;
        break;
    case 1:
        ReceiveStopEffect(kEffectFuzzOrigin, block, length);
        expectedLength = kStopEffectBlockSize;
        break;
    case 2:
        ReceiveFadeOutEffect(kEffectFuzzOrigin, block, length);
        expectedLength = kStopEffectBlockSize;
        break;
    default:
        ReceivePlayLightningEffect(kEffectFuzzOrigin, block, length);
        expectedLength = kPlayLightningBlockSize;
        break;
    }
    std::vector<CCoreThreadInterchangeData*> posted = CGraphicsCoreThread::TakeQueue();
    const size_t expectedCount = length == expectedLength ? 1 : 0;
    if (posted.size() != expectedCount)
        std::abort();
    for (CCoreThreadInterchangeData* command : posted)
    {
        CEffectManager::SSystemEffectID key;
        bool keyed = true;
        if (auto* play = dynamic_cast<CCTID_RC_PlayEffect*>(command))
        {
            S2EffectPlacement placement;
            float time = 0.0f;
            play->GetData(key, placement, time);
        }
        else if (auto* stop = dynamic_cast<CCTID_RC_StopEffect*>(command))
        {
            float time = 0.0f;
            stop->GetData(key, time);
        }
        else if (auto* fade = dynamic_cast<CCTID_RC_FadeOutEffect*>(command))
        {
            float time = 0.0f;
            fade->GetData(key, time);
        }
        else
            keyed = false;
        if (keyed)
        {
            // PLAY_EFFECT's ids follow the id at offset 2; the fixed blocks' after the padding.
            const uint32_t at = choice == 0 ? 2 : 4;
            uint32_t ids[2];
            std::memcpy(ids, block + at, sizeof(ids));
            if (key.nNameHash != ids[0] || key.nFirstOwner != ids[1] || key.nSecondOwner != kEffectFuzzOrigin)
                std::abort();
        }
        delete command;
    }
    return 0;
}
