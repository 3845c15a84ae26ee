// The edit box sums the widths of its growing shown run step by step; in a
// kerned, proportional face (DejaVu Sans) it must show the same run and put
// its text and caret where measuring every prefix from its start puts them.
#include "foundation/BaseDirectory.h"
#include "render/deferred/C2FontHelper.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIEditBox.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class ProportionalFonts
{
public:
    ProportionalFonts()
    {
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_temp.GamePath(u"");
        m_temp.MakeFolder("Cfg/Fonts");
        m_temp.WriteFile("Cfg/Fonts/FontMap.cfg", "FONTNAME_TITLES=DejaVu Sans\nFONTNAME_GENERAL=DejaVu Sans\n"
                                                  "FONTNAME_POPUPS=DejaVu Sans\nFONTNAME_TEXT=DejaVu Sans\n"
                                                  "FONTNAME_DEBUG=DejaVu Sans\nCAN_USE_UPPERCASE=0\n");
    }
    ~ProportionalFonts() { GetBaseDirectory() = m_savedBase; }
    ProportionalFonts(const ProportionalFonts&) = delete;
    ProportionalFonts& operator=(const ProportionalFonts&) = delete;

private:
    TempFolder m_temp;
    C2String m_savedBase;
};

float PrefixWidth(C2FontHelper* font, const std::u16string& run, size_t count)
{
    float extent[2] = {0.0f, 0.0f};
    if (count > 0)
        font->MeasureText(run.substr(0, count).c_str(), extent);
    return extent[0];
}

// The shown run and caret as measuring each prefix of the run from the first
// shown unit (masked when mask is not 0) puts them.
void ExpectMeasuredLayout(C2UIEditBox* box, char16_t mask)
{
    C2FontHelper* font = box->GetFont();
    const float available =
        static_cast<float>(box->GetScreenRect().right - box->GetScreenRect().left - 2 * box->GetTextMarginX());
    const std::u16string text = box->GetTextUnits();
    std::u16string run;
    for (size_t at = static_cast<size_t>(box->GetFirstVisible()); at < text.size(); ++at)
    {
        run.push_back(mask != 0 ? mask : text[at]);
        const float w = PrefixWidth(font, run, run.size());
        if (w + w / static_cast<float>(run.size()) > available)
            break;
    }
    EXPECT_EQ(box->GetDisplayText(), run);
    const size_t caret = std::min(static_cast<size_t>(std::max(box->GetCaret(), 0)), run.size());
    // The caret's bar centred on the gap after the caret's letters.
    EXPECT_EQ(box->GetCaretX() - box->GetTextX(), PrefixWidth(font, run, caret) - PrefixWidth(font, u"|", 1) * 0.5f);
}

// A box about 160 units wide in DejaVu Sans with the input focus.
class EditBoxRunWidths : public testing::Test
{
protected:
    EditBoxRunWidths()
    {
        m_harness.UI().LoadFonts();
        auto* window = new CTestWindow(&m_harness.UI(), 315);
        window->Show(false);
        m_box = new C2UIEditBox();
        window->AddElement(m_box, 1);
        m_box->SetRect(C2Rect(0, 0, 160, 30));
        m_box->SetFont(16, UIFONT_TEXT, 0, 0);
        m_box->SetProperty(UIProp::TakeInputFocus, 0.0f, nullptr, 0);
    }

    ProportionalFonts m_fonts;
    UIHarness m_harness;
    C2UIEditBox* m_box = nullptr;
};
} // namespace

TEST_F(EditBoxRunWidths, SummedStepsGiveTheWidthsOfMeasuredPrefixes)
{
    C2UIEditBox* box = m_box;
    ASSERT_NE(box->GetFont(), nullptr);
    const std::u16string typed = u"AVAWAY To Wa. LT Ty yo PA fi VA Te AV";
    for (size_t i = 0; i < typed.size(); ++i)
    {
        SCOPED_TRACE(i);
        box->HandleKey(258, typed[i], 0);
        ExpectMeasuredLayout(box, 0);
    }
    EXPECT_GT(box->GetFirstVisible(), 0); // the view scrolled
}

// Edits before, inside and after the shown run, scrolls both ways, a mask
// put on and taken off: the kept widths must follow every change.
TEST_F(EditBoxRunWidths, KeptWidthsFollowEveryEdit)
{
    C2UIEditBox* box = m_box;
    ASSERT_NE(box->GetFont(), nullptr);
    struct SStep
    {
        const char* name;
        void (*apply)(C2UIEditBox* box);
        char16_t mask;
    };
    const SStep steps[] = {
        {"type past the end", [](C2UIEditBox* b) { b->InsertText(u"AVAWAY To Wa. LT Ty yo PA fi VA Te AV"); }, 0},
        {"left five",
         [](C2UIEditBox* b) {
             for (int i = 0; i < 5; ++i)
                 b->MoveLeft();
         },
         0},
        {"backspace inside", [](C2UIEditBox* b) { b->Backspace(); }, 0},
        {"type inside", [](C2UIEditBox* b) { b->TypeChar(u'W'); }, 0},
        {"delete inside", [](C2UIEditBox* b) { b->Delete(); }, 0},
        {"paste inside", [](C2UIEditBox* b) { b->InsertText(u"fi AV To"); }, 0},
        {"home", [](C2UIEditBox* b) { b->MoveHome(); }, 0},
        {"type at the start", [](C2UIEditBox* b) { b->TypeChar(u'T'); }, 0},
        {"end", [](C2UIEditBox* b) { b->MoveEnd(); }, 0},
        {"mask", [](C2UIEditBox* b) { b->SetProperty(UIProp::MaskCharacter, 0.0f, nullptr, u'W'); }, u'W'},
        {"backspace masked", [](C2UIEditBox* b) { b->Backspace(); }, u'W'},
        {"type masked", [](C2UIEditBox* b) { b->TypeChar(u'y'); }, u'W'},
        {"other mask", [](C2UIEditBox* b) { b->SetProperty(UIProp::MaskCharacter, 0.0f, nullptr, u'.'); }, u'.'},
        {"no mask", [](C2UIEditBox* b) { b->SetProperty(UIProp::MaskCharacter, 0.0f, nullptr, 0); }, 0},
        {"left past the first shown",
         [](C2UIEditBox* b) {
             const int32_t moves = b->GetCaret() + 3;
             for (int32_t i = 0; i < moves; ++i)
                 b->MoveLeft();
         },
         0},
        {"backspace before the shown run", [](C2UIEditBox* b) { b->Backspace(); }, 0},
        {"right to the end",
         [](C2UIEditBox* b) {
             while (b->GetAbsoluteCaret() < b->GetTextLength())
                 b->MoveRight();
         },
         0},
        {"shorter text", [](C2UIEditBox* b) { b->SetProperty(UIProp::Text, 0.0f, u"VA Te AV", 0); }, 0},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.apply(box);
        ExpectMeasuredLayout(box, step.mask);
    }
}
