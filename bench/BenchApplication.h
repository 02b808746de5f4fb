#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// A main() for benchmarks of widgets: one application object on the offscreen platform.
#define PAGEQUILL_BENCHMARK_MAIN()                                                                 \
    int main(int argc, char** argv) {                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        QApplication application(argc, argv);                                                      \
        benchmark::Initialize(&argc, argv);                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
