#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The scratch preview file, which stands in for an untitled document in the preview: one
// fixed file, temp.htm, in a folder private to the user. It is only ever written as a regular
// file of its own, never through a symbolic link planted at its place or at its folder's.
class ScratchFile {
public:
    // The scratch file in `folder`, which is created (private to the user) when first needed.
    explicit ScratchFile(QByteArray folder);

    // The scratch file in the "pagequill" folder of the user's runtime directory.
    static ScratchFile inRuntimeFolder();

    // The file's path, the one used to write, read back, show and remove it.
    const QByteArray& path() const { return m_path; }

    // Replaces the file's content by `text`. A link or anything but a regular file at the
    // file's or the folder's place, or a folder that is not the user's own, throws
    // EFCreateError; a short write throws EWriteError.
    void write(QByteArrayView text) const;

    // Removes the file, whether or not it exists; a failure is not reported.
    void remove() const;

private:
    QByteArray m_folder;
    QByteArray m_path;
};
