// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening the practice window, timer fidelity and memory, measured in-process on the offscreen platform.
//
//   bench_inproc open [N]      opening each practice's window: N opens each, closed in between
//   bench_inproc pictures      first rendering of every picture
//   bench_inproc timer P L [NOTE]  one game of practice P (0-3) at level L on the real timer, no input
//   bench_inproc timer-floor L  a plain window's one picture on the click practice's schedule at level L
//   bench_inproc memory        peak RSS after a level-4 game of each practice, beside the bare window
//   bench_inproc bare-memory   the bare window's peak RSS (memory runs it)
//   bench_inproc cycles [N]    RSS over N open/close cycles of the practice window
//   bench_inproc games [N]     growth per game over N perfect games after 8 + N, and over the N after 8
//   bench_inproc perfect P L   under X: "Perfect!!" on screen after the due time of the ending tick
//
// Every result line "ROW<TAB>figure<TAB>measured<TAB>budget<TAB>PASS|FAIL|INFO" goes into the table
// of bench/run.sh; lines starting with "#" are details.
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPixmapCache>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>
#include <atomic>
#include <thread>
#include <dlfcn.h>
#include <poll.h>
#include <sys/resource.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include "desktop/fonts.h"
#include "bare_window.h"
#include "desktop/picture_cache.h"
#include "desktop/shell.h"
#include "desktop/control_widgets.h"

namespace porukami::bench {
namespace {

const char* const kPracticeName[4] = {"P1 click", "P2 fishing", "P3 crane", "P4 flags"};

std::int64_t now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// CPU time of the whole process, every thread, user and system.
double cpu_ms() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// Nearest rank: with fewer than 100 samples p99 is the largest.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

// A field of /proc/self/status in KiB, e.g. "VmHWM".
long status_kib(const char* field) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Where the resident memory is: Rss of /proc/self/smaps summed by mapping, largest first.
void print_rss_breakdown(int top) {
    QFile f("/proc/self/smaps");
    if (!f.open(QIODevice::ReadOnly)) return;
    QHash<QString, long> by_name;
    QString current;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.isEmpty()) continue;
        const QByteArray first = line.left(line.indexOf(' '));
        if (!first.endsWith(':')) {  // a mapping's header: range, perms, offset, device, inode, path
            const QList<QByteArray> parts = line.simplified().split(' ');
            current = parts.size() >= 6 ? QString::fromUtf8(parts.mid(5).join(' ')) : QStringLiteral("[anonymous]");
            continue;
        }
        if (line.startsWith("Rss:")) by_name[current] += line.mid(4).trimmed().split(' ').value(0).toLong();
    }
    std::vector<std::pair<long, QString>> sorted;
    for (auto it = by_name.cbegin(); it != by_name.cend(); ++it) sorted.emplace_back(it.value(), it.key());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    long fonts = 0, libs = 0, anon = 0, other = 0;
    for (const auto& [kib, name] : sorted) {
        if (name.startsWith("/usr/share/fonts") || name.contains("fontconfig")) {
            fonts += kib;
        } else if (name.contains(".so")) {
            libs += kib;
        } else if (name.startsWith('[') || name.isEmpty()) {
            anon += kib;
        } else {
            other += kib;
        }
    }
    std::printf("#   resident now: heap and anonymous %ld KiB, shared libraries %ld KiB, font files and caches %ld KiB, other %ld KiB\n",
                anon, libs, fonts, other);
    for (int i = 0; i < top && i < static_cast<int>(sorted.size()); ++i) {
        std::printf("#   %7ld KiB  %s\n", sorted[static_cast<std::size_t>(i)].first, qPrintable(sorted[static_cast<std::size_t>(i)].second));
    }
}

void row(const std::string& figure, const std::string& measured, const std::string& budget, const char* verdict) {
    std::printf("ROW\t%s\t%s\t%s\t%s\n", figure.c_str(), measured.c_str(), budget.c_str(), verdict);
    std::fflush(stdout);
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char buffer[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

// Notes which widgets have painted, and at what size their window was then.
class PaintWatch : public QObject {
public:
    PaintWatch() { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    void reset() {
        painted_.clear();
        paints = 0;
    }
    bool painted_at(const QWidget* w, QSize window_size) const {
        const auto it = painted_.constFind(w);
        return it != painted_.constEnd() && *it == window_size;
    }
    int paints = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            painted_.insert(w, w->window()->size());
            ++paints;
        }
        return false;
    }

private:
    QHash<const QWidget*, QSize> painted_;
};

// The program's windows as the real program builds them, driven through their widgets.
class Session {
public:
    explicit Session(std::unique_ptr<ScheduledTimer> timer = nullptr) : shell(std::move(timer)) {
        shell.menu_view().show();
        settle(50);
    }

    Program& program() { return shell.program(); }
    Stage& stage() { return *program().stage; }
    StageRecord& rec() { return program().stage_record; }
    QWidget* widget(const Control& c) { return shell.stage_view()->widget(c); }

    // The window is laid out at its maximised size, and it and every picture it shows have painted at that size.
    bool opened_and_painted() {
        StageView* v = shell.stage_view();
        if (!v || !v->isVisible() || !(v->windowState() & Qt::WindowMaximized)) return false;
        const QSize size = v->size();
        // Maximised: the frame fills the screen's available area.
        if (v->screen() && v->frameGeometry().size() != v->screen()->availableGeometry().size()) return false;
        const StageRecord& r = shell.program().stage_record;
        if (r.Area_Width != size.width() - 5 || r.Area_Height != size.height() - 93) return false;
        if (!watch.painted_at(v, size)) return false;
        for (const PictureWidget* p : v->findChildren<PictureWidget*>()) {
            if (p->isVisible() && p->picture() != Picture::None && !watch.painted_at(p, size)) return false;
        }
        return true;
    }

    void explain_not_ready() {
        StageView* v = shell.stage_view();
        if (!v) {
            std::printf("# no practice window\n");
            return;
        }
        const QSize size = v->size();
        std::printf("# window %dx%d visible %d maximised %d screen %dx%d; Area %dx%d; window painted %d\n", size.width(),
                    size.height(), v->isVisible(), bool(v->windowState() & Qt::WindowMaximized),
                    v->screen() ? v->screen()->availableGeometry().width() : -1,
                    v->screen() ? v->screen()->availableGeometry().height() : -1, rec().Area_Width, rec().Area_Height,
                    watch.painted_at(v, size));
        for (const PictureWidget* p : v->findChildren<PictureWidget*>()) {
            if (p->isVisible() && p->picture() != Picture::None && !watch.painted_at(p, size)) {
                std::printf("#   %s not painted\n", qPrintable(p->objectName()));
            }
        }
    }

    // Clicks the menu button of a practice; returns the milliseconds until the window is ready, or -1.
    double open(int practice) {
        watch.reset();
        QWidget* button = shell.menu_view().widget(program().menu.Command1[practice]);
        const std::int64_t start = now_us();
        QTest::mouseClick(button, Qt::LeftButton);
        while (!opened_and_painted()) {
            QCoreApplication::processEvents();
            if (now_us() - start > 5'000'000) {
                explain_not_ready();
                return -1;
            }
        }
        return static_cast<double>(now_us() - start) / 1000.0;
    }

    // "終了", then the deferred deletions and the menu's repaint, so that nothing spills into the next open.
    void close() {
        QTest::mouseClick(widget(stage().Command_End[1]), Qt::LeftButton);
        settle(20);
    }

    // Starts a level as the level button's handler does (the hidden buttons cannot be clicked).
    void start_level(int level) {
        stage().Command_Level_Click(level);
        shell.sync();
    }

    static void settle(int ms) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(ms);
    }

    PaintWatch watch;
    Shell shell;
};

