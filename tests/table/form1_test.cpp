// SPDX-License-Identifier: GPL-3.0-or-later
#include "../lib/goal_setup.h"
#include "window_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <cmath>
#include <string>
#include <tuple>

namespace {

// Counts the events of one type that reach `watched`.
class EventCounter : public QObject {
  public:
    // Installs itself on `watched` at once, so counting starts at construction; `count` is held by
    // reference, so the caller's int must outlive every event the filter sees.
    EventCounter(QObject* watched, QEvent::Type type, int& count) : type_(type), count_(count) {
        watched->installEventFilter(this);
    }

  protected:
    // Adds one for each event of the chosen type (the comparison converts to 0 or 1) and returns
    // false, so every event still reaches `watched` and counting never changes what the window
    // does.
    bool eventFilter(QObject*, QEvent* event) override {
        count_ += event->type() == type_;
        return false;
    }

  private:
    QEvent::Type type_;
    int& count_;
};

// At the laid-out size each pixel stands for fifteen twips: the score labels' corners (192, 200)
// and (192, 160) are 2880, 3000 and 2880, 2400 twips, and the rink's 233 pixels are 3495 twips.
TEST_F(Window, LaidOutAtFifteenTwipsAPixel) {
    EXPECT_EQ(form.windowTitle(), "Velmaro");
    EXPECT_EQ(form.size(), QSize(233, 415));
    EXPECT_EQ(form.minimumSize(), QSize(233, 415));
    EXPECT_EQ(rink()->geometry(), QRect(0, 0, 233, 385));
    EXPECT_EQ(child<QScrollBar>("cpu")->geometry(), QRect(48, 392, 185, 17));
    EXPECT_EQ(child<QLabel>("Label1")->geometry(), QRect(0, 392, 49, 25));
    // The score labels keep their laid-out corners; they may grow to fit their captions.
    const QRect red = child<QLabel>("Scorered")->geometry();
    const QRect blue = child<QLabel>("Scoreblue")->geometry();
    EXPECT_EQ(red.topLeft(), QPoint(192, 200));
    EXPECT_EQ(blue.topLeft(), QPoint(192, 160));
    EXPECT_GE(red.width(), 25);
    EXPECT_GE(red.height(), 25);
    EXPECT_EQ(blue.size(), red.size());
    const QFont score = child<QLabel>("Scorered")->font();
    EXPECT_TRUE(score.bold());
    EXPECT_EQ(score.pixelSize(), 24); // 18 point
    EXPECT_EQ(child<QLabel>("Label1")->text(), "CPU skill");
    EXPECT_EQ(child<QLabel>("Scoreblue")->text(), "0");
}

TEST_F(Window, ScalesUniformlyAndCentresInSpareSpace) {
    // Exactly twice the laid-out size, so every geometry and the score font double: 48 pixels
    // against 24, and the red label's top-left goes from (192, 200) to (384, 400).
    form.resize(466, 830);
    EXPECT_EQ(rink()->geometry(), QRect(0, 0, 466, 770));
    EXPECT_EQ(child<QScrollBar>("cpu")->geometry(), QRect(96, 784, 370, 34));
    EXPECT_EQ(child<QLabel>("Scorered")->pos(), QPoint(384, 400));
    EXPECT_GE(child<QLabel>("Scorered")->width(), 50);
    EXPECT_EQ(child<QLabel>("Scorered")->font().pixelSize(), 48);

    form.resize(866, 830); // 400 pixels of spare width, 200 on each side
    EXPECT_EQ(rink()->geometry(), QRect(200, 0, 466, 770));
    // The slider moves with the rink: its laid-out x of 96 plus the 200 pixels of left margin
    // gives 296.
    EXPECT_EQ(inForm(child<QScrollBar>("cpu")), QPoint(296, 784));

    form.resize(466, 1030); // spare height, split above and below
    EXPECT_EQ(rink()->geometry(), QRect(0, 100, 466, 770));
}

TEST_F(Window, TabGoesFromTheRinkToTheSlider) {
    // Walks the focus chain from the rink and skips widgets that cannot take Tab focus; reaching
    // the form again ends the walk, so the loop stops even if no such widget follows.
    QWidget* next = rink()->nextInFocusChain();
    while (next != &form && !(next->focusPolicy() & Qt::TabFocus)) {
        next = next->nextInFocusChain();
    }
    EXPECT_EQ(next, child<QScrollBar>("cpu"));
}

TEST_F(Window, TimerTicksAboutSixtyFourTimesASecondWithoutCatchingUp) {
    const QTimer& timer = form.timer();
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.timerType(), Qt::PreciseTimer);
    // About sixty-four ticks a second means 1000 / 64 = 15.6 ms, so either 15 or 16 is accepted.
    EXPECT_GE(timer.interval(), 15);
    EXPECT_LE(timer.interval(), 16);
    EXPECT_FALSE(timer.isSingleShot());
    // 100 ms is about six ticks, enough for the puck to leave its starting row.
    QTest::qWait(100);
    EXPECT_GT(form.ticks(), 0);
    // The puck of the start falls straight down from (600, 3360).
    EXPECT_GT(form.game().controls.puck.Top, 3360);
    EXPECT_EQ(form.game().controls.puck.Left, 600);
}

