/*
 * File and folder notices start one single-shot timer, whose timeout runs the handler. While a
 * Hold exists the timeout only sets m_missed, and the end of the last Hold starts the timer again.
 */
#include "DiskWatch.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Long enough for a program that writes a file in a few steps to finish them.
constexpr int kSettleMilliseconds = 50;

} // namespace

DiskWatch::DiskWatch(std::function<void()> changed, QObject* parent)
    : QObject(parent), m_watcher(this), m_settle(this), m_changed(std::move(changed)) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &DiskWatch::settled);
    // Starting a running timer begins its wait anew: notices at 0, 30 and 60 ms give one timeout,
    // at 110 ms.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_settle, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle,
            qOverload<>(&QTimer::start));
}

void DiskWatch::watch(const QByteArray& path) {
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    if (path.isEmpty())
        return;
    const QFileInfo file(QFile::decodeName(path));
    m_watcher.addPath(file.absolutePath());
    // A file that does not exist cannot be watched; the folder's notice tells when it appears.
    if (file.exists())
        m_watcher.addPath(file.absoluteFilePath());
}

void DiskWatch::settled() {
    if (m_holds > 0)
        m_missed = true;
    else
        m_changed();
}

DiskWatch::Hold::Hold(DiskWatch& watch) : m_watch(watch) {
    ++m_watch.m_holds;
}

DiskWatch::Hold::~Hold() {
    // Holds nest, so only the outermost one releases the change; several missed timeouts give one
    // run.
    if (--m_watch.m_holds == 0 && m_watch.m_missed) {
        m_watch.m_missed = false;
        m_watch.m_settle.start();
    }
}
