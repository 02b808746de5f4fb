#include "PreviewModule.h"

#include "Failures.h"
#include "PreviewBrowser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QPluginLoader>

QT_BEGIN_NAMESPACE
// Exported by Qt GUI and declared only in its private headers; Qt WebEngine's own start-up
// routine declares it the same way.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace {

[[noreturn]] void failToStart(const QString& reason) {
    throw Failure("The preview could not start: " + reason.toLocal8Bit());
}

// Qt WebEngine draws its pages with an OpenGL context shared with every window's, which Qt makes
// at start-up only when asked to before the application object exists: a cost of about a tenth
// of a second and 50 MB that a run without a preview need not pay. So it is made here instead,
// just before the engine is loaded, the way the engine's own start-up routine makes it. Where no
// OpenGL context can be created (the offscreen platform, a display without OpenGL), the engine
// draws in software, as it does when Qt's own start-up fails to create it.
void shareOpenGLContextForTheEngine() {
    if (qt_gl_global_share_context())
        return;
    auto* context = new QOpenGLContext(qApp);
    context->create();
    qt_gl_set_global_share_context(context);
    QObject::connect(context, &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
    // Qt warns that the attribute comes after the application object; here that is the point.
    QLoggingCategory* messages = QLoggingCategory::defaultCategory();
    const bool warnings = messages->isWarningEnabled();
    messages->setEnabled(QtWarningMsg, false);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    messages->setEnabled(QtWarningMsg, warnings);
}

// The module at `file`, loaded the first time.
PreviewBrowserFactory& loadModule(const QString& file) {
    if (!QFileInfo::exists(file))
        failToStart(file + QStringLiteral(" does not exist"));
    // The metadata is read from the file without running any of the module's code.
    QPluginLoader loader(file);
    const QJsonObject metaData = loader.metaData();
    if (metaData.value(QStringLiteral("IID")).toString() !=
        QLatin1String(PreviewBrowserFactory_iid))
        failToStart(file + QStringLiteral(" is not Pagequill's preview module"));
    if (metaData.value(QStringLiteral("MetaData"))
            .toObject()
            .value(QStringLiteral("interfaceRevision"))
            .toInt(-1) != PAGEQUILL_PREVIEW_INTERFACE_REVISION)
        failToStart(file + QStringLiteral(" was built for another version of Pagequill"));
    shareOpenGLContextForTheEngine();
    QObject* module = loader.instance();
    if (!module)
        failToStart(loader.errorString());
    auto* factory = qobject_cast<PreviewBrowserFactory*>(module);
    if (!factory)
        failToStart(file + QStringLiteral(" is not Pagequill's preview module"));
    return *factory;
}

} // namespace

QString PreviewModule::ownFile() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" PAGEQUILL_PREVIEW_MODULE_FROM_PROGRAM));
}

PreviewBrowser* PreviewModule::createBrowser(const QString& file, QWidget* parent) {
    return loadModule(file).createBrowser(parent);
}

LivePreviewBrowser* PreviewModule::createLiveBrowser(const QString& file, QWidget* parent,
                                                     const QByteArray& sourceMark) {
    return loadModule(file).createLiveBrowser(parent, sourceMark);
}
