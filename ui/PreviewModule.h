#pragma once

#include <QString>

class LivePreviewBrowser;
class PreviewBrowser;
class QByteArray;
class QWidget;

// The module that holds the preview's browser engine: where the program finds it, and loading it
// the first time a preview is wanted.
namespace PreviewModule {

// The module that belongs to this program: at a fixed path relative to the program's folder,
// the same for the installed program and for the programs of the build tree.
QString ownFile();

// A new browser made by the module at `file`, a child of `parent`; the module is loaded the first
// time. Throws a Failure saying that the preview could not start, and why, when it cannot be
// loaded or its metadata shows it is not this program's module for this interface revision (a
// module left from another build), before any of its code runs; a later call tries again.
PreviewBrowser* createBrowser(const QString& file, QWidget* parent);

// A new browser of the preview beside the editor, made by the module at `file` as above;
// `sourceMark` is the attribute that carries the source offsets of the copies it shows.
LivePreviewBrowser* createLiveBrowser(const QString& file, QWidget* parent,
                                      const QByteArray& sourceMark);

} // namespace PreviewModule
