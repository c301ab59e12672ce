// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the web page may call: a small C interface over the program's handlers. After each event the page
// reads the controls that changed from the module's memory, in records whose layout the module itself
// describes (porukami_describe), so that the page repeats no layout, name or number of the core's.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "shell/program.h"
#include "stage/looks.h"

// The page's clock (performance.now()) and its measure of the line being fitted (`LineAdvance`).
extern "C" {
__attribute__((import_module("env"), import_name("now"))) double page_now();
__attribute__((import_module("env"), import_name("advance"))) double page_advance(double points);
}

namespace porukami {
namespace {

// The game timer on the page's clock; the page's one setTimeout chain calls tick at the due time.
class WebTimer : public ScheduledTimer {
public:
    void run_due() { fire(); }

protected:
    std::int64_t now_ms() const override { return static_cast<std::int64_t>(std::floor(page_now())); }
};

// UTF-8 bytes in the module's memory, valid until the next call.
struct Text {
    const char* data = nullptr;
    std::int32_t size = 0;
};
Text text_of(const std::string& s) { return {s.data(), static_cast<std::int32_t>(s.size())}; }

// A control's model as the page reads it.
struct WireFont {
    Text family;
    double points = 0;
    std::int32_t bold = 0;
};
struct WireModel {
    Text name;
    std::int32_t kind = 0;
    double left = 0, top = 0, width = 0, height = 0;
    std::int32_t visible = 0, enabled = 0;
    Text text;
    std::int32_t picture = 0;  // its index in the table of pictures
    std::int32_t stretch = 0, auto_size = 0;
    WireFont font;
    Rgb fore, back;
    std::int32_t opaque = 0, align = 0, border = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// One control as the page mirrors it: where it sits among its window's controls, its parent's place there
// (-1: the window), its whole-pixel box in the parent's inner area and its model.
struct WireControl {
    std::int32_t index = 0;
    std::int32_t parent = -1;
    PixelBox box;
    WireModel control;
};

// What changed in one event: which windows are up, when the next tick is due, and the changed controls.
struct WireUpdate {
    std::int32_t menuVisible = 0;
    std::int32_t stageOpen = 0;
    std::int32_t stageLoaded = 0;  // a fresh practice window: `stage` holds every control
    std::int32_t ended = 0;
    Rgb stageBack;
    double due = -1;  // performance.now() milliseconds of the next tick; -1 while the timer is stopped
    std::int32_t menuCount = 0;
    std::int32_t stageCount = 0;
    const WireControl* menu = nullptr;
    const WireControl* stage = nullptr;
};

// Every control of both windows and the state record, for tests and tools that read the model.
struct WireSnapshot {
    std::int32_t practice = 0;
    std::int32_t hasStage = 0;
    double due = -1;
    std::int32_t interval = 0;
    std::int32_t menuCount = 0;
    std::int32_t stageCount = 0;
    const WireControl* menu = nullptr;
    const WireControl* stage = nullptr;
    const StageRecord* record = nullptr;
};

// How a font is drawn: its face and size, bold of its own, or the width of the stroke that makes it bold.
struct WireLook {
    Text family;
    double points = 0;
    std::int32_t pixels = 0;
    std::int32_t bold = 0;
    double stroke = 0;
};

WireControl wire_of(const std::vector<Control*>& all, std::size_t index) {
    WireControl w;
    const Control& c = *all[index];
    w.index = static_cast<std::int32_t>(index);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == c.parent) w.parent = static_cast<std::int32_t>(i);
    }
    w.box = pixel_box(c);
    WireModel& m = w.control;
    m.name = text_of(c.name);
    m.kind = static_cast<std::int32_t>(c.kind);
    m.left = c.left;
    m.top = c.top;
    m.width = c.width;
    m.height = c.height;
    m.visible = c.visible;
    m.enabled = c.enabled;
    m.text = text_of(c.text);
    m.picture = static_cast<std::int32_t>(c.picture);
    m.stretch = c.stretch;
    m.auto_size = c.auto_size;
    m.font = {text_of(c.font.family), c.font.points, c.font.bold};
    m.fore = c.fore;
    m.back = c.back;
    m.opaque = c.opaque;
    m.align = static_cast<std::int32_t>(c.align);
    m.border = c.border;
    m.x1 = c.x1;
    m.y1 = c.y1;
    m.x2 = c.x2;
    m.y2 = c.y2;
    return w;
}

void wire_all(const std::vector<Control*>& all, std::vector<WireControl>& out) {
    out.clear();
    for (std::size_t i = 0; i < all.size(); ++i) out.push_back(wire_of(all, i));
}

// Wires the controls that differ from what the page was last sent, or every one when `all_of_them`.
void collect(const std::vector<Control*>& all, std::vector<Control>& sent, bool all_of_them,
             std::vector<WireControl>& out) {
    out.clear();
    if (sent.size() != all.size()) {
        sent.assign(all.size(), Control{});
        all_of_them = true;
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!all_of_them && *all[i] == sent[i]) continue;
        sent[i] = *all[i];
        out.push_back(wire_of(all, i));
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
    const WireUpdate* restart() {
        program_.reset();
        program_ = std::make_unique<Program>(timer_, random_);
        menu_sent_.clear();
        stage_sent_.clear();
        stage_shown_ = nullptr;
        return update();
    }

    const WireUpdate* tick() {
        if (timer_.due()) timer_.run_due();
        return update();
    }

    const WireUpdate* resize(double w, double h) {
        if (program_->stage && !program_->ended) program_->stage->Form_Resize(w, h);
        return update();
    }

    // Every pointer event of the page: on control `index` of the menu or the practice window, or on the
    // practice window's own surface (index -1). The core decides which handler, if any, takes it.
    const WireUpdate* pointer(bool stage, int index, int kind, int dom_button, int shift, double x, double y) {
        const Control* c = control(stage, index);
        const bool surface = stage && index == -1 && program_->stage;
        if ((c || surface) && kind >= 0 && kind <= static_cast<int>(Pointer::DoubleClick)) {
            program_->pointer(c, {static_cast<Pointer>(kind), core_button(dom_button), shift, x, y});
            program_->settle();
        }
        return update();
    }

    // Where the menu's control with the focus on opening stands among its controls.
    int menu_focus() const {
        const auto& all = program_->menu.all;
        return static_cast<int>(std::find(all.begin(), all.end(), &program_->menu.first_focus()) - all.begin());
    }

    // The size a fixed-size label's line is drawn at, the page measuring the line as asked.
    double fitted(bool stage, int index) const {
        const Control* c = control(stage, index);
        return c ? fitted_points(*c, [](double points) { return page_advance(points); }) : 0;
    }

    // An auto-sized label's box once the page has measured its line's advance.
    const PixelBox* auto_size(bool stage, int index, double advance) {
        const Control* c = control(stage, index);
        box_ = c ? auto_size_box(*c, advance) : PixelBox{};
        return &box_;
    }

    const WireSnapshot* snapshot() {
        snapshot_ = {};
        wire_all(program_->menu.all, snapshot_menu_);
        snapshot_stage_.clear();
        if (program_->stage) wire_all(program_->stage->all, snapshot_stage_);
        snapshot_.practice = program_->module1.Practice_No;
        snapshot_.hasStage = program_->stage.has_value();
        snapshot_.due = timer_.due() ? static_cast<double>(*timer_.due()) : -1.0;
        snapshot_.interval = timer_.interval();
        snapshot_.menuCount = static_cast<std::int32_t>(snapshot_menu_.size());
        snapshot_.stageCount = static_cast<std::int32_t>(snapshot_stage_.size());
        snapshot_.menu = snapshot_menu_.data();
        snapshot_.stage = snapshot_stage_.data();
        snapshot_.record = &program_->stage_record;
        return &snapshot_;
    }

private:
    const Control* control(bool stage, int index) const {
        const std::vector<Control*>* all = controls(stage);
        if (!all || index < 0 || index >= static_cast<int>(all->size())) return nullptr;
        return (*all)[static_cast<std::size_t>(index)];
    }

    const std::vector<Control*>* controls(bool stage) const {
        if (!stage) return &program_->menu.all;
        return program_->stage ? &program_->stage->all : nullptr;
    }

    const WireUpdate* update() {
        update_ = {};
        update_.ended = program_->ended;
        update_.menuVisible = program_->menu.window.visible;
        collect(program_->menu.all, menu_sent_, false, menu_out_);
        const Stage* stage = program_->stage ? &*program_->stage : nullptr;
        stage_out_.clear();
        if (stage) {
            update_.stageOpen = true;
            update_.stageLoaded = stage != stage_shown_;
            update_.stageBack = stage->window.back;
            collect(stage->all, stage_sent_, update_.stageLoaded, stage_out_);
        }
        stage_shown_ = stage;
        if (!stage) stage_sent_.clear();
        if (timer_.due()) update_.due = static_cast<double>(*timer_.due());
        update_.menuCount = static_cast<std::int32_t>(menu_out_.size());
        update_.stageCount = static_cast<std::int32_t>(stage_out_.size());
        update_.menu = menu_out_.data();
        update_.stage = stage_out_.data();
        return &update_;
    }

    WebTimer timer_;
    StdRandom random_;
    std::unique_ptr<Program> program_;
    std::vector<Control> menu_sent_, stage_sent_;
    const Stage* stage_shown_ = nullptr;
    WireUpdate update_;
    std::vector<WireControl> menu_out_, stage_out_;
    WireSnapshot snapshot_;
    std::vector<WireControl> snapshot_menu_, snapshot_stage_;
    PixelBox box_;
};

// ---- the description the page reads the records by ----------------------------------------------------

struct Field {
    const char* path;  // where the page puts the value in the object it makes of the record
    const char* type;  // i32, u8, f64, bool (an i32), ptr (an address), str (a Text)
    std::size_t offset;
    int count = 1;
};
#define PORUKAMI_FIELD(S, member, type) Field{#member, type, offsetof(S, member)}

// Just enough JSON for the description: objects, arrays, plain strings and whole numbers.
class Json {
public:
    std::string out;
    void str(std::string_view s) {
        comma();
        quoted(s);
    }
    void num(long long v) {
        comma();
        out += std::to_string(v);
    }
    void key(std::string_view k) {
        comma();
        quoted(k);
        out += ':';
        first_ = true;
    }
    void open(char bracket) {
        comma();
        out += bracket;
        first_ = true;
    }
    void close(char bracket) {
        out += bracket;
        first_ = false;
    }

private:
    void comma() {
        if (!first_) out += ',';
        first_ = false;
    }
    void quoted(std::string_view s) {
        out += '"';
        for (const char ch : s) {
            if (ch == '"' || ch == '\\') out += '\\';
            out += ch;
        }
        out += '"';
    }
    bool first_ = true;
};

template <std::size_t N>
void layout(Json& j, const char* name, std::size_t size, const Field (&fields)[N]) {
    j.key(name);
    j.open('{');
    j.key("size");
    j.num(static_cast<long long>(size));
    j.key("fields");
    j.open('[');
    for (const Field& f : fields) {
        j.open('[');
        j.str(f.path);
        j.str(f.type);
        j.num(static_cast<long long>(f.offset));
        j.num(f.count);
        j.close(']');
    }
    j.close(']');
    j.close('}');
}

struct Name {
    const char* name;
    int value;
};
template <std::size_t N>
void names(Json& j, const char* name, const Name (&values)[N]) {
    j.key(name);
    j.open('{');
    for (const Name& v : values) {
        j.key(v.name);
        j.num(v.value);
    }
    j.close('}');
}

template <typename E>
constexpr int value_of(E e) {
    return static_cast<int>(e);
}

std::string describe() {
    using S = WireControl;
    const Field control[] = {
        PORUKAMI_FIELD(S, index, "i32"),
        PORUKAMI_FIELD(S, parent, "i32"),
        PORUKAMI_FIELD(S, box.left, "i32"),
        PORUKAMI_FIELD(S, box.top, "i32"),
        PORUKAMI_FIELD(S, box.width, "i32"),
        PORUKAMI_FIELD(S, box.height, "i32"),
        PORUKAMI_FIELD(S, control.name, "str"),
        PORUKAMI_FIELD(S, control.kind, "i32"),
        PORUKAMI_FIELD(S, control.left, "f64"),
        PORUKAMI_FIELD(S, control.top, "f64"),
        PORUKAMI_FIELD(S, control.width, "f64"),
        PORUKAMI_FIELD(S, control.height, "f64"),
        PORUKAMI_FIELD(S, control.visible, "bool"),
        PORUKAMI_FIELD(S, control.enabled, "bool"),
        PORUKAMI_FIELD(S, control.text, "str"),
        PORUKAMI_FIELD(S, control.picture, "i32"),
        PORUKAMI_FIELD(S, control.stretch, "bool"),
        PORUKAMI_FIELD(S, control.auto_size, "bool"),
        PORUKAMI_FIELD(S, control.font.family, "str"),
        PORUKAMI_FIELD(S, control.font.points, "f64"),
        PORUKAMI_FIELD(S, control.font.bold, "bool"),
        PORUKAMI_FIELD(S, control.fore.r, "u8"),
        PORUKAMI_FIELD(S, control.fore.g, "u8"),
        PORUKAMI_FIELD(S, control.fore.b, "u8"),
        PORUKAMI_FIELD(S, control.back.r, "u8"),
        PORUKAMI_FIELD(S, control.back.g, "u8"),
        PORUKAMI_FIELD(S, control.back.b, "u8"),
        PORUKAMI_FIELD(S, control.opaque, "bool"),
        PORUKAMI_FIELD(S, control.align, "i32"),
        PORUKAMI_FIELD(S, control.border, "bool"),
        PORUKAMI_FIELD(S, control.x1, "f64"),
        PORUKAMI_FIELD(S, control.y1, "f64"),
        PORUKAMI_FIELD(S, control.x2, "f64"),
        PORUKAMI_FIELD(S, control.y2, "f64"),
    };
    const Field update[] = {
        PORUKAMI_FIELD(WireUpdate, menuVisible, "bool"),
        PORUKAMI_FIELD(WireUpdate, stageOpen, "bool"),
        PORUKAMI_FIELD(WireUpdate, stageLoaded, "bool"),
        PORUKAMI_FIELD(WireUpdate, ended, "bool"),
        PORUKAMI_FIELD(WireUpdate, stageBack.r, "u8"),
        PORUKAMI_FIELD(WireUpdate, stageBack.g, "u8"),
        PORUKAMI_FIELD(WireUpdate, stageBack.b, "u8"),
        PORUKAMI_FIELD(WireUpdate, due, "f64"),
        PORUKAMI_FIELD(WireUpdate, menuCount, "i32"),
        PORUKAMI_FIELD(WireUpdate, stageCount, "i32"),
        PORUKAMI_FIELD(WireUpdate, menu, "ptr"),
        PORUKAMI_FIELD(WireUpdate, stage, "ptr"),
    };
    const Field snapshot[] = {
        PORUKAMI_FIELD(WireSnapshot, practice, "i32"),
        PORUKAMI_FIELD(WireSnapshot, hasStage, "bool"),
        PORUKAMI_FIELD(WireSnapshot, due, "f64"),
        PORUKAMI_FIELD(WireSnapshot, interval, "i32"),
        PORUKAMI_FIELD(WireSnapshot, menuCount, "i32"),
        PORUKAMI_FIELD(WireSnapshot, stageCount, "i32"),
        PORUKAMI_FIELD(WireSnapshot, menu, "ptr"),
        PORUKAMI_FIELD(WireSnapshot, stage, "ptr"),
        PORUKAMI_FIELD(WireSnapshot, record, "ptr"),
    };
    const Field record[] = {
        PORUKAMI_FIELD(StageRecord, Area_Width, "i32"),
        PORUKAMI_FIELD(StageRecord, Area_Height, "i32"),
        PORUKAMI_FIELD(StageRecord, Pos_X, "i32"),
        PORUKAMI_FIELD(StageRecord, Pos_Y, "i32"),
        PORUKAMI_FIELD(StageRecord, Level_No, "i32"),
        PORUKAMI_FIELD(StageRecord, Stage_State, "i32"),
        PORUKAMI_FIELD(StageRecord, Round_No, "i32"),
        PORUKAMI_FIELD(StageRecord, Round_Max, "i32"),
        PORUKAMI_FIELD(StageRecord, Hit_Count, "i32"),
        Field{"Level_Speed", "i32", offsetof(StageRecord, Level_Speed),
              static_cast<int>(std::tuple_size_v<decltype(StageRecord::Level_Speed)>)},
        PORUKAMI_FIELD(StageRecord, Item_No, "i32"),
        PORUKAMI_FIELD(StageRecord, Mode_No, "i32"),
    };
    const Field box[] = {
        PORUKAMI_FIELD(PixelBox, left, "i32"),
        PORUKAMI_FIELD(PixelBox, top, "i32"),
        PORUKAMI_FIELD(PixelBox, width, "i32"),
        PORUKAMI_FIELD(PixelBox, height, "i32"),
    };
    const Field look[] = {
        PORUKAMI_FIELD(WireLook, family, "str"),
        PORUKAMI_FIELD(WireLook, points, "f64"),
        PORUKAMI_FIELD(WireLook, pixels, "i32"),
        PORUKAMI_FIELD(WireLook, bold, "bool"),
        PORUKAMI_FIELD(WireLook, stroke, "f64"),
    };
    const Field text[] = {
        PORUKAMI_FIELD(Text, data, "ptr"),
        PORUKAMI_FIELD(Text, size, "i32"),
    };

    Json j;
    j.open('{');
    j.key("layouts");
    j.open('{');
    layout(j, "Control", sizeof(WireControl), control);
    layout(j, "Update", sizeof(WireUpdate), update);
    layout(j, "Snapshot", sizeof(WireSnapshot), snapshot);
    layout(j, "Record", sizeof(StageRecord), record);
    layout(j, "Box", sizeof(PixelBox), box);
    layout(j, "Look", sizeof(WireLook), look);
    layout(j, "Text", sizeof(Text), text);
    j.close('}');

    j.key("enums");
    j.open('{');
    names(j, "ControlKind", {{"Button", value_of(ControlKind::Button)}, {"Label", value_of(ControlKind::Label)},
                             {"Picture", value_of(ControlKind::Picture)}, {"Panel", value_of(ControlKind::Panel)},
                             {"Line", value_of(ControlKind::Line)}});
    names(j, "Align", {{"Left", value_of(Align::Left)}, {"Center", value_of(Align::Center)},
                       {"Right", value_of(Align::Right)}});
    names(j, "Pointer", {{"Press", value_of(Pointer::Press)}, {"Move", value_of(Pointer::Move)},
                         {"Release", value_of(Pointer::Release)}, {"Click", value_of(Pointer::Click)},
                         {"DoubleClick", value_of(Pointer::DoubleClick)}});
    names(j, "Derivation", {{"Drawn", value_of(Derivation::Drawn)}, {"Mirror", value_of(Derivation::Mirror)},
                            {"Negative", value_of(Derivation::Negative)}});
    j.close('}');

    // The table of pictures: where each drawing is and how a derived look is made.
    j.key("pictures");
    j.open('[');
    for (int i = 0; i < kPictureCount; ++i) {
        const PictureInfo& info = picture_info(static_cast<Picture>(i));
        std::string_view resource = info.resource ? info.resource : "";
        if (resource.starts_with(":/")) resource.remove_prefix(2);
        j.open('{');
        j.key("resource");
        j.str(resource);
        j.key("width");
        j.num(info.width);
        j.key("height");
        j.num(info.height);
        j.key("derivation");
        j.num(value_of(info.derivation));
        j.key("base");
        j.num(value_of(info.base));
        j.close('}');
    }
    j.close(']');

    // The client areas the windows are laid out for: the menu's, and the least the practice window takes.
    j.key("windowSizes");
    j.open('{');
    j.key("menuWidth");
    j.num(MenuControls::kClientWidth);
    j.key("menuHeight");
    j.num(MenuControls::kClientHeight);
    j.key("stageMinWidth");
    j.num(kStageFloorWidth);
    j.key("stageMinHeight");
    j.num(kStageFloorHeight);
    j.close('}');
    j.close('}');
    return j.out;
}

Game& game() {
    static Game g;
    return g;
}

// Bytes the page hands over: a face's name, a picture's pixels.
std::vector<std::uint8_t>& scratch() {
    static std::vector<std::uint8_t> bytes;
    return bytes;
}

}  // namespace
}  // namespace porukami

