// Reading one 1280x720 camera frame on the UI thread: a frame holding the pairing code and a
// product barcode, and a frame with nothing in it (the common case while the camera points
// around).
#include "controller/barcode_reader.h"
#include "protocol/pairing_payload.h"
#include "support/synthetic_frames.h"

#include <benchmark/benchmark.h>

namespace {

const QString kPairing = qvo::PairingPayload(QStringLiteral("192.168.1.20"), 47632,
                                             QStringLiteral("042519"), QStringLiteral("Studio Mac"))
                             .toQrString();

void readFrame(benchmark::State &state, const qvo::LumaFrame &frame, qsizetype expected)
{
    for (auto _ : state) {
        const auto codes = qvo::readBarcodes(frame);
        if (codes.size() != expected)
            state.SkipWithError("unexpected number of codes");
        benchmark::DoNotOptimize(codes);
    }
}

void BM_ReadPairingAndProductCode(benchmark::State &state)
{
    readFrame(state,
              qvo::test::SyntheticFrame(1280, 720)
                  .qr(kPairing, 100, 200, 6)
                  .ean13("4006381333931", 760, 300, 380, 160)
                  .frame(),
              2);
}

void BM_ReadBlankFrame(benchmark::State &state)
{
    readFrame(state, qvo::test::SyntheticFrame(1280, 720).frame(), 0);
}

} // namespace

BENCHMARK(BM_ReadPairingAndProductCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBlankFrame)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
