// Replays saved inputs through a fuzz harness without libFuzzer: every regular file of the
// folders (or the files) given on the command line, in name order, is handed to
// LLVMFuzzerTestOneInput once. A crash or a sanitizer report ends the program with an error, as
// it would end the fuzzer; the name of the input is printed before it runs.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

extern "C" const char* __asan_default_options() {
    // intercept_tls_get_addr=0: see tests/support/test_main.cpp.
    return "detect_leaks=1:abort_on_error=0:allocator_may_return_null=1:intercept_tls_get_addr=0";
}
extern "C" const char* __lsan_default_options() {
    return "suppressions=" TARVEX_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> entradas;
    for (int i = 1; i < argc; ++i) {
        const fs::path p(argv[i]);
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            for (const auto& e : fs::directory_iterator(p, ec))
                if (e.is_regular_file())
                    entradas.push_back(e.path());
        } else if (fs::is_regular_file(p, ec)) {
            entradas.push_back(p);
        } else {
            std::fprintf(stderr, "no such input: %s\n", argv[i]);
            return 2;
        }
    }
    std::sort(entradas.begin(), entradas.end());
    if (entradas.empty()) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 2;
    }
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    for (const fs::path& p : entradas) {
        std::ifstream f(p, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(f),
                                      std::istreambuf_iterator<char>()};
        std::printf("%s (%zu bytes) ... ", p.filename().c_str(), bytes.size());
        std::fflush(stdout);
        const auto inicio = std::chrono::steady_clock::now();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - inicio)
                            .count();
        std::printf("%lld ms\n", static_cast<long long>(ms));
    }
    std::printf("%zu inputs replayed\n", entradas.size());
    return 0;
}
