// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The two windows on real widgets: opening, laying out, starting and leaving a practice.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include "gui_rig.h"

namespace porukami {
namespace {

using testing::GuiRig;

TEST(Windows, MenuButtonOpensThatPracticeMaximisedAndHidesTheMenu) {
    GuiRig rig;
    EXPECT_TRUE(rig.shell.menu_view().isVisible());
    EXPECT_EQ(rig.shell.menu_view().size(), QSize(360, 288));
    rig.open(1);
    ASSERT_NE(rig.shell.stage_view(), nullptr);
    EXPECT_TRUE(rig.view().isVisible());
    EXPECT_FALSE(rig.shell.menu_view().isVisible());
    EXPECT_EQ(rig.view().windowTitle(), QString("ポルカミ"));
    EXPECT_TRUE(rig.view().windowState() & Qt::WindowMaximized);
    auto* title = qobject_cast<QLabel*>(rig.widget(rig.stage().Label_Title1));
    EXPECT_EQ(title->text(), QString("ダブルクリック　～魚つり～"));
    EXPECT_EQ(rig.view().palette().color(QPalette::Window), QColor(238, 255, 255));
    // The layout ran for the window's real size.
    EXPECT_EQ(rig.rec().Area_Width, rig.view().width() - 5);
    EXPECT_EQ(rig.rec().Area_Height, rig.view().height() - 93);
}

TEST(Windows, WidgetsSitWhereTheModelPlacesThem) {
    GuiRig rig;
    rig.open(0);
    // Restored: the only size other than the screen's that the window can have.
    rig.view().showNormal();
    QApplication::processEvents();
    ASSERT_EQ(rig.view().size(), QSize(640, 456));
    Stage& s = rig.stage();
    // Inside the toolbar panel: 2 pixels in from its sunken border.
    EXPECT_EQ(rig.widget(s.Command_Level[0])->geometry(), QRect(431, 30, 64, 24));
    EXPECT_EQ(rig.widget(s.Command_End[1])->geometry(), QRect(559, 6, 64, 24));
    EXPECT_EQ(rig.widget(s.Base_Status)->geometry(), QRect(0, 424, 640, 32));
    EXPECT_EQ(rig.widget(s.Base_Command)->geometry(), QRect(0, 0, 640, 61));
    // Half pixels go up and left: the title block starts at 25.5 in the panel's inner area.
    EXPECT_EQ(rig.widget(s.Image_Title[0])->geometry(), QRect(27, 2, 32, 32));
}

TEST(Windows, HalfPixelPlacesGoUpAndLeft) {
    Control c;
    c.move(25.5, 194.5, 27, 24);
    EXPECT_EQ(Binding::pixel_rect(c, QPoint(0, 0)), QRect(25, 194, 27, 24));
    c.move(-0.5, 2, -3, 24);
    EXPECT_EQ(Binding::pixel_rect(c, QPoint(2, 2)), QRect(1, 4, 0, 24));
}

TEST(Windows, LevelButtonShowsReadyAndTheScoreBox) {
    GuiRig rig;
    rig.open(0);
    rig.click(rig.stage().Command_Level[1]);
    auto* caption = qobject_cast<QLabel*>(rig.widget(rig.stage().Label_Stage));
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->text(), QString("Ready..."));
    auto* score = qobject_cast<QLabel*>(rig.widget(rig.stage().Label_Score));
    EXPECT_EQ(score->text(), QString("00/00/15"));
    EXPECT_TRUE(rig.widget(rig.stage().Base_Label)->isVisible());
    EXPECT_FALSE(rig.widget(rig.stage().Command_End[1])->isEnabled());
    rig.timer->step();
    EXPECT_EQ(caption->text(), QString("Go!!"));
    // The caption is centred on the play field's middle line.
    const QRect box = caption->geometry();
    EXPECT_NEAR(box.x() + box.width() / 2.0, rig.rec().Area_Width / 2.0 + 2, 1.0);
}

TEST(Windows, EndButtonReturnsToTheMenu) {
    GuiRig rig;
    rig.open(2);
    rig.click(rig.stage().Command_End[1]);
    QApplication::processEvents();
    EXPECT_FALSE(rig.program().stage.has_value());
    EXPECT_TRUE(rig.shell.menu_view().isVisible());
    rig.open(3);
    EXPECT_TRUE(rig.view().isVisible());
    EXPECT_EQ(rig.program().module1.Practice_No, 3);
}

TEST(Windows, CloseBoxMidGameReturnsToTheMenu) {
    GuiRig rig;
    rig.open(0);
    rig.click(rig.stage().Command_Level[0]);
    rig.view().close();
    QApplication::processEvents();
    EXPECT_FALSE(rig.program().stage.has_value());
    EXPECT_TRUE(rig.shell.menu_view().isVisible());
    EXPECT_FALSE(rig.timer->enabled());
}

// The two ways out of a practice window, by the 終了 button or by the close box.
class Leaving : public ::testing::TestWithParam<bool> {
protected:
    static void leave(GuiRig& rig) {
        if (GetParam()) {
            rig.click(rig.stage().Command_End[1]);
        } else {
            rig.view().close();
            QApplication::processEvents();
        }
    }
};

// The window is hidden, not destroyed: a new native window for each opening costs time, and Qt leaves
// the destroyed one's focus connection behind.
TEST_P(Leaving, KeepsTheNativeWindow) {
    GuiRig rig;
    rig.open(1);
    const WId first = rig.view().winId();
    for (int i = 0; i < 3; ++i) {
        leave(rig);
        ASSERT_FALSE(rig.program().stage.has_value());
        EXPECT_TRUE(rig.shell.menu_view().isVisible());
        rig.open(i % 4);
        ASSERT_NE(rig.shell.stage_view(), nullptr);
        EXPECT_EQ(rig.view().winId(), first);
    }
}

// Each opening left one more connection from the window to the application: a focus change in the window
// then reached the application once per opening so far.
TEST_P(Leaving, FocusChangeReachesTheApplicationOnce) {
    GuiRig rig;
    for (int i = 0; i < 3; ++i) {
        rig.open(i);
        leave(rig);
    }
    rig.open(3);
    ASSERT_EQ(QGuiApplication::focusWindow(), rig.view().windowHandle());
    int changes = 0;
    const auto counting = QObject::connect(qApp, &QGuiApplication::focusObjectChanged, [&] { ++changes; });
    rig.widget(rig.stage().Command_End[1])->setFocus();
    QObject::disconnect(counting);
    EXPECT_EQ(QGuiApplication::focusObject(), rig.widget(rig.stage().Command_End[1]));
    EXPECT_EQ(changes, 1);
}

INSTANTIATE_TEST_SUITE_P(ByButtonAndCloseBox, Leaving, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "EndButton" : "CloseBox"; });

