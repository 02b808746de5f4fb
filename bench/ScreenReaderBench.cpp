// Typing with a screen reader listening: each key typed into the real editor in the middle of a
// page of growing size, then the questions a screen reader asks at the caret (its character,
// word and line), beside the same typing with no reader. The cost must not grow with the page.

#include "BenchMain.h"
#include "MemoWidget.h"

#include <QAccessible>
#include <QKeyEvent>

#include <memory>

namespace {

QByteArray generatedPage(qint64 bytes) {
    const QByteArray lines = "<p class=\"row\">Some words of a paragraph, with <b>some</b> "
                             "markup and an &amp; entity.</p>\r\n<br>\r\n";
    QByteArray page;
    page.reserve(bytes + lines.size());
    while (page.size() < bytes)
        page += lines;
    return page;
}

std::unique_ptr<MemoWidget> editorHolding(qint64 bytes) {
    auto memo = std::make_unique<MemoWidget>();
    memo->resize(528, 290);
    memo->show();
    memo->replaceText(generatedPage(bytes));
    memo->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(bytes / 2));
    return memo;
}

void typeKey(MemoWidget& memo) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&memo, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&memo, &release);
    QCoreApplication::processEvents();
}

void askAtCaret(MemoWidget& memo) {
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&memo)->textInterface();
    const int caret = text->cursorPosition();
    int start = 0, end = 0;
    for (QAccessible::TextBoundaryType type :
         {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::LineBoundary})
        benchmark::DoNotOptimize(text->textAtOffset(caret, type, &start, &end));
}

void BM_TypeKey(benchmark::State& state) {
    const bool reader = state.range(1) != 0;
    QAccessible::setActive(reader);
    const auto memo = editorHolding(state.range(0) * 1024);
    typeKey(*memo); // the first key lays out the page up to the caret
    for (auto _ : state) {
        typeKey(*memo);
        if (reader)
            askAtCaret(*memo);
    }
    QAccessible::setActive(false);
    state.SetLabel(reader ? "screen reader asking" : "no screen reader");
}

// The questions alone, the caret moving one character to the right each time.
void BM_AskAtCaret(benchmark::State& state) {
    const auto memo = editorHolding(state.range(0) * 1024);
    // The first caret move lays out the page up to the caret, and the first question indexes
    // its lines.
    memo->SendScintilla(QsciScintillaBase::SCI_CHARRIGHT);
    askAtCaret(*memo);
    for (auto _ : state) {
        memo->SendScintilla(QsciScintillaBase::SCI_CHARRIGHT);
        askAtCaret(*memo);
    }
}

} // namespace

BENCHMARK(BM_AskAtCaret)->Arg(5)->Arg(5 * 1024)->Arg(50 * 1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeKey)
    ->ArgsProduct({{5, 5 * 1024, 50 * 1024}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}
