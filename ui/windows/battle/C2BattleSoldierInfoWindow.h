#pragma once
// The target information bar (window 10): the unit or obstacle under the
// cursor with its name, a life bar sized by its strength, an optional shield
// bar, hit point numbers and the unit's ability text; with the developer
// information flag also the local hero's evade chance and expected damage.
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class C2Spell;
class CObstacleObject;
class CSoldier;
struct SDamage;

class C2BattleSoldierInfoWindow : public C2Window, public CEventHandler
{
public:
    // Control indices: five life bars as left caps, right caps, backs and
    // fills; the name; the life numbers; five shield bars the same way; the
    // shield numbers; the description.
    static constexpr uint32_t kLifeLeft = 0;
    static constexpr uint32_t kLifeRight = 5;
    static constexpr uint32_t kLifeBack = 10;
    static constexpr uint32_t kLifeFill = 15;
    static constexpr uint32_t kName = 20;
    static constexpr uint32_t kLifeNumbers = 21;
    static constexpr uint32_t kShieldLeft = 22;
    static constexpr uint32_t kShieldRight = 27;
    static constexpr uint32_t kShieldBack = 32;
    static constexpr uint32_t kShieldFill = 37;
    static constexpr uint32_t kShieldNumbers = 42;
    static constexpr uint32_t kDescription = 43;
    static constexpr uint32_t kControlCount = 44;
    static constexpr int32_t kBarSizeCount = 5;
    // How long the bar stays after the cursor left a living unit.
    static constexpr float kLingerMs = 500.0f;
    // The battle information flag that adds the combat lines.
    static constexpr int32_t kCombatInfoFlag = 12;

    C2BattleSoldierInfoWindow(C2UI* manager, uint32_t windowId);
    ~C2BattleSoldierInfoWindow() override;

    void OnReset() override;
    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // The damage of one entry that the attacker would deal to the defender.
    static float GetExpectedDamage(CSoldier* attacker, CSoldier* defender, const SDamage& damage);
    // The evade line's value for the attacker against the hero: "-" or "%d%".
    static C2String GetEvadeText(CSoldier* attacker, CSoldier* hero);
    // The bar width of a size class, 0 outside 0-4.
    static int32_t GetBarWidth(int32_t size);

    uint32_t GetShownUnit() const { return m_nShownUnit; }
    uint32_t GetShownObstacle() const { return m_nShownObstacle; }
    int32_t GetBarSize() const { return m_nBarSize; }
    float GetLingerTime() const { return m_fLingerTime; }

private:
    // The window's own children, kept since construction: the bar runs every
    // frame and needs no look-up by control key.
    C2UIElement* Control(uint32_t control) const { return control < kControlCount ? m_Controls[control].Get() : nullptr; }
    void SetAllVisible(bool visible);
    void SetBarVisible(uint32_t firstControl, int32_t size, bool visible);
    void SetFill(uint32_t fillControl, int32_t size, float share);
    void RebuildUnitTexts(CSoldier& unit);
    void UpdateUnitBars(CSoldier& unit);
    void UpdateObstacleBar(CObstacleObject& obstacle);
    // Sets a number text only when its values changed: the bar is updated
    // every frame and must not rebuild texts while nothing moves.
    void SetNumbers(uint32_t control, float first, float second, bool secondIsFloat, float (&shown)[2]);

    uint32_t m_nShownUnit = 0;
    uint32_t m_nShownObstacle = 0;
    int32_t m_nBarSize = -1;
    float m_fLingerTime = 0.0f;
    uint32_t m_nLastTime = 0;

    CUIElementRef<C2UIElement> m_Controls[kControlCount];

    // The values the number texts show now; NaN forces the next write.
    float m_LifeShown[2];
    float m_ShieldShown[2];
    // How far the description is moved down now; -1 places it anew.
    int32_t m_nDescriptionDrop = -1;
};
