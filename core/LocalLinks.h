#pragma once

#include "HtmlParse.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

// The page's links to files on this computer: every href, src, srcset, poster and data, and every
// url(…) in style attributes and <style>, resolved against the document's folder and its <base>.
// Remote addresses are left alone.

struct LocalLink {
    qint64 begin = 0; // the address as written in the text
    qint64 end = 0;
    QByteArray written;
    QString path; // the local file it names: decoded, without query or fragment
};

// The local links of the page in text order. `documentPath` is the document's file; empty for an
// untitled document, where only absolute file: addresses are local.
std::vector<LocalLink> localLinks(const html::Tree& tree, QByteArrayView text,
                                  const QString& documentPath);

// Resolves one address as written against `base` (a file: URL, or empty); an empty path when the
// address is not local.
QString localPathOf(const QByteArray& address, const QUrl& base);

using FileExists = std::function<bool(const QString& path)>;

// Whether a file or folder is at the path, on the disk.
bool fileExistsOnDisk(const QString& path);
