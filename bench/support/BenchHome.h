#pragma once
// A benchmark's own home: a fresh folder below the system's temporary folder
// that HOME and the settings store point to while it lives. Its end puts
// both back and removes the folder, so that no run leaves a folder behind
// and no later benchmark writes into one that is gone.
#include "platform/Registry.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

class CBenchHome
{
public:
    // prefix: the folder's name before its random part.
    explicit CBenchHome(const char* prefix)
    {
        std::string templ = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
        // Without its folder the benchmark would write into the user's own: stop.
        if (::mkdtemp(templ.data()) == nullptr)
            std::abort();
        m_path = templ;
        if (const char* home = std::getenv("HOME"))
            m_savedHome = home;
        m_savedRegistry = platform::GetRegistryFilePath();
        ::setenv("HOME", m_path.c_str(), 1);
        platform::SetRegistryFilePath(m_path + "/registry.reg");
    }
    ~CBenchHome()
    {
        platform::SetRegistryFilePath(m_savedRegistry);
        if (m_savedHome)
            ::setenv("HOME", m_savedHome->c_str(), 1);
        else
            ::unsetenv("HOME");
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    CBenchHome(const CBenchHome&) = delete;
    CBenchHome& operator=(const CBenchHome&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::optional<std::string> m_savedHome;
    std::string m_savedRegistry;
};
