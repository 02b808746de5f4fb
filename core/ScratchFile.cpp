#include "ScratchFile.h"

#include "DocumentFile.h"
#include "Failures.h"

#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kScratchName = "temp.htm";

} // namespace

ScratchFile::ScratchFile(QByteArray folder)
    : m_folder(std::move(folder)), m_path(m_folder + '/' + kScratchName) {}

ScratchFile ScratchFile::inRuntimeFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return ScratchFile(QFile::encodeName(runtime) + "/pagequill");
}

void ScratchFile::write(QByteArrayView text) const {
    // Only the user may create the folder's content: a folder found in its place that belongs
    // to someone else, or a link to one, is not used.
    ::mkdir(m_folder.constData(), 0700);
    struct stat status {};
    if (::lstat(m_folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid())
        throw EFCreateError(m_path);
    writeFileWithoutLinks(m_folder, kScratchName, m_path, text);
}

void ScratchFile::remove() const {
    ::unlink(m_path.constData());
}