// ---- Figure 2: opening the practice window ----

int bench_open(int opens) {
    Session s;
    bool all_pass = true;
    for (int p = 0; p < 4; ++p) {
        const double first = s.open(p);
        const int first_paints = s.watch.paints;
        // The practice's pictures drawn ahead after the first opening: what a click then may wait for.
        int passes = 0;
        double longest = 0, drawing = 0;
        const std::size_t cached = PictureCache::instance().count();
        const std::int64_t opened = now_us();
        while (s.shell.stage_view() && s.shell.stage_view()->warming() && now_us() - opened < 5'000'000) {
            const std::int64_t start = now_us();
            QCoreApplication::processEvents();
            const double ms = static_cast<double>(now_us() - start) / 1000.0;
            longest = std::max(longest, ms);
            // Passes with nothing to do while the start waits take microseconds.
            if (ms >= 0.05) {
                drawing += ms;
                ++passes;
            }
        }
        std::printf("# %s: after the first opening %zu pictures drawn ahead, done %.0f ms after the window was ready; %d passes"
                    " of the event loop did work, %.2f ms in all, longest pass %.2f ms\n",
                    kPracticeName[p], PictureCache::instance().count() - cached,
                    static_cast<double>(now_us() - opened) / 1000.0, passes, drawing, longest);
        s.close();
        std::vector<double> times;
        for (int i = 0; i < opens; ++i) {
            const double t = s.open(p);
            s.close();
            if (t < 0) {
                std::printf("# %s: the window was not ready within 5 s\n", kPracticeName[p]);
                all_pass = false;
                break;
            }
            times.push_back(t);
        }
        if (first < 0 || times.empty()) {
            row(format("2 Open %s: click to laid out and painted", kPracticeName[p]), "not ready in 5 s", "< 50 ms", "FAIL");
            all_pass = false;
            continue;
        }
        const double m = median(times);
        const bool pass = m < 50;
        all_pass = all_pass && pass;
        std::printf("# %s: first open %.2f ms (%d paint events); then %zu opens: median %.2f, p90 %.2f, max %.2f ms\n",
                    kPracticeName[p], first, first_paints, times.size(), m, percentile(times, 90),
                    *std::max_element(times.begin(), times.end()));
        row(format("2 Open %s: click to laid out and painted (median of %zu)", kPracticeName[p], times.size()),
            format("%.1f ms (first open %.1f ms)", m, first), "< 50 ms", pass ? "PASS" : "FAIL");
    }
    const QSize size = QGuiApplication::primaryScreen()->availableGeometry().size();
    std::printf("# offscreen screen %dx%d, so the practice window opens maximised at that size\n", size.width(), size.height());
    return all_pass ? 0 : 1;
}

// ---- Figure 2: the pictures' first rendering ----

struct RenderPass {
    double total_ms = 0;
    double worst_ms = 0;
    Picture worst = Picture::None;
};

RenderPass render_all() {
    RenderPass pass;
    PictureCache& cache = PictureCache::instance();
    for (int i = 1; i < kPictureCount; ++i) {
        const auto picture = static_cast<Picture>(i);
        const PictureInfo& info = picture_info(picture);
        const std::int64_t start = now_us();
        const QPixmap pm = cache.pixmap(picture, QSize(info.width, info.height), 1.0);
        const double ms = static_cast<double>(now_us() - start) / 1000.0;
        if (pm.isNull()) std::printf("# %s: empty rendering\n", info.holder);
        pass.total_ms += ms;
        if (ms > pass.worst_ms) {
            pass.worst_ms = ms;
            pass.worst = picture;
        }
    }
    return pass;
}

