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
#include <algorithm>
#include <cmath>

#include "desktop/fonts.h"
#include "desktop/picture_cache.h"

namespace porukami {

PointerEvent pointer_event(const QMouseEvent* event, Pointer kind) {
    int shift = 0;
    if (event->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (event->modifiers() & Qt::ControlModifier) shift |= 2;
    if (event->modifiers() & Qt::AltModifier) shift |= 4;
    int button = 0;
    switch (event->button()) {
        case Qt::LeftButton: button = kLeftButton; break;
        case Qt::RightButton: button = kRightButton; break;
        case Qt::MiddleButton: button = kMiddleButton; break;
        default: break;
    }
    return {kind, button, shift, event->position().x(), event->position().y()};
}

QFont font_for(const FontSpec& wanted) {
    if (wanted.family.empty()) return QFont();
    QFont font(installed_family(wanted.family));
    font.setPointSizeF(wanted.points);
    font.setBold(wanted.bold);
    return font;
}

QColor colour_for(Rgb rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

PanelWidget::PanelWidget(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setAutoFillBackground(true);
}

void PanelWidget::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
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

void LabelWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
    send(event, Pointer::Press);
}

// A face without a bold style is emboldened by the toolkit only where it caches glyphs as bitmaps; larger glyphs
// it draws as outlines in the regular weight. Which case holds is measured once per face and size, on one glyph.
bool toolkit_draws_bold(const QFont& font, qreal device_pixel_ratio) {
    static QHash<QString, bool> known;
    const QString key = QFontInfo(font).family() + '/' + QString::number(font.pointSizeF()) + '/' +
                        QString::number(font.pixelSize()) + '/' + QString::number(device_pixel_ratio);
    const auto found = known.constFind(key);
    if (found != known.constEnd()) return *found;
    const auto ink = [&](const QFont& f) {
        const QSize box = QFontMetrics(f).boundingRect(QStringLiteral("I")).size() * 2 + QSize(4, 4);
        QImage image(box * device_pixel_ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(device_pixel_ratio);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setFont(f);
            painter.setPen(Qt::black);
            painter.drawText(QRect(QPoint(0, 0), box), Qt::AlignCenter, QStringLiteral("I"));
        }
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) sum += qAlpha(line[x]);
        }
        return sum;
    };
    QFont regular = font;
    regular.setBold(false);
    const bool bolder = ink(font) * 20 > ink(regular) * 21;
    known.insert(key, bolder);
    return bolder;
}

// Bold where the toolkit would not draw it so: the regular outline filled and stroked, which widens every stem
// by a 24th of the em, as synthetic emboldening does, and keeps the face's own shapes.
void LabelWidget::paintEvent(QPaintEvent* event) {
    if (!font().bold() || text().isEmpty() || toolkit_draws_bold(font(), devicePixelRatioF())) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    if (!autoFillBackground()) {
        drawFrame(&painter);
        draw_bold(painter, text(), contentsRect());
        return;
    }
    // Stroking the outline of a large line takes milliseconds; an opaque label keeps its look as a picture.
    if (drawn_key_ != look_key(text(), size())) render_look(text(), size());
    painter.drawPixmap(0, 0, drawn_);
}

void LabelWidget::draw_bold(QPainter& painter, const QString& line, QRectF area) const {
    QFont regular = font();
    regular.setBold(false);
    const QFontMetricsF metrics(regular);
    const qreal width = metrics.horizontalAdvance(line);
    qreal x = area.left();
    if (alignment() & Qt::AlignHCenter) x = area.center().x() - width / 2;
    if (alignment() & Qt::AlignRight) x = area.right() - width;
    QPainterPath path;
    path.addText(x, area.top() + metrics.ascent(), regular, line);
    const QColor colour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole());
    const qreal strength = QFontInfo(regular).pixelSize() / 24.0;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, strength, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(colour);
    painter.drawPath(path);
}

QString LabelWidget::look_key(const QString& line, QSize box) const {
    const QColor fore = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole());
    const QColor back = palette().brush(backgroundRole()).color();
    return QStringLiteral("%1|%2|%3|%4|%5x%6|%7|%8|%9")
        .arg(line, font().key(), fore.name(QColor::HexArgb), back.name(QColor::HexArgb))
        .arg(box.width())
        .arg(box.height())
        .arg(devicePixelRatioF())
        .arg(frameStyle())
        .arg(static_cast<int>(alignment()));
}

// The look the label has at `box`: its background, frame and line, as paintEvent() draws them.
void LabelWidget::render_look(const QString& line, QSize box) {
    const qreal dpr = devicePixelRatioF();
    QPixmap pixmap((QSizeF(box) * dpr).toSize());
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(palette().brush(backgroundRole()).color());
    const QRect inner = contentsRect();
    const QMargins around(inner.left(), inner.top(), width() - inner.right() - 1, height() - inner.bottom() - 1);
    {
        QPainter painter(&pixmap);
        drawFrame(&painter);
        draw_bold(painter, line, QRect(QPoint(0, 0), box).marginsRemoved(around));
    }
    drawn_ = pixmap;
    drawn_key_ = look_key(line, box);
}

