// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktop/control_widgets.h"

#include <QFontInfo>
#include <QHash>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

#include "desktop/fonts.h"
#include "desktop/picture_cache.h"
#include "stage/looks.h"

namespace porukami {

// Turns a list of Control models into Qt widgets, keeps those widgets matching their models, and
// reports mouse input as PointerEvents. build_widgets() pairs each control with a widget in a
// Binding; a line has no widget of its own and is painted by its panel. Binding::apply() then
// compares the model with the copy it kept last time and changes what differs. Bold for faces
// without one goes through draw_line(), which looks up or measures the cheapest adequate method in
// a table shared by the whole process, while labels and buttons keep costlier results as pixmaps.
// connect_pointer() runs on finished bindings, because it reports events by their index.
PointerEvent pointer_event(const QMouseEvent* event, Pointer kind) {
    int shift = 0;
    // The modifiers are packed as bits, 1 for Shift, 2 for Control and 4 for Alt, so Shift with
    // Control gives 3.
    if (event->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (event->modifiers() & Qt::ControlModifier) shift |= 2;
    if (event->modifiers() & Qt::AltModifier) shift |= 4;
    int button = 0;
    // button() is the button that caused the event, so a plain move has none and leaves 0 here,
    // even while a button is held down.
    switch (event->button()) {
        case Qt::LeftButton: button = kLeftButton; break;
        case Qt::RightButton: button = kRightButton; break;
        case Qt::MiddleButton: button = kMiddleButton; break;
        default: break;
    }
    return {kind, button, shift, event->position().x(), event->position().y()};
}

// A positive `points` overrides the size from shown_font(); zero or less keeps it. The bold flag
// is set only where the face has a bold of its own; elsewhere the font stays regular and the
// caller's stroke adds the weight, so the outline is not thickened twice.
QFont font_for(const FontSpec& wanted, double points) {
    const FontSpec shown = shown_font(wanted);
    QFont font(installed_family(shown.family));
    font.setPixelSize(font_pixels({shown.family, points > 0 ? points : shown.points, shown.bold}));
    font.setBold(shown.bold && face_has_bold(shown.family));
    font.setKerning(false);
    return font;
}

// Measured with the font that font_for() builds for drawing, kerning off included, so measured and
// drawn widths agree. The result is not rounded.
double line_advance(const FontSpec& wanted, const QString& line, double points) {
    return QFontMetricsF(font_for(wanted, points)).horizontalAdvance(line);
}

namespace {

// Toolkit also serves as the value for text without any stroke in draw_line(), where it simply
// means drawText().
enum class BoldDrawing { Toolkit, Stroke, FineStroke };

// The outline of `path` filled and stroked `stroke` wide, at the painter's device pixels or, `fine`, at twice them
// averaged down: a thin pen's edges then cover what they cover in other renderers, whatever the ratio.
void stroke_outline(QPainter& painter, const QPainterPath& path, const QColor& colour, qreal stroke, bool fine) {
    // The pen is centred on the outline, so half of the stroke falls outside the glyph: a stroke
    // of 1 widens a stem by half a unit on each side.
    const QPen pen(colour, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (!fine) {
        painter.setPen(pen);
        painter.setBrush(colour);
        painter.drawPath(path);
        return;
    }
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // The pen reaches only half a stroke beyond the path; growing the box by a whole one leaves
    // room for its soft edges.
    const QRectF bounds = path.boundingRect().adjusted(-stroke, -stroke, stroke, stroke);
    // The corner is moved out to a whole device pixel so that the finished image is not resampled
    // when drawn. At a ratio of 1.5, a left edge of 10.3 is 15.45 device pixels, floored to 15,
    // which is 10.0 again in logical units.
    const QPointF at(std::floor(bounds.left() * dpr) / dpr, std::floor(bounds.top() * dpr) / dpr);
    const QSize device(static_cast<int>(std::ceil((bounds.right() - at.x()) * dpr)),
                       static_cast<int>(std::ceil((bounds.bottom() - at.y()) * dpr)));
    if (device.isEmpty()) return;
    QImage twice(device * 2, QImage::Format_ARGB32_Premultiplied);
    twice.fill(Qt::transparent);
    {
        QPainter p(&twice);
        p.setRenderHint(QPainter::Antialiasing);
        // Scaling comes before the translation so that `at` can be given in logical units; it then
        // lands on the image's top left corner.
        p.scale(2 * dpr, 2 * dpr);
        p.translate(-at);
        p.setPen(pen);
        p.setBrush(colour);
        p.drawPath(path);
    }
    QImage ink = twice.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Set only after scaling, so that one pixel of the image covers one device pixel at the
    // painter's ratio.
    ink.setDevicePixelRatio(dpr);
    painter.drawImage(at, ink);
}

// How to draw bold in a face without one, cheapest first, as long as it carries the weight of the outline
// stroked at twice the pixels: the toolkit's own emboldening (where it caches glyphs as bitmaps, its outline
// grown by a 24th of the em; larger glyphs it draws in the regular weight, and at some ratios its bold is
// lighter), the outline stroked at the device's pixels (too light where the pen is thin), the fine stroke.
// Measured once per face, size and ratio, on two glyphs.
QHash<QString, BoldDrawing>& known_bold_drawings() {
    // Entries stay until the program ends, and there is no lock, so everything that measures or
    // draws bold has to stay on one thread.
    static QHash<QString, BoldDrawing> known;
    return known;
}

// The family is the one Qt resolved, not the one asked for, so two names that lead to the same
// face share an entry. A 21-pixel IPAGothic with a stroke of 0.875 at ratio 1 gives
// "IPAGothic/21/0.875/1". A change of size, stroke or screen ratio therefore means a new
// measurement.
QString bold_key(const QFont& regular, qreal stroke, qreal device_pixel_ratio) {
    return QFontInfo(regular).family() + '/' + QString::number(regular.pixelSize()) + '/' + QString::number(stroke) +
           '/' + QString::number(device_pixel_ratio);
}

// The first call for a key draws the sample up to three times and adds up its ink; later calls are
// a lookup. `regular` is expected without its bold flag, since the outline is taken from it as it
// stands and the key does not record the weight.
BoldDrawing bold_drawing(const QFont& regular, qreal stroke, qreal device_pixel_ratio) {
    QHash<QString, BoldDrawing>& known = known_bold_drawings();
    const QString key = bold_key(regular, stroke, device_pixel_ratio);
    const auto found = known.constFind(key);
    if (found != known.constEnd()) return *found;
    // One plain upright stem and one dense kanji, so the comparison covers both thin and crowded
    // shapes.
    const QString sample = QStringLiteral("I\u7df4");
    // The 8 extra pixels leave about 4 on each side for the ink that bold adds around the glyphs.
    const QSize box = QFontMetrics(regular).boundingRect(sample).size() + QSize(8, 8);
    const QPointF at(4, 4 + QFontMetricsF(regular).ascent());
    const auto ink = [&](BoldDrawing how) {
        QImage image(box * device_pixel_ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(device_pixel_ratio);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            if (how == BoldDrawing::Toolkit) {
                QFont bold = regular;
                bold.setBold(true);
                painter.setFont(bold);
                painter.setPen(Qt::black);
                painter.drawText(at, sample);
            } else {
                QPainterPath path;
                path.addText(at, regular, sample);
                stroke_outline(painter, path, Qt::black, stroke, how == BoldDrawing::FineStroke);
            }
        }
        // The sum of alpha measures how much ink there is, wherever it lies, so a slight shift
        // between two methods does not count as a difference in weight.
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) sum += qAlpha(line[x]);
        }
        return static_cast<double>(sum);
    };
    const double reference = ink(BoldDrawing::FineStroke);
    BoldDrawing how = BoldDrawing::FineStroke;
    for (BoldDrawing cheaper : {BoldDrawing::Toolkit, BoldDrawing::Stroke}) {
        // The cheaper method may be up to 2 % lighter or heavier. Against a reference of 10000, an
        // ink of 9850 is accepted and one of 9700 is not. The loop tries the cheapest first and
        // stops at the first match; with none, the fine stroke stays.
        if (std::abs(ink(cheaper) - reference) <= 0.02 * reference) {
            how = cheaper;
            break;
        }
    }
    known.insert(key, how);
    return how;
}

}  // namespace

// Looks in the table without measuring, so it costs no drawing. Without a stroke there is nothing
// to measure, which counts as known.
bool bold_is_known(const QFont& font, qreal stroke, qreal device_pixel_ratio) {
    return stroke <= 0 || known_bold_drawings().contains(bold_key(font, stroke, device_pixel_ratio));
}

// Unlike bold_is_known(), this measures when the key is new, so the first call can be slow.
bool bold_is_cheap(const QFont& font, qreal stroke, qreal device_pixel_ratio) {
    return stroke <= 0 || bold_drawing(font, stroke, device_pixel_ratio) == BoldDrawing::Toolkit;
}

// Draws one line without clipping or wrapping. Horizontal placement is left unless centre or right
// is asked for; vertical placement is top unless centred.
void draw_line(QPainter& painter, const QFont& font, const QString& line, QRectF area, Qt::Alignment align,
               const QColor& colour, qreal stroke) {
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(line);
    qreal x = area.left();
    // With an area 100 wide, a line of 60 starts at 20 when centred and at 40 when right-aligned.
    // A centred line of 120 starts at -10 and overhangs both sides equally.
    if (align & Qt::AlignHCenter) x = area.left() + (area.width() - width) / 2;
    if (align & Qt::AlignRight) x = area.left() + area.width() - width;
    // The line is as high as the font's em, its glyphs where a top-aligned label puts them; centred, that line
    // box is centred.
    qreal y = area.top() + metrics.ascent();
    // An area 32 high and a font of 21 pixels move the baseline down by 5.5.
    if (align & Qt::AlignVCenter) y += (area.height() - font.pixelSize()) / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The ratio is that of the device painted on, which may be a pixmap rather than the widget, so
    // the method chosen suits the pixels that receive the ink.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const BoldDrawing how = stroke > 0 ? bold_drawing(font, stroke, dpr) : BoldDrawing::Toolkit;
    if (how == BoldDrawing::Toolkit) {
        QFont face = font;
        face.setBold(stroke > 0);
        painter.setFont(face);
        painter.setPen(colour);
        painter.drawText(QPointF(x, y), line);
    } else {
        QPainterPath path;
        path.addText(x, y, font, line);
        stroke_outline(painter, path, colour, stroke, how == BoldDrawing::FineStroke);
    }
    painter.restore();
}

QColor colour_for(Rgb rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

PanelWidget::PanelWidget(QWidget* parent) : QFrame(parent) {
    // This frame style is 2 pixels thick, which is where the offset of 2 in paintEvent() and in
    // build_widgets() comes from.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setAutoFillBackground(true);
}

void PanelWidget::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // Lines are kept in coordinates that start inside the frame, so a line from x 0 is drawn from
    // x 2. They go over the panel's background and under its child widgets.
    for (const Control* line : lines) {
        painter.setPen(colour_for(line->fore));
        painter.drawLine(QPointF(line->x1 + 2, line->y1 + 2), QPointF(line->x2 + 2, line->y2 + 2));
    }
}

// Presses on a panel belong to the panel, never to the window under it.
void PanelWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
    send(event, Pointer::Press);
}

