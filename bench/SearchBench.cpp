// Finding, counting and replacing in a 50 MB page with 500,000 matches, as the find bar runs
// them: the count, Replace all building the new text in one pass.

#include "BenchMain.h"
#include "MemoWidget.h"
#include "TextSearch.h"

namespace {

// About 50 MB of markup rows, each holding "div" once, and a marker near the end.
const QByteArray& page() {
    static const QByteArray text = [] {
        QByteArray built;
        built.reserve(51 * 1024 * 1024);
        for (int row = 0; row < 500000; ++row)
            built += "<p class=\"row\">Row " + QByteArray::number(row) +
                     " of a generated page, with a div and some more words.</p>\r\n";
        built += "<p>the end marker</p>\r\n";
        return built;
    }();
    return text;
}

SearchOptions options(const char* text, bool matchCase, bool regularExpression) {
    return {QByteArray(text), matchCase, false, regularExpression};
}

void CountMatches(benchmark::State& state, SearchOptions searchOptions) {
    page(); // made before the timing starts
    const TextSearch search(searchOptions);
    for (auto _ : state)
        benchmark::DoNotOptimize(search.count(page(), 0, page().size(), 0));
    state.counters["matches"] =
        static_cast<double>(search.count(page(), 0, page().size(), 0).total);
}
BENCHMARK_CAPTURE(CountMatches, plain, options("div", true, false))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CountMatches, any_case, options("div", false, false))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CountMatches, expression, options("d[io]v", false, true))
    ->Unit(benchmark::kMillisecond);

void FindNearTheEnd(benchmark::State& state) {
    const TextSearch search(options("end marker", false, false));
    for (auto _ : state)
        benchmark::DoNotOptimize(search.findForward(page(), 0, page().size()));
}
BENCHMARK(FindNearTheEnd)->Unit(benchmark::kMillisecond);

void ReplaceAll(benchmark::State& state) {
    const TextSearch search(options("div", true, false));
    for (auto _ : state)
        benchmark::DoNotOptimize(search.replaceAll(page(), 0, page().size(), "section"));
}
BENCHMARK(ReplaceAll)->Unit(benchmark::kMillisecond);

// Replace all as the find bar makes it: the new text built, then one edit of the editor from the
// first match to the last, with wrapping off, one step to undo; the undo between runs is not
// timed.
void ReplaceAllInTheEditor(benchmark::State& state) {
    MemoWidget editor;
    editor.replaceText(page());
    const TextSearch search(options("div", true, false));
    using Sci = QsciScintillaBase;
    for (auto _ : state) {
        const ReplacedText replaced =
            search.replaceAll(editor.documentText(), 0, page().size(), "section");
        const long wrapMode = editor.SendScintilla(Sci::SCI_GETWRAPMODE);
        editor.SendScintilla(Sci::SCI_SETWRAPMODE, static_cast<unsigned long>(Sci::SC_WRAP_NONE));
        editor.SendScintilla(Sci::SCI_BEGINUNDOACTION);
        editor.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(replaced.start),
                             static_cast<long>(replaced.end));
        editor.SendScintilla(Sci::SCI_REPLACETARGET,
                             static_cast<unsigned long>(replaced.text.size()),
                             replaced.text.constData());
        editor.SendScintilla(Sci::SCI_ENDUNDOACTION);
        editor.SendScintilla(Sci::SCI_SETWRAPMODE, static_cast<unsigned long>(wrapMode));
        state.PauseTiming();
        editor.SendScintilla(Sci::SCI_UNDO);
        state.ResumeTiming();
    }
}
BENCHMARK(ReplaceAllInTheEditor)->Unit(benchmark::kMillisecond);

// Whether the selection is a match, asked at each Find next: a look at one place of the page.
void MatchAtThePlace(benchmark::State& state) {
    const TextSearch search(options("div", true, false));
    for (auto _ : state)
        benchmark::DoNotOptimize(search.matchStartingAt(page(), 0));
}
BENCHMARK(MatchAtThePlace)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}
