// The cost of one refresh of the preview beside the editor on the editor's side, away from the
// window's thread once typing pauses: the HTML parser's tree of the whole text, the copy marked
// by it, and the check of a change made in place.

#include "CopyPatch.h"
#include "HtmlParse.h"
#include "SourceMarks.h"

#include <benchmark/benchmark.h>

namespace {

// A page of about `bytes` bytes: rows of paragraphs with inline markup, CR LF breaks.
QByteArray generatedPage(qint64 bytes) {
    QByteArray page = "<!DOCTYPE html>\r\n<html><head><title>bench</title></head><body>\r\n";
    for (int row = 0; page.size() < bytes; ++row)
        page += "<p class=\"row\">Row " + QByteArray::number(row) +
                " of a generated page, with <b>some</b> markup and <a href=\"x.htm\">a link</a>."
                "</p>\r\n";
    return page + "</body></html>\r\n";
}

void ParseText(benchmark::State& state) {
    const QByteArray page = generatedPage(state.range(0) * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(html::parse(page));
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(ParseText)->Arg(20)->Arg(1024)->Arg(5 * 1024)->Unit(benchmark::kMillisecond);

void MarkParsedText(benchmark::State& state) {
    const QByteArray page = generatedPage(state.range(0) * 1024);
    const html::Tree tree = html::parse(page);
    for (auto _ : state)
        benchmark::DoNotOptimize(markSourcePositions(page, tree, "file:///home/user/site/"));
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(MarkParsedText)->Arg(20)->Arg(1024)->Arg(5 * 1024)->Unit(benchmark::kMillisecond);

void CheckPatch(benchmark::State& state) {
    const QByteArray page = generatedPage(state.range(0) * 1024);
    const html::Tree tree = html::parse(page);
    const qint64 element = page.indexOf("<p", page.size() / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(patchCheck(tree, element));
}
BENCHMARK(CheckPatch)->Arg(20)->Arg(1024)->Arg(5 * 1024)->Unit(benchmark::kMillisecond);

void FindElementToReveal(benchmark::State& state) {
    const QByteArray page = generatedPage(5 * 1024 * 1024);
    const std::vector<SourceElement> elements = markSourcePositions(page, "").elements;
    const qint64 caret = page.size() / 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(placeToReveal(elements, caret, caret - 10, caret + 10));
}
BENCHMARK(FindElementToReveal)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
