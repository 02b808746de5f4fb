#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>
#include <vector>

// Decides what the side preview does next with the copies of the text it shows. Each copy has a
// generation number, and an answer about any other generation than the latest is dropped. Every
// wait has a deadline: a copy being made, a page loading (which must keep answering, and must
// come forward within a time that grows with its size), a change in place waiting for its
// answer, a copy waiting to be drawn at its place. Typing is never refused: a refresh asked for
// while work is under way runs as soon as that work ends or runs out of time.
class LiveRefreshSchedule {
public:
    using Time = std::chrono::milliseconds; // since any fixed moment

    enum class State { Idle, Making, Loading, Patching, Placing };

    // What the side preview is to do with the copy of generation `copy`.
    struct Order {
        enum Kind {
            MakeCopy,     // make a copy of the text as it is now; `patchable` tells whether
                          // it may be made as a change in place of the copy on screen
            Load,         // load the whole copy behind the one on screen
            Patch,        // make the change in place in the copy on screen
            BringForward, // show the copy loaded behind in front, as far as it got
            Patched,      // the change in place was made: the copy is on screen
            DropLoading,  // let go of the copy loading behind, whose renderer stopped answering
        };
        Kind kind;
        quint64 copy = 0;
        bool patchable = false;
        bool operator==(const Order& other) const {
            return kind == other.kind && copy == other.copy && patchable == other.patchable;
        }
    };
    using Orders = std::vector<Order>;

    // How a page loading behind is getting on.
    enum class Progress {
        Started,   // its renderer runs: from now on, its silence counts while newer text waits
        Answering, // its document is still being read, and its renderer answers
        Read,      // its document has been read: it is being placed and drawn
        Drawn,     // it has been drawn at its place
    };

    // The text changed, or its copy is wanted again: a new copy is made now or, while one is
    // under way, as soon as that one is done with.
    Orders refresh(Time now);
    // The copy of generation `copy` is made, `size` bytes long, with a change in place when one
    // exists.
    Orders made(Time now, quint64 copy, qint64 size, bool hasPatch);
    Orders loading(Time now, quint64 copy, Progress progress);
    Orders patched(Time now, quint64 copy, bool done);
    // The renderer of the copy on screen ended: it takes no change in place until a whole copy
    // has loaded.
    Orders shownRendererEnded(Time now);
    // Called when the time of deadline() has come.
    Orders timeReached(Time now);

    State state() const { return m_state; }
    // When timeReached() is due, if anything waits.
    std::optional<Time> deadline() const;
    // The copy on screen may take a change in place.
    bool shownPatchable() const { return m_shownSound; }

    // How long a copy's renderer may take to start and answer, how long it may keep silent
    // while its page loads or before it answers a change in place, how long a copy may take to
    // be drawn once read, and how long the whole load may take at most for each megabyte and
    // beyond that.
    static constexpr Time kRendererStart{10000};
    // The first copy's, which may have to wait for the browser engine itself to start.
    static constexpr Time kFirstRendererStart{30000};
    static constexpr Time kLoadingSilence{2000};
    // How long it may keep silent, once it has given a sign of life, while newer text waits:
    // the newer text is loaded instead.
    static constexpr Time kSilenceBeforeNewerText{1000};
    static constexpr Time kPatchAnswer{1000};
    static constexpr Time kPlacing{1000};
    static constexpr Time kLoadBase{3000};
    static constexpr Time kLoadPerMegabyte{3000};
    static constexpr Time kMaking{60000};

private:
    Orders startMaking(Time now);
    Orders startLoading(Time now);
    Orders shown(Time now, Order::Kind how);
    Orders idleThen(Time now, Orders orders);

    State m_state = State::Idle;
    quint64 m_generation = 0;
    bool m_shownSound = false;
    bool m_everShown = false;
    // A refresh was asked for while work was under way.
    bool m_pending = false;
    qint64 m_size = 0;
    // The deadline of the present wait, and for a load the latest moment it may come forward.
    Time m_deadline{0};
    Time m_loadEnd{0};
    // When the renderer of the copy loading last gave a sign of life, if it gave one yet.
    std::optional<Time> m_lastSign;
};
