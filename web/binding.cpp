// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the web page may call: the program's handlers, and after each of them the controls that changed.
#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "shell/program.h"
#include "stage/looks.h"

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

// One control as the page mirrors it: the core's own model, where it sits among its window's controls, and
// its whole-pixel box in the parent's inner area.
struct ControlUpdate {
    int index = 0;
    int parent = -1;
    PixelBox box;
    Control control;
};

// What changed in one event: which windows are up, when the next tick is due, and the changed controls.
struct Update {
    bool menuVisible = false;
    bool stageOpen = false;
    bool stageLoaded = false;  // a fresh practice window: `stage` holds every control
    bool ended = false;
    Rgb stageBack;
    double due = -1;  // performance.now() milliseconds of the next tick; -1 while the timer is stopped
    val menu = val::array();
    val stage = val::array();
};

ControlUpdate update_of(const std::vector<Control*>& all, std::size_t index) {
    ControlUpdate u;
    u.index = static_cast<int>(index);
    const Control& c = *all[index];
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == c.parent) u.parent = static_cast<int>(i);
    }
    u.box = pixel_box(c);
    u.control = c;
    u.control.parent = nullptr;  // the page knows it by `parent`
    return u;
}

val updates_of(const std::vector<Control*>& all) {
    val out = val::array();
    for (std::size_t i = 0; i < all.size(); ++i) out.call<void>("push", update_of(all, i));
    return out;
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
        out.call<void>("push", update_of(all, i));
    }
}

