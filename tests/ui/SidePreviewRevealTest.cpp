// The caret's element comes into view in the side preview where the reader expects it, and the
// page stays there through the refreshes that edits elsewhere make; checked in the page itself.

#include "MainWindowFixture.h"
#include "ShownPage.h"

#include <QSignalSpy>

namespace {

constexpr int kLoadTimeout = 30000;

class SidePreviewRevealTest : public MainWindowFixture {
protected:
    // Shows `page` in the side preview of the untitled document; answers the page shown.
    QWebEnginePage* startWith(const QByteArray& page) {
        item("New1")->trigger();
        memo()->replaceText(page);
        focusEditor();
        QTest::keyClick(memo(), Qt::Key_F9);
        EXPECT_TRUE(QTest::qWaitFor(
            [] { return shownPage() != nullptr && shownPage()->title() == "tall"; }, kLoadTimeout));
        return shownPage();
    }

    // Puts the caret at `caret` and waits until paragraph `number` stands a third from the top.
    bool caretRevealsParagraph(qint64 caret, int number) {
        memo()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(caret));
        return QTest::qWaitFor([number] { return paragraphRevealed(number); }, kLoadTimeout);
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
    QWebEnginePage* shown = startWith(page);
    ASSERT_TRUE(shown);

    caretAfterParagraph(page, 90);
    ASSERT_TRUE(QTest::qWaitFor([] { return paragraphRevealed(90); }, kLoadTimeout))
        << paragraphTop(90);

    // A paragraph already in view moves nothing: the next move is the one that the caret on a
    // paragraph out of view makes.
    QSignalSpy moves(shown, &QWebEnginePage::scrollPositionChanged);
    caretAfterParagraph(page, 91);
    caretAfterParagraph(page, 140);
    ASSERT_TRUE(moves.wait(kLoadTimeout));
    ASSERT_TRUE(QTest::qWaitFor([] { return paragraphRevealed(140); }, kLoadTimeout))
        << paragraphTop(140);
    EXPECT_EQ(moves.size(), 1);
}

// A key typed and taken back before the refresh leaves the text as the page shows it: the caret
// moved meanwhile is followed all the same.
TEST_F(SidePreviewRevealTest, CaretMovedWhileAKeyIsTypedAndTakenBackIsFollowed) {
    const QByteArray page = tallPage();
    ASSERT_TRUE(startWith(page));
    QTest::keyClick(memo(), 'x');
    QTest::keyClick(memo(), Qt::Key_Backspace);
    caretAfterParagraph(page, 90);
    ASSERT_TRUE(QTest::qWaitFor([] { return paragraphRevealed(90); }, kLoadTimeout))
        << paragraphTop(90);
}

// An edit far above the caret's paragraph leaves the page where it was: a copy loaded whole
// comes forward at the same place.
TEST_F(SidePreviewRevealTest, PlaceSurvivesACopyLoadedWholeAfterAnEditAbove) {
    const QByteArray page = tallPage();
    ASSERT_TRUE(startWith(page));
    const qint64 caret = page.indexOf("Paragraph 120<") + 3;
    ASSERT_TRUE(caretRevealsParagraph(caret, 120)) << paragraphTop(120);
    // The copy on screen now, which may be a later one than the first titled so.
    QWebEnginePage* shown = shownPage();
    const double offset = shown->scrollPosition().y();

    // A paragraph put in between two others, the caret staying in its own: only a whole load
    // makes that change.
    const QByteArray inserted = "<p>Inserted</p>\r\n";
    memo()->insertText(page.indexOf("<p>Paragraph 2<"), inserted, caret + inserted.size());
    memo()->update();
    QTest::keyClicks(memo(), "x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownPage() && shownPage() != shown; }, kLoadTimeout));
    EXPECT_NEAR(shownPage()->scrollPosition().y(), offset, 1.0);
}

// A change inside a paragraph far above is made in the page on screen, which stays where it was
// though the paragraph grows.
TEST_F(SidePreviewRevealTest, ChangeInsideAnElementIsMadeInThePageOnScreenAtItsPlace) {
    const QByteArray page = tallPage();
    ASSERT_TRUE(startWith(page));
    const qint64 caret = page.indexOf("Paragraph 120<") + 3;
    ASSERT_TRUE(caretRevealsParagraph(caret, 120)) << paragraphTop(120);
    // On a busy machine another copy may come forward after that (one still on its way, or one
    // loaded again after the renderer watch replaced a renderer slow to answer): the copy on
    // screen is the one that stays there a second.
    QWebEnginePage* shown = shownPage();
    for (QWebEnginePage* next = shown;
         QTest::qWaitFor([&] { return (next = shownPage()) != shown; }, 1000);) {
        shown = next;
        ASSERT_TRUE(QTest::qWaitFor([] { return paragraphRevealed(120); }, kLoadTimeout));
    }
    const double offset = shown->scrollPosition().y();

    // Paragraph 2 grows by several lines, the caret staying in its own; then a key typed in the
    // title, which is not drawn and moves nothing.
    const QByteArray words = QByteArray(" and more words").repeated(40);
    const double height = shown->contentsSize().height();
    memo()->insertText(page.indexOf("Paragraph 2<") + 11, words, caret + words.size());
    memo()->update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->contentsSize().height() > height + 50; },
                                kLoadTimeout));
    memo()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                          static_cast<unsigned long>(page.indexOf("</title>")));
    QTest::keyClick(memo(), 'x');
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownPage()->title() == "tallx"; }, kLoadTimeout));
    EXPECT_EQ(shownPage(), shown);
    EXPECT_NEAR(shown->scrollPosition().y(), offset, 1.0);
}

} // namespace
