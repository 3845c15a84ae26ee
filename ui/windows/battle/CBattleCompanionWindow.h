#pragma once
// The companion's sheet (window 26): attributes, equipment places and the skills learned while open.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class C2UIElement;
class CCompanion;
class CHero;

class CBattleCompanionWindow : public C2Window, public CEventHandler
{
public:
    // The attributes: 0 body, 1 dexterity, 2 willpower, 3 luck.
    enum EHeroStat : int32_t
    {
        STAT_BODY = 0,
        STAT_DEXTERITY = 1,
        STAT_WILLPOWER = 2,
        STAT_LUCK = 3,
    };

    CBattleCompanionWindow(C2UI* manager, uint32_t windowId);
    ~CBattleCompanionWindow() override;

    void OnReset() override;
    bool OnEscape() override;
    void ApplyTexts() override;
    // Takes the companion; disables the window while it is missing or away. Always opens.
    bool CanShow(bool modal) override;
    void OnShow() override;
    void OnHide() override;

    // Optionally forgets the recorded changes, enables the window again once
    // the companion is back, then UpdateValues.
    virtual void Refresh(bool clearChanges);
    // Fills the sheet from the companion; the layouts supply it.
    virtual void UpdateValues();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Spends the companion's free points (amount > 0) or takes points back;
    // false when nothing changed.
    bool AddAttributePoints(int32_t attribute, int32_t amount);
    // Whether a level of the skill was learned since the window opened.
    bool HasLearnedInWindow(uint32_t skillId);
    void Close();
    void RefreshAndClose();
    void RefreshAfterUndo();
    C2String GetAttributeText(int32_t attribute);
    C2String GetAttributeTooltip(int32_t attribute);
    // Rows 0-5 are the equipment slots 0, 1, 3, 4, 10, 11; another row gives 12 (no slot).
    static int32_t GetEquipSlotOfRow(int32_t row);
    // The row of an equipment slot; -1 for a slot without one.
    static int32_t GetRowOfEquipSlot(int32_t slot);
    void UndoAttributeChanges();

    // Read access for the layouts and the tests.
    CHero* GetCompanion() const { return companion; }
    int32_t GetTab() const { return tab; }
    const A2Map<EHeroStat, int32_t>& GetAttributeChanges() const { return attributeChanges; }

    // The damage preview of the layouts switches the companion's form for a
    // moment: this puts the chosen form back and resumes the modifier sync on
    // every way out of a fill.
    class CFormPreview
    {
    public:
        explicit CFormPreview(CCompanion* companion);
        ~CFormPreview();
        CFormPreview(const CFormPreview&) = delete;
        CFormPreview& operator=(const CFormPreview&) = delete;
        // The form chosen when the preview began.
        int32_t Form() const { return m_form; }

    private:
        CCompanion* m_companion;
        int32_t m_form = 1;
    };

protected:
    // The texts a layout's fill writes, each remembered by slot with what it
    // was built from: the window refills on every equipment, item and form
    // event, and formats only the texts whose values changed. New texts (the
    // text revision) and ForgetShownTexts forget them all.
    void SetShownTextCount(uint32_t count);
    // True (and remembered) when the text of the slot, shown by the element,
    // must be built again: a first fill, new texts, another element or other
    // values. A slot beyond the count is always built.
    bool TextChanged(uint32_t slot, const C2UIElement* element, std::initializer_list<int64_t> values);
    void ForgetShownText(uint32_t slot);
    void ForgetShownTexts();
    bool ShownTextsOutdated() const;
    // What a layout remembers beside the slots, forgotten with them.
    virtual void OnShownTextsForgotten() {}
    int32_t m_nTextBuilds = 0; // texts built again since the window was made

    CHero* companion = nullptr; // not owned; taken when the window is about to show
    int32_t tab = 0;
    // Net points added per attribute since the window opened; no entry of 0.
    A2Map<EHeroStat, int32_t> attributeChanges;
    // Levels learned per skill id while open; the layouts fill and empty it.
    A2Map<uint32_t, int32_t> skillLevelsLearned;

private:
    struct SShownText
    {
        bool known = false;
        uint32_t elementId = 0;
        int64_t values[6] = {};
    };
    std::vector<SShownText> m_ShownTexts;
    uint64_t m_nShownTextRevision = 0;
};
