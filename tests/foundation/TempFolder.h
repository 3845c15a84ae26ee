#pragma once
// A fresh folder under the system's temporary folder for one test, removed with everything in it.

#include "foundation/C2String.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "cfgtest_XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = ::mkdtemp(buffer.data());
        EXPECT_NE(made, nullptr);
        m_root = made != nullptr ? made : pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Root() const { return m_root; }

    // The folder as a host path (its leading "/" kept, backslashes after it), followed by the relative game path.
    C2String GamePath(const char16_t* relative) const
    {
        std::string root = m_root.string();
        C2String path;
        for (char c : root)
            path.AppendChar(c == '/' && path.GetLength() > 0 ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c)));
        path.AppendChar(u'\\');
        path.Append(relative);
        return path;
    }

    void MakeFolder(const std::string& relative) const { std::filesystem::create_directories(m_root / relative); }
    void MakeFolder(const char16_t* relative) const
    {
        std::string narrow;
        for (const char16_t* p = relative; *p; ++p)
            narrow.push_back(*p == u'\\' ? '/' : static_cast<char>(*p));
        MakeFolder(narrow);
    }

    void WriteFile(const std::string& relative, const std::string& bytes) const
    {
        std::filesystem::create_directories((m_root / relative).parent_path());
        std::ofstream out(m_root / relative, std::ios::binary);
        out << bytes;
    }

    std::string ReadFile(const std::string& relative) const
    {
        std::ifstream in(m_root / relative, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    bool Exists(const std::string& relative) const { return std::filesystem::exists(m_root / relative); }

    std::vector<std::string> ListFiles(const std::string& relative) const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_root / relative))
            names.push_back(e.path().filename().string());
        return names;
    }

private:
    std::filesystem::path m_root;
};
