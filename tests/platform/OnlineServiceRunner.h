#pragma once
// The local online service in-process, on its own thread and a stepped clock,
// in a temporary folder; while it lives the layer's local back-end points at it.
#include "platform/OnlineBackend.h"
#include "platform/OnlineService.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The service with the tests' notifications: those no request to it raises
// (an invitation taken in an overlay, the end of the service), queued to the
// user or game server of that Steam id as its own events are. False when no
// connection has that id. On the polling thread only.
class OnlineServiceWithEvents : public platform::online::OnlineService
{
public:
    using OnlineService::OnlineService;
    bool RaiseEvent(uint64_t id, uint32_t callback, const std::vector<uint64_t>& values, const std::string& text)
    {
        Connection* to = FindById(id);
        // The frame holds at most eight values.
        if (to == nullptr || values.size() > 8)
            return false;
        EventWith(*to, callback, 0, values.data(), values.size(), text);
        return true;
    }
};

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
        m_service = std::make_unique<OnlineServiceWithEvents>(settings);
        m_started = m_service->Start();
        platform::OnlineFolders folders{m_folder, m_folder + "/data", m_folder + "/no_service_here"};
        platform::SelectOnlineBackend(platform::OnlineBackendKind::Local, &folders);
        m_thread = std::thread([this] {
            while (!m_stop)
            {
                std::vector<std::function<void()>> tasks;
                {
                    std::lock_guard<std::mutex> lock(m_taskLock);
                    tasks.swap(m_tasks);
                }
                for (auto& task : tasks)
                    task();
                m_service->Poll(5);
            }
        });
    }
    ~OnlineServiceRunner()
    {
        platform::SelectOnlineBackend(platform::OnlineBackendKind::Absent);
        Release();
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

    // A notification raised by the service at the connection of that Steam id
    // (on the service's thread, between two polls); false when none has it.
    bool RaiseEvent(uint64_t id, uint32_t callback, std::initializer_list<uint64_t> values,
                    const std::string& text = std::string())
    {
        const std::vector<uint64_t> copied(values);
        auto done = std::make_shared<std::promise<bool>>();
        std::future<bool> raised = done->get_future();
        {
            std::lock_guard<std::mutex> lock(m_taskLock);
            m_tasks.push_back([this, id, callback, copied, text, done] {
                done->set_value(m_service->RaiseEvent(id, callback, copied, text));
            });
        }
        return raised.get();
    }

    // Stops the service's thread between two polls until the returned release
    // is called (or the runner ends): meanwhile the service answers nothing,
    // as a service that is slow to answer would.
    std::function<void()> Hold()
    {
        auto gate = std::make_shared<std::promise<void>>();
        auto held = std::make_shared<std::promise<void>>();
        std::shared_future<void> open = gate->get_future().share();
        std::future<void> holding = held->get_future();
        {
            std::lock_guard<std::mutex> lock(m_taskLock);
            m_tasks.push_back([open, held] {
                held->set_value();
                open.wait();
            });
        }
        holding.wait();
        m_release = [gate] { gate->set_value(); };
        return [this] { Release(); };
    }
    void Release()
    {
        if (m_release)
            m_release();
        m_release = nullptr;
    }

private:
    std::string m_folder;
    platform::SteppedClock m_clock;
    std::function<void()> m_release;
    std::unique_ptr<OnlineServiceWithEvents> m_service;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    bool m_started = false;
    std::mutex m_taskLock;
    std::vector<std::function<void()>> m_tasks;
};
