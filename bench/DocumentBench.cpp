// Opening a large document into the real editor, and the page change of a named document,
// each beside the bare file work it cannot avoid: reading the file and copying it once, and
// writing the file plus reading it back.

#include "BenchDocument.h"
#include "BenchMain.h"
#include "DocumentSession.h"
#include "MemoWidget.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kLargeDocument = 50 << 20;
constexpr qint64 kNamedDocument = 5 << 20;

// A generated document in a folder of its own, and a shown editor with a session over it.
struct Fixture {
    explicit Fixture(qint64 bytes) {
        writeGeneratedDocument(QString::fromUtf8(path), bytes);
        memo.resize(536, 290);
        memo.show();
        QCoreApplication::processEvents();
    }
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("page.htm")));
    MemoWidget memo;
    QuietWindow window{path};
    DocumentSession session{memo, window, ScratchFile(QFile::encodeName(folder.path()))};
};

QByteArray readWhole(const QByteArray& path) {
    QFile file(QString::fromUtf8(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void OpenLargeDocument(benchmark::State& state) {
    Fixture fixture(kLargeDocument);
    fixture.memo.setMarkupHighlighting(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        fixture.memo.replaceText(QByteArray());
        state.ResumeTiming();
        fixture.session.open();
        QCoreApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() * kLargeDocument);
}
BENCHMARK(OpenLargeDocument)
    ->ArgName("highlighted")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

void ReadAndCopyLargeFile(benchmark::State& state) {
    Fixture fixture(kLargeDocument);
    for (auto _ : state) {
        const QByteArray bytes = readWhole(fixture.path);
        QByteArray copy(bytes.constData(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * kLargeDocument);
}
BENCHMARK(ReadAndCopyLargeFile)->Unit(benchmark::kMillisecond)->MinTime(3);

void PageChangeOfNamedDocument(benchmark::State& state) {
    Fixture fixture(kNamedDocument);
    fixture.session.open();
    for (auto _ : state)
        fixture.session.changePage();
    state.SetBytesProcessed(state.iterations() * kNamedDocument);
}
BENCHMARK(PageChangeOfNamedDocument)->Unit(benchmark::kMillisecond)->MinTime(3);

void WriteAndReadFile(benchmark::State& state) {
    Fixture fixture(kNamedDocument);
    const QByteArray text = readWhole(fixture.path);
    for (auto _ : state) {
        QFile file(QString::fromUtf8(fixture.path));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        file.close();
        benchmark::DoNotOptimize(readWhole(fixture.path).data());
    }
    state.SetBytesProcessed(state.iterations() * kNamedDocument);
}
BENCHMARK(WriteAndReadFile)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}
