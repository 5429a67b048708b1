#include "host/profile/FleetRunner.h"

#include <algorithm>
#include <thread>
#include <vector>

std::size_t RunOnNodes(std::size_t count, int jobs, const std::atomic<bool>& stop,
                       const std::function<void(std::size_t index)>& work)
{
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> started{0};
    auto job = [&] {
        while (!stop.load()) {
            const std::size_t index = next.fetch_add(1);
            if (index >= count)
                return;
            started.fetch_add(1);
            work(index);
        }
    };
    const std::size_t threads = std::min<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), count);
    if (threads <= 1) {
        job();
        return started.load();
    }
    std::vector<std::thread> pool;
    for (std::size_t i = 0; i < threads; ++i)
        pool.emplace_back(job);
    for (std::thread& thread : pool)
        thread.join();
    return started.load();
}
