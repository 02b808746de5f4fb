#pragma once

// The main() of the benchmark programs: one application object on the offscreen platform.

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

// Runs the registered benchmarks; `beforeExit` lets go of widgets the benchmarks kept, while
// the application object still exists.
inline int runBenchmarks(int argc, char** argv, const std::function<void()>& beforeExit = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    return 0;
}
