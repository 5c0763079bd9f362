// save_bench: what a forced write of the main store costs the frame that asks for it, against a write
// that stays in memory; what the write costs all the way to the disk, against the least any crash-safe
// writer of the same data must pay; how many writes collapse at a frame's pace; and what a load costs.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "framework/save/SaveDigest.h"
#include "framework/save/SaveFile.h"
#include "framework/save/SaveSettings.h"
#include "framework/save/SaveSystemJson.h"

namespace {

using namespace Ostravine::Lite::Utils;

// A fresh data directory for one benchmark, removed afterwards.
class Scratch {
public:
    Scratch() {
        char pattern[] = "/tmp/nightfarm-save-bench-XXXXXX";
        _dir = mkdtemp(pattern);
        engine::Device::OpenDataDirectory(_dir);
        engine::SetLogToStderr(false);
    }
    ~Scratch() { std::filesystem::remove_all(_dir); }
    const std::filesystem::path& Dir() const { return _dir; }

private:
    std::filesystem::path _dir;
};

// The member texts of a main store with `keys` ordinary entries.
std::map<std::string, std::string> Members(int keys) {
    std::map<std::string, std::string> members;
    for (int i = 0; i < keys; ++i) {
        members["cow_" + std::to_string(i) + "Cow_Timer_ID"] = std::to_string(i * 0.25f);
    }
    return members;
}

void FillStore(SaveSystemJson& store, int keys) {
    bool valid = false;
    store.InitSaveData(valid);
    for (const auto& [key, text] : Members(keys)) {
        store.SetValueText(key, text, SaveMode::Skip);
    }
}

// The writer's counts as benchmark counters: the share of the writes asked for that were absorbed by
// a later one before they reached the disk.
void CountCollapses(benchmark::State& state, const SaveSystemJson& store) {
    const SaveWriter::Progress progress = store.WriterProgress();
    state.counters["asked"] = static_cast<double>(progress.handedOver);
    state.counters["collapsed"] = static_cast<double>(progress.absorbed);
    state.counters["collapsed_share"] = progress.handedOver ? static_cast<double>(progress.absorbed) /
                                                                  static_cast<double>(progress.handedOver)
                                                            : 0.0;
}

// What a frame pays: the change handed to the writer, the disk left to it. Written back to back, nearly
// every change finds the writer busy and joins the snapshot already waiting.
void BM_ForceWriteFrameCost(benchmark::State& state) {
    Scratch scratch;
    SaveSystemJson store;
    FillStore(store, static_cast<int>(state.range(0)));
    int value = 0;
    for (auto _ : state) {
        store.SetValue("MAX_CARRY", ++value, SaveMode::Force);
    }
    store.WaitForWriter();
    CountCollapses(state, store);
}
BENCHMARK(BM_ForceWriteFrameCost)->Arg(200)->Unit(benchmark::kMicrosecond);

// The same, one write at a time, as a pickup asks for one: the writer is idle at each, so the frame
// also pays for waking it. The wait between writes is left out of the time.
void BM_ForceWriteFrameCostWriterIdle(benchmark::State& state) {
    Scratch scratch;
    SaveSystemJson store;
    FillStore(store, static_cast<int>(state.range(0)));
    int value = 0;
    for (auto _ : state) {
        store.SetValue("MAX_CARRY", ++value, SaveMode::Force);
        state.PauseTiming();
        store.WaitForWriter();
        state.ResumeTiming();
    }
    CountCollapses(state, store);
}
BENCHMARK(BM_ForceWriteFrameCostWriterIdle)->Arg(200)->Unit(benchmark::kMicrosecond);

// The same change kept in memory only: the floor of any write.
void BM_SetValueSkip(benchmark::State& state) {
    Scratch scratch;
    SaveSystemJson store;
    FillStore(store, static_cast<int>(state.range(0)));
    int value = 0;
    for (auto _ : state) {
        store.SetValue("MAX_CARRY", ++value, SaveMode::Skip);
    }
}
BENCHMARK(BM_SetValueSkip)->Arg(200)->Unit(benchmark::kMicrosecond);

// One forced write all the way to the disk, file and digest, waited for.
void BM_SaveWrite(benchmark::State& state) {
    Scratch scratch;
    SaveSystemJson store;
    FillStore(store, static_cast<int>(state.range(0)));
    int value = 0;
    for (auto _ : state) {
        store.SetValue("MAX_CARRY", ++value, SaveMode::Force);
        store.WaitForWriter();
    }
}
BENCHMARK(BM_SaveWrite)->Arg(200)->Unit(benchmark::kMicrosecond);

// Forced writes at 60 a second, as a game asking for one every frame does, for two seconds of wall
// time: how many never reach the disk on their own because a later one absorbed them.
void BM_ForceWritesAt60PerSecond(benchmark::State& state) {
    Scratch scratch;
    SaveSystemJson store;
    FillStore(store, static_cast<int>(state.range(0)));
    int value = 0;
    auto nextFrame = std::chrono::steady_clock::now();
    for (auto _ : state) {
        nextFrame += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(nextFrame);
        store.SetValue("MAX_CARRY", ++value, SaveMode::Force);
    }
    store.WaitForWriter();
    CountCollapses(state, store);
}
BENCHMARK(BM_ForceWritesAt60PerSecond)->Arg(200)->Iterations(120)->Unit(benchmark::kMicrosecond);

// The same members serialised by hand into the same one-line object, and a bare 16-byte digest file,
// each written through a temporary file, fsync and rename.
void BM_RawWrite(benchmark::State& state) {
    Scratch scratch;
    const std::map<std::string, std::string> members = Members(static_cast<int>(state.range(0)));
    const std::string& key = SaveSettings::Get().digestKey;
    int value = 0;
    for (auto _ : state) {
        std::string text = "{\"MAX_CARRY\":\"" + std::to_string(++value) + "\"";
        for (const auto& [name, member] : members) {
            text += ",\"" + name + "\":\"" + member + "\"";
        }
        text += "}";
        SaveFile::WriteAtomically(scratch.Dir() / "SaveData", text);
        const Bytes digest = SaveDigest::HmacMd5(text, key);
        SaveFile::WriteAtomically(
            scratch.Dir() / "SaveData_hash",
            std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
    }
}
BENCHMARK(BM_RawWrite)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state) {
    Scratch scratch;
    {
        SaveSystemJson writer;
        FillStore(writer, static_cast<int>(state.range(0)));
        writer.SaveData(SaveMode::Force);
    }
    SaveSystemJson store;
    for (auto _ : state) {
        bool valid = false;
        store.InitSaveData(valid);
        benchmark::DoNotOptimize(valid);
    }
}
BENCHMARK(BM_Load)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
