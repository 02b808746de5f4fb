#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <functional>

// Watches the document's file, and the folder that holds it so that a file renamed over it or
// made anew is seen too, and runs its handler shortly after a burst of changes ends. The kernel
// tells of changes (inotify); nothing is polled.
class DiskWatch : public QObject {
    Q_OBJECT

public:
    explicit DiskWatch(std::function<void()> changed, QObject* parent = nullptr);

    // Watches the file at `path`, resolved against the current directory now; an empty path
    // watches nothing. Called again after each change, as a file replaced by another is no
    // longer watched.
    void watch(const QByteArray& path);

    // While a Hold lasts (a command runs, in a dialog of its own perhaps), the handler waits:
    // a change seen meanwhile runs it shortly after the last Hold ends.
    class Hold {
    public:
        explicit Hold(DiskWatch& watch);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        DiskWatch& m_watch;
    };

private:
    void settled();

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    std::function<void()> m_changed;
    int m_holds = 0;
    bool m_missed = false;
};