LabelWidget::LabelWidget(QWidget* parent) : QLabel(parent) {}

// Accepting the press keeps Qt from passing it on to the parent, where a panel would report it a
// second time as its own.
void LabelWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
    send(event, Pointer::Press);
}

// The kept looks need not be dropped, as the stroke is part of their key.
void LabelWidget::set_stroke(qreal stroke) {
    if (stroke == stroke_) return;
    stroke_ = stroke;
    update();
}

// Bold in a face without one: the regular outline filled and stroked, which widens every stem by a 24th of the
// em, as synthetic emboldening does, and keeps the face's own shapes.
void LabelWidget::paintEvent(QPaintEvent* event) {
    if (stroke_ <= 0 || text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // Toolkit bold is quick enough to draw on each paint when the label has no background of its
    // own; a filled label always goes through look().
    if (!autoFillBackground() && bold_is_cheap(font(), stroke_, devicePixelRatioF())) {
        drawFrame(&painter);
        draw_bold(painter, text(), contentsRect());
        return;
    }
    // Stroking the outline of a line takes up to milliseconds: a label keeps its looks as pictures.
    painter.drawPixmap(0, 0, look(text(), size()));
}

void LabelWidget::draw_bold(QPainter& painter, const QString& line, QRectF area) const {
    // The colour is taken from the active or the disabled group, never the inactive one, so the
    // label does not change when its window loses focus.
    const QColor colour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole());
    draw_line(painter, font(), line, area, alignment(), colour, stroke_);
}