TEST_F(Window, GoalBoxHoldsPlayButNeverBlocksTheWindowFromClosing) {
    int beeps = 0;
    form.beeper = [&beeps] { ++beeps; };
    int blocked = 0;
    // A modal box would send WindowBlocked to the form; the counter catches any that arrive.
    EventCounter blocks(&form, QEvent::WindowBlocked, blocked);
    goalAtTheBottom(form);
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    // Polls every 5 ms for the box; `seen` makes the checks run once, for the first box only.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMessageBox* box = openBox();
        if (!box || seen) {
            return;
        }
        seen = true;
        EXPECT_EQ(box->windowTitle(), "Blue goal");
        EXPECT_EQ(box->text(), "1 to 0");
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->standardButton(box->buttons().first()), QMessageBox::Ok);
        // The game holds itself, but the window system must not see its window as blocked:
        // that would drop the close request of its title bar or the desktop's.
        EXPECT_EQ(box->parentWidget(), &form);
        EXPECT_FALSE(rink()->isEnabled());
        EXPECT_FALSE(child<QScrollBar>("cpu")->isEnabled());
        EXPECT_EQ(blocked, 0) << "the game's window was blocked by the box";
        EXPECT_EQ(form.findChild<QLabel*>("Scoreblue")->text(), "1");
        const long long ticks = form.ticks();
        const float top = form.game().controls.paddle2.Top;
        // The box is the context object, so the check is dropped if the box closes first; 200 ms
        // is about twelve ticks, any of which would change the tick count or the paddle.
        QTimer::singleShot(200, box, [&, box, ticks, top] {
            EXPECT_EQ(form.ticks(), ticks) << "a tick ran while the box was open";
            EXPECT_EQ(form.game().controls.paddle2.Top, top);
            EXPECT_TRUE(form.game().state.goalPending);
            QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
        });
    });
    poll.start();
    const long long before = form.ticks();
    // Passes only once a box has been seen and then gone, within 5 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen && !openBox(); }, 5000));
    poll.stop();
    EXPECT_FALSE(form.game().state.goalPending);
    EXPECT_EQ(form.game().state.puckY, 2880);
    EXPECT_EQ(form.game().state.vx, 100);
    EXPECT_EQ(form.findChild<QLabel*>("Scoreblue")->text(), "1");
    EXPECT_EQ(form.findChild<QLabel*>("Scorered")->text(), "0");
    EXPECT_TRUE(form.timer().isActive());
    EXPECT_TRUE(rink()->isEnabled());
    EXPECT_TRUE(child<QScrollBar>("cpu")->isEnabled());
    const long long after = form.ticks();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.ticks() > after + 2; })); // play resumes
    // Ticks ran between the start of the wait and the box's answer, so the game played before and
    // after the goal.
    EXPECT_GT(after, before);
    EXPECT_EQ(beeps, 0) << "a goal makes no sound";
}

TEST_F(Window, WallFoldsBeepThroughTheWindow) {
    int beeps = 0;
    form.beeper = [&beeps] { ++beeps; };
    rink::GameState& s = form.game().state;
    // The puck starts 5 twips past the left wall, moving left with no vertical speed; the fold
    // turns vx positive, and that is what the wait looks for.
    s.puckX = -5;
    s.puckY = 2000;
    s.vx = -10;
    s.vy = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.game().state.vx > 0; }));
    EXPECT_EQ(beeps, 1);
    // Nothing else in its way for a while: one fold, one beep.
    const long long ticks = form.ticks();
    // Ten further ticks with the puck moving right across open rink must add no beep.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.ticks() > ticks + 10; }));
    EXPECT_EQ(beeps, 1);
}

// Scores a goal at the top with the scores at `red` - 1 and `blue`, and answers the box; false
// when no box came and went.
bool redScores(Form1& form, int red, int blue) {
    // The red caption is set one below `red`, so the goal scored at the top brings it to exactly
    // `red`.
    form.game().controls.Scorered.Caption = std::to_string(red - 1);
    form.game().controls.Scoreblue.Caption = std::to_string(blue);
    rink::GameState& s = form.game().state;
    // At y 10 and moving up 100 a tick, the puck crosses the top goal on its next tick.
    s.puckX = 1600;
    s.puckY = 10;
    s.vx = 0;
    s.vy = -100;
    QTimer poll;
    bool answered = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // `answered` makes the click happen once even though the poll keeps firing until the wait
        // ends.
        if (QMessageBox* box = openBox(); box && !answered) {
            answered = true;
            QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
        }
    });
    poll.start(5);
    return QTest::qWaitFor([&] { return answered && !openBox(); }, 5000);
}