int bench_pictures() {
    // A fresh process: the first pass also parses every drawing.
    const RenderPass cold = render_all();
    const std::int64_t start = now_us();
    const QIcon icon = PictureCache::instance().window_icon();
    const double icon_ms = static_cast<double>(now_us() - start) / 1000.0;
    PictureCache::instance().clear();
    const RenderPass warm = render_all();
    std::printf("# %d pictures at their own sizes; fresh process (drawings parsed too): %.2f ms, worst %s %.2f ms\n",
                kPictureCount - 1, cold.total_ms, picture_info(cold.worst).holder, cold.worst_ms);
    std::printf("# after PictureCache::clear(): %.2f ms, worst %s %.2f ms\n", warm.total_ms, picture_info(warm.worst).holder,
                warm.worst_ms);
    std::printf("# window icon, 5 sizes up to 256 px (drawing already parsed): %.2f ms%s\n", icon_ms,
                icon.isNull() ? " (empty!)" : "");
    row("2 Pictures' first rendering, all at own size (after clear())",
        format("%.1f ms total, worst %s %.1f ms", warm.total_ms, picture_info(warm.worst).holder, warm.worst_ms), "—", "INFO");
    row("2 Pictures' first rendering in a fresh process (parse + render)",
        format("%.1f ms total, worst %s %.1f ms; window icon %.1f ms", cold.total_ms, picture_info(cold.worst).holder,
               cold.worst_ms, icon_ms),
        "—", "INFO");
    return 0;
}

// ---- Figure 3: timer fidelity ----

struct Tick {
    std::int64_t at_us;     // when the tick's handler had run
    std::int64_t ideal_us;  // when the timer had it due
    int state;              // Stage_State after the tick
};

// Game length from the formula, and the tick it is measured from: 1 is the tick that hides "Go!!",
// 2 the first step of play after it.
struct Formula {
    int from_tick;
    int ms;
};

Formula game_formula(int practice, int L, int rounds) {
    switch (practice) {
        case 0: return {2, rounds * (2 * L - 200)};
        case 1: return {2, rounds * L};
        case 2: return {2, rounds * (L + 500)};
        default: return {1, L / 2 + 100 + rounds * (L - 200)};
    }
}

// With a note the run is a contrast to the figure, not the figure itself: its row says INFO.
int bench_timer(int practice, int level, const std::string& note) {
    Session s;  // the Shell's own timer: QtMouseTimer
    auto* timer = dynamic_cast<QtMouseTimer*>(&s.shell.timer());
    if (!timer) {
        std::printf("# the Shell's default timer is not QtMouseTimer\n");
        return 2;
    }
    if (s.open(practice) < 0) return 2;
    s.settle(200);

    // Maps the timer's millisecond clock onto ours: wait for its next millisecond to begin.
    const std::int64_t m0 = timer->now();
    std::int64_t edge = now_us();
    while (timer->now() == m0) edge = now_us();
    const std::int64_t offset_us = edge - (m0 + 1) * 1000;
    const auto to_us = [&](std::int64_t ms) { return offset_us + ms * 1000; };

    std::vector<Tick> ticks;
    std::int64_t next_due = -1;
    QEventLoop loop;
    Program& program = s.program();
    const auto previous = program.after_tick;
    program.after_tick = [&] {
        const std::int64_t at = now_us();
        ticks.push_back({at, to_us(next_due), program.stage_record.Stage_State});
        next_due = timer->due().value_or(-1);
        if (previous) previous();
        if (program.stage_record.Stage_State == kIdle) loop.quit();
    };

    const double cpu0 = cpu_ms();
    const std::int64_t wall0 = now_us();
    s.start_level(level);
    next_due = timer->due().value_or(-1);
    const int L = s.rec().Level_Speed[static_cast<std::size_t>(level)];
    const int rounds = s.rec().Round_Max;
    const Formula f = game_formula(practice, L, rounds);
    bool timed_out = false;
    QTimer::singleShot(f.ms + 15000, &loop, [&] {
        timed_out = true;
        loop.quit();
    });
    loop.exec();
    const double cpu_per_s = (cpu_ms() - cpu0) * 1e6 / static_cast<double>(now_us() - wall0);
    program.after_tick = previous;
    std::printf("# CPU %.3f ms/s of the game\n", cpu_per_s);

    const std::string figure = format("3 Timer %s L%d: game vs formula, p99 tick lateness%s%s", kPracticeName[practice], level,
                                      note.empty() ? "" : ", ", note.c_str());
    if (timed_out || ticks.size() < 3 || ticks.back().state != 0) {
        row(figure, "the game did not end", "±2 ms; p99 ≤ 2 ms", "FAIL");
        return 1;
    }
    std::vector<double> late;
    for (const Tick& t : ticks) late.push_back(static_cast<double>(t.at_us - t.ideal_us) / 1000.0);
    const Tick& from = ticks[static_cast<std::size_t>(f.from_tick)];
    const double measured = static_cast<double>(ticks.back().at_us - from.at_us) / 1000.0;
    const double ideal = static_cast<double>(ticks.back().ideal_us - from.ideal_us) / 1000.0;
    const double drift = measured - f.ms;
    const double p99 = percentile(late, 99);
    const bool pass = std::fabs(drift) <= 2.0 && p99 <= 2.0;
    std::printf("# %s L%d: %zu ticks; lateness median %.3f ms, p99 %.3f, max %.3f, min %.3f; game %.3f ms, formula %d ms,"
                " timer's own schedule %.0f ms\n",
                kPracticeName[practice], level, ticks.size(), median(late), p99,
                *std::max_element(late.begin(), late.end()), *std::min_element(late.begin(), late.end()), measured, f.ms,
                ideal);
    row(figure, format("%+.2f ms (%+.4f %%) of %d ms; p99 %.2f ms (median %.2f)", drift, 100.0 * drift / f.ms, f.ms, p99, median(late)),
        "±2 ms; p99 ≤ 2 ms", !note.empty() ? "INFO" : pass ? "PASS" : "FAIL");
    return pass || !note.empty() ? 0 : 1;
}

