// The caret's element comes into view in the side preview where the reader expects it, checked
// in the page itself.

#include "MainWindowFixture.h"
#include "ShownPage.h"

#include <QSignalSpy>

namespace {

constexpr int kLoadTimeout = 30000;

// A page several screens tall whose paragraphs hold their numbers.
QByteArray tallPage() {
    QByteArray page = "<html><head><title>tall</title></head><body>\r\n";
    for (int paragraph = 1; paragraph <= 150; ++paragraph)
        page += "<p>Paragraph " + QByteArray::number(paragraph) + "</p>\r\n";
    return page + "</body></html>";
}

class SidePreviewRevealTest : public MainWindowFixture {
protected:
    // Where paragraph `number`'s top stands in the view, as a part of the view's height.
    static double paragraphTop(int number) {
        QWebEnginePage* page = shownPage();
        if (!page)
            return -1;
        const QVariant top = evaluate(
            *page, QStringLiteral("document.querySelectorAll('p')[%1].getBoundingClientRect().top"
                                  " / window.innerHeight")
                       .arg(number - 1));
        return top.isValid() ? top.toDouble() : -1;
    }

    // Puts the caret at the end of paragraph `number`'s line, after its end tag.
    void caretAfterParagraph(const QByteArray& page, int number) {
        const qint64 at = page.indexOf("Paragraph " + QByteArray::number(number) + "<");
        memo()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                              static_cast<unsigned long>(page.indexOf("\r\n", at)));
    }
};

TEST_F(SidePreviewRevealTest, CaretOnAnElementsLineBringsItAThirdFromTheTop) {
    const QByteArray page = tallPage();
    item("New1")->trigger();
    memo()->replaceText(page);
    focusEditor();
    QTest::keyClick(memo(), Qt::Key_F9);
    ASSERT_TRUE(QTest::qWaitFor([] { return shownPage() != nullptr; }, kLoadTimeout));
    QWebEnginePage* shown = shownPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->title() == "tall"; }, kLoadTimeout));

    caretAfterParagraph(page, 90);
    ASSERT_TRUE(
        QTest::qWaitFor([] { return std::abs(paragraphTop(90) - 1.0 / 3) < 0.02; }, kLoadTimeout))
        << paragraphTop(90);

    // A paragraph already in view moves nothing: the next move is the one that the caret on a
    // paragraph out of view makes.
    QSignalSpy moves(shown, &QWebEnginePage::scrollPositionChanged);
    caretAfterParagraph(page, 91);
    caretAfterParagraph(page, 140);
    ASSERT_TRUE(moves.wait(kLoadTimeout));
    ASSERT_TRUE(
        QTest::qWaitFor([] { return std::abs(paragraphTop(140) - 1.0 / 3) < 0.02; }, kLoadTimeout))
        << paragraphTop(140);
    EXPECT_EQ(moves.size(), 1);
}

} // namespace
