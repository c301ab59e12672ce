// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the web page may call: the program's handlers, and after each of them the controls that changed.
#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <cmath>
#include <memory>
#include <vector>

#include "shell/program.h"

namespace porukami {
namespace {

using emscripten::val;

// The game timer on performance.now(); the page's one setTimeout chain calls run_due() at the due time.
class WebTimer : public ScheduledTimer {
public:
    void run_due() { fire(); }

protected:
    std::int64_t now_ms() const override { return static_cast<std::int64_t>(std::floor(emscripten_get_now())); }
};

int rgb(Rgb c) { return (c.r << 16) | (c.g << 8) | c.b; }

// One control as the page mirrors it, with its whole-pixel box in the parent's inner area.
struct ControlState {
    int index = 0;
    std::string name;
    int kind = 0;
    int parent = -1;
    double left = 0, top = 0, width = 0, height = 0;
    int px = 0, py = 0, pw = 0, ph = 0;
    bool visible = true, enabled = true;
    std::string text;
    int picture = 0;
    bool stretch = false, autoSize = false;
    std::string family;
    double points = 0;
    bool bold = false;
    int fore = 0, back = 0;
    bool opaque = false;
    int align = 0;
    bool border = false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// What changed in one event: which windows are up, when the next tick is due, and the changed controls.
struct Update {
    bool menuVisible = false;
    bool stageOpen = false;
    bool stageLoaded = false;  // a fresh practice window: `stage` holds every control
    bool ended = false;
    int stageBack = 0;
    double due = -1;  // performance.now() milliseconds of the next tick; -1 while the timer is stopped
    val menu = val::array();
    val stage = val::array();
};

ControlState state_of(const Control& c, int index, const std::vector<Control*>& all) {
    ControlState s;
    s.index = index;
    s.name = c.name;
    s.kind = static_cast<int>(c.kind);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == c.parent) s.parent = static_cast<int>(i);
    }
    s.left = c.left;
    s.top = c.top;
    s.width = c.width;
    s.height = c.height;
    const PixelBox box = pixel_box(c);
    s.px = box.left;
    s.py = box.top;
    s.pw = box.width;
    s.ph = box.height;
    s.visible = c.visible;
    s.enabled = c.enabled;
    s.text = c.text;
    s.picture = static_cast<int>(c.picture);
    s.stretch = c.stretch;
    s.autoSize = c.auto_size;
    s.family = c.font.family;
    s.points = c.font.points;
    s.bold = c.font.bold;
    s.fore = rgb(c.fore);
    s.back = rgb(c.back);
    s.opaque = c.opaque;
    s.align = static_cast<int>(c.align);
    s.border = c.border;
    s.x1 = c.x1;
    s.y1 = c.y1;
    s.x2 = c.x2;
    s.y2 = c.y2;
    return s;
}

// Pushes the controls that differ from what the page was last sent, or every one when `all_of_them`.
void collect(const std::vector<Control*>& all, std::vector<Control>& sent, bool all_of_them, val& out) {
    if (sent.size() != all.size()) {
        sent.assign(all.size(), Control{});
        all_of_them = true;
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!all_of_them && *all[i] == sent[i]) continue;
        sent[i] = *all[i];
        out.call<void>("push", state_of(*all[i], static_cast<int>(i), all));
    }
}

class Game {
public:
    Game() : program_(std::make_unique<Program>(timer_, random_)) {}

    // A fresh program, as when the page opens; the first update holds every menu control.
    Update restart() {
        program_.reset();
        program_ = std::make_unique<Program>(timer_, random_);
        menu_sent_.clear();
        stage_sent_.clear();
        stage_shown_ = nullptr;
        return update();
    }

    Update menuClick(int index) {
        program_->Command1_Click(index);
        return update();
    }
    Update tick() {
        if (timer_.due()) timer_.run_due();
        return update();
    }

