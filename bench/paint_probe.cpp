// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Times how long a program takes until a window is completely painted on the X server, beside a reference
// program, by reading the window's pixels back (GetImage) until every probe pixel has its final colour.
// The final colours come from a calibration start of each program, read twice 300 ms apart once it has
// settled; a start only counts as painted when the probe pixels equal them.
//
//   bench_paint_probe startup [--runs N] PROGRAM REFERENCE
//       exec to the menu completely painted, no window manager, the pointer in the bottom right corner
//       (off both menus); then the peak RSS (VmHWM) of each program 800 ms after that, with the menu
//       alone on screen. Probes: every pixel of the heading, both pictures and the five buttons.
//   bench_paint_probe open [--runs N] --displays :A,:B PROGRAM REFERENCE
//       under a window manager (one display each): an XTest click on a practice button of the menu
//       to the maximised window completely painted on screen; closed with WM_DELETE_WINDOW between
//       openings, the buttons taken in turn. Probes: the client area, every 4th row of the top 100,
//       every 2nd of the bottom 40, every 8th in between, full width.
//   bench_paint_probe first-open [--runs N] --displays :A,:B PROGRAM REFERENCE
//       the same, but only the first opening of each start: every run starts both programs afresh,
//       leaves each a second on its menu, opens one practice window and ends the program.
//
// Lines "ROW<TAB>figure<TAB>measured<TAB>budget<TAB>verdict" are the table's rows, "#" lines details.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/menu_controls.h"

#include "xcb_atom.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}
void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Rect {
    int x, y, w, h;
};

using Pixels = std::vector<std::uint32_t>;

class Display {
public:
    explicit Display(const char* name) : name_(name ? name : "") {
        int screen_number = 0;
        conn_ = xcb_connect(name, &screen_number);
        if (xcb_connection_has_error(conn_)) {
            std::fprintf(stderr, "cannot connect to the X display %s\n", name_.c_str());
            std::exit(2);
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
        for (int i = 0; i < screen_number; ++i) xcb_screen_next(&it);
        root_ = it.data->root;
        root_size_ = {it.data->width_in_pixels, it.data->height_in_pixels};
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        net_wm_pid_ = atom("_NET_WM_PID");
        client_list_ = atom("_NET_CLIENT_LIST");
        wm_protocols_ = atom("WM_PROTOCOLS");
        wm_delete_ = atom("WM_DELETE_WINDOW");
    }
    ~Display() { xcb_disconnect(conn_); }
    const std::string& name() const { return name_; }
    xcb_window_t root() const { return root_; }

    void drain() {
        free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
        while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) free(e);
    }

