/*
 * Runs handlers under one guard and sorts what they throw by type, ending in a modal error box for
 * all but EAbort.
 */
#include "FailureReport.h"

#include "Failures.h"

#include <QMessageBox>

const char* const kProgramTitle = "Pagequill 0.1";

void showFailureReport(const Failure& failure) {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kProgramTitle),
                    QString::fromLocal8Bit(reportText(failure)), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void reportCurrentException() {
    try {
        // Throws the exception in hand again so that the clauses below can tell its type; with
        // none in hand, this ends the program.
        throw;
    } catch (const EAbort&) {
    } catch (const Failure& failure) {
        showFailureReport(failure);
    } catch (const std::exception& failure) {
        showFailureReport(Failure(failure.what()));
    } catch (...) {
        showFailureReport(Failure(QByteArray()));
    }
}

bool runGuarded(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (...) {
        reportCurrentException();
        return false;
    }
}
