#include "uGridParalelo.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace gridmodelo {

int HilosDisponibles() {
    const unsigned hw = std::thread::hardware_concurrency();
    return int(std::clamp(hw == 0 ? 2u : hw, 1u, 8u));
}

void Paralelo(int n, bool paralelo, const std::function<void(int)>& f) {
    const int hilos = paralelo ? std::min(n, HilosDisponibles()) : 1;
    if (hilos <= 1) {
        for (int i = 0; i < n; ++i)
            f(i);
        return;
    }
    std::atomic<int> siguiente{0};
    std::exception_ptr error;
    std::mutex mError;
    auto trabajar = [&] {
        for (;;) {
            const int i = siguiente.fetch_add(1);
            if (i >= n)
                return;
            try {
                f(i);
            } catch (...) {
                std::lock_guard<std::mutex> g(mError);
                if (!error)
                    error = std::current_exception();
            }
        }
    };
    std::vector<std::thread> ts;
    ts.reserve(size_t(hilos - 1));
    for (int h = 1; h < hilos; ++h)
        ts.emplace_back(trabajar);
    trabajar();
    for (auto& t : ts)
        t.join();
    if (error)
        std::rethrow_exception(error);
}

} // namespace gridmodelo
