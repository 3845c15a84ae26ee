#pragma once
// The label over one loot object on the ground: the item's name in its
// rarity colour (with the stack count) or the amount of gold, on a small
// background, with an invisible hover area that reaches beyond the text.
// Its parts belong to it, not to the window it draws in.
#include "foundation/C2Point.h"
#include "foundation/C2Rect.h"
#include "ui/C2UIElement.h"
#include "ui/UIElementRef.h"

#include <cstdint>

class C2UIImage;
class C2UIText;

class C2UI_LootLabel : public C2UIElement
{
public:
    static constexpr int32_t kNormal = 0;
    static constexpr int32_t kHighlighted = 4;

    explicit C2UI_LootLabel(uint32_t lootId);
    ~C2UI_LootLabel() override;

    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    void OnAttach() override;
    void OnLayout(const C2Rect& rect) override;
    void Draw() override;
    void SetFont(uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight) override;
    bool HitTest(const C2MouseParams* mouse) override;

    // Builds the parts for the loot object and sets the text it names.
    void Setup(const C2Point& position, bool flag);
    // Visible and State as the window sets them every frame, each set only
    // when it would change the label or its parts.
    void Show(bool visible);
    void SetHighlightState(int32_t state);
    // Measures the text when it changed, then places the parts.
    void Relayout();

    uint32_t GetLootId() const { return m_nLootId; }
    int32_t GetItemKind() const { return m_nItemKind; }
    const C2Rect& GetTextRect() const { return m_TextRect; }
    bool IsLaidOut() const { return m_bLaidOut; }
    // Whether the last relayout widened the hover area for a walking hero.
    bool IsHoverWidened() const { return m_bHoverWidened; }
    C2UIImage* GetBackground() const { return m_pBackground; }
    C2UIText* GetTextPart() const { return m_pText; }
    C2UIElement* GetHoverArea() const { return m_pHoverArea; }

    // The text the label shows for a loot object: "%d %s" for gold, the
    // item's name (with " (%d)" for a stack) in its name colour, else empty.
    static C2String BuildLootText(uint32_t lootId);

private:
    C2UIElement* Part(int32_t index) const;
    static constexpr int32_t kPartCount = 3;

    CUIElementRef<C2UIImage> m_pBackground; // owned
    CUIElementRef<C2UIText> m_pText;        // owned
    CUIElementRef<C2UIElement> m_pHoverArea; // owned
    // The gamepad glyph beside the text comes with the gamepad layout.
    bool m_bLaidOut = false;
    bool m_bHoverWidened = false;
    int32_t m_nItemKind = kNormal;
    C2Rect m_TextRect{0, 0, 0, 0};
    uint32_t m_nLootId = 0;
};
