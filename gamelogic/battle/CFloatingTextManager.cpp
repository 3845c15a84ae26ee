/*
 * Keeps the short-lived texts above units from the moment they are requested until they expire. A
 * request first goes through Forward, which may send it to other users and decides whether this
 * machine shows it too; a received block enters by the same two add methods with a local target,
 * so it is not sent again. AddText builds the entry and picks its place from the texts already at
 * that spot or from the fan slots. The update ages the entries, draws them as text primitives, and
 * on removal keeps the spot index and the fan slots in step with the list.
 */
#include "gamelogic/battle/CFloatingTextManager.h"

#include "app/core/C2PrimitiveRenderData.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2Archive.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/D3D9Types.h"
#include "profile/options/C2Options.h"
#include "render/deferred/C2FontHelper.h"
#include "render/device/DisplayModes.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "ui/C2UI.h"
#include "ui/UIIds.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
constexpr float kFloatingTextPi = 3.14159265358979f;
// Users that are in the game (playing): the others see no texts.
constexpr int32_t kFloatingTextUserMask = 4;
constexpr int32_t kFloatingTextPrimitiveType = C2PrimitiveRenderData::kTypeText;
// The interface font type, pixel size and weight below are used together when SetFloatingTextFont
// asks for the font helper.
constexpr int32_t kFloatingTextFontType = UIFONT_POPUPS;
constexpr int32_t kFloatingTextFontSize = 64;
constexpr int32_t kFloatingTextFontWeight = 10;
// Opaque black in ARGB order, the colour the outline starts from and returns to.
constexpr uint32_t kFloatingTextBlack = 0xFF000000u;