void LabelWidget::prepare(const QString& line) {
    if (!font().bold() || line.isEmpty() || !autoFillBackground()) return;
    // A frame is drawn at the widget's present size; only a borderless label can be drawn ahead at another.
    if (frameShape() != QFrame::NoFrame) return;
    if (toolkit_draws_bold(font(), devicePixelRatioF())) {
        // The toolkit's glyph cache: the first drawing of a glyph at a size rasterises it.
        QImage scratch(QSize(8, 8), QImage::Format_RGB32);
        QPainter painter(&scratch);
        painter.setFont(font());
        painter.drawText(QPointF(0, 0), line);
        return;
    }
    // The size an automatic-size label takes for the line.
    QLabel probe;
    probe.setFont(font());
    probe.setFrameStyle(frameStyle());
    probe.setAlignment(alignment());
    probe.setMargin(margin());
    probe.setIndent(indent());
    probe.setText(line);
    const QSize box = probe.sizeHint();
    if (drawn_key_ != look_key(line, box)) render_look(line, box);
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
    const bool click = event->button() == Qt::LeftButton && left_pressed_ && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) left_pressed_ = false;
    send(event, Pointer::Release);
    if (click) send(event, Pointer::Click);
}

// The second press of a double click: a press like any other, then the double click itself.
void PictureWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton) send(event, Pointer::DoubleClick);
}

QRect Binding::pixel_rect(const Control& c, QPoint origin) {
    const PixelBox b = pixel_box(c);
    return QRect(origin.x() + b.left, origin.y() + b.top, b.width, b.height);
}

// A fixed-size line that is too long for its box takes a smaller size of its font, so that none is cut off.
static void fit_text(QLabel& label, int width) {
    QFont font = label.font();
    // No character of the face is wider than its widest: a line that fits even so is not measured, since
    // measuring loads the metrics of every glyph once more before they are drawn.
    const QFontMetricsF metrics(font);
    const QString text = label.text();
    if (std::ceil(metrics.maxWidth()) * static_cast<qreal>(text.size()) <= width &&
        std::all_of(text.begin(), text.end(), [&](QChar c) { return metrics.inFont(c); })) {
        return;
    }
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(label.text()) > width) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    if (font != label.font()) label.setFont(font);
}

void Binding::apply_label(QLabel& label, bool first) {
    const Control& c = *model_;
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
    if (first || c.border != last_.border) label.setFrameStyle(c.border ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    if (first || c.text != last_.text || c.font != last_.font || c.width != last_.width) {
        label.setFont(font_for(c.font));
        label.setText(QString::fromStdString(c.text));
        if (!c.auto_size) fit_text(label, pixel_rect(c, origin_).width());
    }
}

void Binding::apply() {
    const Control& c = *model_;
    if (applied_ && c == last_) return;  // the common case: nothing changed since the last event
    const bool first = !applied_;
    switch (c.kind) {
        case ControlKind::Button: {
            auto& button = static_cast<QPushButton&>(*widget_);
            if (first || c.text != last_.text) button.setText(QString::fromStdString(c.text));
            if (first || c.font != last_.font) button.setFont(font_for(c.font));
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
            if (!first && (c.x1 != last_.x1 || c.x2 != last_.x2 || c.y1 != last_.y1 || c.y2 != last_.y2)) {
                widget_->update();
            }
            last_ = c;
            applied_ = true;
            return;  // drawn by its panel
    }

    QRect box = pixel_rect(c, origin_);
    if (c.auto_size) {
        // One line of text: keeps its top edge and its horizontal centre.
        const QSize text = c.text.empty() ? QSize(0, 0) : widget_->sizeHint();
        box = QRect(origin_.x() + auto_size_left(c, text.width()), box.top(), text.width(), text.height());
    }
    if (widget_->geometry() != box) widget_->setGeometry(box);
    if (first || c.enabled != last_.enabled) widget_->setEnabled(c.enabled);
    if (widget_->isVisibleTo(widget_->parentWidget()) != c.visible) widget_->setVisible(c.visible);
    last_ = c;
    applied_ = true;
}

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
                auto* button = new QPushButton(parent);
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
                auto* panel = qobject_cast<PanelWidget*>(parent);
                if (panel) panel->lines.push_back(c);
                widget = parent;
                break;
            }
        }
        if (c->kind != ControlKind::Line) {
            widget->setObjectName(QString::fromStdString(c->name));
            widget->raise();
            widgets.insert(c, widget);
        }
        bindings.emplace_back(*c, widget, origin);
    }
    return bindings;
}

void rebind_widgets(std::vector<Binding>& bindings, const std::vector<Control*>& controls) {
    for (Binding& b : bindings) {
        if (auto* panel = qobject_cast<PanelWidget*>(b.widget())) panel->lines.clear();
    }
    for (std::size_t i = 0; i < bindings.size() && i < controls.size(); ++i) {
        const Control* c = controls[i];
        if (c->kind == ControlKind::Line) {
            if (auto* panel = qobject_cast<PanelWidget*>(bindings[i].widget())) panel->lines.push_back(c);
        }
        bindings[i] = Binding(*c, bindings[i].widget(), bindings[i].origin());
    }
}

void connect_pointer(const std::vector<Binding>& bindings, const std::function<void(std::size_t, const PointerEvent&)>& forward) {
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        QWidget* w = bindings[i].widget();
        const auto sink = [forward, i](const PointerEvent& e) { forward(i, e); };
        if (bindings[i].model().kind == ControlKind::Line) continue;  // drawn by its panel, which has a binding
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            QObject::connect(button, &QPushButton::clicked, button, [sink] { sink({Pointer::Click, kLeftButton, 0, 0, 0}); });
        } else if (auto* source = dynamic_cast<PointerSource*>(w)) {
            source->on_pointer = sink;
        }
    }
}

}  // namespace porukami
