#pragma once

#include <QByteArray>

#include <optional>

// Sets an environment variable while it lives, and then gives it back its earlier value, or
// removes it when it had none.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const QByteArray& value)
        : m_name(name), m_saved(saved(name)) {
        qputenv(m_name, value);
    }
    ~EnvironmentVariable() {
        if (m_saved)
            qputenv(m_name, *m_saved);
        else
            qunsetenv(m_name);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    static std::optional<QByteArray> saved(const char* name) {
        if (!qEnvironmentVariableIsSet(name))
            return std::nullopt;
        return qgetenv(name);
    }

    const char* m_name;
    std::optional<QByteArray> m_saved;
};
