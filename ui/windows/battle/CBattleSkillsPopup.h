#pragma once
// The skill tooltip (window 64): a skill's icon, name, level and kind, its
// values at the shown level, the next level's values and cost, and the mouse
// actions of the window that asked for it. Rebuilt whole on every request.
#include "foundation/A2Array.h"
#include "foundation/C2Point.h"
#include "foundation/C2Size.h"
#include "foundation/C2String.h"
#include "ui/C2Window.h"

#include <cstdint>

class C2FontHelper;
class C2Spell;
class CHero;
struct C2Skill;

class CBattleSkillsPopup : public C2Window
{
public:
    // What the popup shows of a skill.
    struct SSkillDescription
    {
        C2Skill* skill = nullptr; // not owned
        int32_t level = 0;        // the stored level of the learned spell (0-based)
        bool learned = false;
    };

    CBattleSkillsPopup(C2UI* manager, uint32_t windowId);
    ~CBattleSkillsPopup() override;

    bool OnEscape() override;
    void ApplyTexts() override;

    // Shows a learned (or known) spell of the owner; nothing for a null spell.
    void ShowSpell(CHero* owner, C2Spell* spell, C2Point* position, int32_t sourceWindowId, int32_t anchorFlags,
                   bool showNextLevel, bool trainerPrices, const A2Array<C2String>& mouseLines);
    // Shows a skill the owner has not learned; nothing for a null skill.
    void ShowSkillById(CHero* owner, C2Skill* skill, C2Point* position, int32_t sourceWindowId, int32_t anchorFlags,
                       bool showNextLevel, bool trainerPrices, const A2Array<C2String>& mouseLines);
    // Fills, places and shows the popup.
    void ShowSkill(CHero* owner, const SSkillDescription& description, C2Point* position, int32_t sourceWindowId,
                   int32_t anchorFlags, bool showNextLevel, bool trainerPrices, const A2Array<C2String>& mouseLines);
    // The size in layout units of a text without its markup, wrapped at a layout width in the font.
    C2Size MeasureText(const C2String& text, C2FontHelper* font, int32_t width);

    // Where a popup of the height opens for a point: to the left of it,
    // bottom-aligned at the screen's foot or centred on it, never off the top or left.
    static C2Point PlaceFor(const C2Point& position, int32_t height);

    // Read access for the callers and the tests.
    int32_t GetSourceWindowId() const { return sourceWindowId; }
    C2Skill* GetSkill() const { return skill; }
    int32_t GetLevel() const { return level; }
    bool IsLearned() const { return learned; }
    const A2Array<C2String>& GetMouseLines() const { return m_MouseLines; }
    // The tooltip flags of the current values in the last build.
    uint32_t GetValueFlags() const { return m_nValueFlags; }
    const C2Point& GetPlacedAt() const { return m_PlacedAt; }
    int32_t GetHeight() const { return m_nHeight; }
    // How many times the popup was filled: a caller that keeps it open fills it once.
    int32_t GetBuildCount() const { return m_nBuildCount; }

private:
    void SetShown(uint32_t index, bool shown);
    void SetTextOf(uint32_t index, const C2String& text);
    // Shows the element at (x, y) with the height; returns its bottom.
    int32_t PlaceAt(uint32_t index, int32_t x, int32_t y, int32_t width, int32_t height);
    // Fills a text box with the line at (20, y), as tall as its text; returns its bottom.
    int32_t PlaceLine(uint32_t index, const C2String& line, int32_t y);
    void BuildMouseLines(CHero* owner);
    void AddMouseLine(const char16_t* mouseKey, const char16_t* actionKey);
    int32_t GetMaxLevel(CHero* owner) const;

    int32_t sourceWindowId = 0;
    int32_t m_nBuildCount = 0;
    C2Skill* skill = nullptr; // not owned
    int32_t level = 0;
    bool learned = false;

    A2Array<C2String> m_MouseLines;
    uint32_t m_nValueFlags = 0;
    C2Point m_PlacedAt;
    int32_t m_nHeight = 0;
};
