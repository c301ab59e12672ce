// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up time: from fork/exec to the MapNotify of the program's top-level window, seen on the root
// window of the X display. Runs two programs alternately and compares their medians.
//
//   bench_map_launcher [--runs N] [--warmup N] [--title T] [--budget R] PROGRAM [REFERENCE]
//
// A program given as "path arg..." is started with those arguments.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "xcb_atom.h"

namespace {

using Clock = std::chrono::steady_clock;

// Converts to a double of milliseconds, so fractions are kept: 1500 µs gives 1.5, not 1.
double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Holds one X connection for the whole benchmark, so that connecting is not part of any timed
// start. Each start calls drain() first and wait_for_map() after the fork; events left over from
// the previous start would otherwise be examined as if they belonged to the new one.
class Display {
public:
    Display() {
        int screen_number = 0;
        conn_ = xcb_connect(nullptr, &screen_number);
        // xcb_connect returns a connection object even on failure, so the error state has to be
        // asked for.
        if (xcb_connection_has_error(conn_)) {
            std::fprintf(stderr, "cannot connect to the X display\n");
            std::exit(2);
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
        // The screen number comes from DISPLAY and the iterator starts at screen 0: ":0.1" takes
        // one step.
        for (int i = 0; i < screen_number; ++i) xcb_screen_next(&it);
        root_ = it.data->root;
        // Top-level windows are the root's children: their MapNotify reaches a SubstructureNotify client.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // The checked request waits for the server's verdict. If the selection failed unnoticed,
        // no MapNotify would arrive and every start would look like a time-out.
        xcb_generic_error_t* error =
            xcb_request_check(conn_, xcb_change_window_attributes_checked(conn_, root_, XCB_CW_EVENT_MASK, &mask));
        if (error) {
            std::fprintf(stderr, "cannot select SubstructureNotify on the root window\n");
            std::exit(2);
        }
        net_wm_name_ = atom("_NET_WM_NAME");
        utf8_string_ = atom("UTF8_STRING");
        net_wm_pid_ = atom("_NET_WM_PID");
    }
    ~Display() { xcb_disconnect(conn_); }

    // Reads and drops every event already sent, after a round trip so that none is still on its way.
    void drain() {
        // The server answers requests in order, so once this reply is here, all events it sent
        // earlier are in the local queue. The reply itself is of no interest.
        free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
        while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) free(e);
    }

    // Waits for the first top-level window that the child maps, or that carries the title.
    // Returns the moment its MapNotify was read.
    std::optional<Clock::time_point> wait_for_map(pid_t child, const std::string& title, int timeout_ms) {
        const auto give_up = Clock::now() + std::chrono::milliseconds(timeout_ms);
        // Lets the wait sleep on the connection's socket instead of spinning, which would take
        // processor time from the program being measured.
        pollfd pfd{xcb_get_file_descriptor(conn_), POLLIN, 0};
        for (;;) {
            // Empty the queue completely before sleeping in poll(): reading a property reply can
            // also pull events off the socket, and poll() would not report those again.
            while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
                // Taken before the property lookups below, so that their round trips do not count
                // as start-up time.
                const auto seen = Clock::now();
                bool ours = false;
                // The top bit of response_type only marks events sent by another client; masking
                // it off leaves the event code.
                if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                    auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                    // Override-redirect windows, such as tooltips and pop-up menus, are passed
                    // over. The title is only asked for when the pid does not match, which covers
                    // programs that set no _NET_WM_PID.
                    ours = !m->override_redirect && (window_pid(m->window) == child || window_title(m->window) == title);
                }
                free(e);
                if (ours) return seen;
            }
            if (xcb_connection_has_error(conn_)) return std::nullopt;
            // Recomputed on each pass, since unrelated events also wake poll(). Less than a whole
            // millisecond truncates to 0 and counts as timed out.
            const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now()).count());
            if (left <= 0) return std::nullopt;
            poll(&pfd, 1, left);
        }
    }

private:
    xcb_atom_t atom(const char* name) { return intern_atom(conn_, name); }
    // Reads from the start of the property, at most 1024 units of four bytes, so 4096 bytes. The
    // caller frees the reply, which may be null.
    xcb_get_property_reply_t* property(xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
        return xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, w, name, type, 0, 1024), nullptr);
    }
    pid_t window_pid(xcb_window_t w) {
        xcb_get_property_reply_t* r = property(w, net_wm_pid_, XCB_ATOM_CARDINAL);
        // Stays -1 when the property is missing or malformed; fork() gives the parent a positive
        // pid, so -1 never matches a child.
        pid_t pid = -1;
        // A property of another type comes back with its real format but no value, hence the
        // length check beside the format check.
        if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4) {
            pid = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(r)));
        }
        free(r);
        return pid;
    }
    std::string window_title(xcb_window_t w) {
        std::string title;
        // Tries the UTF-8 name first, then the older WM_NAME in whatever type it was stored. The
        // first non-empty one wins.
        for (const auto& [name, type] : {std::pair{net_wm_name_, utf8_string_}, std::pair{xcb_atom_t{XCB_ATOM_WM_NAME}, xcb_atom_t{XCB_ATOM_ANY}}}) {
            xcb_get_property_reply_t* r = property(w, name, type);
            if (r && r->format == 8 && xcb_get_property_value_length(r) > 0) {
                title.assign(static_cast<const char*>(xcb_get_property_value(r)),
                             static_cast<std::size_t>(xcb_get_property_value_length(r)));
            }
            free(r);
            if (!title.empty()) break;
        }
        return title;
    }

    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t net_wm_name_ = XCB_ATOM_NONE, utf8_string_ = XCB_ATOM_NONE, net_wm_pid_ = XCB_ATOM_NONE;
};

