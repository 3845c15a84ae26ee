#pragma once
// A text table of the test's own, active while this object lives: the body is
// the inner XML of a strings file ("<battle><gui>...</gui></battle>"), each
// leaf holding its English text as "<eng>...</eng>".
#include "foundation/C2TextTable.h"
#include "foundation/GetText.h"
#include "platform/FileSystem.h"
#include "tests/foundation/TempFolder.h"

#include <memory>
#include <string>

class CLairWindowTexts
{
public:
    explicit CLairWindowTexts(const std::string& body)
    {
        m_previous = platform::GetWorkingDirectory();
        platform::SetWorkingDirectory(std::u16string(m_folder.GamePath(u"").GetBuffer()));
        m_folder.WriteFile("Strings/Lang.xml", "<?xml version=\"1.0\"?>\n<L><Languages>eng</Languages>"
                                               "<LanguageName><eng>English</eng></LanguageName></L>");
        m_folder.WriteFile("Strings/Windows.xml", "<?xml?>\n<T>" + body + "</T>");
        m_table = std::make_unique<C2TextTable>(m_folder.GamePath(u"Strings\\Lang.xml"), C2String(u"eng"));
        SetActiveTextTable(m_table.get());
    }
    ~CLairWindowTexts()
    {
        SetActiveTextTable(nullptr);
        m_table.reset();
        platform::SetWorkingDirectory(m_previous);
    }
    CLairWindowTexts(const CLairWindowTexts&) = delete;
    CLairWindowTexts& operator=(const CLairWindowTexts&) = delete;

private:
    TempFolder m_folder;
    std::u16string m_previous;
    std::unique_ptr<C2TextTable> m_table;
};
