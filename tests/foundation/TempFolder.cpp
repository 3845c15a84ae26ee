/*
 * Creates a uniquely named folder on disk for a test, works on files below it, and temporarily
 * redirects two process-wide settings: the registry file path and HOME. Both redirections keep the
 * old value and put it back later, so nested ones have to end in reverse order. TempFolder's own
 * file methods go straight to the host file system, while ReadGameFile and GameFileExists pass
 * through platform::ResolvePath first.
 */
#include "tests/foundation/TempFolder.h"

#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "tests/support/HostGamePath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "cfgtest_XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated copy
    // of the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = ::mkdtemp(buffer.data());
    EXPECT_NE(made, nullptr);
    m_root = made != nullptr ? made : pattern;
}

TempFolder::~TempFolder()
{
    // With an error_code, remove_all reports a failed removal through ec rather than throwing,
    // which from a destructor would end the process.
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
}

C2String TempFolder::GamePath(const char16_t* relative) const
{
    std::string root = m_root.string();
    C2String path = HostGamePath(root);
    path.AppendChar(u'\\');
    path.Append(relative);
    return path;
}

void TempFolder::MakeFolder(const std::string& relative) const
{
    std::filesystem::create_directories(m_root / relative);
}

void TempFolder::MakeFolder(const char16_t* relative) const
{
    std::string narrow;
    // Backslashes become folder separators, so A\B creates A/B. The cast keeps one byte per
    // character, so names have to be ASCII.
    for (const char16_t* p = relative; *p; ++p)
        narrow.push_back(*p == u'\\' ? '/' : static_cast<char>(*p));
    MakeFolder(narrow);
}

void TempFolder::WriteFile(const std::string& relative, const std::string& bytes) const
{
    // Parent folders come first because ofstream creates a file but not the folders above it.
    std::filesystem::create_directories((m_root / relative).parent_path());
    std::ofstream out(m_root / relative, std::ios::binary);
    out << bytes;
}

std::string TempFolder::ReadFile(const std::string& relative) const
{
    std::ifstream in(m_root / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempFolder::Exists(const std::string& relative) const
{
    return std::filesystem::exists(m_root / relative);
}

std::vector<std::string> TempFolder::ListFiles(const std::string& relative) const
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(m_root / relative))
        names.push_back(e.path().filename().string());
    return names;
}

ScopedRegistryFile::ScopedRegistryFile(const TempFolder& folder) : m_previous(platform::GetRegistryFilePath())
{
    platform::SetRegistryFilePath((folder.Root() / "registry.reg").string());
}

ScopedRegistryFile::~ScopedRegistryFile()
{
    platform::SetRegistryFilePath(m_previous);
}

std::string ReadGameFile(const C2String& gamePath)
{
    std::ifstream in(platform::ResolvePath(ViewOf(gamePath)), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool GameFileExists(const C2String& gamePath)
{
    return std::filesystem::exists(platform::ResolvePath(ViewOf(gamePath)));
}

void ScopedHome::PointAt(const std::filesystem::path& home)
{
    // Only the first call saves HOME: after pointing from A to B and then to C, Restore returns to
    // A, not B.
    if (!m_active)
    {
        const char* previous = std::getenv("HOME");
        m_hadPrevious = previous != nullptr;
        m_previous = m_hadPrevious ? previous : "";
        m_active = true;
    }
    setenv("HOME", home.c_str(), 1);
}

void ScopedHome::Restore()
{
    if (!m_active)
        return;
    m_active = false;
    if (m_hadPrevious)
        setenv("HOME", m_previous.c_str(), 1);
    else
        unsetenv("HOME");
}
