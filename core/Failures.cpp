#include "Failures.h"

QByteArray reportText(const QByteArray& message) {
    if (!message.isEmpty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}
