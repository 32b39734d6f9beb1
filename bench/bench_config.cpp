// Cost of one configuration read (open, parse, close the INI file) against a
// plain read of the same file's bytes. Every settings access pays this.

#include "base/globalconfiguration.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_ReadConfigValue(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadConfigValue(ConfigFilePath(), "OperationNote/wp_Height"));
}
BENCHMARK(BM_ReadConfigValue);

void BM_BaselineReadFileBytes(benchmark::State &state)
{
    for (auto _ : state) {
        QFile f(ConfigFilePath());
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
}
BENCHMARK(BM_BaselineReadFileBytes);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    InitGlobalConfiguration();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
