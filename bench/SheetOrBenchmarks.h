#pragma once

#include <QString>

#include <benchmark/benchmark.h>

#include <cstring>

namespace nuvora::bench {

// A bench's main: `--sheet FILE` writes its review picture through
// writeSheet and ends (status 1 when it could not be written); otherwise the
// benchmarks run.
inline int sheetOrBenchmarks(int argc, char** argv, bool (*writeSheet)(const QString& file)) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--sheet") == 0) return writeSheet(QString::fromLocal8Bit(argv[i + 1])) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

}  // namespace nuvora::bench
