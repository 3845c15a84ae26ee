#pragma once
// The real online service program in a temporary folder of its own, started
// by the test (so that it knows the process it must end) and ended with its
// folder when the holder goes, also after a failed assertion. The layer's
// local back-end points at it and never starts a service of its own.
#include "platform/Clock.h"
#include "platform/OnlineBackend.h"
#include "platform/SteamApi.h"
#include "tests/support/OwnRunFolders.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

class CSteamServiceProcess
{
public:
    CSteamServiceProcess()
    {
        char name[] = "/tmp/steam_service.XXXXXX";
        if (::mkdtemp(name) == nullptr)
            return;
        m_root = name;
        char self[4096];
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
        if (n <= 0)
            return;
        self[n] = 0;
        const std::string program = std::filesystem::path(self).parent_path() / "online_service";
        // The program finds its folders as the game does: from the XDG
        // variables, and from nothing else of this process's environment.
        const COwnRunFolders folders(m_root, std::filesystem::path(m_root) / "home");
        std::vector<std::string> variables = folders.Variables();
        std::vector<char*> environment;
        for (std::string& variable : variables)
            environment.push_back(variable.data());
        environment.push_back(nullptr);
        char* const arguments[] = {const_cast<char*>("online_service"), nullptr};
        if (::posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, arguments, environment.data()) != 0)
            m_pid = -1;
        m_folders = folders.OnlineFolders(m_root + "/no_service_here");
        platform::SelectOnlineBackend(platform::OnlineBackendKind::Local, &m_folders);
    }
    ~CSteamServiceProcess()
    {
        platform::SelectOnlineBackend(platform::OnlineBackendKind::Absent);
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        if (!m_root.empty())
            std::filesystem::remove_all(m_root);
    }
    CSteamServiceProcess(const CSteamServiceProcess&) = delete;
    CSteamServiceProcess& operator=(const CSteamServiceProcess&) = delete;

    bool Started() const { return m_pid > 0; }

    // The layer started as one user of the service, once the program listens.
    static bool InitializeUser(uint32_t timeoutMs = 60000)
    {
        const uint32_t start = platform::TimeGetTime();
        while (!SteamAPI_Init())
        {
            if (platform::TimeGetTime() - start > timeoutMs)
                return false;
            platform::Sleep(20);
        }
        return true;
    }

private:
    std::string m_root;
    platform::OnlineFolders m_folders;
    pid_t m_pid = -1;
};