TEST_F(Window, ScoresReadInFullAtEverySizeWithoutPassingTheRink) {
    // Two-, five- and three-digit scores, including a pair where both labels need their widest
    // captions at once.
    for (const auto& [red, blue] : {std::pair{10, 100}, {99999, 99999}, {100, 7}}) {
        ASSERT_TRUE(redScores(form, red, blue)) << red << " to " << blue;
        // 900 by 415 is wider than the laid-out shape, so the height limits the scale and the rink
        // stays 233 pixels wide with spare width at the sides.
        for (const QSize size : {QSize(233, 415), QSize(350, 623), QSize(466, 830), QSize(560, 996),
                                 QSize(900, 415)}) {
            form.resize(size);
            const QRect rink = this->rink()->rect();
            for (const auto& [name, score, laidOutTop] :
                 {std::tuple{"Scorered", red, 3000}, {"Scoreblue", blue, 2400}}) {
                const QLabel* label = child<QLabel>(name);
                const QString text = QString::number(score);
                ASSERT_EQ(label->text(), text);
                // Pixels per twip at this size: 233 / 3495 at the laid-out size, so the red top of
                // 3000 twips lands at 200 pixels.
                const double scale = rink.width() / 3495.0;
                const QRect at = label->geometry();
                const QFontMetrics metrics(label->font());
                const QString where = QStringLiteral("%1 \"%2\" in %3x%4")
                                          .arg(name, text)
                                          .arg(size.width())
                                          .arg(size.height());
                // The whole caption fits: its advance and the ink of its last digit.
                EXPECT_GE(at.width(), metrics.horizontalAdvance(text)) << where.toStdString();
                EXPECT_GE(at.width(), metrics.boundingRect(text).right() + 1)
                    << where.toStdString();
                EXPECT_GE(at.height(), metrics.height()) << where.toStdString();
                EXPECT_TRUE(rink.contains(at)) << where.toStdString();
                EXPECT_NEAR(at.top(), laidOutTop * scale, 1) << where.toStdString();
                // The laid-out left edge, unless the rink's right edge makes room to the left.
                if (std::lround(2880 * scale) + at.width() <= rink.width()) {
                    EXPECT_NEAR(at.left(), 2880 * scale, 1) << where.toStdString();
                } else {
                    EXPECT_EQ(at.right(), rink.right()) << where.toStdString();
                }
            }
        }
        // Back to the laid-out size, so the next goal is scored at the same scale as the first.
        form.resize(233, 415);
    }
}

int differingPixels(const QImage& a, const QImage& b) {
    // Compares only the overlap of the two images, so a difference in size adds nothing to the
    // count.
    int count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            count += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return count;
}

TEST_F(Window, FocusStartsOnTheRinkAndTheFocusedControlShowsIt) {
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QScrollBar* cpu = child<QScrollBar>("cpu");
    EXPECT_EQ(QApplication::focusWidget(), rink());
    const QColor highlight = rink()->palette().color(QPalette::Highlight);
    // The rink shows focus by its highlight colour at its left edge, 100 pixels down.
    EXPECT_EQ(rink()->grab().toImage().pixelColor(0, 100), highlight);
    const QImage unfocused = cpu->grab().toImage();

    QTest::keyClick(&form, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), cpu);
    const QImage focused = cpu->grab().toImage();
    // At least as many pixels as the slider's perimeter must change, as a focus frame drawn around
    // its whole edge would.
    EXPECT_GE(differingPixels(unfocused, focused), 2 * (cpu->width() + cpu->height()));
    EXPECT_EQ(focused.pixelColor(0, cpu->height() / 2), highlight);
    EXPECT_NE(rink()->grab().toImage().pixelColor(0, 100), highlight);
}

TEST_F(Window, PlaysOnWithoutAnAudioOutput) {
    // The default beeper goes to the click; with no sound card the game still ticks and folds.
    rink::GameState& s = form.game().state;
    // Sends the puck into the left wall so that a fold, and thus the default beeper, runs within
    // the first ticks.
    s.puckX = -5;
    s.vx = -10;
    const long long ticks = form.ticks();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.ticks() > ticks + 5; }));
    // vx no longer negative shows the fold happened while the game kept ticking.
    EXPECT_GE(form.game().state.vx, 0);
}

} // namespace
