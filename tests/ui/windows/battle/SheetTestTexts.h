#pragma once
// The attribute texts of both sheets as a text table in a folder of the
// test's own: each popup text takes its bonuses as "%s" in a line a test can
// read, except the hero's willpower text, whose "%d" does not match its
// bonuses; the table is the active one while this object lives.
#include "foundation/C2TextTable.h"
#include "foundation/GetText.h"
#include "platform/FileSystem.h"
#include "tests/foundation/TempFolder.h"

#include <memory>
#include <string>

class CSheetTestTexts
{
public:
    CSheetTestTexts()
    {
        m_previous = platform::GetWorkingDirectory();
        platform::SetWorkingDirectory(std::u16string(m_folder.GamePath(u"").GetBuffer()));
        m_folder.WriteFile("Strings/Lang.xml", "<?xml version=\"1.0\"?>\n<L><Languages>eng</Languages>"
                                               "<LanguageName><eng>English</eng></LanguageName></L>");
        const std::string body = "<eng>melee %s, hp %s, defence %s</eng>";
        const std::string dexterity = "<eng>ranged %s, dodge %s</eng>";
        const std::string luck = "<eng>gold %s, items %s, dodge %s, critical %s</eng>";
        m_folder.WriteFile(
            "Strings/Sheet.xml",
            "<?xml?>\n<T><battle><GUI><charactersheet>"
            "<BODY><label><eng>Body</eng></label><popup>" + body + "</popup><companionpopup>" + body +
                "</companionpopup></BODY>"
                "<DEXTERITY><label><eng>Dexterity</eng></label><popup>" + dexterity + "</popup><companionpopup>" +
                dexterity + "</companionpopup></DEXTERITY>"
                "<WILLPOWER><label><eng>Willpower</eng></label><popup><eng>mana %d, spells %s</eng></popup>"
                "<companionpopup><eng>resistance %s</eng></companionpopup></WILLPOWER>"
                "<LUCK><label><eng>Luck</eng></label><popup>" + luck + "</popup><companionpopup>" + luck +
                "</companionpopup></LUCK>"
                "</charactersheet></GUI></battle></T>");
        m_table = std::make_unique<C2TextTable>(m_folder.GamePath(u"Strings\\Lang.xml"), C2String(u"eng"));
        SetActiveTextTable(m_table.get());
    }
    ~CSheetTestTexts()
    {
        SetActiveTextTable(nullptr);
        m_table.reset();
        platform::SetWorkingDirectory(m_previous);
    }
    CSheetTestTexts(const CSheetTestTexts&) = delete;
    CSheetTestTexts& operator=(const CSheetTestTexts&) = delete;

private:
    TempFolder m_folder;
    std::u16string m_previous;
    std::unique_ptr<C2TextTable> m_table;
};
