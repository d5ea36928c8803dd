// Times a window program's start-up as its user sees it: from launching the
// program to the X server mapping its first top-level window. Listens on the
// root window before the program starts, so the map cannot be missed, then
// ends the program. Prints the time in milliseconds, and the processor time
// the program had by then (the program itself, not what it runs under).
// Usage: startup_timer PROGRAM [ARGUMENT...]   (on the display in DISPLAY)
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <spawn.h>
#include <xcb/xcb.h>

extern char** environ;

namespace {

// The processor time a process has had so far, from the scheduler's own
// count in nanoseconds; a busy machine delays a start but adds little to it.
double ProcessorMilliseconds(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/schedstat";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return -1;
    unsigned long long nanoseconds = 0;
    const bool read = std::fscanf(file, "%llu", &nanoseconds) == 1;
    std::fclose(file);
    return read ? static_cast<double>(nanoseconds) / 1e6 : -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_timer PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "startup_timer: cannot open the display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(x, xcb_change_window_attributes_checked(x, root, XCB_CW_EVENT_MASK, &mask));

    const auto start = std::chrono::steady_clock::now();
    // A group of its own, so that the program ends with anything it runs
    // under (strace, perf) when it is ended.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[1], nullptr, &attributes, argv + 1, environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        std::fprintf(stderr, "startup_timer: %s: %s\n", argv[1], std::strerror(spawned));
        return 2;
    }
    int status = 2;
    for (;;) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_wait_for_event(x), &std::free);
        if (!event) {
            std::fprintf(stderr, "startup_timer: lost the display\n");
            break;
        }
        if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY) continue;
        // Menus and tooltips bypass the window manager; the program's window does not.
        if (reinterpret_cast<const xcb_map_notify_event_t*>(event.get())->override_redirect) continue;
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("%.2f %.2f\n", elapsed.count(), ProcessorMilliseconds(child));
        status = 0;
        break;
    }
    kill(-child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(x);
    return status;
}
