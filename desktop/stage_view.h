// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The practice window on screen: one widget per control, events forwarded to the core.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "desktop/control_widgets.h"
#include "stage/stage.h"

namespace porukami {

class StageView : public QWidget {
    Q_OBJECT
public:
    // `stage` returns the loaded practice window, or nullptr once it has gone. `pointer` takes every pointer
    // event on the window, with the control it happened on (nullptr: the window's own surface).
    using PointerForward = std::function<void(const Control*, const PointerEvent&)>;
    StageView(Stage& model, std::function<Stage*()> stage, PointerForward pointer, std::function<void()> after_event,
              std::function<void()> close_request);

    // Draws the window of `model` once off screen as a window of its own, made as every practice window is,
    // each shown child into an image of its own size: a first opening then finds its fonts, pictures and
    // styles drawn. No native window is made.
    static void draw_ahead(Stage& model, qreal device_pixel_ratio);

    // Shows the window maximised; where no window manager maximises it, it takes the screen's free area itself.
    void open();
    void mirror();
    // Forget the model: it is about to be unloaded.
    void detach();
    // Show a freshly loaded model in this window again.
    void attach(Stage& model);
    bool attached() const { return attached_; }
    // Pictures of the practice or looks of its captions are still being drawn ahead (see warm_step).
    bool warming() const { return warm_next_ < warm_queue_.size() || !warm_captions_.empty(); }
    // Draws ahead how the auto-sized `label` looks showing `text`, so that showing it costs a copy.
    void prepare_caption(const Control& label, const char* text);

    QWidget* widget(const Control& c) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void pointer(const Control* control, const PointerEvent& e);
    void fix_border();
    void keep_restored_size();
    void place_restored();
    template <typename F>
    void forward(F&& handler);
    void warm_step();

    std::vector<Binding> bindings_;
    std::function<Stage*()> stage_;
    PointerForward pointer_;
    std::function<void()> after_event_;
    std::function<void()> close_request_;
    bool attached_ = true;
    Rgb back_{};
    bool back_applied_ = false;
    class FrameCentring* centring_ = nullptr;
    std::vector<Shown_Picture> warm_queue_;
    std::size_t warm_next_ = 0;
    std::vector<const char*> warm_captions_;  // Label_Stage's captions whose looks are not kept yet
    bool warm_after_paint_ = false;
    std::array<bool, kPracticeCount> warmed_{};
};

}  // namespace porukami
