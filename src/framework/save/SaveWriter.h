#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "framework/save/SaveFileText.h"

namespace Ostravine::Lite::Utils {

// Where a store's map is written: its file, its digest file and the digest's key. Shared by the
// snapshots of one place, so that handing one over copies no path.
struct SaveTarget {
    std::filesystem::path path;        // the save file
    std::filesystem::path digestPath;  // its digest file; empty: none is kept
    std::string digestKey;             // what the digest is keyed with
};

// What a store hands its writer: the members changed since its previous hand-over, the stamps of this
// write, and where the whole map goes. The digest file gets the same "_timestamp".
struct SaveSnapshot {
    using Changes = std::map<std::string, std::optional<std::string>>;  // key → new text; none: removed

    std::shared_ptr<const SaveTarget> target;
    bool replaceAll = false;  // the writer's map is emptied before `changes` apply
    Changes changes;          // never the stamps, which follow
    engine::LocalDateTime stampedAt;
    std::string version;  // "_v"

    void Absorb(SaveSnapshot&& later);  // as if `later` had been applied right after this one
};

// The one background thread that writes a store's file and its digest, so that a frame that saves
// pays for handing its change over and not for the disk.
//
// Shared with the store's thread: one mutex, one condition variable, and at most one snapshot waiting
// to be written. A snapshot handed over while another waits is absorbed into it, so under a burst of
// writes the disk sees the newest map, never a backlog. Every write is the whole map through a
// temporary file, so each file on the disk is always a whole earlier or later version; the digest
// file follows its save file, and only a crash between the two leaves the older digest beside the
// newer file, which the next load reports as a mismatch and loads anyway.
//
// The writer keeps its own copy of the map, built from the changes alone. It never logs and touches
// nothing global; what went wrong comes back in `Progress` for the store to report on its own thread.
// Signals are blocked on the writer's thread, so that the process's stop handlers run on the main one.
class SaveWriter {
public:
    struct Progress {
        std::uint64_t handedOver = 0;  // number of the newest snapshot handed over (they count from 1)
        std::uint64_t written = 0;     // number of the newest snapshot on the disk with its digest
        std::uint64_t failed = 0;      // number of the newest snapshot whose write failed
        std::exception_ptr failure;    // why the write of `failed` failed (a std::system_error)
        std::uint64_t absorbed = 0;    // snapshots that were taken into a later one before being written
        bool Idle() const { return written == handedOver || failed == handedOver; }
    };

    SaveWriter();
    ~SaveWriter();  // writes what was handed over, then ends the thread
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // ---- Store's thread ----------------------------------------------------------------
    std::uint64_t HandOver(SaveSnapshot snapshot);  // its number; never waits for the disk
    Progress Look() const;                          // never waits for the disk
    Progress WaitUntilIdle() const;                 // once everything handed over is written or failed

private:
    void Run();
    void Write(const SaveSnapshot& snapshot);  // writer's thread only
    void WriteDigest(const SaveTarget& target, const std::string& savedBytes) const;

    // ---- Shared, under `_mutex` --------------------------------------------------------
    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;  // a hand-over, a finished write, or the end
    std::optional<SaveSnapshot> _waiting;      // the next snapshot to write, numbered `_progress.handedOver`
    Progress _progress;
    bool _writerAsleep = false;  // the writer waits for a hand-over: only then must a hand-over wake it
    bool _ending = false;

    // ---- Writer's thread only ----------------------------------------------------------
    SaveFileText::Members _members;  // the store's map as of the last snapshot taken

    std::thread _thread;
};

}  // namespace Ostravine::Lite::Utils