// The key must name everything render_look() reads. Anything new that affects the drawing has to
// be added here too, or an outdated picture will be shown.
QString LabelWidget::look_key(const QString& line, QSize box) const {
    const QColor fore = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole());
    const QColor back = palette().brush(backgroundRole()).color();
    return QStringLiteral("%1|%2|%3|%4|%5x%6|%7|%8|%9|%10")
        .arg(line, font().key(), fore.name(QColor::HexArgb),
             autoFillBackground() ? back.name(QColor::HexArgb) : QStringLiteral("none"))
        .arg(box.width())
        .arg(box.height())
        .arg(devicePixelRatioF())
        .arg(frameStyle())
        .arg(static_cast<int>(alignment()))
        .arg(stroke_);
}

// The looks are ordered from most to least recently used, and the one asked for ends up in front.
// The reference is good only until the next call, which may reorder or drop entries.
const QPixmap& LabelWidget::look(const QString& line, QSize box) {
    const QString key = look_key(line, box);
    auto found = std::find_if(looks_.begin(), looks_.end(), [&](const Look& l) { return l.key == key; });
    if (found == looks_.end()) {
        if (looks_.size() == kLooksKept) looks_.pop_back();
        looks_.insert(looks_.begin(), Look{key, render_look(line, box)});
    } else {
        // Moves the hit to the front and keeps the others in order: asking for C in A, B, C leaves
        // C, A, B.
        std::rotate(looks_.begin(), found, found + 1);
    }
    return looks_.front().pixmap;
}

