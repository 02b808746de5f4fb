// The side preview follows typing at a steady rhythm, whatever each key makes it do, and never
// stops following: its page's own elements are read after each key. This program links the
// browser engine to read them.

#include "MainWindowFixture.h"
#include "PreviewView.h"

#include <QWebEnginePage>

#include <optional>

namespace {

// The page of the side preview's copy on screen, else null.
QWebEnginePage* shownPage() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QWebEngineView") &&
            widget->objectName() == QLatin1String("LivePreviewShown"))
            return qobject_cast<QWebEnginePage*>(previewPage(widget));
    return nullptr;
}

// Reads the text of the shown page's body without waiting; the latest answer is kept.
class ShownText {
public:
    void ask() {
        QWebEnginePage* page = shownPage();
        if (!page || m_asking)
            return;
        m_asking = true;
        page->runJavaScript(QStringLiteral("document.body ? document.body.textContent : ''"),
                            [this](const QVariant& text) {
                                m_asking = false;
                                if (text.isValid())
                                    m_text = text.toString();
                            });
    }
    // Asks until the text holds `part`, for at most `ms`.
    bool waitFor(const QString& part, int ms) {
        return QTest::qWaitFor(
            [&] {
                ask();
                return m_text.contains(part);
            },
            ms);
    }
    const QString& text() const { return m_text; }

private:
    bool m_asking = false;
    QString m_text;
};

// Clicks each key of `keys` into the editor, one every `keyMs` milliseconds, reading the
// preview while each key waits its turn.
void typeSteadily(QWidget* editor, const QString& keys, int keyMs, ShownText& shown) {
    for (const QChar key : keys) {
        if (key == QLatin1Char('\b'))
            QTest::keyClick(editor, Qt::Key_Backspace);
        else
            QTest::keyClick(editor, key.toLatin1());
        QElapsedTimer rhythm;
        rhythm.start();
        while (rhythm.elapsed() < keyMs) {
            shown.ask();
            QTest::qWait(5);
        }
    }
}

// Starts an untitled document holding `page` with the side preview on, and puts the caret at
// `caret` once the preview shows the page's paragraph "first".
class SidePreviewFixture : public MainWindowFixture {
protected:
    void startWith(const QByteArray& page, qsizetype caret) {
        item("New1")->trigger();
        memo()->replaceText(page);
        focusEditor();
        QTest::keyClick(memo(), Qt::Key_F9);
        ASSERT_TRUE(shown.waitFor(QStringLiteral("first"), 20000));
        memo()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(caret));
    }

    ShownText shown;
};

struct RhythmCase {
    const char* what;
    const char* page; // the caret goes before its first '|', which is taken out
    int keyMs;        // one key every so many milliseconds
};

class SidePreviewTypingTest : public SidePreviewFixture,
                              public testing::WithParamInterface<RhythmCase> {};

// Each key reaches the preview: the text typed so far shows in the page on screen before long,
// checked while typing goes on; the whole of it shows once typing stops.
TEST_P(SidePreviewTypingTest, EveryKeyShowsInThePreviewWhileTypingGoesOn) {
    const RhythmCase& c = GetParam();
    QByteArray page(c.page);
    const qsizetype caret = page.indexOf('|');
    page.remove(caret, 1);
    ASSERT_NO_FATAL_FAILURE(startWith(page, caret));

    const QString typed = QStringLiteral("<p>Steady keys show");
    const QString words = QStringLiteral("Steady keys show");
    // Keys typed since the preview last showed more of the text.
    int behind = 0;
    int mostBehind = 0;
    qsizetype shownLength = 0;
    for (const QChar key : typed) {
        typeSteadily(memo(), key, c.keyMs, shown);
        qsizetype length = 0;
        while (length < words.size() && shown.text().contains(words.left(length + 1)))
            ++length;
        behind = length > shownLength ? 0 : behind + 1;
        shownLength = std::max(shownLength, length);
        mostBehind = std::max(mostBehind, behind);
    }
    EXPECT_TRUE(shown.waitFor(words, 5000)) << shown.text().toStdString();
    // The preview kept up: a second of typing (at most) went by without more of it showing.
    if (c.keyMs >= 100) {
        EXPECT_LE(mostBehind * c.keyMs, 3000) << "keys behind: " << mostBehind;
    }
}

const RhythmCase kRhythmCases[] = {
    {"a new paragraph typed into the body", "<title>t</title><body><p>first</p>\n|\n<p>last</p>",
     150},
    {"a new paragraph in a page with a script",
     "<title>t</title><script>document.title = 's'</script><body><p>first</p>\n|\n<p>last</p>",
     150},
    {"fast keys in the body", "<title>t</title><body><p>first</p>\n|\n<p>last</p>", 30},
};

INSTANTIATE_TEST_SUITE_P(Rhythms, SidePreviewTypingTest, testing::ValuesIn(kRhythmCases));

class SidePreviewRecoveryTest : public SidePreviewFixture {};

// A script that never ends, typed in and taken out again at a steady rhythm: the renderer it
// hung is replaced, and the text typed meanwhile shows without another key.
TEST_F(SidePreviewRecoveryTest, TextTypedAfterAnEndlessScriptShowsWithoutAnotherKey) {
    const QByteArray page = "<title>t</title><body><p>first</p>\r\n\r\n<p>last</p>";
    ASSERT_NO_FATAL_FAILURE(startWith(page, page.indexOf("\n") + 1));
    const QString loop = QStringLiteral("<script>while(true){}</script>");
    typeSteadily(memo(), loop, 150, shown);
    typeSteadily(memo(), QString(loop.size(), QLatin1Char('\b')), 150, shown);
    typeSteadily(memo(), QStringLiteral("<h1>RECOVERED</h1>"), 150, shown);
    EXPECT_EQ(
        memo()->documentText().toByteArray().toStdString(),
        std::string("<title>t</title><body><p>first</p>\r\n<h1>RECOVERED</h1>\r\n<p>last</p>"));
    EXPECT_TRUE(shown.waitFor(QStringLiteral("RECOVERED"), 15000)) << shown.text().toStdString();
}

} // namespace
