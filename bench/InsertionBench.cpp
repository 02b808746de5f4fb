// Inserting fragment lines above the caret's row of the real editor, in documents of growing
// size: the cost must not grow with the document.

#include "AddCommandRunner.h"
#include "BenchMain.h"
#include "CaretRowInsertion.h"
#include "FragmentCatalogue.h"
#include "MemoWidget.h"

#include <map>
#include <memory>

namespace {

// A document of `bytes` bytes made of wrapped and unwrapped markup lines.
QByteArray generatedDocument(qint64 bytes) {
    const QByteArray lines = "<p align=\"left\">Some words of a paragraph that runs long enough "
                             "to wrap over several rows of the editor at its usual width.</p>\r\n"
                             "<br>\r\n<a href=\"http://example.org/\"></a>\r\n";
    QByteArray document;
    document.reserve(bytes + lines.size());
    while (document.size() < bytes)
        document += lines;
    return document;
}

// A page of at least `bytes` bytes of the markup above with a style sheet every few screens,
// the last one at its end.
QByteArray styledDocument(qint64 bytes) {
    QByteArray styleSheet = "<style type=\"text/css\">\r\n";
    for (int rule = 0; rule < 20; ++rule)
        styleSheet += "  p.note > a:hover { color: #336; margin: 0 auto; } /* a link */\r\n";
    styleSheet += "</style>\r\n";
    const QByteArray markup = generatedDocument(16 * 1024);
    QByteArray document;
    document.reserve(bytes + markup.size() + styleSheet.size());
    while (document.size() < bytes)
        document += markup + styleSheet;
    return document;
}

// The editor shown at its usual size, holding a document, the caret a line above its end.
class EditorWithDocument {
public:
    explicit EditorWithDocument(qint64 bytes, bool highlighted = false)
        : EditorWithDocument(generatedDocument(bytes), highlighted) {}

    EditorWithDocument(const QByteArray& document, bool highlighted) {
        memo.setMarkupHighlighting(highlighted);
        memo.resize(528, 290);
        memo.show();
        load(document);
    }

    void load(const QByteArray& document) {
        memo.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
        memo.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT,
                           static_cast<unsigned long>(document.size()), document.constData());
        const long end = memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        memo.SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, end - 10);
        // A document the user works in has been laid out on screen already.
        memo.collapseSelectionToRowStart(end - 10);
        QCoreApplication::processEvents();
    }

    MemoWidget memo;
};

// One editor per size and highlighting for all runs: loading, first wrapping and first lexing a
// large document is the opening's cost, not the insertions'. The editors go before the
// application object does.
std::map<std::pair<qint64, bool>, std::unique_ptr<EditorWithDocument>> editors;
std::map<std::pair<qint64, bool>, std::unique_ptr<EditorWithDocument>> styledEditors;

void InsertAboveCaretRow(benchmark::State& state) {
    const qint64 bytes = state.range(0);
    const bool highlighted = state.range(1) != 0;
    auto& editor = editors[{bytes, highlighted}];
    if (!editor) {
        editor = std::make_unique<EditorWithDocument>(bytes, highlighted);
        // The first edits after loading finish laying the document out.
        for (int edit = 0; edit < 3; ++edit)
            insertAboveCaretRow(editor->memo, "<br>");
    }
    for (auto _ : state)
        insertAboveCaretRow(editor->memo, "<br>");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(InsertAboveCaretRow)
    ->ArgNames({"bytes", "highlighted"})
    ->Args({1 << 20, 0})
    ->Args({50 << 20, 0})
    ->Args({50 << 20, 1})
    ->Unit(benchmark::kMicrosecond);

// An insertion in the style sheet at the end of a page, and the repainting of the rows shown
// that follows it: the lexer styles, and the style sheets are coloured, on those rows alone.
void InsertInStyleSheetAndRepaint(benchmark::State& state) {
    const qint64 bytes = state.range(0);
    auto& editor = styledEditors[{bytes, state.range(1) != 0}];
    auto insertAndRepaint = [&editor] {
        insertAboveCaretRow(editor->memo, "em { top: 0 }");
        editor->memo.viewport()->repaint();
    };
    if (!editor) {
        editor = std::make_unique<EditorWithDocument>(styledDocument(bytes), state.range(1) != 0);
        // The first edits after loading finish laying the document out.
        for (int edit = 0; edit < 3; ++edit)
            insertAndRepaint();
    }
    for (auto _ : state)
        insertAndRepaint();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(InsertInStyleSheetAndRepaint)
    ->ArgNames({"bytes", "highlighted"})
    ->Args({1 << 20, 0})
    ->Args({1 << 20, 1})
    ->Args({50 << 20, 0})
    ->Args({50 << 20, 1})
    ->Unit(benchmark::kMicrosecond);

// Answers the count prompt with the largest count allowed.
class LargestCount : public ValuePrompt {
public:
    QByteArray ask(const QByteArray&, const QByteArray&) override {
        return QByteArray::number(10000);
    }
};

void TableWithTheLargestCount(benchmark::State& state) {
    const QByteArray document = generatedDocument(1 << 20);
    EditorWithDocument editor(0);
    LargestCount prompt;
    for (auto _ : state) {
        state.PauseTiming();
        editor.load(document);
        state.ResumeTiming();
        runAddCommand(*findAddCommand("Table1"), editor.memo, prompt, "\"");
    }
}
BENCHMARK(TableWithTheLargestCount)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] {
        editors.clear();
        styledEditors.clear();
    });
}
