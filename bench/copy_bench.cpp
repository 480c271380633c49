// copy_bench.cpp: the floor for drawing a whole screen: copying 64,000 bytes into the frame buffer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/platform.h"

namespace {

void BM_copy_screen(benchmark::State& state)
{
    std::vector<uint8_t> picture(platform::FRAME_BYTES, 1);
    for (auto _ : state) {
        std::memcpy(platform::frame_buffer, picture.data(), picture.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * platform::FRAME_BYTES);
}
BENCHMARK(BM_copy_screen);

}  // namespace