TEST(Windows, MenuEndButtonEndsTheProgram) {
    GuiRig rig;
    bool ended = false;
    QObject::connect(&rig.shell, &Shell::ended, [&] { ended = true; });
    QTest::mouseClick(rig.menu_widget(rig.program().menu.Command1[4]), Qt::LeftButton);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(rig.shell.menu_view().isVisible());
}

// Posts a press and a release at the centre of a widget: input already on the queue.
void post_click(QWidget* w) {
    const QPointF at = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(at);
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier));
}

TEST(Windows, ClicksQueuedBehindAPracticeClickDoNothing) {
    GuiRig rig;
    bool ended = false;
    QObject::connect(&rig.shell, &Shell::ended, [&] { ended = true; });
    const auto& buttons = rig.program().menu.Command1;
    post_click(rig.menu_widget(buttons[0]));
    post_click(rig.menu_widget(buttons[3]));
    post_click(rig.menu_widget(buttons[4]));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(ended);
    EXPECT_FALSE(rig.program().ended);
    EXPECT_EQ(rig.program().module1.Practice_No, 0);
    ASSERT_NE(rig.shell.stage_view(), nullptr);
    EXPECT_TRUE(rig.view().isVisible());
    EXPECT_FALSE(rig.shell.menu_view().isVisible());
    auto* title = qobject_cast<QLabel*>(rig.widget(rig.stage().Label_Title1));
    EXPECT_EQ(title->text(), QString("クリック　～はにわたたき～"));
    for (const Control& b : buttons) EXPECT_FALSE(static_cast<QPushButton*>(rig.menu_widget(b))->isDown());
}

// The Qt layer alone, whatever the core does: a menu the model hides hands nothing on.
TEST(Windows, HiddenMenuHandsOnNoInput) {
    MenuControls model;
    model.window.visible = true;
    int clicks = 0, closes = 0;
    MenuView menu(
        model, [&](const Control& c, const PointerEvent& e) { clicks += &c == &model.Command1[2] && e.kind == Pointer::Click; },
        [&] { ++closes; });
    menu.show();
    QApplication::processEvents();
    QWidget* button = menu.widget(model.Command1[2]);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);

    model.window.visible = false;  // chosen; the widget is still on screen for this event
    QTest::mouseClick(button, Qt::LeftButton);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    menu.close();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(closes, 0);

    model.window.visible = true;
    menu.hide();  // hidden on screen, whatever the model says
    post_click(button);
    QApplication::processEvents();
    EXPECT_EQ(clicks, 1);

    menu.show();
    QApplication::processEvents();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    menu.close();
    EXPECT_EQ(closes, 1);
}

