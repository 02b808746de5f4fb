#pragma once

#include <QByteArray>

#include <exception>

// The failures a command can end with. Each carries the message the user sees and, for a
// failure of the system, the system's reason; the one failure report (ui/FailureReport) shows
// them, except for EAbort, which abandons an action silently.
class Failure : public std::exception {
public:
    explicit Failure(QByteArray message, QByteArray reason = {})
        : m_message(std::move(message)), m_reason(std::move(reason)) {}
    // The program's own words for what failed.
    const QByteArray& message() const noexcept { return m_message; }
    // Why it failed, in the system's words; empty when the message says all.
    const QByteArray& reason() const noexcept { return m_reason; }
    const char* what() const noexcept override { return m_message.constData(); }

private:
    QByteArray m_message;
    QByteArray m_reason;
};

// The system's words for `error`, an errno value, in English whatever the locale, as the
// reason of a failure: "Permission denied", "No space left on device" ...
QByteArray systemReason(int error);

// The reason given for a file that is neither a regular file nor a folder (a pipe, a socket, a
// device), which the system does not refuse but the document file does.
inline constexpr const char* kNotARegularFile = "Not a regular file";

// Abandons the running action without a word (Cancel in the close question).
class EAbort : public Failure {
public:
    EAbort() : Failure("Operation aborted") {}
};

// A text that is not a valid count.
class EConvertError : public Failure {
    using Failure::Failure;
};

// "Cannot open file %s", and why.
class EFOpenError : public Failure {
public:
    EFOpenError(const QByteArray& path, QByteArray reason)
        : Failure("Cannot open file " + path, std::move(reason)) {}
};

// "Cannot create file %s", and why.
class EFCreateError : public Failure {
public:
    EFCreateError(const QByteArray& path, QByteArray reason)
        : Failure("Cannot create file " + path, std::move(reason)) {}
};

// "Stream write error in %s": a write to the file at `path` that stopped short, such as on a
// full disk, and why.
class EWriteError : public Failure {
public:
    EWriteError(const QByteArray& path, QByteArray reason)
        : Failure("Stream write error in " + path, std::move(reason)) {}
    // A write that stopped short and whose file could not be given back its old content, which
    // is kept in the file at `keptIn`.
    EWriteError(const QByteArray& path, const QByteArray& keptIn, QByteArray reason)
        : Failure("Stream write error in " + path + ": the file's previous content is kept in " +
                      keptIn,
                  std::move(reason)) {}
};

// A text too large for the editor.
class EInvalidOperation : public Failure {
    using Failure::Failure;
};

// "Text exceeds memo capacity": a text of `size` bytes, more than the `capacity` bytes that the
// editor holds.
EInvalidOperation textExceedsCapacity(qint64 size, qint64 capacity);

// "Text exceeds memo capacity": memory ran out for a text of `size` bytes (-1 when unknown)
// before the editor's capacity did.
EInvalidOperation textExceedsMemory(qint64 size);

// The reason that the failure being handled carries; empty for an exception that is not a
// Failure. Call it only inside a catch block.
QByteArray currentFailureReason();

// The text the failure report shows for a message: one full stop is added when the message's
// last character sorts after the full stop (a letter, a digit, a colon ...).
QByteArray reportText(const QByteArray& message);

// The text the failure report shows for a failure: its message by the rule above, and its
// reason, when it has one, on a second line by the same rule.
QByteArray reportText(const Failure& failure);