// The look the label has at `box`: its background, frame and line, as paintEvent() draws them.
QPixmap LabelWidget::render_look(const QString& line, QSize box) {
    ++looks_drawn_;
    const qreal dpr = devicePixelRatioF();
    // Rounded to whole device pixels: a width of 101 at ratio 1.5 is 151.5 and becomes 152.
    QPixmap pixmap((QSizeF(box) * dpr).toSize());
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(autoFillBackground() ? palette().brush(backgroundRole()).color() : QColor(Qt::transparent));
    const QRect inner = contentsRect();
    // The space around the contents is taken at the widget's present size and then applied to
    // `box`. The 1 is subtracted because QRect::right() is the last pixel inside: in a width of
    // 100, a right of 98 leaves a margin of 1.
    const QMargins around(inner.left(), inner.top(), width() - inner.right() - 1, height() - inner.bottom() - 1);
    {
        QPainter painter(&pixmap);
        drawFrame(&painter);
        draw_bold(painter, line, QRect(QPoint(0, 0), box).marginsRemoved(around));
    }
    return pixmap;
}

// Draws a look ahead of time, so that a later paintEvent() with this text and size finds it ready.
void LabelWidget::prepare(const QString& line, QSize box) {
    if (!keeps(line, box)) look(line, box);
}

// True means that this call did the measuring; false means the answer was already there and no
// time was spent.
bool LabelWidget::measure_bold() {
    if (bold_is_known(font(), stroke_, devicePixelRatioF())) return false;
    bold_is_cheap(font(), stroke_, devicePixelRatioF());
    return true;
}

// True also means that no picture is needed for this line, as with no stroke, no text or no filled
// background. It leaves the order of the looks alone, unlike look().
bool LabelWidget::keeps(const QString& line, QSize box) const {
    if (stroke_ <= 0 || line.isEmpty() || !autoFillBackground()) return true;
    // A frame is drawn at the widget's present size; only a borderless label can be drawn ahead at another.
    if (frameShape() != QFrame::NoFrame) return true;
    const QString key = look_key(line, box);
    return std::any_of(looks_.begin(), looks_.end(), [&](const Look& l) { return l.key == key; });
}

void ButtonWidget::set_stroke(qreal stroke) {
    if (stroke == stroke_) return;
    stroke_ = stroke;
    update();
}

