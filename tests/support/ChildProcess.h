#pragma once

// Runs part of a test in a child process of its own: as another user, without a capability,
// or as a second program beside the test's.

#include "Failures.h"

#include <QByteArray>

#include <functional>
#include <grp.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// The answer of a child whose `prepare` failed: this machine does not let it drop its rights.
inline const QByteArray kCannotPrepare = "<cannot prepare>";

// Runs `action` in a child process, after `prepare`, and returns the message of the Failure
// that `action` throws, with its reason on a second line when it has one, "<none>" when it
// throws none, kCannotPrepare when `prepare` fails, or
// "<child failed>" when the child ends without an answer.
inline QByteArray failureInChild(const std::function<bool()>& prepare,
                                 const std::function<void()>& action) {
    int channel[2];
    if (::pipe(channel) != 0)
        return "<child failed>";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (!prepare())
            ::_exit(3);
        QByteArray answer = "<none>";
        try {
            action();
        } catch (const Failure& failure) {
            answer = failure.message();
            if (!failure.reason().isEmpty())
                answer += '\n' + failure.reason();
        }
        const bool written =
            ::write(channel[1], answer.constData(), size_t(answer.size())) == answer.size();
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray answer;
    char buffer[512];
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, count);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        return kCannotPrepare;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? answer : QByteArray("<child failed>");
}

// Makes this process the user `uid` (group `uid` too), with none of root's privileges.
inline bool becomeUser(uid_t uid) {
    return ::setgroups(0, nullptr) == 0 && ::setgid(gid_t(uid)) == 0 && ::setuid(uid) == 0;
}

// Drops `capability` from this process, which keeps its user and its other capabilities.
inline bool dropCapability(int capability) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned int bit = 1u << (capability % 32);
    data[capability / 32].effective &= ~bit;
    data[capability / 32].permitted &= ~bit;
    return ::syscall(SYS_capset, &header, data) == 0;
}