using namespace porukami;

extern "C" {

// The description of every record, enum and table the page reads, as NUL-ended JSON.
EMSCRIPTEN_KEEPALIVE const char* porukami_describe() {
    static const std::string text = describe();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const WireUpdate* porukami_restart() { return game().restart(); }
EMSCRIPTEN_KEEPALIVE const WireUpdate* porukami_tick() { return game().tick(); }
EMSCRIPTEN_KEEPALIVE const WireUpdate* porukami_resize(double w, double h) { return game().resize(w, h); }
EMSCRIPTEN_KEEPALIVE const WireUpdate* porukami_pointer(int stage, int index, int kind, int button, int shift,
                                                        double x, double y) {
    return game().pointer(stage != 0, index, kind, button, shift, x, y);
}
EMSCRIPTEN_KEEPALIVE int porukami_menu_focus() { return game().menu_focus(); }
EMSCRIPTEN_KEEPALIVE double porukami_fitted_points(int stage, int index) { return game().fitted(stage != 0, index); }
EMSCRIPTEN_KEEPALIVE const PixelBox* porukami_auto_size_box(int stage, int index, double advance) {
    return game().auto_size(stage != 0, index, advance);
}
EMSCRIPTEN_KEEPALIVE const WireSnapshot* porukami_snapshot() { return game().snapshot(); }

// Room for `size` bytes the page writes before the call that reads them.
EMSCRIPTEN_KEEPALIVE std::uint8_t* porukami_scratch(int size) {
    scratch().resize(static_cast<std::size_t>(std::max(size, 0)));
    return scratch().data();
}

// The font as drawn, for the face named by the scratch's first `family_size` bytes.
EMSCRIPTEN_KEEPALIVE const WireLook* porukami_shown_font(int family_size, double points, int bold) {
    static std::string family;
    static WireLook look;
    const std::size_t size = std::min(scratch().size(), static_cast<std::size_t>(std::max(family_size, 0)));
    const FontSpec shown = shown_font({std::string(reinterpret_cast<const char*>(scratch().data()), size), points, bold != 0});
    family = shown.family;
    look = {text_of(family), shown.points, font_pixels(shown), shown.bold && face_has_bold(shown.family),
            bold_stroke(shown)};
    return &look;
}

// A derived look over the straight RGBA pixels in the scratch, in place. 0 when they are too few.
EMSCRIPTEN_KEEPALIVE int porukami_derive(int derivation, int width, int height) {
    if (width < 0 || height < 0 || scratch().size() < static_cast<std::size_t>(width) * height * 4) return 0;
    derive_look(static_cast<Derivation>(derivation), scratch().data(), width, height, width * 4);
    return 1;
}

EMSCRIPTEN_KEEPALIVE int porukami_large_picture(double width, double height) { return is_large_picture(width, height); }

}  // extern "C"
