// parallelFor on the standard library's threads (see Parallel.h).

#include "platform/engine/Parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace aero {

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& f, std::size_t grain) {
    grain = std::max<std::size_t>(grain, 1);
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // Rounds the number of blocks up: 10 items with a grain of 4 give (10 + 3) / 4 = 3, so at most
    // 3 threads. A count of 0 gives 0, and the plain loop below does nothing.
    const std::size_t threads = std::min(cores, (count + grain - 1) / grain);
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) f(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    auto work = [&] {
        for (;;) {
            // The atomic add gives each block to exactly one thread, and faster threads simply
            // come back for more.
            const std::size_t begin = next.fetch_add(grain);
            if (begin >= count) return;
            try {
                for (std::size_t i = begin; i < std::min(count, begin + grain); ++i) f(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(failureMutex);
                if (!failure) failure = std::current_exception();
                next = count;  // the others stop after their block
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    // Counts from 1 because the calling thread does a share of the work itself.
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    // After the joins no thread touches failure, so it is read without the lock.
    if (failure) std::rethrow_exception(failure);
}

}  // namespace aero