// The reference for a game's CPU: a plain maximised window whose one picture follows the click practice's
// schedule at level L (the same pictures, drawn before it starts) on one QTimer restarted at every tick;
// prints its CPU time per second of the game.
int bench_timer_floor(int level) {
    const int L = std::array{4000, 2500, 1000, 700, 400}[static_cast<std::size_t>(level)];
    const int rounds = std::min(20, 10 + 5 * level);
    std::vector<int> steps{L / 2, L / 2, L / 2};
    for (int r = 0; r < rounds; ++r) steps.insert(steps.end(), {100, L - 200, 100, L - 200});
    QWidget window;
    window.setWindowTitle("ポルカミ");
    window.setStyleSheet("background: #ffeeee");
    QLabel picture(&window);
    const QPixmap half = PictureCache::instance().pixmap(Picture::HaniwaHalf, {91, 81}, window.devicePixelRatio());
    const QPixmap up = PictureCache::instance().pixmap(Picture::HaniwaUp, {91, 81}, window.devicePixelRatio());
    picture.resize(91, 81);
    picture.hide();
    window.showMaximized();
    QEventLoop settle;
    QTimer::singleShot(200, &settle, &QEventLoop::quit);
    settle.exec();

    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    std::size_t i = 0;
    std::uint32_t seed = 12345;
    const auto random = [&](int n) { return static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % n; };
    QEventLoop loop;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (i >= 3) {
            switch ((i - 3) % 4) {
                case 0:
                    picture.move(random(std::max(1, window.width() - 96)), 61 + random(std::max(1, window.height() - 174)));
                    picture.setPixmap(half);
                    picture.show();
                    break;
                case 1: picture.setPixmap(up); break;
                case 2: picture.setPixmap(half); break;
                default: picture.hide();
            }
        }
        if (i == steps.size()) {
            loop.quit();
            return;
        }
        timer.start(steps[i++]);
    });
    const double cpu0 = cpu_ms();
    const std::int64_t wall0 = now_us();
    timer.start(steps[i++]);
    loop.exec();
    const double cpu_per_s = (cpu_ms() - cpu0) * 1e6 / static_cast<double>(now_us() - wall0);
    std::printf("# CPU %.3f ms/s of the game\n", cpu_per_s);
    return 0;
}

// ---- Figure 5: memory ----

// Meets the round under way through the widgets, as a player who never misses.
void play_round(Session& s, int practice) {
    Stage& st = s.stage();
    StageRecord& r = s.rec();
    if (practice == kClickPractice && r.Stage_State == kHaniwaOut && st.Image_P1[0].visible) {
        QTest::mouseClick(s.widget(st.Image_P1[0]), Qt::LeftButton);
    } else if (practice == kDoubleClickPractice && r.Stage_State == kFishOnShow && r.Round_No > 0) {
        QTest::mouseDClick(s.widget(st.Image_P2[static_cast<std::size_t>(r.Item_No)]), Qt::LeftButton);
    } else if (practice == kDragDropPractice && r.Stage_State == kCranePlay && st.Image_P3[0].visible && r.Mode_No == kNotDragging) {
        QWidget* prize = s.widget(st.Image_P3[0]);
        QWidget* hole = s.widget(st.Image_P3_Hole);
        QTest::mousePress(prize, Qt::LeftButton);
        QTest::mouseMove(prize, prize->mapFrom(prize->window(), hole->geometry().center()));
        QTest::mouseRelease(prize, Qt::LeftButton, {}, prize->rect().center());
    } else if (practice == kRightClickPractice && r.Stage_State == kFlagWaiting) {
        QWidget* boy = s.widget(st.Image_P4[static_cast<std::size_t>(r.Item_No & 3)]);
        if (r.Mode_No == kFlipWhite || r.Mode_No == kKeepRedFlipWhite) QTest::mouseClick(boy, Qt::LeftButton);
        if (r.Mode_No == kFlipRed || r.Mode_No == kKeepWhiteFlipRed) QTest::mouseClick(boy, Qt::RightButton);
    }
}

// Plays a level-4 game on the virtual clock, meeting every round through the widgets.
bool play_perfect_game(Session& s, VirtualTimer& timer, int practice, int level = 4) {
    s.start_level(level);
    StageRecord& r = s.rec();
    while (timer.step()) {
        QCoreApplication::processEvents();
        play_round(s, practice);
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    return r.Hit_Count == r.Round_Max;
}

// ---- Figure 3: "Perfect!!" on time ----

}  // namespace
}  // namespace porukami::bench