// One start: exec to mapped, then the child is killed. Empty on a time-out.
std::optional<double> time_one(Display& display, const std::string& program, const std::string& title) {
    display.drain();
    // The clock starts before fork(), so the fork and the child's set-up up to exec are part of
    // the figure.
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (child == 0) {
        // The program's own output must not mix with the rows printed on stdout.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<std::string> words;
        std::size_t from = 0;
        // Splits at spaces, with no quoting. For "a  b", the word "a" is taken from 0 to 1, the
        // empty stretch at 2 is skipped, and "b" is taken at 3.
        while (from <= program.size()) {
            const std::size_t to = std::min(program.find(' ', from), program.size());
            if (to > from) words.push_back(program.substr(from, to - from));
            from = to + 1;
        }
        std::vector<char*> args;
        // Pointers are taken only once all words are stored, because a growing vector may move its
        // strings.
        for (std::string& w : words) args.push_back(w.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only if execv fails. _exit leaves the stdio buffers copied from the parent
        // unflushed, so no output appears twice. The parent does not look at the status and just
        // sees no window.
        _exit(127);
    }
    const auto mapped = display.wait_for_map(child, title, 10000);
    // The child is not yet reaped, so its pid cannot have been reused even if it has already
    // ended; waitpid then clears the zombie.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // Let the server tear the client's windows down before the next start.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    if (!mapped) return std::nullopt;
    return ms_between(start, *mapped);
}

// Sorts its own copy, so the caller's order stays. Needs at least one value. {5, 1, 3} gives 3;
// {1, 2, 4, 9} gives (2 + 4) / 2 = 3.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string base_name(const std::string& program) {
    // The search runs backwards from the first space, so slashes in arguments do not count:
    // "/opt/app/foo --dir /tmp/x" becomes "foo --dir /tmp/x".
    const auto slash = program.rfind('/', program.find(' '));
    return slash == std::string::npos ? program : program.substr(slash + 1);
}

}  // namespace

int main(int argc, char* argv[]) {
    int runs = 20;
    int warmup = 1;
    double budget = 1.3;
    std::string title = "ポルカミ";
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (a == "--warmup" && i + 1 < argc) {
            warmup = std::atoi(argv[++i]);
        } else if (a == "--title" && i + 1 < argc) {
            title = argv[++i];
        } else if (a == "--budget" && i + 1 < argc) {
            budget = std::atof(argv[++i]);
        } else {
            programs.push_back(a);
        }
    }
    // atoi turns a word that is no number into 0, so "--runs x" ends here too.
    if (programs.empty() || programs.size() > 2 || runs < 1) {
        std::fprintf(stderr, "usage: %s [--runs N] [--warmup N] [--title T] [--budget R] PROGRAM [REFERENCE]\n", argv[0]);
        return 2;
    }

    Display display;
    std::vector<std::vector<double>> times(programs.size());
    int failures = 0;
    // Warm-up starts fill the page cache and the font caches; they are not counted.
    for (int round = -warmup; round < runs; ++round) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const auto t = time_one(display, programs[p], title);
            if (round < 0) continue;
            if (!t) {
                ++failures;
                std::printf("# run %2d %-18s no window mapped within 10 s\n", round + 1, base_name(programs[p]).c_str());
                continue;
            }
            times[p].push_back(*t);
            std::printf("# run %2d %-18s %8.2f ms\n", round + 1, base_name(programs[p]).c_str(), *t);
        }
    }
    for (std::size_t p = 0; p < programs.size(); ++p) {
        // minmax_element and median need at least one time.
        if (times[p].empty()) continue;
        const auto [lo, hi] = std::minmax_element(times[p].begin(), times[p].end());
        std::printf("# %-18s median %.2f ms, min %.2f, max %.2f, %zu runs\n", base_name(programs[p]).c_str(),
                    median(times[p]), *lo, *hi, times[p].size());
    }
    if (programs.size() == 2 && !times[0].empty() && !times[1].empty()) {
        const double a = median(times[0]), b = median(times[1]);
        const double ratio = a / b;
        // One start without a window fails the row, however good the ratio. With the default
        // budget, 65 ms against 50 ms is exactly 1.3 and still passes.
        const bool pass = failures == 0 && ratio <= budget;
        std::printf("ROW\t1 Start-up, exec to menu mapped (median of %d, vs bare Qt window)\t%.1f ms vs %.1f ms = %.2f×\t≤ %.2f×\t%s\n",
                    runs, a, b, ratio, budget, pass ? "PASS" : "FAIL");
        return pass ? 0 : 1;
    }
    // Here at least one of the two has no time at all, so there is no ratio to form.
    if (programs.size() == 2) {
        std::printf("ROW\t1 Start-up, exec to menu mapped\tno window mapped\t≤ %.2f×\tFAIL\n", budget);
        return 1;
    }
    // A single program has no reference and no budget; only missing windows make it fail.
    return failures ? 1 : 0;
}
