#pragma once

#include <QByteArray>

#include <exception>

// The failures a command can end with. Each carries the message the user sees; the one
// failure report (ui/FailureReport) shows it, except for EAbort, which abandons an action
// silently.
class Failure : public std::exception {
public:
    explicit Failure(QByteArray message) : m_message(std::move(message)) {}
    const QByteArray& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_message.constData(); }

private:
    QByteArray m_message;
};

// Abandons the running action without a word (Cancel in the close question).
class EAbort : public Failure {
public:
    EAbort() : Failure("Operation aborted") {}
};

// A text that is not a valid count.
class EConvertError : public Failure {
    using Failure::Failure;
};

// "Cannot open file %s"
class EFOpenError : public Failure {
public:
    explicit EFOpenError(const QByteArray& path) : Failure("Cannot open file " + path) {}
};

// "Cannot create file %s"
class EFCreateError : public Failure {
public:
    explicit EFCreateError(const QByteArray& path) : Failure("Cannot create file " + path) {}
};

// A write that stopped short, such as on a full disk.
class EWriteError : public Failure {
public:
    EWriteError() : Failure("Stream write error") {}
    // A write that stopped short and whose file could not be given back its old content, which
    // is kept in the file at `keptIn`.
    explicit EWriteError(const QByteArray& keptIn)
        : Failure("Stream write error: the file's previous content is kept in " + keptIn) {}
};

// A text too large for the editor.
class EInvalidOperation : public Failure {
    using Failure::Failure;
};

// "Text exceeds memo capacity": a text that the editor cannot hold.
inline EInvalidOperation textExceedsCapacity() {
    return EInvalidOperation("Text exceeds memo capacity");
}

// The text the failure report shows for a message: one full stop is added when the message's
// last character sorts after the full stop (a letter, a digit, a colon ...).
QByteArray reportText(const QByteArray& message);
