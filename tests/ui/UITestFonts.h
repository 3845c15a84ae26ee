#pragma once
// A font map naming DejaVu Sans Mono for every font type, in a base folder of
// its own for the test's life: every character then advances by one width.
#include "foundation/BaseDirectory.h"
#include "profile/options/C2Options.h"
#include "tests/foundation/TempFolder.h"

class UITestFonts
{
public:
    UITestFonts()
    {
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_temp.GamePath(u"");
        m_temp.MakeFolder("Cfg/Fonts");
        m_temp.WriteFile("Cfg/Fonts/FontMap.cfg", "FONTNAME_TITLES=DejaVu Sans Mono\nFONTNAME_GENERAL=DejaVu Sans Mono\n"
                                                  "FONTNAME_POPUPS=DejaVu Sans Mono\nFONTNAME_TEXT=DejaVu Sans Mono\n"
                                                  "FONTNAME_DEBUG=DejaVu Sans Mono\nCAN_USE_UPPERCASE=0\n");
    }
    ~UITestFonts() { GetBaseDirectory() = m_savedBase; }
    UITestFonts(const UITestFonts&) = delete;
    UITestFonts& operator=(const UITestFonts&) = delete;

private:
    TempFolder m_temp;
    C2String m_savedBase;
};
