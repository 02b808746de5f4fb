// The scratch file lives in a folder private to the user and is never written through a link
// planted at its place or at its folder's.

#include "Failures.h"
#include "FileHelpers.h"
#include "ScratchFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ScratchFileTest : public testing::Test {
protected:
    QByteArray pathOf(const QByteArray& name) const {
        return QFile::encodeName(folder.path()) + '/' + name;
    }
    void plantVictim() { putFile(victim, "someone's document"); }
    bool refusesToWrite() const {
        try {
            scratch.write("scratch text");
        } catch (const EFCreateError& failure) {
            return failure.message() == "Cannot create file " + scratch.path();
        }
        return false;
    }

    QTemporaryDir folder;
    const QByteArray victim = pathOf("victim.htm");
    const ScratchFile scratch{pathOf("pagequill")};
};

TEST_F(ScratchFileTest, IsTempHtmInAPrivateFolder) {
    EXPECT_EQ(scratch.path(), pathOf("pagequill/temp.htm"));
    scratch.write("text");
    struct stat status {};
    ASSERT_EQ(::lstat(pathOf("pagequill").constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(fileBytes(scratch.path()), "text");
    scratch.write("");
    EXPECT_EQ(fileBytes(scratch.path()), "");
}

TEST_F(ScratchFileTest, RuntimeFolderHoldsIt) {
    EXPECT_TRUE(ScratchFile::inRuntimeFolder().path().endsWith("/pagequill/temp.htm"));
}

TEST_F(ScratchFileTest, LinkAtTheFilesPlaceIsRefused) {
    plantVictim();
    scratch.write("");
    ASSERT_EQ(::unlink(scratch.path().constData()), 0);
    ASSERT_EQ(::symlink(victim.constData(), scratch.path().constData()), 0);
    EXPECT_TRUE(refusesToWrite());
    EXPECT_EQ(fileBytes(victim), "someone's document");
}

TEST_F(ScratchFileTest, LinkAtTheFoldersPlaceIsRefused) {
    plantVictim();
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("elsewhere")));
    ASSERT_EQ(::symlink(pathOf("elsewhere").constData(), pathOf("pagequill").constData()), 0);
    EXPECT_TRUE(refusesToWrite());
    EXPECT_FALSE(QFile::exists(QFile::decodeName(pathOf("elsewhere/temp.htm"))));
}

TEST_F(ScratchFileTest, FolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give the folder away";
    ASSERT_EQ(::mkdir(pathOf("pagequill").constData(), 0777), 0);
    ASSERT_EQ(::chown(pathOf("pagequill").constData(), 65534, 65534), 0);
    EXPECT_TRUE(refusesToWrite());
}

TEST_F(ScratchFileTest, RemoveIgnoresAMissingFile) {
    scratch.remove();
    scratch.write("text");
    scratch.remove();
    EXPECT_FALSE(QFile::exists(QFile::decodeName(scratch.path())));
}

} // namespace
