// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The widgets that show the model's controls, and the one place that turns a model control into widget state.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <vector>

#include "stage/control.h"
#include "stage/pointer.h"

namespace porukami {

// A mouse event as the core takes it, with Qt's button turned into the core's code; position in the widget.
PointerEvent pointer_event(const class QMouseEvent* event, Pointer kind);
// A widget that hands every pointer event it receives to `on_pointer`.
struct PointerSource {
    std::function<void(const PointerEvent&)> on_pointer;
    void send(const QMouseEvent* event, Pointer kind) const {
        if (on_pointer) on_pointer(pointer_event(event, kind));
    }
};

// The face a control's text is drawn in: pair kerning off, and bold only where the face has a bold of its own
// (elsewhere the caller strokes the outline, bold_stroke()). `points` other than 0 replaces the size.
QFont font_for(const FontSpec& wanted, double points = 0);
// The advance of `line` in that font, as the core's text rules take it.
double line_advance(const FontSpec& wanted, const QString& line, double points = 0);
QColor colour_for(Rgb rgb);

// A sunken panel that also draws the lines lying on it.
class PanelWidget : public QFrame, public PointerSource {
    Q_OBJECT
public:
    explicit PanelWidget(QWidget* parent);
    std::vector<const Control*> lines;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// Draws one line of a control's text in `area`: its em-high line box at the top or centred, as the page places
// it. A `stroke` above 0 makes it bold in a face without a bold, the weight of its outline stroked that many
// logical pixels wide, so that it scales with the device-pixel ratio.
void draw_line(QPainter& painter, const QFont& font, const QString& line, QRectF area, Qt::Alignment align,
               const QColor& colour, qreal stroke);

// Whether that bold is drawn as cheaply as regular text (the toolkit's own), so that nothing need keep it.
bool bold_is_cheap(const QFont& font, qreal stroke, qreal device_pixel_ratio);
// Whether how to draw that bold is measured already (bold_is_cheap() measures it once, on two glyphs).
bool bold_is_known(const QFont& font, qreal stroke, qreal device_pixel_ratio);

class LabelWidget : public QLabel, public PointerSource {
    Q_OBJECT
public:
    explicit LabelWidget(QWidget* parent);
    // Draws ahead what showing `line` in a box of `box` will need, so that showing it costs a copy.
    void prepare(const QString& line, QSize box);
    // Whether showing `line` in a box of `box` would draw nothing new.
    bool keeps(const QString& line, QSize box) const;
    // How many looks it has drawn so far.
    int looks_drawn() const { return looks_drawn_; }
    // Measures how its bold is drawn, if that is not known yet; true if it did.
    bool measure_bold();
    void set_stroke(qreal stroke);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void draw_bold(QPainter& painter, const QString& line, QRectF area) const;
    QString look_key(const QString& line, QSize box) const;
    // The look for `line` at `box`, drawn now unless it is kept.
    const QPixmap& look(const QString& line, QSize box);
    QPixmap render_look(const QString& line, QSize box);
    struct Look {
        QString key;
        QPixmap pixmap;
    };
    // The last few looks, latest first: a caption comes back game after game ("Ready...", "Go!!", the ending's).
    static constexpr std::size_t kLooksKept = 4;
    std::vector<Look> looks_;
    int looks_drawn_ = 0;
    qreal stroke_ = 0;
};

// A push button whose caption is drawn as the labels' are: the same place, the same bold.
class ButtonWidget : public QPushButton {
    Q_OBJECT
public:
    explicit ButtonWidget(QWidget* parent) : QPushButton(parent) {}
    void set_stroke(qreal stroke);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal stroke_ = 0;
    QString caption_key_;
    QPixmap caption_;  // a bold caption as drawn last
};

// Qt's raster engine hands a clipped fill or blend of more than about 96 rows to its thread pool. Waking those
// threads, or starting them again after they expired, costs more than the work, and on a busy machine far more,
// just when a result is due. Large areas are painted rectangle by rectangle of the region, in bands of rows few
// enough to stay on this thread.
template <typename Paint>
void for_each_band(const QRegion& region, qreal device_pixel_ratio, Paint paint) {
    const int band = std::max(1, static_cast<int>(64 / std::max<qreal>(1, device_pixel_ratio)));
    for (const QRect& r : region) {
        for (int y = r.top(); y <= r.bottom(); y += band) {
            paint(QRect(r.left(), y, r.width(), std::min(band, r.bottom() + 1 - y)));
        }
    }
}

class PictureWidget : public QWidget, public PointerSource {
    Q_OBJECT
public:
    explicit PictureWidget(QWidget* parent);
    void set_picture(Picture picture);
    Picture picture() const { return picture_; }
    void forget_press() { left_pressed_ = false; }

    // Sends press, move and release as they come; a click when a left press is released inside the picture;
    // the double click after the second press of one.

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Picture picture_ = Picture::None;
    bool left_pressed_ = false;
};

// One control and its widget; apply() copies whatever changed in the model onto the widget.
class Binding {
public:
    Binding(const Control& model, QWidget* widget, QPoint origin) : model_(&model), widget_(widget), origin_(origin) {}
    void apply();
    QWidget* widget() const { return widget_; }
    const Control& model() const { return *model_; }
    QPoint origin() const { return origin_; }

    // Whole-pixel box of a control: half pixels go up and left, sizes never below zero.
    static QRect pixel_rect(const Control& c, QPoint origin);

private:
    void apply_label(QLabel& label, bool first);
    const Control* model_;
    QWidget* widget_;
    QPoint origin_;  // where the parent's inner area begins in the parent widget
    Control last_;
    bool applied_ = false;
};

// Builds one widget per control under `root`, children inside their panels.
std::vector<Binding> build_widgets(const std::vector<Control*>& controls, QWidget* root);
// Points the widgets built for one model at another of the same layout; the next apply() sets everything.
void rebind_widgets(std::vector<Binding>& bindings, const std::vector<Control*>& controls);
// Hands every pointer event of every bound widget to `forward` with the binding's index: a button's click, a
// label's or a panel's press, a picture's presses, moves, releases, clicks and double clicks.
void connect_pointer(const std::vector<Binding>& bindings, const std::function<void(std::size_t, const PointerEvent&)>& forward);

}  // namespace porukami
