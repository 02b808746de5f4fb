#pragma once

#include <QApplication>

// The application object. Every handler already runs inside the failure report's guard; this
// is the last net for a failure escaping any other event, so that it too is reported and the
// program goes on.
class PagequillApplication : public QApplication {
    Q_OBJECT

public:
    PagequillApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
