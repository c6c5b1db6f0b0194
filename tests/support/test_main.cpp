// The main of every test program.
//
// TARVEX_TEST_KIND 0: plain GoogleTest; 1: with a QCoreApplication; 2: with a QApplication on the
// offscreen platform. The Qt kinds run with their own temporary HOME (so the Documents folder and
// every per-user file the program writes stay inside it) and with the locale pinned to es_MX.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#if TARVEX_TEST_KIND >= 1
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#endif
#if TARVEX_TEST_KIND == 1
#include <QCoreApplication>
#elif TARVEX_TEST_KIND == 2
#include <QApplication>
#endif

// Sanitizer options, read by the runtimes before main().
// intercept_tls_get_addr=0: GCC 12's runtime takes some blocks of a loaded library's thread-local
// storage for an old glibc's layout and reads a range that does not exist, so the leak check
// at exit dies ("Tracer caught signal 11") after a test that passed. Threads' own TLS is still
// scanned.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0";
}
extern "C" const char* __lsan_default_options() {
    return "suppressions=" TARVEX_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Where the tests find the source tree (fixtures) and the program folder of this build.
    setenv("TARVEX_TEST_SOURCE_DIR", TARVEX_TEST_SOURCE_DIR_DEFAULT, 0);
    setenv("TARVEX_BIN_DIR", TARVEX_BIN_DIR_DEFAULT, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
#if TARVEX_TEST_KIND >= 1
    QTemporaryDir home(QDir::tempPath() + "/tarvex-test-home-XXXXXX");
    if (!home.isValid())
        return 2;
    const std::string homePath = home.path().toStdString();
    setenv("HOME", homePath.c_str(), 1);
    for (const char* var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                            "XDG_DOCUMENTS_DIR", "XDG_RUNTIME_DIR"})
        unsetenv(var);
    setenv("XDG_RUNTIME_DIR", homePath.c_str(), 1);
    QDir(home.path()).mkpath("Documents");
#if TARVEX_TEST_KIND == 2
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    return RUN_ALL_TESTS();
#else
    return RUN_ALL_TESTS();
#endif
}
