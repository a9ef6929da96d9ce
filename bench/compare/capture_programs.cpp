// A preloaded library for the output comparison: every merged program file
// ("*.bin") and device description file ("*.qdi") that a process opens for
// reading is copied into the folder $OSTRA_CAPTURE_DIR, named
// <pid>_<sequence>_<name>, so that the compiles that a test run makes
// can be made again by two builds of the compiler and compared.
//
//   OSTRA_CAPTURE_DIR=/tmp/programs LD_PRELOAD=.../libcapture_programs.so ctest ...

#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int (*real_open)(const char*, int, ...);
unsigned long sequence;

int ends_with(const char* path, const char* end)
{
    size_t a = strlen(path), b = strlen(end);
    return a >= b && strcmp(path + a - b, end) == 0;
}

void copy_out(const char* path)
{
    const char* slash = strrchr(path, '/');
    const char* name = slash == NULL ? path : slash + 1;
    const char* dir = getenv("OSTRA_CAPTURE_DIR");
    if (dir == NULL || real_open == NULL) return;
    char target[4096];
    snprintf(target, sizeof target, "%s/%ld_%06lu_%s", dir, static_cast<long>(getpid()),
             __atomic_fetch_add(&sequence, 1, __ATOMIC_RELAXED), name);
    int from = real_open(path, O_RDONLY | O_CLOEXEC);
    if (from < 0) return;
    int to = real_open(target, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (to >= 0) {
        char buffer[65536];
        ssize_t got;
        while ((got = read(from, buffer, sizeof buffer)) > 0)
            if (write(to, buffer, static_cast<size_t>(got)) != got) break;
        close(to);
    }
    close(from);
}

void capture(const char* path, int flags)
{
    if ((flags & O_ACCMODE) != O_RDONLY || path == NULL) return;
    if (ends_with(path, ".bin") || ends_with(path, ".qdi")) copy_out(path);
}

void find_real(void)
{
    if (real_open == NULL) real_open = reinterpret_cast<int (*)(const char*, int, ...)>(dlsym(RTLD_NEXT, "open"));
}

}  // namespace

extern "C" int open(const char* path, int flags, ...)
{
    find_real();
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    capture(path, flags);
    return real_open(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...)
{
    find_real();
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    capture(path, flags);
    return real_open(path, flags, mode);
}
