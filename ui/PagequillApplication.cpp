#include "PagequillApplication.h"

#include "FailureReport.h"

#include <QIcon>

namespace {

// The program's icon at each size drawn for it, so that no size is scaled from another.
QIcon pagequillIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/pagequill-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

PagequillApplication::PagequillApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Pagequill"));
    setApplicationVersion(QStringLiteral(PAGEQUILL_VERSION));
    // The desktop entry's name, by which the desktop matches the windows to their entry.
    setDesktopFileName(QStringLiteral("io.github.pagequill.Pagequill"));
    // The resources come from a static library, which registers nothing by itself.
    Q_INIT_RESOURCE(pagequill);
    setWindowIcon(pagequillIcon());
}

bool PagequillApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
        return false;
    }
}
