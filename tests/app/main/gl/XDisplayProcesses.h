#pragma once
// Programs a test starts and ends itself: a virtual X display (Xvfb), the
// game on it, the X input tool (xdotool) that drives it as a person does and
// the display's screenshots (xwd), read into the screen measures' picture.
#include "platform/DecodedImage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace xdisplay
{
// A started program, ended by its id when it goes (only the program itself:
// the test never signals anything it did not start).
class CChildProcess
{
public:
    CChildProcess() = default;
    ~CChildProcess() { End(); }
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // Starts the program found on PATH (or at the path given) in the folder,
    // with the environment's variables replaced or added by "NAME=value"
    // entries; its output and errors go to the file. keepFd, when not -1,
    // stays open in the program as descriptor 3.
    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& environment,
               const std::string& folder, const std::string& outputFile, int keepFd, std::string& error)
    {
        std::vector<std::string> variables;
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string variable(*entry);
            bool replaced = false;
            for (const std::string& given : environment)
                replaced = replaced || variable.compare(0, given.find('=') + 1, given, 0, given.find('=') + 1) == 0;
            if (!replaced)
                variables.push_back(variable);
        }
        for (const std::string& given : environment)
            if (given.back() != '=')
                variables.push_back(given);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& variable : variables)
            envp.push_back(const_cast<char*>(variable.c_str()));
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (keepFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
        // The folder is changed to in the child only (glibc 2.29 and later).
        if (!folder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        const int result = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (result != 0)
        {
            m_pid = -1;
            error = args[0] + " could not start: " + std::strerror(result);
            return false;
        }
        return true;
    }

    bool Running()
    {
        if (m_pid <= 0)
            return false;
        int status = 0;
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == 0)
            return true;
        m_pid = -1;
        m_exitCode = done == -1 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }

    // Waits for the program to end by itself; false when the time runs out first.
    bool WaitForExit(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Running())
        {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    // The exit code once the program has ended (128 + the signal for a killed one).
    int ExitCode() const { return m_exitCode; }
    // A signal to the running program; false when it is not running.
    bool Signal(int number) { return m_pid > 0 && kill(m_pid, number) == 0; }

    // Asks the program to end, then kills it if it has not within five seconds.
    void End()
    {
        if (!Running())
            return;
        kill(m_pid, SIGTERM);
        if (!WaitForExit(std::chrono::seconds(5)) && m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            WaitForExit(std::chrono::seconds(5));
        }
    }

private:
    pid_t m_pid = -1;
    int m_exitCode = -1;
};

// Runs a program to its end; false (with what it wrote) when it fails or takes too long.
inline bool RunToEnd(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                     const std::string& outputFile, std::string& error)
{
    CChildProcess child;
    if (!child.Start(args, environment, std::string(), outputFile, -1, error))
        return false;
    if (!child.WaitForExit(std::chrono::seconds(300)))
    {
        error = args[0] + " did not end within five minutes";
        return false;
    }
    if (child.ExitCode() != 0)
    {
        error = args[0] + " ended with " + std::to_string(child.ExitCode());
        return false;
    }
    return true;
}

