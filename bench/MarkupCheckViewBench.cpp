// The markup check in the editor on pages of 1 MB and 20 MB, from the end of the pause to the
// marks; and the end tag completed after "</" at the page's end.

#include "BenchMain.h"
#include "ClosingTagCompletion.h"
#include "LiveMarkupCheck.h"
#include "MemoWidget.h"

#include <QEventLoop>

namespace {

// About `kilobytes` KB of markup rows inside an open <div>, one row in a hundred with a stray
// end tag.
QByteArray page(qint64 kilobytes) {
    QByteArray built = "<!DOCTYPE html>\r\n<html lang=\"en\"><head><title>t</title></head><body>"
                       "<div>\r\n";
    for (int row = 0; built.size() < kilobytes * 1024; ++row) {
        built += "<p class=\"row\">Row " + QByteArray::number(row) +
                 " of a generated page, with <b>some</b> markup.";
        built += row % 100 == 0 ? "</span></p>\r\n" : "</p>\r\n";
    }
    return built;
}

// From the start of a check, as the pause ends, to its marks in the editor.
void PauseToMarks(benchmark::State& state) {
    MemoWidget editor;
    editor.resize(800, 600);
    editor.show();
    editor.replaceText(page(state.range(0)));
    LiveMarkupCheck check(editor, [] { return QString(); });
    QEventLoop wait;
    QObject::connect(&check, &LiveMarkupCheck::marked, &wait, &QEventLoop::quit);
    for (auto _ : state) {
        check.setOn(true);
        wait.exec();
        state.PauseTiming();
        check.setOn(false);
        state.ResumeTiming();
    }
}
// Processor time of the whole process: the check's thread and the window's.
BENCHMARK(PauseToMarks)
    ->Arg(1024)
    ->Arg(20 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The completion after "</" typed at the end of a 100 KB and a 250 KB page, inside its <div>:
// past 256 KB before the caret nothing is completed.
void CompleteEndTag(benchmark::State& state) {
    const QByteArray text = page(state.range(0)) + "</";
    for (auto _ : state)
        benchmark::DoNotOptimize(closingTagCompletion(text, text.size()));
}
BENCHMARK(CompleteEndTag)->Arg(100)->Arg(250)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}