TEST(Windows, PressOnALabelDoesNotReachTheWindow) {
    GuiRig rig;
    rig.open(3);
    rig.start_play(0);
    rig.timer->step();  // pause
    rig.timer->step();  // first command, waiting for a press
    ASSERT_EQ(rig.rec().Stage_State, 4);
    // The title label and the toolbar panel belong to the toolbar, not to the window surface.
    QTest::mouseClick(rig.widget(rig.stage().Label_Title1), Qt::LeftButton);
    QTest::mouseClick(rig.widget(rig.stage().Base_Status), Qt::RightButton, {}, QPoint(300, 10));
    EXPECT_EQ(rig.rec().Stage_State, 4);
    EXPECT_EQ(rig.rec().Item_No, 0);
    // The bare play field does.
    QTest::mouseClick(&rig.view(), Qt::LeftButton, {}, QPoint(20, 200));
    EXPECT_EQ(rig.rec().Stage_State, 3);
    EXPECT_EQ(rig.rec().Item_No, 1);
}


std::string window_looks(StageView& v) {
    const QWidget* focus = QApplication::focusWidget();
    return "window " + std::to_string(v.width()) + "x" + std::to_string(v.height()) + " state " +
           std::to_string(static_cast<int>(v.windowState())) + " normal " + std::to_string(v.normalGeometry().width()) + "x" +
           std::to_string(v.normalGeometry().height()) + " " + v.palette().color(QPalette::Window).name().toStdString() +
           " focus " + (focus ? focus->objectName().toStdString() : std::string("none"));
}

// Everything a practice window shows of its model, widget by widget, and where the focus is.
std::vector<std::string> looks(GuiRig& rig) {
    std::vector<std::string> out;
    StageView& v = rig.view();
    out.push_back(window_looks(v));
    for (const Control* c : rig.stage().all) {
        if (c->kind == ControlKind::Line) continue;
        QWidget* w = rig.widget(*c);
        std::string text;
        if (auto* l = qobject_cast<QLabel*>(w)) text = l->text().toStdString();
        if (auto* b = qobject_cast<QPushButton*>(w)) text = b->text().toStdString() + (b->isDown() ? " down" : "");
        if (auto* p = qobject_cast<PictureWidget*>(w)) text = std::to_string(static_cast<int>(p->picture()));
        const QRect g = w->geometry();
        out.push_back(c->name + ": " + (w->isVisibleTo(w->parentWidget()) ? "shown " : "hidden ") +
                      (w->isEnabled() ? "enabled " : "disabled ") + std::to_string(g.x()) + "," + std::to_string(g.y()) +
                      " " + std::to_string(g.width()) + "x" + std::to_string(g.height()) + " [" + text + "] " +
                      w->font().toString().toStdString() + " " +
                      w->palette().color(QPalette::Window).name().toStdString() + "/" +
                      w->palette().color(QPalette::WindowText).name().toStdString());
    }
    return out;
}

class Reopening : public ::testing::TestWithParam<std::tuple<int, int, bool>> {};

// A window opened again looks exactly as a first opening, whatever the window showed when it closed,
// maximised or restored by the user.
TEST_P(Reopening, ShowsWhatAFirstOpeningShows) {
    const auto [before, after, restored] = GetParam();
    GuiRig first;
    first.open(after);

    GuiRig again;
    again.open(before);
    again.start_play(2);
    for (int i = 0; i < 7; ++i) again.timer->step();
    // What a perfect 上級 game and a trophy leave behind.
    again.stage().Command_Level[3].visible = true;
    again.stage().Image_Status[0].set_picture(Picture::HaniwaSmashed);
    again.stage().Image_Status[0].visible = true;
    again.shell.sync();
    if (restored) {
        again.view().showNormal();
        QApplication::processEvents();
    }
    again.view().close();
    QApplication::processEvents();
    again.open(after);

    EXPECT_EQ(looks(again), looks(first));
}

INSTANTIATE_TEST_SUITE_P(EveryPair, Reopening,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3), ::testing::Values(0, 1, 2, 3),
                                            ::testing::Bool()));

}  // namespace
}  // namespace porukami