    Update resize(double w, double h) {
        return on_stage([&](Stage& s) { s.Form_Resize(w, h); });
    }
    Update levelClick(int i) {
        return on_stage([&](Stage& s) { s.Command_Level_Click(i); });
    }
    Update endClick(int i) {
        return on_stage([&](Stage& s) { s.Command_End_Click(i); });
    }
    Update formDown(int b, int shift, double x, double y) {
        return on_stage([&](Stage& s) { s.Form_MouseDown(b, shift, x, y); });
    }
    Update p1Click(int i) {
        return on_stage([&](Stage& s) { s.Image_P1_Click(i); });
    }
    Update p2DblClick(int i) {
        return on_stage([&](Stage& s) { s.Image_P2_DblClick(i); });
    }
    Update p3Down(int i, int b, int shift, double x, double y) {
        return on_stage([&](Stage& s) { s.Image_P3_MouseDown(i, b, shift, x, y); });
    }
    Update p3Move(int i, int b, int shift, double x, double y) {
        return on_stage([&](Stage& s) { s.Image_P3_MouseMove(i, b, shift, x, y); });
    }
    Update p3Up(int i, int b, int shift, double x, double y) {
        return on_stage([&](Stage& s) { s.Image_P3_MouseUp(i, b, shift, x, y); });
    }
    Update p4Down(int i, int b, int shift, double x, double y) {
        return on_stage([&](Stage& s) { s.Image_P4_MouseDown(i, b, shift, x, y); });
    }
    Update labelP4Down(int b, int shift, double x, double y) {
        return on_stage([&](Stage& s) { s.Label_P4_MouseDown(b, shift, x, y); });
    }

    // Left edge of an auto-sized label once the page has measured its text.
    int autoSizeLeft(bool stage, int index, int text_width) const {
        const std::vector<Control*>* all = controls(stage);
        if (!all || index < 0 || index >= static_cast<int>(all->size())) return 0;
        return auto_size_left(*(*all)[index], text_width);
    }

    // Every control of both windows and the state record, for tests and tools that read the model.
    val snapshot() const {
        val out = val::object();
        val menu = val::array();
        for (std::size_t i = 0; i < program_->menu.all.size(); ++i) {
            menu.call<void>("push", state_of(*program_->menu.all[i], static_cast<int>(i), program_->menu.all));
        }
        out.set("menu", menu);
        out.set("practice", program_->module1.Practice_No);
        if (program_->stage) {
            val stage = val::array();
            const auto& all = program_->stage->all;
            for (std::size_t i = 0; i < all.size(); ++i) stage.call<void>("push", state_of(*all[i], static_cast<int>(i), all));
            out.set("stage", stage);
        } else {
            out.set("stage", val::null());
        }
        const StageRecord& r = program_->stage_record;
        val rec = val::object();
        rec.set("Area_Width", r.Area_Width);
        rec.set("Area_Height", r.Area_Height);
        rec.set("Pos_X", r.Pos_X);
        rec.set("Pos_Y", r.Pos_Y);
        rec.set("Level_No", r.Level_No);
        rec.set("Stage_State", r.Stage_State);
        rec.set("Round_No", r.Round_No);
        rec.set("Round_Max", r.Round_Max);
        rec.set("Hit_Count", r.Hit_Count);
        rec.set("Item_No", r.Item_No);
        rec.set("Mode_No", r.Mode_No);
        out.set("record", rec);
        out.set("due", timer_.due() ? static_cast<double>(*timer_.due()) : -1.0);
        out.set("interval", timer_.interval());
        return out;
    }

private:
    template <typename F>
    Update on_stage(F&& handler) {
        if (program_->stage && !program_->ended) {
            handler(*program_->stage);
            program_->settle();
        }
        return update();
    }

    const std::vector<Control*>* controls(bool stage) const {
        if (!stage) return &program_->menu.all;
        return program_->stage ? &program_->stage->all : nullptr;
    }

