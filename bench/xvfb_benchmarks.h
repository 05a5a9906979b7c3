#pragma once

// The main of a Google Benchmark program whose benchmarks talk to an X server: it starts a
// private Xvfb, hands its display name to the benchmarks and runs them.

#include "support/xvfb_server.h"

#include <QByteArray>
#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace qvo::bench {

// Runs the registered benchmarks with `display` set to a private Xvfb's name; `program` names
// the program in the message when Xvfb cannot be started. The exit status for main.
inline int runOnXvfb(int argc, char **argv, const char *program, QByteArray &display)
{
    QCoreApplication app(argc, argv);
    qvo::test::XvfbServer xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "%s: Xvfb cannot be started: %s\n", program,
                     qPrintable(xvfb.error()));
        return 1;
    }
    display = xvfb.displayName();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace qvo::bench
