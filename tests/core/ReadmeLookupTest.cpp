// Help > "ReadMe" finds the read-me in the current directory first, else the installed copy.

#include "ReadmeLookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ReadmeLookupTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(current.isValid());
        ASSERT_TRUE(installed.isValid());
        installedCopy = installed.filePath(QStringLiteral("Readme.htm"));
    }

    static void writeFile(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
    }

    QTemporaryDir current;
    QTemporaryDir installed;
    QString installedCopy;
};

TEST_F(ReadmeLookupTest, PrefersTheReadmeInTheCurrentDirectory) {
    writeFile(current.filePath(QStringLiteral("Readme.htm")));
    writeFile(installedCopy);
    EXPECT_EQ(findReadme(current.path(), installedCopy),
              QDir(current.path()).absoluteFilePath(QStringLiteral("Readme.htm")));
}

TEST_F(ReadmeLookupTest, FallsBackToTheInstalledCopy) {
    writeFile(installedCopy);
    EXPECT_EQ(findReadme(current.path(), installedCopy), installedCopy);
}

TEST_F(ReadmeLookupTest, AFolderNamedLikeTheReadmeIsNoReadme) {
    ASSERT_TRUE(QDir(current.path()).mkdir(QStringLiteral("Readme.htm")));
    writeFile(installedCopy);
    EXPECT_EQ(findReadme(current.path(), installedCopy), installedCopy);
}

TEST_F(ReadmeLookupTest, FindsNothingWhenNeitherCopyExists) {
    EXPECT_EQ(findReadme(current.path(), installedCopy), std::nullopt);
    EXPECT_EQ(findReadme(current.path(), QString()), std::nullopt);
}

} // namespace
