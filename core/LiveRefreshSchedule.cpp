/*
 * Steps the side preview through its refreshes as a state machine that does no work itself: the
 * methods take the current time and return orders for the caller to carry out. A refresh goes from
 * Making to Patching or Loading, a load goes on to Placing, and the end is Idle, where a refresh
 * that waited starts the next copy at once. The caller reports back through made, patched and
 * loading, and calls timeReached when deadline() has come.
 */
#include "LiveRefreshSchedule.h"

using Orders = LiveRefreshSchedule::Orders;
using Order = LiveRefreshSchedule::Order;

Orders LiveRefreshSchedule::refresh(Time now) {
    if (m_state != State::Idle) {
        m_pending = true;
        return {};
    }
    return startMaking(now);
}

Orders LiveRefreshSchedule::startMaking(Time now) {
    m_pending = false;
    m_state = State::Making;
    m_deadline = now + kMaking;
    return {{Order::MakeCopy, ++m_generation, m_shownSound}};
}

Orders LiveRefreshSchedule::made(Time now, quint64 copy, qint64 size, bool hasPatch) {
    if (m_state != State::Making || copy != m_generation)
        return {};
    m_size = size;
    // m_shownSound is asked again here, as the renderer on screen may have ended while the copy
    // was being made.
    if (hasPatch && m_shownSound) {
        m_state = State::Patching;
        m_deadline = now + kPatchAnswer;
        return {{Order::Patch, copy}};
    }
    return startLoading(now);
}

Orders LiveRefreshSchedule::startLoading(Time now) {
    m_state = State::Loading;
    m_lastSign.reset();
    const Time start = m_everShown ? kRendererStart : kFirstRendererStart;
    m_deadline = now + start;
    // Only whole megabytes count: 2.5 MB, once a copy has been shown, gives 10000 + 3000 + 2 *
    // 3000 = 19000 ms.
    m_loadEnd = now + start + kLoadBase + kLoadPerMegabyte * (m_size / (1 << 20));
    return {{Order::Load, m_generation}};
}

Orders LiveRefreshSchedule::loading(Time now, quint64 copy, Progress progress) {
    if (copy != m_generation || (m_state != State::Loading && m_state != State::Placing))
        return {};
    switch (progress) {
    case Progress::Started:
        if (m_state == State::Loading && !m_lastSign)
            m_lastSign = now;
        return {};
    case Progress::Answering:
        if (m_state == State::Loading) {
            m_lastSign = now;
            // Each answer moves the deadline on, but not past m_loadEnd, so a page that answers
            // without end is still cut off there.
            m_deadline = std::min(now + kLoadingSilence, m_loadEnd);
        }
        return {};
    case Progress::Read:
        if (m_state == State::Loading) {
            m_state = State::Placing;
            m_deadline = now + kPlacing;
        }
        return {};
    case Progress::Drawn:
        return shown(now, Order::BringForward);
    }
    return {};
}

Orders LiveRefreshSchedule::patched(Time now, quint64 copy, bool done) {
    if (m_state != State::Patching || copy != m_generation)
        return {};
    if (done)
        return idleThen(now, {{Order::Patched, copy}});
    return startLoading(now); // the page was not as the copy left it: its own script changed it
}

Orders LiveRefreshSchedule::shown(Time now, Order::Kind how) {
    m_shownSound = m_everShown = true;
    return idleThen(now, {{how, m_generation}});
}

Orders LiveRefreshSchedule::idleThen(Time now, Orders orders) {
    m_state = State::Idle;
    if (m_pending) {
        // The order for the finished copy stays ahead of the new MakeCopy.
        const Orders next = startMaking(now);
        orders.insert(orders.end(), next.begin(), next.end());
    }
    return orders;
}

Orders LiveRefreshSchedule::shownRendererEnded(Time now) {
    m_shownSound = false;
    if (m_state == State::Patching)
        return startLoading(now);
    return {};
}

Orders LiveRefreshSchedule::timeReached(Time now) {
    if (m_state == State::Idle || now < *deadline())
        return {};
    switch (m_state) {
    case State::Making: // the copy never came: made again from the text as it is now
        // Makes idleThen start a copy with a new generation, so a late answer for the old one is
        // dropped.
        m_pending = true;
        return idleThen(now, {});
    case State::Patching: // the page on screen does not answer: its changes are unknown
        m_shownSound = false;
        return startLoading(now);
    case State::Loading:
        if (now >= m_loadEnd) // answering but slow: shown as far as it got
            return shown(now, Order::BringForward);
        // Silent: the copy on screen stays, and the same text is not loaded again.
        return idleThen(now, {{Order::DropLoading, m_generation}});
    case State::Placing:
        return shown(now, Order::BringForward);
    case State::Idle:
        break;
    }
    return {};
}

std::optional<LiveRefreshSchedule::Time> LiveRefreshSchedule::deadline() const {
    if (m_state == State::Idle)
        return std::nullopt;
    // Newer text shortens the wait: with a last sign at 5000 and m_deadline at 7000, the time is
    // 6000.
    if (m_state == State::Loading && m_pending && m_lastSign)
        return std::min(m_deadline, *m_lastSign + kSilenceBeforeNewerText);
    return m_deadline;
}
