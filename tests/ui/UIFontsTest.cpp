// The font map: fallback file, face names, upper-case types and font files.
#include "foundation/BaseDirectory.h"
#include "profile/options/C2Options.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/UIHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Writes small font map files into a temporary game folder, loads them with LoadFonts and checks
// the faces, upper-case flags and font files that result. The base directory and language are
// process-wide, so the fixture saves both, points them at the folder and at ENG, and restores them
// at the end. A map must be written before LoadFonts is called, and each load gets a fresh
// harness.
class UIFonts : public testing::Test
{
protected:
    UIFonts()
    {
        m_savedBase = GetBaseDirectory();
        m_savedLanguage = C2Options::GetInstance()->Language;
        GetBaseDirectory() = m_temp.GamePath(u"");
        m_temp.MakeFolder("Cfg/Fonts");
        C2Options::GetInstance()->Language = u"ENG";
    }
    ~UIFonts() override
    {
        GetBaseDirectory() = m_savedBase;
        C2Options::GetInstance()->Language = m_savedLanguage;
    }
    void Write(const std::string& name, const std::string& text) { m_temp.WriteFile("Cfg/Fonts/" + name, text); }

    TempFolder m_temp;
    C2String m_savedBase;
    C2String m_savedLanguage;
};
} // namespace

TEST_F(UIFonts, AMissingOrEmptyLanguageMapFallsBackToTheCommonOne)
{
    Write("FontMap.cfg", "FONTNAME_GENERAL=Common Face\n");
    // Round 0 has no ENG file, round 1 an empty one and round 2 a filled one; only the last
    // replaces the common face.
    for (int round = 0; round < 3; ++round)
    {
        if (round == 1)
            Write("FontMap_ENG.cfg", "");
        if (round == 2)
            Write("FontMap_ENG.cfg", "FONTNAME_GENERAL=English Face\n");
        UIHarness harness;
        harness.UI().LoadFonts();
        EXPECT_EQ(harness.UI().GetFont(UIFONT_GENERAL), C2String(round == 2 ? u"English Face" : u"Common Face"))
            << round;
    }
}

TEST_F(UIFonts, FacesByType)
{
    Write("FontMap.cfg", "FONTNAME_TITLES=Title Face\nFONTNAME_GENERAL=General Face\nFONTNAME_DEBUG=Debug Face\n");
    UIHarness harness;
    C2UI& ui = harness.UI();
    ui.LoadFonts();
    // The map has no line of their own for types 5 and 7, and both get the general face.
    EXPECT_EQ(ui.GetFont(5), C2String(u"General Face"));
    EXPECT_EQ(ui.GetFont(7), C2String(u"General Face"));
    EXPECT_EQ(ui.GetFont(UIFONT_DEBUG), C2String(u"Debug Face"));
}

TEST_F(UIFonts, UpperCaseTypes)
{
    struct Case
    {
        const char* line;
        bool upper;
    };
    // 0 turns upper case off, while 2 or a missing line leaves it on. The text type stays out of
    // it in all three cases.
    const Case cases[] = {{"CAN_USE_UPPERCASE=0\n", false}, {"CAN_USE_UPPERCASE=2\n", true}, {"", true}};
    for (const Case& c : cases)
    {
        Write("FontMap.cfg", std::string("FONTNAME_TEXT=Text\n") + c.line);
        UIHarness harness;
        harness.UI().LoadFonts();
        EXPECT_EQ(harness.UI().IsUppercaseFontType(UIFONT_TITLES), c.upper) << c.line;
        EXPECT_EQ(harness.UI().IsUppercaseFontType(UIFONT_GENERAL), c.upper) << c.line;
        EXPECT_FALSE(harness.UI().IsUppercaseFontType(UIFONT_TEXT)) << c.line;
    }
}

TEST_F(UIFonts, FontFilesStopAtTheFirstMissingNumberAndStayInTheGameFolder)
{
    Write("FontMap.cfg", "FONTFILENAME0=Fonts\\a.ttf\nFONTFILENAME2=Fonts\\c.ttf\n");
    {
        UIHarness harness;
        harness.UI().LoadFonts();
        // Number 1 is missing, so the search ends there and c.ttf is never reached.
        ASSERT_EQ(harness.UI().GetFontFiles().GetCount(), 1);
        EXPECT_EQ(harness.UI().GetFontFiles()[0], GetBaseDirectory() + C2String(u"Fonts\\a.ttf"));
    }
    // A refused path is not a gap: 0 climbs out of the folder and 1 is absolute, so both are
    // skipped, yet the count goes on and 2 is kept.
    Write("FontMap.cfg", "FONTFILENAME0=..\\x.ttf\nFONTFILENAME1=C:\\x.ttf\nFONTFILENAME2=Fonts\\b.ttf\n");
    UIHarness harness;
    harness.UI().LoadFonts();
    ASSERT_EQ(harness.UI().GetFontFiles().GetCount(), 1);
    EXPECT_EQ(harness.UI().GetFontFiles()[0], GetBaseDirectory() + C2String(u"Fonts\\b.ttf"));
}
