#pragma once
// A registry file of the test's own text in a fresh folder.
#include "foundation/C2QZPK.h"
#include "foundation/C2String.h"
#include "tests/foundation/TempFolder.h"
#include "tests/gamedata/GameDataTestText.h"

#include <string>

class RegistryTestFile
{
public:
    C2String Write(const std::string& name, const std::string& text)
    {
        m_folder.WriteFile(name, text);
        return m_folder.GamePath(C2String(name.c_str()).GetBuffer());
    }
    C2String Missing() const { return m_folder.GamePath(u"missing.cfg"); }

private:
    TempFolder m_folder;
};
