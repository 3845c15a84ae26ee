#pragma once
// The local online service in-process for the benchmarks: in a temporary
// folder, polled on a thread of its own on the system clock. While it lives it
// may stand as the layer's local back-end; its end takes the back-end back
// and removes the folder.
#include "platform/OnlineBackend.h"
#include "platform/OnlineService.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

class OnlineBenchService
{
public:
    // prefix: the temporary folder's name before its random part.
    explicit OnlineBenchService(const std::string& prefix)
    {
        std::string pattern = "/tmp/" + prefix + ".XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_folder = pattern;
        platform::online::OnlineService::Settings settings;
        settings.socketFolder = m_folder;
        settings.dataFolder = m_folder + "/data";
        settings.loginName = "bench";
        m_service = std::make_unique<platform::online::OnlineService>(settings);
        if (!m_service->Start())
            return;
        m_started = true;
        m_runner = std::thread([this] {
            while (!m_stop)
                m_service->Poll(1);
        });
    }
    ~OnlineBenchService()
    {
        if (m_backend)
            platform::SelectOnlineBackend(platform::OnlineBackendKind::Absent);
        m_stop = true;
        if (m_runner.joinable())
            m_runner.join();
        m_service.reset();
        std::filesystem::remove_all(m_folder);
    }
    OnlineBenchService(const OnlineBenchService&) = delete;
    OnlineBenchService& operator=(const OnlineBenchService&) = delete;

    // The layer's local back-end talks to this service from now on.
    void SelectAsBackend()
    {
        platform::OnlineFolders folders{m_folder, m_folder + "/data", m_folder + "/none"};
        platform::SelectOnlineBackend(platform::OnlineBackendKind::Local, &folders);
        m_backend = true;
    }

    bool Started() const { return m_started; }
    const std::string& Folder() const { return m_folder; }
    std::string Socket() const { return m_folder + "/online.sock"; }

private:
    std::string m_folder;
    std::unique_ptr<platform::online::OnlineService> m_service;
    std::thread m_runner;
    std::atomic<bool> m_stop{false};
    bool m_started = false;
    bool m_backend = false;
};
