// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A practice's pictures are drawn ahead after its window first opens, a picture per pass, so no game draws one first.
#include <gtest/gtest.h>

#include "desktop/control_widgets.h"
#include "desktop/picture_cache.h"
#include "gui_rig.h"

namespace porukami {
namespace {

using testing::GuiRig;

class WarmPictures : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { PictureCache::instance().clear(); }

    // Runs the event loop until the drawing ahead is over; false if it does not end.
    bool finish_warming() {
        for (int pass = 0; pass < 1000 && rig.view().warming(); ++pass) QApplication::processEvents();
        return !rig.view().warming();
    }
    std::vector<Shown_Picture> missing() {
        std::vector<Shown_Picture> out;
        const qreal dpr = rig.view().devicePixelRatioF();
        for (const Shown_Picture& p : rig.stage().Pictures_In_Play()) {
            if (!PictureCache::instance().contains(p.picture, QSize(p.width, p.height), dpr)) out.push_back(p);
        }
        return out;
    }

    // Meets the round under way through the widgets, except on odd rounds when `misses`.
    void play_round(int practice, bool misses) {
        Stage& s = rig.stage();
        StageRecord& r = rig.rec();
        const bool miss = misses && r.Round_No % 2 == 1;
        if (practice == 0 && r.Stage_State == 3 && s.Image_P1[0].visible && !miss) {
            QTest::mouseClick(rig.widget(s.Image_P1[0]), Qt::LeftButton);
        } else if (practice == 1 && r.Stage_State == 3 && r.Round_No > 0 && !miss) {
            QTest::mouseDClick(rig.widget(s.Image_P2[static_cast<std::size_t>(r.Item_No)]), Qt::LeftButton);
        } else if (practice == 2 && r.Stage_State == 3 && s.Image_P3[0].visible && r.Mode_No == 0) {
            QWidget* prize = rig.widget(s.Image_P3[0]);
            QWidget* hole = rig.widget(s.Image_P3_Hole);
            QTest::mousePress(prize, Qt::LeftButton);
            // A miss is dropped where it was grabbed.
            QTest::mouseMove(prize, miss ? prize->rect().center() : prize->mapFrom(prize->window(), hole->geometry().center()));
            QTest::mouseRelease(prize, Qt::LeftButton, {}, prize->rect().center());
        } else if (practice == 3 && r.Stage_State == 4 && !miss) {
            QWidget* boy = rig.widget(s.Image_P4[static_cast<std::size_t>(r.Item_No & 3)]);
            if (r.Mode_No == 0 || r.Mode_No == 3) QTest::mouseClick(boy, Qt::LeftButton);
            if (r.Mode_No == 1 || r.Mode_No == 2) QTest::mouseClick(boy, Qt::RightButton);
        }
    }
    // Plays one game to its end; returns the hits.
    int play(int practice, int level, bool misses) {
        rig.click(rig.stage().Command_Level[level]);
        while (rig.timer->step()) {
            QApplication::processEvents();
            play_round(practice, misses);
            QApplication::processEvents();
        }
        QApplication::processEvents();
        return rig.rec().Hit_Count;
    }

    GuiRig rig;
};

// Once the first opening's drawing ahead is over, whole games (perfect ones, and ones with misses)
// draw no picture the cache does not already hold. Each pass of the event loop draws one picture at most.
TEST_P(WarmPictures, GamesAfterTheFirstOpeningDrawNoNewPicture) {
    const int practice = GetParam();
    rig.open(practice);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.view()));
    PictureCache& cache = PictureCache::instance();
    std::size_t before = cache.count();
    for (int pass = 0; pass < 1000 && rig.view().warming(); ++pass) {
        QApplication::processEvents();
        EXPECT_LE(cache.count(), before + 1) << "pass " << pass;
        before = cache.count();
    }
    ASSERT_FALSE(rig.view().warming());
    EXPECT_TRUE(missing().empty()) << missing().size() << " listed pictures not drawn";
    const std::size_t warmed = cache.count();
    const int rounds[5] = {10, 15, 20, 20, 20};
    for (const auto& [level, misses] : {std::pair{4, false}, std::pair{4, false}, std::pair{0, true}, std::pair{4, false}}) {
        const int hits = play(practice, level, misses);
        if (!misses) {
            EXPECT_EQ(hits, rounds[level]) << "level " << level;
        }
        EXPECT_EQ(cache.count(), warmed) << "level " << level << (misses ? " with misses" : "");
    }
}

// Closed before the drawing ahead is over, the window goes on with it at the practice's next opening,
// and then it stops: the event loop draws nothing more.
TEST_P(WarmPictures, ClosingMidWayLeavesTheRestForTheNextOpening) {
    const int practice = GetParam();
    rig.open(practice);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.view()));
    QApplication::processEvents();
    ASSERT_TRUE(rig.view().warming());
    ASSERT_FALSE(missing().empty());
    const StageView* kept = &rig.view();
    rig.click(rig.stage().Command_End[1]);
    ASSERT_FALSE(rig.program().stage.has_value());
    EXPECT_FALSE(kept->warming());
    rig.open(practice);
    ASSERT_TRUE(rig.view().warming());
    ASSERT_TRUE(finish_warming());
    EXPECT_TRUE(missing().empty());
    const std::size_t warmed = PictureCache::instance().count();
    QTest::qWait(20);
    EXPECT_EQ(PictureCache::instance().count(), warmed);
    // Once drawn, a practice's pictures are not drawn ahead again.
    rig.click(rig.stage().Command_End[1]);
    rig.open(practice);
    EXPECT_FALSE(rig.view().warming());
}

// The big captions' looks are drawn ahead too, after the pictures, and kept: no game draws one, also when the
// window showed another practice, with another background, in between.
TEST_P(WarmPictures, GamesDrawNoCaptionLookAfterTheOpening) {
    const int practice = GetParam();
    const int other = (practice + 1) % 4;
    for (const int p : {other, practice}) {
        rig.open(p);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.view()));
        ASSERT_TRUE(finish_warming());
        auto* caption = qobject_cast<LabelWidget*>(rig.widget(rig.stage().Label_Stage));
        ASSERT_NE(caption, nullptr);
        const int drawn = caption->looks_drawn();
        if (p == other) {
            EXPECT_GE(drawn, static_cast<int>(Stage::kCaptions.size()));
            rig.click(rig.stage().Command_End[1]);
            continue;
        }
        for (const auto& [level, misses] : {std::pair{4, false}, std::pair{0, true}, std::pair{4, false}}) {
            play(practice, level, misses);
            EXPECT_EQ(caption->looks_drawn(), drawn) << "level " << level << (misses ? " with misses" : "");
            EXPECT_TRUE(caption->isVisible());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Practices, WarmPictures, ::testing::Range(0, 4));

}  // namespace
}  // namespace porukami
