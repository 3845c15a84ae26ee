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
} // namespace

TEST(EditBoxRunWidths, SummedStepsGiveTheWidthsOfMeasuredPrefixes)
{
    ProportionalFonts fonts;
    UIHarness harness;
    harness.UI().LoadFonts();
    auto* window = new CTestWindow(&harness.UI(), 315);
    window->Show(false);
    auto* box = new C2UIEditBox();
    window->AddElement(box, 1);
    box->SetRect(C2Rect(0, 0, 160, 30));
    box->SetFont(16, UIFONT_TEXT, 0, 0);
    ASSERT_NE(box->GetFont(), nullptr);
    box->SetProperty(UIProp::TakeInputFocus, 0.0f, nullptr, 0);
    C2FontHelper* font = box->GetFont();
    const float available =
        static_cast<float>(box->GetScreenRect().right - box->GetScreenRect().left - 2 * box->GetTextMarginX());
    const std::u16string typed = u"AVAWAY To Wa. LT Ty yo PA fi VA Te AV";
    for (size_t i = 0; i < typed.size(); ++i)
    {
        box->HandleKey(258, typed[i], 0);
        // The shown run as the prefixes measured one by one choose it.
        const std::u16string text = box->GetTextUnits();
        std::u16string run;
        for (size_t at = static_cast<size_t>(box->GetFirstVisible()); at < text.size(); ++at)
        {
            run.push_back(text[at]);
            const float w = PrefixWidth(font, run, run.size());
            if (w + w / static_cast<float>(run.size()) > available)
                break;
        }
        ASSERT_EQ(box->GetDisplayText(), run) << i;
        const size_t caret = std::min(static_cast<size_t>(std::max(box->GetCaret(), 0)), run.size());
        EXPECT_EQ(box->GetCaretX() - box->GetTextX(), PrefixWidth(font, run, caret) - 4.0f) << i;
    }
    EXPECT_GT(box->GetFirstVisible(), 0); // the view scrolled
}
