// What the side preview does next: each state of its work met by each event, its deadlines, and
// the answers left over from older copies.

#include "LiveRefreshSchedule.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Schedule = LiveRefreshSchedule;
using State = Schedule::State;
using Order = Schedule::Order;
using Orders = Schedule::Orders;
using Progress = Schedule::Progress;
using Time = Schedule::Time;
using namespace std::chrono_literals;

// 20480, small enough that the load limit stays at kLoadLimit; the case of a large copy passes 5
// << 20, which is 5242880, to get a longer one.
constexpr qint64 kSmall = 20 << 10;

// The states, each reached at time 0 through the events that lead to it. Copy 1 is the first
// copy, copy 2 the one made after it was shown.
void nothingShown(Schedule&) {}
// The first refresh numbers its copy 1, and no answer has come for it yet.
void making(Schedule& s) {
    s.refresh(0ms);
}
void loading(Schedule& s) {
    // The comma expression runs the refresh first and then yields 1, the copy's number. Arguments
    // are evaluated before the call, so the schedule is already making copy 1 when made() reaches
    // it.
    s.made(0ms, (s.refresh(0ms), 1), kSmall, false);
}
void placing(Schedule& s) {
    loading(s);
    // Read means that the page has been taken in but not yet drawn, so the copy stays behind until
    // Drawn or the placing deadline.
    s.loading(0ms, 1, Progress::Read);
}
void shown(Schedule& s) {
    placing(s);
    // Drawn brings copy 1 forward and leaves the schedule idle, with a copy on screen that later
    // ones may patch.
    s.loading(0ms, 1, Progress::Drawn);
}
void makingOverShown(Schedule& s) {
    shown(s);
    // This refresh numbers its copy 2, so from here on an answer that names copy 1 is an old one.
    s.refresh(0ms);
}
void loadingOverShown(Schedule& s) {
    makingOverShown(s);
    // Without a patch the whole of copy 2 has to load, while copy 1 stays on screen.
    s.made(0ms, 2, kSmall, false);
}
void patching(Schedule& s) {
    makingOverShown(s);
    // The same step as in loadingOverShown, except that the copy comes with a patch. Something
    // patchable is on screen, so the schedule waits for the page's answer and loads nothing.
    s.made(0ms, 2, kSmall, true);
}

// One transition: reach brings a new schedule to the starting state, event is the step under test,
// and orders and state are what must follow. The orders given on the way by reach are thrown away,
// so a wrong one there shows up only in the case that tests that step.
struct ScheduleCase {
    const char* what;
    std::function<void(Schedule&)> reach;
    // When an event makes several calls, only the orders it returns, those of its last call, are
    // compared.
    std::function<Orders(Schedule&)> event;
    Orders orders;
    State state;
};

class LiveRefreshScheduleTest : public testing::TestWithParam<ScheduleCase> {};

TEST_P(LiveRefreshScheduleTest, GivesItsOrdersAndMovesOn) {
    const ScheduleCase& c = GetParam();
    Schedule schedule;
    c.reach(schedule);
    // The event runs inside this comparison, so the state below is the one after it. The two
    // checks can't change places.
    EXPECT_EQ(c.event(schedule), c.orders);
    EXPECT_EQ(schedule.state(), c.state);
}

auto refreshAt(Time t) {
    return [t](Schedule& s) { return s.refresh(t); };
}
// The answer comes at 10ms, after the states reached at 0ms and after the 5ms refresh of
// afterRefresh, so time never runs backwards in a case.
auto made(quint64 copy, bool patch, qint64 size = kSmall) {
    return [=](Schedule& s) { return s.made(10ms, copy, size, patch); };
}
auto progress(quint64 copy, Progress p, Time t = 10ms) {
    return [=](Schedule& s) { return s.loading(t, copy, p); };
}
auto patchedAnswer(quint64 copy, bool done) {
    return [=](Schedule& s) { return s.patched(10ms, copy, done); };
}
// Stands for the timer going off. Cases call it exactly at a deadline, where the schedule must
// act, or 1ms before it, where it must not.
auto timeAt(Time t) {
    return [t](Schedule& s) { return s.timeReached(t); };
}
auto rendererEnded() {
    return [](Schedule& s) { return s.shownRendererEnded(10ms); };
}
// A refresh while at work, then the event.
auto afterRefresh(std::function<Orders(Schedule&)> event) {
    // The refresh arrives at 5ms while the schedule is busy. Its own orders are dropped here; what
    // counts is that it is remembered, so that the event's orders end with a MakeCopy for the
    // newer text.
    return [event](Schedule& s) {
        s.refresh(5ms);
        return event(s);
    };
}

