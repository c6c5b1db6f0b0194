#pragma once
// A watchdog for a step that must end soon: when it is still running after the time allowed,
// the test program ends at once with a message naming the step, so a step that hangs fails the
// run instead of holding it until the test driver's own time-out.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class TVigia {
public:
    TVigia(std::chrono::seconds ALimite, std::string APaso) : FPaso(std::move(APaso)) {
        FHilo = std::thread([this, ALimite] {
            std::unique_lock lock(FMutex);
            if (!FFin.wait_for(lock, ALimite, [this] { return FTerminado; })) {
                std::fprintf(stderr, "\n*** %s sigue después de %lld s: se detiene la prueba\n",
                             FPaso.c_str(), static_cast<long long>(ALimite.count()));
                std::fflush(stderr);
                std::_Exit(3);
            }
        });
    }
    ~TVigia() {
        {
            std::lock_guard lock(FMutex);
            FTerminado = true;
        }
        FFin.notify_all();
        FHilo.join();
    }
    TVigia(const TVigia&) = delete;
    TVigia& operator=(const TVigia&) = delete;

private:
    std::string FPaso;
    std::mutex FMutex;
    std::condition_variable FFin;
    bool FTerminado = false;
    std::thread FHilo;
};

} // namespace testsupport
