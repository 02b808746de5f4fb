#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// The scratch preview file, which stands in for an untitled document in the preview: temp.htm
// in a folder of its owner's own, inside a folder private to the user. Each owner (one per
// running program) has a folder of its own, held locked for as long as the owner lives, so
// that two programs never share a scratch file, and a folder is only cleared away once no
// running program holds it. The file is only ever written as a regular file of its own,
// never through a symbolic link planted at its place or at its folders'. Copies of a scratch
// file share its one folder, which is removed with the last copy.
class ScratchFile {
public:
    // The scratch file of a new owner inside `privateFolder`, which is created, for the user
    // alone, when first needed.
    explicit ScratchFile(QByteArray privateFolder);

    // The scratch file of a new owner inside the "pagequill" folder of the user's runtime
    // directory.
    static ScratchFile inRuntimeFolder();

    // The file's path, the one used to write, read back and show it. It stays the same for the
    // owner unless a write had to claim a new folder.
    const QByteArray& path() const;

    // Replaces the file's content by `text`. The first write makes the owner's folder, first
    // clearing away the folders of owners that no longer run; a write that finds the folder
    // gone from its place (removed, or replaced by a link or another folder) makes a new one
    // under a new name, leaving what stands at the old place alone. A link or anything but a
    // regular file at the file's or the private folder's place, or a folder that is not the
    // user's own, throws EFCreateError; a short write throws EWriteError.
    void write(QByteArrayView text) const;

    // Removes the file, whether or not it exists; a failure is not reported.
    void remove() const;

private:
    class OwnFolder;
    std::shared_ptr<OwnFolder> m_folder;
};