// The longest a small first copy may go on loading, even if its renderer keeps answering: the time
// allowed for the first renderer to start plus the base time for the load.
const Time kLoadLimit = Schedule::kFirstRendererStart + Schedule::kLoadBase;

// The third value of a MakeCopy order tells whether the copy may change the shown one in place. It
// is true only with a living page on screen: the first refresh gives {MakeCopy, 1, false}, and one
// after copy 1 was shown gives {MakeCopy, 2, true}.
const ScheduleCase kScheduleCases[] = {
    // Idle
    {"idle, nothing shown: a refresh makes a copy to load whole",
     nothingShown,
     refreshAt(0ms),
     {{Order::MakeCopy, 1, false}},
     State::Making},
    {"idle, a copy shown: a refresh makes a copy that may change it in place",
     shown,
     refreshAt(0ms),
     {{Order::MakeCopy, 2, true}},
     State::Making},
    {"idle: an answer about a copy no longer awaited is dropped",
     shown,
     progress(1, Progress::Drawn),
     {},
     State::Idle},
    {"idle: a patch answer nobody awaits is dropped",
     shown,
     patchedAnswer(1, true),
     {},
     State::Idle},
    {"idle: time passing does nothing", shown, timeAt(1h), {}, State::Idle},
    {"idle: the renderer on screen ended, the next copy loads whole",
     [](Schedule& s) {
         shown(s);
         // The copy was shown, but its renderer is gone and there is no page left to patch. That
         // is why the refresh after it must order copy 2 with false, unlike the case above that
         // starts from shown.
         s.shownRendererEnded(0ms);
     },
     refreshAt(0ms),
     {{Order::MakeCopy, 2, false}},
     State::Making},
    // Making
    {"making: a refresh waits for the copy", making, refreshAt(5ms), {}, State::Making},
    {"making: the copy without a patch loads",
     making,
     made(1, false),
     {{Order::Load, 1}},
     State::Loading},
    {"making: a patch is not made while nothing is on screen",
     making,
     made(1, true),
     {{Order::Load, 1}},
     State::Loading},
    {"making over a copy shown: the patch is made",
     makingOverShown,
     made(2, true),
     {{Order::Patch, 2}},
     State::Patching},
    {"making: a copy of an older generation is dropped",
     makingOverShown,
     made(1, false),
     {},
     State::Making},
    {"making: the copy that never comes is made again",
     making,
     timeAt(Schedule::kMaking),
     {{Order::MakeCopy, 2, false}},
     State::Making},
    {"making: before the deadline nothing happens",
     making,
     timeAt(Schedule::kMaking - 1ms),
     {},
     State::Making},
    // Loading
    {"loading: a refresh waits", loading, refreshAt(5ms), {}, State::Loading},
    {"loading: read, it is placed", loading, progress(1, Progress::Read), {}, State::Placing},
    {"loading: drawn at once, it comes forward",
     loading,
     progress(1, Progress::Drawn),
     {{Order::BringForward, 1}},
     State::Idle},
    {"loading: the answers of an older copy are dropped",
     loading,
     progress(0, Progress::Drawn),
     {},
     State::Loading},
    {"loading: a renderer that never starts: the copy is let go, the one on screen stays",
     loading,
     timeAt(Schedule::kFirstRendererStart),
     {{Order::DropLoading, 1}},
     State::Idle},
    {"loading: before the renderer is due nothing happens",
     loading,
     timeAt(Schedule::kFirstRendererStart - 1ms),
     {},
     State::Loading},
    {"loading: a renderer that falls silent: its copy is let go",
     loading,
     [](Schedule& s) {
         // A sign of life at 1s restarts the silence count, so the copy is let go at 1s +
         // kLoadingSilence and not at kLoadingSilence after the load began.
         s.loading(1s, 1, Progress::Answering);
         return s.timeReached(1s + Schedule::kLoadingSilence);
     },
     {{Order::DropLoading, 1}},
     State::Idle},
    {"loading: a silent renderer's copy is let go and the newer text made",
     loading,
     afterRefresh(timeAt(Schedule::kFirstRendererStart)),
     {{Order::DropLoading, 1}, {Order::MakeCopy, 2, false}},
     State::Making},
    {"loading over a copy shown: a renderer that never starts, sooner let go",
     loadingOverShown,
     timeAt(Schedule::kRendererStart),
     {{Order::DropLoading, 2}},
     State::Idle},
    {"loading: newer text waits for a renderer that answers",
     loading,
     [](Schedule& s) {
         s.refresh(0ms);
         // The last answer is only 1ms old when the time below is reached, so the renderer doesn't
         // count as silent, although the newer text has waited for the whole of
         // kSilenceBeforeNewerText.
         s.loading(Schedule::kSilenceBeforeNewerText - 1ms, 1, Progress::Answering);
         return s.timeReached(Schedule::kSilenceBeforeNewerText);
     },
     {},
     State::Loading},
    {"loading: newer text waits for a renderer still starting, which has given no sign yet",
     loading,
     [](Schedule& s) {
         s.refresh(0ms);
         // No Started or Answering has come, so the short silence limit doesn't apply yet. Until
         // the renderer gives a sign, its time to start is what counts, or a slow start would be
         // cut off by each newer text.
         return s.timeReached(Schedule::kSilenceBeforeNewerText);
     },
     {},
     State::Loading},
    {"loading: newer text is loaded instead of a copy whose started renderer keeps silent",
     loading,
     [](Schedule& s) {
         s.refresh(0ms);
         // From Started on, silence is counted from this moment, 5s, and not from the refresh at
         // 0ms.
         s.loading(5s, 1, Progress::Started);
         // Must do nothing. If the copy were let go 1ms too early, those orders would be lost here
         // and the last call would not return them, so the case would fail.
         s.timeReached(5s + Schedule::kSilenceBeforeNewerText - 1ms);
         return s.timeReached(5s + Schedule::kSilenceBeforeNewerText);
     },
     {{Order::DropLoading, 1}, {Order::MakeCopy, 2, false}},
     State::Making},
    {"loading: newer text is loaded instead of a copy whose renderer fell silent",
     loading,
     [](Schedule& s) {
         s.refresh(0ms);
         s.loading(1ms, 1, Progress::Answering);
         // The single answer at 1ms moves the limit by the same 1ms. The waiting refresh then
         // turns into copy 2 in the same set of orders, after the drop of copy 1.
         return s.timeReached(1ms + Schedule::kSilenceBeforeNewerText);
     },
     {{Order::DropLoading, 1}, {Order::MakeCopy, 2, false}},
     State::Making},
    {"loading: an answering renderer is given more time",
     loading,
     [](Schedule& s) {
         // An answer 1ms before the silence limit is enough to keep the copy past the moment at
         // which it would have been let go.
         s.loading(Schedule::kLoadingSilence - 1ms, 1, Progress::Answering);
         return s.timeReached(Schedule::kLoadingSilence);
     },
     {},
     State::Loading},
    {"loading: answering but too slow, shown as far as it got",
     loading,
     [](Schedule& s) {
         // An answer each second keeps the silence limit away, so what ends the load below is the
         // limit on its whole length. A page that got this far is brought forward, whereas a
         // silent one is dropped.
         for (Time t = 0ms; t < kLoadLimit; t += 1s)
             s.loading(t, 1, Progress::Answering);
         return s.timeReached(kLoadLimit);
     },
     {{Order::BringForward, 1}},
     State::Idle},
    {"loading: a large copy may take longer",
     [](Schedule& s) { s.made(0ms, (s.refresh(0ms), 1), 5 << 20, false); },
     [](Schedule& s) {
         // The same steady answers, carried one second beyond kLoadLimit. The copy is 5 << 20 in
         // size, and the limit grows with the size, so it is still loading where a small one would
         // have been shown.
         for (Time t = 0ms; t < kLoadLimit + 1s; t += 1s)
             s.loading(t, 1, Progress::Answering);
         return s.timeReached(kLoadLimit + 1s);
     },
     {},
     State::Loading},
    // Placing
    {"placing: drawn, it comes forward",
     placing,
     progress(1, Progress::Drawn),
     {{Order::BringForward, 1}},
     State::Idle},
    {"placing: drawn, it comes forward and the waiting refresh starts",
     placing,
     afterRefresh(progress(1, Progress::Drawn)),
     {{Order::BringForward, 1}, {Order::MakeCopy, 2, true}},
     State::Making},
    {"placing: never drawn, it comes forward at the deadline",
     placing,
     timeAt(Schedule::kPlacing),
     {{Order::BringForward, 1}},
     State::Idle},
    {"placing: a late answer of being read changes nothing",
     placing,
     progress(1, Progress::Answering, 900ms),
     {},
     State::Placing},
    // Patching
    {"patching: made", patching, patchedAnswer(2, true), {{Order::Patched, 2}}, State::Idle},
    {"patching: made, then the waiting refresh",
     patching,
     afterRefresh(patchedAnswer(2, true)),
     {{Order::Patched, 2}, {Order::MakeCopy, 3, true}},
     State::Making},
    {"patching: refused by the page, the whole copy loads",
     patching,
     patchedAnswer(2, false),
     {{Order::Load, 2}},
     State::Loading},
    {"patching: an older answer is dropped", patching, patchedAnswer(1, true), {}, State::Patching},
    {"patching: no answer in time; once the whole copy is shown, changes in place again",
     patching,
     [](Schedule& s) {
         // The missing answer orders copy 2 to load whole. Drawn then brings it forward, and the
         // refresh must ask for copy 3 with true: one patch left unanswered doesn't rule out
         // patches to the page that replaced it.
         s.timeReached(Schedule::kPatchAnswer);
         s.loading(Schedule::kPatchAnswer, 2, Progress::Drawn);
         return s.refresh(Schedule::kPatchAnswer);
     },
     {{Order::MakeCopy, 3, true}},
     State::Making},
    {"patching: no answer in time, the whole copy loads",
     patching,
     timeAt(Schedule::kPatchAnswer),
     {{Order::Load, 2}},
     State::Loading},
    {"patching: the renderer on screen ended, the whole copy loads",
     patching,
     rendererEnded(),
     {{Order::Load, 2}},
     State::Loading},
};

