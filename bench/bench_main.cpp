#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/private_folders.h"

// The main() of the benchmarks that need a window: Qt on the offscreen platform, the SDL back
// end on its dummy driver unless the caller chose another, the journal and the kept races in
// folders of their own.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const zentavo::bench::PrivateStateFolders stateFolders;
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) {
        qputenv("SDL_AUDIODRIVER", "dummy");
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