// The page's mouse buttons (MouseEvent.button) as the core's.
int core_button(int dom_button) {
    switch (dom_button) {
        case 0: return kLeftButton;
        case 1: return kMiddleButton;
        case 2: return kRightButton;
        default: return 0;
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

    Update tick() {
        if (timer_.due()) timer_.run_due();
        return update();
    }

    Update resize(double w, double h) {
        if (program_->stage && !program_->ended) program_->stage->Form_Resize(w, h);
        return update();
    }

    // Every pointer event of the page: on control `index` of the menu or the practice window, or on the
    // practice window's own surface (index -1). The core decides which handler, if any, takes it.
    Update pointer(bool stage, int index, int kind, int dom_button, int shift, double x, double y) {
        const std::vector<Control*>* all = controls(stage);
        const Control* control = nullptr;
        if (all && index >= 0 && index < static_cast<int>(all->size())) control = (*all)[static_cast<std::size_t>(index)];
        const bool surface = stage && index == -1;
        if ((control || surface) && kind >= 0 && kind <= static_cast<int>(Pointer::DoubleClick)) {
            program_->pointer(control, {static_cast<Pointer>(kind), core_button(dom_button), shift, x, y});
            program_->settle();
        }
        return update();
    }

    // Where the menu's control with the focus on opening stands among its controls.
    int menuFocus() const {
        const auto& all = program_->menu.all;
        return static_cast<int>(std::find(all.begin(), all.end(), &program_->menu.first_focus()) - all.begin());
    }

    // The size a fixed-size label's line is drawn at; `advance(points)` is the page's measure of the line.
    double fittedPoints(bool stage, int index, val advance) const {
        const Control* c = control(stage, index);
        if (!c) return 0;
        return fitted_points(*c, [&](double points) { return advance(points).as<double>(); });
    }
    // An auto-sized label's box once the page has measured its line's advance.
    val autoSizeBox(bool stage, int index, double advance) const {
        const Control* c = control(stage, index);
        const PixelBox box = c ? auto_size_box(*c, advance) : PixelBox{};
        val out = val::object();
        out.set("left", box.left);
        out.set("top", box.top);
        out.set("width", box.width);
        out.set("height", box.height);
        return out;
    }

    // Every control of both windows and the state record, for tests and tools that read the model.
    val snapshot() const {
        val out = val::object();
        out.set("menu", updates_of(program_->menu.all));
        out.set("practice", program_->module1.Practice_No);
        out.set("stage", program_->stage ? updates_of(program_->stage->all) : val::null());
        out.set("record", program_->stage_record);
        out.set("due", timer_.due() ? static_cast<double>(*timer_.due()) : -1.0);
        out.set("interval", timer_.interval());
        return out;
    }

private:
    const Control* control(bool stage, int index) const {
        const std::vector<Control*>* all = controls(stage);
        if (!all || index < 0 || index >= static_cast<int>(all->size())) return nullptr;
        return (*all)[index];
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
            u.stageBack = stage->window.back;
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

// How a font is drawn: its face and size, bold of its own, or the width of the stroke that makes it bold.
val shown_font_of(std::string family, double points, bool bold) {
    const FontSpec shown = shown_font({std::move(family), points, bold});
    val out = val::object();
    out.set("family", shown.family);
    out.set("points", shown.points);
    out.set("pixels", font_pixels(shown));
    out.set("bold", shown.bold && face_has_bold(shown.family));
    out.set("stroke", bold_stroke(shown));
    return out;
}

// A derived look over a canvas's straight RGBA pixels; the result is valid until the next call.
val derive_pixels(int derivation, val data, int width, int height) {
    static std::vector<std::uint8_t> pixels;
    pixels = emscripten::convertJSArrayToNumberVector<std::uint8_t>(data);
    if (pixels.size() < static_cast<std::size_t>(width) * height * 4) return val::null();
    derive_look(static_cast<Derivation>(derivation), pixels.data(), width, height, width * 4);
    return val(emscripten::typed_memory_view(pixels.size(), pixels.data()));
}

bool large_picture(double width, double height) { return is_large_picture(width, height); }

// The client areas the windows are laid out for: the menu's, and the least the practice window takes.
val window_sizes() {
    val out = val::object();
    out.set("menuWidth", MenuControls::kClientWidth);
    out.set("menuHeight", MenuControls::kClientHeight);
    out.set("stageMinWidth", kStageFloorWidth);
    out.set("stageMinHeight", kStageFloorHeight);
    return out;
}

}  // namespace
}  // namespace porukami

EMSCRIPTEN_BINDINGS(porukami) {
    using namespace emscripten;
    using namespace porukami;
    value_object<Rgb>("Rgb").field("r", &Rgb::r).field("g", &Rgb::g).field("b", &Rgb::b);
    value_object<FontSpec>("FontSpec")
        .field("family", &FontSpec::family)
        .field("points", &FontSpec::points)
        .field("bold", &FontSpec::bold);
    value_object<PixelBox>("PixelBox")
        .field("left", &PixelBox::left)
        .field("top", &PixelBox::top)
        .field("width", &PixelBox::width)
        .field("height", &PixelBox::height);
    enum_<ControlKind>("ControlKind")
        .value("Button", ControlKind::Button)
        .value("Label", ControlKind::Label)
        .value("Picture", ControlKind::Picture)
        .value("Panel", ControlKind::Panel)
        .value("Line", ControlKind::Line);
    enum_<Align>("Align").value("Left", Align::Left).value("Center", Align::Center).value("Right", Align::Right);
    enum_<Pointer>("Pointer")
        .value("Press", Pointer::Press)
        .value("Move", Pointer::Move)
        .value("Release", Pointer::Release)
        .value("Click", Pointer::Click)
        .value("DoubleClick", Pointer::DoubleClick);
    // The picture as its index in the table of pictures().
    value_object<Control>("Control")
        .field("name", &Control::name)
        .field("kind", &Control::kind)
        .field("left", &Control::left)
        .field("top", &Control::top)
        .field("width", &Control::width)
        .field("height", &Control::height)
        .field("visible", &Control::visible)
        .field("enabled", &Control::enabled)
        .field("text", &Control::text)
        .field("picture", +[](const Control& c) { return static_cast<int>(c.picture); },
               +[](Control& c, int p) { c.picture = static_cast<Picture>(p); })
        .field("stretch", &Control::stretch)
        .field("auto_size", &Control::auto_size)
        .field("font", &Control::font)
        .field("fore", &Control::fore)
        .field("back", &Control::back)
        .field("opaque", &Control::opaque)
        .field("align", &Control::align)
        .field("border", &Control::border)
        .field("x1", &Control::x1)
        .field("y1", &Control::y1)
        .field("x2", &Control::x2)
        .field("y2", &Control::y2);
    value_object<ControlUpdate>("ControlUpdate")
        .field("index", &ControlUpdate::index)
        .field("parent", &ControlUpdate::parent)
        .field("box", &ControlUpdate::box)
        .field("control", &ControlUpdate::control);
    value_array<std::array<std::int32_t, 5>>("LevelSpeed")
        .element(emscripten::index<0>())
        .element(emscripten::index<1>())
        .element(emscripten::index<2>())
        .element(emscripten::index<3>())
        .element(emscripten::index<4>());
    value_object<StageRecord>("StageRecord")
        .field("Area_Width", &StageRecord::Area_Width)
        .field("Area_Height", &StageRecord::Area_Height)
        .field("Pos_X", &StageRecord::Pos_X)
        .field("Pos_Y", &StageRecord::Pos_Y)
        .field("Level_No", &StageRecord::Level_No)
        .field("Stage_State", &StageRecord::Stage_State)
        .field("Round_No", &StageRecord::Round_No)
        .field("Round_Max", &StageRecord::Round_Max)
        .field("Hit_Count", &StageRecord::Hit_Count)
        .field("Level_Speed", &StageRecord::Level_Speed)
        .field("Item_No", &StageRecord::Item_No)
        .field("Mode_No", &StageRecord::Mode_No);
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
        .function("tick", &Game::tick)
        .function("resize", &Game::resize)
        .function("pointer", &Game::pointer)
        .function("menuFocus", &Game::menuFocus)
        .function("fittedPoints", &Game::fittedPoints)
        .function("autoSizeBox", &Game::autoSizeBox)
        .function("snapshot", &Game::snapshot);
    function("pictures", &pictures);
    function("shownFont", &porukami::shown_font_of);
    function("derivePixels", &porukami::derive_pixels);
    function("largePicture", &porukami::large_picture);
    function("windowSizes", &porukami::window_sizes);
}
