// The manager's fonts: which face each font type uses, which font files come
// with the program and which types are shown in capitals, per language.
#include "ui/C2UI.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/PathUtils.h"
#include "platform/Gdi.h"
#include "ui/UISettings.h"

namespace
{
// In the order of the font types.
const char16_t* const kFontNameKeys[] = {u"FONTNAME_TITLES", u"FONTNAME_GENERAL", u"FONTNAME_POPUPS",
                                         u"FONTNAME_TEXT", u"FONTNAME_DEBUG"};
constexpr int32_t kNamedFontTypes = 5;
} // namespace

void C2UI::LoadFonts()
{
    const C2String folder = GetBaseDirectory() + C2String(u"Cfg\\Fonts\\");
    ACfgMap map;
    const C2String language = GetUISettings().GetLanguage();
    LoadKeyValueFile(folder + C2String(u"FontMap_") + language + C2String(u".cfg"), map);
    if (map.IsEmpty())
        LoadKeyValueFile(folder + C2String(u"FontMap.cfg"), map);

    for (int32_t type = 0; type < kNamedFontTypes; ++type)
        map.GetString(C2String(kFontNameKeys[type]), m_FontNames[type]);

    int32_t upperCase = 1;
    map.GetInt(C2String(u"CAN_USE_UPPERCASE"), upperCase);
    if (upperCase != 0)
    {
        m_UppercaseFontTypes.Add(UIFONT_TITLES);
        m_UppercaseFontTypes.Add(UIFONT_GENERAL);
    }

    for (int32_t n = 0;; ++n)
    {
        C2String file;
        if (!map.GetString(C2String::FromFormat(u"FONTFILENAME%d", n), file))
            break;
        // The map comes from data or a package: it names files below the base directory only.
        if (!IsSafeGamePath(file))
            continue;
        m_FontFiles.Add(GetBaseDirectory() + file);
    }
    for (const C2String& file : m_FontFiles)
        platform::AddFontResourceExW(file.GetBuffer(), platform::FR_PRIVATE, nullptr);
}

C2String C2UI::GetFont(int32_t fontType) const
{
    // Types beyond the five named faces read as the general font.
    if (fontType < 0 || fontType >= kNamedFontTypes)
        fontType = UIFONT_GENERAL;
    return m_FontNames[fontType];
}

bool C2UI::IsUppercaseFontType(int32_t fontType) const
{
    for (EUIFontType type : m_UppercaseFontTypes)
    {
        if (type == fontType)
            return true;
    }
    return false;
}