// The style draws the button; its caption is placed and emboldened as a label's line is.
void ButtonWidget::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The style then draws only the button itself, and the caption is added on top by draw_line().
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QColor colour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    const qreal dpr = devicePixelRatioF();
    if (bold_is_cheap(font(), stroke_, dpr)) {
        draw_line(painter, font(), caption, QRectF(rect()), Qt::AlignCenter, colour, stroke_);
        // The cheap way needs no layer, so one left from an earlier font or ratio is released.
        caption_ = QPixmap();
        caption_key_.clear();
        return;
    }
    // Only one caption layer is kept. The pressed and focused states are not in the key, because
    // the style paints them afresh beneath this transparent layer.
    const QString key = QStringLiteral("%1|%2|%3|%4x%5|%6|%7")
                            .arg(caption, font().key(), colour.name(QColor::HexArgb))
                            .arg(width())
                            .arg(height())
                            .arg(dpr)
                            .arg(stroke_);
    if (key != caption_key_) {
        QPixmap layer((QSizeF(size()) * dpr).toSize());
        layer.setDevicePixelRatio(dpr);
        layer.fill(Qt::transparent);
        QPainter p(&layer);
        draw_line(p, font(), caption, QRectF(rect()), Qt::AlignCenter, colour, stroke_);
        caption_ = layer;
        caption_key_ = key;
    }
    painter.drawPixmap(0, 0, caption_);
}

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {}

void PictureWidget::set_picture(Picture picture) {
    if (picture == picture_) return;
    picture_ = picture;
    update();
}

void PictureWidget::paintEvent(QPaintEvent* event) {
    if (picture_ == Picture::None || size().isEmpty()) return;
    const QPixmap pm = PictureCache::instance().pixmap(picture_, size(), devicePixelRatioF());
    QPainter painter(this);
    const qreal dpr = pm.devicePixelRatio();
    // A band of a picture at a fractional ratio would begin inside a pixel.
    if (dpr != std::floor(dpr)) {
        painter.drawPixmap(0, 0, pm);
        return;
    }
    // Only the bands that need repainting are copied. The source is in the pixmap's own pixels: at
    // ratio 2, a band at 10, 20 of 50 × 5 reads from 20, 40 a piece of 100 × 10.
    for_each_band(event->region(), dpr, [&](const QRect& band) {
        painter.drawPixmap(QRectF(band), pm, QRectF(QPointF(band.topLeft()) * dpr, QSizeF(band.size()) * dpr));
    });
}

void PictureWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) left_pressed_ = true;
    send(event, Pointer::Press);
}

void PictureWidget::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    send(event, Pointer::Move);
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // A click needs both the left press and the left release on this widget; dragging off before
    // letting go gives only a Release. It is worked out before the flag is cleared on the next
    // line.
    const bool click = event->button() == Qt::LeftButton && left_pressed_ && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) left_pressed_ = false;
    // Release goes out before Click, and the widget is used again in between, so the receiver must
    // not delete it while handling Release.
    send(event, Pointer::Release);
    if (click) send(event, Pointer::Click);
}

// The second press of a double click: a press like any other, then the double click itself.
void PictureWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // Over a whole double click the receiver gets Press, Release, Click, Press, DoubleClick,
    // Release, Click.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton) send(event, Pointer::DoubleClick);
}

QRect Binding::pixel_rect(const Control& c, QPoint origin) {
    const PixelBox b = pixel_box(c);
    return QRect(origin.x() + b.left, origin.y() + b.top, b.width, b.height);
}

// The font a fixed-size line is drawn in: its own size, or the smaller one the core fits it to.
static double fitted_size(const Control& c, const QString& text) {
    // No character of the face is wider than its widest: a line that fits even so is not measured, since
    // measuring loads the metrics of every glyph once more before they are drawn.
    const QFontMetricsF metrics(font_for(c.font));
    // A border takes one pixel on each side, so a box 100 wide leaves 98 for the text.
    const int room = pixel_box(c).width - (c.border ? 2 : 0);
    // Four characters of a face whose widest is 21 need at most 84, which fits in 98 without
    // measuring. The font must hold each character, since a substitute from another face could be
    // wider than maxWidth().
    if (std::ceil(metrics.maxWidth()) * static_cast<qreal>(text.size()) <= room &&
        std::all_of(text.begin(), text.end(), [&](QChar ch) { return metrics.inFont(ch); })) {
        return shown_font(c.font).points;
    }
    return fitted_points(c, [&](double points) { return line_advance(c.font, text, points); });
}

