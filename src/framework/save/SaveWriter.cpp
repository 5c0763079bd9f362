#include "framework/save/SaveWriter.h"

#include <pthread.h>
#include <signal.h>

#include "framework/save/SaveDigest.h"
#include "framework/save/SaveFile.h"
#include "framework/save/SaveValueText.h"

namespace Ostravine::Lite::Utils {
namespace {

// A digest file that cannot be read or parsed is replaced: its only reader checks the digest, and a
// digest file it cannot read already fails that check.
SaveFileText::Members ReadQuietly(const std::filesystem::path& path) {
    try {
        return SaveFileText::Parse(SaveFile::ReadAll(path));
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

void SaveSnapshot::Absorb(SaveSnapshot&& later) {
    target = std::move(later.target);
    stampedAt = later.stampedAt;
    version = std::move(later.version);
    if (later.replaceAll) {
        replaceAll = true;
        changes = std::move(later.changes);
        return;
    }
    for (auto& [key, text] : later.changes) {
        changes.insert_or_assign(key, std::move(text));
    }
}

// The thread inherits the signal mask of the thread that makes it, so it is made with every signal
// blocked and the mask is put back at once.
SaveWriter::SaveWriter() {
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
        _thread = std::thread(&SaveWriter::Run, this);
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        throw;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(_mutex);
        _ending = true;
    }
    _changed.notify_all();
    _thread.join();
}

// ---- Store's thread ----------------------------------------------------------------------------

std::uint64_t SaveWriter::HandOver(SaveSnapshot snapshot) {
    bool wake = false;
    std::uint64_t number = 0;
    {
        std::lock_guard lock(_mutex);
        if (_waiting) {
            _waiting->Absorb(std::move(snapshot));
            ++_progress.absorbed;
        } else {
            _waiting = std::move(snapshot);
        }
        number = ++_progress.handedOver;
        wake = _writerAsleep;
    }
    if (wake) {
        _changed.notify_all();
    }
    return number;
}

SaveWriter::Progress SaveWriter::Look() const {
    std::lock_guard lock(_mutex);
    return _progress;
}

SaveWriter::Progress SaveWriter::WaitUntilIdle() const {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return _progress.Idle(); });
    return _progress;
}

// ---- Writer's thread ---------------------------------------------------------------------------

// The lock is held only to take the snapshot and to tell how its write went: the store's thread
// hands over while the disk works, and a snapshot is freed outside the lock.
void SaveWriter::Run() {
    for (;;) {
        std::optional<SaveSnapshot> snapshot;
        std::uint64_t number = 0;
        {
            std::unique_lock lock(_mutex);
            _writerAsleep = true;
            _changed.wait(lock, [this] { return _waiting || _ending; });
            _writerAsleep = false;
            if (!_waiting) {
                return;
            }
            snapshot.swap(_waiting);
            number = _progress.handedOver;
        }
        std::exception_ptr failure;
        try {
            Write(*snapshot);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard lock(_mutex);
            if (failure) {
                _progress.failed = number;
                _progress.failure = failure;
            } else {
                _progress.written = number;
            }
        }
        _changed.notify_all();
    }
}

void SaveWriter::Write(const SaveSnapshot& snapshot) {
    if (snapshot.replaceAll) {
        _members.clear();
    }
    for (const auto& [key, text] : snapshot.changes) {
        if (text) {
            _members.insert_or_assign(key, *text);
        } else {
            _members.erase(key);
        }
    }
    _members.insert_or_assign(SaveFileText::kTimestampMember, SaveFileText::Timestamp(snapshot.stampedAt));
    _members.insert_or_assign(SaveFileText::kVersionMember, snapshot.version);
    const std::string bytes = SaveFileText::Serialize(_members);
    SaveFile::WriteAtomically(snapshot.target->path, bytes);
    if (!snapshot.target->digestPath.empty()) {
        WriteDigest(*snapshot.target, bytes);
    }
}

// The digest file is a store file of its own: it keeps whatever else it holds and stamps its own
// "_timestamp" and "_v". Its digest is of the bytes just written, which are the file's bytes on the disk.
void SaveWriter::WriteDigest(const SaveTarget& target, const std::string& savedBytes) const {
    SaveFileText::Members members = ReadQuietly(target.digestPath);
    members[SaveFileText::kDigestMember] =
        SaveValueText::Write(SaveDigest::HmacMd5(savedBytes, target.digestKey));
    const auto stamp = _members.find(SaveFileText::kTimestampMember);
    members[SaveFileText::kTimestampMember] = stamp == _members.end() ? std::string() : stamp->second;
    const auto version = members.find(SaveFileText::kVersionMember);
    members[SaveFileText::kVersionMember] =
        SaveFileText::NextVersion(version == members.end() ? nullptr : &version->second).value_or("0");
    SaveFile::WriteAtomically(target.digestPath, SaveFileText::Serialize(members));
}

}  // namespace Ostravine::Lite::Utils
