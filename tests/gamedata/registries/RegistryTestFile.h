#pragma once
// A registry file of the test's own text in a fresh folder.
#include "foundation/C2QZPK.h"
#include "foundation/C2String.h"
#include "tests/foundation/TempFolder.h"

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

    static std::string Narrow(const C2String& s)
    {
        std::string out;
        for (int32_t i = 0; i < s.GetLength(); ++i)
            out.push_back(static_cast<char>(s.GetAt(i)));
        return out;
    }

private:
    TempFolder m_folder;
};