void Binding::apply_label(QLabel& label, bool first) {
    const Control& c = *model_;
    // On the first call last_ holds nothing usable, so `first` forces each property to be set
    // once.
    if (first || c.fore != last_.fore || c.back != last_.back || c.opaque != last_.opaque) {
        QPalette pal = label.palette();
        pal.setColor(QPalette::WindowText, colour_for(c.fore));
        pal.setColor(QPalette::Window, colour_for(c.back));
        label.setPalette(pal);
        label.setAutoFillBackground(c.opaque);
    }
    if (first || c.align != last_.align) {
        const Qt::Alignment h = c.align == Align::Left ? Qt::AlignLeft : c.align == Align::Right ? Qt::AlignRight : Qt::AlignHCenter;
        label.setAlignment(h | Qt::AlignTop);
    }
    if (first) {
        // QLabel's default indent insets the text of a framed label, which would shift it from
        // where the model's box puts it.
        label.setIndent(0);
        label.setMargin(0);
    }
    if (first || c.border != last_.border) label.setFrameStyle(c.border ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    // For a label of fixed size the font depends on the text and the width as well, so a change in
    // one of them means fitting again.
    if (first || c.text != last_.text || c.font != last_.font || c.width != last_.width) {
        const QString text = QString::fromStdString(c.text);
        FontSpec shown = shown_font(c.font);
        if (!c.auto_size) shown.points = fitted_size(c, text);
        const QFont font = font_for(shown);
        if (font != label.font()) label.setFont(font);
        label.setText(text);
        // The stroke comes from the fitted size, not the requested one, so a line that was shrunk
        // gets a thinner pen.
        if (auto* widget = qobject_cast<LabelWidget*>(&label)) widget->set_stroke(bold_stroke(shown));
    }
}

// Brings the widget up to date with its model. last_ is overwritten only at the end, because the
// steps before it compare against the old state.
void Binding::apply() {
    const Control& c = *model_;
    if (applied_ && c == last_) return;  // the common case: nothing changed since the last event
    const bool first = !applied_;
    switch (c.kind) {
        case ControlKind::Button: {
            // The cast is unchecked, so the widget must be of the class build_widgets() makes for
            // this kind.
            auto& button = static_cast<ButtonWidget&>(*widget_);
            if (first || c.text != last_.text) button.setText(QString::fromStdString(c.text));
            if (first || c.font != last_.font) {
                button.setFont(font_for(c.font));
                button.set_stroke(bold_stroke(c.font));
            }
            break;
        }
        case ControlKind::Label:
            apply_label(static_cast<QLabel&>(*widget_), first);
            break;
        case ControlKind::Picture:
            static_cast<PictureWidget&>(*widget_).set_picture(c.picture);
            break;
        case ControlKind::Panel:
            if (first || c.back != last_.back) {
                QPalette pal = widget_->palette();
                pal.setColor(QPalette::Window, colour_for(c.back));
                widget_->setPalette(pal);
            }
            break;
        case ControlKind::Line:
            // widget_ is the panel here, so a moved line repaints it. Going on to the geometry
            // code below would resize the panel to the line's box.
            if (!first && (c.x1 != last_.x1 || c.x2 != last_.x2 || c.y1 != last_.y1 || c.y2 != last_.y2)) {
                widget_->update();
            }
            last_ = c;
            applied_ = true;
            return;  // drawn by its panel
    }

    QRect box = pixel_rect(c, origin_);
    // Here the box follows the text, the reverse of fitted_size(), where the text follows the box.
    if (c.auto_size) {
        const double advance = c.text.empty() ? 0 : line_advance(c.font, QString::fromStdString(c.text));
        const PixelBox b = auto_size_box(c, advance);
        box = QRect(origin_.x() + b.left, origin_.y() + b.top, b.width, b.height);
    }
    if (widget_->geometry() != box) widget_->setGeometry(box);
    if (first || c.enabled != last_.enabled) widget_->setEnabled(c.enabled);
    // isVisibleTo() ignores whether the window itself is shown; isVisible() would be false for the
    // children of a hidden window and cause needless calls.
    if (widget_->isVisibleTo(widget_->parentWidget()) != c.visible) widget_->setVisible(c.visible);
    last_ = c;
    applied_ = true;
}

// Returns one binding per control in the same order. A parent must come before its children in the
// list, since one not yet met is replaced by root. Qt's parents own the widgets, while the
// bindings and panels refer to the controls, which must outlive them.
std::vector<Binding> build_widgets(const std::vector<Control*>& controls, QWidget* root) {
    std::vector<Binding> bindings;
    bindings.reserve(controls.size());
    QHash<const Control*, QWidget*> widgets;
    for (const Control* c : controls) {
        QWidget* parent = c->parent ? widgets.value(c->parent, root) : root;
        const QPoint origin = c->parent ? QPoint(2, 2) : QPoint(0, 0);
        QWidget* widget = nullptr;
        switch (c->kind) {
            case ControlKind::Button: {
                auto* button = new ButtonWidget(parent);
                button->setFocusPolicy(Qt::StrongFocus);
                widget = button;
                break;
            }
            case ControlKind::Label:
                widget = new LabelWidget(parent);
                break;
            case ControlKind::Picture:
                widget = new PictureWidget(parent);
                break;
            case ControlKind::Panel:
                widget = new PanelWidget(parent);
                break;
            case ControlKind::Line: {
                // The line is handed to its panel, and its binding points to that same panel so
                // the indices still match the controls.
                auto* panel = qobject_cast<PanelWidget*>(parent);
                if (panel) panel->lines.push_back(c);
                widget = parent;
                break;
            }
        }
        if (c->kind != ControlKind::Line) {
            widget->setObjectName(QString::fromStdString(c->name));
            // Siblings stack in list order, with later controls above earlier ones.
            widget->raise();
            widgets.insert(c, widget);
        }
        bindings.emplace_back(*c, widget, origin);
    }
    return bindings;
}

// Points existing widgets at another set of controls, which must have the same kinds in the same
// order as the list they were built from. Extra entries on either side are left out.
void rebind_widgets(std::vector<Binding>& bindings, const std::vector<Control*>& controls) {
    // All panels are emptied before any line is added, since several line bindings share one panel
    // and clearing it along the way would lose lines already added.
    for (Binding& b : bindings) {
        if (auto* panel = qobject_cast<PanelWidget*>(b.widget())) panel->lines.clear();
    }
    for (std::size_t i = 0; i < bindings.size() && i < controls.size(); ++i) {
        const Control* c = controls[i];
        if (c->kind == ControlKind::Line) {
            if (auto* panel = qobject_cast<PanelWidget*>(bindings[i].widget())) panel->lines.push_back(c);
        }
        // The new binding takes over only the widget and origin, not the state remembered from the
        // old model.
        bindings[i] = Binding(*c, bindings[i].widget(), bindings[i].origin());
    }
}

void connect_pointer(const std::vector<Binding>& bindings, const std::function<void(std::size_t, const PointerEvent&)>& forward) {
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        QWidget* w = bindings[i].widget();
        // The sink holds its own copy of `forward` and the index, so it does not depend on the
        // vector staying in place, only on the order of the controls staying the same.
        const auto sink = [forward, i](const PointerEvent& e) { forward(i, e); };
        // Its panel would otherwise end up reporting under the line's index instead of its own.
        if (bindings[i].model().kind == ControlKind::Line) continue;  // drawn by its panel, which has a binding
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            // Buttons report finished clicks only, which can come from the keyboard too, so the
            // position is always 0, 0. A second call would add a second connection here, whereas
            // on_pointer below is simply replaced.
            QObject::connect(button, &QPushButton::clicked, button, [sink] { sink({Pointer::Click, kLeftButton, 0, 0, 0}); });
        } else if (auto* source = dynamic_cast<PointerSource*>(w)) {
            source->on_pointer = sink;
        }
    }
}

}  // namespace porukami
