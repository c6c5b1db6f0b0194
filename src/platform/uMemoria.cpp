/*
 * Returns freed glibc heap memory to the system, one caller at a time.
 */
#include "platform/uMemoria.h"

#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void DevolverMemoria() {
#ifdef __GLIBC__
    static std::mutex uno;
    std::lock_guard<std::mutex> g(uno);
    malloc_trim(0);
#endif
}
