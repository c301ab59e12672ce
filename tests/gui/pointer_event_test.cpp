// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's mouse events as the core receives them: its own button codes, whatever Qt's values are.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <ostream>

#include "desktop/control_widgets.h"

namespace porukami {
namespace {

// Builds one press per Qt button, passes it through pointer_event and checks that kind, button,
// modifiers and position come out in the core's own terms. Each ButtonCase runs as a test of its
// own; the back and forward buttons and NoButton must come out as 0.
struct ButtonCase {
    Qt::MouseButton qt;
    int core;
};

void PrintTo(const ButtonCase& k, std::ostream* os) { *os << "Qt button " << static_cast<int>(k.qt); }

class QtButton : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(QtButton, BecomesTheCoresCode) {
    const ButtonCase& k = GetParam();
    // The half pixel in x shows that the position is not rounded on the way: 12.5 must arrive as
    // 12.5.
    const QPointF at(12.5, 7);
    const QMouseEvent press(QEvent::MouseButtonPress, at, at, k.qt, k.qt, Qt::ShiftModifier | Qt::AltModifier);
    const PointerEvent e = pointer_event(&press, Pointer::Press);
    EXPECT_EQ(e.kind, Pointer::Press);
    EXPECT_EQ(e.button, k.core);
    EXPECT_EQ(e.shift, 1 | 4);
    EXPECT_EQ(e.x, 12.5);
    EXPECT_EQ(e.y, 7);
}

INSTANTIATE_TEST_SUITE_P(Buttons, QtButton,
                         ::testing::Values(ButtonCase{Qt::LeftButton, kLeftButton}, ButtonCase{Qt::RightButton, kRightButton},
                                           ButtonCase{Qt::MiddleButton, kMiddleButton}, ButtonCase{Qt::BackButton, 0},
                                           ButtonCase{Qt::ForwardButton, 0}, ButtonCase{Qt::NoButton, 0}));

}  // namespace
}  // namespace porukami
