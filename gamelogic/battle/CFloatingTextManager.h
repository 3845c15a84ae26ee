#pragma once
// Damage and heal numbers, rewards and notices that rise, fan out or arc above
// the unit they concern and fade away. The host forwards a text to the player
// who should see it (FLOATING_TEXT); every machine draws only its own texts.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3D9Types.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class CGameToGraphicsInterchangeData;

// One colour stop of a text's outline over its lifetime.
struct STransformOutline
{
    float Position = 0.0f; // 0-1 of the lifetime
    uint32_t Colour = 0xFF000000u;
};

struct SFloatingText
{
    uint32_t Colour = 0;
    C2String Text;
    bool IsNumber = false;
    D3DXVECTOR3 Position{0.0f, 0.0f, 0.0f};
    float Offset = 0.0f;
    float Remaining = 0.0f; // ms
    float Duration = 0.0f;  // ms
    int32_t MotionType = 0;
    float Scale = 1.0f;
    int32_t FanSlot = -1;
    A2Array<STransformOutline> Outline;
};

class CFloatingTextManager
{
public:
    static constexpr int32_t kFanSlotCount = 10;
    // The slot every fan text shares once all ten are taken.
    static constexpr int32_t kFanSlotOverflow = 3;
    static constexpr int32_t kEventFreeText = 10; // a free text in FLOATING_TEXT
    static constexpr int32_t kTargetLocalOnly = -1;
    static constexpr int32_t kTargetEveryone = 0;

    enum EEventKind : int32_t
    {
        EVENT_DAMAGE = 0,
        EVENT_HEAL = 1,
        EVENT_GOLD = 2,
        EVENT_ABILITY_POINTS = 3,
        EVENT_SKILL_POINTS = 4,
        EVENT_REPUTATION = 5,
        EVENT_LEVEL_UP = 6,
        EVENT_DODGE = 7,
        EVENT_PARRY = 8,
        EVENT_EXPERIENCE = 9,
    };

    // What a frame projects with: the screen viewport, the camera's matrices
    // and the size of the display resolution that bounds what is drawn.
    struct SView
    {
        float viewportWidth = 0.0f;
        float viewportHeight = 0.0f;
        D3DXMATRIX projection;
        D3DXMATRIX view;
        float resolutionWidth = 0.0f;
        float resolutionHeight = 0.0f;
    };

    CFloatingTextManager();
    CFloatingTextManager(const CFloatingTextManager&) = delete;
    CFloatingTextManager& operator=(const CFloatingTextManager&) = delete;
    ~CFloatingTextManager() = default;

    // target: -1 this machine only, 0 every player, else the unit id of the
    // hero or companion whose player should see it.
    void AddText(int32_t unitId, const C2String& text, uint32_t colour, int32_t motionType, float scale,
                 int32_t target, int32_t textKind);
    void AddEventText(int32_t unitId, int32_t eventKind, int32_t value, uint32_t colour, int32_t motionType,
                      float scale, int32_t target);
    // Ages the texts and draws the live ones into the frame record, seen
    // through the active camera on the current screen.
    void Update(float dt, CGameToGraphicsInterchangeData* record);
    // The same through a given view.
    void UpdateInView(float dt, CGameToGraphicsInterchangeData* record, const SView& view);
    // A FLOATING_TEXT block from the host: shown here, never forwarded again.
    // A block that does not hold exactly the fields is ignored.
    void ReceiveMessage(const uint8_t* block, uint32_t length);

    void SetFontKey(uint64_t key) { m_FontKey = key; }
    uint64_t GetFontKey() const { return m_FontKey; }
    const A2Array<SFloatingText>& GetTexts() const { return m_Texts; }
    bool IsFanSlotTaken(int32_t slot) const { return slot >= 0 && slot < kFanSlotCount && m_FanSlots[slot] != 0; }
    // The index of the latest text at the spot of the point, -1 for none.
    int32_t FindSpotIndex(const D3DXVECTOR3& point) const;

    // int(x) x 1000 + int(y), in 64 bits with each coordinate saturated to
    // 32 bits: the 32-bit form overflowed for far points.
    static int64_t SpotKey(const D3DXVECTOR3& point);
    // Whether the text is exactly "%d" of its own atol value.
    static bool IsNumberText(const C2String& text);
    // The event table's text and text kind.
    static C2String MakeEventText(int32_t eventKind, int32_t value, int32_t& textKind);
    // Each colour channel x 0.3 and alpha 0.7 + 0.3 x alpha.
    static uint32_t MakeOutlineTint(uint32_t colour);
    // The outline colour of the stops at progress p.
    static uint32_t InterpolateOutline(const A2Array<STransformOutline>& stops, float p);

private:
    // The view as one update projects with it.
    struct SProjection
    {
        platform::D3DVIEWPORT9 viewport;
        D3DXMATRIX combined; // world x view x projection
        float resolutionWidth = 0.0f;
        float resolutionHeight = 0.0f;
    };

    // Sends FLOATING_TEXT as the target asks; false when the text is not to be shown here.
    bool Forward(int32_t unitId, int32_t eventKind, uint32_t colour, int32_t motionType, float scale,
                 int32_t target, const C2String* text, int32_t textKind, int32_t value);
    void Draw(const SFloatingText& text, CGameToGraphicsInterchangeData* record, const SProjection& view,
              float textSize) const;

    A2Array<SFloatingText> m_Texts;
    A2Map<int64_t, int32_t> m_SpotIndex;
    uint64_t m_FontKey = 0;
    uint8_t m_FanSlots[kFanSlotCount] = {};
};

// The floating texts' font: the battle interface's font of type 2, size 64,
// weight 10; the key stays as it was while there is none.
void SetFloatingTextFont(CFloatingTextManager* manager);