    Update update() {
        Update u;
        u.ended = program_->ended;
        u.menuVisible = program_->menu.window.visible;
        collect(program_->menu.all, menu_sent_, false, u.menu);
        const Stage* stage = program_->stage ? &*program_->stage : nullptr;
        if (stage) {
            u.stageOpen = true;
            u.stageLoaded = stage != stage_shown_;
            u.stageBack = rgb(stage->window.back);
            collect(stage->all, stage_sent_, u.stageLoaded, u.stage);
        }
        stage_shown_ = stage;
        if (!stage) stage_sent_.clear();
        if (timer_.due()) u.due = static_cast<double>(*timer_.due());
        return u;
    }

    WebTimer timer_;
    StdRandom random_;
    std::unique_ptr<Program> program_;
    std::vector<Control> menu_sent_, stage_sent_;
    const Stage* stage_shown_ = nullptr;
};

// The table of pictures: where each drawing is and how a derived look is made.
val pictures() {
    val out = val::array();
    for (int i = 0; i < kPictureCount; ++i) {
        const PictureInfo& info = picture_info(static_cast<Picture>(i));
        val p = val::object();
        std::string resource = info.resource ? info.resource : "";
        if (resource.rfind(":/", 0) == 0) resource = resource.substr(2);
        p.set("resource", resource);
        p.set("width", info.width);
        p.set("height", info.height);
        p.set("derivation", static_cast<int>(info.derivation));
        p.set("base", static_cast<int>(info.base));
        out.call<void>("push", p);
    }
    return out;
}

}  // namespace
}  // namespace porukami

EMSCRIPTEN_BINDINGS(porukami) {
    using namespace emscripten;
    using porukami::ControlState;
    using porukami::Game;
    using porukami::Update;
    value_object<ControlState>("ControlState")
        .field("index", &ControlState::index)
        .field("name", &ControlState::name)
        .field("kind", &ControlState::kind)
        .field("parent", &ControlState::parent)
        .field("left", &ControlState::left)
        .field("top", &ControlState::top)
        .field("width", &ControlState::width)
        .field("height", &ControlState::height)
        .field("px", &ControlState::px)
        .field("py", &ControlState::py)
        .field("pw", &ControlState::pw)
        .field("ph", &ControlState::ph)
        .field("visible", &ControlState::visible)
        .field("enabled", &ControlState::enabled)
        .field("text", &ControlState::text)
        .field("picture", &ControlState::picture)
        .field("stretch", &ControlState::stretch)
        .field("autoSize", &ControlState::autoSize)
        .field("family", &ControlState::family)
        .field("points", &ControlState::points)
        .field("bold", &ControlState::bold)
        .field("fore", &ControlState::fore)
        .field("back", &ControlState::back)
        .field("opaque", &ControlState::opaque)
        .field("align", &ControlState::align)
        .field("border", &ControlState::border)
        .field("x1", &ControlState::x1)
        .field("y1", &ControlState::y1)
        .field("x2", &ControlState::x2)
        .field("y2", &ControlState::y2);
    value_object<Update>("Update")
        .field("menuVisible", &Update::menuVisible)
        .field("stageOpen", &Update::stageOpen)
        .field("stageLoaded", &Update::stageLoaded)
        .field("ended", &Update::ended)
        .field("stageBack", &Update::stageBack)
        .field("due", &Update::due)
        .field("menu", &Update::menu)
        .field("stage", &Update::stage);
    class_<Game>("Game")
        .constructor<>()
        .function("restart", &Game::restart)
        .function("menuClick", &Game::menuClick)
        .function("tick", &Game::tick)
        .function("resize", &Game::resize)
        .function("levelClick", &Game::levelClick)
        .function("endClick", &Game::endClick)
        .function("formDown", &Game::formDown)
        .function("p1Click", &Game::p1Click)
        .function("p2DblClick", &Game::p2DblClick)
        .function("p3Down", &Game::p3Down)
        .function("p3Move", &Game::p3Move)
        .function("p3Up", &Game::p3Up)
        .function("p4Down", &Game::p4Down)
        .function("labelP4Down", &Game::labelP4Down)
        .function("autoSizeLeft", &Game::autoSizeLeft)
        .function("snapshot", &Game::snapshot);
    function("pictures", &porukami::pictures);
}