// Cuts a coordinate toward zero, 12.7 to 12 and -12.7 to -12. The limits are tested first because
// casting a float that does not fit an int is undefined.
int32_t FloatingTextSaturate(float value)
{
    // NaN is the one value that differs from itself; it counts as 0.
    if (!(value == value))
        return 0;
    // As a float this limit rounds up to 2147483648, so the comparison must include equality to
    // catch the first value that no longer fits.
    if (value >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Turns a channel value on the 0-255 scale into a byte, rounding halves up: 29.6 becomes 30.
// Values above the range end at 255, negative ones at 0.
uint32_t FloatingTextChannel(float value)
{
    const float rounded = std::floor(value + 0.5f);
    // Written as a negated comparison so that NaN also takes this way out and never reaches the
    // cast.
    if (!(rounded > 0.0f))
        return 0;
    return rounded >= 255.0f ? 255u : static_cast<uint32_t>(rounded);
}

// The C library's atol as the original platform has it: blanks, a sign,
// digits; the result saturates at the 32-bit limits.
int32_t FloatingTextAtol(const C2String& text)
{
    const char16_t* at = text.GetBuffer() != nullptr ? text.GetBuffer() : u"";
    while (*at == u' ' || *at == u'\t' || *at == u'\n' || *at == u'\r' || *at == u'\v' || *at == u'\f')
        ++at;
    bool negative = false;
    if (*at == u'+' || *at == u'-')
        negative = *at++ == u'-';
    int64_t value = 0;
    for (; *at >= u'0' && *at <= u'9'; ++at)
    {
        value = value * 10 + (*at - u'0');
        // Capping after each digit keeps a long run of digits from overflowing the 64-bit value.
        // The cap is one above the positive limit so that -2147483648 can still be reached; the
        // clamp at the end brings a positive value down to 2147483647.
        if (value > 2147483648LL)
            value = 2147483648LL;
    }
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Lifetime in ms by text kind. Rewards and notices made with kind 0 stay for two seconds, damage,
// healing, gold, dodge and parry for one.
int32_t FloatingTextDuration(int32_t textKind) { return textKind == 0 || textKind == 5 ? 2000 : 1000; }

// Without an options object the texts count as switched on.
bool FloatingBattleTextOn()
{
    const C2Options* options = C2Options::GetInstance();
    return options == nullptr || options->FloatingBattleText;
}

// A key without a translation is shown as the key itself, so the result is not empty just because
// an entry is missing.
C2String FloatingTextLocalized(const char16_t* key)
{
    const char16_t* text = GetText(key);
    return C2String(text != nullptr ? text : key);
}

// Formats the number first and then puts it into the localized sentence as a string, so the
// caller's number format, such as a leading plus, survives in the sentence.
C2String FloatingTextWithNumber(const char16_t* key, const char16_t* numberFormat, int32_t value)
{
    const C2String number = C2String::FromFormat(numberFormat, value);
    return FormatText(FloatingTextLocalized(key), number);
}

// Draws from the graphics generator stream, as the value affects only how a text looks. Without a
// core or generator it is 0, which callers can use as a plain offset.
int32_t FloatingTextRandInt(int32_t n)
{
    C2RandomGenerator* random = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
    return random != nullptr ? random->RandInt(RG_GFX, n) : 0;
}
} // namespace

CFloatingTextManager::CFloatingTextManager() = default;

// The z coordinate is left out on purpose: AddText raises a stacked text after computing its key,
// and the update must find the same key from the raised position. A point at 12.7, 34.9 gives 12 x
// 1000 + 34 = 12034.
int64_t CFloatingTextManager::SpotKey(const D3DXVECTOR3& point)
{
    return static_cast<int64_t>(FloatingTextSaturate(point.x)) * 1000 + FloatingTextSaturate(point.y);
}

int32_t CFloatingTextManager::FindSpotIndex(const D3DXVECTOR3& point) const
{
    const int64_t spot = SpotKey(point);
    return m_SpotIndex.Contains(spot) ? m_SpotIndex.Get(spot) : -1;
}

// Printing the parsed value back and comparing rejects anything with extra characters: "12" and
// "-5" are numbers, while "+5", "007" and "5 gold" are not. Draw enlarges the numbers by their
// magnitude.
bool CFloatingTextManager::IsNumberText(const C2String& text)
{
    return C2String::FromFormat(u"%d", FloatingTextAtol(text)).Equals(text);
}

// The text kind set here later selects the lifetime in AddText and whether the player's battle
// text option applies: kinds 1 and 2, used for dodge, parry and damage, can be switched off. An
// unknown event gives an empty text of kind 0.
C2String CFloatingTextManager::MakeEventText(int32_t eventKind, int32_t value, int32_t& textKind)
{
    switch (eventKind)
    {
    case EVENT_DAMAGE:
        textKind = 2;
        return C2String::FromFormat(u"%d", value);
    case EVENT_HEAL:
        textKind = 3;
        return C2String::FromFormat(u"%d", value);
    case EVENT_GOLD:
        textKind = 4;
        // A gain carries an explicit plus, so 25 is formatted as +25; zero is left bare and a loss
        // brings its own minus.
        return FloatingTextWithNumber(u"Battle.Loot.Gold", value > 0 ? u"+%d" : u"%d", value);
    case EVENT_ABILITY_POINTS:
        textKind = 0;
        return FloatingTextWithNumber(u"conversation.common.reward.HeroAbilitypoint", u"%d", value);
    case EVENT_SKILL_POINTS:
        textKind = 0;
        return FloatingTextWithNumber(u"conversation.common.reward.HeroSkillpoint", u"%d", value);
    case EVENT_REPUTATION:
        textKind = 0;
        return FloatingTextLocalized(u"battle.GUI.ReputationUp");
    case EVENT_LEVEL_UP:
        textKind = 0;
        return FloatingTextLocalized(u"battle.GUI.LevelUp");
    case EVENT_DODGE:
        textKind = 1;
        return FloatingTextLocalized(u"battle.event.dodge");
    case EVENT_PARRY:
        textKind = 1;
        return FloatingTextLocalized(u"battle.event.parry");
    case EVENT_EXPERIENCE:
        textKind = 0;
        return FloatingTextWithNumber(u"conversation.common.reward.xp", u"%d", value);
    default:
        textKind = 0;
        return C2String();
    }
}

// Makes a dark version of the text's colour for its outline. A red of 100 becomes 30, while a
// fully opaque colour stays fully opaque and a transparent one still gets about 0.7 alpha.
uint32_t CFloatingTextManager::MakeOutlineTint(uint32_t colour)
{
    const float alpha = static_cast<float>(colour >> 24) / 255.0f;
    const float red = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    const float green = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    const float blue = static_cast<float>(colour & 0xFF) / 255.0f;
    return FloatingTextChannel((0.7f + 0.3f * alpha) * 255.0f) << 24 | FloatingTextChannel(red * 0.3f * 255.0f) << 16 |
           FloatingTextChannel(green * 0.3f * 255.0f) << 8 | FloatingTextChannel(blue * 0.3f * 255.0f);
}

// Finds the pair of stops around p and blends them channel by channel. The stops must be in rising
// order. With stops at 0.1 and 0.3, p = 0.2 lies half way, so g is 0.5. Before the first stop and
// after the last, the missing neighbour is opaque black at 0 or at 1.
uint32_t CFloatingTextManager::InterpolateOutline(const A2Array<STransformOutline>& stops, float p)
{
    int32_t next = 0;
    while (next < stops.GetCount() && stops[next].Position < p)
        ++next;
    float f = 0.0f;
    uint32_t a = kFloatingTextBlack;
    float h = 1.0f;
    uint32_t b = kFloatingTextBlack;
    if (next < stops.GetCount())
    {
        h = stops[next].Position;
        b = stops[next].Colour;
        if (next > 0)
        {
            f = stops[next - 1].Position;
            a = stops[next - 1].Colour;
        }
    }
    else if (stops.GetCount() > 0)
    {
        f = stops[stops.GetCount() - 1].Position;
        a = stops[stops.GetCount() - 1].Colour;
    }
    if (p == 0.0f)
        return a;
    // At or past the upper stop the division is skipped, which also covers two stops at the same
    // position. Below it, h is above p and p is not below f, so the divisor is positive.
    const float g = p >= h ? 1.0f : (p - f) / (h - f);
    uint32_t result = 0;
    // The four bytes are blended on their own, alpha included, so no channel carries over into its
    // neighbour.
    for (int32_t shift = 0; shift < 32; shift += 8)
    {
        const float from = static_cast<float>((a >> shift) & 0xFF);
        const float to = static_cast<float>((b >> shift) & 0xFF);
        result |= FloatingTextChannel(from + (to - from) * g) << shift;
    }
    return result;
}

// Returns whether the caller goes on to show the text here. A local target, a machine without a
// realm and a realm without users send nothing and return true. A text for one other user is sent
// to that user and returns false.
bool CFloatingTextManager::Forward(int32_t unitId, int32_t eventKind, uint32_t colour, int32_t motionType,
                                   float scale, int32_t target, const C2String* text, int32_t textKind,
                                   int32_t value)
{
    if (target == kTargetLocalOnly)
        return true;
    CRealmControl* realm = GetLocalRealmControl();
    if (realm == nullptr || realm->GetUsers().GetCount() < 1)
        return true;
    C2Archive archive;
    // The field order and widths must match what ReceiveMessage reads. The unit id travels in 16
    // bits, so larger ids lose their upper part.
    archive.WriteInt16(static_cast<uint16_t>(static_cast<uint32_t>(unitId) & 0xFFFF));
    archive.WriteInt8(static_cast<uint8_t>(eventKind));
    archive.WriteInt32(colour);
    archive.WriteInt8(static_cast<uint8_t>(motionType));
    archive.WriteFloat(scale);
    // A free text ends with the string and its kind; an event ends with its value instead, and the
    // receiver builds the words from the event number.
    if (text != nullptr)
    {
        archive.WriteString(*text);
        archive.WriteInt8(static_cast<uint8_t>(textKind));
    }
    else
        archive.WriteInt32(value);
    uint32_t user = 0;
    CClientGameControl* control = realm->GetOwner();
    if (target != kTargetEveryone && control != nullptr)
        user = control->FindUserIdByHero(static_cast<uint32_t>(target));
    // No user id means either that the text is for everyone or that no user was found for the
    // hero; both cases go to the users in the game and are shown here too.
    if (user == 0)
    {
        realm->SendArchiveToAllUsers(EGCM_FLOATING_TEXT, archive, true, 0, false, kFloatingTextUserMask, 0);
        return true;
    }
    // The local user is the target: the text is shown directly and no message is needed.
    if (control != nullptr && user == control->GetOwnUserId())
        return true;
    realm->SendArchiveToUser(user, EGCM_FLOATING_TEXT, archive, true, false, 0);
    return false;
}

// Forwards the text first, then creates the local entry. The forwarding does not depend on the
// unit or on the option being found here, since both are checked afterwards for this machine
// alone.
void CFloatingTextManager::AddText(int32_t unitId, const C2String& text, uint32_t colour, int32_t motionType,
                                   float scale, int32_t target, int32_t textKind)
{
    if (!Forward(unitId, kEventFreeText, colour, motionType, scale, target, &text, textKind, 0))
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* soldier = entities != nullptr ? entities->GetSoldier(static_cast<uint32_t>(unitId)) : nullptr;
    if (soldier == nullptr)
        return;
    SFloatingText entry;
    entry.Colour = colour;
    entry.Text = text;
    entry.IsNumber = IsNumberText(text);
    entry.Position = soldier->GetPosition();
    // The text starts at the top of the unit, not at its feet.
    entry.Position.z += soldier->GetSize().z;
    entry.Offset = static_cast<float>(FloatingTextRandInt(100)) * 0.01f;
    // Leaving before a fan slot is taken matters: a slot is freed by the removal of a listed text,
    // and this one would never be listed.
    if ((textKind == 1 || textKind == 2) && !FloatingBattleTextOn())
        return;
    entry.Duration = static_cast<float>(FloatingTextDuration(textKind));
    entry.Remaining = entry.Duration;
    entry.MotionType = motionType;
    entry.Scale = scale;
    entry.FanSlot = -1;
    const uint32_t tint = MakeOutlineTint(colour);
    // The outline starts black, reaches the tint at a tenth of the lifetime, holds it until three
    // tenths and is black again from the middle on.
    entry.Outline.Add(STransformOutline{0.0f, kFloatingTextBlack});
    entry.Outline.Add(STransformOutline{0.1f, tint});
    entry.Outline.Add(STransformOutline{0.3f, tint});
    entry.Outline.Add(STransformOutline{0.5f, kFloatingTextBlack});

    const int64_t spot = SpotKey(entry.Position);
    const int32_t found = m_SpotIndex.Contains(spot) ? m_SpotIndex.Get(spot) : -1;
    // Points into the list, so it must be used up before the new entry is added at the end.
    const SFloatingText* previous = found >= 0 && found < m_Texts.GetCount() ? &m_Texts[found] : nullptr;
    // Fan texts spread over ten directions, and a taken slot keeps two of them from the same one
    // while there is room.
    if (motionType == 2 || motionType == 3)
    {
        int32_t slot = kFanSlotOverflow;
        for (int32_t k = 0; k < kFanSlotCount; ++k)
        {
            // Steps of 7 modulo 10 visit each slot once, in the order 0, 7, 4, 1, 8, 5, 2, 9, 6,
            // 3, so consecutive texts do not get neighbouring slots. The overflow slot comes last
            // in this order.
            const int32_t probe = (10 + 7 * k) % 10;
            if (m_FanSlots[probe] == 0)
            {
                slot = probe;
                break;
            }
        }
        m_FanSlots[slot] = 1;
        entry.FanSlot = slot;
        if (slot == 0)
            entry.Offset = 0.0f;
        else if (slot == 9)
            entry.Offset = 1.0f;
        else
        {
            // The offset is a fraction of a full turn from straight up; even slots turn one way
            // and odd ones the other. Slot 4 gives 0.15, which is 54 degrees, and slot 7 gives
            // -0.3, which is 108 degrees the other way.
            entry.Offset = static_cast<float>(slot - 1) * 0.05f;
            if (slot % 2 != 0)
                entry.Offset = -entry.Offset;
        }
    }
    else if (motionType == 4 || motionType == 5)
    {
        entry.Offset = 0.0f;
        if (previous != nullptr)
        {
            // Each further arc text at the same spot moves on by a sixth of the arc and wraps back
            // past 1, so 0.9 becomes about 0.07. A small random part then keeps the paths from
            // repeating exactly.
            entry.Offset = previous->Offset + 1.0f / 6.0f;
            while (entry.Offset > 1.0f)
                entry.Offset -= 1.0f;
            entry.Offset += static_cast<float>(FloatingTextRandInt(10)) * 0.01f;
        }
    }
    else if (previous != nullptr)
        entry.Position.z = previous->Position.z + 5.0f * (scale + previous->Scale);
    // The new text replaces the spot's earlier entry in the index, so the next one is placed
    // relative to it.
    m_SpotIndex.Set(spot, m_Texts.Add(entry));
}

// Sends the event number and value instead of finished words, so each receiving machine builds the
// text in its own language. The local call then passes the local-only target to keep AddText from
// forwarding a second time.
void CFloatingTextManager::AddEventText(int32_t unitId, int32_t eventKind, int32_t value, uint32_t colour,
                                        int32_t motionType, float scale, int32_t target)
{
    if (!Forward(unitId, eventKind, colour, motionType, scale, target, nullptr, 0, value))
        return;
    int32_t textKind = 0;
    const C2String text = MakeEventText(eventKind, value, textKind);
    AddText(unitId, text, colour, motionType, scale, kTargetLocalOnly, textKind);
}

void CFloatingTextManager::ReceiveMessage(const uint8_t* block, uint32_t length)
{
    if (block == nullptr)
        return;
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    uint16_t unitId = 0;
    uint8_t eventKind = 0;
    uint32_t colour = 0;
    uint8_t motionType = 0;
    float scale = 0.0f;
    archive.ReadInt16(unitId);
    archive.ReadInt8(eventKind);
    archive.ReadInt32(colour);
    archive.ReadInt8(motionType);
    archive.ReadFloat(scale);
    C2String text;
    uint8_t textKind = 0;
    int32_t value = 0;
    // The event kind decides which tail follows, so it has to be read before the rest can be.
    if (eventKind == kEventFreeText)
    {
        archive.SerializeString(text);
        archive.ReadInt8(textKind);
    }
    else
        archive.ReadInt32(value);
    // One check after the reads is enough: a short block shows as an overrun and a long one as
    // leftover bytes, and nothing has been added yet in either case.
    if (archive.HasOverrun() || archive.GetRemaining() != 0)
        return;
    if (eventKind == kEventFreeText)
        AddText(unitId, text, colour, motionType, scale, kTargetLocalOnly, textKind);
    else
        AddEventText(unitId, eventKind, value, colour, motionType, scale, kTargetLocalOnly);
}

// Collects the view from the core, the camera and the options, then leaves the work to
// UpdateInView. Without a camera manager the matrices stay identity, and without options the
// default settings are used.
void CFloatingTextManager::Update(float dt, CGameToGraphicsInterchangeData* record)
{
    if (m_Texts.IsEmpty())
        return;
    SView view;
    D3DXMatrixIdentity(&view.projection);
    D3DXMatrixIdentity(&view.view);
    CMainCore* core = CMainCore::FindInstance();
    if (core != nullptr)
    {
        view.viewportWidth = static_cast<float>(std::max(0, core->GetScreenWidth()));
        view.viewportHeight = static_cast<float>(std::max(0, core->GetScreenHeight()));
    }
    if (CCameraManager::HasInstance())
    {
        const S2CameraParams& camera = CCameraManager::GetInstance()->GetCameraParams();
        view.projection = camera.mProjection;
        view.view = camera.mView;
    }
    const C2Options* options = C2Options::GetInstance();
    const int32_t level = options != nullptr ? options->ResolutionLevel : COptionParams().ResolutionLevel;
    const C2Size screen(static_cast<int32_t>(view.viewportWidth), static_cast<int32_t>(view.viewportHeight));
    // Picks the table's size for the aspect ratio nearest to the screen and the chosen level; Draw
    // uses it as the bound for what is visible.
    const C2Size resolution = GetResolutionTableEntry(FindNearestAspectRatio(screen), level);
    view.resolutionWidth = static_cast<float>(resolution.cx);
    view.resolutionHeight = static_cast<float>(resolution.cy);
    UpdateInView(dt, record, view);
}

void CFloatingTextManager::UpdateInView(float dt, CGameToGraphicsInterchangeData* record, const SView& view)
{
    const C2Options* options = C2Options::GetInstance();
    const float textSize =
        static_cast<float>(options != nullptr ? options->FloatingTextSize : COptionParams().FloatingTextSize);
    SProjection projection;
    projection.viewport.Width = static_cast<uint32_t>(view.viewportWidth);
    projection.viewport.Height = static_cast<uint32_t>(view.viewportHeight);
    // World (identity) x view x projection once for all texts, in the order
    // the projection multiplies them, so each point projects as it would alone.
    D3DXMatrixIdentity(&projection.combined);
    D3DXMatrixMultiply(&projection.combined, &projection.combined, &view.view);
    D3DXMatrixMultiply(&projection.combined, &projection.combined, &view.projection);
    projection.resolutionWidth = view.resolutionWidth;
    projection.resolutionHeight = view.resolutionHeight;
    // The index advances only past a text that stays. After a removal the next text sits at the
    // same index and must still be aged in this pass.
    for (int32_t i = 0; i < m_Texts.GetCount();)
    {
        SFloatingText& text = m_Texts[i];
        text.Remaining -= dt;
        if (text.Remaining >= 0.0f)
        {
            if (record != nullptr)
                Draw(text, record, projection, textSize);
            ++i;
            continue;
        }
        const int64_t spot = SpotKey(text.Position);
        // A newer text at the same spot may have taken over the entry, and its entry must survive
        // the removal of the older one.
        if (m_SpotIndex.Contains(spot) && m_SpotIndex.Get(spot) == i)
            m_SpotIndex.Erase(spot);
        // Removing text i moves the later ones down by one, so their stored indices follow: with i
        // = 2, an index of 5 becomes 4.
        for (auto& entry : m_SpotIndex)
            if (entry.second > i)
                --entry.second;
        // Must run before RemoveAt, after which the reference no longer stands for this text.
        if (text.FanSlot >= 0 && text.FanSlot < kFanSlotCount)
            m_FanSlots[text.FanSlot] = 0;
        m_Texts.RemoveAt(i);
    }
}

// Works from the progress p, 0 when the text is new and 1 at its end: with 500 of 2000 ms left, p
// is 0.75. Position, size, outline and fade all follow from it, so nothing is stored between
// frames.
void CFloatingTextManager::Draw(const SFloatingText& text, CGameToGraphicsInterchangeData* record,
                                const SProjection& view, float textSize) const
{
    const float p = text.Duration > 0.0f ? 1.0f - text.Remaining / text.Duration : 1.0f;
    uint32_t colour = text.Colour;
    if (p > 0.8f)
    {
        // Over the last fifth of the lifetime the alpha falls from full to none; at p = 0.9 about
        // half is left. It replaces the alpha byte and leaves the three colour channels alone.
        const float alpha = (1.0f - (p - 0.8f) * 5.0f) * 255.0f;
        const uint32_t alphaByte = alpha <= 0.0f ? 0u : alpha >= 255.0f ? 255u : static_cast<uint32_t>(alpha);
        colour = (colour & 0x00FFFFFFu) | alphaByte << 24;
    }
    D3DXVECTOR3 screen;
    D3DXVec3Project(&screen, &text.Position, &view.viewport, &view.combined, nullptr, nullptr);
    // Tests the anchor point before the motion is added. The negated form also drops a point whose
    // coordinates are NaN.
    if (!(screen.x > 0.0f && screen.x < view.resolutionWidth && screen.y > 0.0f && screen.y < view.resolutionHeight &&
          screen.z > 0.0f && screen.z < 1.0f))
        return;
    float x = screen.x;
    float y = screen.y;
    switch (text.MotionType)
    {
    case 0:
    case 1:
        // Screen y grows downward, so subtracting moves the text up, 100 pixels over its life.
        y = screen.y - 100.0f * p;
        break;
    case 2:
    case 3:
    {
        // The offset is a part of a full turn, with a quarter turn added so that 0 points straight
        // up.
        const float a = text.Offset * 2.0f * kFloatingTextPi + kFloatingTextPi / 2.0f;
        x = screen.x + std::cos(a) * 100.0f * p;
        y = screen.y - std::sin(a) * 100.0f * p;
        break;
    }
    case 4:
    case 5:
    {
        // Maps offsets 0 to 1 onto angles from 30 to 150 degrees, 0.5 being straight up, so
        // neighbouring texts leave to different sides.
        const float b = (text.Offset * 120.0f - 60.0f) * kFloatingTextPi / 180.0f + kFloatingTextPi / 2.0f;
        // A throw in two pieces that meet at p = 0.4 with -0.5: first a rise to the peak, then an
        // accelerating fall that ends at 1. For a middle angle that is 50 pixels up, then down to
        // 100 below the start.
        const float h = p < 0.4f ? -0.5f * std::sin(p * 2.5f * kFloatingTextPi / 2.0f)
                                 : ((p - 0.4f) / 0.6f) * ((p - 0.4f) / 0.6f) * 1.5f - 0.5f;
        x = screen.x + std::cos(b) * 100.0f * std::sqrt(p);
        y = screen.y + std::sin(b) * 100.0f * h;
        break;
    }
    default:
        break;
    }
    float size = text.Scale;
    // Grows from nothing to full scale at half the lifetime and shrinks back to nothing.
    if (text.MotionType == 1)
        size = std::sin(p * kFloatingTextPi) * text.Scale;
    else if (text.MotionType == 3 || text.MotionType == 5)
    {
        // Starts at double size and settles to normal by half the lifetime: at p = 0.25, grow is
        // 0.5 and the factor 1.75.
        const float grow = std::min(2.0f * p, 1.0f);
        size = (2.0f - grow * grow) * text.Scale;
    }
    if (text.IsNumber)
    {
        // A number of 0 or below is sized as 1: log10 of it has no size.
        const int32_t number = std::max(1, FloatingTextAtol(text.Text));
        // Larger numbers are drawn larger, by one step for each power of ten: 1 keeps its size, 10
        // doubles it and 100 triples it.
        size *= std::log10(10.0f * static_cast<float>(number));
    }
    auto payload = std::make_unique<S2PrimitiveText>(D3DXVECTOR3(x, y, 0.0f),
                                                     text.Text.GetBuffer() != nullptr ? text.Text.GetBuffer() : u"");
    payload->nFontKey = m_FontKey;
    payload->fScale = textSize * 0.01f * size * 0.25f;
    payload->nColor = InterpolateOutline(text.Outline, p);
    // The payload is released into the render data here, so the smart pointer no longer frees it.
    // The fading text colour is passed separately from the outline colour set above.
    record->AddPrimitive(new C2PrimitiveRenderData(kFloatingTextPrimitiveType, payload.release(), 1, colour, 0, nullptr));
}

// Goes from the core to the battle, its interface and the face name, and stops at the first one
// that is missing without touching the manager.
void SetFloatingTextFont(CFloatingTextManager* manager)
{
    if (manager == nullptr || !CMainCore::HasInstance())
        return;
    CMainCore* core = CMainCore::GetInstance(true);
    CGLBattleCore* battle = core->GetBattleCore();
    C2UI* ui = battle != nullptr ? battle->GetUI() : nullptr;
    if (ui == nullptr)
        return;
    const C2String face = ui->GetFont(kFloatingTextFontType);
    if (face.GetBuffer() == nullptr)
        return;
    if (C2FontHelper* helper =
            core->GetFontHelper(face.GetBuffer(), kFloatingTextFontSize, kFloatingTextFontWeight, 0))
        manager->SetFontKey(helper->GetKey());
}
