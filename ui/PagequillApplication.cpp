#include "PagequillApplication.h"

#include "FailureReport.h"

#include <QIcon>

PagequillApplication::PagequillApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Pagequill"));
    setApplicationVersion(QStringLiteral(PAGEQUILL_VERSION));
    setWindowIcon(QIcon(QStringLiteral(":/pagequill.xpm")));
}

bool PagequillApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
        return false;
    }
}