// The toolkit asks the X server where the pointer is (a round trip) whenever a widget in the window under the
// pointer is shown or hidden. Timed here, in this program only, to say how much of the ending's mirror waits on it.
namespace porukami::bench {
std::atomic<int> pointer_queries{0};
std::atomic<std::int64_t> pointer_query_us{0};
}  // namespace porukami::bench
QPoint QCursor::pos() {
    using Pos = QPoint (*)();
    static const Pos real = reinterpret_cast<Pos>(dlsym(RTLD_NEXT, "_ZN7QCursor3posEv"));
    const std::int64_t start = porukami::bench::now_us();
    const QPoint at = real();
    porukami::bench::pointer_query_us += porukami::bench::now_us() - start;
    ++porukami::bench::pointer_queries;
    return at;
}
namespace porukami::bench {
namespace {

// Notes when the X server draws into a window: a connection of its own asks the server to report every
// rectangle drawn (the DAMAGE extension, raw rectangles), and a thread notes when each report arrives. The server
// reports a drawing once it is in the window's pixels. Nothing is read back, so the watch keeps the server from
// the program's own requests no more than an idle client would.
class DamageWatch {
public:
    explicit DamageWatch(xcb_window_t window) : conn_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(conn_)) return;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn_, &xcb_damage_id);
        if (!ext || !ext->present) return;
        first_event_ = ext->first_event;
        free(xcb_damage_query_version_reply(conn_, xcb_damage_query_version(conn_, 1, 1), nullptr));
        damage_ = xcb_generate_id(conn_);
        const xcb_void_cookie_t made = xcb_damage_create_checked(conn_, damage_, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_generic_error_t* error = xcb_request_check(conn_, made);
        ok_ = !error;
        free(error);
    }
    ~DamageWatch() {
        stop();
        xcb_disconnect(conn_);
    }
    bool ok() const { return ok_; }
    void start() {
        running_ = true;
        thread_ = std::thread([this] {
            pollfd fd{xcb_get_file_descriptor(conn_), POLLIN, 0};
            while (running_ && !xcb_connection_has_error(conn_)) {
                ::poll(&fd, 1, 5);
                while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
                    if ((e->response_type & 0x7f) == first_event_ + XCB_DAMAGE_NOTIFY) {
                        const auto* d = reinterpret_cast<const xcb_damage_notify_event_t*>(e);
                        reports_.push_back({now_us(), QRect(d->area.x, d->area.y, d->area.width, d->area.height)});
                    }
                    free(e);
                }
            }
        });
    }
    void stop() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }
    // When the last report touching `area` at or after `from_us` arrived, and how many there were; -1 if none.
    std::int64_t last_in(const QRect& area, std::int64_t from_us, int* count = nullptr) const {
        std::int64_t last = -1;
        int n = 0;
        for (const Report& r : reports_) {
            if (r.at_us < from_us || !r.area.intersects(area)) continue;
            last = r.at_us;
            ++n;
        }
        if (count) *count = n;
        return last;
    }
    QRegion drawn_since(std::int64_t from_us) const {
        QRegion all;
        for (const Report& r : reports_) {
            if (r.at_us >= from_us) all += r.area;
        }
        return all;
    }
    std::int64_t first_in(const QRect& area, std::int64_t from_us) const {
        for (const Report& r : reports_) {
            if (r.at_us >= from_us && r.area.intersects(area)) return r.at_us;
        }
        return -1;
    }

private:
    struct Report {
        std::int64_t at_us;
        QRect area;
    };
    xcb_connection_t* conn_;
    std::uint8_t first_event_ = 0;
    xcb_damage_damage_t damage_ = 0;
    bool ok_ = false;
    std::atomic<bool> running_{false};
    std::thread thread_;
    std::vector<Report> reports_;
};

// One perfect game of practice P at level L on the real timer, played through the widgets right after
// each tick; from the tick that ends it, how long until the window on the X server shows its final
// look ("Perfect!!" with the enlarged picture), measured from the tick's due time.
int bench_perfect(int practice, int level) {
    Session s;
    auto* timer = dynamic_cast<QtMouseTimer*>(&s.shell.timer());
    if (!timer || s.open(practice) < 0) return 2;
    s.settle(300);
    const std::int64_t m0 = timer->now();
    std::int64_t edge = now_us();
    while (timer->now() == m0) edge = now_us();
    const std::int64_t offset_us = edge - (m0 + 1) * 1000;

    // The play field between the toolbar and the status bar, where the caption and the picture appear.
    StageView* view = s.shell.stage_view();
    const int top = s.widget(s.stage().Base_Command)->height();
    const QRect field(0, top, view->width(), view->height() - top - s.widget(s.stage().Base_Status)->height());
    DamageWatch watch(static_cast<xcb_window_t>(view->winId()));
    if (!watch.ok()) {
        std::printf("# no X connection with the DAMAGE extension for watching the window\n");
        return 2;
    }
    Program& program = s.program();
    QEventLoop loop;
    std::int64_t next_due = -1, end_due_us = -1, end_at_us = -1, end_synced_us = -1, end_query_us = 0;
    int end_queries = 0;
    bool watching = false;
    // When the ending picture's view begins to paint, for the details.
    struct FirstPaint : QObject {
        QWidget* target = nullptr;
        std::int64_t at_us = -1;
        QObject* window = nullptr;
        std::int64_t request_us = -1, window_paint_us = -1;
        bool armed = false;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (o == target && e->type() == QEvent::Paint && at_us < 0 && target->isVisible()) at_us = now_us();
            if (armed && o == window && e->type() == QEvent::UpdateRequest && request_us < 0) request_us = now_us();
            if (armed && o == window && e->type() == QEvent::Paint && window_paint_us < 0) window_paint_us = now_us();
            return false;
        }
    } first_paint;
    first_paint.window = view;
    view->installEventFilter(&first_paint);
    first_paint.target = s.widget(s.stage().Image_Ending);
    first_paint.target->installEventFilter(&first_paint);
    const auto previous = program.after_tick;
    program.after_tick = [&] {
        const std::int64_t at = now_us();
        const std::int64_t due_us = offset_us + next_due * 1000;
        next_due = timer->due().value_or(-1);
        const int queries0 = pointer_queries;
        const std::int64_t query_us0 = pointer_query_us;
        if (previous) previous();
        const StageRecord& r = program.stage_record;
        if (r.Stage_State == kIdle) {
            end_queries = pointer_queries - queries0;
            end_query_us = pointer_query_us - query_us0;
            end_due_us = due_us;
            end_at_us = at;
            end_synced_us = now_us();
            first_paint.armed = true;
            QTimer::singleShot(500, &loop, &QEventLoop::quit);
            return;
        }
        if (!watching && r.Round_No == r.Round_Max) {
            watching = true;
            watch.start();
        }
        QTimer::singleShot(5, &loop, [&s, practice] { play_round(s, practice); });
    };
    s.start_level(level);
    next_due = timer->due().value_or(-1);
    QTimer::singleShot(200000, &loop, &QEventLoop::quit);
    loop.exec();
    program.after_tick = previous;
    watch.stop();

    const std::string figure = format("3 \"Perfect!!\" %s L%d: from due time to on screen", kPracticeName[practice], level);
    const StageRecord& r = program.stage_record;
    int reports = 0;
    const std::int64_t shown = watch.last_in(field, end_at_us, &reports);
    // Whatever was drawn after the tick must cover the caption and the picture, or the end was not seen.
    const QRect caption = s.widget(s.stage().Label_Stage)->geometry();
    const QRect picture = s.widget(s.stage().Image_Ending)->geometry();
    const QRegion drawn = watch.drawn_since(end_at_us);
    const bool seen = shown >= 0 && drawn.intersected(caption) == QRegion(caption) && drawn.intersected(picture) == QRegion(picture);
    if (end_due_us < 0 || r.Hit_Count != r.Round_Max || !seen) {
        row(figure, r.Hit_Count != r.Round_Max ? "the game was not perfect" : "the caption and the picture were not seen drawn", "≤ 5 ms", "FAIL");
        return 1;
    }
    const double late = static_cast<double>(shown - end_due_us) / 1000.0;
    const double tick = static_cast<double>(end_at_us - end_due_us) / 1000.0;
    const bool pass = late <= 5.0;
    std::printf("# %s L%d: the ending tick ran %+.2f ms from its due time; the server reported the last drawing into the play field"
                " %.2f ms after the due time (the first %.2f ms; %d rectangles); the windows mirrored the end %.2f ms after it (%d pointer queries to the server, %.2f ms), the picture began to paint %.2f ms after it (update request %.2f, window paint %.2f)\n",
                kPracticeName[practice], level, tick, late, static_cast<double>(watch.first_in(field, end_at_us) - end_due_us) / 1000.0, reports,
                static_cast<double>(end_synced_us - end_due_us) / 1000.0, end_queries, static_cast<double>(end_query_us) / 1000.0,
                static_cast<double>(first_paint.at_us - end_due_us) / 1000.0,
                static_cast<double>(first_paint.request_us - end_due_us) / 1000.0, static_cast<double>(first_paint.window_paint_us - end_due_us) / 1000.0);
    row(figure, format("%.1f ms (the tick %+.2f ms)", late, tick), "≤ 5 ms", pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}

