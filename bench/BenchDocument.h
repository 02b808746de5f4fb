#pragma once

// What the document benchmarks share: a generated page and a window that asks nothing.

#include "DocumentSession.h"

#include <QByteArray>
#include <QFile>

// Writes a web page of about `bytes` bytes to `path`: rows of markup with CR LF breaks, written
// a piece at a time so that making it costs the measuring process no memory.
inline void writeGeneratedDocument(const QString& path, qint64 bytes) {
    QByteArray piece;
    for (int row = 0; piece.size() < 64 * 1024; ++row)
        piece += "<p class=\"row\">Row " + QByteArray::number(row) +
                 " of a generated page, with <b>some</b> markup.</p>\r\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the generated document");
    for (qint64 written = 0; written < bytes; written += piece.size())
        file.write(piece);
}

// A window whose open dialog picks one path and which shows nothing.
class QuietWindow : public DocumentWindow {
public:
    explicit QuietWindow(QByteArray path) : m_path(std::move(path)) {}
    std::optional<QByteArray> chooseFileToOpen() override { return m_path; }
    std::optional<QByteArray> chooseFileToSave() override { return std::nullopt; }
    CloseAnswer askToSaveChanges() override { return CloseAnswer::No; }
    DiskChangeAnswer askAboutDiskChange(const QByteArray&) override {
        return DiskChangeAnswer::Cancel;
    }
    bool askToWriteNotText(const QByteArray&, const QByteArray&) override { return false; }
    void showNotTextNotice(const QByteArray&, const QByteArray&) override {}
    void showInPreview(const QByteArray&) override {}
    void enableDocumentControls() override {}

private:
    QByteArray m_path;
};
