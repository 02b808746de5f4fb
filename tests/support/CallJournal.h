#pragma once

// Stands in for the C library's fsync, rename, unlink, unlinkat, ftruncate and write in the test
// program that includes this header (in one file only): while it records, it notes each call
// made on one folder, in order, and can end the process just before a chosen call, as a crash or
// a power cut would.

#include "OpenDescriptors.h"

#include <QByteArrayList>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <sys/syscall.h>
#include <unistd.h>

struct CallJournal {
    std::atomic<bool> recording{false};
    QByteArray folder; // calls on paths below it are noted, relative to it
    // The part of a name that differs from run to run, and what stands for it in the notes.
    QRegularExpression uniquePart;
    QString uniquePartNote;
    // Run on every call noted, before it is made.
    std::function<void()> onEachCall;
    int crashAt = 0; // the call, counted from 1, before which the process ends
    int calls = 0;
    QByteArrayList notes;

    // The name of `path` below the folder with its unique part replaced, "<folder>" for the
    // folder itself; empty when it lies elsewhere.
    QByteArray noteName(const QByteArray& path) const {
        if (path == folder)
            return "<folder>";
        if (!path.startsWith(folder + '/'))
            return {};
        QString name = QFile::decodeName(path.mid(folder.size() + 1));
        name.replace(uniquePart, uniquePartNote);
        return QFile::encodeName(name);
    }

    // Notes the call on `path`; ends the process when it is the call to crash at.
    void note(const char* call, const QByteArray& path, const QByteArray& second = {}) {
        const QByteArray name = noteName(path);
        if (name.isEmpty())
            return;
        QByteArray entry = call + (' ' + name);
        if (!second.isEmpty())
            entry += " -> " + noteName(second);
        if (onEachCall)
            onEachCall();
        // A write in several pieces is one step.
        if (!notes.isEmpty() && notes.last() == entry)
            return;
        if (++calls == crashAt)
            ::_exit(0);
        notes.append(entry);
    }

    // Starts noting the calls on `below` afresh, crashing before call `crashBefore` unless it is 0.
    void start(const QByteArray& below, int crashBefore = 0) {
        folder = below;
        crashAt = crashBefore;
        calls = 0;
        notes.clear();
        recording = true;
    }

    // The calls of `action` on `below`, crashing before call `crashBefore` unless it is 0.
    QByteArrayList recorded(const QByteArray& below, const std::function<void()>& action,
                            int crashBefore = 0) {
        start(below, crashBefore);
        try {
            action();
        } catch (...) {
            recording = false;
            throw;
        }
        recording = false;
        return notes;
    }
};

inline CallJournal callJournal;

extern "C" {
int fsync(int fd) {
    if (callJournal.recording)
        callJournal.note("fsync", pathOfDescriptor(fd));
    return int(::syscall(SYS_fsync, fd));
}
int rename(const char* from, const char* to) {
    if (callJournal.recording)
        callJournal.note("rename", from, to);
    return int(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}
int unlink(const char* path) {
    if (callJournal.recording)
        callJournal.note("unlink", path);
    return int(::syscall(SYS_unlinkat, AT_FDCWD, path, 0));
}
int unlinkat(int folder, const char* name, int flags) {
    if (callJournal.recording)
        callJournal.note("unlinkat", pathOfDescriptor(folder) + '/' + name);
    return int(::syscall(SYS_unlinkat, folder, name, flags));
}
int ftruncate(int fd, off_t length) {
    if (callJournal.recording)
        callJournal.note("ftruncate", pathOfDescriptor(fd));
    return int(::syscall(SYS_ftruncate, fd, length));
}
ssize_t write(int fd, const void* buffer, size_t size) {
    if (callJournal.recording)
        callJournal.note("write", pathOfDescriptor(fd));
    return ::syscall(SYS_write, fd, buffer, size);
}
}