// With "text": the same window with one line of Japanese text, to show what the fonts alone cost.
int bench_bare_memory(bool text) {
    PaintWatch watch;
    QWidget window;
    make_bare_window(window);
    if (text) {
        auto* label = new QLabel(&window);
        QFont font(QString::fromUtf8("IPAPGothic"));
        font.setPointSizeF(17.25);
        font.setBold(true);
        label->setFont(font);
        label->setText(QString::fromUtf8("練習内容を選んでください"));
        label->setGeometry(40, 12, 280, 24);
    }
    window.show();
    const std::int64_t start = now_us();
    while (!watch.painted_at(&window, window.size()) && now_us() - start < 5'000'000) QCoreApplication::processEvents();
    QTest::qWait(200);
    std::printf("%ld\n", status_kib("VmHWM"));
    print_rss_breakdown(6);
    return 0;
}

int bench_memory() {
    auto* timer = new VirtualTimer;
    Session s{std::unique_ptr<ScheduledTimer>(timer)};
    for (int p = 0; p < 4; ++p) {
        if (s.open(p) < 0) return 2;
        const bool perfect = play_perfect_game(s, *timer, p);
        s.settle(50);
        std::printf("# after %s: %s game, VmHWM %ld KiB, VmRSS %ld KiB\n", kPracticeName[p], perfect ? "perfect" : "NOT perfect",
                    status_kib("VmHWM"), status_kib("VmRSS"));
        s.close();
    }
    const long ours = status_kib("VmHWM");
    print_rss_breakdown(12);
    // What the picture cache holds once the games are over: every size ever drawn, the ending pictures too.
    const std::size_t before = mallinfo2().uordblks;
    PictureCache::instance().clear();
    const std::size_t after = mallinfo2().uordblks;
    std::printf("#   PictureCache::clear() frees %.1f MiB of heap (in use %.1f -> %.1f MiB)\n", (before - after) / 1048576.0,
                before / 1048576.0, after / 1048576.0);

    QProcess bare;
    bare.start(QCoreApplication::applicationFilePath(), {"bare-memory"});
    bare.waitForFinished(30000);
    const QList<QByteArray> lines = bare.readAllStandardOutput().trimmed().split('\n');
    const long reference = lines.value(0).trimmed().toLong();
    for (qsizetype i = 1; i < lines.size(); ++i) std::printf("# bare window:%s\n", lines[i].mid(1).constData());
    if (reference <= 0) {
        row("5 Peak RSS after a level-4 game of each practice", "bare window gave no figure", "≤ 1.5×", "FAIL");
        return 1;
    }
    QProcess with_text;
    with_text.start(QCoreApplication::applicationFilePath(), {"bare-memory", "text"});
    with_text.waitForFinished(30000);
    const long text_reference = with_text.readAllStandardOutput().trimmed().split('\n').value(0).trimmed().toLong();
    std::printf("# the bare window with one line of Japanese text (IPA P Gothic): VmHWM %.1f MiB\n", text_reference / 1024.0);
    const double ratio = static_cast<double>(ours) / static_cast<double>(reference);
    const bool pass = ratio <= 1.5;
    row("5 Peak RSS (VmHWM) after a perfect level-4 game of each practice, vs bare window",
        format("%.1f MiB vs %.1f MiB = %.2f×", ours / 1024.0, reference / 1024.0, ratio), "≤ 1.5×", pass ? "PASS" : "FAIL");
    std::printf("# games on the virtual clock stepped tick by tick with a repaint after each, every round met through the widgets\n");
    return pass ? 0 : 1;
}


