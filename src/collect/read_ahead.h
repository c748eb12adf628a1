// Reading ahead for the collection. Searching a download directory (a
// stat and an attribute read per file) and reading description files is
// most of the collection's time, and none of it depends on the merging that
// follows; helper threads do it for the areas ahead of the one being
// merged, while the merging itself stays on the calling thread and takes
// the results in area order. Whatever the number of threads, the entries,
// the messages and their order are the same.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "collect/collect.h"

namespace kv::collect {

class ReadAhead {
 public:
  // Plans the reads of every area of ctx.areas, in their present order:
  // the directory search of each area that starts a new download directory
  // (`scans`, one flag per area) and every area's description file.
  // `threads` counts the calling thread: 1 starts no helper, and every
  // read is made when it is taken, as without reading ahead.
  ReadAhead(RunContext& ctx, const std::vector<bool>& scans, unsigned threads);
  // Stops the helpers (a read under way is finished) and waits for them.
  ~ReadAhead();

  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The listing of area i's directory (the area must start a new one).
  // Waits for it, or makes it now; a failure of the search (such as
  // std::bad_alloc) is thrown here, on the calling thread.
  DirectoryListing takeListing(size_t i);
  // The description file of area i, taken after its listing; the same.
  DescriptionFile takeDescriptions(size_t i);

 private:
  // kByCaller: no helper started it when the calling thread came to it; the
  // caller makes each read when it takes it.
  enum class State { kWaiting, kRunning, kDone, kByCaller };
  struct Job {
    bool scan = false;
    std::string downloadPath;
    std::string descriptionFile;
    // Reads on a path with an unmapped drive leave a note on standard error
    // the first time: they are made on the calling thread, in order.
    bool callerOnly = false;
    State state = State::kWaiting;
    std::optional<DirectoryListing> listing;
    std::optional<DescriptionFile> descriptions;
    std::exception_ptr listingFailure;
    std::exception_ptr descriptionFailure;
  };

  // Makes both reads of job i (state kRunning, taken by this thread).
  void run(size_t i);
  // A job a helper may start now, or none; with the lock held.
  std::optional<size_t> nextJob();
  void helper();
  // Waits until job i is done, reading for later areas meanwhile; with the
  // lock held.
  void await(size_t i, std::unique_lock<std::mutex>& lock);
  Job& arrive(size_t i, std::unique_lock<std::mutex>& lock);

  RunContext& ctx_;
  std::vector<Job> jobs_;
  size_t next_ = 0;     // the first job no thread has started
  size_t current_ = 0;  // the job of the area being merged
  size_t window_ = 0;   // how far helpers run ahead of it
  bool stop_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::thread> helpers_;
};

}  // namespace kv::collect
