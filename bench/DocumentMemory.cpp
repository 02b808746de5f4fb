// Peak memory of the editor holding a large document: run it with 0 for the empty program and
// with a size in megabytes for a generated document of that size opened into the real editor.
// Prints the process's peak resident size in kilobytes.

#include "BenchDocument.h"
#include "DocumentSession.h"
#include "MemoWidget.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 0;
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("page.htm")));
    writeGeneratedDocument(QString::fromUtf8(path), megabytes << 20);

    MemoWidget memo;
    memo.resize(536, 290);
    memo.show();
    QuietWindow window(path);
    DocumentSession session(memo, window, ScratchFile(QFile::encodeName(folder.path())));
    if (megabytes > 0)
        session.open();
    QCoreApplication::processEvents();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("document %lld MB, %lld bytes in the editor, peak resident %ld kB\n",
                static_cast<long long>(megabytes),
                static_cast<long long>(memo.documentText().size()), usage.ru_maxrss);
    return 0;
}
