// pagequill_markup_check FILE...: the markup check of each page, one line per problem in the
// GNU format the Nu Html Checker also writes ("file:PATH":LINE.COLUMN-LINE.COLUMN: error: ...),
// so that the two can be compared line by line.

#include "MarkupCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>

namespace {

// The line and column (both from 1, the column in characters) of a byte offset.
struct Place {
    int line = 1;
    int column = 1;
};

Place placeOf(const QByteArray& text, qint64 offset) {
    Place place;
    for (qint64 at = 0; at < offset && at < text.size(); ++at) {
        const char c = text[at];
        if (c == '\n') {
            ++place.line;
            place.column = 1;
        } else if ((uchar(c) & 0xC0) != 0x80 && c != '\r') {
            ++place.column;
        }
    }
    return place;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pagequill_markup_check FILE...\n");
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const QString path = QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: cannot read\n", argv[i]);
            status = 1;
            continue;
        }
        const QByteArray text = file.readAll();
        const MarkupCheckResult result = checkMarkup(text, path);
        const QByteArray name = QUrl::fromLocalFile(path).toEncoded();
        if (result.tooLarge)
            std::printf("\"%s\": info warning: Too large to check.\n", name.constData());
        for (const MarkupProblem& problem : result.problems) {
            const Place begin = placeOf(text, problem.begin);
            const Place end = placeOf(text, std::max(problem.begin, problem.end - 1));
            std::printf("\"%s\":%d.%d-%d.%d: %s: %s\n", name.constData(), begin.line, begin.column,
                        end.line, end.column,
                        problem.severity == MarkupProblem::Severity::Error ? "error" : "warning",
                        problem.message.toUtf8().constData());
        }
    }
    return status;
}
