// Files that are not bytes of text: UTF-16 with a byte-order mark is written back as UTF-16 with
// the same mark, and a file whose content is not text is never changed unless the user changes
// it.

#include "DocumentEncoding.h"
#include "DocumentFile.h"
#include "DocumentSession.h"
#include "FileHelpers.h"
#include "SessionFakes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// "<p>", CR LF, "é", U+1F600, CR LF; then the same with a lone LF at the end.
const QByteArray kUtf8Text("<p>\r\n\xC3\xA9\xF0\x9F\x98\x80\r\n");

struct Utf16File {
    const char* name;
    QByteArray bytes;
    QByteArray withLoneLf;
    TextEncoding encoding;
};

void PrintTo(const Utf16File& c, std::ostream* os) {
    *os << c.name;
}

const Utf16File kUtf16Files[] = {
    {"LittleEndian", QByteArray("\xFF\xFE<\0p\0>\0\r\0\n\0\xE9\0\x3D\xD8\x00\xDE\r\0\n\0", 22),
     QByteArray("\xFF\xFE<\0p\0>\0\r\0\n\0\xE9\0\x3D\xD8\x00\xDE\n\0", 20),
     TextEncoding::Utf16LittleEndian},
    {"BigEndian", QByteArray("\xFE\xFF\0<\0p\0>\0\r\0\n\0\xE9\xD8\x3D\xDE\x00\0\r\0\n", 22),
     QByteArray("\xFE\xFF\0<\0p\0>\0\r\0\n\0\xE9\xD8\x3D\xDE\x00\0\n", 20),
     TextEncoding::Utf16BigEndian},
};

class DocumentFileFixture : public testing::Test {
protected:
    QByteArray pathOf(const QByteArray& name) const {
        return QFile::encodeName(folder.path()) + '/' + name;
    }
    void open(const QByteArray& bytes) {
        putFile(path, bytes);
        window.openChoices.push_back(path);
        session.open();
        window.shown.clear();
    }

    QTemporaryDir folder;
    const QByteArray path = pathOf("document");
    FakeEditor editor;
    FakeWindow window;
    const ScratchFile scratch{pathOf("private")};
    DocumentSession session{editor, window, scratch};
};

class Utf16Files : public DocumentFileFixture, public testing::WithParamInterface<Utf16File> {};

// Decoded by characters: the lone LF is a line break, the CR LF of UTF-16 is one.
TEST_P(Utf16Files, AreDecodedWithTheirLineBreaks) {
    for (const QByteArray& bytes : {GetParam().bytes, GetParam().withLoneLf}) {
        const DecodedDocument document = decodeDocument(bytes);
        EXPECT_EQ(document.text, kUtf8Text);
        EXPECT_EQ(document.encoding, GetParam().encoding);
        EXPECT_TRUE(document.notTextKind.isEmpty());
    }
}

TEST_P(Utf16Files, RoundTripByteForByteUnedited) {
    open(GetParam().bytes);
    session.changePage();
    session.save();
    EXPECT_EQ(fileBytes(path), GetParam().bytes);
    EXPECT_EQ(editor.m_text, kUtf8Text);
}

// The line-break rule makes the lone LF character a CR LF, in UTF-16.
TEST_P(Utf16Files, LoneLineBreakBecomesCrLfInUtf16) {
    open(GetParam().withLoneLf);
    session.changePage();
    EXPECT_EQ(fileBytes(path), GetParam().bytes);
}

TEST_P(Utf16Files, EditedTextIsWrittenInTheSameEncoding) {
    open(GetParam().bytes);
    editor.m_text = "a\xC3\xA9\r\n";
    session.changePage();
    const QByteArray expected = GetParam().encoding == TextEncoding::Utf16LittleEndian
                                    ? QByteArray("\xFF\xFE"
                                                 "a\0\xE9\0\r\0\n\0",
                                                 10)
                                    : QByteArray("\xFE\xFF\0a\0\xE9\0\r\0\n", 10);
    EXPECT_EQ(fileBytes(path), expected);
    EXPECT_EQ(editor.m_text, "a\xC3\xA9\r\n");
    EXPECT_EQ(encodeDocument(editor.m_text, GetParam().encoding), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf16Files, testing::ValuesIn(kUtf16Files),
                         [](const testing::TestParamInfo<Utf16File>& info) {
                             return info.param.name;
                         });

struct NotTextFile {
    const char* name;
    QByteArray bytes;
};

void PrintTo(const NotTextFile& c, std::ostream* os) {
    *os << c.name;
}

// Each holds lone LF bytes, which the line-break rule would turn into CR LF.
const NotTextFile kNotTextFiles[] = {
    {"Png", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0\x90wS\xDE"
                       "\n\0\0\0\0IEND\xAE\x42\x60\x82",
                       45)},
    {"Pdf", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< >>\nendobj\ntrailer\n<< >>\n%%EOF\n"},
    {"Gzip", QByteArray("\x1F\x8B\x08\0\0\0\0\0\0\x03\n\x0A\xCB\x48\xCD\xC9\xC9\x07\0\x86\xA6"
                        "\x10\x36\x05\0\0\0",
                        28)},
    {"BrokenUtf16", QByteArray("\xFF\xFE<\0p\0\n", 7)},
};

class NotTextFiles : public DocumentFileFixture, public testing::WithParamInterface<NotTextFile> {};

// Opened, viewed and saved unedited: the file stays byte for byte, and the window says what it is.
TEST_P(NotTextFiles, AreNeverWrittenUnedited) {
    open(GetParam().bytes);
    EXPECT_FALSE(window.notTextNotice.isEmpty());
    session.changePage();
    session.changePage();
    session.save();
    window.closeAnswer = CloseAnswer::Yes;
    session.close();
    EXPECT_EQ(fileBytes(path), GetParam().bytes);
    EXPECT_EQ(window.shown, (std::vector<QByteArray>{path, path}));
    EXPECT_TRUE(window.notTextQuestions.empty());
}

// The first write after an edit asks; refused, the page change shows the editor's text from the
// scratch file; allowed, it asks no more.
TEST_P(NotTextFiles, AskOnceBeforeTheFirstWriteAfterAnEdit) {
    open(GetParam().bytes);
    editor.m_text = "edited";
    session.changePage();
    EXPECT_EQ(fileBytes(path), GetParam().bytes);
    EXPECT_EQ(window.shown, std::vector<QByteArray>{scratch.path()});
    EXPECT_EQ(fileBytes(scratch.path()), "edited");
    window.writeNotText = true;
    session.changePage();
    editor.m_text = "edited again";
    session.save();
    EXPECT_EQ(fileBytes(path), "edited again");
    EXPECT_EQ(window.notTextQuestions.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, NotTextFiles, testing::ValuesIn(kNotTextFiles),
                         [](const testing::TestParamInfo<NotTextFile>& info) {
                             return info.param.name;
                         });

// Text, even with a stray zero byte, an SVG image or no line breaks at all, keeps the byte-exact
// handling and the line-break rule.
TEST_F(DocumentFileFixture, TextFilesKeepTheLineBreakRule) {
    for (const QByteArray& text :
         {QByteArray("<p>stray\0zero\nbyte</p>\n", 23),
          QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\">\n</svg>\n")}) {
        SCOPED_TRACE(text.toStdString());
        open(text);
        EXPECT_TRUE(window.notTextNotice.isEmpty());
        session.changePage();
        EXPECT_EQ(fileBytes(path), normaliseLineBreaks(text));
    }
}

} // namespace
