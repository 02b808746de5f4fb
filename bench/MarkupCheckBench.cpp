// The markup check of whole pages, as the editor runs it off the window's thread once typing
// pauses: a 1 MB and a 20 MB page with a few problems of each kind.

#include "MarkupCheck.h"

#include <benchmark/benchmark.h>

namespace {

// A page of about `bytes` bytes: rows of paragraphs with inline markup, a table, an image
// without alt every hundred rows and an unknown attribute, CR LF breaks.
QByteArray generatedPage(qint64 bytes) {
    QByteArray page =
        "<!DOCTYPE html>\r\n<html lang=en><head><title>bench</title></head><body>\r\n";
    for (int row = 0; page.size() < bytes; ++row) {
        page += "<p class=\"row\" id=\"r" + QByteArray::number(row) + "\">Row " +
                QByteArray::number(row) +
                " of a generated page, with <b>some</b> markup and <a href=\"#r1\">a link</a>."
                "</p>\r\n";
        if (row % 100 == 0)
            page += "<table><tr><td>cell<td>cell</tr></table><img src=\"#\"><p colour=red>x\r\n";
    }
    return page + "</body></html>\r\n";
}

void CheckMarkup(benchmark::State& state) {
    const QByteArray page = generatedPage(state.range(0) * 1024 * 1024);
    size_t problems = 0;
    for (auto _ : state)
        problems = checkMarkup(page, "/tmp/bench/page.htm").problems.size();
    state.counters["problems"] = double(problems);
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(CheckMarkup)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
