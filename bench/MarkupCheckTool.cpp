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

// Walks the text forward to each offset asked, which must not go back.
class PlaceFinder {
public:
    explicit PlaceFinder(const QByteArray& text) : text_(text) {}

    Place at(qint64 offset) {
        for (; at_ < offset && at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            if (c == '\n') {
                ++place_.line;
                place_.column = 1;
            } else if ((uchar(c) & 0xC0) != 0x80 && c != '\r') {
                ++place_.column;
            }
        }
        return place_;
    }

private:
    const QByteArray& text_;
    qint64 at_ = 0;
    Place place_;
};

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
        // Problems come in the order of their beginnings; each end is walked to from there.
        PlaceFinder beginnings(text);
        for (const MarkupProblem& problem : result.problems) {
            const Place begin = beginnings.at(problem.begin);
            PlaceFinder ends = beginnings;
            const Place end = ends.at(std::max(problem.begin, problem.end - 1));
            std::printf("\"%s\":%d.%d-%d.%d: %s: %s\n", name.constData(), begin.line, begin.column,
                        end.line, end.column,
                        problem.severity == MarkupProblem::Severity::Error ? "error" : "warning",
                        problem.message.toUtf8().constData());
        }
    }
    return status;
}