INSTANTIATE_TEST_SUITE_P(States, LiveRefreshScheduleTest, testing::ValuesIn(kScheduleCases));

TEST(LiveRefreshScheduleDeadline, IsKeptOnlyWhileSomethingIsAwaited) {
    Schedule schedule;
    // With nothing awaited there is no deadline at all, so the caller needs no timer.
    EXPECT_FALSE(schedule.deadline());
    schedule.refresh(0ms);
    // Counted from the refresh at 0ms.
    EXPECT_EQ(schedule.deadline(), Schedule::kMaking);
    schedule.made(100ms, 1, kSmall, false);
    // Each step counts its deadline anew from the time passed with the event, here 100ms. No
    // renderer has started before, so the longer time for a first start applies.
    EXPECT_EQ(schedule.deadline(), 100ms + Schedule::kFirstRendererStart);
    schedule.loading(150ms, 1, Progress::Answering);
    // The renderer has answered, so the time to start no longer matters and the deadline becomes
    // the silence allowed after the last sign, at 150ms.
    EXPECT_EQ(schedule.deadline(), 150ms + Schedule::kLoadingSilence);
    schedule.loading(200ms, 1, Progress::Read);
    EXPECT_EQ(schedule.deadline(), 200ms + Schedule::kPlacing);
    schedule.loading(300ms, 1, Progress::Drawn);
    EXPECT_FALSE(schedule.deadline());
    // Checked after Drawn because a copy that is still loading or being placed is not yet the one
    // on screen.
    EXPECT_TRUE(schedule.shownPatchable());
}

} // namespace
