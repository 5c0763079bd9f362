// analytics_bench: turning 500 queued events into the signed gzip body of one request, against zlib
// alone compressing the same bytes; what the client adds (joining the events, the signature) should
// stay well under what compression costs.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include "analytics/GABatch.h"
#include "analytics/GAEventFactory.h"
#include "analytics/GAEventQueue.h"
#include "engine/core/Log.h"
#include "engine/http/Gzip.h"

namespace {

using namespace Ostravine::Analytics;

// Times two routes from the same kind of queued events to compressed bytes. BM_BuildBatch takes
// the batch from the queue and signs it in every iteration, while BM_RawGzip takes it once before
// timing and only deflates it. Both fill their queue through QueuedEvents outside the timed loop
// and report throughput over the uncompressed JSON, so their bytes per second compare directly.
constexpr const char* kSecretKey = "16cc472e91296c839529e85491535e7e48899a1d";

// A queue of `count` design and progression events in a scratch directory, removed afterwards.
class QueuedEvents {
public:
    // Logging to stderr stays off from here until the destructor, so the benchmark loops run
    // without it.
    explicit QueuedEvents(int count) {
        char pattern[] = "/tmp/nightfarm-analytics-bench-XXXXXX";
        _dir = mkdtemp(pattern);
        engine::SetLogToStderr(false);
        _queue = std::make_unique<GAEventQueue>(_dir / "queue", static_cast<std::size_t>(count));
        const GAEventFactory factory(
            GASession{"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08",
                      "0f8e4a2c-1b3d-4e5f-8a9b-0c1d2e3f4a5b", 12, "40"});
        for (int i = 0; i < count; ++i) {
            // Even indices give design events and odd ones progression events, 250 of each for
            // 500. The index goes into each event, so the compressor does not get 500 identical
            // texts.
            _queue->Push(i % 2 == 0
                             ? factory.Design("Analytics:TestEvent:Value", static_cast<float>(i)).json
                             : factory.Progression(GAProgression::Complete, std::to_string(i), i, 1).json);
        }
    }
    ~QueuedEvents() {
        engine::SetLogToStderr(true);
        std::filesystem::remove_all(_dir);
    }
    const GAEventQueue& Queue() const { return *_queue; }

private:
    std::filesystem::path _dir;
    std::unique_ptr<GAEventQueue> _queue;
};

void BM_BuildBatch(benchmark::State& state) {
    const QueuedEvents events(static_cast<int>(state.range(0)));
    // Declared outside the loop because its size after the last batch is needed for the
    // throughput.
    std::string json;
    for (auto _ : state) {
        events.Queue().TakeBatch(500, 1000000, json);
        GABatch batch = GABatch::Sign(json, kSecretKey);
        benchmark::DoNotOptimize(batch);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_BuildBatch)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_RawGzip(benchmark::State& state) {
    const QueuedEvents events(static_cast<int>(state.range(0)));
    std::string json;
    events.Queue().TakeBatch(500, 1000000, json);
    // compressBound allows for the zlib wrapper; the extra 64 bytes cover the larger gzip header
    // and trailer, so one deflate call can finish the stream.
    std::string out(compressBound(static_cast<uLong>(json.size())) + 64, '\0');
    for (auto _ : state) {
        z_stream stream{};
        // 15 is the largest window, 32 KB, and adding 16 selects a gzip wrapper instead of a zlib
        // one. Setting the stream up inside the loop makes its allocation part of the measured
        // cost.
        deflateInit2(&stream, engine::Gzip::kDefaultLevel, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        stream.next_in = reinterpret_cast<Bytef*>(json.data());
        stream.avail_in = static_cast<uInt>(json.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        // All input and enough output space are supplied at once, so Z_FINISH needs no loop.
        deflate(&stream, Z_FINISH);
        // Frees the state deflateInit2 allocated; without it every iteration would leak one.
        deflateEnd(&stream);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_RawGzip)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