// Heap in use, and what clearing Qt's pixmap cache and then our picture cache frees of it (clears both).
struct CacheHeap {
    std::size_t in_use, style, pictures;
};
CacheHeap heap_held_by_caches() {
    const std::size_t in_use = mallinfo2().uordblks;
    QPixmapCache::clear();
    const std::size_t without_style = mallinfo2().uordblks;
    PictureCache::instance().clear();
    const std::size_t without_pictures = mallinfo2().uordblks;
    return {in_use, in_use - std::min(in_use, without_style), without_style - std::min(without_style, without_pictures)};
}

int bench_cycles(int cycles) {
    Session s;
    std::vector<long> rss(static_cast<std::size_t>(cycles) + 1, 0);
    for (int i = 1; i <= cycles; ++i) {
        if (s.open((i - 1) % 4) < 0) return 2;
        s.close();
        rss[static_cast<std::size_t>(i)] = status_kib("VmRSS");
        if (i == 1 || i % 10 == 0) {
            std::printf("# after cycle %d: VmRSS %ld KiB, heap in use %zu KiB, %lld widgets alive\n", i,
                        rss[static_cast<std::size_t>(i)], mallinfo2().uordblks / 1024,
                        static_cast<long long>(QApplication::allWidgets().size()));
        }
    }
    // Who holds the growth: Qt's pixmap cache (the style's button pictures) and our picture cache.
    const CacheHeap held = heap_held_by_caches();
    std::printf("# heap in use after the cycles %zu KiB; QPixmapCache::clear() frees %zu KiB, then PictureCache::clear() %zu KiB\n",
                held.in_use / 1024, held.style / 1024, held.pictures / 1024);
    const int mid = std::min(10, cycles);
    const long growth = rss[static_cast<std::size_t>(cycles)] - rss[static_cast<std::size_t>(mid)];
    // Flat: no more than one page a cycle once every practice has been opened a few times.
    const long allowed = 4L * (cycles - mid);
    const bool pass = growth <= allowed;
    row(format("5 RSS over %d open/close cycles (after 1, %d, %d)", cycles, mid, cycles),
        format("%.1f, %.1f, %.1f MiB (%+ld KiB from %d to %d)", rss[1] / 1024.0, rss[static_cast<std::size_t>(mid)] / 1024.0,
               rss[static_cast<std::size_t>(cycles)] / 1024.0, growth, mid, cycles),
        format("≤ %+ld KiB", allowed), pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}

// Heap in use and RSS at one moment. `settled`: Qt's pool threads (started by conversions of large
// pictures, they end after 30 s idle) are ended first, so that the figure does not depend on whether
// one happens to be alive; malloc_trim(0) either way, so that free pages at the top are not counted.
struct MemoryReading {
    long rss_kib = 0;
    std::size_t heap = 0;
    std::size_t held_free = 0;  // free chunks malloc keeps in its arenas: resident or not, no one uses them
    std::size_t cache_bytes = 0, cache_count = 0;
    long threads = 0;
};

MemoryReading read_memory(bool settled) {
    if (settled) QThreadPool::globalInstance()->waitForDone();
    malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    return {status_kib("VmRSS"), m.uordblks, m.fordblks, PictureCache::instance().bytes(), PictureCache::instance().count(),
            status_kib("Threads")};
}

double kib_per_game(double from, double to, int games) { return (to - from) / games; }

// Games played one after another, the four practices in turn, each in a window opened for it and closed
// after it: how much the process grows per game. Read after the first 8 games (every practice played
// twice, so every practice's pictures have been drawn ahead), after N more and after N more again.
int bench_games(int games) {
    auto* timer = new VirtualTimer;
    Session s{std::unique_ptr<ScheduledTimer>(timer)};
    constexpr int kWarm = 8;
    // [0]: after kWarm games, [1]: after N more, [2]: after N more again; as before (trim only) and settled (from [1]).
    MemoryReading plain[3], settled[3];
    int imperfect = 0;
    for (int i = 0; i <= kWarm + 2 * games; ++i) {
        if (i >= kWarm && (i - kWarm) % games == 0) {
            const auto k = static_cast<std::size_t>((i - kWarm) / games);
            plain[k] = read_memory(false);
            // Not after the first 8: ending the threads there would change the first hundred's figure as before.
            if (k > 0) settled[k] = read_memory(true);
        }
        if (i == kWarm + 2 * games) break;
        if (s.open(i % 4) < 0) return 2;
        if (!play_perfect_game(s, *timer, i % 4)) ++imperfect;
        s.settle(5);
        s.close();
    }
    const auto rss_per_game = [&](const MemoryReading* r, int a, int b) {
        return kib_per_game(static_cast<double>(r[a].rss_kib), static_cast<double>(r[b].rss_kib), games);
    };
    const auto heap_per_game = [&](const MemoryReading* r, int a, int b) {
        return kib_per_game(static_cast<double>(r[a].heap) / 1024.0, static_cast<double>(r[b].heap) / 1024.0, games);
    };
    const auto rest_per_game = [&](const MemoryReading* r, int a, int b) {
        return kib_per_game(static_cast<double>(r[a].heap - r[a].cache_bytes) / 1024.0,
                            static_cast<double>(r[b].heap - r[b].cache_bytes) / 1024.0, games);
    };
    for (int k = 0; k < 3; ++k) {
        std::printf("# after %d games: VmRSS %ld KiB, heap in use %zu KiB, held free by malloc %zu KiB, picture cache %zu pictures"
                    " (%zu KiB of pixels), %ld threads",
                    kWarm + k * games, plain[k].rss_kib, plain[k].heap / 1024, plain[k].held_free / 1024, plain[k].cache_count,
                    plain[k].cache_bytes / 1024, plain[k].threads);
        if (k > 0) {
            std::printf("; with Qt's pool threads ended: VmRSS %ld KiB, heap in use %zu KiB, held free by malloc %zu KiB, %ld threads",
                        settled[k].rss_kib, settled[k].heap / 1024, settled[k].held_free / 1024, settled[k].threads);
        }
        std::printf("\n");
    }
    std::printf("# games %d to %d, read as before (malloc_trim only): %+.2f KiB RSS and %+.2f KiB heap per game; the heap outside"
                " the picture cache's pixels %+.2f KiB per game\n",
                kWarm, kWarm + games, rss_per_game(plain, 0, 1), heap_per_game(plain, 0, 1), rest_per_game(plain, 0, 1));
    std::printf("# games %d to %d: %+.2f KiB RSS and %+.2f KiB heap per game with the pool threads ended, %+.2f and %+.2f read as"
                " before (the threads were ended at the first reading all the same)\n",
                kWarm + games, kWarm + 2 * games, rss_per_game(settled, 1, 2), heap_per_game(settled, 1, 2),
                rss_per_game(plain, 1, 2), heap_per_game(plain, 1, 2));
    std::printf("# pictures: the cache holds %zu, %zu and %zu at the readings; each practice's pictures (its own, its derived looks,"
                " its trophies) are drawn ahead at its first opening, so none is first drawn in a game after game %d; the ending's"
                " enlarged picture is kept one at a time and not counted\n",
                plain[0].cache_count, plain[1].cache_count, plain[2].cache_count, kWarm);
    std::printf("# what still grows in the first %d: Qt's pool threads (%ld, %ld and %ld threads in the process at the readings, pool"
                " of at most %d). The raster engine hands fills of more than ~96 rows to them, here the ending's enlarged picture as"
                " it is drawn; an ending taller than any before may need one more. Each holds ~12 KiB of heap besides its stack and"
                " malloc arena, and ends after 30 s idle; bounded by the pool's size. Also each ending picture's first drawing at its"
                " enlarged size (the ending draws it during the last round, one at a time): drawn all before the first reading, they"
                " took ~20 KiB off the first hundred's heap (2026-12-22)\n",
                games, plain[0].threads, plain[1].threads, plain[2].threads, QThreadPool::globalInstance()->maxThreadCount());
    std::printf("# RSS beside the heap: malloc_trim(0) gives back the free pages of the main heap, but a thread's arena keeps its"
                " free top (a pool thread's conversion can leave a few hundred KiB there), so RSS may move where the heap in use does not\n");
    std::printf("# no native window is made per game any more: each one cost Qt a focus connection (~88 B) and the platform"
                " a few bytes (offscreen: a table entry per window id; xcb: 3 Xlib request records, 72 B)\n");
    std::printf("# %d games not perfect\n", imperfect);
    // Who holds what is left: Qt's pixmap cache (the style's pictures per palette) and our picture cache.
    const CacheHeap held = heap_held_by_caches();
    std::printf("# held at the end: QPixmapCache %zu KiB, PictureCache %zu KiB (both bounded: one entry per picture, size and palette)\n",
                held.style / 1024, held.pictures / 1024);
    const double rss_early = rss_per_game(plain, 0, 1), heap_early = heap_per_game(plain, 0, 1);
    const bool pass = rss_early < 1.0 && heap_early < 1.0 && imperfect == 0;
    row(format("5 Growth per game over %d perfect games after the first %d (four practices in turn, window opened and closed)", games,
               kWarm),
        format("%+.2f KiB RSS per game (%+ld KiB), heap %+.2f KiB per game; games %d to %d (pool threads ended): %+.2f KiB RSS,"
               " heap %+.2f KiB per game",
               rss_early, plain[1].rss_kib - plain[0].rss_kib, heap_early, kWarm + games, kWarm + 2 * games,
               rss_per_game(settled, 1, 2), heap_per_game(settled, 1, 2)),
        "< 1 KiB per game", pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: bench_inproc open [N] | pictures | timer PRACTICE LEVEL | timer-floor LEVEL | perfect PRACTICE LEVEL | memory |"
                 " bare-memory |"
                 " cycles [N] | games [N]\n");
    return 2;
}

}  // namespace
}  // namespace porukami::bench

