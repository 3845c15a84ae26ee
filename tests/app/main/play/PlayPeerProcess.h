// Starting a test copy of the game (test_play_peer) as a process of its own,
// for the tests and benchmarks where copies meet.
#pragma once

#include "tests/support/OwnRunFolders.h"

#include <filesystem>
#include <string>
#include <vector>

#include <csignal>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace playpeer
{
// Starts test_play_peer from beside this program with its results file and
// role words, the run's online service in <root>/run and <root>/share (with
// ownData the copy's data folder is its home's, as each player's own is on a
// desktop), and this process's environment with the copy's own home and
// folders in place of its own. The child's pid goes to pid.
inline bool StartPlayPeer(const std::filesystem::path& root, const std::filesystem::path& home,
                          const std::filesystem::path& results, const std::vector<std::string>& roleArguments,
                          pid_t& pid, bool ownData = false)
{
    namespace fs = std::filesystem;
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0)
        return false;
    self[n] = 0;
    const std::string program = (fs::path(self).parent_path() / "test_play_peer").string();
    std::vector<std::string> words = {program, "--results", results.string()};
    words.insert(words.end(), roleArguments.begin(), roleArguments.end());
    const COwnRunFolders folders(root, home, ownData ? home / ".local" / "share" : root / "share");
    const platform::OnlineFolders online = folders.OnlineFolders();
    words.insert(words.end(), {"--service", online.socketFolder, online.dataFolder});
    std::vector<std::string> environment =
        folders.ChildEnvironment({"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    return ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0;
}

// One copy's process: started by StartPlayPeer, its end seen without waiting,
// and killed and reaped at the latest when this goes, so that no copy
// outlives its test.
class CPlayPeerProcess
{
public:
    CPlayPeerProcess() = default;
    ~CPlayPeerProcess() { Stop(); }
    CPlayPeerProcess(const CPlayPeerProcess&) = delete;
    CPlayPeerProcess& operator=(const CPlayPeerProcess&) = delete;

    bool Start(const std::filesystem::path& root, const std::filesystem::path& home,
               const std::filesystem::path& results, const std::vector<std::string>& roleArguments,
               bool ownData = false)
    {
        return StartPlayPeer(root, home, results, roleArguments, m_pid, ownData);
    }
    // True once the process has ended (or never started); its exit code then
    // in ExitCode.
    bool Ended()
    {
        if (m_pid <= 0)
            return true;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) != m_pid)
            return false;
        m_pid = -1;
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }
    void Stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    // The exit code, or 128 + the signal that ended it; -1 until Ended saw the end.
    int ExitCode() const { return m_exitCode; }

private:
    pid_t m_pid = -1;
    int m_exitCode = -1;
};
} // namespace playpeer
