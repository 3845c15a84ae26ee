/*
 * Builds a framed panel with five stacked buttons, gives them captions and hints, and leaves it
 * hidden until something shows it. The constructor registers the controls under fixed indices, and
 * ApplyTexts finds the buttons again through those indices, so it can be run again to renew the
 * texts. Escape hides the window and answers true.
 */
#include "ui/windows/debug/C2MenuDifficultyWindow.h"

#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"

namespace
{
// This table and the hints below are read with the same button index, so entry i of both must
// describe the same difficulty. A list shorter than kButtonCount would still compile and end in
// null pointers.
const char16_t* const kDifficultyNames[C2MenuDifficultyWindow::kButtonCount] = {
    u"menu.difficulty.easy.name", u"menu.difficulty.normal.name", u"menu.difficulty.hard.name",
    u"menu.difficulty.veryhard.name", u"menu.difficulty.impossible.name"};
const char16_t* const kDifficultyHints[C2MenuDifficultyWindow::kButtonCount] = {
    u"menu.difficulty.easy.popup", u"menu.difficulty.normal.popup", u"menu.difficulty.hard.popup",
    u"menu.difficulty.veryhard.popup", u"menu.difficulty.impossible.popup"};

// The fifth value (the font flags) keeps the record's initial value.
SIconLabelStyle DifficultyStyle(int32_t weight, int32_t namedColour)
{
    SIconLabelStyle style;
    style.fontSize = 18;
    style.fontWeight = weight;
    style.shadowColour = 0xFF000000u;
    style.fontIndex = 1;
    style.textColour = GetNamedColor(namedColour);
    style.anchorFlags = 12;
    return style;
}
} // namespace

C2MenuDifficultyWindow::C2MenuDifficultyWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    auto* background = new C2UIImage();
    AddElement(background, kBackground);
    background->SetRect(C2Rect(0, 0, 664, 564));
    background->SetImage(u"UI\\common\\MsgBox\\Uzenetablak.tga", false);
    for (int32_t i = 0; i < kButtonCount; ++i)
    {
        // Rows start 90 apart and are 68 high, which leaves a gap of 22: button 0 spans 72 to 140
        // and button 4 spans 432 to 500, within the 564 of the background.
        const int32_t top = 72 + 90 * i;
        auto* button = new C2UIIcon(true);
        AddElement(button, kFirstButton + static_cast<uint32_t>(i));
        button->SetRect(C2Rect(110, top, 530, top + 68));
        button->SetIconImages(u"UI\\Alap_UI\\ikonok\\ablak_ikonok\\Menu_ikon_idle.tga",
                              u"UI\\Alap_UI\\ikonok\\ablak_ikonok\\Menu_ikon_rollover.tga",
                              u"UI\\Alap_UI\\ikonok\\ablak_ikonok\\Menu_ikon_pressed.tga", false);
        button->SetAlignment(17);
        button->SetLabelStyle(DifficultyStyle(2, 153));
        button->SetRolloverLabelStyle(DifficultyStyle(4, 154));
        button->SetPressedLabelStyle(DifficultyStyle(2, 155));
        button->SetMessageHandler(UIMSG_LEFT_CLICK, new C2FuncPostHFSpec<C2MenuDifficultyWindow>(
                                                        this, &C2MenuDifficultyWindow::OnButton));
    }
    // The buttons must be registered by now, because ApplyTexts looks them up by index.
    ApplyTexts();
    Hide();
    SetAnchor(12);
    SetPosition(628.0f, 158.0f);
}

C2MenuDifficultyWindow::~C2MenuDifficultyWindow() = default;

bool C2MenuDifficultyWindow::OnEscape()
{
    Hide();
    return true;
}

void C2MenuDifficultyWindow::ApplyTexts()
{
    C2UI* ui = GetManager();
    if (ui == nullptr)
        return;
    for (int32_t i = 0; i < kButtonCount; ++i)
    {
        // No button pointers are kept; the window id and the index make the key. A button that is
        // not found is skipped and the others still get their texts.
        const uint32_t id = ui->GetElementId(MakeControlKey(GetWindowId(), kFirstButton + static_cast<uint32_t>(i)));
        if (id == kNoElementId)
            continue;
        SetElementProperty(id, UIProp::Text, 0.0f, GetText(kDifficultyNames[i]), 0);
        SetElementProperty(id, UIProp::TooltipText, 0.0f, GetText(kDifficultyHints[i]), 0);
    }
}

// Choosing a difficulty is left to whoever adds the window to a factory.
void C2MenuDifficultyWindow::OnButton(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) {}