int main(int argc, char* argv[]) {
    using namespace porukami::bench;
    if (argc < 2) return usage();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string what = argv[1];
    if (what == "bare-memory") return bench_bare_memory(argc > 2 && std::strcmp(argv[2], "text") == 0);

    // As the program's main() sets itself up.
    QApplication::setApplicationName("porukami");
    QApplication::setApplicationDisplayName("ポルカミ");
    QApplication::setQuitOnLastWindowClosed(false);
    porukami::register_font_substitutes();

    if (what == "open") return bench_open(argc > 2 ? std::atoi(argv[2]) : 20);
    if (what == "pictures") return bench_pictures();
    if (what == "timer" && argc > 3) {
        const int practice = std::atoi(argv[2]), level = std::atoi(argv[3]);
        if (practice < 0 || practice > 3 || level < 0 || level > 4) return usage();
        return bench_timer(practice, level, argc > 4 ? argv[4] : "");
    }
    if (what == "timer-floor" && argc > 2) {
        const int level = std::atoi(argv[2]);
        if (level < 0 || level > 4) return usage();
        return bench_timer_floor(level);
    }
    if (what == "perfect" && argc > 3) {
        const int practice = std::atoi(argv[2]), level = std::atoi(argv[3]);
        if (practice < 0 || practice > 3 || level < 0 || level > 4) return usage();
        return bench_perfect(practice, level);
    }
    if (what == "memory") return bench_memory();
    if (what == "games") return bench_games(std::max(10, argc > 2 ? std::atoi(argv[2]) : 100));
    if (what == "cycles") return bench_cycles(std::max(10, argc > 2 ? std::atoi(argv[2]) : 50));
    return usage();
}
