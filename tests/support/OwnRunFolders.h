#pragma once
// The folders a copy of the game and its local online service find through
// the environment, each below a root of the run's own: the copy's home (its
// settings store and documents), XDG_CONFIG_HOME, XDG_DATA_HOME (the
// service's data) and XDG_RUNTIME_DIR (the service's socket folder).
// Without XDG_RUNTIME_DIR the online layer takes the per-user
// /tmp/zadkelmoth-<uid>, and with only HOME set a run meets whatever service
// another process of the same user started there: its players, its lobbies,
// its cloud saves. Every test and benchmark that starts the game or the
// service takes its folders from here. Copies that are to meet share a root
// (one service) and have a home each.
#include "platform/OnlineBackend.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

class COwnRunFolders
{
public:
    // Makes the folders below root (which should exist): root/run (mode 0700,
    // as the layer wants its socket folder's parent) and the data folder
    // (root/share unless given: a copy may keep its data in its home, as each
    // player's own is on a desktop), and the home with its .config.
    COwnRunFolders(const std::filesystem::path& root, const std::filesystem::path& home)
        : COwnRunFolders(root, home, root / "share")
    {
    }
    COwnRunFolders(const std::filesystem::path& root, const std::filesystem::path& home,
                   const std::filesystem::path& data)
        : m_root(root), m_home(home), m_data(data)
    {
        std::error_code error;
        std::filesystem::create_directories(Runtime(), error);
        ::chmod(Runtime().c_str(), 0700);
        std::filesystem::create_directories(Data(), error);
        std::filesystem::create_directories(Config(), error);
    }

    const std::filesystem::path& Root() const { return m_root; }
    const std::filesystem::path& Home() const { return m_home; }
    std::filesystem::path Config() const { return m_home / ".config"; }
    const std::filesystem::path& Data() const { return m_data; }
    std::filesystem::path Runtime() const { return m_root / "run"; }

    // The folders the online layer derives from the variables below
    // (platform::DefaultOnlineFolders), for a test that selects them itself.
    platform::OnlineFolders OnlineFolders(const std::string& serviceProgram = std::string()) const
    {
        return {(Runtime() / "zadkelmoth").string(), (Data() / "zadkelmoth" / "online").string(), serviceProgram};
    }

    // "NAME=value" entries of the four variables.
    std::vector<std::string> Variables() const
    {
        return {"HOME=" + m_home.string(), "XDG_CONFIG_HOME=" + Config().string(),
                "XDG_DATA_HOME=" + Data().string(), "XDG_RUNTIME_DIR=" + Runtime().string()};
    }

    // This process's environment with the four variables and the extra
    // "NAME=value" entries in place of its own; an entry "NAME=" leaves the
    // variable out. For a program this one starts.
    std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra = {}) const
    {
        std::vector<std::string> own = Variables();
        own.insert(own.end(), extra.begin(), extra.end());
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string text = *entry;
            bool replaced = false;
            for (const std::string& mine : own)
                replaced = replaced || text.compare(0, mine.find('=') + 1, mine, 0, mine.find('=') + 1) == 0;
            if (!replaced)
                environment.push_back(text);
        }
        for (const std::string& mine : own)
            if (mine.back() != '=')
                environment.push_back(mine);
        return environment;
    }

    // The four variables set in this process, for a copy of the game started
    // in it.
    void ApplyToThisProcess() const
    {
        ::setenv("HOME", m_home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", Config().c_str(), 1);
        ::setenv("XDG_DATA_HOME", Data().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
    }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_home;
    std::filesystem::path m_data;
};
