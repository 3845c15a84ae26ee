#pragma once
// The local online service in-process, on its own thread and a stepped clock,
// in a temporary folder; while it lives the layer's local back-end points at it.
#include "platform/OnlineBackend.h"
#include "platform/OnlineService.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

class OnlineServiceRunner
{
public:
    OnlineServiceRunner()
    {
        char name[] = "/tmp/online_test.XXXXXX";
        if (::mkdtemp(name) == nullptr)
            std::abort();
        m_folder = name;
        platform::online::OnlineService::Settings settings;
        settings.socketFolder = m_folder;
        settings.dataFolder = m_folder + "/data";
        settings.clock = &m_clock;
        settings.loginName = "tester";
        m_service = std::make_unique<platform::online::OnlineService>(settings);
        m_started = m_service->Start();
        platform::OnlineFolders folders{m_folder, m_folder + "/data", m_folder + "/no_service_here"};
        platform::SelectOnlineBackend(platform::OnlineBackendKind::Local, &folders);
        m_thread = std::thread([this] {
            while (!m_stop)
                m_service->Poll(5);
        });
    }
    ~OnlineServiceRunner()
    {
        platform::SelectOnlineBackend(platform::OnlineBackendKind::Absent);
        m_stop = true;
        m_thread.join();
        m_service.reset();
        std::filesystem::remove_all(m_folder);
    }
    OnlineServiceRunner(const OnlineServiceRunner&) = delete;
    OnlineServiceRunner& operator=(const OnlineServiceRunner&) = delete;

    bool Started() const { return m_started; }
    const std::string& Folder() const { return m_folder; }
    std::string Socket() const { return m_folder + "/online.sock"; }
    platform::SteppedClock& Clock() { return m_clock; }

private:
    std::string m_folder;
    platform::SteppedClock m_clock;
    std::unique_ptr<platform::online::OnlineService> m_service;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    bool m_started = false;
};