    // The first top-level window the child maps (no window manager: top-level windows are the root's children).
    std::optional<xcb_window_t> wait_for_map(pid_t child, int timeout_ms) {
        const auto give_up = Clock::now() + std::chrono::milliseconds(timeout_ms);
        while (Clock::now() < give_up) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
                std::optional<xcb_window_t> found;
                if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                    auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                    if (!m->override_redirect && window_pid(m->window) == child) found = m->window;
                }
                free(e);
                if (found) return found;
            }
            if (xcb_connection_has_error(conn_)) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return std::nullopt;
    }

    // The pixels of the rectangles of a window, one GetImage each, all sent before the first reply is read.
    std::optional<Pixels> grab(xcb_window_t w, const std::vector<Rect>& rects) {
        std::vector<xcb_get_image_cookie_t> cookies;
        cookies.reserve(rects.size());
        for (const Rect& r : rects) {
            cookies.push_back(xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, static_cast<int16_t>(r.x),
                                            static_cast<int16_t>(r.y), static_cast<uint16_t>(r.w),
                                            static_cast<uint16_t>(r.h), ~0u));
        }
        Pixels out;
        bool ok = true;
        for (const auto& cookie : cookies) {
            xcb_get_image_reply_t* reply = xcb_get_image_reply(conn_, cookie, nullptr);
            if (!reply) {
                ok = false;
                continue;
            }
            const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
            const int n = xcb_get_image_data_length(reply) / 4;
            for (int i = 0; i < n; ++i) out.push_back(data[i] & 0xFFFFFFu);
            free(reply);
        }
        if (!ok) return std::nullopt;
        return out;
    }

    pid_t window_pid(xcb_window_t w) {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, w, net_wm_pid_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = -1;
        if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4) {
            pid = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(r)));
        }
        free(r);
        return pid;
    }

    struct Client {
        xcb_window_t window;
        Rect on_root;  // the client area in root coordinates
    };
    // A viewable client window of the process (window manager's client list) whose width is or is not `width`.
    std::optional<Client> find_client(pid_t pid, int width, bool equal) {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            conn_, xcb_get_property(conn_, 0, root_, client_list_, XCB_ATOM_WINDOW, 0, 1024), nullptr);
        std::optional<Client> found;
        if (r && r->format == 32) {
            const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(r));
            const int n = xcb_get_property_value_length(r) / 4;
            for (int i = 0; i < n && !found; ++i) {
                if (window_pid(ids[i]) != pid) continue;
                xcb_get_window_attributes_reply_t* a =
                    xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, ids[i]), nullptr);
                const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
                free(a);
                if (!viewable) continue;
                xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, ids[i]), nullptr);
                xcb_translate_coordinates_reply_t* t =
                    xcb_translate_coordinates_reply(conn_, xcb_translate_coordinates(conn_, ids[i], root_, 0, 0), nullptr);
                if (g && t && ((g->width == width) == equal)) found = Client{ids[i], {t->dst_x, t->dst_y, g->width, g->height}};
                free(g);
                free(t);
            }
        }
        free(r);
        return found;
    }

    std::optional<Client> wait_for_client(pid_t pid, int width, bool equal, int timeout_ms) {
        const auto give_up = Clock::now() + std::chrono::milliseconds(timeout_ms);
        while (Clock::now() < give_up) {
            if (auto c = find_client(pid, width, equal)) return c;
            sleep_ms(5);
        }
        return std::nullopt;
    }

    // The bottom right pixel of the screen, where no menu lies.
    void rest_pointer() { move_pointer(root_size_.first - 1, root_size_.second - 1); }
    void move_pointer(int x, int y) {
        xcb_test_fake_input(conn_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(x),
                            static_cast<int16_t>(y), 0);
        drain();
    }
    void click() {
        xcb_test_fake_input(conn_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(conn_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(conn_);
    }
    void close_window(xcb_window_t w) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = wm_protocols_;
        ev.data.data32[0] = wm_delete_;
        ev.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(conn_, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
        xcb_flush(conn_);
    }

private:
    xcb_atom_t atom(const char* name) { return intern_atom(conn_, name); }

    std::string name_;
    xcb_connection_t* conn_ = nullptr;
    std::pair<int, int> root_size_{0, 0};
    xcb_window_t root_ = 0;
    xcb_atom_t net_wm_pid_ = XCB_ATOM_NONE, client_list_ = XCB_ATOM_NONE;
    xcb_atom_t wm_protocols_ = XCB_ATOM_NONE, wm_delete_ = XCB_ATOM_NONE;
};

pid_t launch(const std::string& program, const std::string& display) {
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (child == 0) {
        if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<std::string> words;
        std::istringstream in(program);
        for (std::string w; in >> w;) words.push_back(w);
        std::vector<char*> args;
        for (std::string& w : words) args.push_back(w.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return child;
}

void stop(pid_t child) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

long vm_hwm_kib(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(f, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

std::string base_name(const std::string& program) {
    const std::string first = program.substr(0, program.find(' '));
    const auto slash = first.rfind('/');
    return slash == std::string::npos ? first : first.substr(slash + 1);
}

struct Stats {
    double median, min, max, p99;
};
Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const double med = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(n)));
    return {med, v.front(), v.back(), v[std::clamp<std::size_t>(rank, 1, n) - 1]};
}

std::size_t differing(const Pixels& a, const Pixels& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// Polls until the pixels equal `final`; the time is when the matching reply came back.
std::optional<Clock::time_point> wait_painted(Display& d, xcb_window_t w, const std::vector<Rect>& rects,
                                              const Pixels& final, int timeout_ms) {
    const auto give_up = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < give_up) {
        const auto pixels = d.grab(w, rects);
        const auto at = Clock::now();
        if (pixels && *pixels == final) return at;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return std::nullopt;
}

// Settled pixels: two reads 300 ms apart that agree.
std::optional<Pixels> settled(Display& d, xcb_window_t w, const std::vector<Rect>& rects) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        const auto a = d.grab(w, rects);
        sleep_ms(300);
        const auto b = d.grab(w, rects);
        if (a && b && *a == *b) return a;
    }
    return std::nullopt;
}

// ---- start-up ----

// The menu's controls where the core places them: the heading, the two mice, the buttons.
Rect menu_box(const porukami::Control& c) {
    const porukami::PixelBox b = porukami::client_box(c);
    return {b.left, b.top, b.width, b.height};
}

std::vector<Rect> menu_probes() {
    const porukami::MenuControls menu;
    std::vector<Rect> probes;
    for (const porukami::Control* c : menu.all) probes.push_back(menu_box(*c));
    return probes;
}

const std::vector<Rect> kMenuProbes = menu_probes();

// The menu is told from the practice window by its width.
constexpr int kMenuWidth = porukami::MenuControls::kClientWidth;

int startup(int runs, const std::vector<std::string>& programs) {
    Display d(nullptr);
    // Xvfb starts with the pointer in the middle of the screen, over a centred menu's buttons: one menu
    // would then also draw a hovered button, the other not.
    d.rest_pointer();
    std::vector<Pixels> finals;
    for (const std::string& p : programs) {
        d.drain();
        const pid_t child = launch(p, "");
        const auto w = d.wait_for_map(child, 10000);
        std::optional<Pixels> final;
        if (w) {
            sleep_ms(1500);
            final = settled(d, *w, kMenuProbes);
        }
        stop(child);
        sleep_ms(150);
        if (!final) {
            std::printf("ROW\t1 Start-up: exec to menu completely painted\t%s never settled\t≤ 1.05×\tFAIL\n", base_name(p).c_str());
            return 1;
        }
        finals.push_back(*final);
    }
    std::printf("# %zu probe pixels (heading, both pictures, five buttons); the two menus differ in %zu of them\n",
                finals[0].size(), differing(finals[0], finals[1]));

    std::vector<std::vector<double>> painted(2), mapped(2), hwm(2);
    int failures = 0;
    for (int round = -1; round < runs; ++round) {  // round -1 warms the caches and is not counted
        for (std::size_t i = 0; i < programs.size(); ++i) {
            d.drain();
            const auto start = Clock::now();
            const pid_t child = launch(programs[i], "");
            const auto w = d.wait_for_map(child, 10000);
            const auto at_map = Clock::now();
            std::optional<Clock::time_point> done;
            if (w) done = wait_painted(d, *w, kMenuProbes, finals[i], 5000);
            long kib = -1;
            if (done) {
                sleep_ms(800);
                kib = vm_hwm_kib(child);
            }
            stop(child);
            sleep_ms(150);
            if (round < 0) continue;
            if (!done) {
                ++failures;
                std::printf("# run %2d %-18s not completely painted within 5 s\n", round + 1, base_name(programs[i]).c_str());
                continue;
            }
            painted[i].push_back(ms_between(start, *done));
            mapped[i].push_back(ms_between(start, at_map));
            hwm[i].push_back(static_cast<double>(kib));
            std::printf("# run %2d %-18s mapped %7.2f ms, painted %7.2f ms, VmHWM %ld KiB\n", round + 1,
                        base_name(programs[i]).c_str(), mapped[i].back(), painted[i].back(), kib);
        }
    }
    if (painted[0].empty() || painted[1].empty()) {
        std::printf("ROW\t1 Start-up: exec to menu completely painted\tno complete run\t≤ 1.05×\tFAIL\n");
        return 1;
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const Stats p = stats(painted[i]), m = stats(mapped[i]), h = stats(hwm[i]);
        std::printf("# %-18s painted median %.2f ms (min %.2f, max %.2f); mapped median %.2f ms; VmHWM median %.0f KiB (min %.0f, max %.0f)\n",
                    base_name(programs[i]).c_str(), p.median, p.min, p.max, m.median, h.median, h.min, h.max);
    }
    const Stats a = stats(painted[0]), b = stats(painted[1]);
    const double ratio = a.median / b.median;
    const bool pass = failures == 0 && ratio <= 1.05;
    std::printf("ROW\t1 Start-up: exec to menu completely painted, median of %d (min–max)\t%.1f ms (%.1f–%.1f) vs %.1f ms (%.1f–%.1f) = %.3f×\t≤ 1.05× plain-Qt menu\t%s\n",
                runs, a.median, a.min, a.max, b.median, b.min, b.max, ratio, pass ? "PASS" : "FAIL");
    const Stats ha = stats(hwm[0]), hb = stats(hwm[1]);
    const double rss_ratio = ha.median / hb.median;
    const bool rss_pass = rss_ratio <= 1.03;
    std::printf("ROW\t1 Peak RSS (VmHWM), menu alone, median of %d (min–max)\t%.1f MiB (%.1f–%.1f) vs %.1f MiB (%.1f–%.1f) = %.3f×\t≤ 1.03× plain-Qt menu\t%s\n",
                runs, ha.median / 1024, ha.min / 1024, ha.max / 1024, hb.median / 1024, hb.min / 1024, hb.max / 1024,
                rss_ratio, rss_pass ? "PASS" : "FAIL");
    return pass && rss_pass ? 0 : 1;
}

// ---- opening a maximised window ----

std::vector<Rect> client_probes(const Rect& c) {
    std::vector<Rect> rows;
    for (int y = 0; y < c.h; ++y) {
        const bool take = y < 100 ? y % 4 == 0 : y >= c.h - 40 ? y % 2 == 0 : y % 8 == 0;
        if (take) rows.push_back({c.x, c.y + y, c.w, 1});
    }
    return rows;
}

struct Opener {
    std::string program;
    Display display;
    pid_t pid = -1;
    Display::Client menu{};
    std::vector<Rect> probes[4];
    Pixels finals[4];
    std::vector<double> times;

    Opener(std::string p, const char* d) : program(std::move(p)), display(d) {}

    bool start() {
        pid = launch(program, display.name());
        const auto m = display.wait_for_client(pid, kMenuWidth, true, 10000);
        if (!m) return false;
        menu = *m;
        sleep_ms(500);
        return true;
    }
    // Points at button i (the pointer comes first, so that the hover has drawn before the click).
    void point_at(int i) {
        const Rect b = menu_box(porukami::MenuControls().Command1[static_cast<std::size_t>(i)]);
        display.move_pointer(menu.on_root.x + b.x + b.w / 2, menu.on_root.y + b.y + b.h / 2);
        sleep_ms(100);
    }
    bool close_window() {
        const auto w = display.wait_for_client(pid, kMenuWidth, false, 2000);
        if (!w) return false;
        display.close_window(w->window);
        const auto m = display.wait_for_client(pid, kMenuWidth, true, 5000);
        if (!m) return false;
        menu = *m;
        sleep_ms(300);
        return true;
    }
    bool calibrate(int i) {
        point_at(i);
        display.click();
        const auto w = display.wait_for_client(pid, kMenuWidth, false, 5000);
        if (!w) return false;
        sleep_ms(1500);
        const auto c = display.find_client(pid, kMenuWidth, false);
        if (!c) return false;
        probes[i] = client_probes(c->on_root);
        const auto final = settled(display, display.root(), probes[i]);
        if (!final) return false;
        finals[i] = *final;
        std::printf("# %s, button %d: client area %dx%d at %d,%d; %zu probe pixels\n", base_name(program).c_str(), i,
                    c->on_root.w, c->on_root.h, c->on_root.x, c->on_root.y, finals[i].size());
        return close_window();
    }
    // Where the window differs from its settled look: probe rows and columns, for a run that never matched.
    void explain(int i) {
        const auto now = display.grab(display.root(), probes[i]);
        if (!now || now->size() != finals[i].size()) {
            std::printf("#   no comparable read-back\n");
            return;
        }
        int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;
        std::size_t n = 0, k = 0;
        for (const Rect& r : probes[i]) {
            for (int x = 0; x < r.w; ++x, ++k) {
                if ((*now)[k] == finals[i][k]) continue;
                ++n;
                x0 = std::min(x0, r.x + x), x1 = std::max(x1, r.x + x);
                y0 = std::min(y0, r.y), y1 = std::max(y1, r.y);
            }
        }
        std::printf("#   %zu pixels differ from the settled look, x %d-%d, y %d-%d on the screen\n", n, x0, x1, y0, y1);
    }
    std::optional<double> open_once(int i) {
        point_at(i);
        const auto start = Clock::now();
        display.click();
        const auto done = wait_painted(display, display.root(), probes[i], finals[i], 5000);
        if (!done) {
            explain(i);
            return std::nullopt;
        }
        const double ms = ms_between(start, *done);
        if (!close_window()) return std::nullopt;
        return ms;
    }
};

// Both programs started on their displays and calibrated on the four practices' windows; each left running.
bool start_calibrated(std::vector<std::unique_ptr<Opener>>& openers, const std::vector<std::string>& programs,
                      const std::vector<std::string>& displays) {
    for (std::size_t i = 0; i < 2; ++i) openers.push_back(std::make_unique<Opener>(programs[i], displays[i].c_str()));
    bool ok = true;
    for (auto& o : openers) {
        ok = ok && o->start();
        for (int i = 0; ok && i < 4; ++i) ok = o->calibrate(i);
        if (!ok) std::printf("# %s: calibration failed\n", base_name(o->program).c_str());
    }
    return ok;
}

int open_windows(int runs, const std::vector<std::string>& programs, const std::vector<std::string>& displays) {
    std::vector<std::unique_ptr<Opener>> openers;
    bool ok = start_calibrated(openers, programs, displays);
    int failures = 0;
    for (int k = 0; ok && k < runs; ++k) {
        for (auto& o : openers) {
            const auto t = o->open_once(k % 4);
            if (!t) {
                ++failures;
                std::printf("# open %2d %-18s not completely painted within 5 s\n", k + 1, base_name(o->program).c_str());
                if (!o->close_window()) ok = false;
                continue;
            }
            o->times.push_back(*t);
            std::printf("# open %2d %-18s button %d: %7.2f ms\n", k + 1, base_name(o->program).c_str(), k % 4, *t);
        }
    }
    for (auto& o : openers) stop(o->pid);
    if (!ok || openers[0]->times.empty() || openers[1]->times.empty()) {
        std::printf("ROW\t2 Open: click to practice window completely painted\tdid not complete\t≤ 1.2×\tFAIL\n");
        return 1;
    }
    const Stats a = stats(openers[0]->times), b = stats(openers[1]->times);
    for (auto& o : openers) {
        const Stats s = stats(o->times);
        std::printf("# %-18s median %.2f ms, p99 %.2f, min %.2f, max %.2f, %zu openings\n", base_name(o->program).c_str(),
                    s.median, s.p99, s.min, s.max, o->times.size());
    }
    const double ratio = a.median / b.median;
    const double frame = 1000.0 / 60;
    const bool pass = failures == 0 && ratio <= 1.2 && a.p99 - b.p99 < frame;
    std::printf("ROW\t2 Open: click to practice window completely painted, median (p99; min–max) of %zu\t%.1f ms (p99 %.1f; %.1f–%.1f) vs %.1f ms (p99 %.1f; %.1f–%.1f) = %.2f×, p99 %+.1f ms\t≤ 1.2× plain maximised window, p99 < +%.1f ms\t%s\n",
                a.median > 0 ? openers[0]->times.size() : 0, a.median, a.p99, a.min, a.max, b.median, b.p99, b.min, b.max,
                ratio, a.p99 - b.p99, frame, pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}

// The first opening after a fresh start: each program calibrated once, then for every run started afresh,
// left idle on its menu for a second, its practice window opened once, ended.
int first_openings(int runs, const std::vector<std::string>& programs, const std::vector<std::string>& displays) {
    std::vector<std::unique_ptr<Opener>> openers;
    bool ok = start_calibrated(openers, programs, displays);
    for (auto& o : openers) stop(o->pid);
    int failures = 0;
    for (int k = 0; ok && k < runs; ++k) {
        for (auto& o : openers) {
            if (!o->start()) {
                ok = false;
                break;
            }
            sleep_ms(500);  // with start()'s 500 ms, a second on the menu before the click
            const auto t = o->open_once(k % 4);
            stop(o->pid);
            if (!t) {
                ++failures;
                std::printf("# first open %2d %-18s not completely painted within 5 s\n", k + 1, base_name(o->program).c_str());
                continue;
            }
            o->times.push_back(*t);
            std::printf("# first open %2d %-18s button %d: %7.2f ms\n", k + 1, base_name(o->program).c_str(), k % 4, *t);
        }
    }
    if (!ok || openers[0]->times.empty() || openers[1]->times.empty()) {
        std::printf("ROW\t2 First open after a fresh start\tdid not complete\t≤ 1.2×\tFAIL\n");
        return 1;
    }
    const Stats a = stats(openers[0]->times), b = stats(openers[1]->times);
    const double ratio = a.median / b.median;
    const bool pass = failures == 0 && ratio <= 1.2;
    std::printf("ROW\t2 First open after a fresh start (a second on the menu first): click to practice window completely painted, median (min–max) of %zu\t%.1f ms (%.1f–%.1f) vs %.1f ms (%.1f–%.1f) = %.2f×\t≤ 1.2× plain maximised window\t%s\n",
                openers[0]->times.size(), a.median, a.min, a.max, b.median, b.min, b.max, ratio, pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: bench_paint_probe startup [--runs N] PROGRAM REFERENCE\n"
                 "       bench_paint_probe open [--runs N] --displays :A,:B PROGRAM REFERENCE\n"
                 "       bench_paint_probe first-open [--runs N] --displays :A,:B PROGRAM REFERENCE\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) return usage();
    const std::string mode = argv[1];
    int runs = 20;
    std::vector<std::string> programs, displays;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (a == "--displays" && i + 1 < argc) {
            std::string list = argv[++i];
            std::replace(list.begin(), list.end(), ',', ' ');
            std::istringstream in(list);
            for (std::string d; in >> d;) displays.push_back(d);
        } else {
            programs.push_back(a);
        }
    }
    if (programs.size() != 2 || runs < 1) return usage();
    if (mode == "startup") return startup(runs, programs);
    if (mode == "open" && displays.size() == 2) return open_windows(runs, programs, displays);
    if (mode == "first-open" && displays.size() == 2) return first_openings(runs, programs, displays);
    return usage();
}