// Reads an X window dump (the format xwd writes: a header of big-endian
// 32-bit fields, the window's name, the colour table, then the rows) of a
// true-colour display with 32 bits a pixel, into B, G, R, A bytes.
inline bool ReadWindowDump(const std::vector<uint8_t>& bytes, platform::DecodedImage& image, std::string& error)
{
    constexpr size_t kHeaderFields = 25;
    if (bytes.size() < kHeaderFields * 4)
    {
        error = "the dump is shorter than its header";
        return false;
    }
    auto field = [&bytes](size_t index) {
        const uint8_t* p = &bytes[index * 4];
        return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
               static_cast<uint32_t>(p[2]) << 8 | p[3];
    };
    const uint32_t headerSize = field(0), version = field(1), format = field(2), width = field(4),
                   height = field(5), byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12),
                   redMask = field(14), greenMask = field(15), blueMask = field(16), colours = field(19);
    constexpr uint32_t kVersion = 7;
    constexpr uint32_t kZPixmap = 2;
    if (version != kVersion || format != kZPixmap || bitsPerPixel != 32)
    {
        error = "the dump is not a 32-bit true-colour picture (version " + std::to_string(version) + ", format " +
                std::to_string(format) + ", " + std::to_string(bitsPerPixel) + " bits)";
        return false;
    }
    if (width == 0 || height == 0 || width > platform::DecodedImage::kMaxDimension ||
        height > platform::DecodedImage::kMaxDimension || bytesPerLine < width * 4)
    {
        error = "the dump's size is out of range";
        return false;
    }
    if (redMask != 0xFF0000u || greenMask != 0xFF00u || blueMask != 0xFFu)
    {
        error = "the dump's colour masks are not 8 bits a channel";
        return false;
    }
    const uint64_t rows = static_cast<uint64_t>(headerSize) + static_cast<uint64_t>(colours) * 12u;
    if (headerSize < kHeaderFields * 4 || rows + static_cast<uint64_t>(bytesPerLine) * height > bytes.size())
    {
        error = "the dump is truncated";
        return false;
    }
    image.width = width;
    image.height = height;
    image.format = platform::D3DFMT_A8R8G8B8;
    image.fileFormat = platform::D3DFMT_A8R8G8B8;
    image.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    for (uint32_t y = 0; y < height; ++y)
    {
        const uint8_t* row = &bytes[static_cast<size_t>(rows) + static_cast<size_t>(y) * bytesPerLine];
        uint8_t* out = &image.pixels[static_cast<size_t>(y) * width * 4];
        for (uint32_t x = 0; x < width; ++x, row += 4, out += 4)
        {
            // Byte order 0 is least significant byte first.
            const uint32_t pixel = byteOrder == 0 ? static_cast<uint32_t>(row[0]) | row[1] << 8 | row[2] << 16
                                                  : static_cast<uint32_t>(row[3]) | row[2] << 8 | row[1] << 16;
            out[0] = static_cast<uint8_t>(pixel & 0xFF);
            out[1] = static_cast<uint8_t>(pixel >> 8 & 0xFF);
            out[2] = static_cast<uint8_t>(pixel >> 16 & 0xFF);
            out[3] = 0xFF;
        }
    }
    return true;
}

// A line a started program writes on a descriptor of its own (the display's
// number, the bus's address), read within two minutes (a hang guard: it comes in
// well under a second); empty when none came.
inline std::string ReadFirstLine(int fd)
{
    std::string text;
    pollfd wait{fd, POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end)
    {
        if (poll(&wait, 1, 200) <= 0)
            continue;
        char part[256];
        const ssize_t got = read(fd, part, sizeof(part));
        if (got <= 0)
            break;
        text.append(part, static_cast<size_t>(got));
    }
    return text.find('\n') == std::string::npos ? std::string() : text.substr(0, text.find('\n'));
}

// A virtual X display of its own, on the first free display number the server finds.
class CVirtualDisplay
{
public:
    bool Start(int32_t width, int32_t height, const std::string& logFile, std::string& error)
    {
        int fds[2];
        if (pipe(fds) != 0)
        {
            error = "no pipe for the display number";
            return false;
        }
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const bool started =
            m_server.Start({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {},
                           std::string(), logFile, fds[1], error);
        close(fds[1]);
        if (!started)
        {
            close(fds[0]);
            error += " (tools/setup.sh installs xvfb, xdotool and x11-apps)";
            return false;
        }
        // The server writes the number once it accepts clients.
        const std::string number = ReadFirstLine(fds[0]);
        close(fds[0]);
        if (number.empty())
        {
            error = "the virtual display did not start";
            return false;
        }
        m_name = ":" + number;
        return true;
    }

    const std::string& Name() const { return m_name; }
    bool Running() { return m_server.Running(); }

private:
    CChildProcess m_server;
    std::string m_name;
};

// A session bus of its own, as a desktop session gives the programs it
// starts: the windowing library looks for one when its X video starts, and
// where none answers the bus library keeps what it set up for the failed
// connection to the end of the program. The test starts the bus daemon itself
// rather than wrapping the game in dbus-run-session: a wrapper that is ended
// leaves the game running, while here both are ended by their own ids.
class CSessionBus
{
public:
    bool Start(const std::string& logFile, std::string& error)
    {
        int fds[2];
        if (pipe(fds) != 0)
        {
            error = "no pipe for the bus address";
            return false;
        }
        const bool started = m_daemon.Start({"dbus-daemon", "--session", "--nofork", "--print-address=3"}, {},
                                            std::string(), logFile, fds[1], error);
        close(fds[1]);
        if (!started)
        {
            close(fds[0]);
            error += " (tools/setup.sh installs dbus-daemon)";
            return false;
        }
        m_address = ReadFirstLine(fds[0]);
        close(fds[0]);
        if (m_address.empty())
        {
            error = "the session bus did not start";
            return false;
        }
        return true;
    }

    // The value of DBUS_SESSION_BUS_ADDRESS for the programs on this bus.
    const std::string& Address() const { return m_address; }

private:
    CChildProcess m_daemon;
    std::string m_address;
};
} // namespace xdisplay
